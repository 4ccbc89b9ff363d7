#pragma once
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutGroup;
class Mask;
struct Ray;

// The UI components on a rect's object that the layout, the drawing and the pointers ask for on every
// rect every frame, each the first of its type as GetComponent finds it, enabled or not.
struct UIParts {
    Canvas* canvas = nullptr;
    Mask* mask = nullptr;
    CanvasGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    // Every graphic, in component order.
    std::vector<Graphic*> graphics;
};

// An axis-aligned rectangle: (x, y) its lower-left corner.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    // The overlap of two rectangles; zero-sized when they do not meet.
    static UIRect Intersect(const UIRect& a, const UIRect& b);
    static UIRect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    bool operator==(const UIRect&) const = default;
};

// The transform of a UI element: a rectangle placed in its parent's rectangle by anchors (fractions of
// the parent's rect), a pivot (fraction of its own rect), the pivot's offset from the anchors and the
// size beyond the anchors' span. Its local position follows from those and the parent's rect; code may
// still move it through the plain transform, and the offset follows.
//
// A rect without a rect parent (a canvas root) takes its anchored position as its local position.
class RectTransform : public Transform {
    TARNEL_OBJECT(RectTransform)
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // A new object with a rect transform, under parent when given (keeping local values).
    static RectTransform* Create(const std::string& name, Transform* parent = nullptr,
                                 Scene* scene = nullptr);

    // In local space, around the pivot.
    UIRect rect() const;
    RectTransform* parentRect() const {
        const Transform* p = parent();
        return (p ? p->GetInstanceID() : 0) == castParentId_ ? castParent_ : CastParent();
    }
    // Found again when the object's components change.
    const UIParts& Parts() const {
        return partsVersion_ == gameObject()->ComponentsVersion() ? parts_ : FindParts();
    }
    // Sets sizeDelta so the rect has this size along the axis with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // The four corners in world space: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;

    // Puts the local position where anchors and offset say, after adopting any move made by code.
    void Place();
    // Places the rect parents from the root down, then this one: what reading world values needs.
    void PlaceChain();
    // PlaceChain for many rects at once: a rect already placed in this pass (from NewPlacementPass) is
    // not placed again, nor are its rect parents. Gives back the rect.
    UIRect PlaceChain(uint64_t pass);
    static uint64_t NewPlacementPass();
    // Tells that a layout in this pass has placed the rect and left it with this rect (RectInside its
    // parent's), so that PlaceChain(pass) takes it as it is.
    void NotePlaced(uint64_t pass, const UIRect& own) {
        placedPass_ = pass;
        placedRect_ = own;
    }

    // rect() and Place() with the parent's rect already known (null: no rect parent), so that a walk
    // down the tree works each rect out once rather than again from the root for every child.
    UIRect RectInside(const UIRect* parent) const {
        Vector2 size = sizeDelta;
        if (parent) size += parent->size() * (anchorMax - anchorMin);
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    void PlaceInside(const UIRect* parent);

    // A screen point (pixels, origin lower left) in this rect's local plane, seen through camera (null
    // for a screen overlay). False when the ray misses the plane.
    // cameraRay, when given, is the camera's ray through the screen point, made once for many rects.
    // placed: the caller has placed this rect and its rect parents since they last changed.
    bool ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local,
                                 const Ray* cameraRay = nullptr, bool placed = false) const;
    bool ContainsScreenPoint(Vector2 screen, const Camera* camera) const;
    // Where a world point shows on screen: through the camera, or as is for an overlay (null).
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);

private:
    RectTransform* CastParent() const;
    const UIParts& FindParts() const;
    Vector2 AnchorReference(const UIRect& parent) const {
        const Vector2 lo = parent.min() + parent.size() * anchorMin;
        const Vector2 hi = parent.min() + parent.size() * anchorMax;
        return lo + (hi - lo) * pivot;
    }
    // PlaceChain, giving back this rect.
    UIRect PlaceDown(uint64_t pass);
    bool placed_ = false;
    uint64_t placedPass_ = 0;
    UIRect placedRect_;
    // The parent as last cast, known by its instance id, which no later object reuses.
    mutable uint64_t castParentId_ = 0;
    mutable RectTransform* castParent_ = nullptr;
    mutable UIParts parts_;
    mutable uint64_t partsVersion_ = ~uint64_t(0);
    uint64_t placedStamp_ = 0;
    Vector2 lastReference_{0, 0};
};

} // namespace engine
