#include "RenderingFixture.h"

#include "engine/anim/Animator.h"

namespace engine {
namespace {

// Clips that key material properties reach the renderer's own copies only.
TEST(AnimatedMaterials, KeyedPropertiesChangeTheRenderersCopyNotTheAsset) {
    NullDevice device;
    test::SceneRender scene(device);
    auto shared = test::UnlitMaterial(Color::White());
    MeshRenderer* r = scene.AddShape("Lamp", PrimitiveType::Box, {0, 0, 5}, shared);
    ASSERT_TRUE(Animator::materialPropertySink);
    Animator::materialPropertySink(*r->transform(), "_Color", MaterialPropertyValue(Color::Red()));
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Color"), Color::Red());
    EXPECT_EQ(shared->GetColor("_Color"), Color::White());
    // A property the shader lacks is left alone rather than added.
    Animator::materialPropertySink(*r->transform(), "_NoSuchThing", MaterialPropertyValue(2.0f));
    EXPECT_FALSE(r->sharedMaterial()->HasProperty("_NoSuchThing"));
}

} // namespace
} // namespace engine
