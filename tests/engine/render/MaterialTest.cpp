/*
 * Checks how a material answers from its shader and from the values set on it. A table asks
 * shipped shaders by name which properties they declare; the other tests set, copy and read
 * materials, then look up a shader that is missing and one that does not parse. Both fixtures hold
 * a NullDevice, which has to exist before the first Material because shader lookup gives null
 * without a current device. Loading failures are observed through a LogCapture opened ahead of the
 * lookup it watches.
 */
#include "engine/render/Material.h"
#include "engine/core/Log.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

struct PropertyCase {
    const char* shader;
    const char* property;
    bool declared;
};

class MaterialHasProperty : public testing::TestWithParam<PropertyCase> {
protected:
    // Built before the test body and destroyed after it, so the local Material never outlives the
    // device its shader was looked up through.
    NullDevice device_;
};

TEST_P(MaterialHasProperty, FollowsTheShadersDeclarations) {
    const PropertyCase& c = GetParam();
    Material material(c.shader);
    // HasProperty is also false for a material without a shader, so without this stop a row that
    // expects false would pass on a misspelt shader name.
    ASSERT_TRUE(material.GetShader()) << c.shader;
    EXPECT_EQ(material.HasProperty(c.property), c.declared) << c.shader << " " << c.property;
}

// The name generator joins shader and property, so {"Lit", "_Color"} runs as Lit_Color. gtest
// needs unique names within a suite, so a pair may appear only once.
INSTANTIATE_TEST_SUITE_P(
    ShippedShaders, MaterialHasProperty,
    testing::Values(PropertyCase{"Lit", "_Color", true}, PropertyCase{"Lit", "_MainTex", true},
                    PropertyCase{"Lit", "_Emission", true}, PropertyCase{"Lit", "_TintColor", false},
                    PropertyCase{"Lit", "u_Model", false}, PropertyCase{"LitTransparent", "_Color", true},
                    PropertyCase{"Unlit", "_Color", true}, PropertyCase{"Unlit", "_Emission", false},
                    PropertyCase{"Tint", "_TintColor", true}, PropertyCase{"Emissive", "_Emission", true},
                    PropertyCase{"Dissolve", "_DissolveAmount", true},
                    PropertyCase{"Dissolve", "_Cutoff", true}, PropertyCase{"Dissolve", "_Color", true},
                    PropertyCase{"Rim", "_RimGlow", true}, PropertyCase{"Bloom", "_Threshold", true},
                    PropertyCase{"Bloom", "_SampleScale", true}, PropertyCase{"Bloom", "_Intensity", true},
                    PropertyCase{"Bloom", "_BaseTex", true}, PropertyCase{"LightShaft", "_LightPos", true},
                    PropertyCase{"LightShaft", "_Weight", true},
                    PropertyCase{"SonarRings", "_RingIntensityScale", true},
                    PropertyCase{"SonarRings", "_MainTex", true}, PropertyCase{"UI", "_MainTex", true},
                    PropertyCase{"UI", "_Color", true}, PropertyCase{"Blit", "_MainTex", true}),
    [](const auto& info) { return std::string(info.param.shader) + std::string(info.param.property); });

class MaterialTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so a test that changes settings through its
    // device, as the one that moves the shader root does, leaves the next test to start with a new
    // device.
    NullDevice device_;
};

TEST_F(MaterialTest, UnsetValuesComeFromTheShaderDefaults) {
    Material dissolve("Dissolve");
    EXPECT_EQ(dissolve.GetColor("_Color"), Color::White());
    // Has to match the default written in the Dissolve shader; changing one means changing the
    // other.
    EXPECT_FLOAT_EQ(dissolve.GetFloat("_EdgeWidth"), 0.06f);
    // A name the shader does not declare reads as zero instead of failing, so a misspelt property
    // gives no signal at the call.
    EXPECT_FLOAT_EQ(dissolve.GetFloat("_Undeclared"), 0.0f);
    EXPECT_EQ(dissolve.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(dissolve.GetTextureScale("_MainTex"), glm::vec2(1.0f));
    EXPECT_EQ(dissolve.GetTextureOffset("_MainTex"), glm::vec2(0.0f));
}

TEST_F(MaterialTest, StoresEachKindOfValueByName) {
    Material m("SonarRings");
    auto texture = std::make_shared<Texture2D>(2, 2);
    // The four components differ, so a setter or getter that swapped two of them would be caught
    // below.
    m.SetColor("_Color", {0.1f, 0.2f, 0.3f, 0.4f});
    m.SetFloat("_RingIntensityScale", 4.8f);
    m.SetInt("_Count", 3);
    m.SetVector("_Offset", {1, 2, 3, 4});
    m.SetMatrix("_Frame", glm::mat4(2.0f));
    m.SetVectorArray("_Rings", {{1, 2, 3, 0.5f}});
    m.SetFloatArray("_RingIntensity", {5.0f});
    m.SetTexture("_MainTex", texture);
    m.SetTextureScale("_MainTex", {2, 3});
    m.SetTextureOffset("_MainTex", {0.5f, -0.25f});

    EXPECT_EQ(m.GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(m.GetFloat("_RingIntensityScale"), 4.8f);
    EXPECT_EQ(m.GetInt("_Count"), 3);
    EXPECT_EQ(m.GetVector("_Offset"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(m.GetMatrix("_Frame"), glm::mat4(2.0f));
    EXPECT_EQ(m.GetVectorArray("_Rings"), (std::vector<glm::vec4>{{1, 2, 3, 0.5f}}));
    EXPECT_EQ(m.GetFloatArray("_RingIntensity"), (std::vector<float>{5.0f}));
    // Compares pointers, not pixels: the main texture is the same object that was stored under
    // "_MainTex" by name.
    EXPECT_EQ(m.GetMainTexture(), texture);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(2, 3));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.5f, -0.25f));
}

TEST_F(MaterialTest, CopiesChangeIndependentlyAndShareTextures) {
    Material shared("Lit");
    auto texture = std::make_shared<Texture2D>(1, 1);
    shared.SetMainTexture(texture);
    shared.SetColor("_Color", Color::Red());

    // The copy starts with the red colour and the texture. Each later edit is made on the copy and
    // then looked for in the original, while equal pointers show that the texture and shader are
    // shared and not duplicated.
    Material instance(shared);
    instance.SetColor("_Color", Color::Green());
    instance.SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(shared.GetColor("_Color"), Color::Red());
    EXPECT_EQ(shared.GetTextureOffset("_MainTex"), glm::vec2(0));
    EXPECT_EQ(instance.GetMainTexture(), texture);
    EXPECT_EQ(instance.GetShader(), shared.GetShader());
}

TEST_F(MaterialTest, PassesAndQueuesComeFromTheShader) {
    Material bloom("Bloom");
    EXPECT_EQ(bloom.PassCount(), 7);
    // Pass indices follow the order of the passes in the shader file, so a pass inserted before
    // Composite would shift 4, 5 and 6 and break these checks.
    EXPECT_EQ(bloom.GetShader()->Pass(4).name, "Composite");
    EXPECT_EQ(bloom.GetShader()->Pass(5).name, "CompositeWithShafts");
    EXPECT_EQ(bloom.GetShader()->Pass(6).name, "CompositeScaled");

    Material opaque("Lit"), glass("LitTransparent");
    EXPECT_FALSE(opaque.IsTransparent());
    EXPECT_TRUE(glass.IsTransparent());
    // A queue set on the material wins over the shader's, and IsTransparent follows the queue in
    // effect, so even an opaque shader then counts as transparent. Setting -1 drops the override
    // and the shader's geometry queue shows again.
    opaque.SetRenderQueue(kQueueTransparent);
    EXPECT_TRUE(opaque.IsTransparent());
    opaque.SetRenderQueue(-1);
    EXPECT_EQ(opaque.RenderQueue(), kQueueGeometry);
}

TEST_F(MaterialTest, MissingShaderIsReportedOnceAndGivesAnEmptyMaterial) {
    // Opened before the Material is made, or a message logged during construction would be missed.
    LogCapture log;
    Material m("NoSuchShader");
    EXPECT_EQ(m.GetShader(), nullptr);
    EXPECT_EQ(m.PassCount(), 0);
    EXPECT_FALSE(m.HasProperty("_Color"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchShader.glsl"));
    // Empties the capture so that the check on the second lookup cannot be affected by what the
    // first one logged.
    log.Clear();
    EXPECT_EQ(Shader::Find("NoSuchShader"), nullptr);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "cannot open")) << "a failed shader is not retried";
}

TEST_F(MaterialTest, BrokenShaderFileIsReportedWithItsPath) {
    const TempFolder folder;
    const std::filesystem::path& dir = folder.Path();
    // The #ztest stands on the fourth line, inside the fragment stage where pass state is no
    // longer accepted, which gives the ":4:" in the expected message. The stream is a temporary,
    // so the file is flushed and closed at the end of this statement, before the lookup reads it.
    std::ofstream(dir / "Bad.glsl") << "#vertex\nvoid main() {}\n#fragment\n#ztest sometimes\n";
    // Makes the name "Bad" resolve to Bad.glsl in the temporary folder; it has to come before
    // Shader::Find.
    device_.Shaders().SetRoot(dir.string());
    LogCapture log;
    EXPECT_EQ(Shader::Find("Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir / "Bad.glsl").string() + ":4: #ztest goes between"));
}

} // namespace
} // namespace engine
