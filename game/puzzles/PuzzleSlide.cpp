/*
 * Runs a sliding-path puzzle on a square grid. Drags and direction buttons both end in
 * RequestSlide, which starts IE_Swipe; that coroutine lays one segment per step through
 * CreateSegment until the grid offers no next cell. CheckCompleted then leads to IE_Complete or,
 * after a slide that covered nothing new, to IE_Reset. blockTouches keeps input out while a slide,
 * a reset or the ending runs, so whatever reopens play has to clear it. _activePath and
 * _pathObjects are parallel lists, filled and cleared together.
 */
#include "game/puzzles/PuzzleSlide.h"

#include "engine/core/Log.h"
#include "engine/rendering/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Functions.h"
#include "game/input/InputManager.h"
#include "game/puzzles/GridGeometry.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/puzzles/SwipeDirection.h"
#include "game/puzzles/TileOverlay.h"
#include "game/puzzles/TileSegmentView.h"

TARNEL_REGISTER(PuzzleSlide, PuzzleBase) {
    t.Field("gridWidth", &PuzzleSlide::gridWidth)
        .Field("_swipeTreshold", &PuzzleSlide::_swipeTreshold)
        .Field("linePrefab", &PuzzleSlide::linePrefab)
        .Field("gridMatrix", &PuzzleSlide::gridMatrix)
        .Field("_linesParent", &PuzzleSlide::_linesParent)
        .Field("startPoint", &PuzzleSlide::startPoint)
        .Field("blockers", &PuzzleSlide::blockers);
    t.Method("SetCompleted", &PuzzleSlide::SetCompleted);
}

namespace {

// Without an input manager this falls back to keyboard and mouse, so the gamepad overlay is not
// raised.
InputTypes CurrentInput() {
    InputManager* input = InputManager::Instance();
    return input ? input->CurrentInput() : InputTypes::KeyboardAndMouse;
}

void PlaySlideSound() {
    if (auto* audio = AudioManager::Instance(); audio && AudioGame::Instance())
        audio->PlayEffect(AudioGame::Instance()->slideSegment);
}

void SetImageAlpha(engine::UIImage* image, float alpha) {
    if (image) image->color.a = alpha;
}

} // namespace

void PuzzleSlide::Awake() {
    PuzzleBase::Awake();
    if (auto problem = SlideGrid::Validate(gridMatrix, gridWidth, startPoint.gridPosition)) {
        // A broken layout keeps the puzzle inert rather than reading past its grid.
        engine::Log::Error("PuzzleSlide '" + gameObject()->name + "': " + *problem);
        // A gridWidth of 5 gives 25 wall cells with the start as the one exception, so a slide in
        // any direction finds no next cell.
        gridMatrix.assign(static_cast<size_t>(std::max(gridWidth, 1) * std::max(gridWidth, 1)),
                          SlideGrid::Wall);
        // The start is used as an index two lines down, so a position such as -1 or 25 in a
        // 25-cell grid moves to cell 0 first.
        if (startPoint.gridPosition < 0 || startPoint.gridPosition >= static_cast<int>(gridMatrix.size()))
            startPoint.gridPosition = 0;
        gridMatrix[startPoint.gridPosition] = std::max(startPoint.index, 1);
    }
    _grid = SlideGrid(gridMatrix, gridWidth, startPoint.gridPosition);
    // The head starts on the start cell; RequestSlide hands this value to the grid before each
    // slide.
    _lastLineSegmentPos = startPoint.gridPosition;
    if (auto* canvas = myCanvas.Get()) {
        for (auto* image : canvas->GetComponentsInChildren<engine::UIImage>(true)) {
            // These images are kept for InactiveLookImages, which fades them along with the start
            // and the blockers.
            if (GridGeometry::IsCellName(image->gameObject()->name)) _cellImages.push_back(image);
        }
    }
    if (auto* square = startPoint.square.Get(); square && square->childCount() > 0)
        _startPointImage = (square->GetChild(0))->gameObject()->GetComponentInChildren<engine::UIImage>(true);
    // The start image plays the part of the last symbol until a segment exists; IE_Swipe hides it
    // on the first step and IE_Reset brings it back.
    _lastImage = _startPointImage;
}

void PuzzleSlide::OnDrag(engine::PointerEventData& data) {
    if (!isActive || blockTouches) return;
    // The first drag event only records where the swipe begins. Later ones measure from that
    // point, so a slide can start before the finger or button is released.
    if (!isSwiping) {
        isSwiping = true;
        swipeStart = data.position;
        return;
    }
    MeasureSwipe(data.position);
}

void PuzzleSlide::OnEndDrag(engine::PointerEventData& data) {
    if (!isActive || blockTouches || !isSwiping) return;
    // Cleared before measuring, so the next drag records a new starting point even when this one
    // was too short to slide.
    isSwiping = false;
    MeasureSwipe(data.position);
}

void PuzzleSlide::MeasureSwipe(engine::Vector2 position) {
    const Direction dir = SwipeDirection(swipeStart, position, _swipeTreshold);
    // With no direction yet, swipeStart stays as it is and the following drag events go on
    // measuring from the same point.
    if (dir != Direction::none) RequestSlide(dir);
}

void PuzzleSlide::RequestSlide(Direction dir) {
    // Taken before the coroutine starts, so a second drag event or button press cannot begin an
    // overlapping slide. A refused slide gives it back below.
    blockTouches = true;
    _grid.SetHead(_lastLineSegmentPos);
    if (_grid.NextCell(dir) < 0) {
        // The drag may still be going on; clearing this makes its next event the start of a new
        // swipe instead of repeating the refused one.
        isSwiping = false;
        blockTouches = false;
        return;
    }
    ++swipeCount;
    StartCoroutine(IE_Swipe(dir));
}

// Moves the head one cell per StepSeconds, so four cells take about 0.12 seconds. The loop also
// ends when isCompleted is set, either by CheckCompleted inside CreateSegment or by help granted
// during a wait.
engine::Routine PuzzleSlide::IE_Swipe(Direction dir) {
    TileOverlay::SetSelection(nullptr, {0, 0}, {});
    lineChecks.clear();
    while (!isCompleted) {
        // Nothing here sets the head between steps: the loop relies on Cover, called in
        // CreateSegment, to move it on to the new cell.
        const int next = _grid.NextCell(dir);
        if (next < 0) break;
        // Read before CreateSegment, which covers the cell and would make this false for every
        // step.
        lineChecks.push_back(_grid.Value(next) == SlideGrid::Uncovered);
        // Only the newest segment keeps its symbol; the previous one is hidden before _lastImage
        // is replaced.
        if (auto* image = _lastImage.Get()) image->SetEnabled(false);
        CreateSegment(next, true, true, false);
        co_await engine::WaitForSeconds(StepSeconds);
    }
    // One new cell is enough. A slide recorded as false, false, true counts as progress, while
    // false, false fails.
    const bool coveredNew = std::find(lineChecks.begin(), lineChecks.end(), true) != lineChecks.end();
    OnSwipeCompleted.Invoke();
    CheckCompleted(!coveredNew);
    isSwiping = false;
    // Worked out after CheckCompleted, which may have just set isCompleted. On failure
    // blockTouches stays set, and IE_Reset releases it after its flash.
    const bool failed = !isCompleted && !coveredNew;
    if (!isCompleted && !failed) {
        blockTouches = false;
        // The device is asked for again here, so a change to gamepad during the slide still brings
        // up the selection.
        if (CurrentInput() == InputTypes::Gamepad) {
            TileOverlay::SetActive(true, true);
            SelectCell(_lastLineSegmentPos);
        }
    }
}

// Builds one path segment, covers its cell and checks for the solution. withDirection links it to
// the previous head, flash gives it a symbol and muted leaves out the sound. DrawFilled turns the
// first two off because it goes by cell index and not along a path.
void PuzzleSlide::CreateSegment(int cell, bool withDirection, bool flash, bool muted) {
    PuzzleManager* manager = PuzzleManager::Instance();
    // The size tables begin at a grid width of 3: width 5 reads entry 2. A width outside the
    // tables, or a missing manager, gives squares of 100 with no space between them.
    const int sizeIndex = gridWidth - 3;
    const float squareSize =
        manager && sizeIndex >= 0 && sizeIndex < static_cast<int>(manager->squareSizes.size())
            ? manager->squareSizes[sizeIndex]
            : 100;
    const float spaceSize =
        manager && sizeIndex >= 0 && sizeIndex < static_cast<int>(manager->spaceSizes.size())
            ? manager->spaceSizes[sizeIndex]
            : 0;
    std::span<const engine::Color> colors;
    if (manager) colors = manager->lineColors;

    // Needs the old head, so it has to come before _lastLineSegmentPos changes further down.
    const Direction origin =
        withDirection ? GridGeometry::OriginDirectionFrom(_lastLineSegmentPos, cell) : Direction::none;
    if (!muted) PlaySlideSound();
    glm::vec2 canvasSize{0, 0};
    if (auto* canvas = myCanvas.Get()) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(canvas->transform()))
            canvasSize = rect->rect().size();
    }
    const Vector2i coords = GridGeometry::CellCoords(cell, gridWidth);
    const glm::vec2 centre = GridGeometry::GetSquareCenter(coords, canvasSize, squareSize, spaceSize);
    LineSegment segment({centre.x, centre.y, 0}, cell, _grid.ColorIndex(), colors, gridWidth, squareSize,
                        spaceSize, origin, {0, 0}, -1, flash);

    engine::GameObject* line = nullptr;
    if (auto* templ = linePrefab.Get()) {
        line = engine::Instantiate(*(templ)->gameObject(), _linesParent.Get());
        line->transform()->SetLocalScale({1, 1, 1});
        line->transform()->SetLocalPosition({0, 0, 0});
        line->SetActive(true); // the template may be a hidden one
        // The last argument grows with each swipe: on the third swipe lines get 5 and symbols 6.
        // IE_UpdateFlashLines passes the same sum when it redraws a line.
        TileSegmentView::ApplyLine(segment, *line, swipeCount + 2);
        if (flash) TileSegmentView::ApplySymbol(segment, *line, swipeCount + 3);
    }
    _grid.Cover(cell);
    // gridMatrix is what GetGridMatrix returns, so it has to follow each change of _grid.
    SyncMatrix();
    _activePath.push_back(segment);
    // Added even when there is no line object, so that index i means the same segment in both
    // lists.
    _pathObjects.push_back(line);
    _lastLineSegmentPos = cell;
    _lastImage = line ? TileSegmentView::SymbolImage(*line) : nullptr;
    // Checked for each cell, so a slide stops at the one that solves the grid. False means an
    // unsolved grid is left alone here; only the end of a slide may ask for a reset.
    CheckCompleted(false);
}

// Ends the puzzle if the grid is solved; otherwise shouldReset decides between doing nothing and
// undoing the failed try. The early return keeps the ending from starting twice.
void PuzzleSlide::CheckCompleted(bool shouldReset) {
    if (isCompleted) return;
    if (!_grid.IsSolved()) {
        if (!shouldReset) return;
        _isPerfect = false;
        TileOverlay::SetActive(false, true);
        StartCoroutine(IE_Reset());
        return;
    }
    // This only starts the fade; IE_UpdateFlashLines puts the changing colour on the symbol.
    if (!_activePath.empty()) _activePath.back().FadeSymbol();
    TileOverlay::SetActive(false, false);
    isSwiping = false;
    blockTouches = true;
    isCompleted = true;
    if (auto* exit = exitButton.Get()) exit->SetInteractable(false);
    PuzzleHubs::SetSolvingPuzzle(false);
    SetColliderState(false);
    StartCoroutine(IE_Complete());
}

engine::Routine PuzzleSlide::IE_Complete() {
    PlayEffect(true);
    co_await engine::WaitForSeconds(1);
    RunCompletionSteps();
}

// Plays the failure effect, waits a second, then puts path, grid, head and start image back to the
// beginning before input is let in again.
engine::Routine PuzzleSlide::IE_Reset() {
    PlayEffect(false);
    co_await engine::WaitForSeconds(1);
    // Help taken during the flash has solved the puzzle: there is no failed try left to undo.
    if (isCompleted) co_return;
    ClearPath();
    // The grid is reset before SyncMatrix, which would otherwise copy the failed try back into
    // gridMatrix.
    _grid.Reset();
    SyncMatrix();
    _lastLineSegmentPos = startPoint.gridPosition;
    _lastImage = _startPointImage;
    if (auto* image = _lastImage.Get()) image->SetEnabled(true);
    blockTouches = false;
    // The player may have left during the flash; the overlay then stays down.
    if (isActive && CurrentInput() == InputTypes::Gamepad) {
        TileOverlay::SetActive(true, true);
        SelectCell(startPoint.gridPosition);
    }
    CountMistake();
}

void PuzzleSlide::ClearPath() {
    for (auto& line : _pathObjects) {
        // A reference can be empty, because CreateSegment stores one even without a prefab.
        if (line) engine::Object::Destroy(line.Get());
    }
    _pathObjects.clear();
    _activePath.clear();
}

// Draws a segment on each cell that is not a wall, without sound, symbol or direction. isCompleted
// must already be set: otherwise CheckCompleted, called for each segment, would start the ending
// as soon as the grid was full.
void PuzzleSlide::DrawFilled() {
    swipeCount = 99;
    for (int cell = 0; cell < static_cast<int>(gridMatrix.size()); ++cell) {
        if (_grid.Value(cell) != SlideGrid::Wall) CreateSegment(cell, false, false, true);
    }
    NotifyTarnel();
    SetColliderState(false);
}

void PuzzleSlide::SetCompleted() {
    // Nothing further may slide or raise its swipe event once the puzzle counts as solved.
    blockTouches = true;
    isCompleted = true;
    DrawFilled();
}

void PuzzleSlide::RestoreCompleted(const std::vector<int>& grid) {
    (void)grid; // the solution is the filled grid, whatever was saved
    // Restoring fills the grid but does not start IE_Complete, so the success effect and
    // completion steps are not run from here.
    SetCompleted();
}

void PuzzleSlide::CompleteWithHelp() {
    SetCompleted();
    // SetCompleted has already set isCompleted, so CheckCompleted returns early and the ending has
    // to be started here.
    StartCoroutine(IE_Complete());
}

void PuzzleSlide::OnHelpGranted(bool success) {
    if (!success) return;
    isCompleted = true;
    HideHelpDesk(true);
    CompleteWithHelp();
}

void PuzzleSlide::OnPuzzleClicked() {
    PuzzleBase::OnPuzzleClicked();
    // Stopping the earlier run leaves a single updater; two would advance every segment twice per
    // frame.
    StopCoroutine(_flashLinesRoutine);
    _flashLinesRoutine = StartCoroutine(IE_UpdateFlashLines());
}

// Advances the segments each frame and redraws their lines for as long as the puzzle is unsolved.
engine::Routine PuzzleSlide::IE_UpdateFlashLines() {
    if (isCompleted) co_return;
    float tail = 1;
    while (tail > 0) {
        co_await engine::WaitForEndOfFrame();
        for (size_t i = 0; i < _activePath.size(); ++i) {
            _activePath[i].Update(engine::Time::DeltaTime());
            if (auto* line = _pathObjects[i].Get()) {
                TileSegmentView::ApplyLine(_activePath[i], *line, swipeCount + 2);
                if (auto* image = TileSegmentView::SymbolImage(*line);
                    image && _activePath[i].IsFadingSymbol())
                    image->color = _activePath[i].SymbolColor();
            }
        }
        // The countdown begins with completion, giving the last symbol's fade one more second of
        // updates before the loop ends.
        if (isCompleted) tail -= engine::Time::DeltaTime();
    }
}

void PuzzleSlide::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    TileOverlay::SetActive(input == InputTypes::Gamepad && !isCompleted, false);
    // During a slide or reset the selection is left alone; the coroutine that unblocks input sets
    // it when it finishes.
    if (input == InputTypes::Gamepad && !isCompleted && !blockTouches) SelectCell(_lastLineSegmentPos);
}

// Puts the gamepad selection on the newest segment, or on the start square if there is none, and
// offers the directions open from the cell. It also makes that cell the head, so callers must pass
// the head's position.
void PuzzleSlide::SelectCell(int cell) {
    engine::Transform* target = nullptr;
    engine::Vector2 size{0, 0};
    if (_pathObjects.empty() || !_pathObjects.back()) {
        if (auto* square = startPoint.square.Get()) {
            target = square;
            size = square->rect().size();
        }
    } else {
        target = _pathObjects.back()->transform();
        if (auto* rect = dynamic_cast<engine::RectTransform*>(target)) size = rect->rect().size();
    }
    TileOverlay::SetSelection(target, size, _grid.AvailableDirections(cell));
    TileOverlay::SetDirectionsWarning(_grid.WarningDirections(cell));
    _lastLineSegmentPos = cell;
}

void PuzzleSlide::HandleLeftPressed() {
    // RequestSlide does not look at these flags itself, so each button handler tests them first.
    if (!isCompleted && !blockTouches) RequestSlide(Direction::left);
}
void PuzzleSlide::HandleRightPressed() {
    if (!isCompleted && !blockTouches) RequestSlide(Direction::right);
}
void PuzzleSlide::HandleUpPressed() {
    if (!isCompleted && !blockTouches) RequestSlide(Direction::up);
}
void PuzzleSlide::HandleDownPressed() {
    if (!isCompleted && !blockTouches) RequestSlide(Direction::down);
}
void PuzzleSlide::HandleCancelPressed() {
    if (!isCompleted && !blockTouches) OnExitClicked();
}

// Gathers the images afresh on each call, leaving out empty references, so a fade that lasts many
// frames holds no old pointers.
std::vector<engine::UIImage*> PuzzleSlide::InactiveLookImages() const {
    std::vector<engine::UIImage*> images;
    if (auto* i = startPoint.squareImage.Get()) images.push_back(i);
    for (const auto& b : blockers) {
        if (auto* i = b.squareImage.Get()) images.push_back(i);
    }
    for (const auto& c : _cellImages) {
        if (auto* i = c.Get()) images.push_back(i);
    }
    return images;
}

void PuzzleSlide::SetInactiveState(bool inactive, bool animated, float delay) {
    PuzzleBase::SetInactiveState(inactive, animated, delay);
    StartCoroutine(IE_UpdateInactiveState(inactive, animated, delay));
}

// Blends the display's emission and the images' alpha over one second. Halfway to inactive,
// emission is 1.3 (from 1.6 to 1) and alpha 0.5. Without animation the final values are set at
// once, after the delay.
engine::Routine PuzzleSlide::IE_UpdateInactiveState(bool inactive, bool animated, float delay) {
    engine::MeshRenderer* renderer =
        puzzleDisplay ? (puzzleDisplay.Get())->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    std::vector<std::shared_ptr<engine::Material>> materials;
    if (renderer) materials = renderer->materials();
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    auto apply = [&](float emission, float alpha) {
        if (!materials.empty()) materials[0]->SetFloat("_Emission", emission);
        for (auto* image : InactiveLookImages())
            SetImageAlpha(image, alpha);
    };
    const float fromEmission = inactive ? ActiveEmission : InactiveEmission;
    const float toEmission = inactive ? InactiveEmission : ActiveEmission;
    const float fromAlpha = inactive ? 1.f : 0.f;
    const float toAlpha = inactive ? 0.f : 1.f;
    if (!animated) {
        apply(toEmission, toAlpha);
        co_return;
    }
    for (float t = 0; t < 1;) {
        t += engine::Time::DeltaTime();
        // The last frame usually overshoots 1; the clamp makes the blend end exactly on the target
        // values.
        const float k = std::min(t, 1.f);
        apply(fromEmission + (toEmission - fromEmission) * k, fromAlpha + (toAlpha - fromAlpha) * k);
        co_await engine::WaitForEndOfFrame();
    }
}

void PuzzleSlide::ActivateDissolve(float delay, float duration, bool forward) {
    PuzzleBase::ActivateDissolve(delay, duration, forward);
    // IE_FadePaths divides by the duration, so zero must not reach it.
    if (duration > 0) StartCoroutine(IE_FadePaths(delay, duration, forward));
}

engine::Routine PuzzleSlide::IE_FadePaths(float delay, float duration, bool forward) {
    co_await engine::WaitForSeconds(delay);
    for (float t = 0; t < 1;) {
        // With a duration of 2 and frames of 0.02 seconds, t grows by 0.01 and the fade takes
        // about 100 frames. Forward runs alpha from 1 to 0, the other way from 0 to 1.
        t += engine::Time::DeltaTime() / duration;
        const float k = std::min(t, 1.f);
        for (auto& line : _pathObjects) {
            if (line) TileSegmentView::SetLineAlpha(*line, forward ? 1 - k : k);
        }
        co_await engine::WaitForEndOfFrame();
    }
}
