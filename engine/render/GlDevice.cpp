/*
 * Draws meshes and full-screen passes with OpenGL 3.3, turning engine meshes, textures, render
 * targets and shaders into GL objects when they are first needed. Each resource carries a GpuSlot
 * holding its GL object, the id of the device that made it and, for meshes and textures, the
 * version last uploaded; a mismatch triggers a rebuild or a new upload. Mesh draws and blits both
 * go through Draw, which picks a program, writes uniforms, binds the target and then issues the
 * call. Multisampled targets are drawn in one framebuffer and copied to a plain texture when
 * something samples or reads them. The context must be current throughout.
 */
#include "engine/render/GlDevice.h"

#include "engine/core/Log.h"
#include "engine/render/AlphaTexture.h"
#include "engine/render/GlObjects.h"
#include "engine/render/Texture2D.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Every GL object here holds the device's alive_ token, and its destructor deletes GL names only
// while Alive() holds, because a mesh or texture may outlive the device that filled its slot.
GlMesh::~GlMesh() {
    if (!Alive()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(5, buffers);
}

GlTexture::~GlTexture() {
    if (Alive()) glDeleteTextures(1, &texture);
}

GlTarget::~GlTarget() {
    if (!Alive()) return;
    // GL ignores the name 0 on deletion, so a target without multisampling or depth can take the
    // same path as a full one.
    const GLuint fbos[] = {fbo, msaaFbo};
    const GLuint renderbuffers[] = {depth, msaaColor, msaaDepth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, renderbuffers);
    glDeleteTextures(1, &color);
}

GlProgram::~GlProgram() {
    if (Alive()) glDeleteProgram(program);
}

namespace {

// The three arguments that describe a texture to glTexImage2D. Format and type must suit the
// internal format even when no pixels are passed, or the call fails.
struct FormatInfo {
    GLenum internal, format, type;
};

// RGBA8 leaves the switch and shares the final return, so a value outside the enum also becomes
// RGBA8. R11G11B10F has no alpha channel, hence GL_RGB.
FormatInfo GlFormat(RenderTextureFormat f) {
    switch (f) {
    case RenderTextureFormat::RGBA16F:
        return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case RenderTextureFormat::R11G11B10F:
        return {GL_R11F_G11F_B10F, GL_RGB, GL_FLOAT};
    case RenderTextureFormat::RGBA8:
        break;
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

GLenum GlBlend(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor:
        return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum GlCompare(CompareFunc f) {
    switch (f) {
    case CompareFunc::Never:
        return GL_NEVER;
    case CompareFunc::Less:
        return GL_LESS;
    case CompareFunc::Equal:
        return GL_EQUAL;
    case CompareFunc::LessEqual:
        return GL_LEQUAL;
    case CompareFunc::Greater:
        return GL_GREATER;
    case CompareFunc::NotEqual:
        return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual:
        return GL_GEQUAL;
    case CompareFunc::Always:
        return GL_ALWAYS;
    }
    return GL_LEQUAL;
}

// Works on the texture bound to the active unit, so the caller binds first. A mipmap filter is
// chosen only when the levels exist: without them GL treats the texture as incomplete and it
// doesn't sample properly. Point stays GL_NEAREST even with mipmaps, so it reads the base level
// only.
void SetSampling(const Texture& texture, bool mipmaps) {
    GLint min = GL_LINEAR, mag = GL_LINEAR;
    if (texture.Filter() == FilterMode::Point) min = mag = GL_NEAREST;
    if (texture.Filter() == FilterMode::Trilinear && mipmaps) min = GL_LINEAR_MIPMAP_LINEAR;
    if (texture.Filter() == FilterMode::Bilinear && mipmaps) min = GL_LINEAR_MIPMAP_NEAREST;
    const GLint wrap = texture.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Attaches the new renderbuffer to whichever framebuffer is bound, so the caller must bind its own
// first. More than 16 bits gives 24-bit depth packed with 8-bit stencil, and the attachment point
// must match: 24 goes to the depth-stencil point, 16 to the depth point. The caller owns the
// returned name.
GLuint DepthRenderbuffer(int bits, int samples, int width, int height) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    const GLenum format = bits > 16 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, bits > 16 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, rb);
    return rb;
}

// Whether a colour format can be rendered to, by trying it.
bool TryFormat(RenderTextureFormat f) {
    const FormatInfo info = GlFormat(f);
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info.internal), 4, 4, 0, info.format, info.type,
                 nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    // The error check catches a format the driver refuses to allocate; the status check catches
    // one it can store but not draw into.
    const bool ok =
        glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    return ok;
}

// Leaves the buffer bound to kind. MeshObject relies on that, since both the attribute pointer and
// the vertex array pick up the bound buffer.
template <typename T> void Upload(GLuint buffer, GLenum kind, const std::vector<T>& data) {
    glBindBuffer(kind, buffer);
    glBufferData(kind, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
}

} // namespace

// Returns null, with the reason in error, unless the context is desktop GL of at least 3.3. Epoxy
// reports the version as ten times major plus minor, so 3.3 is 33, and it asks the current
// context, which is why MakeCurrent comes first. The device keeps a reference to context, so the
// context must outlive it.
std::unique_ptr<GlDevice> GlDevice::Create(GlContext& context, std::string* error) {
    context.MakeCurrent();
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        if (error) *error = "OpenGL 3.3 core is not available";
        return nullptr;
    }
    return std::unique_ptr<GlDevice>(new GlDevice(context));
}

GlDevice::GlDevice(GlContext& context) : context_(context), alive_(std::make_shared<int>(0)) {
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    // At least 1, so that clamping a target's sample count against it never gives 0.
    maxSamples_ = std::max(maxSamples_, 1);
    // Probed once here, so SupportsFormat is a table lookup and TargetObject can choose a fallback
    // without touching GL.
    formats_[static_cast<int>(RenderTextureFormat::RGBA16F)] = TryFormat(RenderTextureFormat::RGBA16F);
    formats_[static_cast<int>(RenderTextureFormat::R11G11B10F)] = TryFormat(RenderTextureFormat::R11G11B10F);
    glFrontFace(GL_CW); // our meshes wind clockwise, as left-handed content does
    // White stands in for a sampler the material leaves unset, which keeps a shader that
    // multiplies by the texture unchanged. Transparent black stands in for a render target that
    // nothing has drawn into.
    white_ = std::make_unique<Texture2D>(1, 1, Rgba8{255, 255, 255, 255});
    blank_ = std::make_unique<Texture2D>(1, 1, Rgba8{0, 0, 0, 0});
    fullScreenQuad_ = std::make_unique<Mesh>();
    fullScreenQuad_->name = "FullScreenQuad";
    // One triangle past the corners covers the target with no seam: two triangles would share a
    // diagonal whose blocks a software renderer shades twice, half each time. Its uv is the same
    // plane, 0 to 1 across the target.
    fullScreenQuad_->SetVertices({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}});
    // Across the target x runs from -1 to 1, half of the triangle's span of 4, so u reaches 2 * 2
    // / 4 = 1 at the right edge. The part beyond is clipped.
    fullScreenQuad_->SetUv({{0, 0}, {0, 2}, {2, 0}});
    fullScreenQuad_->SetIndices({0, 1, 2});
    // Setup such as the format probes can leave error flags behind. Clearing them keeps the first
    // TakeGlError from reporting them.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Deletion acts on the current context, so that is set first. The device's own textures and mesh
// are released in the body, while the alive_ member still exists, so that they can still delete
// their GL names.
GlDevice::~GlDevice() {
    context_.MakeCurrent();
    Shaders().Clear();
    white_.reset();
    blank_.reset();
    fullScreenQuad_.reset();
}

bool GlDevice::SupportsFormat(RenderTextureFormat format) const {
    return formats_[static_cast<int>(format)];
}

void GlDevice::Finish() {
    glFinish();
}

// Returns the first error GL hands back, or GL_NO_ERROR, and drops the rest, so that the next call
// reports only errors raised after this one.
unsigned GlDevice::TakeGlError() {
    const GLenum first = glGetError();
    while (glGetError() != GL_NO_ERROR) {
    }
    return first;
}

// Builds one program per pass up front, with every lighting feature the pass uses. ProgramFor adds
// the reduced variants later and depends on this full one as its fallback. The first pass that
// fails to build ends the work with false and its message in log.
bool GlDevice::CompileShader(Shader& shader, std::string& log) {
    for (int i = 0; i < shader.PassCount(); ++i) {
        auto pass = std::make_unique<GlPassPrograms>();
        pass->alive = alive_;
        pass->used = GlFeaturesUsed(shader.Source().passes[static_cast<size_t>(i)]);
        auto program = std::make_unique<GlProgram>();
        program->alive = alive_;
        if (!BuildGlProgram(shader.Source(), i, pass->used, *program, log)) return false;
        pass->programs[pass->used] = std::move(program);
        GpuSlot& slot = shader.PassGpu(i);
        slot.resource = std::move(pass);
        slot.deviceId = Id();
    }
    return true;
}

// Picks the variant that does only the lighting work the scene needs now, building it on first
// use. The features are bits that index programs and failed: with fog on and no point lights, a
// pass that uses both gets the kGlFog variant.
const GlProgram& GlDevice::ProgramFor(const Shader& shader, int passIndex, GlPassPrograms& pass) {
    const LightingState& light = Lighting();
    unsigned features = 0;
    if (!light.pointLights.empty()) features |= kGlPointLights;
    if (light.fog.mode != FogMode::Off) features |= kGlFog;
    // Dropping features the pass doesn't use maps those states to one variant, so no identical
    // program is built twice.
    features &= pass.used;
    if (!pass.programs[features] && !pass.failed[features]) {
        auto program = std::make_unique<GlProgram>();
        program->alive = alive_;
        std::string log;
        if (BuildGlProgram(shader.Source(), passIndex, features, *program, log)) {
            pass.programs[features] = std::move(program);
        } else {
            // The program with every feature does the same work, only slower.
            pass.failed[features] = true;
            Log::Error("Shader \"" + shader.Name() + "\" without some of its lighting: " + log);
        }
    }
    return pass.programs[features] ? *pass.programs[features] : *pass.programs[pass.used];
}

// Returns the mesh's GL object with its data up to date. An unchanged mesh returns at once; a
// changed one is uploaded again into the same buffers; new names are made only when the slot is
// empty or belongs to another device. The vertex array is left unbound after an upload, so Draw
// binds it afterwards.
GlMesh& GlDevice::MeshObject(const Mesh& mesh) {
    GpuSlot& slot = mesh.Gpu();
    if (slot.IsCurrent(Id(), mesh.Version())) return static_cast<GlMesh&>(*slot.resource);
    if (!slot.resource || slot.deviceId != Id()) {
        auto created = std::make_unique<GlMesh>();
        created->alive = alive_;
        glGenVertexArrays(1, &created->vao);
        glGenBuffers(5, created->buffers);
        slot.resource = std::move(created);
        slot.deviceId = Id();
    }
    slot.version = mesh.Version();
    GlMesh& m = static_cast<GlMesh&>(*slot.resource);
    glBindVertexArray(m.vao);
    auto attribute = [&](GLuint index, GLuint buffer, int components, const auto& data) {
        if (data.empty()) {
            // An earlier version of the mesh may have had this stream, so it is switched off
            // explicitly. Draw then supplies a constant value for the attribute.
            glDisableVertexAttribArray(index);
            return false;
        }
        Upload(buffer, GL_ARRAY_BUFFER, data);
        glEnableVertexAttribArray(index);
        // The pointer records the buffer bound at this moment, so the upload has to come before
        // it.
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, 0, nullptr);
        return true;
    };
    attribute(0, m.buffers[0], 3, mesh.Vertices());
    m.hasNormals = attribute(1, m.buffers[1], 3, mesh.Normals());
    m.hasUv = attribute(2, m.buffers[2], 2, mesh.Uv());
    m.hasColors = attribute(3, m.buffers[3], 4, mesh.Colors());
    std::vector<uint32_t> indices;
    m.submeshes.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        // All submeshes share one index buffer, each as a range of it. Submeshes of 6 and 3
        // indices become {0, 6} and {6, 3}, and Draw turns the second start into byte offset 6 * 4
        // = 24.
        m.submeshes.push_back({indices.size(), mesh.Indices(s).size()});
        indices.insert(indices.end(), mesh.Indices(s).begin(), mesh.Indices(s).end());
    }
    // The element buffer binding is stored in the vertex array, so this must happen while the
    // array is bound. Unbinding the array next keeps later index uploads from changing it.
    Upload(m.buffers[4], GL_ELEMENT_ARRAY_BUFFER, indices);
    glBindVertexArray(0);
    return m;
}

// Leaves the texture bound to the active unit, uploading or resolving first where needed, and
// returns its GL name. SetUniforms selects the unit before calling. Resolving rebinds
// framebuffers, so the draw target has to be bound after this.
unsigned GlDevice::TextureObject(const Texture& texture) {
    if (auto* target = dynamic_cast<const RenderTexture*>(&texture)) {
        auto& rt = const_cast<RenderTexture&>(*target);
        // Until something draws into it a target reads as transparent black: a portal's surface in view
        // takes no full-screen storage while its camera stays off.
        if (!rt.Gpu().resource || rt.Gpu().deviceId != Id()) return TextureObject(*blank_);
        GlTarget& t = TargetObject(rt);
        // Drawing went to the multisampled buffer, so the plain texture is stale until it is
        // copied.
        if (t.resolvePending) Resolve(rt);
        glBindTexture(GL_TEXTURE_2D, t.color);
        SetSampling(texture, false);
        return t.color;
    }
    const auto* image = dynamic_cast<const Texture2D*>(&texture);
    const auto* coverage = image ? nullptr : dynamic_cast<const AlphaTexture*>(&texture);
    GpuSlot& slot = texture.Gpu();
    // Only the name is made here. Pixels follow below when the slot's version differs from the
    // texture's, so an unchanged texture costs just a bind.
    if (!slot.resource || slot.deviceId != Id()) {
        auto created = std::make_unique<GlTexture>();
        created->alive = alive_;
        glGenTextures(1, &created->texture);
        slot.resource = std::move(created);
        slot.deviceId = Id();
        slot.version = 0;
    }
    const GLuint id = static_cast<GlTexture&>(*slot.resource).texture;
    glBindTexture(GL_TEXTURE_2D, id);
    if (slot.version != texture.Version() && image) {
        slot.version = texture.Version();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        Image scratch;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->Width(), image->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image->UploadPixels(scratch).pixels.data());
        if (image->Mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
        // Filter and wrap are set together with the pixels, so they reach GL only when the version
        // moves.
        SetSampling(texture, image->Mipmaps());
    } else if (slot.version != texture.Version() && coverage) {
        slot.version = texture.Version();
        // Coverage is one byte per pixel with no padding between rows. At GL's default alignment
        // of 4, a row 5 pixels wide would be read as 8 bytes and each following row would slide.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, coverage->Width(), coverage->Height(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, coverage->Coverage().data());
        // The single stored channel is read back as alpha with red, green and blue at one, so a
        // shader sees white text or shapes with varying opacity and needs no special case.
        const GLint whiteWithAlpha[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, whiteWithAlpha);
        SetSampling(texture, false);
    }
    return id;
}

// Returns the target's GL storage, making it on first use by this device. Creation leaves the new
// framebuffer and colour texture bound, so callers that care about those bindings run it before
// setting them.
GlTarget& GlDevice::TargetObject(RenderTexture& target) {
    GpuSlot& slot = target.Gpu();
    // Sampling changes need no new storage, so only a new device rebuilds a target.
    if (slot.resource && slot.deviceId == Id()) return static_cast<GlTarget&>(*slot.resource);
    auto t = std::make_unique<GlTarget>();
    t->alive = alive_;
    const int w = target.Width(), h = target.Height();
    // A target asking for 8 samples on a driver that allows 4 gets 4; at 1 it gets no multisampled
    // buffers at all.
    const int samples = std::min(target.Msaa(), maxSamples_);
    RenderTextureFormat format = target.Format();
    if (!SupportsFormat(format)) {
        Log::Warning(std::string("RenderTexture: format ") + ToString(format) +
                     " is not supported; using RGBA8");
        format = RenderTextureFormat::RGBA8;
    }
    const FormatInfo info = GlFormat(format);
    glGenTextures(1, &t->color);
    glBindTexture(GL_TEXTURE_2D, t->color);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info.internal), w, h, 0, info.format, info.type,
                 nullptr);
    SetSampling(target, false);
    glGenFramebuffers(1, &t->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
    // Depth belongs to the framebuffer that is drawn into. With multisampling that is msaaFbo, and
    // the plain one only receives resolved colour.
    if (samples <= 1 && target.DepthBits() > 0) t->depth = DepthRenderbuffer(target.DepthBits(), 1, w, h);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 1) {
        glGenFramebuffers(1, &t->msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t->msaaFbo);
        glGenRenderbuffers(1, &t->msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t->msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, info.internal, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->msaaColor);
        if (target.DepthBits() > 0) t->msaaDepth = DepthRenderbuffer(target.DepthBits(), samples, w, h);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete)
        Log::Error("RenderTexture " + std::to_string(w) + "x" + std::to_string(h) + " " + ToString(format) +
                   " cannot be rendered to");
    // A fresh target reads as transparent black, not as whatever memory it got.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    slot.resource = std::move(t);
    slot.deviceId = Id();
    GlTarget& result = static_cast<GlTarget&>(*slot.resource);
    // The clear reached only the framebuffer bound last, which is the multisampled one if there is
    // one. The pending resolve carries that black to the texture before it is first sampled.
    result.resolvePending = samples > 1;
    return result;
}

// Averages the samples into the plain texture. Only colour is copied; depth stays in the
// multisampled buffer. The read and draw framebuffer bindings are changed and not restored.
void GlDevice::Resolve(RenderTexture& target) {
    GlTarget& t = TargetObject(target);
    // Without a multisampled buffer, drawing went straight into the texture and there is nothing
    // to copy.
    if (!t.msaaFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    // A blit obeys the scissor test, which would cut the copy down to the last viewport.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, target.Width(), target.Height(), 0, 0, target.Width(), target.Height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    t.resolvePending = false;
}

// Binds the target, or the window's framebuffer for null, and turns the viewport from fractions
// into pixels. On an 800x600 target, {0.5, 0, 0.5, 1} gives x 400, y 0, width 400, height 600. The
// size is at least one pixel each way. The target is remembered in drawTarget_ so that clears and
// draws can mark it for resolving.
void GlDevice::BindTarget(RenderTexture* target, const glm::vec4& viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, target ? TargetObject(*target).DrawFbo() : 0);
    drawTarget_ = target;
    const glm::ivec2 size = TargetSize(target);
    const int x = static_cast<int>(std::lround(viewport.x * static_cast<float>(size.x)));
    const int y = static_cast<int>(std::lround(viewport.y * static_cast<float>(size.y)));
    const int w = std::max(1, static_cast<int>(std::lround(viewport.z * static_cast<float>(size.x))));
    const int h = std::max(1, static_cast<int>(std::lround(viewport.w * static_cast<float>(size.y))));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

void GlDevice::DoBeginCamera(const CameraState& camera) {
    BindTarget(camera.target.get(), camera.viewport);
}

void GlDevice::DoClear(bool color, bool depth, const Color& c) {
    BindTarget(Camera().target.get(), Camera().viewport);
    // glClear ignores the viewport but obeys the scissor, so this confines the clear to the
    // camera's rectangle. It is switched off again below so that draws are not clipped by it.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, c.a);
    // Clears obey the write masks too, and a full-screen pass leaves depth writes off. Without
    // these lines a depth clear after a blit would do nothing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Nothing draws with the stencil, so it is cleared with the depth it shares its values with: a
    // software renderer then fills the whole buffer instead of masking out the stencil of every sample.
    glStencilMask(0xFF);
    glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    glDisable(GL_SCISSOR_TEST);
    if (drawTarget_) TargetObject(*drawTarget_).resolvePending = drawTarget_->Msaa() > 1;
}

// Sets all the blend, depth and cull state a draw depends on, so nothing leaks in from the draw
// before. A full-screen pass keeps the pass's blending but ignores its depth and cull settings, so
// it covers the target whatever the depth buffer holds.
void GlDevice::ApplyState(const RenderState& s, bool fullScreen) {
    if (s.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GlBlend(s.srcBlend), GlBlend(s.dstBlend));
    } else {
        glDisable(GL_BLEND);
    }
    if (fullScreen) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GlCompare(s.depthTest));
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

// Writes the camera, time, lighting and fog uniforms. The program must already be in use, since
// glUniform calls act on the current one.
void GlDevice::SetSharedUniforms(const GlProgram& program, const DrawCall& call) {
    GlSharedUniforms u;
    u.view = call.view;
    u.projection = call.projection;
    // The view matrix maps world to camera space, so the last column of its inverse is the
    // camera's position in the world.
    u.cameraPosition = glm::vec3(glm::inverse(call.view)[3]);
    u.time = Time();
    const LightingState& light = Lighting();
    u.ambient = {light.ambient.r, light.ambient.g, light.ambient.b};
    // Negated to point from the surface towards the sun, the direction lighting sums usually take.
    u.sunDirection = -glm::normalize(light.sun.direction);
    const Color sun = light.sun.enabled ? light.sun.color * light.sun.intensity : Color::Clear();
    u.sunColor = {sun.r, sun.g, sun.b};
    static_assert(LightingState::kMaxPointLights == std::size(GlSharedUniforms{}.pointPosition));
    // Lights past the array size are dropped in list order. The range has a small floor below so
    // that dividing by it stays finite.
    u.pointCount = std::min(static_cast<int>(light.pointLights.size()), LightingState::kMaxPointLights);
    for (int i = 0; i < u.pointCount; ++i) {
        const PointLight& p = light.pointLights[static_cast<size_t>(i)];
        u.pointPosition[i] = glm::vec4(p.position, std::max(p.range, 1e-4f));
        u.pointColor[i] = glm::vec3(p.color.r, p.color.g, p.color.b) * p.intensity;
    }
    u.fogMode = static_cast<int>(light.fog.mode);
    u.fogColor = {light.fog.color.r, light.fog.color.g, light.fog.color.b};
    u.fogParams = {light.fog.density, light.fog.start, light.fog.end};
    // Most draws of a frame share all of these: each GL call costs more than the comparison.
    if (program.shared == u) return;
    // Uniform values live in the program object and survive switching programs, so each program
    // remembers what it was last given.
    program.shared = u;
    const GlBuiltins& b = program.builtins;
    glUniformMatrix4fv(b.view, 1, GL_FALSE, glm::value_ptr(u.view));
    glUniformMatrix4fv(b.projection, 1, GL_FALSE, glm::value_ptr(u.projection));
    glUniform3fv(b.cameraPosition, 1, glm::value_ptr(u.cameraPosition));
    glUniform1f(b.time, u.time);
    glUniform3fv(b.ambient, 1, glm::value_ptr(u.ambient));
    glUniform3fv(b.sunDirection, 1, glm::value_ptr(u.sunDirection));
    glUniform3fv(b.sunColor, 1, glm::value_ptr(u.sunColor));
    glUniform1i(b.pointCount, u.pointCount);
    glUniform4fv(b.pointPosition, LightingState::kMaxPointLights, glm::value_ptr(u.pointPosition[0]));
    glUniform3fv(b.pointColor, LightingState::kMaxPointLights, glm::value_ptr(u.pointColor[0]));
    glUniform1i(b.fogMode, u.fogMode);
    glUniform3fv(b.fogColor, 1, glm::value_ptr(u.fogColor));
    glUniform3fv(b.fogParams, 1, glm::value_ptr(u.fogParams));
}

// Writes everything the program reads for one draw: shared values, the model's matrices, then each
// declared uniform from the material, or its default where the material has none. The program must
// be in use.
void GlDevice::SetUniforms(const GlProgram& program, const DrawCall& call) {
    const Material& material = *call.material;
    const glm::mat4& model = call.model;
    const Texture* mainTexture = call.mainTexture;
    const GlBuiltins& b = program.builtins;
    SetSharedUniforms(program, call);
    glUniformMatrix4fv(b.model, 1, GL_FALSE, glm::value_ptr(model));
    // Under uneven scale the model matrix would tilt normals off the surface. Scaling x by 2
    // multiplies a normal's x by 0.5 here, which keeps it perpendicular.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(b.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));

    // Every declared uniform is written each draw: programs are shared between materials.
    auto samplerTexture = [&](const std::string& name) -> const Texture* {
        // A blit's source takes the place of whatever the material holds as _MainTex.
        if (mainTexture && name == "_MainTex") return mainTexture;
        const TextureProperty* t = material.FindTexture(name);
        return t && t->texture ? t->texture.get() : white_.get();
    };
    std::vector<float> values;
    for (const GlUniform& u : program.uniforms) {
        const UniformDecl& d = u.decl;
        const std::string& name = d.name;
        if (d.type == UniformType::Sampler2D) {
            // The unit is chosen first because TextureObject binds to the active one.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            TextureObject(*samplerTexture(name));
            continue;
        }
        if (u.source == GlUniform::Source::TextureScaleOffset) {
            // The material's scale and offset belong to its own _MainTex, so a blit source gets
            // scale 1 and offset 0 instead.
            const TextureProperty* t =
                mainTexture && u.texture == "_MainTex" ? nullptr : material.FindTexture(u.texture);
            const glm::vec4 st = t ? glm::vec4(t->scale, t->offset) : glm::vec4(1, 1, 0, 0);
            glUniform4fv(u.location, 1, glm::value_ptr(st));
            continue;
        }
        if (u.source == GlUniform::Source::TexelSize) {
            const Texture* t = samplerTexture(u.texture);
            const float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
            // A 256x128 texture gives (0.00390625, 0.0078125, 256, 128): the step of one texel in
            // uv, then the size.
            glUniform4f(u.location, 1.0f / w, 1.0f / h, w, h);
            continue;
        }
        const int n = ComponentCount(d.type);
        const int count = std::max(d.arraySize, 1);
        // Values are gathered as packed floats. An array of four Vec3 takes 3 * 4 = 12, while a
        // plain uniform has arraySize 0 and counts as one element. Elements that neither the
        // default nor the material fills stay zero. The default must not be longer than this.
        values.assign(static_cast<size_t>(n * count), 0.0f);
        if (!d.defaultValue.empty()) std::copy(d.defaultValue.begin(), d.defaultValue.end(), values.begin());
        if (d.arraySize > 0) {
            if (const auto* a = material.FindFloatArray(name); a && n == 1)
                std::copy_n(a->begin(), std::min(a->size(), values.size()), values.begin());
            // Materials store vectors as vec4 while GL expects them packed, so for Vec3 element 1
            // starts at values[3] and the fourth component is dropped. Extra elements are ignored,
            // and missing ones keep the default.
            if (const auto* a = material.FindVectorArray(name); a && n > 1 && n <= 4)
                for (size_t i = 0; i < a->size() && i < static_cast<size_t>(count); ++i)
                    for (int c = 0; c < n; ++c)
                        values[i * static_cast<size_t>(n) + static_cast<size_t>(c)] = (*a)[i][c];
        } else if (n == 1) {
            if (const float* f = material.FindFloat(name)) values[0] = *f;
        } else if (n <= 4) {
            if (const glm::vec4* v = material.FindVector(name))
                std::copy_n(glm::value_ptr(*v), n, values.begin());
        } else if (const glm::mat4* m = material.FindMatrix(name)) {
            std::copy_n(glm::value_ptr(*m), 16, values.begin());
        } else {
            values =
                std::vector<float>(glm::value_ptr(glm::mat4(1.0f)), glm::value_ptr(glm::mat4(1.0f)) + 16);
        }
        switch (d.type) {
        case UniformType::Float:
            glUniform1fv(u.location, count, values.data());
            break;
        case UniformType::Int: {
            // Values are gathered as floats, so an integer uniform is truncated here: 2.7 is sent
            // as 2.
            std::vector<GLint> ints(values.begin(), values.end());
            glUniform1iv(u.location, count, ints.data());
            break;
        }
        case UniformType::Vec2:
            glUniform2fv(u.location, count, values.data());
            break;
        case UniformType::Vec3:
            glUniform3fv(u.location, count, values.data());
            break;
        case UniformType::Vec4:
            glUniform4fv(u.location, count, values.data());
            break;
        case UniformType::Mat4:
            glUniformMatrix4fv(u.location, count, GL_FALSE, values.data());
            break;
        case UniformType::Sampler2D:
            break;
        }
    }
    // Back to unit 0, so that textures bound later, as when a target is created, don't displace
    // one of this draw's samplers on another unit.
    glActiveTexture(GL_TEXTURE0);
}

// The single path to glDrawElements, for meshes and blits alike. The call's material must have a
// shader, and its submesh must exist in the mesh, since neither is checked here. A pass without
// programs from this device is logged and skipped.
void GlDevice::Draw(const DrawCall& call) {
    const Material& material = *call.material;
    const int pass = call.pass;
    const Shader& shader = *material.GetShader();
    GpuSlot& slot = shader.PassGpu(pass);
    if (!slot.resource || slot.deviceId != Id()) {
        Log::Warning("Shader \"" + shader.Name() + "\" was built for another device");
        return;
    }
    const GlProgram& program = ProgramFor(shader, pass, static_cast<GlPassPrograms&>(*slot.resource));
    // Create the target before textures are bound (creation binds a texture) and bind it after them
    // (resolving a sampled multisampled target rebinds framebuffers).
    if (call.target) TargetObject(*call.target);
    glUseProgram(program.program);
    SetUniforms(program, call);
    BindTarget(call.target, call.viewport);
    ApplyState(shader.Pass(pass).state, call.fullScreen);
    // An upload leaves no vertex array bound, so the bind follows it.
    GlMesh& m = MeshObject(*call.mesh);
    glBindVertexArray(m.vao);
    // Constant values for streams the mesh lacks: a normal along -z, uv at zero and white, which
    // leaves a multiplied colour as it was. They are set each draw because they belong to the
    // context, not to the vertex array.
    if (!m.hasNormals) glVertexAttrib3f(1, 0, 0, -1);
    if (!m.hasUv) glVertexAttrib2f(2, 0, 0);
    if (!m.hasColors) glVertexAttrib4f(3, 1, 1, 1, 1);
    const GlMesh::Range& range = m.submeshes[static_cast<size_t>(call.submesh)];
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(range.first * sizeof(uint32_t)));
    // The multisampled buffer now holds newer colour than the texture, so the next use as a
    // texture must resolve first.
    if (drawTarget_ && drawTarget_->Msaa() > 1) TargetObject(*drawTarget_).resolvePending = true;
}

// Takes the view, target and viewport from the current camera, and passes no main texture, so the
// material's own is used.
void GlDevice::DoDrawMesh(const Mesh& mesh, int submesh, const Material& material, int pass,
                          const glm::mat4& model) {
    Draw({&mesh, submesh, &material, pass, model, Camera().view, Camera().projection, nullptr,
          Camera().target.get(), Camera().viewport, false});
}

// Identity matrices let the triangle's corners act directly as clip coordinates when the shader
// applies them. The viewport is the whole of dest, or of the window when dest is null, whatever
// the camera's own viewport is.
void GlDevice::DoBlit(const Texture& source, RenderTexture* dest, const Material& material, int pass) {
    const glm::mat4 identity(1.0f);
    Draw({fullScreenQuad_.get(),
          0,
          &material,
          pass,
          identity,
          identity,
          identity,
          &source,
          dest,
          {0, 0, 1, 1},
          true});
}

// Reads the whole target, or the window for null, as 8-bit RGBA. Values from a float target are
// clamped to 0 to 1, so brighter ones come back as 255.
Image GlDevice::DoReadPixels(RenderTexture* target) {
    const glm::ivec2 size = TargetSize(target);
    Image image(size.x, size.y);
    if (target) {
        // glReadPixels cannot read a multisampled framebuffer, so the samples are resolved first
        // and the read uses the plain one. A target nobody has drawn into is created here and
        // reads as transparent black.
        Resolve(*target);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, TargetObject(*target).fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

} // namespace engine
