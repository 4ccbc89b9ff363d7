#pragma once
#include <string>

#include "engine/ui/FingerControl.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A thumb stick drawn on the screen. A press anywhere in its rect brings the base under the finger;
// dragging drives two named axes (-1..1, full at movementRange from the base's centre) and moves the
// knob with them; dragging on past secondaryZoneRadius holds a named button as well. Lifting the
// finger, a pointer-up sent by code, or hiding the control lets go: the axes fall to 0 and base and
// knob go back to the rest position. One finger works it at a time; others pressing it are ignored.
class OnScreenJoystick : public FingerControl {
    TARNEL_OBJECT(OnScreenJoystick)
public:
    // Inputs marked "external" in input.json.
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string secondaryZoneButton = "SecondaryZone";
    // Base and knob: children of this rect with their pivots at their centres.
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    // In this rect's units.
    float movementRange = 60;
    // Offsets below this share of the range give nothing, so a resting thumb does not creep.
    float deadZone = 0.1f;
    // In ranges from the base's centre.
    float secondaryZoneRadius = 1.6f;
    // The anchored position of base and knob while nobody holds the stick.
    Vector2 restPosition{0, 0};

    void SetRestPosition(Vector2 position);
    Vector2 Value() const { return value_; }
    bool SecondaryZoneHeld() const { return secondary_; }
    void Release();

    void OnDisable() override;

protected:
    void OnFingerDown(Vector2 local) override;
    void OnFingerMove(Vector2 local) override;
    void OnFingerUp() override { Release(); }

private:
    void Publish() const;
    void PlaceAtRest();

    Vector2 centre_{0, 0}; // the base's centre in this rect's local space while held
    Vector2 value_{0, 0};
    bool secondary_ = false;
};

} // namespace engine
