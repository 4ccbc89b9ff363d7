/*
 * Coaches a new player in two saved steps: step 0 teaches looking and walking, step 1 points out
 * lines in the first puzzle. Init picks the coroutine for a step, and the controls step saves its
 * progress and calls Init again to go on. The coroutines poll shared flags once a frame, while
 * puzzle and input callbacks set them. The showing flags tell OnInputChanged which prompts are on
 * screen, so that a change of device in mid-step redraws just those. Unloading a scene stops all
 * the coroutines and clears these flags.
 */
#include "game/levels/TutorialManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "game/foundation/Functions.h"
#include "game/foundation/GameSettings.h"
#include "game/input/FirstPersonController.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/FingerGestures.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/puzzles/PuzzleType.h"
#include "game/ui/GameGUI.h"
#include "game/ui/GamepadUIController.h"

TARNEL_REGISTER(TutorialManager, engine::Behaviour) {
    t.Field("_howToStepGO", &TutorialManager::_howToStepGO)
        .Field("_howToPCStepGO", &TutorialManager::_howToPCStepGO)
        .Field("_howToGamepadStepGO", &TutorialManager::_howToGamepadStepGO)
        .Field("_tutorialHintHowToEffect", &TutorialManager::_tutorialHintHowToEffect)
        .Field("_tutorialHintHowIconEffect", &TutorialManager::_tutorialHintHowIconEffect)
        .Field("_tutorialHintHowToPCEffect", &TutorialManager::_tutorialHintHowToPCEffect)
        .Field("_tutorialHintHowPCIconEffect", &TutorialManager::_tutorialHintHowPCIconEffect)
        .Field("_tutorialHintHowToGamepadEffect", &TutorialManager::_tutorialHintHowToGamepadEffect)
        .Field("_tutorialHintHowToGamepadIconEffect", &TutorialManager::_tutorialHintHowToGamepadIconEffect)
        .Field("_lookStepGO", &TutorialManager::_lookStepGO)
        .Field("_moveStepGO", &TutorialManager::_moveStepGO)
        .Field("_moveStepKeyboardGO", &TutorialManager::_moveStepKeyboardGO)
        .Field("_lookText", &TutorialManager::_lookText)
        .Field("_moveText", &TutorialManager::_moveText)
        .Field("_lookTextPro", &TutorialManager::_lookTextPro)
        .Field("_moveTextPro", &TutorialManager::_moveTextPro)
        .Field("_tutorialHintLookEffect", &TutorialManager::_tutorialHintLookEffect)
        .Field("_tutorialHintMoveEffect", &TutorialManager::_tutorialHintMoveEffect)
        .Field("_tutorialHintLookGamepad", &TutorialManager::_tutorialHintLookGamepad)
        .Field("_tutorialHintMoveGamepad", &TutorialManager::_tutorialHintMoveGamepad)
        .Field("_lookPad", &TutorialManager::_lookPad)
        .Field("_moveJoy", &TutorialManager::_moveJoy)
        .Field("_lookPadAlpha", &TutorialManager::_lookPadAlpha)
        .Field("_moveJoyAlpha", &TutorialManager::_moveJoyAlpha)
        .Field("_lookFingerXEffect", &TutorialManager::_lookFingerXEffect)
        .Field("_lookFingerYEffect", &TutorialManager::_lookFingerYEffect)
        .Field("_moveFingerXEffect", &TutorialManager::_moveFingerXEffect)
        .Field("_moveFingerYEffect", &TutorialManager::_moveFingerYEffect)
        .Field("_lookFingerAlpha", &TutorialManager::_lookFingerAlpha)
        .Field("_moveFingerAlpha", &TutorialManager::_moveFingerAlpha)
        .Field("_lookFillBar", &TutorialManager::_lookFillBar)
        .Field("_moveFillBar", &TutorialManager::_moveFillBar)
        .Field("_fingerCursor", &TutorialManager::_fingerCursor);
}

namespace {

using engine::Ref;

// Does nothing on an empty reference, so a prompt left unassigned in the scene is simply skipped.
// For a GameObject reference this plain overload wins over the template below.
void SetActive(const Ref<engine::GameObject>& go, bool state) {
    if (engine::GameObject* object = go.Get()) object->SetActive(state);
}

// Switches the whole object that carries the component, not the component alone.
template <class T> void SetActive(const Ref<T>& component, bool state) {
    if (T* c = component.Get()) c->gameObject()->SetActive(state);
}

void Forward(const Ref<UIAlpha>& e) {
    if (UIAlpha* a = e.Get()) a->Play(0, true, nullptr, nullptr, false);
}

// Plays the fade in reverse; the callback, if given, is handed on to the effect and is dropped
// when the reference is empty.
void Backward(const Ref<UIAlpha>& e, UIEffect::Callback onEnd = nullptr) {
    if (UIAlpha* a = e.Get()) a->Play(0, false, nullptr, std::move(onEnd), false);
}

template <class T> void ResetToStart(const Ref<T>& e) {
    if (T* t = e.Get()) t->ResetToStart();
}

template <class T> void ResetToEnd(const Ref<T>& e) {
    if (T* t = e.Get()) t->ResetToEnd();
}

template <class T> void Stop(const Ref<T>& e) {
    if (T* t = e.Get()) t->Stop();
}

// A fade out that switches its object off at the end.
void FadeOutAndHide(const Ref<UIAlpha>& e, const Ref<engine::GameObject>& hide) {
    // The reference is captured by value, because the callback runs after this function and its
    // parameters are gone.
    Backward(e, [hide] { SetActive(hide, false); });
}

engine::Transform* PlayerTransform() {
    PlayerController* players = PlayerController::Instance();
    return players ? players->PlayerTransform() : nullptr;
}

void SetCanMove(bool state) {
    if (PlayerController* players = PlayerController::Instance())
        if (FirstPersonController* fps = players->controller.Get()) fps->SetMoveState(state);
}

// Matches the word anywhere in the name and in either case, so "Level_Tutorial" counts. The
// unsigned char parameter matters: std::tolower is undefined for negative values, which a plain
// char can hold.
bool IsTutorialScene(const engine::Scene& scene) {
    std::string name = scene.name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("tutorial") != std::string::npos;
}

// The handle is cleared even when the routine has already ended, so that a later stop does not act
// on an old one.
void StopRoutine(engine::Behaviour* owner, engine::Coroutine& routine) {
    if (routine.IsRunning()) owner->StopCoroutine(routine);
    routine = {};
}

template <class T> Ref<T> ComponentOf(engine::Transform* t) {
    return Ref<T>(t ? t->GetComponent<T>() : nullptr);
}

// Accepts null and returns null for a childless node, which lets calls be nested to reach a
// grandchild without checks in between.
engine::Transform* FirstChild(engine::Transform* t) {
    return t && t->childCount() > 0 ? t->GetChild(0) : nullptr;
}

} // namespace

// Calls the input handler once by hand after subscribing, so the texts suit the device already in
// use instead of waiting for the first change.
void TutorialManager::Start() {
    if (InputManager* input = InputManager::Instance()) {
        input->OnInputChanged.Add(this, &TutorialManager::OnInputChanged);
        OnInputChanged(input->CurrentInput());
    }
    SetActive(_lookStepGO, false);
    if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>()) {
        scenes->sceneLoaded.Add(this, &TutorialManager::OnSceneLoaded);
        scenes->sceneUnloaded.Add(this, &TutorialManager::OnSceneUnloaded);
        _sceneHandlersRegistered = true;
    }
}

// Takes back what Start registered, as the handlers point to this object. Shutdown may have
// removed the input manager or the engine first, hence the checks before either is asked for.
void TutorialManager::OnDestroy() {
    if (InputManager::IsCreated())
        InputManager::Instance()->OnInputChanged.Remove(this, &TutorialManager::OnInputChanged);
    if (_sceneHandlersRegistered && engine::Engine::Exists())
        if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>()) {
            scenes->sceneLoaded.Remove(this, &TutorialManager::OnSceneLoaded);
            scenes->sceneUnloaded.Remove(this, &TutorialManager::OnSceneUnloaded);
        }
    Singleton<TutorialManager>::OnDestroy();
}

// Without an input manager the player is taken to be on keyboard and mouse.
InputTypes TutorialManager::Input() const {
    InputManager* input = InputManager::Instance();
    return input ? input->CurrentInput() : InputTypes::KeyboardAndMouse;
}

// Looking belongs to the right stick unless the saved options switch the controls; with no
// settings the right stick stands. Moving is on the opposite stick, so callers negate this for it.
bool TutorialManager::LookUsesRightStick() const {
    GameSettings* settings = GameSettings::Instance();
    return !(settings && settings->saveData.options.isControlsSwitched);
}

// A missing puzzle counts as solved, so that the loops waiting on it come to an end instead of
// running on.
bool TutorialManager::PuzzleSolved() const {
    PuzzleLines* puzzle = _tutorialPuzzle.Get();
    return !puzzle || puzzle->IsCompleted();
}

// Any step other than 0 or 1 starts nothing, which is how a player whose saved step is already 2
// goes uncoached.
void TutorialManager::Init(int step) {
    currentStep = step;
    if (step == 1) {
        StartCoroutine(IE_PuzzleStep());
    } else if (step == 0) {
        if (GameGUI* gui = GameGUI::Instance()) gui->HideGameGUI();
        StartCoroutine(IE_ControlsStep());
    }
}

void TutorialManager::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    if (!IsTutorialScene(scene)) return;
    // Releases IE_PuzzleStep, which waits on this flag because its step can begin before the scene
    // with the puzzle is there.
    gameSceneLoaded = true;
    OnInputChanged(Input());
}

void TutorialManager::OnSceneUnloaded(engine::Scene& scene) {
    // This happens for whichever scene is unloaded, not just the tutorial one. The coroutines go
    // first, so none can switch a prompt back on after it is hidden below.
    StopAllCoroutines();
    SetActive(_howToPCStepGO, false);
    SetActive(_lookStepGO, false);
    SetActive(_moveStepGO, false);
    SetActive(_moveStepKeyboardGO, false);
    // With these flags down, a later change of device cannot bring a prompt back through
    // OnInputChanged.
    showingHowToStep = showingLookStep = showingMoveStep = false;
    // The puzzle step ends with its scene: nothing may reach into the gone puzzle on a later input change.
    if (IsTutorialScene(scene)) {
        gameSceneLoaded = false;
        _isSolvingPuzzle = false;
        _tutorialPuzzle = {};
    }
}

// Runs on each change of device and also by hand from Start and OnSceneLoaded, so it must be
// harmless to repeat. Texts are updated regardless; the rest depends on which part of the coaching
// is active.
void TutorialManager::OnInputChanged(InputTypes input) {
    const bool touch = input == InputTypes::Touch;
    const bool gamepad = input == InputTypes::Gamepad;
    std::string lookTerm = "tutorial/pc_look";
    std::string moveTerm = "tutorial/pc_move";
    if (touch) {
        lookTerm = "tutorial/touch_look";
        moveTerm = "tutorial/joy_move";
    } else if (gamepad) {
        const std::string prefix = Functions::GetPlatformSpecificLocalizationTermPrefix();
        // Gamepad terms are built from a platform prefix, the action and a suffix for the stick
        // layout, so the localization table needs an entry for every combination these helpers can
        // produce.
        lookTerm = prefix + "_look" + Functions::GetGamepadLookControlsLocalizationSuffix();
        moveTerm = prefix + "_move" + Functions::GetGamepadMoveControlsLocalizationSuffix();
    }
    if (engine::Localize* l = _lookText.Get()) l->SetTerm(lookTerm);
    if (engine::Localize* l = _moveText.Get()) l->SetTerm(moveTerm);
    // Rebuilds the text mesh at once, after the new term has been set above.
    if (engine::Text* t = _lookTextPro.Get()) t->ForceMeshUpdate();
    if (engine::Text* t = _moveTextPro.Get()) t->ForceMeshUpdate();

    if (_isSolvingPuzzle) {
        if (GamepadUIController* pad = GamepadUIController::Instance())
            pad->SetHelpVisibleState(static_cast<int>(PuzzleType::lines), gamepad);
        // The pointing fingers make no sense on a gamepad, where the pad help takes their place.
        // They are made transparent rather than inactive, so their objects and gestures stay as
        // they are and reappear if the player changes back.
        if (engine::CanvasGroup* g = _finger1CanvasGroup.Get()) g->alpha = gamepad ? 0.0f : 1.0f;
        if (engine::CanvasGroup* g2 = _finger2CanvasGroup.Get())
            g2->alpha = _finger1CanvasGroup ? _finger1CanvasGroup->alpha : (gamepad ? 0.0f : 1.0f);
    }
    if (showingHowToStep) {
        SetActive(_howToStepGO, touch);
        SetActive(_howToPCStepGO, input == InputTypes::KeyboardAndMouse);
        SetActive(_howToGamepadStepGO, gamepad);
    }
    if (showingLookStep) {
        SetActive(_lookStepGO, true);
        SetActive(_lookPad, touch);
        SetActive(_lookFingerAlpha, touch);
        SetActive(_tutorialHintLookGamepad, gamepad);
        // Before FindSticks has run for this exercise the two references may be empty, in which
        // case the helpers do nothing.
        ShowStick(_tutorialHintLookGamepadLeftEffect, _tutorialHintLookGamepadRightEffect,
                  LookUsesRightStick(), input);
    }
    if (showingMoveStep) {
        SetActive(_moveStepGO, true);
        SetActive(_moveJoy, touch);
        SetActive(_moveFingerAlpha, touch);
        SetActive(_tutorialHintMoveGamepad, gamepad);
        ShowStick(_tutorialHintMoveGamepadLeftEffect, _tutorialHintMoveGamepadRightEffect,
                  !LookUsesRightStick(), input);
    }
}

// Off a gamepad both sticks go back to their start state. On one, the chosen stick is switched on
// and put straight into its end state without an animation, since the prompt is already on screen;
// the other is left untouched.
void TutorialManager::ShowStick(const Ref<UIAlpha>& left, const Ref<UIAlpha>& right, bool useRight,
                                InputTypes input) {
    if (input != InputTypes::Gamepad) {
        ResetToStart(left);
        ResetToStart(right);
        return;
    }
    const Ref<UIAlpha>& stick = useRight ? right : left;
    SetActive(stick, true);
    ResetToEnd(stick);
}

// Looks the sticks up by child name, so renaming "RightJoy" or "LeftJoy" in the picture leaves the
// reference empty and that highlight silently missing.
void TutorialManager::FindSticks(const Ref<engine::GameObject>& picture, Ref<UIAlpha>& left,
                                 Ref<UIAlpha>& right) {
    engine::Transform* root = picture ? picture->transform() : nullptr;
    right = ComponentOf<UIAlpha>(root ? Functions::FindDeepChild(root, "RightJoy") : nullptr);
    left = ComponentOf<UIAlpha>(root ? Functions::FindDeepChild(root, "LeftJoy") : nullptr);
}

// Writes to storage immediately, so a player who quits between steps resumes at the next one.
// Without settings nothing is counted.
void TutorialManager::SaveNextStep() {
    GameSettings* settings = GameSettings::Instance();
    if (!settings) return;
    settings->saveData.tutorialStep += 1;
    settings->SaveAll();
}

// Goes through the how-to card, the look exercise and the move exercise in order. The showing
// flags change hands as each part begins and ends, and must match what is on screen for
// OnInputChanged to redraw the right prompts.
engine::Routine TutorialManager::IE_ControlsStep() {
    if (engine::UIImage* bar = _lookFillBar.Get()) bar->fillAmount = 0;
    if (engine::UIImage* bar = _moveFillBar.Get()) bar->fillAmount = 0;
    showingHowToStep = true;

    // Read once and kept for the whole card, so that the card faded out is the one faded in even
    // if the device changes meanwhile. The later parts ask Input() again.
    const InputTypes input = Input();
    if (input == InputTypes::Touch) {
        SetActive(_howToStepGO, true);
        ResetToEnd(_tutorialHintHowToEffect);
        Forward(_tutorialHintHowIconEffect);
        co_await engine::WaitForSeconds(HowToSeconds);
        Backward(_tutorialHintHowToEffect);
        co_await engine::WaitForSeconds(HowToFadeSeconds);
    } else {
        const bool gamepad = input == InputTypes::Gamepad;
        SetActive(_howToStepGO, false);
        SetActive(gamepad ? _howToGamepadStepGO : _howToPCStepGO, true);
        ResetToEnd(gamepad ? _tutorialHintHowToGamepadEffect : _tutorialHintHowToPCEffect);
        Forward(gamepad ? _tutorialHintHowToGamepadIconEffect : _tutorialHintHowPCIconEffect);
        co_await engine::WaitForNextFrame();
        // Walking is blocked from here until IE_MoveExercise, or the line after it, allows it
        // again. The touch branch leaves movement alone.
        SetCanMove(false);
        co_await engine::WaitForSeconds(HowToSeconds);
        // Puts the other device's card back to its start, as OnInputChanged may have switched it
        // on during the wait.
        ResetToStart(gamepad ? _tutorialHintHowToPCEffect : _tutorialHintHowToGamepadEffect);
        Backward(gamepad ? _tutorialHintHowToGamepadEffect : _tutorialHintHowToPCEffect);
        co_await engine::WaitForSeconds(HowToFadeSeconds);
    }

    // Look exercise.
    showingHowToStep = false;
    showingLookStep = true;
    bool touch = Input() == InputTypes::Touch;
    if (!touch) ResetToStart(_lookFingerAlpha);
    SetActive(_lookStepGO, true);
    Forward(_tutorialHintLookEffect);
    SetActive(_tutorialHintLookGamepad, Input() == InputTypes::Gamepad);
    // Must come before the highlight below, which plays on the references filled in here.
    FindSticks(_tutorialHintLookGamepad, _tutorialHintLookGamepadLeftEffect,
               _tutorialHintLookGamepadRightEffect);
    if (touch) {
        SetActive(_lookPad, true);
        ResetToStart(_lookPadAlpha);
        Forward(_lookPadAlpha);
        ResetToStart(_lookFingerXEffect);
        FingerGestures::PlayAlternating(_lookFingerXEffect.Get(), _lookFingerYEffect.Get());
    } else if (Input() == InputTypes::Gamepad) {
        Forward(LookUsesRightStick() ? _tutorialHintLookGamepadRightEffect
                                     : _tutorialHintLookGamepadLeftEffect);
    }
    co_await engine::WaitForSeconds(ExerciseSettle);

    _lookProgress = 0;
    bool fingerFaded = false;
    // Opening a puzzle ends the exercise early, however little of the bar is filled.
    while (_lookProgress < 1 && !PuzzleHubs::IsSolvingPuzzle()) {
        if (InputManager* in = InputManager::Instance()) {
            // Absolute values are summed so that looking left and then right adds up instead of
            // cancelling out. Mouse and touch input is taken as it comes, frame by frame.
            float delta = (std::abs(in->GetLookAxisX()) + std::abs(in->GetLookAxisY())) * LookRate;
            // A stick gives a speed of turn, not a distance: its share counts per sixtieth of a second,
            // the frame it was set for, so the bar fills as fast at 30 frames a second as at 60.
            if (in->CurrentInput() == InputTypes::Gamepad)
                delta *= GamepadLookFactor * engine::Time::DeltaTime() * GamepadLookFrameRate;
            _lookProgress += delta;
        }
        // The last step can overshoot, so progress of 1.05 is shown as a full bar of 1.
        if (engine::UIImage* bar = _lookFillBar.Get()) bar->fillAmount = std::min(_lookProgress, 1.0f);
        // Once the player has got the idea, the demonstrating finger fades out. The local flag
        // makes this happen once, as the condition stays true for the remaining frames.
        if (!fingerFaded && _lookProgress > FingerFadeProgress && Input() == InputTypes::Touch) {
            fingerFaded = true;
            // Copies of the references go into the callback, which therefore does not touch this
            // object. The gestures stop when the fade has ended, so the finger keeps moving while
            // it is still visible.
            Ref<UITransform> x = _lookFingerXEffect, y = _lookFingerYEffect;
            Backward(_lookFingerAlpha, [x, y] {
                Stop(x);
                Stop(y);
            });
        }
        co_await engine::WaitForEndOfFrame();
    }

    Ref<engine::GameObject> lookStep = _lookStepGO;
    FadeOutAndHide(_tutorialHintLookEffect, lookStep);
    Backward(_lookPadAlpha);
    showingLookStep = false;
    // Waits until the nested routine has finished, including its early exits.
    co_await StartCoroutine(IE_MoveExercise());
    // Needed even though the exercise does the same: it returns before that point if a puzzle is
    // already open, and the player would stay blocked.
    SetCanMove(true);

    // The exercises faded both touch controls out; they come back for normal play, unless a puzzle
    // now covers the screen.
    if (Input() == InputTypes::Touch && !PuzzleHubs::IsSolvingPuzzle()) {
        Forward(_moveJoyAlpha);
        Forward(_lookPadAlpha);
    }
    SaveNextStep();
    GameSettings* settings = GameSettings::Instance();
    // Chains to the next step. From step 0 the save above makes the stored value 1, so Init(1)
    // starts the puzzle coaching; without settings currentStep + 1 gives the same result.
    Init(settings ? settings->saveData.tutorialStep : currentStep + 1);
}

// A player who has reached the panel and opened it has learnt to walk: the exercise ends there, with no
// prompt left over the open puzzle.
engine::Routine TutorialManager::IE_MoveExercise() {
    if (PuzzleHubs::IsSolvingPuzzle()) co_return;
    co_await engine::WaitForSeconds(ExercisePause);
    // Asked again because a puzzle may have been opened during the pause.
    if (PuzzleHubs::IsSolvingPuzzle()) co_return;
    SetCanMove(true);
    showingMoveStep = true;
    const bool touch = Input() == InputTypes::Touch;
    if (!touch) ResetToStart(_moveFingerAlpha);
    SetActive(_moveStepGO, true);
    Forward(_tutorialHintMoveEffect);
    SetActive(_tutorialHintMoveGamepad, Input() == InputTypes::Gamepad);
    FindSticks(_tutorialHintMoveGamepad, _tutorialHintMoveGamepadLeftEffect,
               _tutorialHintMoveGamepadRightEffect);
    if (touch) {
        SetActive(_moveJoy, true);
        Forward(_moveJoyAlpha);
        FingerGestures::PlayAlternating(_moveFingerXEffect.Get(), _moveFingerYEffect.Get());
    } else if (Input() == InputTypes::Gamepad) {
        // The sides are swapped compared with the look exercise, because moving uses the stick
        // that looking does not.
        Forward(LookUsesRightStick() ? _tutorialHintMoveGamepadLeftEffect
                                     : _tutorialHintMoveGamepadRightEffect);
    }
    co_await engine::WaitForSeconds(ExerciseSettle);

    _moveProgress = 0;
    bool fingerFaded = false;
    // Taken after the settling wait, so that ground covered before the exercise counts does not
    // fill the bar.
    engine::Vector3 last = PlayerTransform() ? PlayerTransform()->position() : engine::Vector3{0, 0, 0};
    while (_moveProgress < 1 && !PuzzleHubs::IsSolvingPuzzle()) {
        if (engine::Transform* player = PlayerTransform()) {
            const engine::Vector3 now = player->position();
            const engine::Vector3 d = now - last;
            last = now;
            // Height is left out, so falling or climbing adds nothing by itself. The axes are
            // added rather than measured as a straight line: a move of 3 along x and 4 along z
            // counts as 7, not 5, before MoveRate is applied.
            _moveProgress += (std::abs(d.x) + std::abs(d.z)) * MoveRate;
        }
        if (engine::UIImage* bar = _moveFillBar.Get()) bar->fillAmount = std::min(_moveProgress, 1.0f);
        if (!fingerFaded && _moveProgress > FingerFadeProgress && Input() == InputTypes::Touch) {
            fingerFaded = true;
            Ref<UITransform> x = _moveFingerXEffect, y = _moveFingerYEffect;
            Backward(_moveFingerAlpha, [x, y] {
                Stop(x);
                Stop(y);
            });
        }
        co_await engine::WaitForEndOfFrame();
    }

    // The flag is cleared just after the fade starts, so a change of device during it cannot
    // switch the prompt on again.
    Ref<engine::GameObject> moveStep = _moveStepGO;
    FadeOutAndHide(_tutorialHintMoveEffect, moveStep);
    if (Input() == InputTypes::Touch) Backward(_moveJoyAlpha);
    showingMoveStep = false;
    co_await engine::WaitForSeconds(ExercisePause);
}

// Collects the two pointing fingers from the puzzle's hierarchy and reports whether both were
// found. On failure nothing is assigned, and the caller gives up the coaching.
bool TutorialManager::FindFingers() {
    engine::GameObject* puzzleObject = engine::GameObject::Find("Puzzles/PuzzleLines");
    engine::Transform* puzzle = puzzleObject ? puzzleObject->transform() : nullptr;
    const std::string prefix = "Puzzles/PuzzleLines/";
    // The stored paths are full paths, while Find needs one relative to the puzzle, so the prefix
    // is cut off by length alone. Both constants must start with that prefix; one shorter than it
    // would make substr throw std::out_of_range.
    engine::Transform* f1 = puzzle ? puzzle->Find(std::string(FingerPath).substr(prefix.size())) : nullptr;
    engine::Transform* f2 = puzzle ? puzzle->Find(std::string(Finger2Path).substr(prefix.size())) : nullptr;
    if (!f1 || !f2) {
        engine::Log::Warning("The tutorial puzzle has no finger containers; the puzzle is not coached");
        return false;
    }
    // Each gesture sits on its own nesting level, so the moves add up on the image below: the
    // outer node has one, its first child another together with the fade. The second finger needs
    // a third level for its extra move. Changing the order of children in the scene breaks this
    // lookup.
    _fingerGO = Ref<engine::GameObject>(f1->gameObject());
    _downEffect = ComponentOf<UITransform>(f1);
    _rightEffect = ComponentOf<UITransform>(FirstChild(f1));
    _fingerAlpha = ComponentOf<UIAlpha>(FirstChild(f1));
    _finger1CanvasGroup = ComponentOf<engine::CanvasGroup>(f1);

    _finger2GO = Ref<engine::GameObject>(f2->gameObject());
    _up2Effect = ComponentOf<UITransform>(f2);
    _right2Effect = ComponentOf<UITransform>(FirstChild(f2));
    _finger2Alpha = ComponentOf<UIAlpha>(FirstChild(f2));
    _down2Effect = ComponentOf<UITransform>(FirstChild(FirstChild(f2)));
    _finger2CanvasGroup = ComponentOf<engine::CanvasGroup>(f2);
    return true;
}

// Waits for the scene, prepares the fingers, waits for the player to open the puzzle and then
// repeats coaching rounds until it is solved. The early returns leave the saved step as it is, so
// the step is tried again when Init next gets it.
engine::Routine TutorialManager::IE_PuzzleStep() {
    while (!gameSceneLoaded)
        co_await engine::WaitForEndOfFrame();
    if (!FindFingers()) co_return;

    if (Input() != InputTypes::Touch) {
        // Away from touch, the finger picture is replaced by a cursor and its rotation removed.
        // The image is the first child of the innermost animated node, which is one level deeper
        // for the second finger.
        for (engine::Transform* holder : {_fingerAlpha ? _fingerAlpha->transform() : nullptr,
                                          _down2Effect ? _down2Effect->transform() : nullptr})
            if (engine::Transform* image = FirstChild(holder)) {
                image->SetLocalRotation(engine::QuaternionIdentity());
                if (auto* picture = image->GetComponent<engine::UIImage>()) picture->sprite = _fingerCursor;
            }
    }
    ResetToStart(_downEffect);
    ResetToStart(_rightEffect);
    ResetToStart(_up2Effect);
    ResetToStart(_right2Effect);
    ResetToStart(_down2Effect);
    ResetToEnd(_fingerAlpha);
    ResetToEnd(_finger2Alpha);
    SetActive(_fingerGO, false);
    SetActive(_finger2GO, false);

    _tutorialPuzzle = Ref<PuzzleLines>(engine::Engine::Current().FindObjectOfType<PuzzleLines>());
    PuzzleLines* puzzle = _tutorialPuzzle.Get();
    if (!puzzle) co_return;
    puzzle->OnLinkedPointsCompleted.Add(this, &TutorialManager::PuzzleLinkCompleted);
    // The callback just raises a flag; the polling routines notice it and the loop below does the
    // cleaning up, so no effect is reset from inside the puzzle's own call.
    puzzle->OnPuzzleResetted.Add([this] { puzzleReseted = true; });

    // Also ends when the reference becomes empty, so a vanished puzzle does not keep the routine
    // here.
    while (_tutorialPuzzle && !_tutorialPuzzle->IsActive())
        co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForSeconds(PuzzleEnterSettle);

    _isSolvingPuzzle = true;
    // OnInputChanged skips the puzzle part while _isSolvingPuzzle is false, so a gamepad already
    // in use at this moment has to be handled here.
    if (Input() == InputTypes::Gamepad) {
        if (GamepadUIController* pad = GamepadUIController::Instance())
            pad->SetHelpVisibleState(static_cast<int>(PuzzleType::lines), true);
        if (engine::CanvasGroup* g = _finger1CanvasGroup.Get()) g->alpha = 0;
        if (engine::CanvasGroup* g = _finger2CanvasGroup.Get()) g->alpha = 0;
    }

    // Reset is tested before solved, so a puzzle that was reset gets a clean new round. Saving the
    // step is reached only through the solved path.
    for (;;) {
        co_await StartCoroutine(IE_FingerRoutine());
        if (puzzleReseted) {
            ResetEffects();
            continue;
        }
        if (!PuzzleSolved()) continue;
        SetActive(_fingerGO, false);
        SetActive(_finger2GO, false);
        _isSolvingPuzzle = false;
        SaveNextStep();
        co_return;
    }
}

// One coaching round: show the first finger, wait for a line, pause, wait for another line, then
// wait for the end. It returns no result; the caller reads puzzleReseted and PuzzleSolved() to
// learn why it stopped.
engine::Routine TutorialManager::IE_FingerRoutine() {
    _fingerRoutine = StartCoroutine(IE_ShowFinger(1));
    while (!puzzleLinkCompleted) {
        // A puzzle solved or reset another way (help) must not leave the coach waiting for a line.
        if (puzzleReseted || PuzzleSolved()) co_return;
        co_await engine::WaitForNextFrame();
    }
    // Counted down frame by frame instead of in one long wait, so that a reset is noticed at once.
    for (float left = NextFingerWait; left > 0; left -= engine::Time::DeltaTime()) {
        if (puzzleReseted) co_return;
        co_await engine::WaitForNextFrame();
    }
    // Cleared so that the loop below waits for a new line and not the one already reported.
    puzzleLinkCompleted = false;
    // The last line may have come during the wait: a solved puzzle ends the coaching then and there.
    while (!puzzleLinkCompleted && !PuzzleSolved() && !puzzleReseted)
        co_await engine::WaitForNextFrame();
    // No further prompts are started from here; the round stays open until the puzzle is solved or
    // reset.
    for (;;) {
        co_await engine::WaitForNextFrame();
        if (PuzzleSolved() || puzzleReseted) co_return;
    }
}

// Returns at once if the finger is already visible, which keeps a running gesture from restarting.
// Stopping the routine during the delay cancels the finger before it appears. The reference kept
// across the wait is to a member, so it stays valid.
engine::Routine TutorialManager::IE_ShowFinger(int finger) {
    const Ref<engine::GameObject>& go = finger == 1 ? _fingerGO : _finger2GO;
    if (go && go->activeSelf()) co_return;
    co_await engine::WaitForSeconds(FingerShowDelay);
    SetActive(go, true);
    Forward(finger == 1 ? _fingerAlpha : _finger2Alpha);
    PlayFingerGestures(finger);
}

// The first finger alternates between two moves, beginning from their start states; the second
// goes through three in a cycle.
void TutorialManager::PlayFingerGestures(int finger) {
    if (finger == 1) {
        ResetToStart(_downEffect);
        ResetToStart(_rightEffect);
        FingerGestures::PlayAlternating(_downEffect.Get(), _rightEffect.Get());
    } else {
        FingerGestures::PlayCycle({_up2Effect.Get(), _right2Effect.Get(), _down2Effect.Get()});
    }
}

void TutorialManager::HideFinger(int finger) {
    FadeOutAndHide(finger == 1 ? _fingerAlpha : _finger2Alpha, finger == 1 ? _fingerGO : _finger2GO);
}

// Called by the puzzle for each finished line. It wakes IE_FingerRoutine through the flag, hides
// the finger that belonged to the line and, after the first line, schedules the other one.
void TutorialManager::PuzzleLinkCompleted(int index) {
    // Stopped first, because a finger still waiting out its delay would otherwise appear for a
    // line that is already drawn.
    StopRoutine(this, _fingerRoutine);
    StopRoutine(this, _finger2Routine);
    indexCompleted = index;
    puzzleLinkCompleted = true;
    if (Input() != InputTypes::Gamepad) HideFinger(index == 1 ? 1 : 2);
    PuzzleLines* puzzle = _tutorialPuzzle.Get();
    // Past the first line, or with the puzzle complete, no new finger is scheduled.
    if (!puzzle || puzzle->IsCompleted() || puzzle->GetLinkedLines() > 1) return;
    // The finger for the remaining line is chosen by the finished one: index 1 hides finger 1 and
    // schedules finger 2, while index 3 hides finger 2 and schedules finger 1.
    if (index == 3)
        _fingerRoutine = StartCoroutine(IE_ShowFinger(1));
    else
        _finger2Routine = StartCoroutine(IE_ShowFinger(2));
}

// Brings the coaching back to where a round begins. Both flags must be lowered here: with
// puzzleReseted still up, the next round would end at once and the loop in IE_PuzzleStep would
// reset again and again.
void TutorialManager::ResetEffects() {
    StopRoutine(this, _fingerRoutine);
    StopRoutine(this, _finger2Routine);
    puzzleLinkCompleted = false;
    puzzleReseted = false;
    // The casts give the list one element type, as the fingers mix two kinds of effect. They are
    // stopped before the resets below, so a running animation does not overwrite the restored
    // state.
    for (UIEffect* e :
         {static_cast<UIEffect*>(_downEffect.Get()), static_cast<UIEffect*>(_rightEffect.Get()),
          static_cast<UIEffect*>(_up2Effect.Get()), static_cast<UIEffect*>(_right2Effect.Get()),
          static_cast<UIEffect*>(_down2Effect.Get()), static_cast<UIEffect*>(_fingerAlpha.Get()),
          static_cast<UIEffect*>(_finger2Alpha.Get())})
        if (e) e->Stop();
    ResetToStart(_downEffect);
    ResetToStart(_up2Effect);
    ResetToEnd(_fingerAlpha);
    ResetToEnd(_finger2Alpha);
    SetActive(_fingerGO, false);
    SetActive(_finger2GO, false);
    if (GamepadUIController* pad = GamepadUIController::Instance())
        pad->SetDpadHelpVisibleState(false, Direction::none);
}
