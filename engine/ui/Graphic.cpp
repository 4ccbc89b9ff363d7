/*
 * Builds the quads of UI elements and keeps the list of enabled graphics. BuildQuads empties the
 * buffer, lets the virtual OnPopulateMesh fill it from the rect that QuadRect supplies, then runs
 * the active mesh modifiers over the result. Images, raw images and lines differ only in how they
 * populate the mesh, and all emit four vertices per quad. DrawsNothing uses the same modifier
 * cache to tell when a transparent graphic can go unbuilt.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

TARNEL_REGISTER(Graphic, Behaviour) {
    t.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material)
        .Optional();
}

TARNEL_REGISTER(UIImage, Graphic) {
    t.Field("sprite", &UIImage::sprite)
        .Optional()
        .Field("imageType", &UIImage::type)
        .Field("fillMethod", &UIImage::fillMethod)
        .Field("fillOrigin", &UIImage::fillOrigin)
        .Field("fillAmount", &UIImage::fillAmount)
        .Field("fillClockwise", &UIImage::fillClockwise)
        .Field("preserveAspect", &UIImage::preserveAspect);
}

TARNEL_REGISTER(RawImage, Graphic) {
    t.Field("uvRect", &RawImage::uvRect);
}

TARNEL_REGISTER(UILine, Graphic) {
    t.Field("startPoint", &UILine::startPoint)
        .Field("endPoint", &UILine::endPoint)
        .Field("startWidth", &UILine::startWidth)
        .Field("endWidth", &UILine::endWidth)
        .Field("startColor", &UILine::startColor)
        .Field("endColor", &UILine::endColor);
}

TARNEL_REGISTER(Mask, Behaviour) {
    t.Field("showMaskGraphic", &Mask::showMaskGraphic);
}

namespace {
// A local static, so the list exists by the time the first graphic registers, whatever the order
// of static initialisation.
std::vector<Graphic*>& Registry() {
    static std::vector<Graphic*> graphics;
    return graphics;
}
} // namespace

const std::vector<Graphic*>& Graphic::All() {
    return Registry();
}
void Graphic::OnEnable() {
    Registry().push_back(this);
}
void Graphic::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    Canvas::ForEachUp(transform(), [&](Canvas* c) {
        // Disabled canvases are passed over; the callback returns false once an enabled one is
        // found.
        if (c && c->enabled()) found = c;
        return !found;
    });
    return found;
}

bool Graphic::HitTest(Vector2 localPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(localPoint);
}

std::vector<UIVertex> Graphic::BuildQuads() {
    std::vector<UIVertex> quads;
    BuildQuads(quads);
    return quads;
}

void Graphic::RefreshModifiers() {
    GameObject* go = gameObject();
    // The scan is repeated only when the version differs. modifiersVersion_ starts at the largest
    // uint64_t so that the first call scans.
    if (modifiersVersion_ == go->ComponentsVersion()) return;
    modifiersVersion_ = go->ComponentsVersion();
    modifiers_.clear();
    for (auto& c : go->Components())
        if (auto* m = ObjectCast<IMeshModifier>(c.get())) modifiers_.push_back({c.get(), m});
}

bool Graphic::DrawsNothing() {
    if (color.a != 0 || !AlphaFollowsColor()) return false;
    RefreshModifiers();
    for (const Modifier& m : modifiers_)
        if (Component* live = m.component.Get())
            if (auto* b = ObjectCast<Behaviour>(live); !b || b->isActiveAndEnabled()) return false;
    return true;
}

bool Graphic::QuadRect(UIRect& out) const {
    if (givenRect_) {
        out = *givenRect_;
        return true;
    }
    const RectTransform* rt = rectTransform();
    if (rt) out = rt->rect();
    return rt != nullptr;
}

void Graphic::BuildQuads(std::vector<UIVertex>& quads, const UIRect* rect) {
    quads.clear();
    // Without a rect transform the given rect is ignored, so QuadRect still reports false. The
    // pointer belongs to the caller and is dropped as soon as the mesh is populated.
    givenRect_ = rect && rectTransform() ? rect : nullptr;
    OnPopulateMesh(quads);
    givenRect_ = nullptr;
    RefreshModifiers();
    // Modifiers run in component order, each on the output of the one before. The Ref is checked
    // first because the raw modifier pointer is good only while its component lives.
    for (const Modifier& m : modifiers_)
        if (Component* live = m.component.Get())
            if (auto* b = ObjectCast<Behaviour>(live); !b || b->isActiveAndEnabled())
                m.modifier->ModifyMesh(quads);
}

void Graphic::AddQuad(std::vector<UIVertex>& quads, Vector2 lo, Vector2 hi, const Color& c, Vector2 uvLo,
                      Vector2 uvHi) {
    // Corners go bottom left, top left, top right, bottom right.
    quads.insert(quads.end(), {UIVertex{{lo.x, lo.y, 0}, c, {uvLo.x, uvLo.y}},
                               UIVertex{{lo.x, hi.y, 0}, c, {uvLo.x, uvHi.y}},
                               UIVertex{{hi.x, hi.y, 0}, c, {uvHi.x, uvHi.y}},
                               UIVertex{{hi.x, lo.y, 0}, c, {uvHi.x, uvLo.y}}});
}

void Graphic::OnPopulateMesh(std::vector<UIVertex>& quads) {
    if (UIRect r; QuadRect(r)) AddQuad(quads, r.min(), r.max(), color);
}

namespace {
// The rect shrunk to the texture's aspect, centred.
UIRect FitAspect(UIRect r, const Texture* tex) {
    // These cases would divide by zero or have no usable aspect, so the rect is left as it is.
    if (!tex || tex->Height() == 0 || r.height <= 0) return r;
    const float aspect = static_cast<float>(tex->Width()) / static_cast<float>(tex->Height());
    // A square texture in a 200 by 100 rect: 2 is more than 1, so the width becomes 100 and x
    // moves right by 50.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
    }
    return r;
}
} // namespace

void UIImage::OnPopulateMesh(std::vector<UIVertex>& quads) {
    UIRect r;
    if (!QuadRect(r)) return;
    if (preserveAspect) r = FitAspect(r, sprite.get());
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // A full fill looks the same by any method, so it takes the single quad too.
    if (type == Type::Simple || amount >= 1.0f) return AddQuad(quads, r.min(), r.max(), color);
    if (amount <= 0.0f) return;
    if (fillMethod != FillMethod::Radial360) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vector2 lo = r.min(), hi = r.max(), uvLo{0, 0}, uvHi{1, 1};
        // Position and uv are cut by the same share, so the sprite is revealed, not squeezed. At
        // 0.25 of a width of 200, origin 0 keeps the left 50 with u from 0 to 0.25; any other
        // origin keeps the right 50 with u from 0.75 to 1.
        if (fillOrigin == 0) {
            hi[axis] = lo[axis] + r.size()[axis] * amount;
            uvHi[axis] = amount;
        } else {
            lo[axis] = hi[axis] - r.size()[axis] * amount;
            uvLo[axis] = 1.0f - amount;
        }
        return AddQuad(quads, lo, hi, color, uvLo, uvHi);
    }
    // Radial: a fan of thin wedges from the centre, each a quad with a repeated vertex.
    const Vector2 c = r.center();
    // The double remainder wraps negative origins as well: -1 becomes 3, which starts at 180
    // degrees, the left side.
    const float start = glm::radians(-90.0f + 90.0f * static_cast<float>(((fillOrigin % 4) + 4) % 4));
    const float sweep = glm::two_pi<float>() * amount * (fillClockwise ? -1.0f : 1.0f);
    // A full turn would be 64 wedges; a fill of 0.25 takes 16, each 5.625 degrees wide.
    const int steps = std::max(1, static_cast<int>(std::ceil(64.0f * amount)));
    auto edge = [&](float angle) {
        // The point where the ray from the centre meets the rect's border.
        const Vector2 d{std::cos(angle), std::sin(angle)};
        // The nearer border wins. In a 200 by 100 rect at 45 degrees, sx is about 141 and sy about
        // 71, so the ray stops at the top, 50 right of the centre. A ray parallel to a border gets
        // a huge distance instead of a division by zero.
        const float sx = std::abs(d.x) > 1e-6f ? (r.width * 0.5f) / std::abs(d.x) : 1e9f;
        const float sy = std::abs(d.y) > 1e-6f ? (r.height * 0.5f) / std::abs(d.y) : 1e9f;
        return c + d * std::min(sx, sy);
    };
    // The floor on the size keeps a rect with no width or height from dividing by zero.
    auto uv = [&](Vector2 p) { return (p - r.min()) / glm::max(r.size(), Vector2(1e-6f)); };
    for (int i = 0; i < steps; ++i) {
        const Vector2 a = edge(start + sweep * static_cast<float>(i) / steps);
        const Vector2 b = edge(start + sweep * static_cast<float>(i + 1) / steps);
        quads.push_back({{c, 0}, color, uv(c)});
        quads.push_back({{a, 0}, color, uv(a)});
        quads.push_back({{b, 0}, color, uv(b)});
        quads.push_back({{b, 0}, color, uv(b)});
    }
}

// The last two parts of uvRect are a size, not a corner: {0.5, 0, 0.5, 1} shows the right half of
// the texture.
void RawImage::OnPopulateMesh(std::vector<UIVertex>& quads) {
    if (UIRect r; QuadRect(r))
        AddQuad(quads, r.min(), r.max(), color, {uvRect.x, uvRect.y},
                {uvRect.x + uvRect.z, uvRect.y + uvRect.w});
}

void UILine::OnPopulateMesh(std::vector<UIVertex>& quads) {
    const Vector2 d = endPoint - startPoint;
    const float len = glm::length(d);
    // Points this close give no direction to take a normal from, so nothing is drawn.
    if (len < 1e-6f) return;
    const Vector2 n = Vector2(-d.y, d.x) / len;
    // Multiplying by color lets its alpha fade the whole line, which the default AlphaFollowsColor
    // relies on.
    const Color a = startColor * color, b = endColor * color;
    quads.push_back({{startPoint - n * (startWidth * 0.5f), 0}, a, {0, 0}});
    quads.push_back({{startPoint + n * (startWidth * 0.5f), 0}, a, {0, 1}});
    quads.push_back({{endPoint + n * (endWidth * 0.5f), 0}, b, {1, 1}});
    quads.push_back({{endPoint - n * (endWidth * 0.5f), 0}, b, {1, 0}});
}

} // namespace engine
