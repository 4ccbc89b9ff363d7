#include "game/world/MovingObject.h"

#include "engine/time/Clock.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(MovingObject, engine::Behaviour) {
    t.Field("_fromTransform", &MovingObject::_fromTransform)
        .Field("_toTransform", &MovingObject::_toTransform)
        .Field("_myTransform", &MovingObject::_myTransform)
        .Field("_myParticles", &MovingObject::_myParticles)
        .Field("_endAudioItem", &MovingObject::_endAudioItem);
    t.Method("Reset", &MovingObject::Reset);
}

void MovingObject::Awake() {
    _myAudio = GetComponent<SoundSource>();
    _restPosition = Moved()->position();
}

engine::Transform* MovingObject::Moved() const {
    return _myTransform ? _myTransform.Get() : transform();
}

void MovingObject::Play(float duration, float delay, float audioDelay, float particlesDelay) {
    _audioTriggered = false;
    _particlesTriggered = false;
    _isActive = true;
    _timer = -delay;
    _duration = duration;
    _audioDelay = audioDelay;
    _particlesDelay = particlesDelay;
    _fromPosition = _fromTransform ? _fromTransform->position() : Moved()->position();
    _toPosition = _toTransform ? _toTransform->position() : _fromPosition;
    // Started here, they must not start again with the first moving frame.
    if (particlesDelay == 0) PlayParticles();
    if (audioDelay <= 0) PlayAudio();
}

float MovingObject::Threshold(float delaySeconds) const {
    return _duration > 0 ? delaySeconds / _duration : delaySeconds;
}

void MovingObject::Update() {
    if (!_isActive) return;
    if (_timer < 0) {
        _timer += engine::Time::DeltaTime();
        return;
    }
    _timer += _duration > 0 ? engine::Time::DeltaTime() / _duration : 1.0f;
    if (!_audioTriggered && _timer >= Threshold(_audioDelay)) PlayAudio();
    if (!_particlesTriggered && _timer >= Threshold(_particlesDelay)) PlayParticles();
    if (_timer >= 1) {
        _isActive = false;
        _timer = 1;
        if (_myAudio) _myAudio->Source().Stop();
        if (_endAudioItem.clip) WorldSounds::Play(_endAudioItem);
    }
    Moved()->SetPosition(engine::Lerp(_fromPosition, _toPosition, _timer));
}

void MovingObject::PlayParticles() {
    _particlesTriggered = true;
    if (_myParticles) _myParticles->Play();
}

void MovingObject::PlayAudio() {
    _audioTriggered = true;
    if (_myAudio) _myAudio->Source().Play();
}

void MovingObject::Reset(bool toEnd) {
    _isActive = false;
    if (toEnd) {
        if (_toTransform) Moved()->SetPosition(_toTransform->position());
    } else {
        Moved()->SetPosition(_fromTransform ? _fromTransform->position() : _restPosition);
    }
}
