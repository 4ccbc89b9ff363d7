#pragma once
// GL objects the GL device attaches to resources. Internal to the GL backend.
#include "engine/render/GpuSlot.h"
#include "engine/render/ShaderSource.h"

#include <epoxy/gl.h>

#include <memory>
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

struct GlProgram : GlObject {
    GLuint program = 0;
    GlBuiltins builtins;
    std::vector<GlUniform> uniforms;
    ~GlProgram() override;
};

// Compiles and links one pass; false with the mapped compiler log.
bool BuildGlProgram(const ShaderSource& source, int pass, GlProgram& out, std::string& log);

} // namespace engine
