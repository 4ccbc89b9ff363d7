#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

// One corner of a UI quad in the graphic's local space.
struct UIVertex {
    Vector3 position{0, 0, 0};
    Color color = Color::White();
    Vector2 uv{0, 0};
};

// Something on the same object that rewrites a graphic's quads (four vertices each, in local space)
// every time they are built: tilts, offsets, colour ramps.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(std::vector<UIVertex>& quads) = 0;
};

// A visible UI element: quads in its rect, a colour, a texture, and whether pointers hit it.
class Graphic : public Behaviour {
    TARNEL_OBJECT(Graphic)
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // None: the UI shader.
    std::shared_ptr<Material> material;

    // An object keeps its transform for life: cast once.
    RectTransform* rectTransform() const {
        if (!rectKnown_) {
            rect_ = ObjectCast<RectTransform>(transform());
            rectKnown_ = true;
        }
        return rect_;
    }
    // The nearest enabled canvas above (or on) this element.
    Canvas* canvas() const;
    // What the quads sample; null draws them white.
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    // A colour the widgets lay over the graphic's own (button states), multiplied in when drawn.
    Color tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    // This frame's quads, modifiers applied.
    std::vector<UIVertex> BuildQuads();
    // The same into quads, emptied first, so a drawing loop keeps one buffer. rect, when given, is what
    // rectTransform()->rect() gives, already worked out by a walk down the tree.
    void BuildQuads(std::vector<UIVertex>& quads, const UIRect* rect = nullptr);
    // Whether a point in local space hits the graphic: its rect, unless a subclass narrows it (never wider:
    // pointers test the rect first).
    virtual bool HitTest(Vector2 localPoint) const;
    // Whether its quads, unbuilt, are known to be fully transparent: its colour's alpha is 0, its quads
    // take their alpha from that colour, and no mesh modifier beside it is at work.
    bool DrawsNothing();

    // Every enabled graphic on an active object.
    static const std::vector<Graphic*>& All();
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Fills quads (four vertices each) in local space.
    virtual void OnPopulateMesh(std::vector<UIVertex>& quads);
    static void AddQuad(std::vector<UIVertex>& quads, Vector2 lo, Vector2 hi, const Color& c,
                        Vector2 uvLo = {0, 0}, Vector2 uvHi = {1, 1});
    // The rect the quads fill: the one BuildQuads was handed, else the transform's. False without a rect
    // transform.
    bool QuadRect(UIRect& out) const;
    // Whether every vertex alpha OnPopulateMesh makes is the colour's alpha times something, and
    // building the quads changes nothing else: then a transparent graphic need not be built to be drawn.
    virtual bool AlphaFollowsColor() const { return true; }

private:
    // Finds the modifiers again when the object's components changed.
    void RefreshModifiers();
    mutable RectTransform* rect_ = nullptr;
    mutable bool rectKnown_ = false;
    const UIRect* givenRect_ = nullptr;
    Color tint_ = Color::White();
    // The mesh modifiers beside this graphic, found again when its object's components change.
    struct Modifier {
        Ref<Component> component;
        IMeshModifier* modifier; // the same object, read only while the component lives
    };
    std::vector<Modifier> modifiers_;
    uint64_t modifiersVersion_ = ~uint64_t(0);
};

// A sprite (a texture, or white) stretched over the rect, or revealed in part by a fill.
class UIImage : public Graphic {
    TARNEL_OBJECT(UIImage)
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::shared_ptr<Texture2D> sprite;
    // "imageType" in content, where "type" names the component.
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    std::shared_ptr<Texture> mainTexture() const override { return sprite; }

protected:
    void OnPopulateMesh(std::vector<UIVertex>& quads) override;
};

// A texture with a uv rectangle, for render targets and pictures that are not sprites.
class RawImage : public Graphic {
    TARNEL_OBJECT(RawImage)
public:
    std::shared_ptr<Texture> texture;
    // x, y, width, height in uv space.
    Vector4 uvRect{0, 0, 1, 1};

    std::shared_ptr<Texture> mainTexture() const override { return texture; }

protected:
    void OnPopulateMesh(std::vector<UIVertex>& quads) override;
};

// A straight band between two points of the element's local space, each end with its own colour and
// width. Never a pointer target.
class UILine : public Graphic {
    TARNEL_OBJECT(UILine)
public:
    UILine() { raycastTarget = false; }
    Vector2 startPoint{0, 0};
    Vector2 endPoint{100, 0};
    float startWidth = 10.0f;
    float endWidth = 10.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    bool HitTest(Vector2) const override { return false; }

protected:
    void OnPopulateMesh(std::vector<UIVertex>& quads) override;
};

// Clips the graphics below it to its rect, for drawing and for pointers.
class Mask : public Behaviour {
    TARNEL_OBJECT(Mask)
public:
    // Whether the masking object's own graphic is drawn.
    bool showMaskGraphic = true;
};

} // namespace engine
