/*
 * Holds the flame and its flare dark from Start, then counts a delay down in Update and switches
 * both on together, once.
 */
#include "game/effects/CandleFireLook.h"

#include "engine/time/Clock.h"

TARNEL_REGISTER(CandleFireLook, engine::Behaviour) {
    t.Field("_myRenderer", &CandleFireLook::_myRenderer)
        .Field("_myFlare", &CandleFireLook::_myFlare)
        .Field("_myVisibilityRenderer", &CandleFireLook::_myVisibilityRenderer);
}

void CandleFireLook::Start() {
    SetLit(false);
}

void CandleFireLook::Update() {
    // With no visibility renderer set, the countdown never starts and the candle stays dark.
    if (_isActivated || !_myVisibilityRenderer || !_myVisibilityRenderer->isVisible()) return;
    _delay -= engine::Time::DeltaTime();
    if (_delay > 0) return;
    SetLit(true);
    _isActivated = true;
}

void CandleFireLook::SetLit(bool lit) {
    if (_myRenderer) _myRenderer->SetEnabled(lit);
    if (_myFlare) _myFlare->SetEnabled(lit);
}
