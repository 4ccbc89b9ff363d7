/*
 * Feeds shader text held in strings to the parser and checks the passes, uniforms, line maps and
 * errors that come out. What stands before the first pass gives state defaults and code shared by
 * the passes, and each stage is put together from that code and its own. Every stage line
 * remembers its file and line, which is what lets compiler messages be translated back. Includes
 * are answered from a map, so the tests need neither files nor a graphics device.
 */
#include "engine/render/ShaderSource.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

// The lambda holds its own copy of the map, so the reader stays valid after the argument is gone.
// An unknown name returns false and leaves the text untouched, which the parser reports as an
// include it cannot open.
IncludeReader Files(std::map<std::string, std::string> files) {
    return [files](const std::string& name, std::string& text) {
        auto it = files.find(name);
        if (it == files.end()) return false;
        text = it->second;
        return true;
    };
}

// The fixed path is the one that shows up in the expected messages. The default reader is an empty
// std::function, enough for text that has no #include.
bool Parse(const std::string& text, ShaderSource& out, std::string& error, const IncludeReader& reader = {}) {
    return ParseShaderSource(text, "shaders/Test.glsl", reader, out, error);
}

TEST(ShaderSource, SplitsPassesAndStagesAndSharesCommonCode) {
    // The queue, the blend mode and _Color stand before the first #pass, so both passes start from
    // them. The second pass has no name and changes only blending and culling.
    const std::string text = "#queue transparent\n"
                             "#blend srcalpha oneminussrcalpha\n"
                             "uniform vec4 _Color = vec4(1.0, 0.5, 0.25, 1.0);\n"
                             "#pass \"Base\"\n"
                             "#zwrite off\n"
                             "#vertex\n"
                             "void main() { gl_Position = vec4(0.0); }\n"
                             "#fragment\n"
                             "uniform sampler2D _MainTex;\n"
                             "void main() { FragColor = _Color; }\n"
                             "#pass\n"
                             "#blend off\n"
                             "#cull front\n"
                             "#vertex\n"
                             "uniform float _Outline;\n"
                             "void main() { gl_Position = vec4(_Outline); }\n"
                             "#fragment\n"
                             "void main() { FragColor = _Color; }\n";
    ShaderSource s;
    std::string error;
    ASSERT_TRUE(Parse(text, s, error)) << error;
    EXPECT_EQ(s.renderQueue, kQueueTransparent);
    ASSERT_EQ(s.passes.size(), 2u);

    const PassSource& base = s.passes[0];
    EXPECT_EQ(base.name, "Base");
    // Blending comes from the shader's defaults and depth writing from the pass itself, while Back
    // is what culling falls back to when neither sets it.
    EXPECT_TRUE(base.state.blend);
    EXPECT_EQ(base.state.srcBlend, BlendFactor::SrcAlpha);
    EXPECT_FALSE(base.state.depthWrite);
    EXPECT_EQ(base.state.cull, CullMode::Back);
    // Shared code goes into each stage, so _Color is declared in the vertex stage although only
    // the fragment code uses it. _MainTex belongs to the fragment section and must not leak into
    // the vertex stage.
    EXPECT_NE(base.vertex.code.find("uniform vec4 _Color"), std::string::npos);
    EXPECT_EQ(base.vertex.code.find("_MainTex"), std::string::npos);
    EXPECT_NE(base.fragment.code.find("_MainTex"), std::string::npos);

    const PassSource& second = s.passes[1];
    EXPECT_FALSE(second.state.blend);
    EXPECT_TRUE(second.state.depthWrite)
        << "pass state starts from the shader's defaults, not the previous pass";
    EXPECT_EQ(second.state.cull, CullMode::Front);

    std::vector<std::string> names;
    for (const UniformDecl& u : s.properties)
        names.push_back(u.name);
    // Properties are gathered over all passes and stages in order of first appearance. _Color is
    // listed once although its declaration is part of every stage.
    EXPECT_EQ(names, (std::vector<std::string>{"_Color", "_MainTex", "_Outline"}));
    EXPECT_EQ(s.FindProperty("_Color")->defaultValue, (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));
}

TEST(ShaderSource, StageLinesMapBackToTheirFiles) {
    ShaderSource s;
    std::string error;
    ASSERT_TRUE(Parse("#include \"Common.glsl\"\n#vertex\nvoid main() {}\n#fragment\nvoid main() {}\n", s,
                      error, Files({{"Common.glsl", "// shared\nuniform float _Shared;\n"}})))
        << error;
    // The position in this list is the file number that stage lines refer to: 0 for the shader
    // itself, 1 for the include.
    ASSERT_EQ(s.files, (std::vector<std::string>{"shaders/Test.glsl", "Common.glsl"}));
    const StageSource& fragment = s.passes[0].fragment;
    ASSERT_EQ(fragment.lines.size(), 3u);
    EXPECT_EQ(fragment.lines[1].file, 1);
    EXPECT_EQ(fragment.lines[1].line, 2);
    EXPECT_EQ(fragment.lines[2].file, 0);
    EXPECT_EQ(fragment.lines[2].line, 5);
    EXPECT_TRUE(s.FindProperty("_Shared"));

    const std::string log = "0:3(12): error: `x' undeclared\n";
    EXPECT_EQ(MapCompilerLog(log, fragment, 1, s.files), "shaders/Test.glsl:5(12): error: `x' undeclared\n");
    EXPECT_EQ(MapCompilerLog(log, fragment, 2, s.files), "Common.glsl:2(12): error: `x' undeclared\n");
}

TEST(ShaderSource, ParsesUniformDeclarations) {
    ShaderSource s;
    std::string error;
    ASSERT_TRUE(Parse("uniform vec3 _A = vec3(2.0), _B;\n"
                      "uniform highp float _C = -0.5f;\n"
                      "// uniform vec4 _Commented;\n"
                      "/* uniform vec4 _Block; */\n"
                      "uniform vec4 _Rings[16];\n"
                      "uniform int _Count = 3;\n"
                      "#vertex\nvoid main() {}\n#fragment\nvoid main() {}\n",
                      s, error))
        << error;
    // _A and _B share one declaration, which makes five with _C, _Rings and _Count; the two inside
    // comments do not count.
    ASSERT_EQ(s.properties.size(), 5u);
    // A single value in the constructor is spread over all components.
    EXPECT_EQ(s.FindProperty("_A")->defaultValue, (std::vector<float>{2, 2, 2}));
    // No initialiser leaves the default empty instead of filling it with zeros, so a reader can
    // tell the two apart.
    EXPECT_TRUE(s.FindProperty("_B")->defaultValue.empty());
    // The precision qualifier, the minus sign and the f suffix all have to be accepted here.
    EXPECT_EQ(s.FindProperty("_C")->defaultValue, (std::vector<float>{-0.5f}));
    EXPECT_EQ(s.FindProperty("_Rings")->arraySize, 16);
    EXPECT_EQ(s.FindProperty("_Count")->type, UniformType::Int);
    EXPECT_FALSE(s.FindProperty("_Commented"));
    EXPECT_FALSE(s.FindProperty("_Block"));
}

struct BadShader {
    const char* what;
    // An owning string, unlike the label, because some rows join their text with kStages at run
    // time.
    std::string text;
    std::string error;
};

class ShaderSourceErrors : public testing::TestWithParam<BadShader> {};

TEST_P(ShaderSourceErrors, NameFileAndLine) {
    ShaderSource s;
    std::string error;
    // Every row gets the same reader, which knows one file that includes itself; only the include
    // loop row asks for it.
    EXPECT_FALSE(Parse(GetParam().text, s, error, Files({{"Loop.glsl", "#include \"Loop.glsl\"\n"}})));
    EXPECT_EQ(error, GetParam().error);
}

// A valid pair of stages for rows whose fault stands above it, so that no complaint about missing
// sections gets in the way.
const std::string kStages = "#vertex\nvoid main() {}\n#fragment\nvoid main() {}\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderSourceErrors,
    testing::Values(
        BadShader{"empty", "// nothing\n", "shaders/Test.glsl: no #vertex and #fragment sections"},
        BadShader{"no fragment", "#vertex\nvoid main() {}\n",
                  "shaders/Test.glsl:1: pass 0 needs both #vertex and #fragment"},
        BadShader{"bad blend", "#blend one sometimes\n" + kStages,
                  "shaders/Test.glsl:1: bad #blend \"one sometimes\""},
        BadShader{"state in stage", "#vertex\n#cull off\n",
                  "shaders/Test.glsl:2: #cull goes between #pass and #vertex"},
        BadShader{"late queue", "#pass\n#queue overlay\n",
                  "shaders/Test.glsl:2: #queue goes before the first pass"},
        BadShader{"unknown queue", "#queue later\n", "shaders/Test.glsl:1: unknown queue \"later\""},
        BadShader{"second vertex", "#vertex\n#fragment\n#vertex\n",
                  "shaders/Test.glsl:3: #vertex out of place; start a new #pass"},
        BadShader{"missing include", "#include \"Nope.glsl\"\n",
                  "shaders/Test.glsl:1: cannot open include \"Nope.glsl\""},
        BadShader{"include loop", "#include \"Loop.glsl\"\n", "Loop.glsl:1: \"Loop.glsl\" includes itself"},
        BadShader{"unsupported type", "\n\nuniform mat3 _M;\n" + kStages,
                  "shaders/Test.glsl:3: unsupported uniform type \"mat3\""},
        BadShader{"default count", "uniform vec4 _C = vec4(1.0, 2.0);\n" + kStages,
                  "shaders/Test.glsl:1: default for \"_C\" has the wrong number of values"},
        BadShader{"type clash", "#vertex\nuniform float _X;\nvoid main() {}\n#fragment\nuniform vec2 _X;\n",
                  "shaders/Test.glsl:5: uniform \"_X\" is declared with two different types"}),
    [](const auto& info) {
        std::string name = info.param.what;
        // gtest accepts only letters, digits and underscores in these names, so "no fragment"
        // becomes no_fragment. The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

} // namespace
} // namespace engine
