#pragma once
// Which references a field's value leaves empty: a reference to an object or an asset, also inside a
// list, an optional value or a record. Included by Reflection.h.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

template <class T, class Enable = void> struct ReferenceCheck {
    static constexpr bool holdsReferences = false;
};

template <class T> struct ReferenceCheck<Ref<T>> {
    static constexpr bool holdsReferences = true;
    static void Collect(const Ref<T>& r, const std::string& path, std::vector<std::string>& out) {
        if (!r.Get()) out.push_back(path);
    }
};

template <Asset T> struct ReferenceCheck<std::shared_ptr<T>> {
    static constexpr bool holdsReferences = true;
    static void Collect(const std::shared_ptr<T>& a, const std::string& path, std::vector<std::string>& out) {
        if (!a) out.push_back(path);
    }
};

// An empty list is a choice of the content; a list entry left empty is not.
template <class T> struct ReferenceCheck<std::vector<T>> {
    static constexpr bool holdsReferences = ReferenceCheck<T>::holdsReferences;
    static void Collect(const std::vector<T>& v, const std::string& path, std::vector<std::string>& out) {
        for (size_t i = 0; i < v.size(); ++i)
            ReferenceCheck<T>::Collect(v[i], path + "[" + std::to_string(i) + "]", out);
    }
};

template <class T> struct ReferenceCheck<std::optional<T>> {
    static constexpr bool holdsReferences = ReferenceCheck<T>::holdsReferences;
    static void Collect(const std::optional<T>& v, const std::string& path, std::vector<std::string>& out) {
        if (v) ReferenceCheck<T>::Collect(*v, path, out);
    }
};

template <Record T> struct ReferenceCheck<T> {
    static constexpr bool holdsReferences = true;
    static void Collect(const T& v, const std::string& path, std::vector<std::string>& out) {
        for (const auto& f : FieldCodec<T>::Fields())
            if (f.unsetReferences && !f.optional) f.unsetReferences(&v, path + "." + f.name, out);
    }
};

} // namespace engine
