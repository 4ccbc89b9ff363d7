/*
 * Turns one pass of a shader into a linked GL program and records what a draw needs to feed it.
 * Each stage is compiled from a prelude (version, stage macros, feature defines, engine uniforms)
 * followed by the pass's own code, and compiler logs are mapped back past that prelude. After
 * linking, the engine's uniform locations go into the builtins, and the pass's declared uniforms
 * that survived go into a list, with samplers given texture units. The GL context must be current
 * throughout.
 */
#include "engine/render/GlObjects.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Declarations every stage gets ahead of the file's code. Keep in step with GlBuiltins.
constexpr const char* kCommonPrelude = R"(uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat3 u_NormalMatrix;
uniform vec3 u_CameraPosition;
uniform float u_Time;
uniform vec3 u_AmbientColor;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform int u_PointLightCount;
uniform vec4 u_PointLightPosition[4];
uniform vec3 u_PointLightColor[4];
uniform int u_FogMode;
uniform vec3 u_FogColor;
uniform vec3 u_FogParams;
)";

// GLSL wants #version before any other code, so feature defines and common declarations are
// appended after this text. The fixed attribute locations let vertex arrays be set up without
// asking a program.
constexpr const char* kVertexPrelude = R"(#version 330 core
#define VERTEX 1
#define VARYING out
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
)";

// VARYING becomes "in" here and "out" in the vertex stage, so the same declaration text can serve
// both ends of an interpolated value.
constexpr const char* kFragmentPrelude = R"(#version 330 core
#define FRAGMENT 1
#define VARYING in
out vec4 FragColor;
)";

// Each prelude piece ends in a newline, so this is the number of whole lines ahead of the stage's
// code.
int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Returns a shader object the caller must delete, or 0 after deleting it here and appending the
// mapped log.
GLuint CompileStage(GLenum kind, const std::string& prelude, const StageSource& stage,
                    const std::vector<std::string>& files, std::string& log) {
    const std::string text = prelude + stage.code;
    const char* ptr = text.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &ptr, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length GL reports includes the terminating null and may be 0, so the buffer holds at
        // least one character.
        std::string raw(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, raw.data());
        // Cut at the terminator GL wrote, so no null characters end up inside the message.
        raw.resize(raw.find('\0') == std::string::npos ? raw.size() : raw.find('\0'));
        log += MapCompilerLog(raw, stage, LineCount(prelude) + 1, files);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Whole-word text search: "FOG" is found in "#ifdef FOG" but not in "FOG_COLOR" or "MY_FOG". A
// mention counts wherever it stands in the text, not just in a preprocessor test.
bool MentionsWord(const std::string& code, const std::string& word) {
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !isName(code[at - 1])) && (end == code.size() || !isName(code[end]))) return true;
    }
    return false;
}

// A missing feature gets no define at all rather than one with value 0, since #ifdef only tests
// whether the name exists.
std::string FeatureDefines(unsigned features) {
    std::string defines;
    if (features & kGlPointLights) defines += "#define POINT_LIGHTS 1\n";
    if (features & kGlFog) defines += "#define FOG 1\n";
    return defines;
}

} // namespace

// A mention in either stage sets the bit, as both stages are later built with the same defines.
// The result lies between 0 and 3, below kGlFeatureCount.
unsigned GlFeaturesUsed(const PassSource& pass) {
    unsigned used = 0;
    for (const std::string* code : {&pass.vertex.code, &pass.fragment.code}) {
        if (MentionsWord(*code, "POINT_LIGHTS")) used |= kGlPointLights;
        if (MentionsWord(*code, "FOG")) used |= kGlFog;
    }
    return used;
}

// The pass index must be in range; it is not checked. On failure log is replaced and out stays
// untouched; on success out holds the program and log is left alone.
bool BuildGlProgram(const ShaderSource& source, int passIndex, unsigned features, GlProgram& out,
                    std::string& log) {
    const PassSource& pass = source.passes[static_cast<size_t>(passIndex)];
    const std::string defines = FeatureDefines(features);
    const std::string vertexPrelude = std::string(kVertexPrelude) + defines + kCommonPrelude;
    const std::string fragmentPrelude = std::string(kFragmentPrelude) + defines + kCommonPrelude;
    const std::string label =
        "pass " + std::to_string(passIndex) + (pass.name.empty() ? "" : " \"" + pass.name + "\"");
    std::string stageLog;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexPrelude, pass.vertex, source.files, stageLog);
    if (!vs) {
        log = label + ", vertex stage:\n" + stageLog;
        return false;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentPrelude, pass.fragment, source.files, stageLog);
    if (!fs) {
        // CompileStage has already deleted its own failed shader, so only the vertex shader is
        // left to free.
        glDeleteShader(vs);
        log = label + ", fragment stage:\n" + stageLog;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached, the stages' own compiled code is freed now rather than with the program.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[4096] = {};
        glGetProgramInfoLog(program, sizeof(buffer) - 1, nullptr, buffer);
        log = label + ", link:\n" + buffer;
        glDeleteProgram(program);
        return false;
    }
    // Stored only once linking has succeeded, so a failed build never leaves a deleted program's
    // name in out.
    out.program = program;
    // Gives -1 for a uniform the linked program does not use, which is common here because the
    // prelude declares the engine's uniforms for every pass. GL ignores writes to location -1.
    auto loc = [&](const char* name) { return glGetUniformLocation(program, name); };
    GlBuiltins& b = out.builtins;
    b.model = loc("u_Model");
    b.view = loc("u_View");
    b.projection = loc("u_Projection");
    b.normalMatrix = loc("u_NormalMatrix");
    b.cameraPosition = loc("u_CameraPosition");
    b.time = loc("u_Time");
    b.ambient = loc("u_AmbientColor");
    b.sunDirection = loc("u_SunDirection");
    b.sunColor = loc("u_SunColor");
    b.pointCount = loc("u_PointLightCount");
    // For an array, the bare name gives the location of element 0.
    b.pointPosition = loc("u_PointLightPosition");
    b.pointColor = loc("u_PointLightColor");
    b.fogMode = loc("u_FogMode");
    b.fogColor = loc("u_FogColor");
    b.fogParams = loc("u_FogParams");

    // glUniform1i writes to the program in use, so it has to be bound while the samplers get their
    // units. The program keeps those values, so they are set just once.
    glUseProgram(program);
    int nextUnit = 0;
    auto isSampler = [&](const std::string& name) {
        return std::any_of(pass.uniforms.begin(), pass.uniforms.end(), [&](const UniformDecl& u) {
            return u.name == name && u.type == UniformType::Sampler2D;
        });
    };
    for (const UniformDecl& decl : pass.uniforms) {
        GlUniform u;
        u.decl = decl;
        u.location = loc(decl.name.c_str());
        if (u.location < 0) continue; // unused by the code, so the linker dropped it
        if (decl.type == UniformType::Sampler2D) {
            // Only samplers still in use take a unit, so units stay consecutive: with A, an unused
            // B and C, A gets 0 and C gets 1.
            u.unit = nextUnit++;
            glUniform1i(u.location, u.unit);
        }
        // A vec4 named after a declared sampler is filled from that texture: with sampler
        // _MainTex, _MainTex_ST gets its scale and offset. If no such sampler is declared, the
        // vec4 stays an ordinary material value. The size test keeps the subtraction from wrapping
        // and demands a non-empty sampler name.
        for (const auto& [suffix, kind] :
             {std::pair{std::string("_ST"), GlUniform::Source::TextureScaleOffset},
              std::pair{std::string("_TexelSize"), GlUniform::Source::TexelSize}}) {
            const std::string& n = decl.name;
            if (decl.type == UniformType::Vec4 && n.size() > suffix.size() &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                isSampler(n.substr(0, n.size() - suffix.size()))) {
                u.source = kind;
                u.texture = n.substr(0, n.size() - suffix.size());
            }
        }
        out.uniforms.push_back(std::move(u));
    }
    glUseProgram(0);
    return true;
}

} // namespace engine
