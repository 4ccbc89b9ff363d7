#pragma once
#include "engine/ui/Selectable.h"
#include "game/input/InputTypes.h"

// Gives a menu panel a selected control for gamepad play, one frame after it shows, and moves the
// selection with the d-pad over controls that are hidden.
class SelectionHandler : public engine::Behaviour {
    TARNEL_OBJECT(SelectionHandler)
public:
    engine::Ref<engine::Selectable> _defaultSelection;
    engine::Ref<engine::Selectable> _currentSelectable;

    // Selects the button one frame from now, under gamepad input.
    void Select(engine::Selectable* button);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnInputChanged(InputTypes input);
    engine::Routine IE_Select(engine::Ref<engine::Selectable> button);
    // The first active control from the current one in the pad's direction, skipping inactive ones.
    engine::Selectable* Step(SimpleJoystickButton direction) const;
};
