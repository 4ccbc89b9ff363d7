/*
 * Turns shots into presses on a board of stones and checks the stones against a pattern.
 * ShootStone reads a stone id from the hit object's name and finds the board above it, and
 * StoneButtonShot hands the press to the stone with that id. isActive, set by SetActive, gates
 * both the shots and the stones' updates. A solved board sets isCompleted, closes its collider and
 * runs the completion steps a second later; SetCompleted reaches the same state without those
 * steps.
 */
#include "game/puzzles/PuzzleButtonsLaser.h"

#include "engine/time/Clock.h"
#include "game/puzzles/BoardLook.h"
#include "game/puzzles/PuzzleButtonsHelper.h"
#include "game/puzzles/StoneBoard.h"

#include <charconv>

TARNEL_REGISTER(PuzzleButtonsLaser, PuzzleBase) {
    t.Field("normalColor", &PuzzleButtonsLaser::normalColor)
        .Field("pressedColor", &PuzzleButtonsLaser::pressedColor)
        .Field("emmisiveColor", &PuzzleButtonsLaser::emmisiveColor)
        .Field("pressedEmmisiveColor", &PuzzleButtonsLaser::pressedEmmisiveColor)
        .Field("code", &PuzzleButtonsLaser::code)
        .Field("puzzleButtonsHelper", &PuzzleButtonsLaser::puzzleButtonsHelper)
        .Optional()
        .Field("_activateParticles", &PuzzleButtonsLaser::_activateParticles)
        .Field("buttons", &PuzzleButtonsLaser::buttons);
    t.Method("StoneButtonShot", &PuzzleButtonsLaser::StoneButtonShot)
        .Method("SetCompleted", &PuzzleButtonsLaser::SetCompleted);
}

void PuzzleButtonsLaser::Awake() {
    // Ids count from 1, so buttons[0] has id 1 and its pattern entry is code[0].
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        buttons[i].Init(i + 1, this, normalColor, pressedColor, emmisiveColor, pressedEmmisiveColor, true,
                        false);
}

void PuzzleButtonsLaser::Update() {
    if (!isActive) return;
    for (auto& b : buttons)
        b.Update();
}

namespace {
void SetDisplayDepth(engine::Transform* display, float z) {
    if (!display) return;
    engine::Vector3 p = display->localPosition();
    p.z = z;
    display->SetLocalPosition(p);
}
} // namespace

void PuzzleButtonsLaser::SetActive(bool state, bool withAnimation, float delay) {
    isActive = state;
    // A switch still waiting or moving is dropped, so that two routines don't pull the display to
    // different depths.
    StopCoroutine(_activateRoutine);
    if (!withAnimation) {
        SetDisplayDepth(puzzleDisplay.Get(), state ? 0 : OffDepth);
        return;
    }
    _activateRoutine = StartCoroutine(IE_Activate(state, delay));
}

engine::Routine PuzzleButtonsLaser::IE_Activate(bool state, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (auto* particles = _activateParticles.Get()) particles->Play();
    engine::Transform* display = puzzleDisplay.Get();
    if (!display) co_return;
    // Read after the wait, so the move begins from wherever the display stands by then.
    const engine::Vector3 from = display->localPosition();
    const engine::Vector3 to{from.x, from.y, state ? 0 : OffDepth};
    for (float t = 0; t < 1;) {
        t += engine::Time::DeltaTime();
        display->SetLocalPosition(engine::Lerp(from, to, t));
        co_await engine::WaitForEndOfFrame();
    }
}

void PuzzleButtonsLaser::StoneButtonShot(int id) {
    if (!isActive) return;
    for (auto& b : buttons) {
        if (b.Id() == id) {
            b.OnButtonPressed();
            return;
        }
    }
}

bool PuzzleButtonsLaser::ShootStone(engine::GameObject* hit) {
    if (!hit || !hit->CompareTag(StoneTag)) return false;
    const std::string& name = hit->name;
    int id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    // The whole name has to be a number: "12" gives id 12, while "12a" stops at the letter and is
    // refused.
    if (error != std::errc() || end != name.data() + name.size()) return false;
    PuzzleButtonsLaser* board = hit->GetComponentInParent<PuzzleButtonsLaser>(true);
    if (!board) return false;
    board->StoneButtonShot(id);
    // Also returned when the board is off or has no stone with this id.
    return true;
}

void PuzzleButtonsLaser::SetCompleted() {
    // Stops at the shorter list, since code can hold more entries than there are stones.
    for (size_t i = 0; i < buttons.size() && i < code.size(); ++i) {
        if (code[i]) buttons[i].SetPressed(true);
    }
    isCompleted = true;
    SetColliderState(false);
}

void PuzzleButtonsLaser::CheckCompleted() {
    PuzzleBase::CheckCompleted();
    if (isCompleted) return;
    std::vector<bool> pressed;
    for (const auto& b : buttons)
        pressed.push_back(b.IsPressed());
    if (!StoneBoard::Matches(pressed, code)) return;
    SetColliderState(false);
    StartCoroutine(IE_Complete());
}

engine::Routine PuzzleButtonsLaser::IE_Complete() {
    if (isCompleted) co_return;
    // Raised before the wait, so a CheckCompleted during that second returns early and the steps
    // aren't started twice.
    isCompleted = true;
    co_await engine::WaitForSeconds(1);
    RunCompletionSteps();
}

void PuzzleButtonsLaser::SetInactiveState(bool inactive, bool animated, float delay) {
    PuzzleBase::SetInactiveState(inactive, animated, delay);
    StartCoroutine(
        BoardLook::IE_UpdateInactiveState(BoardLook::DisplayRenderer(*this), inactive, animated, delay));
}
