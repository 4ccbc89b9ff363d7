/*
 * Holds the state and scene references of a two-step tutorial that runs as coroutines on a
 * singleton component. Init takes the step to run; input, scene and puzzle events enter through
 * the public handlers, while the private routines spread the work over many frames. Both sides
 * share the members of this class, so a handler can change a value while a routine is suspended.
 * The progress values are written inside the class and can only be read from outside. The
 * references are either set in the scene or looked up at run time, and the second kind is empty
 * until its lookup has succeeded.
 */
#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/foundation/Singleton.h"
#include "game/input/InputTypes.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/ui/UIAlpha.h"
#include "game/ui/UITransform.h"

// The tutorial's coach in the host scene. Step 0 teaches the controls: a how-to screen, then a look and
// a move exercise whose bars fill as the player really looks and walks. Step 1 guides the first line
// puzzle with animated fingers until it is solved. Each step is stored when it is done.
class TutorialManager : public Singleton<TutorialManager> {
    TARNEL_OBJECT(TutorialManager)
public:
    static constexpr float HowToSeconds = 4.5f;
    static constexpr float HowToFadeSeconds = 1.5f;
    static constexpr float ExerciseSettle = 0.5f;
    static constexpr float ExercisePause = 1;
    // One part in 400 of a full bar, against one part in 20 for MoveRate. The two rates belong to
    // different kinds of input and cannot be exchanged or merged.
    static constexpr float LookRate = 0.0025f;
    static constexpr float GamepadLookFactor = 4;
    static constexpr float GamepadLookFrameRate = 60;
    static constexpr float MoveRate = 0.05f;
    // Share of a bar after which the touch finger has made its point and fades.
    static constexpr float FingerFadeProgress = 0.2f;
    static constexpr float PuzzleEnterSettle = 0.3f;
    static constexpr float FingerShowDelay = 2;
    static constexpr float NextFingerWait = 2;
    // The finger objects are named by their path in the hierarchy, so renaming or moving any
    // object along the path breaks the lookup at run time and not at compile time. Both paths
    // share everything but the last name.
    static constexpr const char* FingerPath = "Puzzles/PuzzleLines/Canvas/FingerContainer";
    static constexpr const char* Finger2Path = "Puzzles/PuzzleLines/Canvas/FingerContainer2";

    // Zero is both the default and the number of the controls step, so the value alone does not
    // show whether a step has been chosen yet.
    int currentStep = 0;
    bool gameSceneLoaded = false;
    // The three screens have separate flags, and the types do not stop two of them from being true
    // together. Code that opens one screen has to clear the flag of the screen before it.
    bool showingHowToStep = false;
    bool showingLookStep = false;
    bool showingMoveStep = false;
    bool _isSolvingPuzzle = false;
    bool puzzleLinkCompleted = false;
    bool puzzleReseted = false;
    // Zero is also the starting value, so this number alone does not show that a link was
    // completed; puzzleLinkCompleted is the flag for that.
    int indexCompleted = 0;

    // Designer data of the host scene.
    engine::Ref<engine::GameObject> _howToStepGO;
    // The how-to screen exists three times: plain, PC and gamepad. Each version has its own root
    // object and two UIAlpha effects, one of them for the icon, so another kind of input needs a
    // whole set and not just one field.
    engine::Ref<engine::GameObject> _howToPCStepGO;
    engine::Ref<engine::GameObject> _howToGamepadStepGO;
    engine::Ref<UIAlpha> _tutorialHintHowToEffect;
    engine::Ref<UIAlpha> _tutorialHintHowIconEffect;
    engine::Ref<UIAlpha> _tutorialHintHowToPCEffect;
    engine::Ref<UIAlpha> _tutorialHintHowPCIconEffect;
    engine::Ref<UIAlpha> _tutorialHintHowToGamepadEffect;
    engine::Ref<UIAlpha> _tutorialHintHowToGamepadIconEffect;
    engine::Ref<engine::GameObject> _lookStepGO;
    engine::Ref<engine::GameObject> _moveStepGO;
    engine::Ref<engine::GameObject> _moveStepKeyboardGO;
    engine::Ref<engine::Localize> _lookText;
    engine::Ref<engine::Localize> _moveText;
    engine::Ref<engine::Text> _lookTextPro;
    engine::Ref<engine::Text> _moveTextPro;
    engine::Ref<UIAlpha> _tutorialHintLookEffect;
    engine::Ref<UIAlpha> _tutorialHintMoveEffect;
    // Stick pictures, each with children "RightJoy" and "LeftJoy".
    engine::Ref<engine::GameObject> _tutorialHintLookGamepad;
    engine::Ref<engine::GameObject> _tutorialHintMoveGamepad;
    engine::Ref<engine::GameObject> _lookPad;
    engine::Ref<engine::GameObject> _moveJoy;
    engine::Ref<UIAlpha> _lookPadAlpha;
    engine::Ref<UIAlpha> _moveJoyAlpha;
    engine::Ref<UITransform> _lookFingerXEffect;
    engine::Ref<UITransform> _lookFingerYEffect;
    engine::Ref<UITransform> _moveFingerXEffect;
    engine::Ref<UITransform> _moveFingerYEffect;
    engine::Ref<UIAlpha> _lookFingerAlpha;
    engine::Ref<UIAlpha> _moveFingerAlpha;
    engine::Ref<engine::UIImage> _lookFillBar;
    engine::Ref<engine::UIImage> _moveFillBar;
    // Takes the finger's place for mouse and gamepad.
    std::shared_ptr<engine::Texture2D> _fingerCursor;

    // Found at run time.
    engine::Ref<UIAlpha> _tutorialHintLookGamepadLeftEffect;
    engine::Ref<UIAlpha> _tutorialHintLookGamepadRightEffect;
    engine::Ref<UIAlpha> _tutorialHintMoveGamepadLeftEffect;
    engine::Ref<UIAlpha> _tutorialHintMoveGamepadRightEffect;
    engine::Ref<PuzzleLines> _tutorialPuzzle;
    engine::Ref<engine::GameObject> _fingerGO;
    engine::Ref<engine::GameObject> _finger2GO;
    engine::Ref<UITransform> _downEffect;
    engine::Ref<UITransform> _rightEffect;
    engine::Ref<UITransform> _up2Effect;
    engine::Ref<UITransform> _right2Effect;
    engine::Ref<UITransform> _down2Effect;
    engine::Ref<UIAlpha> _fingerAlpha;
    engine::Ref<UIAlpha> _finger2Alpha;
    engine::Ref<engine::CanvasGroup> _finger1CanvasGroup;
    engine::Ref<engine::CanvasGroup> _finger2CanvasGroup;

    void Start() override;
    void OnDestroy() override;

    void Init(int step);
    void OnInputChanged(InputTypes input);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene& scene);
    void PuzzleLinkCompleted(int index);
    void ResetEffects();

    // The progress of the exercise on screen, 0 to 1.
    float LookProgress() const { return _lookProgress; }
    float MoveProgress() const { return _moveProgress; }

private:
    // Time passes at each wait inside these routines, and objects may be gone afterwards. A
    // reference tested before a wait has to be tested again after it.
    engine::Routine IE_ControlsStep();
    engine::Routine IE_MoveExercise();
    engine::Routine IE_PuzzleStep();
    engine::Routine IE_FingerRoutine();
    // The finger number is passed by value, so the coroutine keeps its own copy while suspended; a
    // reference to a caller's local variable could dangle after the first wait.
    engine::Routine IE_ShowFinger(int finger);
    void ShowStick(const engine::Ref<UIAlpha>& left, const engine::Ref<UIAlpha>& right, bool useRight,
                   InputTypes input);
    // The two sticks are handed back through the reference parameters. Taking the picture as an
    // argument lets the look and the move picture share one lookup.
    void FindSticks(const engine::Ref<engine::GameObject>& picture, engine::Ref<UIAlpha>& left,
                    engine::Ref<UIAlpha>& right);
    bool FindFingers();
    void PlayFingerGestures(int finger);
    void HideFinger(int finger);
    bool LookUsesRightStick() const;
    bool PuzzleSolved() const;
    InputTypes Input() const;
    void SaveNextStep();

    // One handle for each finger, so that either coroutine can be stopped while the other runs on.
    engine::Coroutine _fingerRoutine;
    engine::Coroutine _finger2Routine;
    // Stored apart from the fill bar images, so LookProgress gives an answer even when no bar is
    // assigned.
    float _lookProgress = 0;
    float _moveProgress = 0;
    bool _sceneHandlersRegistered = false;
};
