#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

TARNEL_REGISTER(Canvas, Behaviour) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Optional()
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
}

TARNEL_REGISTER(CanvasScaler, Behaviour) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

TARNEL_REGISTER(CanvasGroup, Behaviour) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

TARNEL_REGISTER(GraphicRaycaster, Behaviour) {
    t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Lays out one rect and then its children, top down: a layout group places its children before they
// place theirs. parent is the rect of rt's rect parent (null without one), as laid out just before.
// Nothing below a rect changes it once its children are reached, so it is noted as placed in the pass.
void LayoutTree(RectTransform& rt, const UIRect* parent, uint64_t pass) {
    rt.PlaceInside(parent);
    const UIParts& parts = rt.Parts();
    if (ContentSizeFitter* fitter = parts.fitter; fitter && fitter->isActiveAndEnabled()) fitter->Fit();
    // The fitter may have changed the components; ask again.
    if (LayoutGroup* group = rt.Parts().layoutGroup; group && group->isActiveAndEnabled()) group->Arrange();
    const UIRect own = rt.RectInside(parent);
    if (pass != 0) rt.NotePlaced(pass, own);
    for (Transform* child : rt.Children())
        if (auto* c = ObjectCast<RectTransform>(child); c && c->gameObject()->activeSelf())
            LayoutTree(*c, &own, pass);
}
} // namespace

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Canvas::LateUpdate() {
    if (!isRootCanvas()) return;
    UpdateLayout();
    laidOutFrame_ = Engine::Current().clock().frameCount;
}

bool Canvas::LaidOutThisFrame() const {
    return Engine::Exists() && laidOutFrame_ == Engine::Current().clock().frameCount;
}

bool Canvas::isRootCanvas() const {
    bool root = true;
    ForEachUp(transform()->parent(), [&](const Canvas* c) {
        root = !(c && c->enabled());
        return root;
    });
    return root;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    ForEachUp(transform()->parent(), [&](Canvas* c) {
        if (c && c->enabled()) root = c;
        return true;
    });
    return root;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera) return nullptr;
    return root->worldCamera ? root->worldCamera.Get() : Camera::main();
}

int Canvas::EffectiveSortingOrder() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    return overrideSorting || root == this ? sortingOrder : root->sortingOrder;
}

Vector2 Canvas::ScreenSize() {
    if (GraphicsDevice* d = GraphicsDevice::Current()) return Vector2(d->DefaultFramebufferSize());
    return {1280, 720};
}

void Canvas::ForceUpdateCanvases() {
    std::vector<Ref<Canvas>> canvases(Registry().begin(), Registry().end());
    for (const Ref<Canvas>& c : canvases)
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) c->UpdateLayout();
}

void Canvas::UpdateRootRect() {
    RectTransform* rt = rectTransform();
    if (!rt || renderMode == RenderMode::WorldSpace) return;
    const Vector2 screen = ScreenSize();
    scaleFactor_ = 1.0f;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor_ = scaler->ScaleFor(screen);
    scaleFactor_ = std::max(scaleFactor_, 1e-4f);
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = screen / scaleFactor_;
    Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    if (!camera) {
        // Overlay space is the screen in pixels. Set only when it changed: a set makes every rect below
        // work out its world matrix again.
        const Vector3 position{screen * 0.5f, 0}, scale{scaleFactor_, scaleFactor_, scaleFactor_};
        if (rt->localPosition() != position) rt->SetLocalPosition(position);
        if (rt->localRotation() != Quaternion(1, 0, 0, 0)) rt->SetLocalRotation({1, 0, 0, 0});
        if (rt->localScale() != scale) rt->SetLocalScale(scale);
        return;
    }
    // In front of the camera, filling its view at the plane distance.
    const Transform* ct = camera->transform();
    const float height = camera->orthographic
                             ? 2.0f * camera->orthographicSize
                             : 2.0f * planeDistance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float unit = height / rt->sizeDelta.y;
    rt->SetPosition(ct->position() + ct->forward() * planeDistance);
    rt->SetRotation(ct->rotation());
    rt->SetLocalScale({unit, unit, unit});
}

void Canvas::UpdateLayout(uint64_t pass) {
    UpdateRootRect();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (RectTransform* p = rt->parentRect()) {
        // In a pass the rects above are placed too, so that the pass holds the whole chain.
        const UIRect parent = pass != 0 ? p->PlaceChain(pass) : p->rect();
        LayoutTree(*rt, &parent, pass);
    } else {
        LayoutTree(*rt, nullptr, pass);
    }
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    const Vector2 ref = glm::max(referenceResolution, Vector2(1, 1));
    const float w = screen.x / ref.x, h = screen.y / ref.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(w, h);
    case ScreenMatchMode::Shrink:
        return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(std::log2(w) * (1.0f - m) + std::log2(h) * m);
}

namespace {
// Walks the enabled groups from the element up; stops after one that ignores its parents.
template <class F> void ForGroups(const GameObject& go, F&& fn) {
    for (const Transform* t = go.transform(); t; t = t->parent()) {
        // Most objects have no group: one remembered lookup tells.
        if (!t->gameObject()->GetComponent<CanvasGroup>()) continue;
        bool stop = false;
        for (const auto& c : t->gameObject()->Components()) {
            auto* g = ObjectCast<CanvasGroup>(c.get());
            if (!g || !g->enabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::AlphaOf(const GameObject& go) {
    float a = 1.0f;
    ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& go) {
    bool on = true;
    ForGroups(go, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& go) {
    bool on = true;
    ForGroups(go, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

} // namespace engine
