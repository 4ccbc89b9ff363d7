#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/foundation/Singleton.h"
#include "game/input/FirstPersonController.h"
#include "game/input/IPickable.h"
#include "game/ui/UIAlpha.h"

// The one way the rest of the game reaches the player: binds the chapter's controller after each load,
// switches the controls on and off, places the player at checkpoints and keeps the carried item.
class PlayerController : public Singleton<PlayerController> {
    TARNEL_OBJECT(PlayerController)
public:
    // The current chapter's controller; reads as none once its chapter is unloaded.
    engine::Ref<FirstPersonController> controller;
    // When set, the next call that switches the controls on is swallowed and clears it.
    bool _blockSetStateTrigger = false;
    // While set (the laser cannon's own controls, the tree cinematic) every switch is ignored.
    bool IsBlockedController = false;
    // Fades the on-screen controls in when the player gets them back.
    engine::Ref<UIAlpha> _controlsFade;

    // setCamera has no effect; callers pass it as they always have.
    void SetControlsState(bool state, bool setCamera);
    void Init();
    void SetPlayerPosition(const engine::Transform* checkpoint, bool resetCamera);
    void SetPickedItem(IPickable* item);
    void DropHeldItem();
    bool IsHoldingItem() const { return HeldItem() != nullptr; }
    bool IsHolding(const IPickable* item) const { return item && HeldItem() == item; }
    engine::Transform* GetPickPivot() const;
    // The player's body, found on first use like SetPlayerPosition finds it: a chapter may parent it
    // before anything has placed it.
    engine::Transform* PlayerTransform() {
        if (!_playerTransform) Init();
        return _playerTransform.Get();
    }
    void SetBlockStateTrigger(bool state) { _blockSetStateTrigger = state; }

private:
    IPickable* HeldItem() const;
    // The shell's joystick and look pad, shown only while the player has the controls on touch.
    static void SetTouchControlsState(bool state);

    engine::Ref<engine::Transform> _playerTransform;
    // The carried item's object, so an item destroyed with its chapter reads as none.
    engine::Ref<engine::Object> _heldItem;
};
