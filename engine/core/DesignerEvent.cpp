/*
 * Runs, loads and saves the calls that content binds to an event. ReadBindings turns JSON into
 * EventBinding entries and reports what it cannot use, InvokeBinding looks the method up by name
 * at call time, and WriteBindings produces the JSON shape that ReadBindings accepts. An empty
 * argument (std::monostate) keeps its meaning along this path: it is saved without an "arg" key,
 * and at call time the event's own argument takes its place.
 */
#include "engine/core/DesignerEvent.h"

#include "engine/core/Log.h"

namespace engine::detail {

void InvokeBinding(const EventBinding& b, const Value& dynamicArgument) {
    Object* target = b.target.Get();
    // A target that is null or already destroyed ends the call without a log entry, whereas a
    // missing method is logged.
    if (!target) return;
    const TypeInfo* type = target->GetTypeInfo();
    const MethodInfo* m = type ? type->FindMethod(b.method) : nullptr;
    if (!m) {
        Log::Error("Event target '" + target->name + "' has no method '" + b.method + "'");
        return;
    }
    // A stored constant wins: a binding that holds 5 passes 5 even when the event is raised with
    // 7, and one without a constant passes 7.
    const Value& arg = std::holds_alternative<std::monostate>(b.argument) ? dynamicArgument : b.argument;
    if (!m->invoke(target, arg))
        Log::Error("Event call '" + b.method + "' on '" + target->name +
                   "' got an argument of the wrong kind");
}

void ReadBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx) {
    // Cleared before the checks, so null or malformed input leaves an empty list, not the previous
    // calls.
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) return ctx.Error("expected a list of event calls");
    for (auto& c : j) {
        if (!c.is_object() || !c.contains("target") || !c.contains("method") || !c["method"].is_string()) {
            ctx.Error("expected an event call {\"target\": {\"ref\": ...}, \"method\": ..., \"arg\": ...}");
            continue;
        }
        EventBinding b;
        FieldCodec<Ref<Object>>::Read(c["target"], b.target, ctx);
        b.method = c["method"].get<std::string>();
        // An unknown method is reported here but the binding is still added. Without a resolved
        // target there is no type to check against.
        if (Object* t = b.target.Get()) {
            const TypeInfo* type = t->GetTypeInfo();
            if (!type || !type->FindMethod(b.method))
                ctx.Error("unknown method '" + b.method + "' on the event's target");
        }
        if (c.contains("arg")) {
            const Json& a = c["arg"];
            if (a.is_boolean())
                b.argument = a.get<bool>();
            else if (a.is_number_integer()) {
                // Whole numbers come before the general number case because is_number accepts them
                // too: 3 is stored as an int, 3.0 as a float.
                if (auto n = detail::NumberAs<int>(a))
                    b.argument = *n;
                else
                    ctx.Error("event argument out of range");
            } else if (a.is_number()) {
                if (auto f = detail::NumberAs<float>(a))
                    b.argument = *f;
                else
                    ctx.Error("event argument out of range");
            } else if (a.is_string())
                b.argument = a.get<std::string>();
            else if (a.is_object()) {
                // Stored even if it stays null, so an unresolved reference counts as a constant
                // null argument and not as a missing one.
                Ref<Object> r;
                FieldCodec<Ref<Object>>::Read(a, r, ctx);
                b.argument = r;
            } else if (!a.is_null())
                ctx.Error("unsupported event argument");
        }
        out.push_back(std::move(b));
    }
}

Json WriteBindings(const std::vector<EventBinding>& bindings, SaveContext& ctx) {
    Json out = Json::array();
    for (auto& b : bindings) {
        Json c = {{"target", ctx.RefToJson(b.target.Get())}, {"method", b.method}};
        std::visit(
            [&](auto&& v) {
                using V = std::decay_t<decltype(v)>;
                // A reference needs ctx to be turned into its saved form; the other constants
                // convert to Json directly.
                if constexpr (std::is_same_v<V, Ref<Object>>)
                    c["arg"] = ctx.RefToJson(v.Get());
                else if constexpr (!std::is_same_v<V, std::monostate>)
                    c["arg"] = v;
            },
            b.argument);
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace engine::detail
