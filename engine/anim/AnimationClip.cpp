/*
 * Turns a JSON description of an animation into a clip and evaluates its curves at a given time.
 * Load reads the file and hands the document to Parse, which checks it piece by piece and stops at
 * the first problem with a null result and a message. Curves are grouped into tracks by object
 * path, and events end up within the clip's length and in time order. Sample relies on Parse
 * having refused curves without keys. A loader registered at program start lets the asset system
 * reach Load.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"

namespace engine {

namespace {

// Transform names and "active" must match exactly; anything else has to start with "material.".
// For example "material._Color.r" gives MaterialR on "_Color", and "material._Cutoff" gives
// MaterialFloat on "_Cutoff". On false, out is left unchanged.
bool ParseProperty(const std::string& text, AnimationClipCurve& out) {
    static const std::pair<const char*, AnimatedProperty> kTransform[] = {
        {"localPosition.x", AnimatedProperty::PositionX}, {"localPosition.y", AnimatedProperty::PositionY},
        {"localPosition.z", AnimatedProperty::PositionZ}, {"localEulerAngles.x", AnimatedProperty::EulerX},
        {"localEulerAngles.y", AnimatedProperty::EulerY}, {"localEulerAngles.z", AnimatedProperty::EulerZ},
        {"localScale.x", AnimatedProperty::ScaleX},       {"localScale.y", AnimatedProperty::ScaleY},
        {"localScale.z", AnimatedProperty::ScaleZ},       {"active", AnimatedProperty::Active},
    };
    for (auto& [name, p] : kTransform)
        if (text == name) {
            out.property = p;
            return true;
        }
    const std::string prefix = "material.";
    // The bare prefix is refused, since it would leave an empty property name.
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return false;
    std::string rest = text.substr(prefix.size());
    static const std::pair<const char*, AnimatedProperty> kChannels[] = {
        {".r", AnimatedProperty::MaterialR},
        {".g", AnimatedProperty::MaterialG},
        {".b", AnimatedProperty::MaterialB},
        {".a", AnimatedProperty::MaterialA},
    };
    // A plain float is assumed until a channel suffix is found. The suffix is cut off only if a
    // name remains in front of it.
    out.property = AnimatedProperty::MaterialFloat;
    for (auto& [suffix, p] : kChannels)
        if (rest.size() > 2 && rest.compare(rest.size() - 2, 2, suffix) == 0) {
            out.property = p;
            rest.resize(rest.size() - 2);
            break;
        }
    out.materialProperty = rest;
    return true;
}

// Straight segments between keys: each key's tangents are the slopes to its neighbours.
void MakeLinear(AnimationCurve& c) {
    // Works on a copy and sets the keys back in one go. The first key keeps its in tangent and the
    // last its out tangent, as they have no neighbour there. Keys (0 s, 0) and (2 s, 1) get a
    // slope of 0.5 between them.
    std::vector<Keyframe> keys = c.Keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) {
            // Two keys at the same time would divide by zero, so their slope is set to 0.
            float dt = keys[i].time - keys[i - 1].time;
            keys[i].inTangent = dt > 0 ? (keys[i].value - keys[i - 1].value) / dt : 0;
        }
        if (i + 1 < keys.size()) {
            float dt = keys[i + 1].time - keys[i].time;
            keys[i].outTangent = dt > 0 ? (keys[i + 1].value - keys[i].value) / dt : 0;
        }
    }
    c.SetKeys(std::move(keys));
}

// Rejects a misspelt key instead of silently ignoring it. The caller must already have checked
// that j is an object.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& where,
              std::string& error) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; })) {
            error = where + ": unknown key '" + it.key() + "'";
            return false;
        }
    return true;
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::Parse(const Json& doc, const std::string& name,
                                                    std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimationClip> {
        error = name + ": " + why;
        return nullptr;
    };
    if (!doc.is_object()) return fail("expected an object");
    if (!OnlyKeys(doc, {"length", "loop", "curves", "events"}, name, error)) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    // The latest key or event time seen so far; it becomes the length if the document gives none.
    float end = 0;

    if (doc.contains("loop")) {
        if (!doc["loop"].is_boolean()) return fail("'loop' must be true or false");
        clip->loop = doc["loop"].get<bool>();
    }
    // The two branches differ in kind, so the result is a temporary copy, which the reference
    // keeps alive to the end of the function. The test comes first because a const document must
    // not be indexed by a key it lacks.
    const Json& curves = doc.contains("curves") ? doc["curves"] : Json::array();
    if (!curves.is_array()) return fail("'curves' must be a list");
    for (size_t i = 0; i < curves.size(); ++i) {
        const Json& cj = curves[i];
        std::string where = "curve " + std::to_string(i);
        if (!cj.is_object()) return fail(where + ": expected an object");
        if (!OnlyKeys(cj, {"path", "property", "keys", "linear"}, name + ": " + where, error)) return nullptr;
        std::string path = cj.value("path", "");
        AnimationClipCurve curve;
        if (!cj.contains("property") || !cj["property"].is_string() ||
            !ParseProperty(cj["property"].get<std::string>(), curve))
            return fail(where + ": unknown property " +
                        (cj.contains("property") ? cj["property"].dump() : "(none)"));
        // The codec collects its errors here. Only the first is passed on, and without fail(),
        // because the context already carries the clip's name and the field.
        LoadContext ctx;
        ctx.file = name;
        ctx.field = where + ".keys";
        FieldCodec<AnimationCurve>::Read(cj.contains("keys") ? cj["keys"] : Json(), curve.curve, ctx);
        if (!ctx.errors.empty()) {
            error = ctx.errors.front();
            return nullptr;
        }
        // Must come before Keys().back() below, and it is also what lets Sample take the first key
        // without a test.
        if (curve.curve.Length() == 0) return fail(where + ": a curve needs at least one key");
        // Runs after the keys are read, so the slopes replace any tangents given in the file
        // between neighbouring keys.
        if (cj.value("linear", false)) MakeLinear(curve.curve);
        end = std::max(end, curve.curve.Keys().back().time);

        // Curves with the same path share one track, and tracks keep the order in which their
        // paths first appear. Inserting may move the list, so the iterator is taken anew from
        // insert.
        auto track = std::find_if(clip->tracks.begin(), clip->tracks.end(),
                                  [&](const AnimationClipTrack& t) { return t.path == path; });
        if (track == clip->tracks.end()) track = clip->tracks.insert(clip->tracks.end(), {path, {}});
        track->curves.push_back(std::move(curve));
    }

    const Json& events = doc.contains("events") ? doc["events"] : Json::array();
    if (!events.is_array()) return fail("'events' must be a list");
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& ej = events[i];
        std::string where = "event " + std::to_string(i);
        if (!ej.is_object()) return fail(where + ": expected an object");
        if (!OnlyKeys(ej, {"time", "function", "int", "float", "string"}, name + ": " + where, error))
            return nullptr;
        AnimationEvent e;
        if (!ej.contains("time") || !ej["time"].is_number()) return fail(where + ": needs a number 'time'");
        if (!ej.contains("function") || !ej["function"].is_string() ||
            ej["function"].get<std::string>().empty())
            return fail(where + ": needs a 'function' name");
        // A negative time is moved to the start instead of being refused.
        e.time = std::max(0.0f, ej["time"].get<float>());
        e.function = ej["function"].get<std::string>();
        // An event holds a single argument, and a later kind would overwrite an earlier one, so
        // the kinds are counted and more than one is an error.
        int kinds = 0;
        if (ej.contains("int")) {
            if (!ej["int"].is_number_integer()) return fail(where + ": 'int' must be a whole number");
            e.argument = ej["int"].get<int>();
            ++kinds;
        }
        if (ej.contains("float")) {
            if (!ej["float"].is_number()) return fail(where + ": 'float' must be a number");
            e.argument = ej["float"].get<float>();
            ++kinds;
        }
        if (ej.contains("string")) {
            if (!ej["string"].is_string()) return fail(where + ": 'string' must be text");
            e.argument = ej["string"].get<std::string>();
            ++kinds;
        }
        if (kinds > 1) return fail(where + ": at most one of 'int', 'float' and 'string'");
        end = std::max(end, e.time);
        clip->events.push_back(std::move(e));
    }

    // A given length wins over the computed end, even if it is shorter; the curves' keys are not
    // cut to it.
    if (doc.contains("length")) {
        if (!doc["length"].is_number() || doc["length"].get<float>() < 0)
            return fail("'length' must be a number of seconds, 0 or more");
        clip->length = doc["length"].get<float>();
    } else {
        clip->length = end;
    }
    // With a length of 2, an event at 3 s moves to 2 s, so it stays inside the clip.
    for (auto& e : clip->events)
        e.time = std::min(e.time, clip->length);
    // Sorted after the clamping, which can give several events the same time; the stable sort
    // keeps those in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& fullPath, std::string& error) {
    Json doc;
    if (!ReadJsonFile(fullPath, doc, error)) return nullptr;
    // The full path serves as the name while parsing, so that errors point to the file; the short
    // name is set only on success.
    auto clip = Parse(doc, fullPath, error);
    if (clip) {
        // "door_open.anim.json" and "door_open.json" are both the clip "door_open".
        std::string stem = std::filesystem::path(fullPath).filename().string();
        // Cuts at the first dot, and a file name without one is kept whole.
        clip->name = stem.substr(0, stem.find('.'));
    }
    return clip;
}

float AnimationClip::Sample(const AnimationClipCurve& c, float time) {
    if (c.property != AnimatedProperty::Active) return c.curve.Evaluate(time);
    const auto& keys = c.curve.Keys();
    // An Active curve is stepped, not blended: the last key at or before the time holds. With keys
    // 1 at 0 s and 0 at 2 s, 1.9 s gives 1 and 2 s gives 0. A time before the first key takes that
    // key's value. The search needs keys sorted by time.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    return after == keys.begin() ? keys.front().value : std::prev(after)->value;
}

namespace {
// The initializer runs for its side effect during static initialization; the constant itself is
// never read, hence the attribute.
[[maybe_unused]] const bool clipLoader = [] {
    Assets::Register<AnimationClip>(
        [](const std::string& fullPath, std::string& error) { return AnimationClip::Load(fullPath, error); });
    return true;
}();
} // namespace

} // namespace engine
