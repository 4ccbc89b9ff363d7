// Component look-ups by type answer from the registry of types and their bases; for every type the
// content can name, that answer has to be the one the C++ classes give.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"

namespace {

TEST(RegisteredTypesTest, EveryTypeIsWhatItsRegistrationSays) {
    engine::testing::Harness harness;
    engine::GameObject* holder = engine::GameObject::Create("holder");
    holder->SetActive(false); // no creation calls: the components only have to exist
    const std::vector<const engine::TypeInfo*> types = engine::TypeRegistry::All();
    int made = 0;
    for (const engine::TypeInfo* type : types) {
        if (!type->create || type->IsA(engine::Transform::StaticType())) continue;
        engine::Component* c = holder->AddComponent(*type);
        ASSERT_NE(c, nullptr) << type->name;
        ++made;
        EXPECT_EQ(c->GetTypeInfo(), type) << type->name << " lacks TARNEL_OBJECT in its class";
        for (const engine::TypeInfo* other : types)
            EXPECT_EQ(other->isInstance(c), type->IsA(*other))
                << type->name << " against " << other->name << ": its registered base is not its class's";
    }
    EXPECT_GT(made, 0);
}

} // namespace
