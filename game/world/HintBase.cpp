/*
 * Switches a hint's collider together with its availability, and announces a hint while keeping
 * the callback for its completion.
 */
#include "game/world/HintBase.h"

TARNEL_REGISTER(HintBase, engine::Behaviour) {
    t.Field("_myCollider", &HintBase::_myCollider)
        .Optional()
        .Field("_hintID", &HintBase::_hintID)
        .Field("IsActiveWhenAvailable", &HintBase::IsActiveWhenAvailable)
        .Field("IsCompleted", &HintBase::IsCompleted);
}

void HintBase::IsAvailable(bool value) {
    if (engine::Collider* collider = _myCollider.Get()) collider->SetEnabled(value);
    _isAvailable = value;
}

void HintBase::ShowHint(Callback onCompleted) {
    // Handlers run before the new callback is stored, so OnHintCompleted still holds the previous
    // one for them.
    OnShow.Invoke();
    OnHintCompleted = std::move(onCompleted);
}
