#pragma once
// How each kind of field value is read from and written to content JSON. Included by Reflection.h.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Gradient.h"

namespace engine {

template <class T, class Holder> class FieldList;

template <class T>
concept Record = requires(FieldList<T, void>& f) {
    T::Reflect(f);
};

template <class T, class Enable = void> struct FieldCodec;

// Writes JSON text straight from values, byte for byte as the compact dump of their tree would read
// (invalid UTF-8 replaced), without building the tree: the stored record is written on every save.
class JsonTextWriter {
public:
    explicit JsonTextWriter(std::string& out);
    ~JsonTextWriter();
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    void Put(char c) { out_.push_back(c); }
    void Literal(std::string_view text) { out_.append(text); }
    void String(std::string_view text);
    void Key(std::string_view key) {
        String(key);
        Put(':');
    }
    void Integer(int64_t v);
    void Unsigned(uint64_t v);
    // "[1,2,3]". A record's puzzle grids are most of its text, so the digits are gathered in a local
    // buffer and appended a block at a time instead of a character at a time.
    template <class T> void IntegerList(const std::vector<T>& values) {
        char block[256];
        char* at = block;
        *at++ = '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (at > block + sizeof block - 24) {
                out_.append(block, at);
                at = block;
            }
            if (i) *at++ = ',';
            if (static_cast<std::make_unsigned_t<T>>(values[i]) < 10)
                *at++ = static_cast<char>('0' + values[i]);
            else
                at = std::to_chars(at, block + sizeof block, values[i]).ptr;
        }
        *at++ = ']';
        out_.append(block, at);
    }
    // Any value, through the library's own writer.
    void Value(const Json& j);

private:
    std::string& out_;
    std::unique_ptr<nlohmann::detail::serializer<Json>> serializer_;
};

// A value's JSON text: its codec's WriteText where it has one, else the dump of its Write.
template <class T> void WriteJsonText(const T& v, SaveContext& ctx, JsonTextWriter& out) {
    if constexpr (requires { FieldCodec<T>::WriteText(v, ctx, out); })
        FieldCodec<T>::WriteText(v, ctx, out);
    else
        out.Value(FieldCodec<T>::Write(v, ctx));
}

template <> struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, LoadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            ctx.Error("expected true or false");
    }
    static Json Write(bool v, SaveContext&) { return v; }
    static void WriteText(bool v, SaveContext&, JsonTextWriter& out) { out.Literal(v ? "true" : "false"); }
};

namespace detail {
// The number as T, or none when it is not a number or T cannot hold it (narrowing out of range is
// undefined for floating types and silently wraps for whole numbers).
template <class T> std::optional<T> NumberAs(const Json& j) {
    if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(u);
        }
        if (!j.is_number_integer()) return std::nullopt;
        const int64_t i = j.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (i < static_cast<int64_t>(std::numeric_limits<T>::lowest())) return std::nullopt;
        } else if (i < 0) {
            return std::nullopt;
        }
        if (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(i);
    } else {
        if (!j.is_number()) return std::nullopt;
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(d);
    }
}

// The double that reads as the shortest text giving back the same float: 0.45f is written "0.45",
// not the "0.44999998807907104" of its exact value.
inline double ShortestDouble(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v);
    double d = 0.0;
    std::from_chars(text, written.ptr, d);
    return d;
}
} // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Error("expected a number");
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return ctx.Error("expected a whole number");
        }
        if (auto n = detail::NumberAs<T>(j))
            v = *n;
        else
            ctx.Error("number out of range");
    }
    static Json Write(T v, SaveContext&) {
        if constexpr (std::is_same_v<T, float>)
            return detail::ShortestDouble(v);
        else
            return v;
    }
    static void WriteText(T v, SaveContext& ctx, JsonTextWriter& out) {
        if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
            out.Integer(v);
        else if constexpr (std::is_integral_v<T>)
            out.Unsigned(v);
        else
            out.Value(Write(v, ctx));
    }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        if (j.is_number_integer())
            v = static_cast<T>(j.get<int64_t>());
        else
            ctx.Error("expected an enumeration value (a whole number)");
    }
    static Json Write(T v, SaveContext&) { return static_cast<int64_t>(v); }
    static void WriteText(T v, SaveContext&, JsonTextWriter& out) { out.Integer(static_cast<int64_t>(v)); }
};

template <> struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_null())
            v.clear();
        else
            ctx.Error("expected a text");
    }
    static Json Write(const std::string& v, SaveContext&) { return v; }
    static void WriteText(const std::string& v, SaveContext&, JsonTextWriter& out) { out.String(v); }
};

namespace detail {
template <size_t N> bool ReadFloats(const Json& j, std::array<float, N>& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) {
        ctx.Error("expected an array of " + std::to_string(N) + " numbers");
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        const std::optional<float> f = NumberAs<float>(j[i]);
        if (!f) {
            ctx.Error("expected an array of " + std::to_string(N) + " numbers a float can hold");
            return false;
        }
        out[i] = *f;
    }
    return true;
}
} // namespace detail

template <int N> struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& j, V& v, LoadContext& ctx) {
        std::array<float, N> a{};
        if (detail::ReadFloats<N>(j, a, ctx))
            for (int i = 0; i < N; ++i)
                v[i] = a[static_cast<size_t>(i)];
    }
    static Json Write(const V& v, SaveContext&) {
        Json out = Json::array();
        for (int i = 0; i < N; ++i)
            out.push_back(detail::ShortestDouble(v[i]));
        return out;
    }
};

template <int N> struct FieldCodec<glm::vec<N, int, glm::defaultp>> {
    using V = glm::vec<N, int, glm::defaultp>;
    static void Read(const Json& j, V& v, LoadContext& ctx) {
        if (!j.is_array() || j.size() != static_cast<size_t>(N))
            return ctx.Error("expected an array of whole numbers");
        for (int i = 0; i < N; ++i) {
            const std::optional<int> n = detail::NumberAs<int>(j[static_cast<size_t>(i)]);
            if (!n) return ctx.Error("expected an array of whole numbers");
            v[i] = *n;
        }
    }
    static Json Write(const V& v, SaveContext&) {
        Json out = Json::array();
        for (int i = 0; i < N; ++i)
            out.push_back(v[i]);
        return out;
    }
};

// Rotations are written as Euler degrees [x, y, z]; four numbers are read as a quaternion [x, y, z, w].
template <> struct FieldCodec<glm::quat> {
    static void Read(const Json& j, glm::quat& q, LoadContext& ctx);
    static Json Write(const glm::quat& q, SaveContext&);
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldCodec<Color> {
    static void Read(const Json& j, Color& c, LoadContext& ctx);
    static Json Write(const Color& c, SaveContext&);
};

// A curve is a list of keys [time, value, inTangent, outTangent].
template <> struct FieldCodec<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& c, LoadContext& ctx);
    static Json Write(const AnimationCurve& c, SaveContext&);
};

// A gradient is {"colors": [[t, r, g, b], ...], "alphas": [[t, a], ...]}.
template <> struct FieldCodec<Gradient> {
    static void Read(const Json& j, Gradient& g, LoadContext& ctx);
    static Json Write(const Gradient& g, SaveContext&);
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (j.is_null()) return v.clear();
        if (!j.is_array()) return ctx.Error("expected an array");
        v.clear();
        v.resize(j.size());
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldCodec<T>::Read(j[i], v[i], ctx);
        }
        ctx.field = field;
    }
    static Json Write(const std::vector<T>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const T& e : v)
            out.push_back(FieldCodec<T>::Write(e, ctx));
        return out;
    }
    static void WriteText(const std::vector<T>& v, SaveContext& ctx, JsonTextWriter& out) {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            out.IntegerList(v);
        } else {
            out.Put('[');
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out.Put(',');
                WriteJsonText(static_cast<const T&>(v[i]), ctx, out);
            }
            out.Put(']');
        }
    }
};

template <class T> struct FieldCodec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& v, LoadContext& ctx) {
        if (j.is_null()) return v.reset();
        T value{};
        if (v) value = *v;
        FieldCodec<T>::Read(j, value, ctx);
        v = std::move(value);
    }
    static Json Write(const std::optional<T>& v, SaveContext& ctx) {
        return v ? FieldCodec<T>::Write(*v, ctx) : Json(nullptr);
    }
    static void WriteText(const std::optional<T>& v, SaveContext& ctx, JsonTextWriter& out) {
        if (v)
            WriteJsonText(*v, ctx, out);
        else
            out.Literal("null");
    }
};

// References to objects of the same content: {"ref": "id"} or {"ref": "id/Type"}.
template <class T> struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& r, LoadContext& ctx) {
        if (j.is_null()) return void(r = nullptr);
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            return ctx.Error("expected a reference {\"ref\": \"id\"}");
        std::string id = j["ref"].get<std::string>();
        Object* o = ctx.ResolveRef(id);
        if (!o) return ctx.Error("unknown reference '" + id + "'");
        T* t = ObjectCast<T>(o);
        if (!t) return ctx.Error("reference '" + id + "' is not of the field's type");
        r = t;
    }
    static Json Write(const Ref<T>& r, SaveContext& ctx) { return ctx.RefToJson(r.Get()); }
};

// Records: plain value holders with a static Reflect(FieldList&) listing their fields in order.
template <Record T> struct FieldCodec<T> {
    static const std::vector<BasicField<void>>& Fields() {
        static const std::vector<BasicField<void>> fields = [] {
            std::vector<BasicField<void>> f;
            FieldList<T, void> list(f);
            T::Reflect(list);
            return f;
        }();
        return fields;
    }
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_object()) return ctx.Error("expected an object");
        std::string field = ctx.field;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const BasicField<void>* f = nullptr;
            for (auto& candidate : Fields())
                if (candidate.name == it.key()) f = &candidate;
            ctx.field = field.empty() ? it.key() : field + "." + it.key();
            if (f)
                f->read(&v, it.value(), ctx);
            else if (ctx.strict)
                ctx.Error("unknown field");
        }
        ctx.field = field;
    }
    static Json Write(const T& v, SaveContext& ctx) {
        Json out = Json::object();
        for (auto& f : Fields())
            out[f.name] = f.write(&v, ctx);
        return out;
    }
    static void WriteText(const T& v, SaveContext& ctx, JsonTextWriter& out) {
        // Each field's key with its quotes, its colon and the comma before it, written out once.
        static const std::vector<std::string> keys = [] {
            std::vector<std::string> texts;
            for (auto& f : Fields()) {
                std::string& text = texts.emplace_back(texts.empty() ? "" : ",");
                JsonTextWriter key(text);
                key.Key(f.name);
            }
            return texts;
        }();
        out.Put('{');
        const auto& fields = Fields();
        for (size_t i = 0; i < fields.size(); ++i) {
            out.Literal(keys[i]);
            fields[i].writeText(&v, ctx, out);
        }
        out.Put('}');
    }
};

// Assets are named by their path under assets/ and shared between users.
template <class T>
concept Asset = requires {
    typename T::IsAsset;
};

template <Asset T> struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const Json& j, std::shared_ptr<T>& a, LoadContext& ctx) {
        if (j.is_null()) return a.reset();
        if (!j.is_string()) return ctx.Error("expected an asset path");
        std::string error;
        auto p = ctx.LoadAsset(std::type_index(typeid(T)), j.get<std::string>(), error);
        if (!p) return ctx.Error(error.empty() ? "cannot load asset '" + j.get<std::string>() + "'" : error);
        a = std::static_pointer_cast<T>(p);
    }
    static Json Write(const std::shared_ptr<T>& a, SaveContext& ctx) {
        if (!a) return nullptr;
        return ctx.AssetToJson(std::static_pointer_cast<void>(a));
    }
};

} // namespace engine
