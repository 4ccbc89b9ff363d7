#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <string>

// One wheel of the number lock: ten faces of 36 degrees, face f showing digit f + 1. The wheel's
// logical angle is kept here; its body eases towards it in the owner's frame step.
struct SlotNumber {
    static constexpr int Faces = 10;
    static constexpr float FaceDegrees = 36;
    static constexpr float DegreesPerPixel = 0.45f;
    static constexpr float BodyEase = 0.5f;

    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::GameObject> myTouch;
    engine::Ref<engine::Transform> mySelection;
    float currentRotation = 0;
    int lastNumber = 0;
    int targetNumber = 0;
    float lastDecimal = 0;
    bool isDragging = false;
    bool isSnapping = false;

    // Turns by a vertical pointer movement in pixels; true when the nearest face changed (a click).
    bool Rotate(float delta);
    // The nearest face, 0 to 10 (10 only just below 360); halves go to the even face.
    int GetNumber() const;
    float GetDecimal() const;
    // The digit shown: "1" to "10".
    std::string GetCode() const { return std::to_string(GetNumber() + 1); }
    void SetNumber(int number);
    void StartDrag();
    void EndDrag();
    void FrameStep();

    static void Reflect(engine::FieldList<SlotNumber, void>& f) {
        f.Field("myTransform", &SlotNumber::myTransform)
            .Field("myTouch", &SlotNumber::myTouch)
            .Field("mySelection", &SlotNumber::mySelection);
    }
};
