#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Our shader files are GLSL split by directives (one directive a line):
//   #queue geometry|alphatest|transparent|overlay|<number>   render queue, before the first pass
//   #include "name"                                          another file under the shader folder
//   #pass [name]                                             starts a pass (passes are numbered from 0)
//   #blend off | <src> <dst>                                 factors: zero one srccolor oneminussrccolor
//                                                            srcalpha oneminussrcalpha dstcolor
//                                                            oneminusdstcolor dstalpha oneminusdstalpha
//   #zwrite on|off   #ztest never|less|equal|lequal|greater|notequal|gequal|always   #cull back|front|off
//   #vertex, #fragment                                       start the pass's two stages
// Code before the first pass goes into every stage of every pass, code between #pass and #vertex
// into both stages of that pass. State directives before the first pass are every pass's defaults.
// A file without #pass is one pass. Uniform declarations are the material's properties; a scalar or
// vector uniform may carry its default (`uniform vec4 _Color = vec4(1.0);`).

enum class UniformType { Float, Int, Vec2, Vec3, Vec4, Mat4, Sampler2D };

struct UniformDecl {
    std::string name;
    UniformType type = UniformType::Float;
    int arraySize = 0;               // 0 for a single value
    std::vector<float> defaultValue; // empty: zeros
    bool operator==(const UniformDecl&) const = default;
};

enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha
};
enum class CompareFunc { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class CullMode { Off, Front, Back };

struct RenderState {
    bool blend = false;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    bool depthWrite = true;
    CompareFunc depthTest = CompareFunc::LessEqual;
    CullMode cull = CullMode::Back;
    bool operator==(const RenderState&) const = default;
};

inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueAlphaTest = 2450;
inline constexpr int kQueueTransparent = 3000;
inline constexpr int kQueueOverlay = 4000;
// Queues from here on draw back to front with blending.
inline constexpr int kFirstTransparentQueue = 2501;

// Where a line of assembled stage code came from.
struct SourceLine {
    int file = 0; // index into ShaderSource::files
    int line = 0;
};

struct StageSource {
    std::string code;
    std::vector<SourceLine> lines; // lines[i] is the origin of code line i + 1
};

struct PassSource {
    std::string name;
    RenderState state;
    StageSource vertex;
    StageSource fragment;
    std::vector<UniformDecl> uniforms;
};

struct ShaderSource {
    std::vector<std::string> files; // the shader file, then its includes
    int renderQueue = kQueueGeometry;
    std::vector<PassSource> passes;
    std::vector<UniformDecl> properties; // every pass's uniforms, first declaration order

    const UniformDecl* FindProperty(std::string_view name) const;
};

// Reads an include by name; false when there is none.
using IncludeReader = std::function<bool(const std::string& name, std::string& text)>;

// On failure, error reads "file:line: what is wrong".
bool ParseShaderSource(const std::string& text, const std::string& file, const IncludeReader& readInclude,
                       ShaderSource& out, std::string& error);

// Rewrites the "0:LINE(COLUMN)" positions of a compiler log into "file:line(column)", given the line
// of the compiled text on which the stage's own code starts.
std::string MapCompilerLog(const std::string& log, const StageSource& stage, int firstCodeLine,
                           const std::vector<std::string>& files);

// Number of floats one element of the type holds (16 for a matrix, 1 for a sampler).
int ComponentCount(UniformType type);

} // namespace engine
