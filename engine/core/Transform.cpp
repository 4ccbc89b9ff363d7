/*
 * Stores position, rotation and scale relative to the parent and derives world values from them
 * along the parent chain. Local setters end in Touch, which marks the cached world matrix and
 * rotation stale for the whole subtree, and Refresh rebuilds one transform's cache from its
 * parent's. World setters first convert into the parent's space and then use the local ones.
 * Points and vectors are mapped by walking the chain, without the cached matrix. Changing the
 * parent also updates the scene's root list and, between scenes, moves ownership of the subtree.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform::~Transform() = default;

// The stamp and hasChanged change on this transform alone; its descendants only have their caches
// marked stale.
void Transform::Touch() {
    ++stamp_;
    hasChanged = true;
    MarkWorldStale();
}

void Transform::MarkWorldStale() {
    // A stale transform's subtree is stale already.
    if (world_.stale) return;
    // Stopping early at a stale node works because Refresh asks for the parent's World() before it
    // clears its own flag.
    world_.stale = true;
    for (Transform* c : children_)
        c->MarkWorldStale();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Unit length matters because the products and inverses elsewhere treat this as a pure
    // rotation.
    localRotation_ = NormalizeSafe(q);
    Touch();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}

const Transform::WorldCache& Transform::Refresh() const {
    // One counter serves all transforms, so a version number is not shared by two refreshes, even
    // of different transforms.
    static uint64_t lastVersion = 0;
    const WorldCache* above = parent_ ? &parent_->World() : nullptr;
    WorldCache& w = world_;
    const Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
    w.toWorld = above ? above->toWorld * local : local;
    // Kept apart from the matrix, whose axes also carry scale. Normalising at each level stops
    // rounding errors from growing down a deep chain.
    w.rotation = above ? NormalizeSafe(above->rotation * localRotation_) : localRotation_;
    w.version = ++lastVersion;
    w.stale = false;
    // The inverse belongs to the old matrix; worldToLocalMatrix computes a new one when it is
    // asked for.
    w.hasInverse = false;
    return w;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    return World().toWorld;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    // Called for its effect: a refresh clears hasInverse, so it has to come before the test.
    World();
    if (!world_.hasInverse) {
        world_.toLocal = glm::inverse(world_.toWorld);
        world_.hasInverse = true;
    }
    return world_.toLocal;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return World().rotation;
}

// Removes the parent's world rotation from the left. With the parent turned 90 degrees about Y and
// the same rotation asked for, the local one becomes identity.
void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * NormalizeSafe(q) : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies the scales axis by axis and ignores rotations between the levels, so under a rotated,
// unevenly scaled parent it is only an approximation.
Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // Scale, then rotation, then offset. With local position (1, 0, 0), scale 2 and no rotation,
    // the point (1, 0, 0) becomes (3, 0, 0) in the parent's space.
    Vector3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // The recursion undoes the root first and this transform last, the reverse of TransformPoint.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to 0 has no inverse; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

// Applies rotation only, so the length stays; TransformVector applies scale as well.
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 unrotated = glm::inverse(localRotation_) * inParent;
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::Translate(const Vector3& v, Space space) {
    // In Self space the step follows the object's axes but not its scale, so its length is in
    // world units.
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion q = Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = AngleAxis(degrees, axis);
    // Turns the offset from the point, then the object by the same amount: from (2, 0, 0), 180
    // degrees about Y around the origin leads to (-2, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // The squared length is compared, so a target nearer than about 0.000001 gives no usable
    // direction and the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Each part of "Arm/Hand" names a direct child of the node before it. The first child with a
// matching name is taken, and the search does not go back to try a later one of the same name.
Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : node->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        node = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path never leaves this transform and gives null.
    return node == this ? nullptr : const_cast<Transform*>(node);
}

// A transform counts as its own child here, which makes SetParent refuse the transform itself as
// parent too.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject()->scene()->Roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject()->scene()->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the index is the final place: moving A of A, B, C to 5 gives
    // B, C, A.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop needs a copy.
    auto copy = children_;
    for (Transform* c : copy)
        c->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    GameObject* go = gameObject();
    // World values are read while the old parent is still linked; afterwards they could not be
    // recovered.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    if (parent_)
        std::erase(parent_->children_, this);
    else
        go->scene()->RemoveRoot(this);

    if (newParent && newParent->gameObject()->scene() != go->scene()) {
        // The subtree moves to the new parent's scene.
        Scene* to = newParent->gameObject()->scene();
        // The subtree is listed first so that no object changes owner during the walk.
        std::vector<GameObject*> subtree;
        go->Walk(true, [&](const GameObject& g) {
            subtree.push_back(const_cast<GameObject*>(&g));
            return true;
        });
        for (GameObject* g : subtree)
            to->Adopt(g->scene()->Release(g));
    }
    parent_ = newParent;
    MarkWorldStale();
    if (parent_)
        parent_->children_.push_back(this);
    else
        go->scene()->AddRoot(this);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // World scale 6 under a parent scale of 2 gives local 3. Under a parent scale of 0 the
        // world value itself is kept as the local one.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // Covers the scale written directly above, and the case where the local values stay but the
    // parent differs.
    Touch();
    go->UpdateActiveInHierarchy();
}

} // namespace engine
