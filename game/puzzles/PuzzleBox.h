#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"

#include <memory>

class PuzzleBase;

// A closed box with four ornaments on its lid, one per puzzle connected to it. Each solved puzzle
// lights an ornament; the fourth opens the box and reveals the puzzle hidden inside.
class PuzzleBox : public engine::Behaviour {
    TARNEL_OBJECT(PuzzleBox)
public:
    static constexpr int OrnamentCount = 4;
    static constexpr const char* TintProperty = "_TintColor";

    enum class Reaction { Glance, Ornament, SilentOrnament };

    engine::Ref<PuzzleBase> hiddenPuzzle;
    engine::Ref<engine::Transform> openCameraTarget;
    std::shared_ptr<engine::Material> inactiveMaterial;
    std::shared_ptr<engine::Material> activeMaterial;
    // The lid; its first mesh renderer carries the lid in slot 0 and the ornaments in slots 1 to 4.
    engine::Ref<engine::Transform> boxDoorHandle;
    // Raised when the fourth puzzle is counted, as the opening starts.
    engine::Event<> OnCompleted;
    engine::Event<> AfterCompletedAnimation;
    float _completeDelay = 1;
    bool _peekAtBox = false;
    engine::Ref<engine::MeshRenderer> _renderer;
    bool _alwaysPeek = true;
    bool _lookAtOpening = false;
    bool _goToFPS = true;

    void Awake() override;

    void PuzzleCompleted(bool lookAtOpening, bool dontPeek, bool lookPeek);
    // Restore from saved progress; with animation a count of four replays the opening with its events.
    void SetPuzzlesCompleted(int completedCount, bool withAnimation);
    void CheckCompleted(bool lookPeek);

    int PuzzlesCompleted() const { return _puzzlesCompleted; }
    void SetPuzzlesCompletedCount(int count) { _puzzlesCompleted = count; }
    void SetAlwaysPeek(bool state) { _alwaysPeek = state; }
    void SetGoToFPS(bool state) { _goToFPS = state; }
    bool IsOpening() const { return _opening.IsRunning(); }

    // How the box reacts to the count-th solved puzzle.
    static Reaction ChooseReaction(int count, bool dontPeek, bool lookPeek, bool alwaysPeek);
    // The unlit tint, a dark grey.
    static engine::Color UnlitTint();
    static engine::Quaternion OpenLidRotation() { return engine::Euler(160, 0, 0); }

private:
    engine::Routine IE_PeekAtBox(bool peek, int slot);
    engine::Routine IE_ActivateOrnament(float delay, bool withSound, int slot);
    engine::Routine IE_Complete(bool lookPeek);
    void LightSlot(int slot, const engine::Color& tint, bool setTint);
    engine::Routine TintSlot(int slot, float seconds);

    int _puzzlesCompleted = 0;
    engine::Quaternion _lidRest{1, 0, 0, 0};
    engine::Coroutine _opening;
};
