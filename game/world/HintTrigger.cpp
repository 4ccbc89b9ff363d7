/*
 * Offers one of the level's hints through the shared HintButton once the player has stayed in the
 * zone for _triggerDelay seconds, and withdraws the offer on leaving.
 */
#include "game/world/HintTrigger.h"

#include "engine/physics/PhysicsComponents.h"
#include "game/ui/HintButton.h"

TARNEL_REGISTER(HintTrigger, engine::Behaviour) {
    t.Field("_triggerDelay", &HintTrigger::_triggerDelay).Field("_hintIndex", &HintTrigger::_hintIndex);
}

void HintTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // Re-entering starts the wait afresh.
    if (_delayRoutine.IsRunning()) StopCoroutine(_delayRoutine);
    _delayRoutine = StartCoroutine(IE_ShowHintButton());
}

void HintTrigger::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // Leaving during the wait only cancels it: this entry has not shown the button yet, so there
    // is nothing to hide.
    if (_delayRoutine.IsRunning()) {
        StopCoroutine(_delayRoutine);
        _delayRoutine = {};
        return;
    }
    if (HintButton* button = HintButton::Instance()) button->HideHintButton(false, false);
}

engine::Routine HintTrigger::IE_ShowHintButton() {
    co_await engine::WaitForSeconds(_triggerDelay);
    if (HintButton* button = HintButton::Instance()) button->ShowHintButton(_hintIndex);
    // An empty handle marks the wait as over, so a later exit hides the button instead.
    _delayRoutine = {};
}
