#include "game/world/Level0LookHint.h"

#include "game/ui/CameraDirector.h"

TARNEL_REGISTER(Level0LookHint, HintBase) {
    t.Field("_hintTarget", &Level0LookHint::_hintTarget)
        .Field("_lookDuration", &Level0LookHint::_lookDuration)
        .Field("_lookTransitionDuration", &Level0LookHint::_lookTransitionDuration)
        .Field("_delay", &Level0LookHint::_delay);
}

void Level0LookHint::ShowHint(Callback onCompleted) {
    // Gone since it was offered: report at once, so whoever asked is not left waiting.
    if (!IsAvailable()) {
        if (onCompleted) onCompleted();
        return;
    }
    HintBase::ShowHint(std::move(onCompleted));
    StartCoroutine(IE_ShowHint());
}

engine::Routine Level0LookHint::IE_ShowHint() {
    // Nested on this object, so the look ends with the chapter scene.
    if (CameraDirector* director = CameraDirector::Instance())
        co_await StartCoroutine(director->IE_LookAtTarget(_hintTarget.Get(), _lookDuration,
                                                          _lookTransitionDuration, _delay, nullptr, true));
    if (OnHintCompleted) OnHintCompleted();
}
