/*
 * Works out where UI rects lie from anchors, pivot and parent rect, and keeps the local position
 * in step. rect() computes on demand by climbing the parents, while PlaceInside writes the
 * position and adopts moves made from outside. PlaceDown runs it from the root down, since a world
 * matrix depends on the ancestors' positions. World corners and screen tests therefore place the
 * chain before reading a matrix, unless the caller says it is done.
 */
#include "engine/ui/RectTransform.h"

#include "engine/rendering/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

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
    // Raising hi to at least lo prevents negative sizes: spans 0..10 and 20..30 give lo 20 and hi
    // 20, so width 0.
    Vector2 hi = glm::max(lo, glm::min(a.max(), b.max()));
    return MinMax(lo, hi);
}

RectTransform* RectTransform::Create(const std::string& name, Transform* parent, Scene* scene) {
    if (!scene && parent) scene = parent->gameObject()->scene();
    GameObject* go = GameObject::Create(name, scene, &RectTransform::StaticType());
    // The cast holds because the object was created with RectTransform as its transform type.
    auto* rt = static_cast<RectTransform*>(go->transform());
    if (parent) rt->SetParent(parent, false);
    return rt;
}

RectTransform* RectTransform::CastParent() const {
    Transform* p = parent();
    // Id 0 stands for no parent, as in parentRect. A parent that is not a rect is remembered as
    // null, so the failed cast is not repeated either.
    castParentId_ = p ? p->GetInstanceID() : 0;
    castParent_ = ObjectCast<RectTransform>(p);
    return castParent_;
}

const UIParts& RectTransform::FindParts() const {
    const GameObject* go = gameObject();
    partsVersion_ = go->ComponentsVersion();
    parts_.canvas = nullptr;
    parts_.mask = nullptr;
    parts_.group = nullptr;
    parts_.fitter = nullptr;
    parts_.layoutGroup = nullptr;
    parts_.graphics.clear();
    // Fills a slot only while it is empty, so the earliest component of a type wins.
    auto first = [](auto*& slot, auto* found) {
        if (!slot) slot = found;
    };
    for (const auto& c : go->Components()) {
        Component* raw = c.get();
        first(parts_.canvas, ObjectCast<Canvas>(raw));
        first(parts_.mask, ObjectCast<Mask>(raw));
        first(parts_.group, ObjectCast<CanvasGroup>(raw));
        first(parts_.fitter, ObjectCast<ContentSizeFitter>(raw));
        first(parts_.layoutGroup, ObjectCast<LayoutGroup>(raw));
        if (auto* g = ObjectCast<Graphic>(raw)) parts_.graphics.push_back(g);
    }
    return parts_;
}

// Climbs to the root on each call. Where the parent's rect is at hand, RectInside avoids that.
UIRect RectTransform::rect() const {
    if (const RectTransform* p = parentRect()) {
        const UIRect parent = p->rect();
        return RectInside(&parent);
    }
    return RectInside(nullptr);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    float parentSize = 0;
    if (const RectTransform* p = parentRect()) parentSize = p->rect().size()[i];
    // The anchors' span already supplies part of the size. Under a parent 300 wide with anchors 0
    // and 1, a size of 200 stores -100, and RectInside gets back 300 - 100 = 200.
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
    // For a 200 by 100 parent with a centred pivot, anchors at (0, 1) give the reference (-100,
    // 50); an offset of (60, -40) then puts the pivot at (-40, 10).
    const Vector2 reference = AnchorReference(*parent);
    const Vector3 want{reference + anchoredPosition, lp.z};
    if (want != lp) SetLocalPosition(want);
    // Kept so that a later outside move is measured from the reference it was made against, even
    // if the parent has changed size since.
    lastReference_ = reference;
    placed_ = true;
    // Taken after the write above, or the next placement would mistake this one for a move from
    // outside.
    placedStamp_ = ChangeStamp();
}

void RectTransform::PlaceChain() {
    // Pass 0 means no pass: nothing is taken from or stored in the per-pass cache.
    PlaceDown(0);
}

UIRect RectTransform::PlaceChain(uint64_t pass) {
    return PlaceDown(pass);
}

uint64_t RectTransform::NewPlacementPass() {
    static uint64_t last = 0;
    // Incrementing first makes 1 the first pass and leaves 0 free for that meaning.
    return ++last;
}

UIRect RectTransform::PlaceDown(uint64_t pass) {
    // Returning here also spares the climb through the parents, so siblings in one pass share
    // their ancestors' work.
    if (pass != 0 && placedPass_ == pass) return placedRect_;
    UIRect own;
    if (RectTransform* p = parentRect()) {
        // The parent has to be placed first; its returned rect then serves both calls below.
        const UIRect parent = p->PlaceDown(pass);
        PlaceInside(&parent);
        own = RectInside(&parent);
    } else {
        PlaceInside(nullptr);
        own = RectInside(nullptr);
    }
    if (pass != 0) {
        placedPass_ = pass;
        placedRect_ = own;
    }
    return own;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const UIRect r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
            Vector3{r.x + r.width, r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Placing can change local positions, hence the cast, and must precede the matrix read below.
    const_cast<RectTransform*>(this)->PlaceChain();
    auto corners = GetLocalCorners();
    const Matrix4x4 m = localToWorldMatrix();
    for (Vector3& c : corners)
        c = Vector3(m * glm::vec4(c, 1.0f));
    return corners;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local,
                                            const Ray* cameraRay, bool placed) const {
    if (!placed) const_cast<RectTransform*>(this)->PlaceChain();
    // Without a camera world units count as pixels, so the ray starts at the screen point and runs
    // straight along z.
    Vector3 origin{screen, -1.0f};
    Vector3 direction{0, 0, 1};
    if (camera) {
        const Ray ray = cameraRay ? *cameraRay : camera->ScreenPointToRay({screen, 0});
        origin = ray.origin;
        direction = ray.direction;
    }
    const Matrix4x4 toLocal = worldToLocalMatrix();
    const Vector3 o = Vector3(toLocal * glm::vec4(origin, 1.0f));
    // w = 0 keeps the matrix's translation out of the direction; the origin above uses 1 to
    // include it.
    const Vector3 d = Vector3(toLocal * glm::vec4(direction, 0.0f));
    // A ray almost parallel to the rect's plane has no usable hit and would divide by nearly zero.
    if (std::abs(d.z) < 1e-6f) return false;
    // Solves o.z + t * d.z = 0 for the local plane z = 0: o.z = -10 and d.z = 2 give t = 5.
    const float t = -o.z / d.z;
    // A negative t lies behind the camera. An overlay accepts it, since its ray's starting depth
    // is arbitrary.
    if (camera && t < 0) return false;
    local = Vector2(o + d * t);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen, const Camera* camera) const {
    Vector2 local;
    // The order matters: local is set only when the projection succeeds, and that call also places
    // the chain.
    return ScreenPointToLocalPoint(screen, camera, local) && rect().Contains(local);
}

Vector2 RectTransform::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (!camera) return Vector2(world);
    return Vector2(camera->WorldToScreenPoint(world));
}

} // namespace engine
