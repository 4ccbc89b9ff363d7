/*
 * Parses directive-split GLSL into passes with stage code, render state and uniforms, and maps
 * compiler positions back to source lines. A Parser first walks the text and its includes line by
 * line, sorting code into common, pass and stage chunks while directives change the current
 * section or state. Once all input is read, it assembles each stage, scans it for uniforms and
 * merges them into the pass's list and then the shader's. Code lines keep their file and line
 * throughout, which serves both uniform errors and MapCompilerLog. The first failure sets the
 * error text and ends the parse.
 */
#include "engine/render/ShaderSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace engine {

namespace {

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    // isspace is undefined for negative char values, so bytes above 127 go through unsigned char.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Unquote(std::string s) {
    s = Trim(s);
    // The size check keeps a lone quote from counting as both ends; unquoted text passes through
    // trimmed.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

std::optional<BlendFactor> ParseBlendFactor(const std::string& word) {
    static const std::map<std::string, BlendFactor> names = {
        {"zero", BlendFactor::Zero},         {"one", BlendFactor::One},
        {"srccolor", BlendFactor::SrcColor}, {"oneminussrccolor", BlendFactor::OneMinusSrcColor},
        {"srcalpha", BlendFactor::SrcAlpha}, {"oneminussrcalpha", BlendFactor::OneMinusSrcAlpha},
        {"dstcolor", BlendFactor::DstColor}, {"oneminusdstcolor", BlendFactor::OneMinusDstColor},
        {"dstalpha", BlendFactor::DstAlpha}, {"oneminusdstalpha", BlendFactor::OneMinusDstAlpha}};
    auto it = names.find(Lower(word));
    return it == names.end() ? std::nullopt : std::optional(it->second);
}

std::optional<CompareFunc> ParseCompare(const std::string& word) {
    static const std::map<std::string, CompareFunc> names = {
        {"never", CompareFunc::Never},         {"less", CompareFunc::Less},
        {"equal", CompareFunc::Equal},         {"lequal", CompareFunc::LessEqual},
        {"greater", CompareFunc::Greater},     {"notequal", CompareFunc::NotEqual},
        {"gequal", CompareFunc::GreaterEqual}, {"always", CompareFunc::Always}};
    auto it = names.find(Lower(word));
    return it == names.end() ? std::nullopt : std::optional(it->second);
}

// Matched exactly as written, since GLSL type names are case-sensitive; the render state words
// above go through Lower instead.
std::optional<UniformType> ParseUniformType(const std::string& word) {
    static const std::map<std::string, UniformType> names = {
        {"float", UniformType::Float},        {"int", UniformType::Int},   {"vec2", UniformType::Vec2},
        {"vec3", UniformType::Vec3},          {"vec4", UniformType::Vec4}, {"mat4", UniformType::Mat4},
        {"sampler2D", UniformType::Sampler2D}};
    auto it = names.find(word);
    return it == names.end() ? std::nullopt : std::optional(it->second);
}

bool ParseNumber(const std::string& text, float& value) {
    std::string t = Trim(text);
    if (!t.empty() && (t.back() == 'f' || t.back() == 'F')) t.pop_back();
    // Without this check an empty string would pass below, as strtof would stop at its start,
    // which is also its end.
    if (t.empty()) return false;
    char* end = nullptr;
    value = std::strtof(t.c_str(), &end);
    // The whole text must be consumed: "0.5f" becomes "0.5" and passes, while "0.5x" stops at the
    // x and fails.
    return end == t.c_str() + t.size();
}

// Splits at commas outside parentheses.
std::vector<std::string> SplitTopLevel(const std::string& s) {
    // Starting with one part means empty input gives one empty string, and a trailing comma adds
    // another, which the callers reject as a bad name or number. "_A = vec2(1, 2), _B" gives "_A =
    // vec2(1, 2)" and " _B", because the inner comma is at depth 1.
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : s) {
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (c == ',' && depth == 0)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Blanks comments but keeps newlines so positions still map to lines.
std::string StripComments(const std::string& code) {
    std::string out = code;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '/' && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out[i] == '/' && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            // Skipping both opening characters keeps their star from also serving as the closing
            // one when a slash follows directly. An unterminated comment is blanked to the end.
            for (i += 2; i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/'); ++i)
                if (out[i] != '\n') out[i] = ' ';
            if (i + 1 < out.size()) out[i] = out[i + 1] = ' ';
        }
    }
    return out;
}

// Code lines with their origins. The text holds no newline, which Assemble relies on when it adds
// one per entry.
struct Chunk {
    std::vector<std::pair<std::string, SourceLine>> lines;
};

// A pass while its lines are still being gathered; line is where it was opened, for errors about
// the pass as a whole.
struct PassBuild {
    PassSource pass;
    Chunk shared, vertex, fragment;
    int line = 0;
    bool seenVertex = false, seenFragment = false;
};

// Holds the state of one parse. Run resets the output but not the section, defaults or gathered
// passes, so each parse needs its own Parser. The reader and the output are kept by reference and
// must outlive it.
class Parser {
public:
    Parser(const IncludeReader& reader, ShaderSource& out) : reader_(reader), out_(out) {}

    bool Run(const std::string& text, const std::string& file) {
        out_ = {};
        // The main file takes index 0 before anything can fail, because Fail looks the file name
        // up by index.
        out_.files.push_back(file);
        if (!ParseFile(text, 0, {file})) return false;
        if (passes_.empty()) return Fail(0, 0, "no #vertex and #fragment sections");
        for (size_t i = 0; i < passes_.size(); ++i) {
            PassBuild& p = passes_[i];
            if (!p.seenVertex || !p.seenFragment)
                return Fail(0, p.line, "pass " + std::to_string(i) + " needs both #vertex and #fragment");
            p.pass.vertex = Assemble(p.shared, p.vertex);
            p.pass.fragment = Assemble(p.shared, p.fragment);
            // Both stages feed one list, so a uniform in shared code is seen twice and merged into
            // one entry, and a name with different types in the two stages fails.
            if (!CollectUniforms(p.pass.vertex, p.pass.uniforms) ||
                !CollectUniforms(p.pass.fragment, p.pass.uniforms))
                return false;
            // The shader's list takes the first default found in any pass. It is not copied back,
            // so a pass's own entry may still have none.
            for (const UniformDecl& u : p.pass.uniforms)
                if (!Merge(out_.properties, u, {0, p.line})) return false;
            out_.passes.push_back(std::move(p.pass));
        }
        return true;
    }

    std::string error;

private:
    bool Fail(int file, int line, const std::string& what) {
        error = out_.files[static_cast<size_t>(file)] + (line > 0 ? ":" + std::to_string(line) : "") + ": " +
                what;
        return false;
    }

    enum class Section { Common, PassHeader, Vertex, Fragment };

    // The chunk that the next code line goes to. Sections other than Common are entered only after
    // StartPass, so passes_ is not empty there.
    Chunk& Target() {
        switch (section_) {
        case Section::Common:
            return common_;
        case Section::PassHeader:
            return passes_.back().shared;
        case Section::Vertex:
            return passes_.back().vertex;
        case Section::Fragment:
            return passes_.back().fragment;
        }
        return common_;
    }

    void StartPass(const std::string& name, int line) {
        PassBuild p;
        p.pass.name = name;
        // The defaults are complete by now: once a pass has started, the section never returns to
        // Common, so later state lines change only their own pass.
        p.pass.state = defaultState_;
        p.line = line;
        passes_.push_back(std::move(p));
        section_ = Section::PassHeader;
    }

    // Calls itself for each include. section_ and passes_ are shared between those calls, so an
    // include can open a pass that the including file then continues.
    bool ParseFile(const std::string& text, int file, std::vector<std::string> stack) {
        std::istringstream in(text);
        int lineNo = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNo;
            // getline leaves the carriage return in files with CRLF line ends.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string trimmed = Trim(line);
            if (trimmed.size() < 2 || trimmed[0] != '#') {
                // The untrimmed line is stored, so columns in compiler messages match the source
                // file.
                Target().lines.push_back({line, {file, lineNo}});
                continue;
            }
            const std::vector<std::string> words = Words(trimmed.substr(1));
            const std::string directive = words.empty() ? "" : words[0];
            // The word is searched for because spaces may follow the hash: in "# pass Glow" it
            // sits 1 past the hash, so the rest starts at 1 + 1 + 4 = 6 and trims to "Glow".
            const std::string rest =
                Trim(trimmed.substr(1 + trimmed.substr(1).find(directive) + directive.size()));
            if (directive == "pass") {
                StartPass(Unquote(rest), lineNo);
            } else if (directive == "vertex" || directive == "fragment") {
                // Lets a file without #pass work: its first stage directive opens an unnamed pass.
                if (section_ == Section::Common) StartPass("", lineNo);
                PassBuild& p = passes_.back();
                const bool vertex = directive == "vertex";
                // A pass takes one #vertex and then one #fragment. A #fragment with no #vertex
                // before it gets past this check and is caught in Run.
                if ((vertex && (p.seenVertex || p.seenFragment)) || (!vertex && p.seenFragment))
                    return Fail(file, lineNo, "#" + directive + " out of place; start a new #pass");
                (vertex ? p.seenVertex : p.seenFragment) = true;
                section_ = vertex ? Section::Vertex : Section::Fragment;
            } else if (directive == "queue") {
                if (section_ != Section::Common)
                    return Fail(file, lineNo, "#queue goes before the first pass");
                if (!ParseQueue(rest)) return Fail(file, lineNo, "unknown queue \"" + rest + "\"");
            } else if (directive == "blend" || directive == "zwrite" || directive == "ztest" ||
                       directive == "cull") {
                if (section_ == Section::Vertex || section_ == Section::Fragment)
                    return Fail(file, lineNo, "#" + directive + " goes between #pass and #vertex");
                RenderState& state = section_ == Section::Common ? defaultState_ : passes_.back().pass.state;
                if (!ParseState(directive, Words(rest), state))
                    return Fail(file, lineNo, "bad #" + directive + " \"" + rest + "\"");
            } else if (directive == "include") {
                const std::string name = Unquote(rest);
                // The stack holds only the names on the current include chain, so a file may be
                // included twice side by side but not from within itself.
                if (std::find(stack.begin(), stack.end(), name) != stack.end())
                    return Fail(file, lineNo, "\"" + name + "\" includes itself");
                std::string included;
                if (!reader_ || !reader_(name, included))
                    return Fail(file, lineNo, "cannot open include \"" + name + "\"");
                // A file included twice gets two entries. Lines refer to files by index, so
                // entries must not be moved or removed later.
                out_.files.push_back(name);
                stack.push_back(name);
                if (!ParseFile(included, static_cast<int>(out_.files.size()) - 1, stack)) return false;
                stack.pop_back();
            } else {
                Target().lines.push_back({line, {file, lineNo}}); // #define, #if and the like
            }
        }
        return true;
    }

    bool ParseQueue(const std::string& value) {
        static const std::map<std::string, int> names = {{"geometry", kQueueGeometry},
                                                         {"alphatest", kQueueAlphaTest},
                                                         {"transparent", kQueueTransparent},
                                                         {"overlay", kQueueOverlay}};
        if (auto it = names.find(Lower(value)); it != names.end()) {
            out_.renderQueue = it->second;
            return true;
        }
        int number = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The number must fill the whole value: "2450" and "-5" are accepted, while "2450x", "+5"
        // and an empty value are not.
        if (ec != std::errc() || end != value.data() + value.size()) return false;
        out_.renderQueue = number;
        return true;
    }

    static bool ParseState(const std::string& directive, const std::vector<std::string>& args,
                           RenderState& s) {
        if (directive == "blend") {
            if (args.size() == 1 && Lower(args[0]) == "off") {
                // The factors keep their values; only the flag changes.
                s.blend = false;
                return true;
            }
            if (args.size() != 2) return false;
            auto src = ParseBlendFactor(args[0]), dst = ParseBlendFactor(args[1]);
            // Both factors are checked before the state is touched, so a bad line changes neither.
            if (!src || !dst) return false;
            s.blend = true;
            s.srcBlend = *src;
            s.dstBlend = *dst;
            return true;
        }
        if (args.size() != 1) return false;
        const std::string v = Lower(args[0]);
        if (directive == "zwrite") {
            if (v != "on" && v != "off") return false;
            s.depthWrite = v == "on";
            return true;
        }
        if (directive == "ztest") {
            auto f = ParseCompare(v);
            if (!f) return false;
            s.depthTest = *f;
            return true;
        }
        // Only #cull is left here, as ParseFile passes just four directives to this method.
        if (v == "back")
            s.cull = CullMode::Back;
        else if (v == "front")
            s.cull = CullMode::Front;
        else if (v == "off")
            s.cull = CullMode::Off;
        else
            return false;
        return true;
    }

    StageSource Assemble(const Chunk& shared, const Chunk& stage) const {
        StageSource s;
        for (const Chunk* c : {&common_, &shared, &stage})
            for (const auto& [text, origin] : c->lines) {
                s.code += text;
                s.code += '\n';
                s.lines.push_back(origin);
            }
        return s;
    }

    bool CollectUniforms(const StageSource& stage, std::vector<UniformDecl>& into) {
        const std::string code = StripComments(stage.code);
        // A precision qualifier is skipped and a declaration may span lines. Excluding the opening
        // brace keeps uniform blocks from matching. Preprocessor lines are not evaluated, so a
        // uniform inside an #if counts whichever way the condition goes.
        static const std::regex uniform(R"(\buniform\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+([^;{]*);)");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), uniform); it != std::sregex_iterator();
             ++it) {
            const auto& m = *it;
            const SourceLine at = LineOf(stage, code, static_cast<size_t>(m.position(0)));
            auto type = ParseUniformType(m[1].str());
            if (!type) return Fail(at.file, at.line, "unsupported uniform type \"" + m[1].str() + "\"");
            // One statement may declare several names, each with its own array size and default
            // but sharing the type.
            for (const std::string& declarator : SplitTopLevel(m[2].str())) {
                UniformDecl decl;
                decl.type = *type;
                if (!ParseDeclarator(declarator, decl, at)) return false;
                if (!Merge(into, decl, at)) return false;
            }
        }
        return true;
    }

    bool ParseDeclarator(const std::string& text, UniformDecl& decl, SourceLine at) {
        std::string name = text, init;
        if (size_t eq = text.find('='); eq != std::string::npos) {
            name = text.substr(0, eq);
            init = Trim(text.substr(eq + 1));
        }
        name = Trim(name);
        if (size_t br = name.find('['); br != std::string::npos) {
            const size_t close = name.find(']', br);
            int size = 0;
            const std::string count =
                Trim(name.substr(br + 1, close == std::string::npos ? 0 : close - br - 1));
            // Only a positive literal works: "_W[4]" gives 4, while a #define name, zero or empty
            // brackets fail.
            auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), size);
            if (close == std::string::npos || ec != std::errc() || end != count.data() + count.size() ||
                size <= 0)
                return Fail(at.file, at.line, "uniform array \"" + name + "\" needs a literal size");
            decl.arraySize = size;
            name = Trim(name.substr(0, br));
        }
        decl.name = name;
        if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
            return Fail(at.file, at.line, "bad uniform name \"" + name + "\"");
        if (init.empty()) return true;
        const int n = ComponentCount(decl.type);
        if (decl.arraySize > 0 || decl.type == UniformType::Sampler2D || decl.type == UniformType::Mat4)
            return Fail(at.file, at.line, "uniform \"" + name + "\" cannot have a default here");
        std::string inner = init;
        // The constructor's name is not looked at; only the text between the first and last
        // parenthesis counts. Its parts must be plain numbers, so a nested vec3(1) fails in
        // ParseNumber. A bare value such as 0.5 is used as it is.
        if (size_t open = init.find('('); open != std::string::npos) {
            const size_t close = init.rfind(')');
            if (close == std::string::npos || close < open)
                return Fail(at.file, at.line, "bad default for \"" + name + "\"");
            inner = init.substr(open + 1, close - open - 1);
        }
        for (const std::string& part : SplitTopLevel(inner)) {
            float v = 0;
            if (!ParseNumber(part, v)) return Fail(at.file, at.line, "bad default for \"" + name + "\"");
            decl.defaultValue.push_back(v);
        }
        // A single value fills every component: for a vec4, vec4(1.0) becomes 1, 1, 1, 1. For a
        // vec3, vec3(1, 2) stays at two values and fails the check below.
        if (decl.defaultValue.size() == 1)
            decl.defaultValue.resize(static_cast<size_t>(n), decl.defaultValue[0]);
        if (static_cast<int>(decl.defaultValue.size()) != n)
            return Fail(at.file, at.line, "default for \"" + name + "\" has the wrong number of values");
        return true;
    }

    // Adds a declaration, or checks it against an earlier one of the same name.
    bool Merge(std::vector<UniformDecl>& into, const UniformDecl& decl, SourceLine at) {
        auto it =
            std::find_if(into.begin(), into.end(), [&](const UniformDecl& u) { return u.name == decl.name; });
        if (it == into.end()) {
            into.push_back(decl);
            return true;
        }
        if (it->type != decl.type || it->arraySize != decl.arraySize) {
            return Fail(at.file, at.line,
                        "uniform \"" + decl.name + "\" is declared with two different types");
        }
        // A later declaration may supply a missing default. When both have one, the first stays
        // and the values are not compared.
        if (it->defaultValue.empty()) it->defaultValue = decl.defaultValue;
        return true;
    }

    static SourceLine LineOf(const StageSource& stage, const std::string& code, size_t pos) {
        const size_t line =
            static_cast<size_t>(std::count(code.begin(), code.begin() + static_cast<ptrdiff_t>(pos), '\n'));
        return line < stage.lines.size() ? stage.lines[line] : SourceLine{};
    }

    const IncludeReader& reader_;
    ShaderSource& out_;
    Section section_ = Section::Common;
    RenderState defaultState_;
    Chunk common_;
    std::vector<PassBuild> passes_;
};

} // namespace

int ComponentCount(UniformType type) {
    switch (type) {
    case UniformType::Vec2:
        return 2;
    case UniformType::Vec3:
        return 3;
    case UniformType::Vec4:
        return 4;
    case UniformType::Mat4:
        return 16;
    default:
        return 1;
    }
}

// The pointer leads into properties, so it is good only while that vector stays unchanged.
const UniformDecl* ShaderSource::FindProperty(std::string_view name) const {
    auto it = std::find_if(properties.begin(), properties.end(),
                           [&](const UniformDecl& u) { return u.name == name; });
    return it == properties.end() ? nullptr : &*it;
}

// out is reset first and may be partly filled after a failure; error is written only on failure.
bool ParseShaderSource(const std::string& text, const std::string& file, const IncludeReader& readInclude,
                       ShaderSource& out, std::string& error) {
    Parser parser(readInclude, out);
    if (parser.Run(text, file)) return true;
    error = parser.error;
    return false;
}

// Copies the log and swaps positions on the way, with last marking the end of the text handled so
// far. If firstCodeLine is 10, "0:12(5)" has index 12 - 10 = 2, so lines[2] supplies file and line
// while column 5 is kept. files must belong to the same shader as stage.
std::string MapCompilerLog(const std::string& log, const StageSource& stage, int firstCodeLine,
                           const std::vector<std::string>& files) {
    static const std::regex position(R"(\b0:(\d+)\((\d+)\))");
    std::string out;
    auto last = log.cbegin();
    for (auto it = std::sregex_iterator(log.begin(), log.end(), position); it != std::sregex_iterator();
         ++it) {
        const auto& m = *it;
        out.append(last, m[0].first);
        last = m[0].second;
        const int index = std::stoi(m[1].str()) - firstCodeLine;
        if (index >= 0 && index < static_cast<int>(stage.lines.size())) {
            const SourceLine& at = stage.lines[static_cast<size_t>(index)];
            out +=
                files[static_cast<size_t>(at.file)] + ":" + std::to_string(at.line) + "(" + m[2].str() + ")";
        } else {
            // Positions outside the stage's own code have no origin and stay as they are.
            out += m[0].str();
        }
    }
    out.append(last, log.cend());
    return out;
}

} // namespace engine
