/*
 * Runs the clock for the derived tweens. Play arms a run and its delay; Update counts the delay
 * down, moves _timer from 0 to 1 with an Apply on each step, and then calls OnPlayEnd, where the
 * derived class can finish through EndRun. Update does nothing unless _isPlaying is set, so Stop
 * freezes the timer and the value where they are.
 */
#include "game/ui/UIEffect.h"

#include "engine/math/Random.h"
#include "engine/time/Clock.h"

TARNEL_REGISTER(UIEffect, engine::Behaviour) {
    t.Field("_duration", &UIEffect::_duration)
        .Field("_delay", &UIEffect::_delay)
        .Field("_delayMin", &UIEffect::_delayMin)
        .Field("_delayMax", &UIEffect::_delayMax)
        .Field("_randomDelay", &UIEffect::_randomDelay)
        .Field("_playOnStart", &UIEffect::_playOnStart)
        .Field("_playOnEnabled", &UIEffect::_playOnEnabled)
        .Field("_resetOnStart", &UIEffect::_resetOnStart)
        .Field("_resetOnEnable", &UIEffect::_resetOnEnable)
        .Field("_resetOnDisable", &UIEffect::_resetOnDisable)
        .Field("_stopOnDisable", &UIEffect::_stopOnDisable)
        .Field("_useUnscaledTime", &UIEffect::_useUnscaledTime)
        .Field("_setActiveOnPlay", &UIEffect::_setActiveOnPlay)
        .Field("_onStartEvent", &UIEffect::_onStartEvent)
        .Field("_onEndEvent", &UIEffect::_onEndEvent);
    t.Method("Stop", &UIEffect::Stop)
        .Method("ResetToStart", &UIEffect::ResetToStart)
        .Method("ResetToEnd", &UIEffect::ResetToEnd)
        .Method("PlayForward", &UIEffect::PlayForward)
        .Method("PlayBackwards", &UIEffect::PlayBackwards)
        .Method("SetDuration", &UIEffect::SetDuration)
        .Method("SetEndEventEnabledState", &UIEffect::SetEndEventEnabledState)
        .Method("TestPlay", &UIEffect::TestPlay);
}

void UIEffect::Play(float delay, bool forward, Callback onStartAction, Callback onEndAction,
                    bool keepAction) {
    // With _setActiveOnPlay off, a play on an inactive object is dropped before any state changes,
    // and its callbacks are neither stored nor run.
    if (_setActiveOnPlay)
        gameObject()->SetActive(true);
    else if (!gameObject()->activeInHierarchy())
        return;

    _isPlaying = true;
    _forward = forward;
    _timer = 0;

    // Exactly 0 selects the configured delay, so a caller cannot ask for no delay while one is
    // configured.
    if (delay == 0) delay = _randomDelay ? engine::Random::Range(_delayMin, _delayMax) : _delay;
    _delayTimer = delay;

    // Without keepAction both slots are overwritten, so passing none clears an old callback that
    // would otherwise run again with this play.
    if (onStartAction || !keepAction) _onStartAction = std::move(onStartAction);
    if (onEndAction || !keepAction) _onEndAction = std::move(onEndAction);

    if (_onStartAction) {
        // Runs a copy, since the callback may call Play and so replace the stored one while it is
        // still executing.
        Callback start = _onStartAction;
        start();
    }
    // Activating the object is not enough when a parent is inactive, so the hierarchy is checked
    // before the coroutine is started.
    if (!_onStartEvent.Empty() && gameObject()->activeInHierarchy())
        StartCoroutine(IE_RaiseStartEvent(delay));

    // A forward run is placed at its start and a backward run at its end straight away, so the
    // right look already holds during the delay.
    if (_resetOnStart) {
        if (_forward)
            ResetToStart();
        else
            ResetToEnd();
        // A reset places the value; the play itself still runs its whole length from 0.
        _timer = 0;
    }
}

engine::Routine UIEffect::IE_RaiseStartEvent(float delay) {
    co_await engine::WaitForSeconds(delay);
    _onStartEvent.Invoke();
}

void UIEffect::Stop() {
    _isPlaying = false;
}

void UIEffect::PlayForward() {
    Play(0, true, nullptr, nullptr, false);
}

void UIEffect::PlayBackwards() {
    Play(0, false, nullptr, nullptr, false);
}

void UIEffect::TestPlay() {
    Play(0, true, nullptr, nullptr, false);
}

void UIEffect::OnEnable() {
    if (_resetOnEnable) ResetToStart();
    if (_playOnEnabled) Play(0, true, nullptr, nullptr, false);
}

void UIEffect::OnDisable() {
    if (_stopOnDisable) Stop();
    if (_resetOnDisable) ResetToStart();
}

void UIEffect::Update() {
    if (!_isPlaying) return;
    // The delay always counts in scaled time, so nothing starts while the game is paused.
    _delayTimer -= engine::Time::DeltaTime();
    // The frame that uses up the delay goes on to advance the timer by its whole frame time.
    if (_delayTimer > 0) return;

    const float frameTime = CanUseUnscaledTime() && _useUnscaledTime ? engine::Time::UnscaledDeltaTime()
                                                                     : engine::Time::DeltaTime();
    // With a duration of 2 and frames of 0.5 seconds the timer gains 0.25 a frame, so the fourth
    // frame ends the run.
    const float duration = PlayDuration();
    // No duration ends the play at once; dividing by it would give an endless or NaN timer.
    _timer += duration > 0 ? frameTime / duration : 1.0f;
    // The timer is not clamped, so on the last frame Apply may see a value such as 1.05.
    Apply();
    if (_timer >= 1) OnPlayEnd();
}

// The run's state is settled before the end action is called. That action may start a new play,
// which stopping the run afterwards would cancel.
void UIEffect::EndRun(bool pingPong, bool& bouncingBack) {
    if (pingPong) {
        _timer = 0;
        bouncingBack = !bouncingBack;
    } else {
        _isPlaying = false;
    }
    InvokeEndAction();
}

void UIEffect::InvokeEndAction() {
    if (!_onEndAction) return;
    Callback end = _onEndAction;
    end();
}
