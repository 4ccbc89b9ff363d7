/*
 * Removes a target once it is hit, either through its trigger or by a direct call to
 * DestroyTarget. The sound, the detached object and the push on the fragments are all handled
 * before listeners are told and the object is destroyed.
 */
#include "game/world/LaserTarget.h"

TARNEL_REGISTER(LaserTarget, Behaviour) {
    t.Field("_myAudio", &LaserTarget::_myAudio)
        .Field("_rigidbodies", &LaserTarget::_rigidbodies)
        .Field("_detachOnDestroy", &LaserTarget::_detachOnDestroy)
        .Field("_force", &LaserTarget::_force)
        .Field("_colliders", &LaserTarget::_colliders);
    t.Method("DestroyTarget", &LaserTarget::DestroyTarget);
}

void LaserTarget::Awake() {
    MyTransform = transform();
}

void LaserTarget::OnTriggerEnter(engine::Collider* other) {
    if (other && other->CompareTag("LaserProjectile")) DestroyTarget();
}

void LaserTarget::DestroyTarget() {
    // A projectile's cast and its body entering the trigger can both report the one hit.
    if (_destroyed) return;
    // Set before any effects, so a call made from an OnDestroyed listener also returns early.
    _destroyed = true;
    if (SoundSource* audio = _myAudio.Get(); audio && audio->clip) audio->Source().PlayOneShot(audio->clip);
    if (engine::Transform* detach = _detachOnDestroy.Get()) {
        detach->gameObject()->SetActive(true);
        // Unparented so that it is not destroyed along with this object.
        detach->SetParent(nullptr, true);
    }
    for (const auto& c : _colliders)
        if (engine::Collider* collider = c.Get()) collider->SetEnabled(false);
    const engine::Vector3 at = transform()->position();
    for (const auto& b : _rigidbodies)
        if (engine::Rigidbody* body = b.Get())
            body->AddExplosionForce(_force, at, ExplosionRadius, ExplosionUpwards);
    // Listeners run before the destroy request, while the target can still be read.
    OnDestroyed.Invoke(this);
    engine::Object::Destroy(gameObject());
}

void LaserTarget::SetAudioClip(std::shared_ptr<const engine::AudioClip> clip) {
    if (SoundSource* audio = _myAudio.Get()) {
        // Copied first and moved second; the other order would store an emptied pointer.
        audio->clip = clip;
        audio->Source().SetClip(std::move(clip));
    }
}

engine::Vector3 LaserTarget::GetTargetPosition() const {
    engine::Vector3 p = transform()->position();
    // Only the first collider is considered, and only a box shifts the result: position (1, 2, 0)
    // with centre (0, 0.5, 0) gives (1, 2.5, 0).
    if (!_colliders.empty())
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(_colliders.front().Get()))
            p += box->center;
    return p;
}
