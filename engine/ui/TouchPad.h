#pragma once
#include <string>

#include "engine/ui/FingerControl.h"

namespace engine {

// A screen area that turns a finger's drag into look input: each frame two named axes carry how far
// the finger moved since the frame before, in this rect's units times scale and Sensitivity, and 0
// while it rests. One finger works it at a time; lifting it or hiding the pad stops the input.
class TouchPad : public FingerControl {
    TARNEL_OBJECT(TouchPad)
public:
    // Inputs marked "external" in input.json.
    std::string horizontalAxis = "Look X";
    std::string verticalAxis = "Look Y";
    // Set by the player's look sensitivity.
    float Sensitivity = 1;
    float scale = 1;

    // The value published for this frame.
    Vector2 Value() const { return published_; }
    void Release();

    // After every script has had its pointer events, so each frame's movement is published once.
    void LateUpdate() override;
    void OnDisable() override;

protected:
    void OnFingerDown(Vector2 local) override { last_ = local; }
    void OnFingerMove(Vector2 local) override;
    // Movement of the lifting frame still counts.
    void OnFingerUp() override { held_ = false; }

private:
    void Publish(Vector2 value);

    Vector2 last_{0, 0};
    Vector2 moved_{0, 0};
    Vector2 published_{0, 0};
};

} // namespace engine
