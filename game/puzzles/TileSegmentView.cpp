/*
 * Writes a line piece's state onto scene objects, and keeps none of its own. A part whose
 * component is missing on the object is skipped while the rest is still written, so a line without
 * a marker image is valid.
 */
#include "game/puzzles/TileSegmentView.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace TileSegmentView {

engine::UIImage* SymbolImage(engine::GameObject& line) {
    return line.GetComponentInChildren<engine::UIImage>(true);
}

void ApplyLine(const LineSegment& segment, engine::GameObject& line, int order) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(line.transform()))
        rect->anchoredPosition = segment.AnchoredPosition();
    if (auto* ui = line.GetComponent<engine::UILine>()) {
        // LinePoints must hold at least two entries, since the first two are read unchecked.
        ui->startPoint = segment.LinePoints()[0];
        ui->endPoint = segment.LinePoints()[1];
        ui->startWidth = ui->endWidth = segment.LineWidth();
        ui->startColor = segment.StartColor();
        ui->endColor = segment.EndColor();
    }
    if (auto* canvas = line.GetComponent<engine::Canvas>()) canvas->sortingOrder = order;
}

void ApplySymbol(const LineSegment& segment, engine::GameObject& line, int order) {
    if (auto* image = SymbolImage(line)) {
        image->color = segment.SymbolColor();
        image->SetEnabled(true);
        if (auto* canvas = image->GetComponentInParent<engine::Canvas>(true)) {
            // The marker's canvas takes its own order only with the override on, so it is set
            // along with the order.
            canvas->overrideSorting = true;
            canvas->sortingOrder = order;
        }
    }
}

void SetLineAlpha(engine::GameObject& line, float alpha) {
    if (auto* ui = line.GetComponent<engine::UILine>()) {
        // ApplyLine overwrites both colours, alpha included, so a faded line needs this call again
        // afterwards.
        ui->startColor.a = alpha;
        ui->endColor.a = alpha;
    }
}

} // namespace TileSegmentView
