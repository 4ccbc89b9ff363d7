#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree, drawn over the screen in pixels, in front of a camera, or in the world as a
// plane. A nested canvas with overrideSorting draws as its own layer in the sorting order.
class Canvas : public Behaviour {
    TARNEL_OBJECT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a camera-space canvas, and the one that sees a world-space canvas for pointer
    // events (none: the main camera).
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    bool overrideSorting = false;

    // Canvas units per screen pixel, from a CanvasScaler (1 without one).
    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    RectTransform* rectTransform() const { return ObjectCast<RectTransform>(transform()); }
    // What sees this canvas: null for a screen overlay.
    Camera* EventCamera() const;
    // The order it draws and takes pointers in: overlays over camera and world canvases, then by sorting
    // order (inherited from the root unless overridden).
    int EffectiveSortingOrder() const;

    // Screen size in pixels: the current device's default framebuffer, else the window's default.
    static Vector2 ScreenSize();
    // Lays out every enabled root canvas now: sizes from the screen, layout groups, positions.
    static void ForceUpdateCanvases();
    // Enabled canvases on active objects, in the order they were enabled.
    static const std::vector<Canvas*>& All();
    // Calls fn with the canvas on each object from t's up to the scene root, nearest first (the first
    // canvas of the object, enabled or not; null where there is none) while fn returns true. Rects
    // answer from their remembered parts.
    template <class F> static void ForEachUp(const Transform* t, F&& fn);

    void UpdateLayout() { UpdateLayout(0); }
    // The same, noting each rect as placed in this placement pass (0: none).
    void UpdateLayout(uint64_t pass);
    // Whether this frame's late step laid the canvas out (nothing the scripts do comes after it).
    bool LaidOutThisFrame() const;

    // After every script's late step, so this frame's changes are laid out before drawing.
    int ExecutionOrder() const override { return 10000; }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void UpdateRootRect();
    float scaleFactor_ = 1.0f;
    int64_t laidOutFrame_ = -1;
};

template <class F> void Canvas::ForEachUp(const Transform* t, F&& fn) {
    while (t) {
        const RectTransform* rt = ObjectCast<const RectTransform>(t);
        if (!rt) {
            if (!fn(t->gameObject()->GetComponent<Canvas>())) return;
            t = t->parent();
            continue;
        }
        for (; rt; rt = rt->parentRect()) {
            if (!fn(rt->Parts().canvas)) return;
            t = rt;
        }
        t = t->parent();
    }
}

// Scales a screen-space canvas with the screen: constant pixels or to a reference resolution.
class CanvasScaler : public Behaviour {
    TARNEL_OBJECT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, in between a logarithmic blend.
    float matchWidthOrHeight = 0.0f;

    float ScaleFor(Vector2 screen) const;
};

// Fades and disables the elements below it.
class CanvasGroup : public Behaviour {
    TARNEL_OBJECT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the enabled groups' alphas from the element up (to a group ignoring its parents).
    static float AlphaOf(const GameObject& go);
    static bool InteractableAt(const GameObject& go);
    static bool BlocksRaycastsAt(const GameObject& go);
};

// Lets the event system hit the graphics of its canvas; switch it off to make the canvas deaf.
class GraphicRaycaster : public Behaviour {
    TARNEL_OBJECT(GraphicRaycaster)
public:
    bool ignoreReversedGraphics = true;
};

} // namespace engine
