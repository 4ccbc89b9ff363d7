#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// Whole-pixel padding inside a layout group's rect.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    template <class F> static void Reflect(F& f) {
        f.Field("left", &RectOffset::left)
            .Field("right", &RectOffset::right)
            .Field("top", &RectOffset::top)
            .Field("bottom", &RectOffset::bottom);
    }
};

// Places the active children of its rect each layout pass. Children are anchored to the group's top
// left; their sizes are kept unless the group controls them.
class LayoutGroup : public Behaviour {
    TARNEL_OBJECT(LayoutGroup)
public:
    RectOffset padding;
    // Where the children's block sits when it is smaller than the rect.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    RectTransform* rectTransform() const { return ObjectCast<RectTransform>(transform()); }
    // Lays the children out now.
    virtual void Arrange() = 0;
    // The size the children need, padding included.
    virtual Vector2 PreferredSize() const = 0;

protected:
    std::vector<RectTransform*> LaidOutChildren() const;
    // Puts a child's rect with its top-left corner at (x, y) below the group's top left, y down.
    static void PlaceChild(RectTransform& child, float x, float y, Vector2 size);
    Vector2 AlignmentOffset(Vector2 blockSize) const;
};

// A row (horizontal) or a column (vertical) of children with spacing between them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    TARNEL_OBJECT(HorizontalOrVerticalLayoutGroup)
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    // With control, children share the free space along the axis and fill the rect across it.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void Arrange() override;
    Vector2 PreferredSize() const override;

protected:
    virtual bool Vertical() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    TARNEL_OBJECT(HorizontalLayoutGroup)
protected:
    bool Vertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    TARNEL_OBJECT(VerticalLayoutGroup)
protected:
    bool Vertical() const override { return true; }
};

// Cells of one size in rows from the top left; a fixed column count or as many as fit.
class GridLayoutGroup : public LayoutGroup {
    TARNEL_OBJECT(GridLayoutGroup)
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange() override;
    Vector2 PreferredSize() const override;

private:
    int Columns(int count) const;
};

// Sizes its rect to the layout group on the same object (or to its text), along the chosen axes.
class ContentSizeFitter : public Behaviour {
    TARNEL_OBJECT(ContentSizeFitter)
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit();
};

} // namespace engine
