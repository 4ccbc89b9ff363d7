#pragma once
// GL objects the GL device attaches to resources. Internal to the GL backend.
#include "engine/render/GpuSlot.h"
#include "engine/render/ShaderSource.h"

#include <epoxy/gl.h>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// GL objects may only be deleted while their context lives: `alive` expires with the device.
struct GlObject : GpuResource {
    std::weak_ptr<void> alive;
    bool Alive() const { return !alive.expired(); }
};

struct GlMesh : GlObject {
    GLuint vao = 0;
    GLuint buffers[5] = {}; // positions, normals, uv, colours, indices
    bool hasNormals = false, hasUv = false, hasColors = false;
    struct Range {
        size_t first, count;
    };
    std::vector<Range> submeshes;
    ~GlMesh() override;
};

struct GlTexture : GlObject {
    GLuint texture = 0;
    ~GlTexture() override;
};

// A render target: fbo with the colour texture (and depth when not multisampled); a multisampled
// target draws into msaaFbo and resolves into fbo before it is read.
struct GlTarget : GlObject {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    bool resolvePending = false;
    GLuint DrawFbo() const { return msaaFbo ? msaaFbo : fbo; }
    ~GlTarget() override;
};

struct GlUniform {
    enum class Source { Material, TextureScaleOffset, TexelSize };
    UniformDecl decl;
    GLint location = -1;
    Source source = Source::Material;
    std::string texture; // the sampler a _ST or _TexelSize uniform belongs to
    int unit = -1;       // texture unit of a sampler
};

// Locations of the engine's own uniforms (-1 when a pass does not use one).
struct GlBuiltins {
    GLint model = -1, view = -1, projection = -1, normalMatrix = -1, cameraPosition = -1, time = -1;
    GLint ambient = -1, sunDirection = -1, sunColor = -1;
    GLint pointCount = -1, pointPosition = -1, pointColor = -1;
    GLint fogMode = -1, fogColor = -1, fogParams = -1;
};

// The engine's uniforms every draw of a camera shares (every blit too): view, projection, time,
// lights and fog.
struct GlSharedUniforms {
    glm::mat4 view{1.0f}, projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    float time = 0.0f;
    glm::vec3 ambient{0.0f}, sunDirection{0.0f}, sunColor{0.0f};
    int pointCount = 0;
    glm::vec4 pointPosition[4] = {};
    glm::vec3 pointColor[4] = {};
    int fogMode = 0;
    glm::vec3 fogColor{0.0f}, fogParams{0.0f};
    bool operator==(const GlSharedUniforms&) const = default;
};

struct GlProgram : GlObject {
    GLuint program = 0;
    GlBuiltins builtins;
    std::vector<GlUniform> uniforms;
    // A program keeps its uniforms between draws: the shared ones it holds now, empty before its first
    // draw.
    mutable std::optional<GlSharedUniforms> shared;
    ~GlProgram() override;
};

// Lighting a pass's code may leave out when a frame has none of it: code under "#ifdef POINT_LIGHTS"
// or "#ifdef FOG" is built only into programs for frames with point lights or fog. On the software
// renderer every branch and a loop's first round run even when no pixel takes them, so a program
// without them is much cheaper.
enum GlFeature : unsigned { kGlPointLights = 1, kGlFog = 2, kGlFeatureCount = 4 };

// The features a pass's code tests for.
unsigned GlFeaturesUsed(const PassSource& pass);

// One pass's programs, one for each set of the features its code tests for; the one with all of them
// is built with the shader, the others on their first draw.
struct GlPassPrograms : GlObject {
    unsigned used = 0;
    std::unique_ptr<GlProgram> programs[kGlFeatureCount];
    bool failed[kGlFeatureCount] = {};
};

// Compiles and links one pass with the given features; false with the mapped compiler log.
bool BuildGlProgram(const ShaderSource& source, int pass, unsigned features, GlProgram& out,
                    std::string& log);

} // namespace engine
