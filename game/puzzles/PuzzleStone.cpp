/*
 * Runs a puzzle in which stones are turned in steps until their orientations match a code that the
 * hints show. _code holds the wanted orientation of each stone and _currentStoneIndex the present
 * one; SetStonesRotation turns both lists into rotations. Overlay buttons and gamepad handlers
 * lead to RotateStone, which allows one turn at a time, and IE_RotateStone calls CheckCompleted
 * when the turn is done. isCompleting then blocks further turns while the ending plays.
 */
#include "game/puzzles/PuzzleStone.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/input/InputManager.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/puzzles/StoneOrientation.h"
#include "game/ui/GamepadUIController.h"
#include "game/ui/StoneUIController.h"

TARNEL_REGISTER(PuzzleStone, PuzzleBase) {
    t.Field("_stones", &PuzzleStone::_stones)
        .Field("_hints", &PuzzleStone::_hints)
        .Field("_stoneOffsets", &PuzzleStone::_stoneOffsets)
        .Field("_hintOffsets", &PuzzleStone::_hintOffsets)
        .Field("_code", &PuzzleStone::_code)
        .Field("_currentStoneIndex", &PuzzleStone::_currentStoneIndex);
    t.Method("InitCode", &PuzzleStone::InitCode).Method("SetCompleted", &PuzzleStone::SetCompleted);
}

void PuzzleStone::Awake() {
    PuzzleBase::Awake();
    // Problems in the layout are only logged; SetStonesRotation copes with lists of unequal length
    // by itself.
    for (const std::string& problem : StoneOrientation::LayoutProblems(
             _stones.size(), _hints.size(), _stoneOffsets.size(), _hintOffsets.size()))
        engine::Log::Warning("PuzzleStone '" + gameObject()->name + "': " + problem);
}

void PuzzleStone::InitCode() {
    // Fills both the code and the stones' starting orientations, so the rotations have to be set
    // afterwards.
    StoneOrientation::DrawCode(_stones.size(), engine::Random::Shared(), _code, _currentStoneIndex);
    SetStonesRotation();
}

bool PuzzleStone::SetCode(const std::vector<int>& codeValue) {
    // The save must have one value per stone, each from 0 up to but not including
    // StoneOrientation::Count. Otherwise nothing is changed and the caller gets false.
    const bool fits = codeValue.size() == _stones.size() &&
                      std::all_of(codeValue.begin(), codeValue.end(),
                                  [](int k) { return k >= 0 && k < StoneOrientation::Count; });
    if (!fits) {
        engine::Log::Error("PuzzleStone '" + gameObject()->name +
                           "': the saved arrangement does not fit its " + std::to_string(_stones.size()) +
                           " stones; keeping the drawn one");
        return false;
    }
    _code = codeValue;
    // The stones take the same values as the code, so after a restore they stand in the matching
    // arrangement.
    _currentStoneIndex = codeValue;
    SetStonesRotation();
    return true;
}

// Stones are set from their present orientation and hints from the code. Empty references and
// entries without a value are passed over.
void PuzzleStone::SetStonesRotation() {
    auto offset = [](const std::vector<engine::Vector3>& offsets, size_t i) {
        // A stone or hint without an offset of its own gets a zero one.
        return i < offsets.size() ? offsets[i] : engine::Vector3(0);
    };
    for (size_t i = 0; i < _stones.size(); ++i)
        if (engine::Transform* stone = _stones[i].Get(); stone && i < _currentStoneIndex.size())
            stone->SetLocalRotation(
                StoneOrientation::Rotation(offset(_stoneOffsets, i), _currentStoneIndex[i]));
    for (size_t i = 0; i < _hints.size(); ++i)
        if (engine::Transform* hint = _hints[i].Get(); hint && i < _code.size())
            hint->SetLocalRotation(StoneOrientation::Rotation(offset(_hintOffsets, i), _code[i]));
}

// Starts a turn of one step, with side -1 or 1. A request during another turn or the ending is
// dropped, not queued, and a wrong index or empty stone is ignored.
void PuzzleStone::RotateStone(int index, int side) {
    if (IsTurning() || isCompleting) return;
    if (index < 0 || index >= static_cast<int>(_stones.size()) ||
        index >= static_cast<int>(_currentStoneIndex.size()) || !_stones[static_cast<size_t>(index)])
        return;
    _turnRoutine = StartCoroutine(IE_RotateStone(index, side));
}

// Plays the turn as an animation and only then records it, so the check never sees a turn that is
// still under way.
engine::Routine PuzzleStone::IE_RotateStone(int index, int side) {
    engine::Ref<engine::Transform> stone = _stones[static_cast<size_t>(index)];
    const engine::Quaternion start = stone->localRotation();
    // Multiplying on the right turns the stone about its own z axis, on top of the rotation it
    // already has.
    const engine::Quaternion end =
        start *
        engine::Euler(engine::Vector3(0, 0, StoneOrientation::QuarterTurn * static_cast<float>(side)));
    if (AudioManager* audio = AudioManager::Instance())
        if (AudioGame* bank = AudioGame::Instance()) audio->PlayEffect(bank->stoneDrag2, false, TurnPitch);
    float t = 0;
    while (t < 1) {
        t += engine::Engine::Current().clock().deltaTime / TurnSeconds;
        // The stone is looked up again each frame, since it may be gone after a wait. The clamp
        // makes the last frame land exactly on the end rotation.
        if (engine::Transform* s = stone.Get())
            s->SetLocalRotation(engine::Slerp(start, end, std::min(t, 1.0f)));
        co_await engine::WaitForEndOfFrame();
    }
    // Taken after the waits; a reference into the vector held across them could dangle if the list
    // were replaced meanwhile.
    int& orientation = _currentStoneIndex[static_cast<size_t>(index)];
    orientation = StoneOrientation::Turn(orientation, side);
    // Cleared before the check, so the turn no longer counts as running when CheckCompleted is
    // called.
    _turnRoutine = {};
    CheckCompleted();
}

void PuzzleStone::CheckCompleted() {
    // Either flag is enough to stop here, so one match starts one ending.
    if (!StoneOrientation::Matches(_code, _currentStoneIndex) || isCompleting || isCompleted) return;
    isCompleting = true;
    // The exit stays off during the ending, which needs a second before the completion steps run.
    if (engine::Button* exit = exitButton.Get()) exit->interactable = false;
    PuzzleHubs::SetSolvingPuzzle(false);
    StartCoroutine(IE_Complete());
}

engine::Routine PuzzleStone::IE_Complete() {
    PlayEffect(true);
    co_await engine::WaitForSeconds(1);
    RunCompletionSteps();
}

void PuzzleStone::SetSymbolsActive(bool state, float delay, bool withSound) {
    // Passes the change to each MeshColorLerp on this object; with none there, nothing happens.
    for (MeshColorLerp* effect : GetComponents<MeshColorLerp>())
        effect->LerpColor(state, delay, withSound, true);
}

// ---- Entering and leaving ----

void PuzzleStone::OnPuzzleClicked() {
    // Remembered before the base call, because only a change from not panning to panning means
    // that this click opened the view.
    const bool wasPanning = isPanning;
    PuzzleBase::OnPuzzleClicked();
    // The base refuses an entry (carrying an item, out of the zone, mid-pan); the turn buttons appear
    // only with a view that actually opens.
    if (wasPanning || !isPanning) return;
    ShowStoneOverlay(true);
}

void PuzzleStone::ShowStoneOverlay(bool state) {
    StoneUIController* overlay = StoneUIController::Instance();
    if (!overlay) return;
    // Recorded only once an overlay is known to exist; OnExitClicked reads it to decide whether
    // there is something to hide.
    _overlayShown = state;
    if (!state) {
        overlay->SetActive(false);
        return;
    }
    std::vector<engine::Transform*> stones;
    // Empty stones are passed on as null, so each stone keeps its index in the list.
    for (const auto& s : _stones)
        stones.push_back(s.Get());
    overlay->SetActive(true, stones);
    // Only the first two stones have turn buttons.
    for (int i = 0; i < 2; ++i) {
        // The size test lets an overlay with fewer buttons work. Its buttons call the same
        // handlers as the gamepad, so both follow the same rules.
        if (i < static_cast<int>(overlay->OnLeftClicked.size()))
            overlay->OnLeftClicked[static_cast<size_t>(i)].Add(this, i == 0 ? &PuzzleStone::HandleL1Pressed
                                                                            : &PuzzleStone::HandleL2Pressed);
        if (i < static_cast<int>(overlay->OnRightClicked.size()))
            overlay->OnRightClicked[static_cast<size_t>(i)].Add(this, i == 0 ? &PuzzleStone::HandleR1Pressed
                                                                             : &PuzzleStone::HandleR2Pressed);
    }
    overlay->OnExitClicked.Set(this, &PuzzleStone::OnExitClicked);
}

void PuzzleStone::OnExitClicked() {
    PuzzleBase::OnExitClicked();
    // The base call comes first because it decides whether the exit happens; the overlay is hidden
    // only if _exitThisFrame says so.
    if (_exitThisFrame && _overlayShown && StoneUIController::IsCreated()) ShowStoneOverlay(false);
}

// ---- Gamepad ----

void PuzzleStone::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    if (GamepadUIController* pad = GamepadUIController::Instance()) {
        pad->SetActive(input == InputTypes::Gamepad && !isCompleted, false);
        // No single stone is selected here, since each gamepad button already belongs to a fixed
        // stone.
        pad->SetSelection(nullptr, engine::Vector2(0, 0));
    }
}

void PuzzleStone::HandleCancelPressed() {
    if (!isCompleted) OnExitClicked();
}

void PuzzleStone::HandleL1Pressed() {
    // The 1 buttons turn stone 0 and the 2 buttons stone 1; L passes -1 and R passes 1, so an L
    // press undoes an R press on the same stone.
    if (!isCompleted) RotateStone(0, -1);
}

void PuzzleStone::HandleR1Pressed() {
    if (!isCompleted) RotateStone(0, 1);
}

void PuzzleStone::HandleL2Pressed() {
    if (!isCompleted) RotateStone(1, -1);
}

void PuzzleStone::HandleR2Pressed() {
    if (!isCompleted) RotateStone(1, 1);
}
