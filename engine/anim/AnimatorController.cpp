/*
 * Builds a controller from JSON, turning the names in the document into list indexes so that
 * playback can follow transitions and test conditions without comparing strings. Load reads the
 * file and hands it to Parse, which takes parameters and states before transitions, because
 * transitions refer to both by index. The first problem a check finds ends parsing with a reason
 * in error and a null result, so the caller does not get a half-built controller. A static
 * initialiser at the end registers Load with Assets.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"

namespace engine {

// Returns -1 when the name is absent. Parse also calls it on the partly filled list to refuse
// duplicates, so a name matches at most one state in a parsed controller.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index also addresses the animator's values_, which is filled in the same order as this list.
int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// The match is exact, including case, and out is left untouched when nothing matches.
bool ParseParameterType(const std::string& s, AnimatorParameterType& out) {
    static const std::pair<const char*, AnimatorParameterType> kTypes[] = {
        {"trigger", AnimatorParameterType::Trigger},
        {"bool", AnimatorParameterType::Bool},
        {"float", AnimatorParameterType::Float},
        {"int", AnimatorParameterType::Int},
    };
    for (auto& [n, t] : kTypes)
        if (s == n) return out = t, true;
    return false;
}

bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
        {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
        {"equals", AnimatorConditionMode::Equals},   {"notEquals", AnimatorConditionMode::NotEquals},
    };
    for (auto& [n, m] : kModes)
        if (s == n) return out = m, true;
    return false;
}

// Triggers take only If, and floats only Greater and Less. For the other two types flag must equal
// gate: a bool with Greater gives true against false and is refused, while an int with Equals
// gives false against false and is accepted.
bool ModeFits(AnimatorConditionMode m, AnimatorParameterType t) {
    bool flag = t == AnimatorParameterType::Trigger || t == AnimatorParameterType::Bool;
    bool gate = m == AnimatorConditionMode::If || m == AnimatorConditionMode::IfNot;
    if (t == AnimatorParameterType::Trigger) return m == AnimatorConditionMode::If;
    if (t == AnimatorParameterType::Float)
        return m == AnimatorConditionMode::Greater || m == AnimatorConditionMode::Less;
    return flag == gate;
}

} // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& doc, const std::string& name,
                                                              std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimatorController> {
        error = name + ": " + why;
        return nullptr;
    };
    if (!doc.is_object()) return fail("expected an object");
    // A misspelt top-level key such as "transition" is an error and not silently ignored. Keys
    // inside the entries are not checked this way.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "parameters" && it.key() != "states" && it.key() != "transitions" &&
            it.key() != "defaultState")
            return fail("unknown key '" + it.key() + "'");
    auto c = std::make_shared<AnimatorController>();

    // A missing key reads as an empty list. The conditional yields a temporary whose life the
    // reference extends, so it stays valid for the loop.
    const Json& params = doc.contains("parameters") ? doc["parameters"] : Json::array();
    if (!params.is_array()) return fail("'parameters' must be a list");
    for (auto& pj : params) {
        AnimatorParameter p;
        if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string())
            return fail("a parameter needs a 'name'");
        p.name = pj["name"].get<std::string>();
        if (c->FindParameter(p.name) >= 0) return fail("parameter '" + p.name + "' appears twice");
        if (!ParseParameterType(pj.value("type", ""), p.type))
            return fail("parameter '" + p.name + "': 'type' must be trigger, bool, float or int");
        if (pj.contains("default")) {
            const Json& d = pj["default"];
            // A trigger reaches the last arm and refuses any default. A float also takes whole
            // numbers, but an int refuses 1.5 and a bool refuses 0 and 1.
            bool fits = p.type == AnimatorParameterType::Bool    ? d.is_boolean()
                        : p.type == AnimatorParameterType::Int   ? d.is_number_integer()
                        : p.type == AnimatorParameterType::Float ? d.is_number()
                                                                 : false;
            if (!fits) return fail("parameter '" + p.name + "': the default does not fit its type");
            // Bools become 1 or 0 because the animator keeps the values of all types in one list
            // of floats.
            p.defaultValue = d.is_boolean() ? (d.get<bool>() ? 1.0f : 0.0f) : d.get<float>();
        }
        c->parameters.push_back(std::move(p));
    }

    const Json& states = doc.contains("states") ? doc["states"] : Json::array();
    // One state is the minimum because index 0 is the fallback default, and the animator enters
    // the default state as soon as it binds.
    if (!states.is_array() || states.empty()) return fail("'states' must be a list of at least one state");
    for (auto& sj : states) {
        AnimatorState s;
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string())
            return fail("a state needs a 'name'");
        s.name = sj["name"].get<std::string>();
        if (c->FindState(s.name) >= 0) return fail("state '" + s.name + "' appears twice");
        // A missing or null clip is allowed; the animator poses nothing and fires no events in
        // such a state.
        if (sj.contains("clip") && !sj["clip"].is_null()) {
            if (!sj["clip"].is_string()) return fail("state '" + s.name + "': 'clip' must be a path");
            std::string clipError;
            s.clip = Assets::Load<AnimationClip>(sj["clip"].get<std::string>(), clipError);
            // The loader's own reason is preferred, and the path is reported only when it gave
            // none.
            if (!s.clip)
                return fail(
                    "state '" + s.name + "': " +
                    (clipError.empty() ? "cannot load '" + sj["clip"].get<std::string>() + "'" : clipError));
        }
        if (sj.contains("speed")) {
            if (!sj["speed"].is_number()) return fail("state '" + s.name + "': 'speed' must be a number");
            s.speed = sj["speed"].get<float>();
        }
        if (sj.contains("loop")) {
            if (!sj["loop"].is_boolean()) return fail("state '" + s.name + "': 'loop' must be true or false");
            s.loop = sj["loop"].get<bool>();
        }
        c->states.push_back(std::move(s));
    }
    c->defaultState = 0;
    if (doc.contains("defaultState")) {
        // A value that is not a string gets the same -1 as an unknown name, so one check refuses
        // both.
        c->defaultState =
            doc["defaultState"].is_string() ? c->FindState(doc["defaultState"].get<std::string>()) : -1;
        if (c->defaultState < 0) return fail("'defaultState' names no state");
    }

    const Json& transitions = doc.contains("transitions") ? doc["transitions"] : Json::array();
    if (!transitions.is_array()) return fail("'transitions' must be a list");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const Json& tj = transitions[i];
        std::string where = "transition " + std::to_string(i);
        if (!tj.is_object()) return fail(where + ": expected an object");
        AnimatorTransition t;
        std::string from = tj.value("from", "");
        // -1 marks an any-state transition but is also what FindState gives for no match, so the
        // next check has to look at the text to tell them apart.
        t.from = from == "any" ? -1 : c->FindState(from);
        if (from != "any" && t.from < 0) return fail(where + ": 'from' must be a state or \"any\"");
        t.to = c->FindState(tj.value("to", ""));
        if (t.to < 0) return fail(where + ": 'to' names no state");
        for (auto& cj : tj.value("conditions", Json::array())) {
            AnimatorCondition cond;
            cond.parameter = cj.is_object() ? c->FindParameter(cj.value("parameter", "")) : -1;
            if (cond.parameter < 0) return fail(where + ": a condition names no parameter");
            const AnimatorParameter& p = c->parameters[static_cast<size_t>(cond.parameter)];
            // Without a mode, cond.mode keeps its initial value. That is accepted only for
            // triggers and bools, and the value still has to pass ModeFits.
            if (cj.contains("mode") && !ParseMode(cj.value("mode", ""), cond.mode))
                return fail(where + ": unknown condition mode " + cj["mode"].dump());
            if (!cj.contains("mode") && p.type != AnimatorParameterType::Trigger &&
                p.type != AnimatorParameterType::Bool)
                return fail(where + ": a condition on '" + p.name + "' needs a 'mode'");
            if (!ModeFits(cond.mode, p.type))
                return fail(where + ": mode does not fit the type of '" + p.name + "'");
            // A missing threshold compares against 0, so "greater" alone means above zero.
            cond.threshold = cj.value("threshold", 0.0f);
            t.conditions.push_back(cond);
        }
        if (tj.contains("exitTime")) {
            if (!tj["exitTime"].is_number()) return fail(where + ": 'exitTime' must be a number");
            t.exitTime = tj["exitTime"].get<float>();
        }
        // With neither, every test in FindTransition would pass and the transition would start the
        // first time it was reached.
        if (t.conditions.empty() && !t.exitTime) return fail(where + ": needs conditions or an exit time");
        // A negative duration becomes 0, which Update treats as an immediate switch.
        t.duration = std::max(0.0f, tj.value("duration", 0.0f));
        c->transitions.push_back(std::move(t));
    }
    // Any-state transitions first, each group in file order.
    std::stable_partition(c->transitions.begin(), c->transitions.end(),
                          [](const AnimatorTransition& t) { return t.from < 0; });
    // Only the transitions were reordered, so the state and parameter indexes stored in them still
    // hold.
    return c;
}

// The full path doubles as the name, so errors from Parse begin with the file they concern.
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& fullPath,
                                                             std::string& error) {
    Json doc;
    if (!ReadJsonFile(fullPath, doc, error)) return nullptr;
    return Parse(doc, fullPath, error);
}

namespace {
// Initialised for its side effect: the lambda registers the loader during static initialisation,
// and nothing reads the value. Static initialisers in other source files cannot count on the
// loader being there yet, since the order between files is not fixed.
[[maybe_unused]] const bool controllerLoader = [] {
    Assets::Register<AnimatorController>([](const std::string& fullPath, std::string& error) {
        return AnimatorController::Load(fullPath, error);
    });
    return true;
}();
} // namespace

} // namespace engine
