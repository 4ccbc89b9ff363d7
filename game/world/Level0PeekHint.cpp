/*
 * Shows a hint by covering the view, uncovering it and letting the camera director peek at a
 * target, then reports completion.
 */
#include "game/world/Level0PeekHint.h"

#include "game/ui/CameraDirector.h"

TARNEL_REGISTER(Level0PeekHint, HintBase) {
    t.Field("_hintTarget", &Level0PeekHint::_hintTarget)
        .Field("_lookDuration", &Level0PeekHint::_lookDuration)
        .Field("_delay", &Level0PeekHint::_delay);
}

void Level0PeekHint::ShowHint(Callback onCompleted) {
    // Gone since it was offered: report at once, so whoever asked is not left waiting.
    if (!IsAvailable()) {
        if (onCompleted) onCompleted();
        return;
    }
    // The callback is moved away here, so onCompleted must not be used below.
    HintBase::ShowHint(std::move(onCompleted));
    StartCoroutine(IE_ShowHint());
}

engine::Routine Level0PeekHint::IE_ShowHint() {
    if (CameraDirector* director = CameraDirector::Instance()) {
        director->FadeHint(0, true);
        co_await engine::WaitForSeconds(CoverWait);
        director->FadeHint(0, false);
        // Waits for the whole peek, so completion is not reported early.
        co_await StartCoroutine(director->IE_PeekAtTarget(_hintTarget.Get(), _lookDuration, _delay, true));
    }
    // Also reached without a director, so the caller still gets its answer.
    if (OnHintCompleted) OnHintCompleted();
}
