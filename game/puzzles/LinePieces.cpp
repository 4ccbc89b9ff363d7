/*
 * Keeps one engine line object beside each piece's LineSegment and copies the segment's state onto
 * it. Create builds the segment, clones the template and stores both; UpdateAll then steps each
 * segment and applies it again every pass. Pieces sit by value in one vector, so a reference from
 * Create or a pointer from Find holds only until the next creation or removal.
 */
#include "game/puzzles/LinePieces.h"

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Graphic.h"
#include "game/puzzles/GridGeometry.h"
#include "game/puzzles/PuzzleManager.h"

#include <algorithm>

void LinePieces::CellSizes(int width, float& squareSize, float& spaceSize) {
    squareSize = 100;
    spaceSize = 10;
    PuzzleManager* manager = PuzzleManager::Instance();
    if (!manager || manager->squareSizes.empty()) return;
    // The tables start at width 3, so width 5 reads entry 2, and widths below 3 share entry 0.
    const size_t at = static_cast<size_t>(std::max(0, width - 3));
    if (at >= manager->squareSizes.size() || at >= manager->spaceSizes.size()) {
        engine::Log::Error("Grid width " + std::to_string(width) + " has no cell size in the PuzzleManager");
        squareSize = manager->squareSizes.front();
        spaceSize = manager->spaceSizes.empty() ? 0 : manager->spaceSizes.front();
        return;
    }
    squareSize = manager->squareSizes[at];
    spaceSize = manager->spaceSizes[at];
}

std::vector<engine::Color> LinePieces::LineColors() {
    PuzzleManager* manager = PuzzleManager::Instance();
    return manager ? manager->lineColors : std::vector<engine::Color>{};
}

LinePieces::Piece& LinePieces::Create(int id, int cell, int colorIndex, Direction origin, float timeToLive,
                                      bool flash, int width, const engine::RectTransform* lineTemplate,
                                      engine::Transform* parent, const engine::RectTransform* canvasRT) {
    float s = 0, g = 0;
    CellSizes(width, s, g);
    const glm::vec2 canvas = canvasRT ? canvasRT->rect().size() : glm::vec2(0, 0);
    const glm::vec2 centre =
        GridGeometry::GetSquareCenter(GridGeometry::CellCoords(cell, width), canvas, s, g);
    const auto colors = LineColors();
    Piece piece{id,
                LineSegment({centre.x, centre.y, 0}, cell, colorIndex, colors, width, s, g, origin,
                            GridGeometry::CellCoords(cell, width), timeToLive, flash),
                {}};
    // Without a template the piece has no line object, and the next UpdateAll drops it from the
    // list.
    if (lineTemplate) {
        engine::GameObject* line = engine::Instantiate(*lineTemplate->gameObject(), parent);
        line->SetActive(true);
        line->transform()->SetLocalScale({1, 1, 1});
        line->transform()->SetLocalPosition({0, 0, 0});
        piece.line = line;
    }
    // Applied before it is stored, so the line has its place and colours before the first
    // UpdateAll.
    Apply(piece);
    pieces.push_back(std::move(piece));
    return pieces.back();
}

void LinePieces::Apply(Piece& piece) {
    engine::GameObject* line = piece.line.Get();
    // The line object may have been destroyed elsewhere; the segment's state is then left
    // uncopied.
    if (!line) return;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(line->transform())) {
        rt->anchoredPosition = piece.segment.AnchoredPosition();
        rt->sizeDelta = piece.segment.GetRectSize();
    }
    if (auto* ui = line->GetComponent<engine::UILine>()) {
        const auto& points = piece.segment.LinePoints();
        ui->startPoint = points[0];
        ui->endPoint = points[1];
        ui->startWidth = ui->endWidth = piece.segment.LineWidth();
        ui->startColor = piece.segment.StartColor();
        ui->endColor = piece.segment.EndColor();
    }
}

LinePieces::Piece* LinePieces::Find(int id) {
    auto it = std::find_if(pieces.begin(), pieces.end(), [id](const Piece& p) { return p.id == id; });
    return it == pieces.end() ? nullptr : &*it;
}

// An unknown id is ignored. The object goes before the entry, because the entry holds the
// reference to it.
void LinePieces::Destroy(int id) {
    auto it = std::find_if(pieces.begin(), pieces.end(), [id](const Piece& p) { return p.id == id; });
    if (it == pieces.end()) return;
    if (engine::GameObject* line = it->line.Get()) engine::Object::Destroy(line);
    pieces.erase(it);
}

void LinePieces::Clear() {
    for (Piece& piece : pieces)
        if (engine::GameObject* line = piece.line.Get()) engine::Object::Destroy(line);
    pieces.clear();
}

void LinePieces::UpdateAll(float deltaTime) {
    for (auto it = pieces.begin(); it != pieces.end();) {
        // Death is tested before the step, so a piece that dies in this pass is still applied once
        // and removed in the next. A piece whose line object has vanished is dropped here too.
        if (it->segment.IsDead() || !it->line) {
            if (engine::GameObject* line = it->line.Get()) engine::Object::Destroy(line);
            it = pieces.erase(it);
            continue;
        }
        it->segment.Update(deltaTime);
        Apply(*it);
        ++it;
    }
}

// Writes to the line objects only, not to the segments, so the next Apply replaces this alpha with
// the segment's own.
void LinePieces::SetAlpha(float alpha) {
    for (Piece& piece : pieces) {
        if (auto* ui = piece.line ? piece.line->GetComponent<engine::UILine>() : nullptr) {
            ui->startColor.a = alpha;
            ui->endColor.a = alpha;
        }
    }
}
