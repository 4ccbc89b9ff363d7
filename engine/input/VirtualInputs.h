#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace engine {

class InputState;

// Named axes and buttons bound to devices in assets/input.json. An axis combines its bindings by taking
// the one of largest magnitude: keys (negative/positive, ramped by sensitivity and gravity in GetAxis),
// one gamepad axis of the current pad (dead zone applied), the mouse delta or wheel times a scale, and,
// for inputs marked "external", the value a widget last set. Buttons are held while any binding is.
// Gamepad bindings read the current pad only.
class VirtualInputs {
public:
    enum class MouseSource { None, X, Y, Wheel };

    struct Axis {
        std::string name;
        std::vector<KeyCode> negative;
        std::vector<KeyCode> positive;
        std::optional<GamepadAxis> gamepadAxis;
        MouseSource mouse = MouseSource::None;
        float scale = 1;       // applied to the gamepad axis and the mouse
        bool invert = false;   // flips the device bindings, keys included
        float gravity = 3;     // units per second back to 0 once the keys are released
        float sensitivity = 3; // units per second towards the held keys' target
        bool snap = true;      // pressing the opposite key starts from 0
        bool external = false;

        float keyValue = 0; // ramped key part
        float value = 0;
        float rawValue = 0;
        float externalValue = 0;
    };

    struct Button {
        std::string name;
        std::vector<KeyCode> keys;
        std::vector<GamepadButton> gamepadButtons;
        bool external = false;

        bool held = false;
        bool down = false;
        bool up = false;
        bool externalHeld = false;
        bool externalWentDown = false;
        bool externalWentUp = false;
    };

    // Replaces the definitions. Every problem (unknown key, duplicate name, bad value) is logged as an
    // error naming the file and the input; the valid rest is kept. False when anything was wrong.
    bool Load(const nlohmann::json& doc, std::string_view fileName = "input.json");
    // Reads a file under the assets folder.
    bool LoadAsset(const std::string& relativePath = "input.json");
    void Clear();

    // Settles every input from the frame's device state; deltaTime drives the key ramps.
    void Update(const InputState& state, float deltaTime);
    // Starts a frame: the externally set edges are cleared.
    void BeginFrame();

    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    bool HasAxis(std::string_view name) const { return axisIndex_.contains(name); }
    bool HasButton(std::string_view name) const { return buttonIndex_.contains(name); }

    // For widgets (on-screen joystick, touch pad) that drive an input marked "external".
    // The value holds until set again; it takes effect at the next Update.
    void SetExternalAxis(std::string_view name, float value);
    void SetExternalButton(std::string_view name, bool held);

private:
    const Axis* FindAxis(std::string_view name) const;
    const Button* FindButton(std::string_view name) const;
    // Logs each distinct problem once, so a query made every frame does not flood the log.
    void ReportUnknown(std::string_view kind, std::string_view name, std::string_view problem) const;

    std::vector<Axis> axes_;
    std::vector<Button> buttons_;
    std::map<std::string, size_t, std::less<>> axisIndex_;
    std::map<std::string, size_t, std::less<>> buttonIndex_;
    mutable std::set<std::string, std::less<>> reported_;
};

} // namespace engine
