/*
 * Update turns the object by its three axis speeds while `_rotateAlways` is set and the game isn't
 * paused. Awake settles the full speeds, drawn at random or as configured, and keeps a copy; a
 * ramped Play drops the speeds to zero and Update raises them back to that copy. Stop leaves the
 * speeds as they are.
 */
#include "game/world/RotateObject.h"

#include "engine/math/Random.h"
#include "engine/time/Clock.h"
#include "game/ui/GameGUI.h"

TARNEL_REGISTER(RotateObject, engine::Behaviour) {
    t.Field("_space", &RotateObject::_space)
        .Field("_rotationSpeedX", &RotateObject::_rotationSpeedX)
        .Field("_rotationSpeedY", &RotateObject::_rotationSpeedY)
        .Field("_rotationSpeedZ", &RotateObject::_rotationSpeedZ)
        .Field("_rotateAlways", &RotateObject::_rotateAlways)
        .Field("_randomRotation", &RotateObject::_randomRotation)
        .Field("_randomSpeedRangeMin", &RotateObject::_randomSpeedRangeMin)
        .Field("_randomSpeedRangeMax", &RotateObject::_randomSpeedRangeMax);
    t.Method("Play", &RotateObject::Play).Method("Stop", &RotateObject::Stop);
}

void RotateObject::Awake() {
    if (_randomRotation) {
        _rotationSpeedX = engine::Random::Range(_randomSpeedRangeMin.x, _randomSpeedRangeMax.x);
        _rotationSpeedY = engine::Random::Range(_randomSpeedRangeMin.y, _randomSpeedRangeMax.y);
        _rotationSpeedZ = engine::Random::Range(_randomSpeedRangeMin.z, _randomSpeedRangeMax.z);
    }
    // Copied after the random draw, so that a ramp climbs to the drawn speeds. A ramped Play needs
    // this copy to exist already.
    _originalSpeedX = _rotationSpeedX;
    _originalSpeedY = _rotationSpeedY;
    _originalSpeedZ = _rotationSpeedZ;
}

void RotateObject::Update() {
    if (_ramping) {
        _rampTime += engine::Time::DeltaTime();
        // The ramp is linear and capped at full speed: 0.25 s into it, a full speed of 2 stands at
        // 0.5.
        const float t = std::min(_rampTime / RampDuration, 1.0f);
        _rotationSpeedX = engine::Lerp(0.0f, _originalSpeedX, t);
        _rotationSpeedY = engine::Lerp(0.0f, _originalSpeedY, t);
        _rotationSpeedZ = engine::Lerp(0.0f, _originalSpeedZ, t);
        if (t >= 1) _ramping = false;
    }
    const GameGUI* gui = GameGUI::Instance();
    if (_rotateAlways && !(gui && gui->IsPaused())) DoRotate();
}

void RotateObject::DoRotate() {
    // Both angles are measured from the unturned pose and can't exceed 180 degrees. Turning about
    // one axis from 170 to 180 gives +10, and from 180 to 190 gives -10, as the object is nearing
    // that pose again.
    const float before = engine::QuatAngle(transform()->localRotation(), engine::QuaternionIdentity());
    transform()->Rotate(engine::Vector3(_rotationSpeedX, _rotationSpeedY, _rotationSpeedZ), _space);
    _lastAngleDiff = engine::QuatAngle(transform()->localRotation(), engine::QuaternionIdentity()) - before;
}

void RotateObject::Play(bool ramp) {
    _rotateAlways = true;
    _ramping = ramp;
    _rampTime = 0;
    if (ramp) _rotationSpeedX = _rotationSpeedY = _rotationSpeedZ = 0;
}
