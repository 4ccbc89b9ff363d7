/*
 * Passes physics trigger contacts on as events, but only while switched on and for colliders with
 * the wanted tag. It starts switched off, so contacts go unreported until SetActive(true) is
 * called.
 */
#include "game/world/ActionTrigger.h"

TARNEL_REGISTER(ActionTrigger, engine::Behaviour) {
    t.Field("_ornament", &ActionTrigger::_ornament)
        .Optional()
        .Field("TriggerTag", &ActionTrigger::TriggerTag)
        .Field("DisableOnTrigger", &ActionTrigger::DisableOnTrigger);
    t.Method("SetActive", &ActionTrigger::SetActive);
}

void ActionTrigger::Awake() {
    _collider = GetComponent<engine::Collider>();
}

void ActionTrigger::SetActive(bool state) {
    _isActive = state;
    if (_collider) _collider->SetEnabled(state);
}

void ActionTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!_isActive || !other->CompareTag(TriggerTag)) return;
    OnTriggerEnterAction.Invoke();
    OnTriggerEnterTransformAction.Invoke(other->transform());
    if (_ornament) _ornament->Activate(0);
    // Switching off comes after the events, and it also silences the exit that would follow this
    // entry.
    if (DisableOnTrigger) SetActive(false);
}

void ActionTrigger::OnTriggerExit(engine::Collider* other) {
    if (!_isActive || !other->CompareTag(TriggerTag)) return;
    OnTriggerExitAction.Invoke();
    if (DisableOnTrigger) SetActive(false);
}
