#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

// A part that keeps turning by fixed degrees each frame (not each second), standing still while the
// game is paused.
class RotateObject : public engine::Behaviour {
    TARNEL_OBJECT(RotateObject)
public:
    static constexpr float RampDuration = 1;

    engine::Space _space = engine::Space::Self;
    float _rotationSpeedX = 0;
    float _rotationSpeedY = 0;
    float _rotationSpeedZ = 0;
    bool _rotateAlways = true;
    bool _randomRotation = false;
    engine::Vector3 _randomSpeedRangeMin{0, 0, 0};
    engine::Vector3 _randomSpeedRangeMax{0, 0, 0};

    void Awake() override;
    void Update() override;

    void DoRotate();
    // With ramp the speeds grow from 0 to full over a second.
    void Play(bool ramp = false);
    void Stop() { _rotateAlways = false; }
    // Change of the local angle to the unturned pose made by the last turn.
    float LastAngleDiff() const { return _lastAngleDiff; }

private:
    float _lastAngleDiff = 0;
    float _originalSpeedX = 0;
    float _originalSpeedY = 0;
    float _originalSpeedZ = 0;
    bool _ramping = false;
    float _rampTime = 0;
};
