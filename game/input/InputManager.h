#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/input/InputState.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneManager.h"
#include "game/foundation/Options.h"
#include "game/foundation/Singleton.h"
#include "game/input/InputTypes.h"

// Decides which input type is active (the one the player used last), announces every switch, and
// answers every movement, look and button query, so nothing else reads the devices directly.
class InputManager : public Singleton<InputManager> {
    TARNEL_OBJECT(InputManager)
public:
    // No switch is detected for this long (scaled time) after a scene load.
    static constexpr float SceneLoadTimeout = 0.5f;
    static constexpr float LookModifierFollow = 0.2f;
    static constexpr int FingerCount = 10;

    engine::Event<InputTypes> OnInputChanged;
    // The look-speed factor asked for; the laser cannon writes it directly.
    float _lookSensitivityModifierTarget = 1;

    InputTypes CurrentInput() const { return _currentInput; }
    float LookSensitivityModifier() const { return _lookSensitivityModifierCurrent; }

    float GetMoveAxisX() const;
    float GetMoveAxisY() const;
    float GetLookAxisX() const;
    float GetLookAxisY() const;
    void SetLookSensitivityModifier(float value) { _lookSensitivityModifierTarget = value; }

    // Gamepad buttons: held, went down this frame, released this frame. False outside gamepad mode,
    // without a pad, and in the frame the gamepad took over, so the press that switched is no command.
    bool GetButtonDown(SimpleJoystickButton button) const;
    bool GetButtonPressed(SimpleJoystickButton button) const;
    bool GetButtonUp(SimpleJoystickButton button) const;

    bool GetFireButtonPressed() const;
    // Leaving a view: the right button or Backspace, the pad's Circle.
    bool GetExitButtonPressed() const;
    bool GetEscapeButtonPressed() const;
    // Asking for the help or hint on offer: H on the keyboard.
    bool GetHelpButtonPressed() const;
    bool GetMoveJoystickSecondaryZoneDown() const;

    // Runs before every other Update so the whole frame sees one input type.
    int ExecutionOrder() const override { return -1000; }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void OnDeviceChanged(const engine::GamepadEvent& event);

private:
    void ProbeKeyboardAndMouse();
    void ProbeGamepad(bool forced);
    void ProbeTouch();
    // logDetail is appended to the log line as it stands.
    void SwitchTo(InputTypes type, std::string_view logDetail = {});
    // Where play goes when the gamepad is lost: touch where there is a touch screen.
    InputTypes FallbackInput() const;
    bool GamepadButtonsReadable() const;
    engine::Vector2 MoveStick() const;
    engine::Vector2 LookStick() const;
    const Options& CurrentOptions() const;

    InputTypes _currentInput = InputTypes::KeyboardAndMouse;
    engine::Vector2 _lastMousePosition{0, 0};
    // Frame of the last switch; gamepad button queries in that frame answer false.
    int64_t _inputChangedFrame = -1;
    float _timeout = 0;
    float _lookSensitivityModifierCurrent = 1;
    engine::InputState* _deviceSource = nullptr;
};
