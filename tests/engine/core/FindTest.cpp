#include <gmock/gmock.h>

#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class Base : public Behaviour {};
class Derived : public Base {};
class Unrelated : public Behaviour {};

class FindTest : public EngineTest {};

TEST_F(FindTest, FindObjectOfTypeFindsSubtypesInSceneLoadOrderThenHierarchyOrder) {
    GameObject* root = Make("root");
    GameObject* deep = Make("deep", root);
    GameObject* second = Make("second");
    auto* inDeep = deep->AddComponent<Derived>();
    auto* inSecond = second->AddComponent<Base>();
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
    EXPECT_EQ(engine.FindObjectOfType<Base>(), inSecond);
}

TEST_F(FindTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* off = Make("off");
    auto* offComp = off->AddComponent<Base>();
    off->SetActive(false);
    Scene* later = engine.CreateScene("Later");
    engine.ActivateScene(later);
    auto* on = GameObject::Create("on", later)->AddComponent<Base>();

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
    b->SetActive(false);
    EXPECT_EQ(a->transform()->Find("b"), b->transform());
    EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
    EXPECT_EQ(a->transform()->Find("c"), nullptr) << "only direct children by name";
    EXPECT_EQ(a->transform()->Find("b/x"), nullptr);
    EXPECT_EQ(a->transform()->Find(""), nullptr);
}

TEST_F(FindTest, ComponentsInChildrenAndParentWithIncludeInactive) {
    GameObject* top = Make("top");
    GameObject* mid = Make("mid", top);
    GameObject* leaf = Make("leaf", mid);
    GameObject* sibling = Make("sibling", top);
    auto* inLeaf = leaf->AddComponent<Derived>();
    auto* inSibling = sibling->AddComponent<Base>();
    auto* inTop = top->AddComponent<Base>();

    EXPECT_EQ(top->GetComponentInChildren<Base>(), inTop) << "self first";
    EXPECT_EQ(mid->GetComponentInChildren<Base>(), inLeaf);
    EXPECT_EQ(top->GetComponentInChildren<Derived>(), inLeaf);
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), inLeaf);
    EXPECT_EQ(mid->GetComponentInParent<Base>(), inTop);
    EXPECT_EQ(top->GetComponentsInChildren<Base>(), (std::vector<Base*>{inTop, inLeaf, inSibling}));

    mid->SetActive(false);
    EXPECT_EQ(top->GetComponentInChildren<Derived>(), nullptr);
    EXPECT_EQ(top->GetComponentInChildren<Derived>(true), inLeaf);
    EXPECT_EQ(top->GetComponentsInChildren<Base>(), (std::vector<Base*>{inTop, inSibling}));
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), inTop) << "inactive levels are passed over";
    EXPECT_EQ(leaf->GetComponentInParent<Base>(true), inLeaf);
    EXPECT_EQ(inLeaf->GetComponentInParent<Unrelated>(true), nullptr);
}

} // namespace
