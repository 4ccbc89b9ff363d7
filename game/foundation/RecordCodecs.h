/*
 * Adds three codecs to the engine's field reflection. Read fills a value from parsed JSON and
 * reports a wrong form through the load context, Write builds a JSON tree, and WriteText puts the
 * same form straight into a text writer. Write and WriteText have to agree, since Read takes
 * either result. The codecs nest: a map or a shared record hands its content to the codec of the
 * inner type.
 */
#pragma once
// JSON forms that the stored record needs beyond the engine's own: text- or number-keyed maps as
// objects, lists of flags, and records held by shared pointer (null as JSON null).
#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

template <class K, class V>
requires(std::is_same_v<K, std::string> || std::is_integral_v<K>) struct FieldCodec<std::map<K, V>> {
    // Null empties the map, while any other non-object is reported and leaves the map as it was.
    static void Read(const Json& j, std::map<K, V>& m, LoadContext& ctx) {
        if (j.is_null()) return m.clear();
        if (!j.is_object()) return ctx.Error("expected an object");
        m.clear();
        // ctx.field is the path used in error reports. Each entry extends it, so key 3 of "doors"
        // is reported as "doors[3]", and the saved path is put back after the loop for the fields
        // that follow.
        std::string field = ctx.field;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.field = field + "[" + it.key() + "]";
            K key{};
            if constexpr (std::is_same_v<K, std::string>) {
                key = it.key();
            } else {
                const std::string& text = it.key();
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), key);
                // The whole key has to be a number that fits K: "12" gives 12, while "12a" stops
                // early, "" has no digits and a too large number sets ec. Such an entry is skipped
                // and the rest are still read.
                if (ec != std::errc() || end != text.data() + text.size()) {
                    ctx.Error("expected a whole-number key");
                    continue;
                }
            }
            // m[key] creates the entry before its value is read, so a value of the wrong form can
            // still leave a default entry behind.
            FieldCodec<V>::Read(it.value(), m[key], ctx);
        }
        ctx.field = field;
    }
    static Json Write(const std::map<K, V>& m, SaveContext& ctx) {
        Json out = Json::object();
        for (const auto& [key, value] : m) {
            if constexpr (std::is_same_v<K, std::string>)
                out[key] = FieldCodec<V>::Write(value, ctx);
            else
                out[std::to_string(key)] = FieldCodec<V>::Write(value, ctx);
        }
        return out;
    }
    static void WriteText(const std::map<K, V>& m, SaveContext& ctx, JsonTextWriter& out) {
        out.Put('{');
        bool first = true;
        // The map is walked in key order, so number keys come out as 2 before 10 and equal maps
        // give equal text.
        for (const auto& [key, value] : m) {
            if (!first) out.Put(',');
            first = false;
            if constexpr (std::is_same_v<K, std::string>)
                out.Key(key);
            else
                out.Key(std::to_string(key));
            WriteJsonText(value, ctx, out);
        }
        out.Put('}');
    }
};

template <> struct FieldCodec<std::vector<bool>> {
    static void Read(const Json& j, std::vector<bool>& v, LoadContext& ctx) {
        if (j.is_null()) return v.clear();
        if (!j.is_array()) return ctx.Error("expected an array");
        // The length is fixed first, so a bad element stays false and the others keep their index:
        // [true, 1, false] reads as true, false, false with an error at [1].
        v.assign(j.size(), false);
        for (size_t i = 0; i < j.size(); ++i) {
            if (j[i].is_boolean())
                v[i] = j[i].get<bool>();
            else
                ctx.Error("expected true or false at [" + std::to_string(i) + "]");
        }
    }
    static Json Write(const std::vector<bool>& v, SaveContext&) {
        Json out = Json::array();
        for (bool b : v)
            out.push_back(b);
        return out;
    }
    static void WriteText(const std::vector<bool>& v, SaveContext&, JsonTextWriter& out) {
        out.Put('[');
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out.Put(',');
            out.Literal(v[i] ? "true" : "false");
        }
        out.Put(']');
    }
};

template <Record T>
requires(!Asset<T>) struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const Json& j, std::shared_ptr<T>& p, LoadContext& ctx) {
        if (j.is_null()) return p.reset();
        // The record is read into a new object and p is replaced only afterwards. If the read
        // throws, p keeps its old record; if it succeeds, other holders of the old pointer still
        // see the old one.
        auto value = std::make_shared<T>();
        FieldCodec<T>::Read(j, *value, ctx);
        p = std::move(value);
    }
    static Json Write(const std::shared_ptr<T>& p, SaveContext& ctx) {
        return p ? FieldCodec<T>::Write(*p, ctx) : Json(nullptr);
    }
    static void WriteText(const std::shared_ptr<T>& p, SaveContext& ctx, JsonTextWriter& out) {
        if (p)
            FieldCodec<T>::WriteText(*p, ctx, out);
        else
            out.Literal("null");
    }
};

} // namespace engine
