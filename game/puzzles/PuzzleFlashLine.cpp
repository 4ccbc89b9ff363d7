/*
 * Shows timed line sequences on a grid, then passes the player's strokes to a FlashLineBoard and
 * draws what it reports. Presses, drags and gamepad moves go into the board; its events come back
 * to create pieces, clear them or report the outcome in OnTested. Tiles of the show are kept in
 * flashed and the player's pieces in drawn, and one updater routine advances both. The board's
 * touches are blocked while a show runs. A failed try clears the path and plays the show again,
 * while a solved one runs the completion steps.
 */
#include "game/puzzles/PuzzleFlashLine.h"

#include "engine/math/Random.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/effects/MaterialSlots.h"
#include "game/input/InputManager.h"
#include "game/puzzles/DragSweep.h"
#include "game/puzzles/GridGeometry.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/ui/GamepadUIController.h"

TARNEL_REGISTER(PuzzleFlashLine, PuzzleBase) {
    t.Field("gridWidth", &PuzzleFlashLine::gridWidth)
        .Field("linePrefab", &PuzzleFlashLine::linePrefab)
        .Field("gridMatrix", &PuzzleFlashLine::gridMatrix)
        .Field("_sequences", &PuzzleFlashLine::_sequences)
        .Field("_onlyDisplay", &PuzzleFlashLine::_onlyDisplay)
        .Field("gridColliders", &PuzzleFlashLine::gridColliders);
    t.Method("SetCompleted", &PuzzleFlashLine::SetCompleted);
}

namespace {

engine::RectTransform* CanvasRectOf(const engine::Canvas* canvas) {
    return canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
}

} // namespace

// Builds the board on first use, so a caller such as SetCompleted or GetGridMatrix doesn't depend
// on Awake having run. Methods that use the board pointer directly call Board() first or test the
// pointer, and new ones have to do the same.
FlashLineBoard& PuzzleFlashLine::Board() {
    if (!board) {
        board = std::make_unique<FlashLineBoard>(gridWidth, gridMatrix, _sequences);
        // The handlers capture this and are attached once, together with the board, so pieces and
        // outcomes are reported from its first use.
        board->events.pieceCreated = [this](const FlashLineBoard::Piece& p) {
            engine::Canvas* canvas = myCanvas.Get();
            drawn.Create(p.id, p.gridPosition, p.index, p.originDirection, -1, false, gridWidth,
                         linePrefab.Get(), canvas ? canvas->transform() : transform(), CanvasRectOf(canvas));
        };
        board->events.pathCleared = [this] { drawn.Clear(); };
        board->events.tested = [this](FlashLineBoard::Outcome outcome) { OnTested(outcome); };
    }
    return *board;
}

void PuzzleFlashLine::Awake() {
    PuzzleBase::Awake();
    Board();
}

void PuzzleFlashLine::Start() {
    if (_onlyDisplay) StartCoroutine(IE_DisplayLoop());
}

std::optional<std::vector<int>> PuzzleFlashLine::GetGridMatrix() {
    return Board().Grid();
}

void PuzzleFlashLine::StopRoutines() {
    StopCoroutine(updaterRoutine);
    StopCoroutine(showRoutine);
}

void PuzzleFlashLine::StartShow(float delay) {
    // Ends a show in progress, so that two shows don't create tiles at the same time.
    StopCoroutine(showRoutine);
    showRoutine = StartCoroutine(IE_ShowFlashLines(delay));
}

void PuzzleFlashLine::OnPuzzleClicked() {
    PuzzleBase::OnPuzzleClicked();
    // Refused (an item held, a pan running): no show either.
    if (!isPanning) return;
    Board().SetBlockTouches(true);
    StopRoutines();
    StartShow(EnterShowDelay);
}

// Plays the groups in order, each after its own Delay, and the segments within a group one after
// another. Touches stay blocked until the last segment and the closing wait are over.
engine::Routine PuzzleFlashLine::IE_ShowFlashLines(float delay) {
    if (!_onlyDisplay)
        if (GamepadUIController* pad = GamepadUIController::Instance()) pad->SetSelection(nullptr, {0, 0});
    Board().SetBlockTouches(true);
    // Started only when none is running; a second updater would advance every tile twice in a
    // frame.
    if (!updaterRoutine.IsRunning()) updaterRoutine = StartCoroutine(IE_UpdateFlashLines());
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    engine::Canvas* canvas = myCanvas.Get();
    for (const FlashSequence& group : _sequences) {
        if (group.Delay > 0) co_await engine::WaitForSeconds(group.Delay);
        for (const FlashSegment& line : group.Segments) {
            // An empty sequence has nothing to show and would make the division below divide by
            // zero.
            if (line.Sequence.empty()) continue;
            // The duration is shared evenly among the cells: 1 second over 4 cells gives one tile
            // each 0.25 seconds, the first of them after 0.25 and not at once.
            const float interval = line.Duration / static_cast<float>(line.Sequence.size());
            float timer = 0;
            size_t next = 0;
            while (next < line.Sequence.size()) {
                timer += engine::Time::DeltaTime();
                if (timer >= interval) {
                    flashed.Create(nextFlashId++, line.Sequence[next], line.LineColorIndex, Direction::none,
                                   line.TileLifeDuration, false, gridWidth, linePrefab.Get(),
                                   canvas ? canvas->transform() : transform(), CanvasRectOf(canvas));
                    ++next;
                    // The overshoot is dropped, so at most one tile appears in a frame. With an
                    // interval of 0.25 and frames of 0.1 seconds, each tile comes on the third
                    // frame, at 0.3, and the show takes longer.
                    timer = 0;
                }
                co_await engine::WaitForEndOfFrame();
            }
            // Gives the last tile of this segment its lifetime before the next segment begins.
            co_await engine::WaitForSeconds(line.TileLifeDuration);
        }
    }
    co_await engine::WaitForSeconds(AfterShowWait);
    // Has to come before HandleInputChanged, which reads the block to decide whether the gamepad
    // overlay is shown.
    Board().SetBlockTouches(false);
    if (!_onlyDisplay && isActive) {
        InputManager* input = InputManager::Instance();
        HandleInputChanged(input ? input->CurrentInput() : InputTypes::KeyboardAndMouse);
    }
}

// Has no end of its own: it runs until updaterRoutine is stopped by StopRoutines or by the display
// loop.
engine::Routine PuzzleFlashLine::IE_UpdateFlashLines() {
    while (true) {
        co_await engine::WaitForEndOfFrame();
        flashed.UpdateAll(engine::Time::DeltaTime());
        drawn.UpdateAll(engine::Time::DeltaTime());
    }
}

engine::Routine PuzzleFlashLine::IE_DisplayLoop() {
    while (!isCompleted) {
        StartShow(DisplayLoopDelay);
        // Waits for the whole show, so isCompleted is looked at only between shows. The updater is
        // stopped after each one and the next show starts it again.
        co_await showRoutine;
        StopCoroutine(updaterRoutine);
    }
}

void PuzzleFlashLine::OnCellDown(engine::GameObject* cell) {
    // Board() comes before the direct use of board in the same condition, which makes sure that it
    // exists. A press during a running stroke is ignored.
    if (!isActive || !cell || Board().BlockTouches() || board->IsConnecting()) return;
    if (!GridGeometry::IsCellName(cell->name)) return;
    const auto index = GridGeometry::CellIndexFromName(cell->name);
    if (!index) return;
    // Remembered for OnCellUp, which treats a release on this same cell as a tap.
    connectStartPoint = cell;
    board->PressCell(*index);
}

void PuzzleFlashLine::OnDrag(engine::PointerEventData& data) {
    SweepDrag(data, [this](const engine::PointerEventData& at) { DragOver(at); });
}

void PuzzleFlashLine::DragOver(const engine::PointerEventData& data) {
    if (!isActive || Board().BlockTouches() || !board->IsConnecting()) return;
    const engine::GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
    engine::Transform* parent = hit ? hit->transform()->parent() : nullptr;
    if (!parent) return;
    // Set before the cell test, so a stroke that only crosses other objects counts as a drag too,
    // and its end is left to OnEndDrag.
    _isDragging = true;
    engine::Canvas* canvas = myCanvas.Get();
    // The ray hits a child of the cell, so the cell is the parent, and it has to sit directly
    // under this puzzle's canvas. Cells under another canvas are left out.
    if (!canvas || parent->parent() != canvas->transform() ||
        !GridGeometry::IsCellName(parent->gameObject()->name))
        return;
    if (const auto index = GridGeometry::CellIndexFromName(parent->gameObject()->name)) board->DragTo(*index);
}

// A stroke that moved is closed by OnEndDrag; closing it here as well would end the same touch
// twice.
void PuzzleFlashLine::OnCellUp(engine::PointerEventData& data, engine::GameObject* cell) {
    // A tap: released on the cell where the stroke began, without a drag.
    if (cell && cell == connectStartPoint.Get() && !_isDragging && !data.dragging) EndTouch();
}

void PuzzleFlashLine::OnEndDrag(engine::PointerEventData& data) {
    (void)data;
    _isDragging = false;
    EndTouch();
}

void PuzzleFlashLine::EndTouch() {
    if (!isActive) return;
    Board().EndTouch();
}

void PuzzleFlashLine::OnTested(FlashLineBoard::Outcome outcome) {
    switch (outcome) {
    case FlashLineBoard::Outcome::LineDone:
        if (AudioGame* sounds = AudioGame::Instance(); sounds && !sounds->puzzleLineComplete.empty()) {
            if (lineSoundIndex >= static_cast<int>(sounds->puzzleLineComplete.size())) lineSoundIndex = 0;
            if (AudioManager* audio = AudioManager::Instance())
                audio->PlayEffect(sounds->puzzleLineComplete[static_cast<size_t>(lineSoundIndex)]);
            // Finished lines step through the sounds and start over: with three sounds the order
            // is 0, 1, 2, 0.
            lineSoundIndex = (lineSoundIndex + 1) % static_cast<int>(sounds->puzzleLineComplete.size());
        }
        break;
    case FlashLineBoard::Outcome::Solved:
        isCompleted = true;
        if (engine::Button* exit = exitButton.Get()) exit->SetInteractable(false);
        completeRoutine = StartCoroutine(IE_Complete());
        break;
    case FlashLineBoard::Outcome::Failed:
        _isPerfect = false;
        // Stops only the updater and the show. IE_Reset then runs beside the new show: the first
        // clears the path after ResetWait, the second waits RetryShowDelay before it plays and
        // keeps touches blocked meanwhile.
        StopRoutines();
        StartCoroutine(IE_Reset());
        StartShow(RetryShowDelay);
        PuzzleHubs::SetGamepadOverlayActive(false);
        break;
    case FlashLineBoard::Outcome::None:
        break;
    }
}

engine::Routine PuzzleFlashLine::IE_Reset() {
    PlayEffect(false);
    co_await engine::WaitForSeconds(ResetWait);
    // The board answers with pathCleared, which removes the drawn pieces.
    Board().ClearPath();
    CountMistake();
}

engine::Routine PuzzleFlashLine::IE_Complete() {
    PlayEffect(true);
    co_await engine::WaitForSeconds(CompleteWait);
    RunCompletionSteps();
}

void PuzzleFlashLine::OnExitClicked() {
    PuzzleBase::OnExitClicked();
    // The base class decides whether the exit goes through; when it doesn't, the show and the
    // stroke are left as they are.
    if (!_exitThisFrame) return;
    StopRoutines();
    if (isCompleted) return;
    flashed.Clear();
    Board().DropStroke();
    board->ClearPath();
    // Leaving an unsolved puzzle goes through the reset as well, so the effect for a failed try
    // plays and a mistake is counted after ResetWait.
    StartCoroutine(IE_Reset());
}

void PuzzleFlashLine::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    const bool gamepad = input == InputTypes::Gamepad;
    const bool open = !isCompleted && !Board().BlockTouches();
    PuzzleHubs::SetGamepadOverlayActive(gamepad && open);
    // For width 5 the bounds are 0 and 24. On a grid of one cell the upper bound would be 0, so it
    // is held at 1.
    const int cells = gridWidth * gridWidth;
    // The last cell is never the starting selection.
    board->InputChanged(gamepad, engine::Random::Range(0, std::max(1, cells - 1)));
    if (gamepad && open) PushSelection();
}

// Brings the gamepad frame to the board's selection, which is either a drawn piece or a cell of
// the grid. A piece that isn't found gives no target and doesn't fall back to its cell.
void PuzzleFlashLine::PushSelection() {
    GamepadUIController* pad = GamepadUIController::Instance();
    if (!pad || !board) return;
    float s = 0, g = 0;
    LinePieces::CellSizes(gridWidth, s, g);
    const GridSelection& sel = board->Selection();
    engine::Transform* target = nullptr;
    if (sel.kind == GridSelection::Kind::Piece) {
        if (LinePieces::Piece* piece = drawn.Find(sel.pieceId))
            target = piece->line ? piece->line->transform() : nullptr;
    } else if (sel.cell >= 0 && sel.cell < static_cast<int>(gridColliders.size())) {
        if (engine::GameObject* cell = gridColliders[static_cast<size_t>(sel.cell)].Get())
            target = cell->transform();
    }
    pad->SetSelection(target, {s, s}, sel.directions);
    const auto colors = LinePieces::LineColors();
    pad->SetGridOverlayColor(LineSegment::ClampedLineColor(colors, board->DrawingColor()));
    // Hidden while a line is being drawn and once the puzzle is solved.
    pad->SetGridOverlayVisibleState(!board->IsConnecting() && !isCompleted);
}

void PuzzleFlashLine::Move(Direction dir) {
    if (isCompleted || Board().BlockTouches()) return;
    board->Move(dir);
    // The move may have finished the puzzle through OnTested, and then the overlay goes away
    // instead of following the selection.
    if (isCompleted)
        PuzzleHubs::SetGamepadOverlayActive(false);
    else
        PushSelection();
}

void PuzzleFlashLine::HandleCrossPressed() {
    if (isCompleted || Board().BlockTouches()) return;
    board->Cross();
    if (!isCompleted) PushSelection();
}

void PuzzleFlashLine::HandleCancelPressed() {
    // The completion steps are still to come, so cancel waits for them.
    if (completeRoutine.IsRunning()) return;
    // A solved puzzle entered again is left at once.
    if (!isCompleted && Board().BlockTouches()) return;
    // Dropped ahead of the exit, so the stroke ends even if the base class refuses to leave.
    Board().DropStroke();
    OnExitClicked();
}

void PuzzleFlashLine::OnHelpGranted(bool success) {
    // Help that arrives after the solve would otherwise start a second completion.
    if (!success || isCompleted) return;
    isCompleted = true;
    // Solved by help is not solved without a mistake.
    _isPerfect = false;
    Board().SetCompleted();
    // Kept in completeRoutine so that HandleCancelPressed holds back until it ends.
    completeRoutine = StartCoroutine(IE_Complete());
    HideHelpDesk(true);
}

// Restores the solved state at once: the look changes without animation, and neither the effect
// nor the completion steps run.
void PuzzleFlashLine::SetCompleted() {
    isCompleted = true;
    Board().SetCompleted();
    SetInactiveState(true, false, 0);
    NotifyTarnel();
}

// Gives 0 when the display, its renderer or its material is missing.
float PuzzleFlashLine::Emission() const {
    engine::Transform* display = puzzleDisplay.Get();
    auto* renderer = display ? display->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    engine::Material* material = renderer ? renderer->material() : nullptr;
    return material ? material->GetFloat(EmissionProperty) : 0;
}

void PuzzleFlashLine::SetInactiveColor(bool inactive) {
    engine::Transform* display = puzzleDisplay.Get();
    MaterialSlots::SetFloat(display ? display->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr,
                            0, EmissionProperty, inactive ? InactiveEmission : ActiveEmission);
}

void PuzzleFlashLine::SetInactiveState(bool inactive, bool animated, float delay) {
    PuzzleBase::SetInactiveState(inactive, animated, delay);
    // An object inactive in the hierarchy takes the final look at once, with no routine, delay or
    // animation.
    if (gameObject()->activeInHierarchy())
        StartCoroutine(IE_InactiveLook(inactive, animated, delay));
    else
        SetInactiveColor(inactive);
}

engine::Routine PuzzleFlashLine::IE_InactiveLook(bool inactive, bool animated, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (!animated) {
        SetInactiveColor(inactive);
        co_return;
    }
    engine::Transform* display = puzzleDisplay.Get();
    auto* renderer = display ? display->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    float t = 0;
    while (t < 1) {
        t += engine::Time::DeltaTime();
        const float k = std::min(t, 1.0f);
        // Blends from the opposite look to the wanted one, so at k 0.25 a quarter of the change is
        // done; the cap on k makes the last step land on the target.
        MaterialSlots::SetFloat(renderer, 0, EmissionProperty,
                                inactive ? ActiveEmission + (InactiveEmission - ActiveEmission) * k
                                         : InactiveEmission + (ActiveEmission - InactiveEmission) * k);
        co_await engine::WaitForEndOfFrame();
    }
}
