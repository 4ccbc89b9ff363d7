#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

using Json = nlohmann::ordered_json;
class Component;
class JsonTextWriter;

// What a reader needs while turning content into objects: references by id, assets by path, and a place
// to report every problem with file, object and field.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // {"ref": "id"} or {"ref": "id/Type"}; null when unknown (the caller reports it).
    virtual Object* ResolveRef(const std::string& ref) {
        (void)ref;
        return nullptr;
    }
    virtual std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path,
                                            std::string& error);

    void Error(const std::string& message);
    std::string file, object, field;
    // Content files report unknown keys; stored records skip them.
    bool strict = true;
    std::vector<std::string> errors;
};

// What a writer needs to turn references back into content.
class SaveContext {
public:
    virtual ~SaveContext() = default;
    virtual Json RefToJson(const Object* target) {
        (void)target;
        return nullptr;
    }
    // Assets are written as their path under assets/; a clone passes them through unchanged.
    virtual Json AssetToJson(const std::shared_ptr<void>& asset);
};

template <class Holder> struct BasicField {
    std::string name;
    std::function<void(Holder*, const Json&, LoadContext&)> read;
    std::function<Json(const Holder*, SaveContext&)> write;
    // Records only: writes the value as JSON text without building its tree.
    std::function<void(const Holder*, SaveContext&, JsonTextWriter&)> writeText;
    // Adds the paths of the references this field leaves empty; none for fields that hold no reference.
    std::function<void(const Holder*, const std::string& path, std::vector<std::string>& out)>
        unsetReferences;
    // The content may leave this field's references empty: play copes without them.
    bool optional = false;
};
using FieldInfo = BasicField<Object>;

struct MethodInfo {
    std::string name;
    // True when the method takes one argument.
    bool takesArgument = false;
    std::function<bool(Object*, const Value&)> invoke;
};

// A registered object type: its name, base, factory, serialised fields and content-callable methods.
class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Object*)> isInstance;
    std::vector<FieldInfo> fields;
    std::map<std::string, MethodInfo> methods;

    // The registered bases, the root first: "is a" is one comparison at the base's depth.
    std::vector<const TypeInfo*> ancestry;

    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
    bool IsA(const TypeInfo& other) const {
        const size_t depth = other.ancestry.size();
        return depth < ancestry.size() ? ancestry[depth] == &other : this == &other;
    }
    // Fields of the base types first, in declaration order.
    std::vector<const FieldInfo*> AllFields() const;
    // The paths of the references an object of this type leaves empty, optional fields aside.
    std::vector<std::string> UnsetReferences(const Object* object) const;
};

// Types that declare their own registration (TARNEL_OBJECT in their class body).
template <class T>
concept RegisteredType = std::is_same_v<typename T::TarnelType, T>;

// The object as a T, or null. For registered types the registry answers from the object's registered
// type and its bases, without comparing run-time type names as a dynamic_cast across libraries does;
// other types (interfaces, unregistered classes) fall back to dynamic_cast.
template <class T> T* ObjectCast(Object* o) {
    using U = std::remove_const_t<T>;
    if constexpr (RegisteredType<U> && std::is_base_of_v<Object, U>) {
        static const TypeInfo& type = U::StaticType();
        if (!o || !o->GetTypeInfo()->IsA(type)) return nullptr;
        return static_cast<T*>(o);
    } else {
        return dynamic_cast<T*>(o);
    }
}
template <class T> const T* ObjectCast(const Object* o) {
    return ObjectCast<const T>(const_cast<Object*>(o));
}

class TypeRegistry {
public:
    static bool Add(const TypeInfo& type);
    static const TypeInfo* Find(const std::string& name);
    static std::vector<const TypeInfo*> All();
};

// Set as an object's registered type while its part of T is built, so that the part built last, the most
// derived registered one, leaves its type. Empty, it takes no room in the object.
template <class T> struct TypeMark {
    explicit TypeMark(Object* self) { self->type_ = &T::StaticType(); }
};

} // namespace engine

#include "engine/core/FieldCodec.h"
#include "engine/core/ReferenceCheck.h"

namespace engine {

// Collects the fields of one type or record.
template <class T, class Holder> class FieldList {
public:
    explicit FieldList(std::vector<BasicField<Holder>>& out) : out_(out) {}
    template <class M> FieldList& Field(const std::string& name, M T::*member) {
        BasicField<Holder> field;
        field.name = name;
        field.read = [member](Holder* h, const Json& j, LoadContext& ctx) {
            FieldCodec<M>::Read(j, static_cast<T*>(h)->*member, ctx);
        };
        field.write = [member](const Holder* h, SaveContext& ctx) {
            return FieldCodec<M>::Write(static_cast<const T*>(h)->*member, ctx);
        };
        if constexpr (std::is_void_v<Holder>)
            field.writeText = [member](const Holder* h, SaveContext& ctx, JsonTextWriter& out) {
                WriteJsonText(static_cast<const T*>(h)->*member, ctx, out);
            };
        if constexpr (ReferenceCheck<M>::holdsReferences)
            field.unsetReferences = [member](const Holder* h, const std::string& path,
                                             std::vector<std::string>& out) {
                ReferenceCheck<M>::Collect(static_cast<const T*>(h)->*member, path, out);
            };
        out_.push_back(std::move(field));
        return *this;
    }
    // Marks the field just added as one whose references the content may leave empty.
    FieldList& Optional() {
        out_.back().optional = true;
        return *this;
    }

private:
    std::vector<BasicField<Holder>>& out_;
};

template <class T> class TypeBuilder : public FieldList<T, Object> {
public:
    explicit TypeBuilder(TypeInfo& info) : FieldList<T, Object>(info.fields), info_(info) {}

    template <class R, class... A> TypeBuilder& Method(const std::string& name, R (T::*m)(A...)) {
        static_assert(sizeof...(A) <= 1, "content can pass at most one argument");
        MethodInfo mi;
        mi.name = name;
        mi.takesArgument = sizeof...(A) == 1;
        mi.invoke = [m](Object* o, const Value& v) -> bool {
            T* self = ObjectCast<T>(o);
            if (!self) return false;
            if constexpr (sizeof...(A) == 0) {
                (void)v;
                (self->*m)();
                return true;
            } else {
                return (InvokeWith<A>(self, m, v), ...);
            }
        };
        info_.methods[name] = std::move(mi);
        return *this;
    }

    template <class D>
    static TypeInfo Make(const char* name, const TypeInfo* base, void (*reflect)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = name;
        info.base = base;
        if (base) {
            info.ancestry = base->ancestry;
            info.ancestry.push_back(base);
        }
        info.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> b(info);
        if (reflect) reflect(b);
        return info;
    }

private:
    template <class A, class M> static bool InvokeWith(T* self, M m, const Value& v) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, bool>) {
            if (auto* b = std::get_if<bool>(&v)) return (self->*m)(*b), true;
        } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
            if (auto* i = std::get_if<int>(&v)) return (self->*m)(static_cast<D>(*i)), true;
            if (auto* f = std::get_if<float>(&v)) return (self->*m)(static_cast<D>(*f)), true;
        } else if constexpr (std::is_floating_point_v<D>) {
            if (auto* f = std::get_if<float>(&v)) return (self->*m)(static_cast<D>(*f)), true;
            if (auto* i = std::get_if<int>(&v)) return (self->*m)(static_cast<D>(*i)), true;
        } else if constexpr (std::is_same_v<D, std::string>) {
            if (auto* s = std::get_if<std::string>(&v)) return (self->*m)(*s), true;
        } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>) {
            if (auto* r = std::get_if<Ref<Object>>(&v)) {
                auto* p = ObjectCast<std::remove_pointer_t<D>>(r->Get());
                if (!p && r->Get()) return false;
                return (self->*m)(p), true;
            }
            if (std::holds_alternative<std::monostate>(v)) return (self->*m)(nullptr), true;
        }
        return false;
    }

    TypeInfo& info_;
};

} // namespace engine

// Inside a class body, first: declares the type's registration.
#define TARNEL_OBJECT(T)                                                                                     \
public:                                                                                                      \
    using TarnelType = T;                                                                                    \
    static const ::engine::TypeInfo& StaticType();                                                           \
                                                                                                             \
private:                                                                                                     \
    [[no_unique_address]] ::engine::TypeMark<T> tarnelTypeMark_{this};

// In the type's .cpp, inside its namespace, followed by a body that registers fields on `t`:
//   TARNEL_REGISTER(Door, Behaviour) { t.Field("openTime", &Door::openTime); }
#define TARNEL_REGISTER(T, Base)                                                                             \
    static void tarnel_reflect_##T(::engine::TypeBuilder<T>& t);                                             \
    const ::engine::TypeInfo& T::StaticType() {                                                              \
        static_assert(std::is_base_of_v<Base, T> && ::engine::RegisteredType<Base>,                          \
                      "a type registers with a registered base class");                                      \
        static const ::engine::TypeInfo info =                                                               \
            ::engine::TypeBuilder<T>::template Make<T>(#T, &Base::StaticType(), &tarnel_reflect_##T);        \
        return info;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] static const bool tarnel_registered_##T = ::engine::TypeRegistry::Add(T::StaticType()); \
    static void tarnel_reflect_##T([[maybe_unused]] ::engine::TypeBuilder<T>& t)
