/*
 * Loads named axes and buttons from a JSON document and merges their keys, pad inputs, mouse and
 * externally set values into one state per name. Load fills the lists and the name-to-index maps;
 * Update then recomputes each entry from InputState, and the getters return what the last Update
 * stored. External setters only record values for the next Update. BeginFrame drops recorded
 * external presses and releases, so it must not run between the setters and the Update that should
 * see them.
 */
#include "engine/input/VirtualInputs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/math/Math.h"

namespace engine {
namespace {

using nlohmann::json;

// Collects the problems of one file so each is logged with where it was found.
struct Reporter {
    // A view, so the file name must outlive the reporter.
    std::string_view file;
    // Turns false on the first error and stays so; Load returns it.
    bool ok = true;
    void Error(const std::string& where, const std::string& what) {
        Log::Error(std::string(file) + ": " + where + ": " + what);
        ok = false;
    }
};

// The value of largest magnitude; on a tie the earlier one.
float Strongest(std::initializer_list<float> values) {
    // Starting from 0 makes 0 the result when nothing is active. A NaN never wins, because its
    // comparison is false.
    float best = 0;
    for (float v : values)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

bool AnyHeld(const InputState& s, const std::vector<KeyCode>& keys) {
    return std::ranges::any_of(keys, [&](KeyCode k) { return s.GetKey(k); });
}

// A missing field is no error and gives an empty list. A bad entry is reported and skipped, so the
// remaining keys still bind.
std::vector<KeyCode> ReadKeys(const json& entry, const char* field, const std::string& where, Reporter& r) {
    std::vector<KeyCode> keys;
    if (!entry.contains(field)) return keys;
    const json& list = entry[field];
    if (!list.is_array()) {
        r.Error(where, std::string("\"") + field + "\" must be a list of key names");
        return keys;
    }
    for (const json& k : list) {
        // "None" is refused here too, since KeyCodeFromName does not accept it.
        auto key = k.is_string() ? KeyCodeFromName(k.get<std::string>()) : std::nullopt;
        if (key)
            keys.push_back(*key);
        else
            r.Error(where, std::string("unknown key ") + k.dump() + " in \"" + field + "\"");
    }
    return keys;
}

// Load passes the member's current value as the fallback, so a missing or refused field keeps its
// default.
float ReadFloat(const json& entry, const char* field, float fallback, const std::string& where, Reporter& r) {
    if (!entry.contains(field)) return fallback;
    const json& v = entry[field];
    // A number beyond what a float holds is refused, not narrowed.
    if (!v.is_number() || !std::isfinite(v.get<double>()) ||
        std::fabs(v.get<double>()) > static_cast<double>(std::numeric_limits<float>::max())) {
        r.Error(where, std::string("\"") + field + "\" must be a number");
        return fallback;
    }
    return static_cast<float>(v.get<double>());
}

bool ReadBool(const json& entry, const char* field, bool fallback, const std::string& where, Reporter& r) {
    if (!entry.contains(field)) return fallback;
    if (!entry[field].is_boolean()) {
        r.Error(where, std::string("\"") + field + "\" must be true or false");
        return fallback;
    }
    return entry[field].get<bool>();
}

// Catches misspelled fields, which would otherwise leave a default in place without a word. The
// entry is still loaded.
void CheckFields(const json& entry, std::initializer_list<const char*> known, const std::string& where,
                 Reporter& r) {
    for (const auto& [key, value] : entry.items())
        if (std::ranges::none_of(known, [&](const char* k) { return key == k; }))
            r.Error(where, "unknown field \"" + key + "\"");
}

// Returns an empty string on failure, which Load takes as the sign to skip the entry. A non-empty
// result also proves that the entry is an object, which the field lookups after it depend on. The
// index in the message counts from 0.
std::string NameOf(const json& entry, const char* kind, size_t index, Reporter& r) {
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string() &&
        !entry["name"].get<std::string>().empty())
        return entry["name"].get<std::string>();
    r.Error(std::string(kind) + " " + std::to_string(index), "needs a \"name\"");
    return {};
}

} // namespace

// Starts from nothing, so earlier bindings and external values are gone even if the document is
// bad. Errors do not stop the load: valid entries are kept, and false means that something was
// reported, not that nothing was loaded.
bool VirtualInputs::Load(const json& doc, std::string_view fileName) {
    Clear();
    Reporter r{fileName};
    if (!doc.is_object()) {
        r.Error("top level", "must be an object with \"axes\" and \"buttons\"");
        return false;
    }
    CheckFields(doc, {"axes", "buttons"}, "top level", r);

    // A missing list counts as empty. The object check above has to come first, because value()
    // throws on any other type.
    const json axes = doc.value("axes", json::array());
    if (!axes.is_array()) r.Error("axes", "must be a list");
    // The type is tested again in the condition because size() of a plain number is 1, and
    // indexing it would fail.
    for (size_t i = 0; axes.is_array() && i < axes.size(); ++i) {
        const json& e = axes[i];
        std::string name = NameOf(e, "axis", i, r);
        if (name.empty()) continue;
        std::string where = "axis \"" + name + "\"";
        // The first definition wins; later ones with the same name are reported and ignored.
        if (axisIndex_.contains(name)) {
            r.Error(where, "defined twice");
            continue;
        }
        CheckFields(e,
                    {"name", "negative", "positive", "gamepadAxis", "mouse", "scale", "invert", "gravity",
                     "sensitivity", "snap", "external"},
                    where, r);
        Axis a;
        a.name = name;
        a.negative = ReadKeys(e, "negative", where, r);
        a.positive = ReadKeys(e, "positive", where, r);
        if (e.contains("gamepadAxis")) {
            // A value that is not a string ends up as nullopt and is reported like an unknown
            // name; the axis then loads without a pad binding.
            a.gamepadAxis = e["gamepadAxis"].is_string()
                                ? GamepadAxisFromName(e["gamepadAxis"].get<std::string>())
                                : std::nullopt;
            if (!a.gamepadAxis) r.Error(where, "unknown gamepad axis " + e["gamepadAxis"].dump());
        }
        if (e.contains("mouse")) {
            std::string m = e["mouse"].is_string() ? e["mouse"].get<std::string>() : "";
            if (m == "X")
                a.mouse = MouseSource::X;
            else if (m == "Y")
                a.mouse = MouseSource::Y;
            else if (m == "Wheel")
                a.mouse = MouseSource::Wheel;
            else
                r.Error(where, "\"mouse\" must be \"X\", \"Y\" or \"Wheel\"");
        }
        a.scale = ReadFloat(e, "scale", a.scale, where, r);
        a.invert = ReadBool(e, "invert", a.invert, where, r);
        a.gravity = ReadFloat(e, "gravity", a.gravity, where, r);
        a.sensitivity = ReadFloat(e, "sensitivity", a.sensitivity, where, r);
        a.snap = ReadBool(e, "snap", a.snap, where, r);
        a.external = ReadBool(e, "external", a.external, where, r);
        // Reported, yet the axis is still added, so looking it up gives 0 instead of an
        // undefined-name error.
        if (a.negative.empty() && a.positive.empty() && !a.gamepadAxis && a.mouse == MouseSource::None &&
            !a.external)
            r.Error(where, "binds nothing");
        // The index is taken before push_back, so it is the position the new axis is about to get.
        // Indices stay right when the vector reallocates; pointers would not.
        axisIndex_.emplace(name, axes_.size());
        axes_.push_back(std::move(a));
    }

    // Buttons have their own index, so a button may share its name with an axis.
    const json buttons = doc.value("buttons", json::array());
    if (!buttons.is_array()) r.Error("buttons", "must be a list");
    for (size_t i = 0; buttons.is_array() && i < buttons.size(); ++i) {
        const json& e = buttons[i];
        std::string name = NameOf(e, "button", i, r);
        if (name.empty()) continue;
        std::string where = "button \"" + name + "\"";
        if (buttonIndex_.contains(name)) {
            r.Error(where, "defined twice");
            continue;
        }
        CheckFields(e, {"name", "keys", "gamepadButtons", "external"}, where, r);
        Button b;
        b.name = name;
        b.keys = ReadKeys(e, "keys", where, r);
        if (e.contains("gamepadButtons") && !e["gamepadButtons"].is_array())
            r.Error(where, "\"gamepadButtons\" must be a list of gamepad button names");
        else if (e.contains("gamepadButtons"))
            for (const json& g : e["gamepadButtons"]) {
                auto button = g.is_string() ? GamepadButtonFromName(g.get<std::string>()) : std::nullopt;
                if (button)
                    b.gamepadButtons.push_back(*button);
                else
                    r.Error(where, "unknown gamepad button " + g.dump());
            }
        b.external = ReadBool(e, "external", b.external, where, r);
        if (b.keys.empty() && b.gamepadButtons.empty() && !b.external) r.Error(where, "binds nothing");
        buttonIndex_.emplace(name, buttons_.size());
        buttons_.push_back(std::move(b));
    }
    return r.ok;
}

// A file that cannot be read or parsed leaves no bindings, just as Load drops the old ones before
// it begins.
bool VirtualInputs::LoadAsset(const std::string& relativePath) {
    std::string text, error;
    if (!Assets::ReadText(relativePath, text, error)) {
        Log::Error("Cannot read " + relativePath + ": " + error);
        Clear();
        return false;
    }
    // The false turns exceptions off; a syntax error gives a discarded value instead.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error(relativePath + ": not valid JSON");
        Clear();
        return false;
    }
    return Load(doc, relativePath);
}

void VirtualInputs::Clear() {
    axes_.clear();
    buttons_.clear();
    axisIndex_.clear();
    buttonIndex_.clear();
    // Forgetting the logged messages lets a problem that survives a reload be reported again.
    reported_.clear();
}

// Clears only the edges. externalHeld is a level and lasts until the setter changes it.
void VirtualInputs::BeginFrame() {
    for (Button& b : buttons_)
        b.externalWentDown = b.externalWentUp = false;
}

// Meant to run once per frame: each run advances the key smoothing by deltaTime and compares
// buttons with their state from the previous run.
void VirtualInputs::Update(const InputState& s, float deltaTime) {
    for (Axis& a : axes_) {
        float sign = a.invert ? -1.0f : 1.0f;
        // Holding both directions gives 1 - 1 = 0, so the axis falls back to rest as if no key
        // were held.
        float target =
            sign * ((AnyHeld(s, a.positive) ? 1.0f : 0.0f) - (AnyHeld(s, a.negative) ? 1.0f : 0.0f));
        if (target != 0) {
            // With snap, reversing starts from rest: at 0.8 with target -1 the product is
            // negative, so the value drops to 0 before moving on. Without it, the value has to
            // travel back through 0.8 first.
            if (a.snap && a.keyValue * target < 0) a.keyValue = 0;
            // A sensitivity of 3 moves the value by at most 0.3 when deltaTime is 0.1; at 0 or
            // less it jumps straight to the target.
            a.keyValue =
                a.sensitivity > 0 ? MoveTowards(a.keyValue, target, a.sensitivity * deltaTime) : target;
        } else {
            // Gravity is the speed of return once no direction wins; at 0 or less the value resets
            // at once.
            a.keyValue = a.gravity > 0 ? MoveTowards(a.keyValue, 0.0f, a.gravity * deltaTime) : 0;
        }
        float pad = a.gamepadAxis ? sign * a.scale * s.GetGamepadAxis(*a.gamepadAxis) : 0.0f;
        float mouse = 0;
        switch (a.mouse) {
        case MouseSource::None:
            break;
        case MouseSource::X:
            mouse = s.MouseDelta().x;
            break;
        case MouseSource::Y:
            mouse = s.MouseDelta().y;
            break;
        case MouseSource::Wheel:
            mouse = s.MouseScrollDelta().y;
            break;
        }
        // The mouse amount is movement within the frame, so it is not multiplied by deltaTime, and
        // it may go beyond -1..1.
        mouse *= sign * a.scale;
        // Taken as set, without scale or invert, and kept from frame to frame until it is set
        // again.
        float external = a.external ? a.externalValue : 0.0f;
        // The strongest source wins rather than the sum, so a key and a stick pushed together do
        // not exceed full deflection. The raw value differs only in using the unsmoothed key
        // target.
        a.value = Strongest({a.keyValue, pad, mouse, external});
        a.rawValue = Strongest({target, pad, mouse, external});
    }
    for (Button& b : buttons_) {
        bool held = false, wentDown = false, wentUp = false;
        for (KeyCode k : b.keys) {
            held |= s.GetKey(k);
            wentDown |= s.GetKeyDown(k);
            wentUp |= s.GetKeyUp(k);
        }
        for (GamepadButton g : b.gamepadButtons) {
            held |= s.GetGamepadButton(g);
            wentDown |= s.GetGamepadButtonDown(g);
            wentUp |= s.GetGamepadButtonUp(g);
        }
        if (b.external) {
            held |= b.externalHeld;
            wentDown |= b.externalWentDown;
            wentUp |= b.externalWentUp;
        }
        // Edges of the combined button: a second binding pressed while one is held is no new press,
        // and a press and release within one frame still counts as both.
        bool wasHeld = b.held;
        // A tap inside one frame has held false but wentDown and wentUp true, so down and up are
        // both set. Pressing a pad button while a bound key is held finds wasHeld true and sets
        // neither.
        b.down = !wasHeld && (held || wentDown);
        // Reads b.down, so it has to follow the line above.
        b.up = !held && (wasHeld || (wentUp && b.down));
        b.held = held;
    }
}

float VirtualInputs::GetAxis(std::string_view name) const {
    const Axis* a = FindAxis(name);
    return a ? a->value : 0.0f;
}

float VirtualInputs::GetAxisRaw(std::string_view name) const {
    const Axis* a = FindAxis(name);
    return a ? a->rawValue : 0.0f;
}

bool VirtualInputs::GetButton(std::string_view name) const {
    const Button* b = FindButton(name);
    return b && b->held;
}

bool VirtualInputs::GetButtonDown(std::string_view name) const {
    const Button* b = FindButton(name);
    return b && b->down;
}

bool VirtualInputs::GetButtonUp(std::string_view name) const {
    const Button* b = FindButton(name);
    return b && b->up;
}

// An undefined name and an axis not marked external are refused with the same message.
void VirtualInputs::SetExternalAxis(std::string_view name, float value) {
    auto it = axisIndex_.find(name);
    if (it == axisIndex_.end() || !axes_[it->second].external) {
        ReportUnknown("axis", name, "is not an external axis in input.json");
        return;
    }
    // A NaN or infinite value is ignored and the previous one stays.
    if (std::isfinite(value)) axes_[it->second].externalValue = value;
}

void VirtualInputs::SetExternalButton(std::string_view name, bool held) {
    auto it = buttonIndex_.find(name);
    if (it == buttonIndex_.end() || !buttons_[it->second].external) {
        ReportUnknown("button", name, "is not an external button in input.json");
        return;
    }
    Button& b = buttons_[it->second];
    // Repeating the current state makes no new edge, so callers may set it every frame.
    if (b.externalHeld == held) return;
    // A press and release before the next Update leave both edge flags set, so the tap is seen
    // although the level is back to false.
    b.externalHeld = held;
    (held ? b.externalWentDown : b.externalWentUp) = true;
}

// The pointer leads into axes_, so it holds only until the next Load or Clear.
const VirtualInputs::Axis* VirtualInputs::FindAxis(std::string_view name) const {
    auto it = axisIndex_.find(name);
    if (it != axisIndex_.end()) return &axes_[it->second];
    ReportUnknown("axis", name, "is not defined in input.json");
    return nullptr;
}

const VirtualInputs::Button* VirtualInputs::FindButton(std::string_view name) const {
    auto it = buttonIndex_.find(name);
    if (it != buttonIndex_.end()) return &buttons_[it->second];
    ReportUnknown("button", name, "is not defined in input.json");
    return nullptr;
}

// Getters may ask for the same wrong name every frame, so each distinct message is logged once.
// The problem text is part of the key: one name can be logged both as undefined and as not
// external.
void VirtualInputs::ReportUnknown(std::string_view kind, std::string_view name,
                                  std::string_view problem) const {
    std::string line =
        "Input " + std::string(kind) + " \"" + std::string(name) + "\" " + std::string(problem);
    if (reported_.insert(line).second) Log::Error(line);
}

} // namespace engine
