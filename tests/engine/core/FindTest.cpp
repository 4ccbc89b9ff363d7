/*
 * Checks the ways to look up objects and components: by type, name, tag and path, from the whole
 * engine, one object, its children or its parents. Several small classes mix registered,
 * unregistered and non-engine bases, because a type test has to give the same answer for each
 * kind. The tests build short hierarchies with the fixture's Make and compare exact pointers, so
 * the order of results and the treatment of inactive objects matter. The last test covers answers
 * that must change when components come and go.
 */
#include <gmock/gmock.h>

#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// These three types are not registered, so telling them apart relies on the language's own type
// information.
class Base : public Behaviour {};
class Derived : public Base {};
class Unrelated : public Behaviour {};

// Registered types answer "is a" from the registry; the rest from the language.
class Marker {
public:
    // Makes the class polymorphic. It has no engine base, so a lookup can reach it only by casting
    // across from a component that also derives from it.
    virtual ~Marker() = default;
    int mark = 7;
};
class Shape : public Behaviour {
    TARNEL_OBJECT(Shape)
};
TARNEL_REGISTER(Shape, Behaviour) {}
class Square : public Shape {
    TARNEL_OBJECT(Square)
};
// Naming the direct base builds a chain, from Square through Shape to Behaviour.
TARNEL_REGISTER(Square, Shape) {}
class TinySquare : public Square {}; // not registered: its registered type is Square
// The engine object is not the first base, so a cast has to move the pointer.
class MarkedShape : public Marker, public Shape {
    TARNEL_OBJECT(MarkedShape)
public:
    int size = 3;
};
// Only Shape is named as the base, so the registration says nothing of Marker.
TARNEL_REGISTER(MarkedShape, Shape) {}

class FindTest : public EngineTest {};

TEST_F(FindTest, FindObjectOfTypeFindsSubtypesInSceneLoadOrderThenHierarchyOrder) {
    GameObject* root = Make("root");
    GameObject* deep = Make("deep", root);
    GameObject* second = Make("second");
    // It sits below root, and a subtree is searched before the next root, so it comes ahead of the
    // component on second.
    auto* inDeep = deep->AddComponent<Derived>();
    auto* inSecond = second->AddComponent<Base>();
    // Objects of this scene come after those of the first one, even though it was activated last.
    Scene* later = engine.CreateScene("Later");
    engine.ActivateScene(later);
    GameObject::Create("inLater", later)->AddComponent<Base>();

    EXPECT_EQ(engine.FindObjectOfType<Base>(), inDeep);
    EXPECT_EQ(engine.FindObjectOfType<Derived>(), inDeep);
    EXPECT_EQ(engine.FindObjectOfType<Unrelated>(), nullptr);
    std::vector<Base*> all = engine.FindObjectsOfType<Base>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], inDeep);
    EXPECT_EQ(all[1], inSecond);
    EXPECT_EQ(all[2]->gameObject()->name, "inLater");

    // Moving "second" before "root" changes the hierarchy order.
    second->transform()->SetAsFirstSibling();
    // Both objects are in the same scene, so the new sibling order alone decides which is found
    // first.
    EXPECT_EQ(engine.FindObjectOfType<Base>(), inSecond);
}

TEST_F(FindTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* off = Make("off");
    auto* offComp = off->AddComponent<Base>();
    off->SetActive(false);
    Scene* later = engine.CreateScene("Later");
    engine.ActivateScene(later);
    auto* on = GameObject::Create("on", later)->AddComponent<Base>();

    // The switched-off object is in the earlier scene and would win by order; it is passed over
    // unless inactive objects are asked for.
    EXPECT_EQ(engine.FindObjectOfType<Base>(), on);
    EXPECT_EQ(engine.FindObjectOfType<Base>(true), offComp);
    EXPECT_EQ(engine.FindObjectsOfType<Base>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Base>(true).size(), 2u);
}

TEST_F(FindTest, GameObjectFindByNameAndPath) {
    GameObject* a = Make("a");
    GameObject* b = Make("b", a);
    GameObject* c = Make("c", b);
    GameObject* hidden = Make("hidden", a);
    hidden->SetActive(false);
    Make("c"); // a root of the same name, later in order

    struct Case {
        const char* query;
        GameObject* expected;
    };
    // A single name matches at any depth, and the nested c comes before the root of that name. A
    // path starts at a root and names every level, so "b/c" and "a/c" find nothing. Inactive
    // objects are not found either way.
    for (Case k :
         {Case{"a", a}, Case{"b", b}, Case{"c", c}, Case{"a/b", b}, Case{"a/b/c", c}, Case{"b/c", nullptr},
          Case{"a/c", nullptr}, Case{"hidden", nullptr}, Case{"a/hidden", nullptr}, Case{"x", nullptr}})
        EXPECT_EQ(GameObject::Find(k.query), k.expected) << k.query;
}

TEST_F(FindTest, FindWithTagSkipsInactive) {
    GameObject* off = Make("off");
    off->tag = "Player";
    off->SetActive(false);
    GameObject* on = Make("on");
    on->tag = "Player";
    Make("other");
    EXPECT_EQ(GameObject::FindWithTag("Player"), on);
    EXPECT_EQ(GameObject::FindWithTag("Missing"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), std::vector<GameObject*>{on});
}

TEST_F(FindTest, TransformFindWalksAPathOfChildrenIncludingInactive) {
    GameObject* a = Make("a");
    GameObject* b = Make("b", a);
    GameObject* c = Make("c", b);
    // Unlike GameObject::Find, the search from a transform still finds this child and passes
    // through it to c.
    b->SetActive(false);
    EXPECT_EQ(a->transform()->Find("b"), b->transform());
    EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
    EXPECT_EQ(a->transform()->Find("c"), nullptr) << "only direct children by name";
    EXPECT_EQ(a->transform()->Find("b/x"), nullptr);
    // An empty path gives nullptr and not the transform itself.
    EXPECT_EQ(a->transform()->Find(""), nullptr);
}

TEST_F(FindTest, ComponentsInChildrenAndParentWithIncludeInactive) {
    GameObject* top = Make("top");
    GameObject* mid = Make("mid", top);
    GameObject* leaf = Make("leaf", mid);
    GameObject* sibling = Make("sibling", top);
    // Components are added to leaf, sibling and top in that order, so the expected results can
    // come only from the hierarchy and not from the order of adding.
    auto* inLeaf = leaf->AddComponent<Derived>();
    auto* inSibling = sibling->AddComponent<Base>();
    auto* inTop = top->AddComponent<Base>();

    EXPECT_EQ(top->GetComponentInChildren<Base>(), inTop) << "self first";
    // The object has no such component itself, so the search goes down to leaf.
    EXPECT_EQ(mid->GetComponentInChildren<Base>(), inLeaf);
    EXPECT_EQ(top->GetComponentInChildren<Derived>(), inLeaf);
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), inLeaf);
    EXPECT_EQ(mid->GetComponentInParent<Base>(), inTop);
    EXPECT_EQ(top->GetComponentsInChildren<Base>(), (std::vector<Base*>{inTop, inLeaf, inSibling}));

    // Only mid is switched off, but leaf below it counts as inactive too, which takes its
    // component out of the default searches.
    mid->SetActive(false);
    EXPECT_EQ(top->GetComponentInChildren<Derived>(), nullptr);
    EXPECT_EQ(top->GetComponentInChildren<Derived>(true), inLeaf);
    EXPECT_EQ(top->GetComponentsInChildren<Base>(), (std::vector<Base*>{inTop, inSibling}));
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), inTop) << "inactive levels are passed over";
    EXPECT_EQ(leaf->GetComponentInParent<Base>(true), inLeaf);
    // The walk reaches the root without a match and ends in nullptr, even with inactive levels
    // included.
    EXPECT_EQ(inLeaf->GetComponentInParent<Unrelated>(true), nullptr);
}

TEST_F(FindTest, LookupsByTypeFollowTheClassesForRegisteredUnregisteredAndInterfaceTypes) {
    GameObject* parent = Make("parent");
    GameObject* go = Make("go", parent);
    // The order of these four calls is the order in which the lookups below must list the
    // components.
    auto* plain = go->AddComponent<Shape>();
    auto* tiny = go->AddComponent<TinySquare>();
    auto* marked = go->AddComponent<MarkedShape>();
    auto* other = go->AddComponent<Unrelated>();

    EXPECT_EQ(go->GetComponent<Shape>(), plain);
    // No component is exactly a Square, so the first subtype is the answer.
    EXPECT_EQ(go->GetComponent<Square>(), tiny);
    EXPECT_EQ(go->GetComponent<TinySquare>(), tiny);
    EXPECT_EQ(go->GetComponent<Unrelated>(), other);
    // Asserted, because the next line reads through the pointer. The value 3 comes out right only
    // if the cast landed on the start of the object.
    ASSERT_EQ(go->GetComponent<MarkedShape>(), marked);
    EXPECT_EQ(go->GetComponent<MarkedShape>()->size, 3);
    // The Marker part has an address of its own within the object, so the lookup must return the
    // same adjusted pointer as the static_cast.
    ASSERT_EQ(go->GetComponent<Marker>(), static_cast<Marker*>(marked));
    EXPECT_EQ(go->GetComponent<Marker>()->mark, 7);
    EXPECT_THAT(go->GetComponents<Shape>(), ::testing::ElementsAre(plain, tiny, marked));
    // The object's Transform is not in the list, so it does not count as a Behaviour.
    EXPECT_THAT(go->GetComponents<Behaviour>(), ::testing::ElementsAre(plain, tiny, marked, other));
    EXPECT_EQ(parent->GetComponentInChildren<Square>(), tiny);
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    // GetComponent looks at the object alone and ignores the components of its child.
    EXPECT_EQ(parent->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<MarkedShape>(), marked);
    EXPECT_EQ(engine.FindObjectsOfType<Square>().size(), 1u);

    Object* asObject = marked;
    EXPECT_EQ(ObjectCast<Shape>(asObject), static_cast<Shape*>(marked));
    // MarkedShape and Square both derive from Shape, but neither is the other, so a cast between
    // these branches fails.
    EXPECT_EQ(ObjectCast<Square>(asObject), nullptr);
    EXPECT_EQ(ObjectCast<GameObject>(asObject), nullptr);
    // A GameObject is an Object but not a Component, and a failed cast gives nullptr. The next
    // line shows that casting also works through a const pointer.
    EXPECT_EQ(ObjectCast<Component>(static_cast<Object*>(go)), nullptr);
    EXPECT_EQ(ObjectCast<GameObject>(static_cast<const Object*>(go)), go);
    EXPECT_EQ(ObjectCast<Shape>(static_cast<Object*>(nullptr)), nullptr);
}

// A lookup by type is remembered per object: adding or removing a component must show at once.
TEST_F(FindTest, ALookupByTypeSeesTheComponentsAddedAndRemovedSinceTheLastOne) {
    GameObject* go = Make("go");
    // Asked before anything is added, so that a remembered "none" would be caught by the next
    // lookup.
    EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
    auto* square = go->AddComponent<Square>();
    EXPECT_EQ(go->GetComponent<Shape>(), square) << "added after a lookup that found none";
    // An exact match does not beat a subtype: the component added first stays the answer.
    auto* plain = go->AddComponent<Shape>();
    EXPECT_EQ(go->GetComponent<Shape>(), square) << "the first one stays the answer";
    EXPECT_EQ(go->GetComponent<Square>(), square);

    // Takes effect at once, so the remembered answer for both types must be dropped before the
    // next line.
    Object::DestroyImmediate(square);
    EXPECT_EQ(go->GetComponent<Shape>(), plain) << "the next one once the first is gone";
    EXPECT_EQ(go->GetComponent<Square>(), nullptr);

    // Destruction is put off here, in contrast to DestroyImmediate above, so the pointer can still
    // be compared and found until the frame has run.
    Object::Destroy(plain);
    EXPECT_EQ(go->GetComponent<Shape>(), plain) << "still listed until the end of the frame";
    Frames(1);
    EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
    // Forgetting the removed components must leave the lookup of the remaining one intact.
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
}

} // namespace
