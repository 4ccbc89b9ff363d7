#include "tests/playthrough/PlayerBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/input/FirstPersonController.h"
#include "game/input/PlayerController.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/PickableUIController.h"
#include "game/world/CrystalBox.h"
#include "tests/support/SdlEvents.h"

namespace {

float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

float Heading(const engine::Vector3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}

std::string Point(const engine::Vector3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

Sint16 AxisValue(float v) {
    return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
}

// The bot's fingers on a touch screen: one on the joystick, one on the touch pad, one pointing.
constexpr int MoveFinger = 11, LookFinger = 12, PointFinger = 13;
// Pixels from the joystick's base to full speed, and how far a look stroke goes before the finger is
// lifted and put back.
constexpr float JoystickReach = 70, LookStroke = 160;

// A learnt turn rate moves towards what the last input did, within sane bounds.
void Learn(float& gain, float commanded, float observed) {
    if (std::abs(commanded) < 0.2f || std::abs(observed) < 0.05f) return;
    float seen = observed / commanded;
    if (seen < 0.005f || seen > 20.0f) return;
    gain = 0.6f * gain + 0.4f * seen;
}

} // namespace

Route Route::Load(const std::string& scene) {
    Route route;
    route.scene_ = scene;
    const std::filesystem::path file = std::filesystem::path(engine::Assets::Root()) / ".." / "tools" /
                                       "chapters" / "routes" / (scene + ".json");
    std::ifstream in(file);
    if (!in) {
        ADD_FAILURE() << "no route file " << file;
        return route;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("legs")) {
        ADD_FAILURE() << file << " is not a route file";
        return route;
    }
    for (const auto& [name, points] : doc["legs"].items()) {
        std::vector<Waypoint>& leg = route.legs_[name];
        for (const auto& p : points) {
            Waypoint w;
            if (p.is_array()) {
                w.offset = {p.at(0).get<float>(), 0, p.at(1).get<float>()};
            } else {
                w.object = p.value("object", "");
                auto at = p.value("at", std::vector<float>{0, 0});
                w.offset = {at.at(0), 0, at.at(1)};
                w.radius = p.value("radius", w.radius);
            }
            leg.push_back(w);
        }
    }
    return route;
}

const std::vector<Waypoint>& Route::Leg(const std::string& name) const {
    static const std::vector<Waypoint> none;
    auto it = legs_.find(name);
    if (it == legs_.end()) {
        ADD_FAILURE() << "the route of " << scene_ << " has no leg '" << name << "'";
        return none;
    }
    return it->second;
}

PlayerBot::PlayerBot(engine::testing::Harness& harness) : h_(harness) {
    engine::Window* window = h_.window();
    if (!window) throw std::logic_error("The player bot plays in a window");
    windowId_ = window->Id();
    const engine::Vector2 size = ScreenSize();
    pointer_ = {size.x / 2, size.y / 2};
}

PlayerBot::~PlayerBot() {
    ReleaseAll();
    if (pad_) SDL_JoystickClose(pad_);
    // Detached from the last, since a detach renumbers the devices after it.
    if (padIndex_ >= 0)
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
}

void PlayerBot::Push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&event) < 0) ADD_FAILURE() << "SDL refuses the event: " << SDL_GetError();
}

void PlayerBot::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // The look input that turns the aim in this frame: a stroke on the touch pad lands a frame after
        // it is made.
        const engine::Vector2 landing = device == Device::Touch ? lookLanding_ : lookSent_;
        const float yawBefore = AimYaw(), pitchBefore = AimPitch();
        const bool steering = Steering();
        h_.RunFrames(1);
        // Not from a frame in which a script turned the view (a portal, the end of a show).
        if (steering && Steering()) {
            Learn(yawGain_, landing.x, WrapDegrees(AimYaw() - yawBefore));
            Learn(pitchGain_, landing.y, AimPitch() - pitchBefore);
        }
        lookLanding_ = lookSent_;
        // A motion or a stroke is over with its frame; a stick stays where it is held.
        if (device != Device::Gamepad) lookSent_ = {0, 0};
    }
}
void PlayerBot::Seconds(double seconds) {
    Frames(std::max(1, static_cast<int>(std::ceil(seconds / h_.frameStep() - 1e-9))));
}
bool PlayerBot::RunUntil(const std::function<bool()>& condition, double seconds) {
    const int frames = static_cast<int>(seconds / h_.frameStep()) + 1;
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        Frames(1);
    }
    return condition();
}

void PlayerBot::Hold(SDL_Scancode key, bool down) {
    auto it = std::find(held_.begin(), held_.end(), key);
    if (down == (it != held_.end())) return;
    if (down)
        held_.push_back(key);
    else
        held_.erase(it);
    SDL_Event e = KeyEvent(key, down, windowId_);
    Push(e);
}

void PlayerBot::Press(SDL_Scancode key) {
    Hold(key, true);
    Frames(1);
    Hold(key, false);
    Frames(1);
}

void PlayerBot::ReleaseAll() {
    for (SDL_Scancode key : std::vector<SDL_Scancode>(held_))
        Hold(key, false);
    for (int b = SDL_BUTTON_LEFT; b <= SDL_BUTTON_RIGHT; ++b)
        if (buttons_ & SDL_BUTTON(b)) MouseButton(b, false);
    if (moveFinger_) FingerUp(MoveFinger, *moveFinger_);
    if (lookFinger_) FingerUp(LookFinger, *lookFinger_);
    if (pointFinger_) FingerUp(PointFinger, *pointFinger_);
    moveFinger_ = lookFinger_ = pointFinger_ = std::nullopt;
    if (pad_) {
        PadStick(true, {0, 0});
        PadStick(false, {0, 0});
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            SDL_JoystickSetVirtualButton(pad_, b, SDL_RELEASED);
    }
    moving_ = {0, 0};
}

engine::Vector2 PlayerBot::ScreenSize() const {
    glm::ivec2 size = const_cast<engine::testing::Harness&>(h_).window()->Size();
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

void PlayerBot::MouseTo(engine::Vector2 screen) {
    const engine::Vector2 to{screen.x, ScreenSize().y - screen.y};
    const auto x = static_cast<Sint32>(std::lround(to.x)), y = static_cast<Sint32>(std::lround(to.y));
    SDL_Event e = MotionEvent(x, y, x - static_cast<Sint32>(std::lround(pointer_.x)),
                              y - static_cast<Sint32>(std::lround(pointer_.y)), windowId_, buttons_);
    pointer_ = to;
    Push(e);
}

void PlayerBot::MouseLook(float dx, float dy) {
    // A locked pointer stays where it is and reports only the motion.
    auto xrel = static_cast<Sint32>(std::lround(dx)), yrel = static_cast<Sint32>(std::lround(dy));
    if (!engine::Input::Current().RelativeMouseMode()) {
        // A free pointer stops at the window's edge, and so does the motion it reports.
        const engine::Vector2 size = ScreenSize(), from = pointer_;
        pointer_.x = std::clamp(pointer_.x + xrel, 0.0f, size.x - 1);
        pointer_.y = std::clamp(pointer_.y + yrel, 0.0f, size.y - 1);
        xrel = static_cast<Sint32>(pointer_.x - from.x);
        yrel = static_cast<Sint32>(pointer_.y - from.y);
    }
    SDL_Event e = MotionEvent(static_cast<Sint32>(pointer_.x), static_cast<Sint32>(pointer_.y), xrel, yrel,
                              windowId_, buttons_);
    Push(e);
}

void PlayerBot::MouseButton(int sdlButton, bool down) {
    if (down == static_cast<bool>(buttons_ & SDL_BUTTON(sdlButton))) return;
    buttons_ = down ? buttons_ | SDL_BUTTON(sdlButton) : buttons_ & ~SDL_BUTTON(sdlButton);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId_;
    e.button.button = static_cast<Uint8>(sdlButton);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(pointer_.x);
    e.button.y = static_cast<Sint32>(pointer_.y);
    Push(e);
}

void PlayerBot::Click(engine::Vector2 screen, int sdlButton) {
    if (device == Device::Touch && sdlButton == SDL_BUTTON_LEFT) {
        PointerDown(screen);
        Frames(1);
        PointerUp();
        Frames(1);
        return;
    }
    MouseTo(screen);
    Frames(1);
    MouseButton(sdlButton, true);
    Frames(1);
    MouseButton(sdlButton, false);
    Frames(1);
}

void PlayerBot::Drag(const std::vector<engine::Vector2>& points, int framesPerPoint) {
    if (points.empty()) return;
    PointerDown(points.front());
    Frames(framesPerPoint);
    for (size_t i = 1; i < points.size(); ++i) {
        // In small steps, as a hand moves, so that no cell between is skipped.
        const engine::Vector2 from = points[i - 1], to = points[i];
        const int steps = std::max(1, static_cast<int>(glm::length(to - from) / 12.0f));
        for (int s = 1; s <= steps; ++s) {
            PointerTo(from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps)));
            Frames(1);
        }
        Frames(framesPerPoint);
    }
    PointerUp();
    Frames(framesPerPoint);
}

void PlayerBot::PointerDown(engine::Vector2 screen) {
    if (device == Device::Touch) {
        if (pointFinger_) PointerUp();
        FingerDown(PointFinger, screen);
        pointFinger_ = screen;
        return;
    }
    MouseTo(screen);
    Frames(1);
    MouseButton(SDL_BUTTON_LEFT, true);
}

void PlayerBot::PointerTo(engine::Vector2 screen) {
    if (device != Device::Touch) {
        MouseTo(screen);
    } else if (pointFinger_) {
        FingerMove(PointFinger, screen);
        pointFinger_ = screen;
    }
}

void PlayerBot::PointerUp() {
    if (device != Device::Touch) {
        MouseButton(SDL_BUTTON_LEFT, false);
    } else if (pointFinger_) {
        FingerUp(PointFinger, *pointFinger_);
        pointFinger_ = std::nullopt;
    }
}

void PlayerBot::AttachPad() {
    if (pad_) return;
    // SDL drops pad events while none of its windows has the keyboard, which the hidden test window
    // never gets.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    padIndex_ = AttachVirtualPad("Bot Pad");
    if (padIndex_ < 0) {
        ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
        return;
    }
    pad_ = SDL_JoystickOpen(padIndex_);
    if (!pad_) ADD_FAILURE() << "the virtual pad does not open: " << SDL_GetError();
    Frames(2);
}

void PlayerBot::PadButton(SDL_GameControllerButton button, bool down) {
    if (!pad_) AttachPad();
    if (pad_) SDL_JoystickSetVirtualButton(pad_, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void PlayerBot::PadPress(SDL_GameControllerButton button) {
    PadButton(button, true);
    Frames(1);
    PadButton(button, false);
    Frames(1);
}

void PlayerBot::PadStick(bool left, engine::Vector2 value) {
    if (!pad_) AttachPad();
    if (!pad_) return;
    // SDL's sticks read y down.
    SDL_JoystickSetVirtualAxis(pad_, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX,
                               AxisValue(value.x));
    SDL_JoystickSetVirtualAxis(pad_, left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY,
                               AxisValue(-value.y));
}

void PlayerBot::SendFinger(Uint32 type, int finger, engine::Vector2 screen) {
    const engine::Vector2 size = ScreenSize();
    SDL_Event e = FingerEvent(type, 1, finger, std::clamp(screen.x / size.x, 0.0f, 1.0f),
                              std::clamp(1.0f - screen.y / size.y, 0.0f, 1.0f), windowId_);
    Push(e);
}
void PlayerBot::FingerDown(int finger, engine::Vector2 screen) {
    SendFinger(SDL_FINGERDOWN, finger, screen);
}
void PlayerBot::FingerMove(int finger, engine::Vector2 screen) {
    SendFinger(SDL_FINGERMOTION, finger, screen);
}
void PlayerBot::FingerUp(int finger, engine::Vector2 screen) {
    SendFinger(SDL_FINGERUP, finger, screen);
}
void PlayerBot::Tap(engine::Vector2 screen) {
    FingerDown(0, screen);
    Frames(2);
    FingerUp(0, screen);
    Frames(2);
}

engine::Vector2 PlayerBot::ScreenOf(const engine::Vector3& world) const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        ADD_FAILURE() << "no camera shows the view";
        return ScreenCentre();
    }
    const engine::Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

engine::Vector2 PlayerBot::ScreenOfRect(engine::GameObject* element) const {
    auto* rect = element ? dynamic_cast<engine::RectTransform*>(element->transform()) : nullptr;
    if (!rect) {
        ADD_FAILURE() << "no interface element to press";
        return ScreenCentre();
    }
    rect->PlaceChain();
    const auto corners = rect->GetWorldCorners();
    const engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    engine::Canvas* canvas = element->GetComponentInParent<engine::Canvas>();
    return engine::RectTransform::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, middle);
}

void PlayerBot::ClickElement(engine::GameObject* element) {
    Click(ScreenOfRect(element));
}

::testing::AssertionResult PlayerBot::PressElement(engine::GameObject* element) {
    if (!element) return ::testing::AssertionFailure() << "no control to press";
    if (device != Device::Gamepad) {
        Click(ScreenOfRect(element));
        return ::testing::AssertionSuccess();
    }
    // The d-pad steps the selection towards the control as it shows on screen, the longer way first,
    // the other way when a step goes nowhere.
    auto selected = [&]() -> engine::GameObject* {
        engine::EventSystem* events = engine::EventSystem::current();
        return events ? events->currentSelectedGameObject() : nullptr;
    };
    auto holds = [&](engine::GameObject* go) {
        for (engine::Transform* t = element->transform(); go && t; t = t->parent())
            if (t->gameObject() == go) return true;
        return false;
    };
    for (int step = 0; step < 16 && !holds(selected()); ++step) {
        engine::GameObject* from = selected();
        if (!from) {
            PadPress(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            continue;
        }
        const engine::Vector2 d = ScreenOfRect(element) - ScreenOfRect(from);
        const bool across = std::abs(d.x) > std::abs(d.y);
        for (bool way : {across, !across}) {
            const float v = way ? d.x : d.y;
            if (std::abs(v) < 1) continue;
            PadPress(way ? (v > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                         : (v > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN));
            if (selected() != from) break;
        }
    }
    if (!holds(selected()))
        return ::testing::AssertionFailure()
               << "the pad's selection does not reach '" << element->name << "', it stays on '"
               << (selected() ? selected()->name : std::string("nothing")) << "'";
    PadPress(SDL_CONTROLLER_BUTTON_A);
    return ::testing::AssertionSuccess();
}

FirstPersonController* PlayerBot::Player() {
    PlayerController* players = PlayerController::Instance();
    return players ? players->controller.Get() : nullptr;
}

engine::Vector3 PlayerBot::Position() const {
    FirstPersonController* p = Player();
    return p ? p->transform()->position() : engine::Vector3{0, 0, 0};
}

float PlayerBot::Yaw() const {
    FirstPersonController* p = Player();
    return p ? Heading(p->transform()->forward()) : 0.0f;
}

float PlayerBot::ViewYaw() const {
    FirstPersonController* p = Player();
    engine::Camera* camera = p ? p->M_Camera() : nullptr;
    return camera ? Heading(camera->transform()->forward()) : Yaw();
}

// The controller keeps where the look input has sent the view; a smoothed camera eases after it. While
// a script turns the view itself, the view is all there is.
float PlayerBot::AimYaw() const {
    FirstPersonController* p = Player();
    if (!p || p->customRotation) return ViewYaw();
    const engine::Transform* parent = p->transform()->parent();
    const engine::Quaternion body =
        (parent ? parent->rotation() : engine::QuaternionIdentity()) * p->m_MouseLook.m_CharacterTargetRot;
    return Heading(body * engine::kVectorForward);
}

float PlayerBot::AimPitch() const {
    FirstPersonController* p = Player();
    if (!p || p->customRotation) return Pitch();
    const engine::Vector3 forward = p->m_MouseLook.m_CameraTargetRot * engine::kVectorForward;
    return glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)));
}

float PlayerBot::Pitch() const {
    FirstPersonController* p = Player();
    engine::Camera* camera = p ? p->M_Camera() : nullptr;
    if (!camera) return 0;
    // Positive looks down.
    return glm::degrees(std::asin(std::clamp(-camera->transform()->forward().y, -1.0f, 1.0f)));
}

bool PlayerBot::Steering() const {
    FirstPersonController* p = Player();
    return ControlsOn() && !p->customRotation;
}

bool PlayerBot::ControlsOn() const {
    FirstPersonController* p = Player();
    return p && p->enabled() && p->gameObject()->activeInHierarchy();
}

engine::Vector3 PlayerBot::Where(const Waypoint& w) const {
    if (engine::Transform* t = w.frame.Get()) return t->position() + t->rotation() * w.offset;
    if (w.object.empty()) return w.offset;
    if (engine::GameObject* o = engine::GameObject::Find(w.object)) {
        engine::Transform* t = o->transform();
        return t->position() + t->rotation() * w.offset;
    }
    ADD_FAILURE() << "the route names '" << w.object << "', which the scene does not have";
    return w.offset;
}

void PlayerBot::Move(engine::Vector2 input) {
    if (device == Device::Gamepad) {
        if (input != moving_) PadStick(true, input);
    } else if (device == Device::Touch) {
        TouchMove(input);
    } else {
        Hold(SDL_SCANCODE_W, input.y > 0.3f);
        Hold(SDL_SCANCODE_S, input.y < -0.3f);
        Hold(SDL_SCANCODE_D, input.x > 0.3f);
        Hold(SDL_SCANCODE_A, input.x < -0.3f);
    }
    moving_ = input;
}

void PlayerBot::StopMoving() {
    Move({0, 0});
    if (device == Device::Gamepad && pad_) PadStick(false, {0, 0});
    lookSent_ = {0, 0};
    if (lookFinger_) {
        FingerUp(LookFinger, *lookFinger_);
        lookFinger_ = std::nullopt;
    }
}

void PlayerBot::TouchMove(engine::Vector2 input) {
    const float length = glm::length(input);
    if (length < 0.05f) {
        if (moveFinger_) FingerUp(MoveFinger, *moveFinger_);
        moveFinger_ = std::nullopt;
        return;
    }
    GameGUI* gui = GameGUI::Instance();
    engine::GameObject* stick = gui ? gui->moveJoy.Get() : nullptr;
    if (!stick || !stick->activeInHierarchy()) {
        ADD_FAILURE() << "no on-screen joystick to walk with";
        return;
    }
    // The base comes under the finger where it lands; the drag from there is the stick's tilt.
    const engine::Vector2 base = ScreenOfRect(stick);
    if (!moveFinger_) {
        FingerDown(MoveFinger, base);
        moveFinger_ = base;
        return;
    }
    const engine::Vector2 at = base + input / std::max(1.0f, length) * JoystickReach;
    if (at != *moveFinger_) FingerMove(MoveFinger, at);
    moveFinger_ = at;
}

bool PlayerBot::TouchLook(engine::Vector2 pixels) {
    GameGUI* gui = GameGUI::Instance();
    engine::GameObject* pad = gui ? gui->lookPad.Get() : nullptr;
    if (!pad || !pad->activeInHierarchy()) {
        ADD_FAILURE() << "no touch pad to look with";
        return false;
    }
    const engine::Vector2 middle = ScreenOfRect(pad);
    if (!lookFinger_) {
        FingerDown(LookFinger, middle);
        lookFinger_ = middle;
        return false;
    }
    const engine::Vector2 at = *lookFinger_ + pixels;
    if (glm::length(at - middle) > LookStroke) {
        // The end of a stroke: lifted, and put back in the middle at the next turn.
        FingerUp(LookFinger, *lookFinger_);
        lookFinger_ = std::nullopt;
        return false;
    }
    if (pixels == engine::Vector2(0, 0)) return false;
    FingerMove(LookFinger, at);
    lookFinger_ = at;
    return true;
}

float PlayerBot::LookCommand(float degrees, float gain) const {
    if (device == Device::Touch)
        // The pad's strokes reach the aim a frame late, so the finger asks for half the turn left at a
        // time, or it swings past.
        return std::clamp(0.5f * degrees / gain, -25.0f, 25.0f);
    // A stick's command is how far over it turns, past its dead zone.
    return std::clamp(degrees / gain, device == Device::Gamepad ? -1.0f : -60.0f,
                      device == Device::Gamepad ? 1.0f : 60.0f);
}

// One frame's look input towards a turn of this many degrees from the aim, at the learnt rates.
void PlayerBot::Look(float yawDegrees, float pitchDegrees) {
    const engine::Vector2 command{LookCommand(yawDegrees, yawGain_), LookCommand(pitchDegrees, pitchGain_)};
    if (device == Device::Gamepad) {
        // Held out past the stick's dead zone by as much as the turn asks, so that a small turn is a
        // small turn and not none; the dead zone is radial.
        const engine::InputState& input = engine::Input::Current();
        const float inner = input.stickDeadZoneInner, outer = input.stickDeadZoneOuter;
        const float over = std::min(1.0f, glm::length(command));
        const engine::Vector2 tilt = over < 1e-4f
                                         ? engine::Vector2(0, 0)
                                         : command / glm::length(command) * (inner + over * (outer - inner));
        PadStick(false, {tilt.x, -tilt.y});
        lookSent_ = over < 1e-4f ? engine::Vector2(0, 0) : command / glm::length(command) * over;
    } else if (device == Device::Touch) {
        // A stroke down the pad looks down.
        lookSent_ = TouchLook({command.x, -command.y}) ? command : engine::Vector2(0, 0);
    } else if (std::abs(command.x) >= 0.5f || std::abs(command.y) >= 0.5f) {
        MouseLook(command.x, command.y);
        lookSent_ = {std::round(command.x), std::round(command.y)};
    }
}

::testing::AssertionResult PlayerBot::TurnTo(float yaw, float pitch, double seconds) {
    // The aim is steered onto the heading, and the view given time to come after it: steering by a
    // smoothed view, which goes on turning after the input stops, swings to and fro about the heading.
    constexpr float AimWithin = 0.3f, ViewWithin = 1.0f;
    auto viewThere = [&] {
        return std::abs(WrapDegrees(yaw - ViewYaw())) < ViewWithin && std::abs(pitch - Pitch()) < ViewWithin;
    };
    const int frames = static_cast<int>(seconds / h_.frameStep()) + 1;
    for (int i = 0; i < frames; ++i) {
        // A show that takes the controls away gives them back before the turn goes on.
        if (!ControlsOn() && !RunUntil([&] { return ControlsOn(); }, 40))
            return ::testing::AssertionFailure() << "the controls stay off: " << Describe();
        const float dy = WrapDegrees(yaw - AimYaw()), dp = pitch - AimPitch();
        if (std::abs(dy) < AimWithin && std::abs(dp) < AimWithin) {
            StopMoving();
            // A stroke still on its way lands before the aim is taken as there.
            if (lookLanding_ != engine::Vector2(0, 0)) {
                Frames(1);
                continue;
            }
            if (RunUntil(viewThere, 2)) return ::testing::AssertionSuccess();
            break;
        }
        Look(dy, dp);
        Frames(1);
    }
    StopMoving();
    return ::testing::AssertionFailure()
           << "the view does not turn to heading " << yaw << ", pitch " << pitch << ": " << Describe();
}

::testing::AssertionResult PlayerBot::AimAt(const engine::Vector3& world, double seconds) {
    FirstPersonController* p = Player();
    engine::Camera* camera = p ? p->M_Camera() : nullptr;
    if (!camera) return ::testing::AssertionFailure() << "no player camera to aim with";
    const engine::Vector3 d = world - camera->transform()->position();
    auto turned = TurnTo(Heading(d), glm::degrees(std::atan2(-d.y, std::hypot(d.x, d.z))), seconds);
    if (!turned) return turned;
    // Then by what the screen shows, a turn at a time, until the point sits under the crosshair and
    // stays there.
    const float focal = ScreenSize().y * 0.5f / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    constexpr int SteadyFrames = 8, Corrections = 6;
    for (int k = 0; k < Corrections; ++k) {
        engine::Vector2 off{0, 0};
        int steady = 0;
        for (; steady < SteadyFrames; ++steady) {
            off = ScreenOf(world) - ScreenCentre();
            if (glm::length(off) >= 0.02f * ScreenSize().y) break;
            Frames(1);
        }
        if (steady == SteadyFrames) return ::testing::AssertionSuccess();
        turned = TurnTo(ViewYaw() + glm::degrees(std::atan(off.x / focal)),
                        Pitch() - glm::degrees(std::atan(off.y / focal)), seconds);
        if (!turned) return turned;
    }
    return ::testing::AssertionFailure()
           << Point(world) << " does not come under the crosshair: " << Describe();
}

::testing::AssertionResult PlayerBot::AimByScreen(const engine::Vector3& world, double seconds,
                                                  const std::function<engine::Vector3()>& sight) {
    // Pixels of look motion per pixel of offset on screen, halved at each overshoot.
    float gain = 0.3f;
    engine::Vector2 last{0, 0};
    const int frames = static_cast<int>(seconds / h_.frameStep()) + 1;
    for (int i = 0; i < frames; ++i) {
        // Within a few pixels: a shot at a small target far off must not graze its edge.
        const engine::Vector2 off = ScreenOf(world) - (sight ? ScreenOf(sight()) : ScreenCentre());
        if (glm::length(off) < 0.006f * ScreenSize().y) return ::testing::AssertionSuccess();
        if (glm::dot(off, last) < 0) gain *= 0.5f;
        last = off;
        const float dx = std::clamp(off.x * gain, -40.0f, 40.0f),
                    dy = std::clamp(-off.y * gain, -40.0f, 40.0f);
        if (device == Device::Gamepad)
            PadStick(false, {std::clamp(dx / 40, -1.0f, 1.0f), std::clamp(-dy / 40, -1.0f, 1.0f)});
        else
            MouseLook(dx, dy);
        Frames(1);
    }
    if (device == Device::Gamepad) PadStick(false, {0, 0});
    return ::testing::AssertionFailure()
           << Point(world) << " does not come to the middle of the screen: " << Describe();
}

void PlayerBot::Jump() {
    if (device == Device::Gamepad)
        PadPress(SDL_CONTROLLER_BUTTON_A);
    else
        Press(SDL_SCANCODE_SPACE);
}

std::string PlayerBot::Describe() const {
    std::string text = "the player is at " + Point(Position());
    char heading[64];
    std::snprintf(heading, sizeof heading, " facing %.0f, view %.0f at pitch %.0f", Yaw(), ViewYaw(),
                  Pitch());
    text += heading;
    if (FirstPersonController* p = Player()) {
        const engine::Vector3 from = Position();
        if (auto hit =
                engine::Physics::Raycast(from, p->transform()->forward(), 1.5f, engine::kAllLayers, false))
            if (hit->gameObject) text += ", before '" + hit->gameObject->name + "'";
    }
    if (!ControlsOn()) text += ", without the controls";
    if (GameGUI* shell = GameGUI::Instance(); shell && shell->IsSolvingPuzzle()) text += ", in a puzzle";
    if (CameraDirector* director = CameraDirector::Instance(); director && director->IsCameraCinematic())
        text += ", in a camera show";
    return text;
}

::testing::AssertionResult PlayerBot::WalkTo(const Waypoint& waypoint, const std::function<bool()>& done,
                                             const std::string& leg) {
    const std::string where = (leg.empty() ? "" : "on '" + leg + "', ") + "to " +
                              (waypoint.object.empty() ? "" : "'" + waypoint.object + "' ");
    // Closer by a few centimetres every few seconds, or stuck; controls taken away by a show may
    // stay off a while; a turn on the spot takes a few seconds at most.
    const double stuckAfter = 3.0, controlsOffLimit = 40.0, turnLimit = 6.0;
    // As a person walks to a point: turned on the spot to face it, then straight at it with small
    // corrections, stopping to turn again when it has drifted well aside. Walking on through a turn
    // bends the way into an arc, which can cross what lies beside the straight way (a switch, a
    // trigger, an edge).
    const float walkWithin = 4, turnBeyond = 12;
    double sinceProgress = 0, controlsOff = 0, turning = 0;
    bool walking = false;
    const float startY = Position().y;
    float best = 1e9f;
    for (;;) {
        if (done && done()) break;
        const engine::Vector3 target = Where(waypoint);
        const engine::Vector3 at = Position();
        const engine::Vector3 d{target.x - at.x, 0, target.z - at.z};
        const float distance = glm::length(d);
        if (distance < waypoint.radius) break;
        if (at.y < startY - 4.0f) {
            StopMoving();
            return ::testing::AssertionFailure()
                   << "fell off " << where << Point(target) << ": " << Describe();
        }
        if (!ControlsOn()) {
            StopMoving();
            walking = false;
            controlsOff += h_.frameStep();
            if (controlsOff > controlsOffLimit)
                return ::testing::AssertionFailure()
                       << "the controls stay off " << where << Point(target) << ": " << Describe();
            Frames(1);
            continue;
        }
        controlsOff = 0;
        // The body (which the move keys follow) faces the point, and the aim too, so that the view
        // does not turn on far once walking.
        const float facing = WrapDegrees(Heading(d) - Yaw()), turn = WrapDegrees(Heading(d) - AimYaw());
        if (walking && std::abs(facing) > turnBeyond) walking = false;
        if (!walking && std::abs(facing) <= walkWithin && std::abs(turn) <= walkWithin) walking = true;
        if (walking) {
            turning = 0;
            if (distance < best - 0.05f) {
                best = distance;
                sinceProgress = 0;
            } else if ((sinceProgress += h_.frameStep()) > stuckAfter) {
                StopMoving();
                return ::testing::AssertionFailure() << "stuck " << where << Point(target) << ", " << distance
                                                     << " m short: " << Describe();
            }
        } else if ((turning += h_.frameStep()) > turnLimit) {
            StopMoving();
            return ::testing::AssertionFailure()
                   << "cannot turn to face " << where << Point(target) << ": " << Describe();
        }
        Look(turn, -AimPitch() * 0.2f);
        if (!walking) {
            Move({0, 0});
        } else if (device == Device::KeyboardMouse) {
            Move({0, 1});
        } else {
            // The stick held towards the point itself, which the small corrections turn about.
            FirstPersonController* p = Player();
            Move({glm::dot(d, p->transform()->right()) / distance,
                  glm::dot(d, p->transform()->forward()) / distance});
        }
        Frames(1);
    }
    StopMoving();
    Frames(1);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerBot::Walk(const std::vector<Waypoint>& leg,
                                           const std::function<bool()>& done, const std::string& name) {
    for (const Waypoint& w : leg) {
        auto walked = WalkTo(w, done, name);
        if (!walked) return walked;
        if (done && done()) break;
    }
    return ::testing::AssertionSuccess();
}

void PlayerBot::PressAtSight() {
    switch (device) {
    case Device::Gamepad:
        PadPress(SDL_CONTROLLER_BUTTON_A);
        break;
    case Device::Touch: {
        // The button follows the box it speaks for.
        PickableUIController* overlay = PickableUIController::Instance();
        engine::UIImage* image = overlay ? overlay->_pickImage.Get() : nullptr;
        if (image) Tap(ScreenOfRect(image->gameObject()));
        break;
    }
    default:
        MouseButton(SDL_BUTTON_LEFT, true);
        Frames(2);
        MouseButton(SDL_BUTTON_LEFT, false);
        Frames(1);
    }
}

::testing::AssertionResult PlayerBot::PickUp(CrystalBox* box) {
    if (!box) return ::testing::AssertionFailure() << "no crystal box to pick up";
    const engine::Ref<CrystalBox> alive(box);
    auto reached = [&] { return alive && alive->IsInteractable(); };
    auto walked = WalkTo(Waypoint{"", {}, box->transform()->position(), 1.5f}, reached, "to the crystal box");
    if (!walked) return walked;
    if (!RunUntil(reached, 2))
        return ::testing::AssertionFailure() << "the box is out of reach: " << Describe();
    // Looked at until it glows under the crosshair, as a person looks until it does: a turn that does
    // not settle to the degree is near enough once it glows.
    ::testing::AssertionResult aimed = ::testing::AssertionSuccess();
    for (int tries = 0; tries < 5 && alive && !alive->IsSelected(); ++tries) {
        aimed = AimAt(alive->transform()->position());
        Seconds(0.3);
    }
    if (!aimed && (!alive || !alive->IsSelected())) return aimed;
    if (!alive || !alive->IsSelected()) {
        std::string seen = "nothing";
        if (engine::Camera* camera = engine::Camera::main()) {
            const engine::Ray ray =
                camera->ScreenPointToRay({camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f, 0});
            if (auto hit = engine::Physics::Raycast(ray.origin, ray.direction))
                seen = "'" + hit->collider->gameObject()->name + "'";
        }
        return ::testing::AssertionFailure()
               << "the box does not light up under the crosshair, which rests on " << seen << ": "
               << Describe();
    }
    PressAtSight();
    if (!RunUntil([&] { return alive && alive->IsPicked(); }, 2))
        return ::testing::AssertionFailure() << "the box is not picked up: " << Describe();
    // A box refuses to be let go a moment after it is picked up.
    Seconds(0.5);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerBot::Drop(CrystalBox* box) {
    const engine::Ref<CrystalBox> alive(box);
    if (!alive || !alive->IsPicked()) return ::testing::AssertionFailure() << "no box is carried";
    PressAtSight();
    if (!RunUntil([&] { return !alive || !alive->IsPicked(); }, 2))
        return ::testing::AssertionFailure() << "the box is not let go: " << Describe();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerBot::RidePortal(const Waypoint& beyond, const std::string& name) {
    // Farther than a run covers in a frame.
    constexpr float Jump = 2;
    engine::Vector3 last = Position();
    bool taken = false;
    auto jumped = [&] {
        const engine::Vector3 at = Position();
        taken = taken || engine::Distance(at, last) > Jump;
        last = at;
        return taken;
    };
    auto walked = WalkTo(beyond, jumped, name.empty() ? "through the portal" : name);
    if (!walked) return walked;
    if (!taken) return ::testing::AssertionFailure() << "the portal does not take the player: " << Describe();
    // The arrival turns the view; the body comes to rest before the next walk.
    Frames(3);
    return ::testing::AssertionSuccess();
}
