/*
 * Checks how a transform's world pose follows from its local pose and its parents, and how the
 * hierarchy keeps its order and its active state. Expected positions are worked out by hand for
 * one rotated and scaled parent. The test of kept poses instead rebuilds the world matrix from
 * local values after a change and compares the two. Floats are compared with a tolerance of 1e-4.
 */
#include <gmock/gmock.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Same rotation: q and -q are equal rotations.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, const char* what) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so it is
    // 1 or -1 for equal rotations, and abs joins the two cases.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << what;
}

class TransformTest : public EngineTest {
protected:
    // A parent at (1, 2, 3), turned 90 degrees about +Y and scaled 2.
    Transform* MakeParent() {
        Transform* p = Make("parent")->transform();
        p->SetLocalPosition({1, 2, 3});
        p->SetLocalEulerAngles({0, 90, 0});
        p->SetLocalScale({2, 2, 2});
        return p;
    }
};

TEST_F(TransformTest, WorldPoseThroughRotatedScaledParent) {
    Transform* p = MakeParent();
    Transform* c = Make("child")->transform();
    c->SetParent(p, false);
    // The point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by (1, 2, 3),
    // which gives (3, 2, 3). The two turns of 90 add up to 180, so forward points along -Z.
    c->SetLocalPosition({0, 0, 1});
    c->SetLocalEulerAngles({0, 90, 0});

    // Left-handed, +Y up: turning +Z by 90 about +Y gives +X.
    ExpectNear(c->position(), {3, 2, 3}, "position");
    ExpectSameRotation(c->rotation(), Euler(0, 180, 0), "rotation");
    ExpectNear(c->eulerAngles(), {0, 180, 0}, "euler");
    ExpectNear(c->forward(), {0, 0, -1}, "forward");
    ExpectNear(c->lossyScale(), {2, 2, 2}, "scale");
    ExpectNear(MultiplyPoint3x4(c->localToWorldMatrix(), {0, 0, 0}), {3, 2, 3}, "matrix");
    ExpectNear(c->InverseTransformPoint(c->position()), {0, 0, 0}, "inverse");

    // The way back: the offset from the parent is (0, 0, 2), turning it back gives (-2, 0, 0), and
    // dividing by the scale of 2 gives (-1, 0, 0).
    c->SetPosition({1, 2, 5});
    ExpectNear(c->localPosition(), {-1, 0, 0}, "local from world");
}

// The world matrix and rotation are kept between calls; every change on the transform or above it shows,
// in them and in the world stamp, also when only part of the chain was read between changes.
TEST_F(TransformTest, TheKeptWorldPoseFollowsEveryChangeOnOrAboveTheTransform) {
    Transform* top = Make("top")->transform();
    Transform* mid = Make("mid")->transform();
    Transform* leaf = Make("leaf")->transform();
    Transform* other = MakeParent();
    mid->SetParent(top, false);
    leaf->SetParent(mid, false);
    leaf->SetLocalPosition({0, 0, 1});
    // The changes run in this order on the same transforms and add up, so moving or dropping one
    // alters the poses that later ones start from.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the top moves",
         [&] {
             top->SetLocalPosition({5, 0, 0});
         }},
        {"the middle turns",
         [&] {
             mid->SetLocalEulerAngles({0, 90, 0});
         }},
        {"the top scales",
         [&] {
             // The uneven scale matters once the leaf is tilted about X: the world matrix is then
             // skewed and cannot be rebuilt from a position, a rotation and a scale.
             top->SetLocalScale({2, 3, 2});
         }},
        {"the leaf turns",
         [&] {
             leaf->SetLocalEulerAngles({30, 0, 0});
         }},
        {"the top moves twice, the middle read between",
         [&] {
             top->SetLocalPosition({1, 0, 0});
             (void)mid->localToWorldMatrix();
             // The read above refreshed the middle but not the leaf. This second move must still
             // reach the leaf, even though it was already out of date.
             top->SetLocalPosition({0, 2, 0});
         }},
        {"the middle moves after only the top was read",
         [&] {
             mid->SetLocalPosition({0, 0, 3});
             (void)top->localToWorldMatrix();
             // Reading the top does not bring the middle up to date, so a second change arrives
             // while the first is still waiting to be worked out.
             mid->SetLocalPosition({0, 1, 3});
         }},
        {"the middle changes parent", [&] { mid->SetParent(other, false); }},
        {"the new parent moves",
         [&] {
             // The middle now hangs under this transform, so the change has to reach the leaf
             // through the new chain.
             other->SetPosition({-4, 1, 0});
         }},
        {"the middle leaves its parent", [&] { mid->SetParent(nullptr, false); }},
    };
    for (const auto& [what, change] : changes) {
        // Worked out, and so kept, before the change.
        (void)leaf->localToWorldMatrix();
        (void)leaf->worldToLocalMatrix();
        (void)leaf->rotation();
        // Reading the stamp twice must give the same value, or those who compare stamps would see
        // changes where there are none.
        const uint64_t stamp = leaf->WorldStamp();
        EXPECT_EQ(leaf->WorldStamp(), stamp) << what << ": nothing changed";
        change();
        EXPECT_NE(leaf->WorldStamp(), stamp) << what;
        Matrix4x4 expected(1.0f);
        // The identity rotation, with w given first.
        Quaternion rotation{1, 0, 0, 0};
        for (const Transform* t = leaf; t; t = t->parent()) {
            // Goes from the leaf up to the root, so an ancestor's matrix is put on the left. Local
            // values alone are used, which keeps the result independent of the kept world pose.
            expected = TRS(t->localPosition(), t->localRotation(), t->localScale()) * expected;
            rotation = t->localRotation() * rotation;
        }
        const Matrix4x4 world = leaf->localToWorldMatrix();
        // Multiplying by the inverse must give the identity, which catches an inverse left over
        // from before the change.
        const Matrix4x4 back = leaf->worldToLocalMatrix() * world;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                EXPECT_NEAR(world[col][row], expected[col][row], 1e-4f) << what;
                EXPECT_NEAR(back[col][row], col == row ? 1.0f : 0.0f, 1e-4f) << what;
            }
        ExpectSameRotation(leaf->rotation(), rotation, what);
    }
}

TEST_F(TransformTest, SetParentWithWorldPositionStaysKeepsWorldPose) {
    Transform* p = MakeParent();
    Transform* c = Make("child")->transform();
    c->SetPosition({4, 5, 6});
    c->SetRotation(Euler(10, 20, 30));
    c->SetLocalScale({4, 4, 4});

    // Without a second argument the world pose is kept and the local values are recalculated: a
    // world scale of 4 under a parent scaled by 2 becomes a local 2.
    c->SetParent(p);
    ExpectNear(c->position(), {4, 5, 6}, "position kept");
    ExpectSameRotation(c->rotation(), Euler(10, 20, 30), "rotation kept");
    ExpectNear(c->lossyScale(), {4, 4, 4}, "scale kept");
    ExpectNear(c->localScale(), {2, 2, 2}, "local scale");

    c->SetParent(nullptr);
    ExpectNear(c->position(), {4, 5, 6}, "position kept at root");
    ExpectNear(c->localScale(), {4, 4, 4}, "scale back");

    c->SetLocalPosition({0, 0, 1});
    // Passing false keeps the local values instead, so the world position jumps to where the
    // parent puts (0, 0, 1).
    c->SetParent(p, false);
    ExpectNear(c->localPosition(), {0, 0, 1}, "local kept");
    ExpectNear(c->position(), {3, 2, 3}, "moved with parent");
}

TEST_F(TransformTest, SiblingIndexOrdersChildrenAndRoots) {
    Transform* p = Make("p")->transform();
    Transform* a = Make("a", p->gameObject())->transform();
    Transform* b = Make("b", p->gameObject())->transform();
    Transform* c = Make("c", p->gameObject())->transform();
    EXPECT_EQ(b->GetSiblingIndex(), 1);

    // The order goes from a, b, c to c, a, b, and SetAsLastSibling then restores it.
    c->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(p->GetChild(1), a);
    EXPECT_EQ(p->GetChild(2), b);
    c->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), c);
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    // An index past the end is brought down to the last place, 2 of three children. GetChild does
    // not clamp and gives null for 3 and -1.
    a->SetSiblingIndex(99);
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    EXPECT_EQ(p->GetChild(3), nullptr);
    EXPECT_EQ(p->GetChild(-1), nullptr);

    Transform* r = Make("r")->transform();
    // Roots are ordered like children: p was made first and holds index 0.
    EXPECT_EQ(r->GetSiblingIndex(), 1);
    r->SetAsFirstSibling();
    EXPECT_EQ(scene->Roots().front(), r);
}

TEST_F(TransformTest, ParentCycleIsRefused) {
    Transform* a = Make("a")->transform();
    Transform* b = Make("b", a->gameObject())->transform();
    // Here b is already a child of a, so the call would close a loop. It is refused and both
    // parent links stay as they were, which keeps walks up the chain finite.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
    GameObject* off = Make("off");
    off->SetActive(false);
    GameObject* c = Make("c");
    c->AddComponent<Recorder>();
    Take();
    c->transform()->SetParent(off->transform());
    // The object's own flag is untouched; it is inactive because of its new parent. The component
    // is told through a single OnDisable, as when the object itself is switched off.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(Take(), Lines{"c.OnDisable"});
}

} // namespace
