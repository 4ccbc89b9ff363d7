/*
 * Runs a one-line grid puzzle by turning drags and gamepad presses into calls on a OneLineBoard,
 * which holds the path and judges it. The board answers through callbacks that create or destroy
 * line pieces and report a tested attempt, and that report starts the completion or the failure
 * routine. gridMatrix is only a copy of the board's grid, so a method that changes the board has
 * to copy it again, as those here do after a drag, a gamepad step, a reset or a restore. Board()
 * builds the board on first use; code that reads the pointer directly relies on an earlier call to
 * it.
 */
#include "game/puzzles/PuzzleOneLine.h"

#include "engine/core/Log.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Clock.h"
#include "game/effects/MaterialSlots.h"
#include "game/puzzles/DragSweep.h"
#include "game/puzzles/GridGeometry.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/ui/GamepadUIController.h"

TARNEL_REGISTER(PuzzleOneLine, PuzzleBase) {
    t.Field("gridWidth", &PuzzleOneLine::gridWidth)
        .Field("_gridSelectionAdjusts", &PuzzleOneLine::_gridSelectionAdjusts)
        .Field("linePrefab", &PuzzleOneLine::linePrefab)
        .Field("gridMatrix", &PuzzleOneLine::gridMatrix)
        .Field("gridMatrixCompleted", &PuzzleOneLine::gridMatrixCompleted)
        .Field("startPoint", &PuzzleOneLine::startPoint)
        .Field("blockers", &PuzzleOneLine::blockers)
        .Field("gridColliders", &PuzzleOneLine::gridColliders);
    t.Method("Reset", &PuzzleOneLine::Reset);
}

namespace {

engine::RectTransform* CanvasRectOf(const engine::Canvas* canvas) {
    return canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
}

} // namespace

OneLineBoard& PuzzleOneLine::Board() {
    // A restore can reach a puzzle that a tower keeps hidden, before its creation step.
    if (!board) {
        board = std::make_unique<OneLineBoard>(gridWidth, gridMatrix, gridMatrixCompleted,
                                               startPoint.gridPosition, startPoint.index);
        // The callbacks capture this puzzle, which owns the board, so they cannot be called by a
        // board that outlives it.
        board->events.pieceCreated = [this](const OneLineBoard::Piece& p) {
            engine::Canvas* canvas = myCanvas.Get();
            // Pieces hang under the canvas when there is one; without it they go under the
            // puzzle's own transform and get a null canvas rectangle.
            pieces.Create(p.id, p.gridPosition, p.index, p.originDirection, -1, false, gridWidth,
                          linePrefab.Get(), canvas ? canvas->transform() : transform(), CanvasRectOf(canvas));
        };
        board->events.pieceDestroyed = [this](int id) { pieces.Destroy(id); };
        board->events.tested = [this](OneLineBoard::Outcome outcome) { OnTested(outcome); };
        gridMatrix = board->Grid();
    }
    return *board;
}

void PuzzleOneLine::Awake() {
    PuzzleBase::Awake();
    Board();
    // Cleared first so that a repeated call does not list an image twice. Only direct children of
    // the canvas with a cell name are collected, for SetLookAlpha to fade.
    _cellImages.clear();
    if (engine::Canvas* canvas = myCanvas.Get())
        for (engine::Transform* child : canvas->transform()->Children())
            if (GridGeometry::IsCellName(child->gameObject()->name))
                if (auto* image = child->gameObject()->GetComponent<engine::UIImage>())
                    _cellImages.push_back(image);
}

std::optional<std::vector<int>> PuzzleOneLine::GetGridMatrix() {
    return Board().Grid();
}

void PuzzleOneLine::OnBeginDrag(engine::PointerEventData& data) {
    if (!isActive) return;
    const engine::GameObject* label = startPoint.buttonText.Get();
    // The label is tested for null first, since a missing label would otherwise equal a press that
    // hit nothing and start the drag as if on the label.
    Board().BeginDrag(label && data.pointerPressRaycast.gameObject.Get() == label);
}

void PuzzleOneLine::OnDrag(engine::PointerEventData& data) {
    if (!isActive) return;
    SweepDrag(data, [this](const engine::PointerEventData& at) { DragOver(at); });
    gridMatrix = Board().Grid();
}

void PuzzleOneLine::DragOver(const engine::PointerEventData& data) {
    const engine::GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
    // The raycast hits an object inside a cell, so the cell is looked for one level up. A point
    // with no hit, or a hit without a parent, is not reported to the board.
    engine::Transform* parent = hit ? hit->transform()->parent() : nullptr;
    if (!parent) return;
    std::optional<int> cell;
    if (GridGeometry::IsCellName(parent->gameObject()->name)) {
        engine::Canvas* canvas = myCanvas.Get();
        // A cell name alone does not tell which grid the cell belongs to. Only a cell directly
        // under this puzzle's canvas counts, so a drag that strays over another grid does nothing
        // here.
        if (!canvas || parent->parent() != canvas->transform()) return;
        cell = GridGeometry::CellIndexFromName(parent->gameObject()->name);
    }
    // A hit outside the cells still reaches the board, with an empty cell and the flag for the
    // start's label.
    Board().Drag(cell, hit == startPoint.buttonText.Get());
}

void PuzzleOneLine::OnEndDrag(engine::PointerEventData& data) {
    (void)data;
    // There is no isActive test here, unlike in the other two drag handlers, so a drag under way
    // when the puzzle goes inactive is still ended on the board.
    Board().EndDrag();
    gridMatrix = board->Grid();
}

void PuzzleOneLine::OnTested(OneLineBoard::Outcome outcome) {
    gridMatrix = board->Grid();
    if (outcome == OneLineBoard::Outcome::Solved) {
        // Set at once and not after the wait, because the gamepad moves and the help test it: the
        // path stays as solved while the effect plays.
        isCompleted = true;
        if (engine::Button* exit = exitButton.Get()) exit->SetInteractable(false);
        SetColliderState(false);
        // The handle is kept so that HandleCancelPressed can tell that the completion is still
        // running.
        completeRoutine = StartCoroutine(IE_Complete());
    } else if (outcome == OneLineBoard::Outcome::Failed) {
        // Nothing in this class sets the flag back, so one failed attempt costs the perfect result
        // even if the next one succeeds.
        _isPerfect = false;
        StartCoroutine(IE_Fail());
    }
    PuzzleBase::CheckCompleted();
}

engine::Routine PuzzleOneLine::IE_Complete() {
    PlayEffect(true);
    co_await engine::WaitForSeconds(CompleteWait);
    RunCompletionSteps();
}

engine::Routine PuzzleOneLine::IE_Fail() {
    PlayEffect(false);
    co_await engine::WaitForSeconds(MistakeWait);
    CountMistake();
}

void PuzzleOneLine::Reset() {
    Board().Reset();
    gridMatrix = board->Grid();
}

// Puts the stored solution on the board and marks the puzzle solved, without the effect or the
// completion routine; OnHelpGranted starts that routine itself. A solution the board refuses is
// logged, and the puzzle counts as completed all the same.
void PuzzleOneLine::SetCompleted() {
    isCompleted = true;
    if (!Board().SetCompleted())
        engine::Log::Error(gameObject()->name + ": the stored solution does not number every cell once");
    gridMatrix = board->Grid();
    NotifyTarnel();
    SetColliderState(false);
}

void PuzzleOneLine::OnHelpGranted(bool success) {
    // Help that arrives after the puzzle is solved is dropped, so it neither takes away the
    // perfect result nor starts a second completion routine.
    if (!success || isCompleted) return;
    // Solved by help is not solved without a mistake.
    _isPerfect = false;
    HideHelpDesk(true);
    SetCompleted();
    if (engine::Button* exit = exitButton.Get()) exit->SetInteractable(false);
    completeRoutine = StartCoroutine(IE_Complete());
    PuzzleBase::CheckCompleted();
}

void PuzzleOneLine::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    const bool gamepad = input == InputTypes::Gamepad;
    PuzzleHubs::SetGamepadOverlayActive(gamepad && !isCompleted);
    // The board hears of the change before PushSelection runs, because the selection shown is read
    // from the board.
    Board().InputChanged(gamepad);
    gridMatrix = board->Grid();
    if (gamepad && !isCompleted) PushSelection();
}

void PuzzleOneLine::PushSelection() {
    GamepadUIController* pad = GamepadUIController::Instance();
    if (!pad || !board) return;
    const GridSelection& s = board->Selection();
    const engine::Vector2 adjust{_gridSelectionAdjusts, _gridSelectionAdjusts};
    // The start square is the default target. A selected piece that is found replaces it with its
    // line, or with null if it has no line; the frame size is the start point's in either case.
    engine::Transform* target = startPoint.square.Get();
    if (s.kind == GridSelection::Kind::Piece)
        if (LinePieces::Piece* piece = pieces.Find(s.pieceId))
            target = piece->line ? piece->line->transform() : nullptr;
    pad->SetSelection(target, startPoint.GetRectSize(), s.directions, adjust);
}

void PuzzleOneLine::Advance(Direction dir) {
    if (isCompleted) return;
    Board().AdvancePath(dir);
    gridMatrix = board->Grid();
    // Tested a second time because AdvancePath can solve the puzzle: OnTested then runs inside
    // that call and sets isCompleted before it returns.
    if (!isCompleted) PushSelection();
}

void PuzzleOneLine::HandleCrossPressed() {
    engine::Log::Info("HandleCrossPressed");
    if (isCompleted) return;
    Board().Cross();
    gridMatrix = board->Grid();
    PushSelection();
}

void PuzzleOneLine::HandleCancelPressed() {
    // The completion leaves by itself.
    if (completeRoutine.IsRunning()) return;
    Board().Cancel();
    gridMatrix = board->Grid();
    OnExitClicked();
}

float PuzzleOneLine::Emission() const {
    engine::Transform* display = puzzleDisplay.Get();
    auto* renderer = display ? display->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    engine::Material* material = renderer ? renderer->material() : nullptr;
    // 0 stands for a missing display, renderer or material; the two looks use 1 and 1.6.
    return material ? material->GetFloat(EmissionProperty) : 0;
}

void PuzzleOneLine::SetEmission(float value) {
    engine::Transform* display = puzzleDisplay.Get();
    MaterialSlots::SetFloat(display ? display->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr,
                            0, EmissionProperty, value);
}

// Covers the start, the blockers and the cell images, which are known only once Awake has run. The
// drawn lines are not touched; IE_FadePieces fades those.
void PuzzleOneLine::SetLookAlpha(float alpha) {
    auto fade = [alpha](engine::UIImage* image) {
        if (image) image->color.a = alpha;
    };
    fade(startPoint.squareImage.Get());
    for (const AnchorPoint& blocker : blockers)
        fade(blocker.squareImage.Get());
    for (const auto& image : _cellImages)
        fade(image.Get());
}

void PuzzleOneLine::SetInactiveState(bool inactive, bool animated, float delay) {
    PuzzleBase::SetInactiveState(inactive, animated, delay);
    // A puzzle hidden in the hierarchy starts no routine and takes the final look at once,
    // skipping both the delay and the fade.
    if (gameObject()->activeInHierarchy()) {
        StartCoroutine(IE_InactiveLook(inactive, animated, delay));
    } else {
        SetEmission(inactive ? InactiveEmission : ActiveEmission);
        SetLookAlpha(inactive ? 0 : 1);
    }
}

engine::Routine PuzzleOneLine::IE_InactiveLook(bool inactive, bool animated, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (!animated) {
        SetEmission(inactive ? InactiveEmission : ActiveEmission);
        SetLookAlpha(inactive ? 0 : 1);
        co_return;
    }
    SetLookAlpha(1);
    float t = 0;
    while (t < 1) {
        t += engine::Time::DeltaTime();
        // t adds up seconds, so the fade lasts about one. Dimming at t = 0.5 gives emission 1.6 -
        // 0.6 * 0.5 = 1.3 and alpha 0.5. A last step to 1.02 is cut to 1, so the values end
        // exactly on 1 and 0.
        const float k = std::min(t, 1.0f);
        SetEmission(inactive ? ActiveEmission + (InactiveEmission - ActiveEmission) * k
                             : InactiveEmission + (ActiveEmission - InactiveEmission) * k);
        SetLookAlpha(inactive ? 1 - k : k);
        co_await engine::WaitForEndOfFrame();
    }
}

void PuzzleOneLine::ActivateDissolve(float delay, float duration, bool forward) {
    PuzzleBase::ActivateDissolve(delay, duration, forward);
    // The test also protects IE_FadePieces, which divides by the duration.
    if (duration > 0) StartCoroutine(IE_FadePieces(delay, duration, forward));
}

engine::Routine PuzzleOneLine::IE_FadePieces(float delay, float duration, bool forward) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    float t = 0;
    while (t < 1) {
        t += engine::Time::DeltaTime() / duration;
        // Forward takes the lines from opaque to clear, backward the other way. With a duration of
        // 2 seconds, a frame of 0.1 moves t by 0.05.
        pieces.SetAlpha(forward ? 1 - std::min(t, 1.0f) : std::min(t, 1.0f));
        co_await engine::WaitForEndOfFrame();
    }
}
