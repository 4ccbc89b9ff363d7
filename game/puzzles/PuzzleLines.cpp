/*
 * Connects the pair-linking rules held by a LinesBoard to input, drawing, sound and the puzzle
 * life cycle. Pointer and gamepad handlers translate input into board calls; the board answers
 * through its events, which create or destroy drawn pieces, flash finished links and start the
 * solved or failed sequence. The board owns the grid state, and SyncGrid copies it back to the
 * public fields after calls that may change it. Anchors are addressed by their position in
 * anchorPoints, which the board's own list follows.
 */
#include "game/puzzles/PuzzleLines.h"

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/puzzles/DragSweep.h"
#include "game/puzzles/GridGeometry.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/ui/GamepadUIController.h"

// Lists what is set up per puzzle; the board, the drawn pieces and the coroutines are left out
// because they are made at run time.
TARNEL_REGISTER(PuzzleLines, PuzzleBase) {
    t.Field("gridWidth", &PuzzleLines::gridWidth)
        .Field("_gridSelectionAdjust", &PuzzleLines::_gridSelectionAdjust)
        .Field("linePrefab", &PuzzleLines::linePrefab)
        .Field("gridMatrix", &PuzzleLines::gridMatrix)
        .Field("gridMatrixCompleted", &PuzzleLines::gridMatrixCompleted)
        .Field("anchorPoints", &PuzzleLines::anchorPoints)
        .Field("gridColliders", &PuzzleLines::gridColliders);
    t.Method("Reset", &PuzzleLines::Reset);
}

// Builds the board on first use, so code that may run early goes through this method instead of
// the pointer. The pointer is set before binding and syncing, as both read it directly.
LinesBoard& PuzzleLines::Board() {
    // A restore can reach a puzzle that a tower keeps hidden, before its creation step.
    if (!board) {
        // Anchors are copied in order, so position i means the same anchor on both sides. The
        // separate index field is a value carried along, not that position.
        std::vector<LinesBoard::Anchor> anchors;
        for (const AnchorPoint& a : anchorPoints)
            anchors.push_back({a.index, a.gridPosition, true, {}});
        board = std::make_unique<LinesBoard>(gridWidth, gridMatrix, gridMatrixCompleted, anchors);
        BindBoard();
        SyncGrid();
    }
    return *board;
}

// The handlers capture this, and the board is owned by this puzzle. They are attached after
// construction, so they see only what the board raises from then on.
void PuzzleLines::BindBoard() {
    LinesBoard::Events& e = board->events;
    e.pieceCreated = [this](const LinesBoard::Piece& p) {
        pieces.Create(p.id, p.gridPosition, p.index, p.originDirection, -1, false, gridWidth,
                      linePrefab.Get(), PieceParent(), CanvasRect());
    };
    e.pieceDestroyed = [this](int id) { pieces.Destroy(id); };
    e.linked = [this](int start, int end, const std::vector<int>& ids) { OnLinked(start, end, ids); };
    e.unlinked = [this](int color) { OnUnlinked(color); };
    e.tested = [this](LinesBoard::Outcome outcome) { OnTested(outcome); };
    e.resetted = [this] { OnPuzzleResetted.Invoke(); };
}

void PuzzleLines::Awake() {
    PuzzleBase::Awake();
    Board();
}

// Pieces go under the container if one is set, then under the canvas, and under the puzzle's own
// transform as the last resort.
engine::Transform* PuzzleLines::PieceParent() const {
    if (engine::Transform* container = _container.Get()) return container;
    engine::Canvas* canvas = myCanvas.Get();
    return canvas ? canvas->transform() : transform();
}

engine::RectTransform* PuzzleLines::CanvasRect() const {
    engine::Canvas* canvas = myCanvas.Get();
    return canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
}

// Copies one way, from board to public fields; writing to gridMatrix after the board exists does
// not alter the board. It reads the pointer directly, so the board must already be built.
void PuzzleLines::SyncGrid() {
    gridMatrix = board->Grid();
    for (size_t i = 0; i < anchorPoints.size() && i < board->Anchors().size(); ++i)
        anchorPoints[i].isActive = board->Anchors()[i].isActive;
}

std::optional<std::vector<int>> PuzzleLines::GetGridMatrix() {
    return Board().Grid();
}

// The raycast hits a child of the cell, so the cell is the hit object's parent and must sit
// directly under this puzzle's canvas. For example, a hit with no parent, or one whose parent lies
// deeper in the hierarchy, yields no cell.
std::optional<int> PuzzleLines::CellUnderPointer(const engine::PointerEventData& data) const {
    const engine::GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
    engine::Transform* parent = hit ? hit->transform()->parent() : nullptr;
    engine::Canvas* canvas = myCanvas.Get();
    if (!parent || !canvas || parent->parent() != canvas->transform()) return std::nullopt;
    if (!GridGeometry::IsCellName(parent->gameObject()->name)) return std::nullopt;
    return GridGeometry::CellIndexFromName(parent->gameObject()->name);
}

// Returns the position in anchorPoints, not the anchor's index field, because that position is
// what the board expects.
std::optional<int> PuzzleLines::AnchorLabel(const engine::GameObject* object) const {
    if (!object) return std::nullopt;
    for (size_t i = 0; i < anchorPoints.size(); ++i)
        if (anchorPoints[i].buttonText.Get() == object) return static_cast<int>(i);
    return std::nullopt;
}

// A grid cell directly under the canvas goes to the board by its parsed index. Everything else is
// compared with the anchors' buttons, and an object matching neither leaves the board untouched.
void PuzzleLines::OnCellDown(engine::GameObject* cell) {
    if (!isActive || !cell) return;
    engine::Canvas* canvas = myCanvas.Get();
    if (GridGeometry::IsCellName(cell->name) && canvas &&
        cell->transform()->parent() == canvas->transform()) {
        if (const auto index = GridGeometry::CellIndexFromName(cell->name)) Board().PressCell(*index);
    } else {
        for (size_t i = 0; i < anchorPoints.size(); ++i) {
            engine::Button* button = anchorPoints[i].button.Get();
            if (button && button->gameObject() == cell) Board().PressAnchorButton(static_cast<int>(i));
        }
    }
    SyncGrid();
}

// A new drag is refused while the board blocks touches or is already connecting, so a second one
// cannot replace a running line.
void PuzzleLines::OnBeginDrag(engine::PointerEventData& data) {
    if (!isActive || Board().BlockTouches() || Board().IsConnecting()) return;
    if (GameSettings* settings = GameSettings::Instance();
        settings && !settings->saveData.loggedTutorialPuzzleTap) {
        // Stored with the next save.
        settings->saveData.loggedTutorialPuzzleTap = true;
        if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("tutorial_puzzle_tap");
    }
    // Uses the raycast of the original press, since the pointer may have left the label by the
    // time the drag is recognised.
    Board().BeginDrag(AnchorLabel(data.pointerPressRaycast.gameObject.Get()));
}

// The callback must read the swept point it is given, not the outer event, or each step would test
// the same position. The grid is copied once, after the whole sweep.
void PuzzleLines::OnDrag(engine::PointerEventData& data) {
    if (!isActive) return;
    SweepDrag(data, [this](const engine::PointerEventData& at) {
        Board().Drag(CellUnderPointer(at), AnchorLabel(at.pointerCurrentRaycast.gameObject.Get()));
    });
    SyncGrid();
}

// There is no isActive check, so a drag begun while the puzzle was active is still closed if it
// has been deactivated since.
void PuzzleLines::OnEndDrag(engine::PointerEventData& data) {
    (void)data;
    Board().EndDrag();
    SyncGrid();
}

// start and end are positions in the anchor list; listeners get the index field of the start
// anchor instead.
void PuzzleLines::OnLinked(int start, int end, const std::vector<int>& pieceIds) {
    SyncGrid();
    OnLinkedPointsCompleted.Invoke(board->Anchors()[static_cast<size_t>(start)].index);
    StartCoroutine(IE_FlashPath(pieceIds, start, end));
    AudioGame* sounds = AudioGame::Instance();
    AudioManager* audio = AudioManager::Instance();
    if (sounds) {
        // The board picks the sound from the size of the list, and a negative result means none is
        // played.
        const int item = board->TakeLineSoundIndex(static_cast<int>(sounds->puzzleLineComplete.size()));
        if (audio && item >= 0) audio->PlayEffect(sounds->puzzleLineComplete[static_cast<size_t>(item)]);
    }
}

// The ids are taken by value because the coroutine outlives the event call that supplied them.
// Pieces are found again by id on every paint, so one destroyed during the flash is skipped.
engine::Routine PuzzleLines::IE_FlashPath(std::vector<int> pieceIds, int start, int end) {
    engine::Color color = engine::Color::White();
    if (!pieceIds.empty())
        if (LinePieces::Piece* first = pieces.Find(pieceIds.front())) color = first->segment.MyColor();
    auto paint = [&](const engine::Color& c) {
        for (int id : pieceIds) {
            LinePieces::Piece* piece = pieces.Find(id);
            auto* line = piece && piece->line ? piece->line->GetComponent<engine::UILine>() : nullptr;
            if (line) line->startColor = line->endColor = c;
        }
        for (int a : {start, end})
            if (engine::UIImage* square = anchorPoints[static_cast<size_t>(a)].squareImage.Get())
                square->color = c;
    };
    float t = 0;
    while (t < 1) {
        // The factor 2 makes the fade from white last half a second: with frames of 0.1 s, t grows
        // by 0.2 and the loop ends after about five frames.
        t += 2 * engine::Time::DeltaTime();
        paint(engine::Color::Lerp(engine::Color::White(), color, t));
        co_await engine::WaitForEndOfFrame();
    }
    // Sets the exact line colour at the end, however far the last step overshot 1.
    paint(color);
}

void PuzzleLines::OnUnlinked(int colorIndex) {
    (void)colorIndex;
    SyncGrid();
    _isPerfect = false;
    CountMistake();
    PlayEffect(false);
}

// Solved locks exit and colliders at once and leaves the rest to IE_Complete, while Failed
// schedules a reset. Any other outcome only syncs the grid before the shared base check.
void PuzzleLines::OnTested(LinesBoard::Outcome outcome) {
    SyncGrid();
    if (outcome == LinesBoard::Outcome::Solved) {
        isCompleted = true;
        // A reset still waiting from an earlier failure would otherwise compete with the
        // completion.
        StopCoroutine(resetRoutine);
        if (engine::Button* exit = exitButton.Get()) exit->SetInteractable(false);
        SetColliderState(false);
        completeRoutine = StartCoroutine(IE_Complete());
    } else if (outcome == LinesBoard::Outcome::Failed) {
        _isPerfect = false;
        resetRoutine = StartCoroutine(IE_Reset());
    }
    PuzzleBase::CheckCompleted();
}

// With CompleteWait at 1, the sound comes one second after solving and the completion steps one
// second after that.
engine::Routine PuzzleLines::IE_Complete() {
    co_await engine::WaitForSeconds(CompleteWait);
    PlayEffect(true);
    co_await engine::WaitForSeconds(CompleteWait);
    RunCompletionSteps();
}

// The failure sound plays immediately, but the board is cleared and the mistake counted only after
// the wait, so help granted in between avoids both.
engine::Routine PuzzleLines::IE_Reset() {
    PlayEffect(false);
    co_await engine::WaitForSeconds(ResetWait);
    // Solved by help meanwhile: the solved grid stays.
    if (isCompleted) co_return;
    Reset();
    CountMistake();
}

// The selection is pushed last, because the reset may have moved or removed what the gamepad
// overlay was pointing at.
void PuzzleLines::Reset() {
    Board().Reset();
    SyncGrid();
    PushSelection();
}

// Restores the solved state without the sound, waits or completion steps of a solve in play. The
// board reports whether the saved grid fitted, and a misfit is only logged.
void PuzzleLines::SetCompleted(const std::vector<int>& grid) {
    isCompleted = true;
    if (!Board().SetCompleted(grid))
        engine::Log::Warning(gameObject()->name + ": saved grid of " + std::to_string(grid.size()) +
                             " cells does not fit; the stored solution is drawn");
    SyncGrid();
    NotifyTarnel();
    SetColliderState(false);
}

void PuzzleLines::OnHelpGranted(bool success) {
    if (!success || isCompleted) return;
    // Set before the board is touched, so a second grant, or a reset that wakes up later, sees the
    // puzzle as solved and stops.
    isCompleted = true;
    // Solved by help is not solved without a mistake.
    _isPerfect = false;
    HideHelpDesk(true);
    StopCoroutine(resetRoutine);
    Board().CompleteWithHelp();
    OnTested(LinesBoard::Outcome::Solved);
}

// The board hears of the device change even when solved, but the overlay is shown and given a
// selection only for an unsolved puzzle.
void PuzzleLines::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    const bool gamepad = input == InputTypes::Gamepad;
    PuzzleHubs::SetGamepadOverlayActive(gamepad && !isCompleted);
    Board().InputChanged(gamepad);
    SyncGrid();
    if (gamepad && !isCompleted) PushSelection();
}

// Sends the board's current selection to the overlay. An anchor is shown with its own size; any
// other selection takes the size of the selected anchor, or zero if there is none. The target
// stays null if the piece is no longer drawn, and the directions are sent regardless.
void PuzzleLines::PushSelection() {
    GamepadUIController* pad = GamepadUIController::Instance();
    if (!pad || !board) return;
    const GridSelection& s = board->Selection();
    const engine::Vector2 adjust{_gridSelectionAdjust, _gridSelectionAdjust};
    const int selected = board->SelectedAnchor();
    const glm::vec2 size =
        selected >= 0 ? anchorPoints[static_cast<size_t>(selected)].GetRectSize() : glm::vec2(0);
    engine::Transform* target = nullptr;
    if (s.kind == GridSelection::Kind::Anchor && s.anchor >= 0) {
        const AnchorPoint& a = anchorPoints[static_cast<size_t>(s.anchor)];
        target = a.square.Get();
        pad->SetSelection(target, a.GetRectSize(), s.directions, adjust);
        return;
    }
    if (s.kind == GridSelection::Kind::Piece)
        if (LinePieces::Piece* piece = pieces.Find(s.pieceId))
            target = piece->line ? piece->line->transform() : nullptr;
    pad->SetSelection(target, size, s.directions, adjust);
}

// Shared by the four direction handlers. The board moves first, then the copy and the overlay
// follow, so both show the result of the step.
void PuzzleLines::Advance(Direction dir) {
    if (isCompleted) return;
    Board().AdvancePath(dir);
    SyncGrid();
    PushSelection();
}

void PuzzleLines::HandleNextPressed() {
    engine::Log::Info("HandleNextPressed");
    if (isCompleted) return;
    Board().SelectNext();
    SyncGrid();
    PushSelection();
}

void PuzzleLines::HandlePrevPressed() {
    engine::Log::Info("HandlePrevPressed");
    if (isCompleted) return;
    Board().SelectPrevious();
    SyncGrid();
    PushSelection();
}

void PuzzleLines::HandleCrossPressed() {
    engine::Log::Info("HandleCrossPressed");
    if (isCompleted) return;
    Board().TryResetActivePath();
    SyncGrid();
    PushSelection();
}

void PuzzleLines::HandleCancelPressed() {
    // The completion leaves by itself.
    if (completeRoutine.IsRunning()) return;
    // A solved puzzle leaves without asking the board. Otherwise Cancel decides: true exits, false
    // means the press was used inside the grid and the selection is refreshed.
    const bool leave = isCompleted || Board().Cancel();
    SyncGrid();
    if (leave)
        OnExitClicked();
    else
        PushSelection();
}

void PuzzleLines::SetInactiveState(bool inactive, bool animated, float delay) {
    PuzzleBase::SetInactiveState(inactive, animated, delay);
    if (engine::BoxCollider* display = displayCollider.Get()) display->SetEnabled(!inactive);
}

// A duration of zero or less starts no fade, which also keeps IE_FadePieces from dividing by zero.
void PuzzleLines::ActivateDissolve(float delay, float duration, bool forward) {
    PuzzleBase::ActivateDissolve(delay, duration, forward);
    if (duration > 0) StartCoroutine(IE_FadePieces(delay, duration, forward));
}

engine::Routine PuzzleLines::IE_FadePieces(float delay, float duration, bool forward) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    float t = 0;
    while (t < 1) {
        t += engine::Time::DeltaTime() / duration;
        // Forward fades out and backward fades in. With a duration of 2, one second in gives t =
        // 0.5 and alpha 0.5 either way; the clamp holds a last step such as 1.03 at exactly 0 or
        // 1.
        pieces.SetAlpha(forward ? 1 - std::min(t, 1.0f) : std::min(t, 1.0f));
        co_await engine::WaitForEndOfFrame();
    }
}
