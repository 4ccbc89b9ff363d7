#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

// The mark at the screen centre while the player walks and looks: a panel is entered and an item
// taken where it points. Shown only in first person with keyboard and mouse or a pad; never in a
// menu, a puzzle view, a camera show or on touch, where the player aims with the finger.
class Crosshair : public engine::Behaviour {
    TARNEL_OBJECT(Crosshair)
public:
    engine::Ref<engine::UIImage> _image;

    // Whether the player is in first person now.
    static bool Wanted();

    // After the scripts' steps, so it follows this frame's changes of view.
    int ExecutionOrder() const override { return 9000; }
    void LateUpdate() override;
};
