/*
 * Checks RunPendingCreation, which runs the Awake calls still owed to an object and its
 * descendants without enabling them. The tests use an owner that switches its children off during
 * its own Awake, so activation would otherwise pass them by.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/core/EngineFixture.h"

using namespace enginetest;
using ::testing::ElementsAre;

namespace {

// Switches its children off during its own creation, creating them first when asked.
class HidesChildrenInAwake : public Recorder {
public:
    bool createFirst = false;
    void Awake() override {
        Recorder::Awake();
        // Works on a copy of the child list, so the loop does not depend on that list while the
        // calls inside it run callbacks.
        for (engine::Transform* child : std::vector<engine::Transform*>(transform()->Children())) {
            // Has to come before SetActive(false), because pending creation does nothing for an
            // inactive object.
            if (createFirst) child->gameObject()->RunPendingCreation();
            child->gameObject()->SetActive(false);
        }
    }
};

} // namespace

TEST_F(EngineTest, ObjectsSwitchedOffDuringTheirOwnersCreationAreCreatedWhenTheOwnerAsks) {
    for (bool createFirst : {false, true}) {
        engine::GameObject* root = Make(createFirst ? "q" : "p");
        root->SetActive(false);
        engine::GameObject* child = Make("c", root);
        child->AddComponent<Recorder>();
        Make("g", child)->AddComponent<Recorder>();
        // The root is still inactive, so its Awake has not run and createFirst can be set after
        // the component is attached.
        root->AddComponent<HidesChildrenInAwake>()->createFirst = createFirst;
        Take();
        root->SetActive(true);
        if (createFirst)
            EXPECT_THAT(Take(), ElementsAre("q.Awake", "c.Awake", "g.Awake", "q.OnEnable"));
        else
            EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable"));
        // Their first activation then only enables them.
        child->SetActive(true);
        // The grandchild's own active flag was not touched, so it comes back together with the
        // child. Those created earlier are not given a second Awake.
        if (createFirst)
            EXPECT_THAT(Take(), ElementsAre("c.OnEnable", "g.OnEnable"));
        else
            EXPECT_THAT(Take(), ElementsAre("c.Awake", "c.OnEnable", "g.Awake", "g.OnEnable"));
    }
}

TEST_F(EngineTest, PendingCreationSkipsInactiveObjectsAndRunsOnce) {
    engine::GameObject* root = Make("r");
    root->AddComponent<Recorder>();
    engine::GameObject* off = Make("off", root);
    off->SetActive(false);
    off->AddComponent<Recorder>();
    Take();
    // The root has had its Awake already and its child is off, so there is nothing to run. Asking
    // the inactive object directly changes nothing either.
    root->RunPendingCreation();
    off->RunPendingCreation();
    EXPECT_TRUE(Take().empty());
}
