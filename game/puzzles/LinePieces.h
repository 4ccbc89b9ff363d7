#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/LineSegment.h"

#include <vector>

// The line objects of a grid puzzle's pieces: a copy of the line template per piece, kept in step with
// the piece's LineSegment state. Cell sizes and colours come from the PuzzleManager.
class LinePieces {
public:
    struct Piece {
        int id = 0;
        LineSegment segment;
        engine::Ref<engine::GameObject> line;
    };

    // The cell side and gap of a grid width; a width outside the manager's tables is reported and
    // falls back to the first entry (or 100 and 10 without a manager).
    static void CellSizes(int width, float& squareSize, float& spaceSize);
    static std::vector<engine::Color> LineColors();

    // A piece on a cell, its line object under parent; previousCell decides which way it reaches.
    Piece& Create(int id, int cell, int colorIndex, Direction origin, float timeToLive, bool flash, int width,
                  const engine::RectTransform* lineTemplate, engine::Transform* parent,
                  const engine::RectTransform* canvasRT);
    void Destroy(int id);
    void Clear();
    Piece* Find(int id);
    std::vector<Piece>& All() { return pieces; }
    // One frame of dying, flashing and fading for every piece; dead ones are destroyed.
    void UpdateAll(float deltaTime);
    void SetAlpha(float alpha);
    static void Apply(Piece& piece);

private:
    std::vector<Piece> pieces;
};
