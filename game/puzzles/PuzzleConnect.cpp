/*
 * Swaps points on a square grid by drag or gamepad and judges the board after each swap. Both
 * inputs note the start cell in _startGridPos and end in RequestSwap, which starts IE_Swipe; that
 * routine moves the squares, updates the layout, recolours it and calls Judge. Judge then leads to
 * completion, to a reset or to the next swap. The layout is held in _grid, in _gridMatrix and in
 * each point's gridPosition, and these have to change together. _blockTouches shuts out input
 * while a swap or a reset runs.
 */
#include "game/puzzles/PuzzleConnect.h"

#include "engine/core/Log.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/input/InputManager.h"
#include "game/puzzles/GridStep.h"
#include "game/puzzles/PressedHandle.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/puzzles/SwipeDirection.h"
#include "game/puzzles/TileOverlay.h"

#include <algorithm>

TARNEL_REGISTER(PuzzleConnect, PuzzleBase) {
    t.Field("_swapLimit", &PuzzleConnect::_swapLimit)
        .Field("_gridWidth", &PuzzleConnect::_gridWidth)
        .Field("_swipeTreshold", &PuzzleConnect::_swipeTreshold)
        .Field("_startSelectionIndex", &PuzzleConnect::_startSelectionIndex)
        .Field("_gridMatrix", &PuzzleConnect::_gridMatrix)
        .Field("_points", &PuzzleConnect::_points);
    t.Method("SetCompleted", &PuzzleConnect::SetCompleted);
}

namespace {

InputTypes CurrentInput() {
    InputManager* input = InputManager::Instance();
    return input ? input->CurrentInput() : InputTypes::KeyboardAndMouse;
}

// Gives a view, not a copy, so it must not outlive the manager's list. Without a manager it is
// empty, and callers have to cope with having no colours.
std::span<const engine::Color> LineColors() {
    if (PuzzleManager* m = PuzzleManager::Instance()) return m->lineColors;
    return {};
}

} // namespace

void PuzzleConnect::Awake() {
    PuzzleBase::Awake();
    if (auto problem = ConnectGrid::Validate(_gridMatrix, _gridWidth)) {
        engine::Log::Error("PuzzleConnect '" + gameObject()->name + "': " + *problem);
        // A layout that fails validation becomes an empty one of matching size: 25 zeros for width
        // 5, and a width below 1 counts as 1.
        _gridMatrix.assign(static_cast<size_t>(std::max(_gridWidth, 1) * std::max(_gridWidth, 1)), 0);
    }
    _grid = ConnectGrid(_gridMatrix, _gridWidth);
    for (const auto& p : _points) {
        // One entry for each point, in the order of _points, because IE_Reset looks them up by the
        // same index. A point without a square still stores a zero position to keep the lists
        // aligned.
        _originalPositions.push_back(p.square ? p.square->localPosition() : engine::Vector3{0, 0, 0});
        _originalGridPositions.push_back(p.gridPosition);
        // Collects each colour index once; IsSolved is asked about this list.
        if (std::find(_indexes.begin(), _indexes.end(), p.index) == _indexes.end())
            _indexes.push_back(p.index);
    }
}

int PuzzleConnect::PointAt(int cell) const {
    for (int i = 0; i < static_cast<int>(_points.size()); ++i) {
        if (_points[i].gridPosition == cell) return i;
    }
    return -1;
}

void PuzzleConnect::OnBeginDrag(engine::PointerEventData& data) {
    if (!isActive || !AcceptsInput() || _isSwiping) return;
    const int i = PressedHandle(_points, &AnchorPoint::buttonText, data);
    if (i < 0) return;
    // Measured from the press, as the stroke may already be well along when the drag begins.
    _swipeStartPoint = i;
    _startGridPos = _points[i].gridPosition;
    // The start stays fixed for the whole stroke, so Measure compares the full distance from the
    // press and not the step since the last event.
    _swipeStart = data.pressPosition;
    _isSwiping = true;
}

void PuzzleConnect::OnDrag(engine::PointerEventData& data) {
    if (!isActive || !AcceptsInput() || !_isSwiping) return;
    Measure(data.position);
}

void PuzzleConnect::OnEndDrag(engine::PointerEventData& data) {
    if (!isActive || !AcceptsInput() || !_isSwiping) return;
    // The release is measured too, so a quick stroke that gains its direction only at the end
    // still swaps.
    Measure(data.position);
    _isSwiping = false;
}

// The first drag event that yields a direction starts the swap. _blockTouches then keeps out the
// later events of the same stroke, and since the swap clears _isSwiping when it ends, the next
// swap needs a new stroke.
void PuzzleConnect::Measure(engine::Vector2 position) {
    const Direction dir = SwipeDirection(_swipeStart, position, _swipeTreshold);
    if (dir != Direction::none) RequestSwap(dir);
}

void PuzzleConnect::RequestSwap(Direction dir) {
    _blockTouches = true;
    // IE_Swipe uses PointAt(_startGridPos) as an index without a check, so an empty start cell has
    // to be turned away here. A refused swap reopens input and isn't counted.
    if (_grid.PointNeighbour(_startGridPos, dir) < 0 || PointAt(_startGridPos) < 0) {
        _blockTouches = false;
        _isSwiping = false;
        return;
    }
    ++swipeCount;
    StartCoroutine(IE_Swipe(dir));
}

engine::Routine PuzzleConnect::IE_Swipe(Direction dir) {
    const int c = _startGridPos;
    const int n = _grid.PointNeighbour(c, dir);
    const int moved = PointAt(c);
    const int target = PointAt(n);
    const engine::Ref<engine::Transform> a = _points[moved].square;
    const engine::Ref<engine::Transform> b = target >= 0 ? _points[target].square : nullptr;
    // Both end positions are read before anything moves, since the loop below overwrites the
    // positions they come from.
    const engine::Vector3 aEnd = b ? b->position() : engine::Vector3{0, 0, 0};
    const engine::Vector3 bEnd = a ? a->position() : engine::Vector3{0, 0, 0};
    if (auto* audio = AudioManager::Instance(); audio && AudioGame::Instance())
        audio->PlayEffect(AudioGame::Instance()->puzzleSlotClick);
    for (float t = 0; t < 1;) {
        // At twice the frame time, t reaches 1 after about half a second.
        t += engine::Time::DeltaTime() * 2;
        if (a && b) {
            // Each step starts from the current position, not from the first one, so the squares
            // run ahead of an even pace. With t at 0.25 and then 0.5, a square has covered 0.25
            // and then 0.25 + 0.75 * 0.5 = 0.625 of the way.
            a->SetPosition(engine::Lerp(a->position(), aEnd, t));
            b->SetPosition(engine::Lerp(b->position(), bEnd, t));
        }
        co_await engine::WaitForEndOfFrame();
    }
    // The three records of the layout change here with no wait between them, so PointAt and _grid
    // agree again before the colours and the overlay are refreshed from them.
    _grid.Swap(c, n);
    _gridMatrix = _grid.Matrix();
    _points[moved].gridPosition = n;
    if (target >= 0) _points[target].gridPosition = c;
    UpdateConnections();
    TileOverlay::SetActive(CurrentInput() == InputTypes::Gamepad && !isCompleted, false);
    // The selection follows the moved point to its new cell. Direction::none keeps this call from
    // asking for another swap.
    SelectCell(n, Direction::none);
    OnSwipeCompleted.Invoke();
    // Input is reopened before judging because Judge closes it again for a solved or failed board;
    // in the other order that block would be lost.
    _isSwiping = false;
    _blockTouches = false;
    Judge();
}

void PuzzleConnect::UpdateConnections() {
    const auto colors = LineColors();
    const auto lit = _grid.LitColors();
    for (auto& p : _points) {
        // A point whose cell lies outside the list is passed on as -1 instead of reading past the
        // end.
        const int k =
            p.gridPosition >= 0 && p.gridPosition < static_cast<int>(lit.size()) ? lit[p.gridPosition] : -1;
        if (auto* image = p.squareImage.Get()) image->color = AnchorPoint::SquareColorFor(k, colors);
    }
}

void PuzzleConnect::Judge() {
    // Help granted while a swap was still moving has already completed the puzzle, and judging it
    // again could start a second completion or a reset.
    if (isCompleted) return;
    // The last allowed swap can still solve the board: with a limit of 5, the fifth swap is judged
    // with swipeCount 5, which passes.
    const bool solved = swipeCount <= _swapLimit && _grid.IsSolved(_indexes);
    switch (ConnectGrid::Judge(solved, swipeCount, _swapLimit)) {
    case ConnectGrid::Judgment::Solved:
        _isSwiping = false;
        _blockTouches = true;
        isCompleted = true;
        if (auto* exit = exitButton.Get()) exit->SetInteractable(false);
        PuzzleHubs::SetSolvingPuzzle(false);
        SetColliderState(false);
        TileOverlay::SetActive(false, false);
        StartCoroutine(IE_Complete());
        break;
    case ConnectGrid::Judgment::Failed:
        _isPerfect = false;
        // Stays up until IE_Reset has put the points back, so no swap can start on a layout about
        // to be replaced.
        _blockTouches = true;
        StartCoroutine(IE_Reset());
        break;
    case ConnectGrid::Judgment::Open:
        break;
    }
}

engine::Routine PuzzleConnect::IE_Complete() {
    PlayEffect(true);
    co_await engine::WaitForSeconds(1);
    RunCompletionSteps();
}

engine::Routine PuzzleConnect::IE_Reset() {
    PlayEffect(false);
    co_await engine::WaitForSeconds(1);
    // Help taken during the flash has solved the puzzle: there is no failed try left to undo.
    if (isCompleted) co_return;
    // Emptied first, because the loop writes only the cells the points return to.
    std::fill(_gridMatrix.begin(), _gridMatrix.end(), 0);
    for (size_t i = 0; i < _points.size(); ++i) {
        auto& p = _points[i];
        if (auto* square = p.square.Get()) square->SetLocalPosition(_originalPositions[i]);
        p.gridPosition = _originalGridPositions[i];
        if (p.gridPosition >= 0 && p.gridPosition < static_cast<int>(_gridMatrix.size()))
            _gridMatrix[p.gridPosition] = p.index;
    }
    _grid = ConnectGrid(_gridMatrix, _gridWidth);
    UpdateConnections();
    // With both cleared, HandleInputChanged picks the starting cell afresh instead of returning to
    // a cell from the failed try.
    _selectedButton = -1;
    _selectedPos = -1;
    // The player may have left during the flash; the overlay then stays down.
    if (isActive) HandleInputChanged(CurrentInput());
    swipeCount = 0;
    _blockTouches = false;
    CountMistake();
}

void PuzzleConnect::ColourAsSolved() {
    const auto colors = LineColors();
    for (auto& p : _points) {
        // Takes the colour from the matrix value, where 1 stands for colors[0] and 0 for an empty
        // cell, so it also works on a saved layout whose colours differ from the points' own.
        const int k = p.gridPosition >= 0 && p.gridPosition < static_cast<int>(_gridMatrix.size())
                          ? _gridMatrix[p.gridPosition]
                          : 0;
        if (k < 1 || k > static_cast<int>(colors.size())) continue; // no colour to show for this cell
        if (auto* image = p.squareImage.Get()) image->color = colors[k - 1];
        if (auto* image = p.childImage.Get()) image->color = colors[k - 1];
    }
}

void PuzzleConnect::SetCompleted() {
    swipeCount = 99;
    isCompleted = true;
    // A swap after the solve would rewrite the grid that the completion then saves.
    _blockTouches = true;
    ColourAsSolved();
    NotifyTarnel();
    SetColliderState(false);
}

void PuzzleConnect::RestoreCompleted(const std::vector<int>& grid) {
    // The saved layout must hold a point, and only a point, on each of the scene's point cells.
    bool fits = grid.size() == _gridMatrix.size();
    // Only occupied against empty is compared, not the colours: a saved row 2 0 1 fits a scene row
    // 1 0 2, but 0 2 1 does not. The squares stay where the scene has them and are merely painted
    // from the saved values.
    for (size_t i = 0; fits && i < grid.size(); ++i)
        fits = (grid[i] > 0) == (_gridMatrix[i] > 0);
    if (fits) {
        _gridMatrix = grid;
        _grid = ConnectGrid(_gridMatrix, _gridWidth);
    } else {
        engine::Log::Warning("PuzzleConnect '" + gameObject()->name +
                             "': saved layout does not fit, keeping the scene's");
    }
    SetCompleted();
}

void PuzzleConnect::CompleteWithHelp() {
    SetCompleted();
    // Unlike a restored puzzle, one solved by help also plays the effect and runs the completion
    // steps.
    StartCoroutine(IE_Complete());
}

void PuzzleConnect::OnHelpGranted(bool success) {
    if (!success) return;
    isCompleted = true;
    HideHelpDesk(true);
    CompleteWithHelp();
}

void PuzzleConnect::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    TileOverlay::SetActive(input == InputTypes::Gamepad && !isCompleted, false);
    // A point already picked up for a swap keeps its selection when the input device changes.
    if (_selectedButton >= 0) return;
    // The last selected cell comes first, then the configured start, then the cell of the first
    // point.
    int cell = _selectedPos;
    if (cell < 0) cell = _startSelectionIndex;
    if (cell < 0 && !_points.empty()) cell = _points[0].gridPosition;
    if (cell >= 0) SelectCell(cell, Direction::none);
}

// Moves the gamepad selection, or swaps when a point is picked up and a direction is given. A
// negative cell changes nothing, so a step that leads nowhere neither moves nor swaps.
void PuzzleConnect::SelectCell(int cell, Direction incoming) {
    if (cell < 0) return;
    if (incoming != Direction::none && _selectedButton >= 0) {
        TileOverlay::SetActive(false, true);
        RequestSwap(incoming);
        // The point is put down whether or not the swap was accepted, so the next swap needs
        // another press of cross.
        _selectedButton = -1;
        TileOverlay::SetFrameEffectVisibleState(false);
    }
    _selectedPos = cell;
    const int point = PointAt(cell);
    engine::Transform* target = point >= 0 ? _points[point].square.Get() : nullptr;
    engine::Vector2 size{0, 0};
    if (auto* rect = dynamic_cast<engine::RectTransform*>(target)) size = rect->rect().size();
    TileOverlay::SetSelection(target, size, _grid.AvailableDirections(cell));
}

void PuzzleConnect::HandleLeftPressed() {
    if (AcceptsInput())
        SelectCell(GridStepInside(_selectedPos, Direction::left, _gridWidth), Direction::left);
}
void PuzzleConnect::HandleRightPressed() {
    if (AcceptsInput())
        SelectCell(GridStepInside(_selectedPos, Direction::right, _gridWidth), Direction::right);
}
void PuzzleConnect::HandleUpPressed() {
    if (AcceptsInput()) SelectCell(GridStepInside(_selectedPos, Direction::up, _gridWidth), Direction::up);
}
void PuzzleConnect::HandleDownPressed() {
    if (AcceptsInput())
        SelectCell(GridStepInside(_selectedPos, Direction::down, _gridWidth), Direction::down);
}

void PuzzleConnect::HandleCrossPressed() {
    if (!AcceptsInput()) return;
    const int point = PointAt(_selectedPos);
    if (point < 0) return;
    // A second press on the picked-up point puts it down. Any other point is picked up and noted
    // as the start of the swap, just as OnBeginDrag does for the pointer.
    if (_selectedButton == point) {
        _selectedButton = -1;
    } else {
        _selectedButton = point;
        _swipeStartPoint = point;
        _startGridPos = _points[point].gridPosition;
    }
    SelectCell(_selectedPos, Direction::none);
    TileOverlay::SetFrameEffectVisibleState(_selectedButton >= 0);
}

void PuzzleConnect::HandleCancelPressed() {
    if (AcceptsInput()) OnExitClicked();
}

void PuzzleConnect::SetInactiveState(bool inactive, bool animated, float delay) {
    PuzzleBase::SetInactiveState(inactive, animated, delay);
    StartCoroutine(IE_UpdateInactiveState(inactive, animated, delay));
}

engine::Routine PuzzleConnect::IE_UpdateInactiveState(bool inactive, bool animated, float delay) {
    engine::MeshRenderer* renderer =
        puzzleDisplay ? (puzzleDisplay.Get())->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    std::vector<std::shared_ptr<engine::Material>> materials;
    if (renderer) materials = renderer->materials();
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    // Captures by reference across the waits, which works because the materials list lives in the
    // coroutine's own frame.
    auto apply = [&](float emission, float alpha) {
        if (!materials.empty()) materials[0]->SetFloat("_Emission", emission);
        for (auto& p : _points) {
            if (auto* i = p.squareImage.Get()) i->color.a = alpha;
            if (auto* i = p.childImage.Get()) i->color.a = alpha;
        }
    };
    // Going inactive takes the emission from 1.6 to 1 and the alpha from 1 to 0, so halfway they
    // are 1.3 and 0.5.
    const float fromEmission = inactive ? ActiveEmission : InactiveEmission;
    const float toEmission = inactive ? InactiveEmission : ActiveEmission;
    if (!animated) {
        apply(toEmission, inactive ? 0.f : 1.f);
        co_return;
    }
    for (float t = 0; t < 1;) {
        t += engine::Time::DeltaTime();
        // Capped so that the last step lands on the target even when a frame carries t past 1.
        const float k = std::min(t, 1.f);
        apply(fromEmission + (toEmission - fromEmission) * k, inactive ? 1 - k : k);
        co_await engine::WaitForEndOfFrame();
    }
}
