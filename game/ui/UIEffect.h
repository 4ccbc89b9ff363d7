#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/DesignerEvent.h"
#include "engine/time/Routine.h"

// The tween family's common part: timing, the configured or random delay, direction, start and end
// notifications and the reset rules. Each kind drives one value along a designer curve.
class UIEffect : public engine::Behaviour {
    TARNEL_OBJECT(UIEffect)
public:
    using Callback = std::function<void()>;

    float _duration = 1;
    float _delay = 0;
    float _delayMin = 0;
    float _delayMax = 0;
    bool _randomDelay = false;
    bool _playOnStart = false;
    bool _playOnEnabled = false;
    bool _resetOnStart = true;
    bool _resetOnEnable = false;
    bool _resetOnDisable = false;
    bool _stopOnDisable = false;
    bool _useUnscaledTime = false;
    bool _setActiveOnPlay = true;
    engine::DesignerEvent _onStartEvent;
    engine::DesignerEvent _onEndEvent;

    // A delay of 0 means the configured delay. With keepAction, an action passed as none keeps the
    // one stored by the previous play.
    virtual void Play(float delay, bool forward, Callback onStartAction, Callback onEndAction,
                      bool keepAction);
    // The value last applied remains.
    virtual void Stop();
    virtual void ResetToStart() {}
    virtual void ResetToEnd() {}
    virtual void PlayForward();
    virtual void PlayBackwards();

    bool IsOnEnd() const { return _timer >= 1; }
    bool IsOnStart() const { return _timer == 0; }
    // Also true after the end, and false during the delay.
    bool IsPlaying() const { return _timer > 0; }
    void SetDuration(float seconds) { _duration = seconds; }
    void SetEndEventEnabledState(bool state) { _endEventEnabled = state; }
    void TestPlay();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Seconds that take the timer from 0 to 1.
    virtual float PlayDuration() const { return _duration; }
    // Whether the kind honours _useUnscaledTime.
    virtual bool CanUseUnscaledTime() const { return false; }
    // Writes the value for the current _timer and direction.
    virtual void Apply() = 0;
    // The first frame with _timer >= 1.
    virtual void OnPlayEnd() = 0;

    // Copied first, so an end action may start the next play.
    void InvokeEndAction();
    // The end of one run: a ping-pong tween turns round and runs again, any other stops. The end action
    // runs either way.
    void EndRun(bool pingPong, bool& bouncingBack);

    bool _forward = true;
    bool _isPlaying = false;
    float _timer = 0;
    float _delayTimer = 0;
    bool _endEventEnabled = true;
    Callback _onStartAction;
    Callback _onEndAction;

private:
    engine::Routine IE_RaiseStartEvent(float delay);
};
