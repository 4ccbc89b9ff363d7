#include "engine/ui/RectTransform.h"

#include "engine/rendering/Camera.h"

namespace engine {

TARNEL_REGISTER(RectTransform, Transform) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

UIRect UIRect::Intersect(const UIRect& a, const UIRect& b) {
    Vector2 lo = glm::max(a.min(), b.min());
    Vector2 hi = glm::max(lo, glm::min(a.max(), b.max()));
    return MinMax(lo, hi);
}

RectTransform* RectTransform::Create(const std::string& name, Transform* parent, Scene* scene) {
    if (!scene && parent) scene = parent->gameObject()->scene();
    GameObject* go = GameObject::Create(name, scene, &RectTransform::StaticType());
    auto* rt = static_cast<RectTransform*>(go->transform());
    if (parent) rt->SetParent(parent, false);
    return rt;
}

RectTransform* RectTransform::parentRect() const {
    return ObjectCast<RectTransform>(parent());
}

UIRect RectTransform::rect() const {
    if (const RectTransform* p = parentRect()) {
        const UIRect parent = p->rect();
        return RectInside(&parent);
    }
    return RectInside(nullptr);
}

UIRect RectTransform::RectInside(const UIRect* parent) const {
    Vector2 size = sizeDelta;
    if (parent) size += parent->size() * (anchorMax - anchorMin);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const UIRect& parent) const {
    const Vector2 lo = parent.min() + parent.size() * anchorMin;
    const Vector2 hi = parent.min() + parent.size() * anchorMax;
    return lo + (hi - lo) * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    float parentSize = 0;
    if (const RectTransform* p = parentRect()) parentSize = p->rect().size()[i];
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::Place() {
    if (const RectTransform* p = parentRect()) {
        const UIRect parent = p->rect();
        PlaceInside(&parent);
    } else {
        PlaceInside(nullptr);
    }
}

void RectTransform::PlaceInside(const UIRect* parent) {
    const Vector3 lp = localPosition();
    if (!parent) {
        // A root keeps its local position; content may give its first one as the anchored position.
        if (!placed_ && anchoredPosition != Vector2(0, 0) && Vector2(lp) == Vector2(0, 0))
            SetLocalPosition({anchoredPosition, lp.z});
        else
            anchoredPosition = Vector2(lp);
        placed_ = true;
        placedStamp_ = ChangeStamp();
        return;
    }
    // A move made by code since the last placement becomes the new offset from the anchors.
    if (placed_ && ChangeStamp() != placedStamp_) anchoredPosition = Vector2(lp) - lastReference_;
    const Vector2 reference = AnchorReference(*parent);
    const Vector3 want{reference + anchoredPosition, lp.z};
    if (want != lp) SetLocalPosition(want);
    lastReference_ = reference;
    placed_ = true;
    placedStamp_ = ChangeStamp();
}

void RectTransform::PlaceChain() {
    PlaceDown();
}

UIRect RectTransform::PlaceDown() {
    RectTransform* p = parentRect();
    if (!p) {
        PlaceInside(nullptr);
        return RectInside(nullptr);
    }
    const UIRect parent = p->PlaceDown();
    PlaceInside(&parent);
    return RectInside(&parent);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const UIRect r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
            Vector3{r.x + r.width, r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const_cast<RectTransform*>(this)->PlaceChain();
    auto corners = GetLocalCorners();
    const Matrix4x4 m = localToWorldMatrix();
    for (Vector3& c : corners)
        c = Vector3(m * glm::vec4(c, 1.0f));
    return corners;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local,
                                            const Ray* cameraRay) const {
    const_cast<RectTransform*>(this)->PlaceChain();
    Vector3 origin{screen, -1.0f};
    Vector3 direction{0, 0, 1};
    if (camera) {
        const Ray ray = cameraRay ? *cameraRay : camera->ScreenPointToRay({screen, 0});
        origin = ray.origin;
        direction = ray.direction;
    }
    const Matrix4x4 toLocal = worldToLocalMatrix();
    const Vector3 o = Vector3(toLocal * glm::vec4(origin, 1.0f));
    const Vector3 d = Vector3(toLocal * glm::vec4(direction, 0.0f));
    if (std::abs(d.z) < 1e-6f) return false;
    const float t = -o.z / d.z;
    if (camera && t < 0) return false;
    local = Vector2(o + d * t);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen, const Camera* camera) const {
    Vector2 local;
    return ScreenPointToLocalPoint(screen, camera, local) && rect().Contains(local);
}

Vector2 RectTransform::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (!camera) return Vector2(world);
    return Vector2(camera->WorldToScreenPoint(world));
}

} // namespace engine
