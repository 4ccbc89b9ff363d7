/*
 * Moves engine values between JSON content and memory: codecs read and write rotations, colours,
 * curves and gradients, and the type registry finds types, fields and methods by name. Reading
 * problems are gathered in the LoadContext instead of thrown, and the codecs for colours, curves
 * and gradients change their target only after the whole value has passed its checks. Type lookups
 * follow the base pointers upward from the most derived type. JsonTextWriter appends straight to a
 * caller's string and leaves to the JSON library what needs escaping.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/core/Assets.h"
#include "engine/math/Math.h"

namespace engine {

// Puts the known parts of the place before the message, as in "a.json: object 'Door', field
// 'speed': expected a number". Empty parts drop out together with their separators. Nothing is
// thrown, so the reader has to return by itself.
void LoadContext::Error(const std::string& message) {
    std::string where = file.empty() ? "" : file;
    if (!object.empty()) where += (where.empty() ? "" : ": ") + std::string("object '") + object + "'";
    if (!field.empty()) where += (where.empty() ? "" : ", ") + std::string("field '") + field + "'";
    errors.push_back(where.empty() ? message : where + ": " + message);
}

std::shared_ptr<void> LoadContext::LoadAsset(std::type_index type, const std::string& path,
                                             std::string& error) {
    return Assets::Load(type, path, error);
}

Json SaveContext::AssetToJson(const std::shared_ptr<void>& asset) {
    // An asset for which no path is found is written as null, the same as an empty reference.
    std::string path = Assets::PathOfAsset(asset.get());
    return path.empty() ? Json(nullptr) : Json(path);
}

JsonTextWriter::JsonTextWriter(std::string& out) : out_(out) {}
JsonTextWriter::~JsonTextWriter() = default;

void JsonTextWriter::String(std::string_view text) {
    // Printable ASCII other than the quote and the backslash is written as it stands by the library too.
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
    // The library does the escaping here, and broken UTF-8 is replaced instead of raising an
    // error.
    if (!plain) return Value(Json(text));
    // Most texts are short keys and names: one append instead of three.
    char quoted[64];
    // The two quotes count as well, so texts of up to 62 characters fit the buffer.
    if (text.size() + 2 <= sizeof quoted) {
        quoted[0] = '"';
        std::memcpy(quoted + 1, text.data(), text.size());
        quoted[text.size() + 1] = '"';
        out_.append(quoted, text.size() + 2);
        return;
    }
    out_.push_back('"');
    out_.append(text);
    out_.push_back('"');
}

void JsonTextWriter::Integer(int64_t v) {
    // The longest 64-bit value takes 20 characters, sign included, so the conversion cannot run
    // out of room. to_chars writes no terminator; the end pointer it returns gives the length.
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

void JsonTextWriter::Unsigned(uint64_t v) {
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

void JsonTextWriter::Value(const Json& j) {
    // Built on first use and then kept, so a writer that meets only plain strings and integers
    // never pays for it. It is bound to out_, so its text lands in order between the direct
    // appends.
    if (!serializer_)
        serializer_ = std::make_unique<nlohmann::detail::serializer<Json>>(
            nlohmann::detail::output_adapter<char, std::string>(out_), ' ', Json::error_handler_t::replace);
    serializer_->dump(j, false, false, 0);
}

// The search starts at this type, so a field hides one of the same name in a base. The pointer
// leads into the type's own vector and holds only while that vector is not changed.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (auto it = t->methods.find(n); it != t->methods.end()) return &it->second;
    return nullptr;
}

// The chain is gathered from this type up to the root, then walked backwards to put the root's
// fields first. A name used by both a base and a derived type appears twice.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base)
        chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields)
            out.push_back(&f);
    return out;
}

// Paths begin with the field name: an empty third entry of a list field "doors" gives "doors[2]".
// Fields that can hold no reference have no function to call and are passed over.
std::vector<std::string> TypeInfo::UnsetReferences(const Object* object) const {
    std::vector<std::string> out;
    for (const FieldInfo* f : AllFields())
        if (f->unsetReferences && !f->optional) f->unsetReferences(object, f->name, out);
    return out;
}

namespace {
// Static initialisers in other source files register types before main. A local static is built at
// the first call, so the map exists whichever of them runs first.
std::map<std::string, const TypeInfo*>& Types() {
    static std::map<std::string, const TypeInfo*> types;
    return types;
}
} // namespace

// The first type under a name stays. Adding the same one again returns false silently; only a
// different type prints the message. The registry keeps the address alone, so the TypeInfo must
// outlive it.
bool TypeRegistry::Add(const TypeInfo& type) {
    auto [it, inserted] = Types().emplace(type.name, &type);
    if (!inserted && it->second != &type)
        std::fprintf(stderr, "type '%s' registered twice\n", type.name.c_str());
    return inserted;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

// The order is by name, as the map sorts it, not by registration.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Types())
        out.push_back(t);
    return out;
}

namespace {
// Reads an array of at most N numbers that a float can hold into out (the rest stays as it is).
template <size_t N> bool ReadNumbers(const Json& j, float (&out)[N]) {
    // Shorter arrays pass, so a caller that needs an exact count checks it first. When an entry
    // fails, those before it are already in out, which is why callers read into a local array.
    if (!j.is_array() || j.size() > N) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::optional<float> f = detail::NumberAs<float>(j[i]);
        if (!f) return false;
        out[i] = *f;
    }
    return true;
}
} // namespace

void FieldCodec<glm::quat>::Read(const Json& j, glm::quat& q, LoadContext& ctx) {
    // Four numbers are a quaternion as x, y, z, w, while the glm constructor takes w first.
    // Everything else goes to the reader of three Euler angles. A failed read leaves q as it was.
    if (j.is_array() && j.size() == 4) {
        std::array<float, 4> a{};
        if (detail::ReadFloats<4>(j, a, ctx)) q = NormalizeSafe(glm::quat(a[3], a[0], a[1], a[2]));
        return;
    }
    std::array<float, 3> e{};
    if (detail::ReadFloats<3>(j, e, ctx)) q = Euler(Vector3(e[0], e[1], e[2]));
}

// The result is three Euler angles even for a rotation that was read from four numbers.
Json FieldCodec<glm::quat>::Write(const glm::quat& q, SaveContext&) {
    Vector3 e = EulerAngles(q);
    return Json::array(
        {detail::ShortestDouble(e.x), detail::ShortestDouble(e.y), detail::ShortestDouble(e.z)});
}

void FieldCodec<Color>::Read(const Json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Alpha starts at 255, so the six-digit form is opaque: "#FF8000" gives 255, 128, 0 and
        // becomes about (1, 0.5, 0, 1).
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        if (s.size() == 7 && s[0] == '#')
            n = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
        else if (s.size() == 9 && s[0] == '#')
            n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
        // A wrong length or a missing # leaves n at 0, so those texts are refused here too.
        if (n < 3) return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        c = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.Error("expected a colour [r, g, b, a]");
    // The last entry is the alpha that a three-number colour keeps.
    float v[4] = {0, 0, 0, 1};
    if (!ReadNumbers(j, v)) return ctx.Error("expected a colour [r, g, b, a]");
    c = Color(v[0], v[1], v[2], v[3]);
}

Json FieldCodec<Color>::Write(const Color& c, SaveContext&) {
    using detail::ShortestDouble;
    return Json::array({ShortestDouble(c.r), ShortestDouble(c.g), ShortestDouble(c.b), ShortestDouble(c.a)});
}

void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& c, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Error("expected a curve: a list of [time, value, inTangent, outTangent]");
    // Keys collect in a local list, so an error in a later key leaves the curve untouched.
    std::vector<Keyframe> keys;
    for (auto& k : j) {
        if (!k.is_array() || k.size() < 2 || k.size() > 4)
            return ctx.Error("expected a curve key [time, value, inTangent, outTangent]");
        // Tangents left out stay 0: [0.5, 1] is a key at time 0.5 with value 1 and flat tangents.
        float v[4] = {0, 0, 0, 0};
        if (!ReadNumbers(k, v)) return ctx.Error("expected a curve key of numbers");
        keys.emplace_back(v[0], v[1], v[2], v[3]);
    }
    c.SetKeys(std::move(keys));
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& c, SaveContext&) {
    Json out = Json::array();
    for (auto& k : c.Keys())
        out.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return out;
}

void FieldCodec<Gradient>::Read(const Json& j, Gradient& g, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error("expected a gradient {\"colors\": [...], \"alphas\": [...]}");
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    if (j.contains("colors")) {
        if (!j["colors"].is_array()) return ctx.Error("expected a list of colour keys [time, r, g, b]");
        for (auto& k : j["colors"]) {
            // Content puts the time first and the key structure puts it last: [0.25, 1, 0, 0]
            // becomes red at 0.25. The exact size is tested because ReadNumbers accepts fewer
            // numbers.
            float v[4] = {0, 0, 0, 0};
            if (!k.is_array() || k.size() != 4 || !ReadNumbers(k, v))
                return ctx.Error("expected a colour key [time, r, g, b]");
            colors.push_back({Color(v[1], v[2], v[3]), v[0]});
        }
    }
    if (j.contains("alphas")) {
        if (!j["alphas"].is_array()) return ctx.Error("expected a list of alpha keys [time, alpha]");
        for (auto& k : j["alphas"]) {
            float v[2] = {0, 0};
            if (!k.is_array() || k.size() != 2 || !ReadNumbers(k, v))
                return ctx.Error("expected an alpha key [time, alpha]");
            alphas.push_back({v[1], v[0]});
        }
    }
    bool fixed = false;
    if (j.contains("fixed")) {
        if (!j["fixed"].is_boolean()) return ctx.Error("expected \"fixed\": true or false");
        fixed = j["fixed"].get<bool>();
    }
    // Reached only when each part present was valid. A missing "colors" or "alphas" passes on an
    // empty list.
    g.SetKeys(std::move(colors), std::move(alphas));
    if (fixed) g.SetMode(GradientMode::Fixed);
}

Json FieldCodec<Gradient>::Write(const Gradient& g, SaveContext&) {
    Json colors = Json::array(), alphas = Json::array();
    for (auto& k : g.ColorKeys())
        colors.push_back(Json::array({k.time, k.color.r, k.color.g, k.color.b}));
    for (auto& k : g.AlphaKeys())
        alphas.push_back(Json::array({k.time, k.alpha}));
    Json out = {{"colors", colors}, {"alphas", alphas}};
    // Written only when set, since the reader takes a missing "fixed" as false.
    if (g.Mode() == GradientMode::Fixed) out["fixed"] = true;
    return out;
}

} // namespace engine
