#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {

// One call bound in content: a method by name on a target object, with an optional constant argument.
struct EventBinding {
    Ref<Object> target;
    std::string method;
    Value argument;
};

// An event whose calls designers bind in content; code may add listeners too. Dead targets are skipped.
template <class... Args> class DesignerEventOf {
public:
    std::vector<EventBinding> bindings;
    Event<Args...> listeners;

    void AddListener(std::function<void(Args...)> fn) { listeners.Add(std::move(fn)); }
    void RemoveAllListeners() { listeners.Clear(); }
    bool Empty() const { return bindings.empty() && listeners.Empty(); }

    void Invoke(Args... args) const {
        auto copy = bindings;
        for (auto& b : copy) Call(b, args...);
        listeners.Invoke(args...);
    }

private:
    static void Call(const EventBinding& b, Args... args);
};

using DesignerEvent = DesignerEventOf<>;

namespace detail {
void InvokeBinding(const EventBinding& b, const Value& dynamicArgument);
inline Value ToValue() { return {}; }
inline Value ToValue(bool v) { return v; }
inline Value ToValue(int v) { return v; }
inline Value ToValue(float v) { return v; }
inline Value ToValue(const std::string& v) { return v; }
inline Value ToValue(Object* v) { return Ref<Object>(v); }
} // namespace detail

// A binding with no constant of its own passes on the event's argument.
template <class... Args> void DesignerEventOf<Args...>::Call(const EventBinding& b, Args... args) {
    detail::InvokeBinding(b, detail::ToValue(args...));
}

template <class... Args> struct FieldCodec<DesignerEventOf<Args...>> {
    static void Read(const Json& j, DesignerEventOf<Args...>& e, LoadContext& ctx);
    static Json Write(const DesignerEventOf<Args...>& e, SaveContext& ctx);
};

namespace detail {
void ReadBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx);
Json WriteBindings(const std::vector<EventBinding>& bindings, SaveContext& ctx);
} // namespace detail

template <class... Args>
void FieldCodec<DesignerEventOf<Args...>>::Read(const Json& j, DesignerEventOf<Args...>& e, LoadContext& ctx) {
    detail::ReadBindings(j, e.bindings, ctx);
}
template <class... Args>
Json FieldCodec<DesignerEventOf<Args...>>::Write(const DesignerEventOf<Args...>& e, SaveContext& ctx) {
    return detail::WriteBindings(e.bindings, ctx);
}

} // namespace engine
