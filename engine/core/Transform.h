#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a game object, relative to its parent, with ordered children.
class Transform : public Component {
    TARNEL_OBJECT(Transform)
public:
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return Forward(rotation()); }
    Vector3 right() const { return Right(rotation()); }
    Vector3 up() const { return Up(rotation()); }
    void SetForward(const Vector3& f) { SetRotation(LookRotation(f)); }

    // Kept from the last call until this transform or one above it changes.
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& v, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = kVectorUp);
    void LookAt(const Transform& target, const Vector3& worldUp = kVectorUp) {
        LookAt(target.position(), worldUp);
    }

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like moving an object in the hierarchy.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void DetachChildren();

    // Bumped on every change of this transform's local values; world changes show in an ancestor's stamp too.
    uint64_t ChangeStamp() const { return stamp_; }
    // Changes when the world pose may have changed: after a change of this transform or one above it.
    uint64_t WorldStamp() const { return World().version; }
    bool hasChanged = false;

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    void Touch();
    void MarkWorldStale();

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t stamp_ = 0;

    // The world matrix and rotation as last worked out, good until this transform or one above it changes:
    // a change marks the transform and everything below it stale, so a read of a fresh one costs nothing
    // and a stale one is worked out again from its parent's. Stale implies stale below.
    struct WorldCache {
        Matrix4x4 toWorld{1.0f};
        Matrix4x4 toLocal{1.0f};
        Quaternion rotation{1, 0, 0, 0};
        uint64_t version = 0; // unique across all transforms, new each time the pose is worked out
        bool stale = true;
        bool hasInverse = false;
    };
    mutable WorldCache world_;
    const WorldCache& World() const { return world_.stale ? Refresh() : world_; }
    const WorldCache& Refresh() const;
};

} // namespace engine
