#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/puzzles/LineSegment.h"

// Copies a line piece's state onto its line object: the rect's position, the two-point line and the
// head marker (the image on the child canvas, drawn in its own sorting order).
namespace TileSegmentView {

engine::UIImage* SymbolImage(engine::GameObject& line);
void ApplyLine(const LineSegment& segment, engine::GameObject& line, int order);
void ApplySymbol(const LineSegment& segment, engine::GameObject& line, int order);
// The line's end colours take this alpha, their colours kept.
void SetLineAlpha(engine::GameObject& line, float alpha);

} // namespace TileSegmentView
