#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/testing/Harness.h"

namespace engine {
class GameObject;
} // namespace engine
class CrystalBox;
class FirstPersonController;

// A waypoint of a route: a floor point, or a point in the frame of a scene object (x right and z
// forward of it; by name in a route file), so that content may move an object and its route follows.
struct Waypoint {
    std::string object;
    engine::Ref<engine::Transform> frame;
    engine::Vector3 offset{0, 0, 0};
    float radius = 0.4f;
};

// A chapter's walks, by leg name, read from the routes beside the chapter tools.
class Route {
public:
    // tools/chapters/routes/<scene>.json beside the content folder; a failed read is a test failure.
    static Route Load(const std::string& scene);
    const std::vector<Waypoint>& Leg(const std::string& name) const;

private:
    std::string scene_;
    std::map<std::string, std::vector<Waypoint>> legs_;
};

// Plays the game as a person does, through the devices only: every key, pointer move, button, pad
// stick and finger is an SDL event entering the windowed harness's event pump, at the window's real
// size and with the game's pointer lock. It reads whatever it needs to steer and to judge progress,
// and fails with a message saying where it got stuck.
class PlayerBot {
public:
    // How the player moves, looks and presses: keys and mouse, a pad's sticks and buttons, or fingers
    // on the on-screen joystick, the touch pad and the panels.
    enum class Device { KeyboardMouse, Gamepad, Touch };

    explicit PlayerBot(engine::testing::Harness& harness);
    ~PlayerBot();
    PlayerBot(const PlayerBot&) = delete;
    PlayerBot& operator=(const PlayerBot&) = delete;

    Device device = Device::KeyboardMouse;

    // Frames of the game, with the bot's held input kept as it is.
    void Frames(int n);
    void Seconds(double seconds);
    bool RunUntil(const std::function<bool()>& condition, double seconds);

    // Keys.
    void Hold(SDL_Scancode key, bool down);
    void Press(SDL_Scancode key);
    void ReleaseAll();

    // The mouse. Screen points are in pixels with the origin at the lower left, as the game reads them.
    void MouseTo(engine::Vector2 screen);
    void MouseLook(float dx, float dy);
    void MouseButton(int sdlButton, bool down);
    void Click(engine::Vector2 screen, int sdlButton = SDL_BUTTON_LEFT);
    // Presses at the first point, moves through the others a few frames each and lets go at the last;
    // with the mouse, or with a finger when the device is touch.
    void Drag(const std::vector<engine::Vector2>& points, int framesPerPoint = 3);
    // The pointing hand of the device: the mouse's left button, or a finger on touch.
    void PointerDown(engine::Vector2 screen);
    void PointerTo(engine::Vector2 screen);
    void PointerUp();

    // A virtual pad on SDL's joystick layer; axes in [-1, 1] with y up.
    void AttachPad();
    void PadButton(SDL_GameControllerButton button, bool down);
    void PadPress(SDL_GameControllerButton button);
    void PadStick(bool left, engine::Vector2 value);

    // Fingers on the screen.
    void FingerDown(int finger, engine::Vector2 screen);
    void FingerMove(int finger, engine::Vector2 screen);
    void FingerUp(int finger, engine::Vector2 screen);
    void Tap(engine::Vector2 screen);

    // What the player sees.
    engine::Vector2 ScreenSize() const;
    engine::Vector2 ScreenCentre() const { return ScreenSize() * 0.5f; }
    // Where a world point shows through the camera that renders the view now.
    engine::Vector2 ScreenOf(const engine::Vector3& world) const;
    // The middle of an interface element on screen.
    engine::Vector2 ScreenOfRect(engine::GameObject* element) const;
    // Presses and releases an interface button where it shows.
    void ClickElement(engine::GameObject* element);
    // Presses an interface control as the device does: a click, a tap, or the d-pad steering the
    // selection onto it and Cross. Fails when the pad's selection cannot reach it.
    ::testing::AssertionResult PressElement(engine::GameObject* element);

    static FirstPersonController* Player();
    engine::Vector3 Position() const;
    // Headings in degrees: the body's (which the move keys follow) and the view's.
    float Yaw() const;
    float ViewYaw() const;
    float Pitch() const;
    // Where the look input has sent the view, which a smoothed camera eases after: heading and pitch.
    float AimYaw() const;
    float AimPitch() const;
    bool ControlsOn() const;
    // Where a waypoint lies in the world now.
    engine::Vector3 Where(const Waypoint& waypoint) const;

    // Turns the view to a heading and pitch (degrees) with the look device.
    ::testing::AssertionResult TurnTo(float yaw, float pitch, double seconds = 4);
    // Turns until the world point is under the crosshair.
    ::testing::AssertionResult AimAt(const engine::Vector3& world, double seconds = 4);
    // Steers with the look device by what the screen shows alone, until the world point sits under the
    // sight: the screen's middle, or where a sight the look device moves shows (a cannon's crosshair,
    // when the camera rides beside its barrel).
    ::testing::AssertionResult AimByScreen(const engine::Vector3& world, double seconds = 6,
                                           const std::function<engine::Vector3()>& sight = nullptr);
    // Walks to the waypoint with the move device, turning with the look device, until there or until
    // done holds. Fails when the player stops getting closer, falls or the controls stay off.
    ::testing::AssertionResult WalkTo(const Waypoint& waypoint, const std::function<bool()>& done = nullptr,
                                      const std::string& leg = "");
    // The waypoints of a leg in turn; done may end the walk at any of them.
    ::testing::AssertionResult Walk(const std::vector<Waypoint>& leg,
                                    const std::function<bool()>& done = nullptr,
                                    const std::string& name = "");
    // Holds the jump control for a frame.
    void Jump();
    // Walks within reach of a crystal box, looks at it until it lights under the crosshair and picks it
    // up with the device's press: the mouse's button, Cross, or the follow button on touch.
    ::testing::AssertionResult PickUp(CrystalBox* box);
    // Lets the carried box go where it is, with the same press.
    ::testing::AssertionResult Drop(CrystalBox* box);
    // Walks through a portal's surface towards a point beyond it, until the portal takes the player
    // elsewhere: the body moves farther in one frame than a walk can.
    ::testing::AssertionResult RidePortal(const Waypoint& beyond, const std::string& name = "");

private:
    void Push(SDL_Event& event);
    void Move(engine::Vector2 input);
    void Look(float yawDegrees, float pitchDegrees);
    // The look device's input for a turn of this many degrees at the learnt rate, within its range.
    float LookCommand(float degrees, float gain) const;
    // On touch: a finger on the joystick and one stroking the touch pad.
    void TouchMove(engine::Vector2 input);
    // False when the finger only lands or lifts, which turns nothing.
    bool TouchLook(engine::Vector2 pixels);
    void StopMoving();
    // The device's press where the crosshair points, the view held still.
    void PressAtSight();
    void SendFinger(Uint32 type, int finger, engine::Vector2 screen);
    // The look input turns the view: the controls are on and no script turns it.
    bool Steering() const;
    std::string Describe() const;

    engine::testing::Harness& h_;
    Uint32 windowId_ = 0;
    // The pointer as SDL would report it: top-left pixels.
    engine::Vector2 pointer_{0, 0};
    Uint32 buttons_ = 0;
    std::vector<SDL_Scancode> held_;
    engine::Vector2 moving_{0, 0};
    // Fingers of the touch device: down where, or none.
    std::optional<engine::Vector2> moveFinger_, lookFinger_, pointFinger_;
    int padIndex_ = -1;
    SDL_Joystick* pad_ = nullptr;
    // Degrees of turn per pixel of mouse motion or of stroke on the touch pad, or per frame of a stick
    // held fully over, learnt from each frame's look input and what it did to the aim.
    float yawGain_ = 0.2f;
    float pitchGain_ = 0.2f;
    // The look input made for the next frame, and the touch pad's stroke of the frame before, which
    // reaches the aim only in the next.
    engine::Vector2 lookSent_{0, 0}, lookLanding_{0, 0};
};
