/*
 * Lays out the active rect children of a UI object in a row, a column or a grid, and sizes a rect
 * to its content. Arrange collects the children, works out their sizes and the block they fill,
 * asks AlignmentOffset where that block starts and hands each child to PlaceChild. PreferredSize
 * measures the children without moving them, and ContentSizeFitter::Fit writes the result into the
 * rect. Positions run downwards from the group's top left until PlaceChild converts them. Arrange
 * reads the group's own rect, so a Fit that should influence alignment has to come first.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

TARNEL_REGISTER(LayoutGroup, Behaviour) {
    t.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

TARNEL_REGISTER(HorizontalOrVerticalLayoutGroup, LayoutGroup) {
    t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

TARNEL_REGISTER(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}
TARNEL_REGISTER(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}

TARNEL_REGISTER(GridLayoutGroup, LayoutGroup) {
    t.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

TARNEL_REGISTER(ContentSizeFitter, Behaviour) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

// Keeps child order, which becomes layout order. A child that is inactive itself or has no
// RectTransform takes neither a slot nor a gap.
std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform()->Children())
        if (auto* r = ObjectCast<RectTransform>(c); r && r->gameObject()->activeSelf()) out.push_back(r);
    return out;
}

void LayoutGroup::PlaceChild(RectTransform& child, float x, float y, Vector2 size) {
    // With both anchors on one point the anchor span is zero, so sizeDelta is the full size and
    // the offset counts from the parent's top left corner.
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // The offset leads to the pivot, not the corner, and y turns upwards here. A 100 by 40 child
    // at (10, 20) with a centred pivot gets (10 + 50, -20 - 20) = (60, -40).
    child.anchoredPosition = {x + size.x * child.pivot.x, -y - size.y * (1.0f - child.pivot.y)};
    child.Place();
}

Vector2 LayoutGroup::AlignmentOffset(Vector2 blockSize) const {
    // Used without a null check: both Arrange methods return before calling this when there is no
    // rect transform.
    const RectTransform* rt = rectTransform();
    const Vector2 inner =
        rt->rect().size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    // Relies on the enum numbering its values row by row, three to a row. Value 5 gives column 2
    // and row 1, so factors 1 and 0.5: right edge, middle height.
    const int a = static_cast<int>(childAlignment);
    const Vector2 f{static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
    // The factors share out the free space. A block larger than the inner area makes that space
    // negative, so centred or far-edge alignment lets it stick out past the near padding.
    return Vector2(padding.left, padding.top) + (inner - blockSize) * f;
}

// Sums sizes along the axis and takes the largest across it. Widths 50, 60 and 70 with spacing 10
// give 180 + 20 = 200 before padding. It reads the sizes the children have now, including any an
// earlier Arrange gave them.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    const int axis = Vertical() ? 1 : 0;
    Vector2 size{0, 0};
    const auto children = LaidOutChildren();
    for (const RectTransform* c : children) {
        const Vector2 s = c->rect().size();
        size[axis] += s[axis];
        size[1 - axis] = std::max(size[1 - axis], s[1 - axis]);
    }
    // The empty check matters because size() is unsigned and size() - 1 would wrap to a huge
    // count.
    if (!children.empty()) size[axis] += spacing * static_cast<float>(children.size() - 1);
    return size + Vector2(padding.left + padding.right, padding.top + padding.bottom);
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const int axis = Vertical() ? 1 : 0;
    const auto children = LaidOutChildren();
    if (children.empty()) return;
    const Vector2 inner =
        rt->rect().size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    std::vector<Vector2> sizes;
    for (const RectTransform* c : children)
        sizes.push_back(c->rect().size());
    // Stretching needs both flags for the axis; with either one alone the children keep their
    // current size.
    if (control[axis] && expand[axis]) {
        // Gaps come off before the split: 320 inside, spacing 10 and three children give (320 -
        // 20) / 3 = 100 each. When the gaps alone exceed the space the share is negative and is
        // raised to 0 below.
        const float share =
            (inner[axis] - spacing * static_cast<float>(children.size() - 1)) / children.size();
        for (Vector2& s : sizes)
            s[axis] = std::max(0.0f, share);
    }
    if (control[1 - axis] && expand[1 - axis])
        for (Vector2& s : sizes)
            s[1 - axis] = inner[1 - axis];
    // Measured after stretching, so alignment sees the final sizes rather than those the children
    // came with.
    Vector2 block{0, 0};
    for (const Vector2& s : sizes) {
        block[axis] += s[axis];
        block[1 - axis] = std::max(block[1 - axis], s[1 - axis]);
    }
    block[axis] += spacing * static_cast<float>(children.size() - 1);
    const Vector2 origin = AlignmentOffset(block);
    const int a = static_cast<int>(childAlignment);
    // The cross axis of a column is horizontal and takes the column factor; that of a row is
    // vertical and takes the row factor.
    const float across =
        (1 - axis) == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
    float along = origin[axis];
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 pos;
        pos[axis] = along;
        // Each child aligns across the axis within the block by the group's alignment.
        pos[1 - axis] = origin[1 - axis] + (block[1 - axis] - sizes[i][1 - axis]) * across;
        PlaceChild(*children[i], pos.x, pos.y, sizes[i]);
        along += sizes[i][axis] + spacing;
    }
}

int GridLayoutGroup::Columns(int count) const {
    // At least 1, because the count divides below and the result divides in Arrange.
    const int n = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) return n;
    // Rounds up so that the children fit in the given rows: 7 children in 3 rows need (7 + 2) / 3
    // = 3 columns.
    if (constraint == Constraint::FixedRowCount) return std::max(1, (count + n - 1) / n);
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width - padding.left - padding.right : 0;
    // The last column has no gap after it, so one gap is added to the width before dividing: 320
    // wide, cells of 100 and gaps of 10 give 330 / 110 = 3. The small extra keeps an exact fit
    // from losing a column to float rounding.
    return std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

Vector2 GridLayoutGroup::PreferredSize() const {
    const int count = static_cast<int>(LaidOutChildren().size());
    // Capped by the number of children, so two children in a four-column grid measure two cells
    // wide. An empty grid still counts one column but no rows.
    const int cols = std::min(Columns(count), std::max(count, 1));
    const int rows = count == 0 ? 0 : (count + cols - 1) / cols;
    auto extent = [](int n, float cell, float gap) { return n == 0 ? 0.0f : n * cell + (n - 1) * gap; };
    return Vector2(extent(cols, cellSize.x, spacing.x), extent(rows, cellSize.y, spacing.y)) +
           Vector2(padding.left + padding.right, padding.top + padding.bottom);
}

void GridLayoutGroup::Arrange() {
    const auto children = LaidOutChildren();
    if (children.empty() || !rectTransform()) return;
    const int cols = Columns(static_cast<int>(children.size()));
    // The padding comes off again because AlignmentOffset adds it itself.
    const Vector2 block =
        PreferredSize() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    const Vector2 origin = AlignmentOffset(block);
    for (size_t i = 0; i < children.size(); ++i) {
        // Fills row by row: with 3 columns, index 7 lands in column 1 of row 2.
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        PlaceChild(*children[i], origin.x + col * (cellSize.x + spacing.x),
                   origin.y + row * (cellSize.y + spacing.y), cellSize);
    }
}

void ContentSizeFitter::Fit() {
    auto* rt = ObjectCast<RectTransform>(transform());
    if (!rt) return;
    // Starting from the current size means that a fit with no enabled group or text to measure
    // asks for the size the rect already has.
    Vector2 preferred = rt->rect().size();
    // An enabled layout group wins over a text on the same object; a disabled one lets the text
    // decide.
    if (auto* group = GetComponent<LayoutGroup>(); group && group->enabled())
        preferred = group->PreferredSize();
    else if (auto* text = GetComponent<Text>(); text && text->enabled())
        preferred = text->PreferredSize();
    if (horizontalFit == FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    if (verticalFit == FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
}

} // namespace engine
