/*
 * Runs a box that can be looked at, picked up, carried, dropped and shattered. Awake hooks up the
 * proximity zone and the overlay button; from then on Update steers the carried box, casts the
 * centre ray and turns presses into PickUp or Drop, while the physics callbacks change the flags
 * that Update reads. _isInteractable gates picking up, _isPicked the carrying, and _isActive
 * switches both off. Shattering and being taken by a zone leave their delayed steps to Later.
 */
#include "game/world/CrystalBox.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/rendering/Camera.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/MaterialSlots.h"
#include "game/foundation/MonoFunctions.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/input/SightRay.h"
#include "game/ui/GameGUI.h"
#include "game/ui/PickableUIController.h"

TARNEL_REGISTER(CrystalBox, engine::Behaviour) {
    t.Field("_selectionScale", &CrystalBox::_selectionScale)
        .Field("_selectionMesh", &CrystalBox::_selectionMesh)
        .Field("_selectionCollider", &CrystalBox::_selectionCollider)
        .Field("_boxCollider", &CrystalBox::_boxCollider)
        .Field("_proximityTrigger", &CrystalBox::_proximityTrigger)
        .Field("_particlesDelay", &CrystalBox::_particlesDelay)
        .Field("_spawnParticles", &CrystalBox::_spawnParticles)
        .Field("_explosionParticles", &CrystalBox::_explosionParticles)
        .Field("_scaleEffect", &CrystalBox::_scaleEffect)
        .Field("_myAudio", &CrystalBox::_myAudio)
        .Field("_myHitAudio", &CrystalBox::_myHitAudio)
        .Field("_spawnClip", &CrystalBox::_spawnClip)
        .Field("_destroyClip", &CrystalBox::_destroyClip)
        .Field("_keepInteractable", &CrystalBox::_keepInteractable);
    t.Method("SetDisabled", &CrystalBox::SetDisabled).Method("OnTouchUIClick", &CrystalBox::OnTouchUIClick);
}

namespace {

constexpr const char* RimGlow = "_RimGlow";

bool Paused() {
    const GameGUI* gui = GameGUI::Instance();
    return gui && gui->IsPaused();
}

bool OnTouch() {
    const InputManager* input = InputManager::Instance();
    return input && input->CurrentInput() == InputTypes::Touch;
}

bool PressedThisFrame() {
    const InputManager* input = InputManager::Instance();
    return engine::Input::GetMouseButtonDown(0) ||
           (input && input->GetButtonPressed(SimpleJoystickButton::Cross));
}

void SetOverlay(bool state, engine::Transform* follow) {
    if (PickableUIController* overlay = PickableUIController::Instance()) overlay->SetActive(state, follow);
}

} // namespace

void CrystalBox::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    // Starts the impact quiet period, so a box that spawns touching the ground makes no hit sound
    // for its first 0.5 seconds.
    _timestamp = engine::Time::GameTime();
    _isActive = true;
    MaterialSlots::SetFloat(_selectionMesh.Get(), 1, RimGlow, 0);
    if (OnTriggerEvent* zone = _proximityTrigger.Get()) {
        zone->TriggerEntered.Add(this, &CrystalBox::OnProximityEnter);
        zone->TriggerExited.Add(this, &CrystalBox::OnProximityExit);
    }
    SubscribeOverlay(true);
}

void CrystalBox::OnDestroy() {
    // Clears the player's slot so that the player isn't left holding a box that is gone.
    if (_isPicked && IsCarriedByPlayer()) PlayerController::Instance()->SetPickedItem(nullptr);
    SubscribeOverlay(false);
}

void CrystalBox::SubscribeOverlay(bool subscribe) {
    PickableUIController* overlay = PickableUIController::Instance();
    // The flag keeps the handler from being added or removed twice, so OnDestroy may follow
    // Shatter's own removal.
    if (!overlay || subscribe == _overlaySubscribed) return;
    if (subscribe)
        overlay->OnClicked.Add(this, &CrystalBox::OnTouchUIClick);
    else
        overlay->OnClicked.Remove(this, &CrystalBox::OnTouchUIClick);
    _overlaySubscribed = subscribe;
}

void CrystalBox::Update() {
    const float dt = engine::Time::DeltaTime();
    _timer += dt;
    // Fires once, on the first frame where the summed time reaches the delay, and for a disabled
    // box too, since this comes before the activity check below.
    if (!_isParticlesActivated && _timer >= _particlesDelay) {
        _isParticlesActivated = true;
        if (_spawnParticles) _spawnParticles->SetActive(true);
        if (_scaleEffect) _scaleEffect->PlayForward();
        if (_myAudio && _canPlaySpawn) _myAudio->Source().Play();
    }
    const engine::Vector3 position = transform()->position();
    // The move since the last frame, not a unit vector. Shatter scales it into its impulse, so a
    // faster box is thrown harder.
    _direction = position - _lastPos;
    _lastPos = position;

    if (!_isActive || Paused()) return;
    ++_frameCounter;
    if (_isPicked) {
        // At 3 per second, a 0.02 second frame adds 0.06, so the seventeenth frame passes 1 and
        // Drop starts to obey.
        if (_pickTimer < 1) _pickTimer += PickRate * dt;
        PlayerController* player = PlayerController::Instance();
        engine::Transform* pivot = player ? player->GetPickPivot() : nullptr;
        // The speed is in proportion to the gap: 0.2 units from the pivot gives 3 units per
        // second, easing off as the gap closes. Setting the velocity rather than the position
        // leaves collisions to the physics.
        if (pivot && _rigidbody)
            _rigidbody->SetVelocity((pivot->position() - _rigidbody->transform()->position()) * FollowGain);
    }
    if (!_isInteractable && !_isPicked) return;

    // The ray is cast on every sixth counted frame. The counter also runs while the box is out of
    // reach, so after a longer spell away the first frame in range casts at once.
    if (_frameCounter > RayEveryFrames - 1) {
        _frameCounter = 0;
        SetSelected(!_isPicked && CentreRayHitsSelection());
    }
    // On touch the overlay changes just when the selection does. Picking the box up ends its
    // selection, and passing _isPicked then keeps the button up for dropping.
    if (OnTouch()) {
        if (_isSelected != _lastSelectedState) {
            if (_isSelected)
                SetOverlay(true, transform());
            else
                SetOverlay(_isPicked, transform());
        }
    } else if (PressedThisFrame()) {
        // The press casts its own ray, as _isSelected may be several frames old.
        if (_isPicked)
            Drop();
        else if (CentreRayHitsSelection())
            PickUp();
    }
    _lastSelectedState = _isSelected;
}

void CrystalBox::SetSelected(bool selected) {
    _isSelected = selected;
    MaterialSlots::SetFloat(_selectionMesh.Get(), 1, RimGlow, selected ? SelectedGlow : 0.0f);
}

// Aims through the middle of the screen, for example (960, 540) at 1920 by 1080, and accepts this
// box's selection collider alone. Without a camera or a collider the answer is false, so a press
// can't pick the box up.
bool CrystalBox::CentreRayHitsSelection() const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !_selectionCollider) return false;
    const engine::Ray ray = cam->ScreenPointToRay({cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0});
    const engine::Collider* target = _selectionCollider.Get();
    return SightRay::MeetsFirst(ray, [target](const engine::Collider* c) { return c == target; });
}

bool CrystalBox::IsCarriedByPlayer() const {
    PlayerController* player = PlayerController::Instance();
    return player && player->IsHolding(this);
}

bool CrystalBox::FollowedByOverlay() const {
    const PickableUIController* overlay = PickableUIController::Instance();
    return overlay && overlay->_follow && overlay->_follow->objectToFollow.Get() == transform();
}

void CrystalBox::PickUp() {
    PlayerController* player = PlayerController::Instance();
    // One item at a time: a second box stays where it is.
    if (player && player->IsHoldingItem()) return;
    _pickTimer = 0;
    _isPicked = true;
    if (_selectionScale) _selectionScale->PlayForward();
    // Gravity would drag against the velocity that Update sets while the box is carried; Drop
    // turns it back on.
    if (_rigidbody) _rigidbody->useGravity = false;
    _timestamp = engine::Time::GameTime();
    if (player) player->SetPickedItem(this);
    if (PickableUIController* overlay = PickableUIController::Instance()) overlay->SetPicked(true);
}

void CrystalBox::Drop() {
    // Shatter sets _isDestroyed first to get past this lock, and ForceDrop raises the timer to 1.
    if (!_isDestroyed && _pickTimer < 1) return;
    // Only the carried box speaks for the player and the button.
    if (IsCarriedByPlayer()) {
        if (PickableUIController* overlay = PickableUIController::Instance()) overlay->SetPicked(false);
        PlayerController::Instance()->SetPickedItem(nullptr);
    }
    if (_rigidbody) _rigidbody->useGravity = true;
    _isPicked = false;
    if (_selectionScale && !_selectionScale->IsOnStart()) _selectionScale->PlayBackwards();
}

void CrystalBox::ForceDrop() {
    _pickTimer = std::max(_pickTimer, 1.0f);
    Drop();
}

void CrystalBox::SetDisabled(bool state) {
    // A plain Drop could be refused here, and once inactive, Update would neither move the box nor
    // fill the timer.
    if (state && _isPicked) ForceDrop();
    _isActive = !state;
}

void CrystalBox::OnTouchUIClick() {
    if (!_isActive) return;
    // Every box hears the one button; the box it follows answers.
    if (!FollowedByOverlay()) return;
    if (_isPicked)
        Drop();
    else if (_isInteractable)
        PickUp();
}

void CrystalBox::OnProximityEnter(engine::Collider* other) {
    // An entry while the box is disabled is not remembered: once it is enabled, the player has to
    // come in again.
    if (_isActive && other->CompareTag("Player")) _isInteractable = true;
}

void CrystalBox::OnProximityExit(engine::Collider* other) {
    if (!other->CompareTag("Player")) return;
    _isInteractable = false;
    SetSelected(false);
    if (_isPicked) Drop();
}

void CrystalBox::OnTriggerEnter(engine::Collider* other) {
    // Shatter turns the box collider into a trigger, which can raise further entries; this keeps
    // the box from shattering twice.
    if (_isDestroyed) return;
    if (other->CompareTag("CrystalBoxDestroyCollider")) {
        Shatter();
        return;
    }
    if (!other->CompareTag("CrystalBoxTrigger")) return;
    if (_keepInteractable) return;
    // Taken by the zone: out of the player's hands too.
    SetDisabled(true);
    SetSelected(false);
    SetOverlay(false, nullptr);
    _isInteractable = false;
    // The box gets 1 second to land audibly and 2.5 seconds to come to rest before its body is
    // removed.
    Later(MuteDelay, &CrystalBox::MuteImpacts);
    Later(FixDelay, &CrystalBox::FixInPlace);
}

void CrystalBox::Shatter() {
    SetOverlay(false, nullptr);
    SubscribeOverlay(false);
    _isDestroyed = true;
    Drop();
    if (_myAudio && _destroyClip) {
        _myAudio->clip = _destroyClip;
        _myAudio->Source().SetClip(_destroyClip);
    }
    // Switched off, the collider would take the body with it; as a trigger it touches nothing and
    // still carries the box on.
    if (_boxCollider) _boxCollider->isTrigger = true;
    _isActive = false;
    if (_explosionParticles) _explosionParticles->SetActive(true);
    // The rest follows by time: sound at 0.5 seconds, shrinking at 1.3, removal at 2.5.
    Later(ShrinkDelay, &CrystalBox::ShrinkAway);
    if (_rigidbody) {
        // Drop has just switched gravity on, so this has to come after it for the box to drift
        // rather than fall.
        _rigidbody->useGravity = false;
        _rigidbody->AddForceAtPosition(_direction * ShatterImpulse, _rigidbody->transform()->position(),
                                       engine::ForceMode::Impulse);
    }
    Later(ShatterSoundDelay, &CrystalBox::PlayShatterSound);
    Later(RemoveDelay, &CrystalBox::Remove);
}

void CrystalBox::Later(float wait, void (CrystalBox::*step)()) {
    MonoFunctions* functions = MonoFunctions::Instance();
    if (!functions) return;
    functions->WaitAndDo(wait, engine::Ref<engine::Object>(this),
                         [self = engine::Ref<CrystalBox>(this), step] {
                             if (CrystalBox* box = self.Get()) (box->*step)();
                         });
}

void CrystalBox::MuteImpacts() {
    if (_myHitAudio) {
        _myHitAudio->mute = true;
        _myHitAudio->Source().SetMute(true);
    }
}

void CrystalBox::FixInPlace() {
    if (_rigidbody) engine::Object::Destroy(_rigidbody.Get());
}

void CrystalBox::ShrinkAway() {
    if (_scaleEffect) _scaleEffect->PlayBackwards();
}

void CrystalBox::PlayShatterSound() {
    if (_myAudio) _myAudio->Source().Play();
}

void CrystalBox::Remove() {
    // Listeners are told while the box still exists.
    OnDestroyed.Invoke();
    engine::Object::Destroy(gameObject());
}

void CrystalBox::OnCollisionEnter(const engine::Collision& collision) {
    SoundSource* hit = _myHitAudio.Get();
    if (!hit || !collision.collider) return;
    // A hit within the quiet period or during an earlier hit sound is ignored, so a tumbling box
    // doesn't restart its clip on each contact.
    if (engine::Time::GameTime() - _timestamp < ImpactQuiet || hit->Source().IsPlaying()) return;
    const AudioGame* bank = AudioGame::Instance();
    if (!bank) return;
    const AudioItem* item = collision.collider->CompareTag("GroundRock")    ? &bank->stoneHit
                            : collision.collider->CompareTag("GroundGrass") ? &bank->grassHit
                            : collision.collider->CompareTag("GroundWater") ? &bank->waterHit
                                                                            : nullptr;
    if (!item || !item->clip) return;
    hit->Source().SetClip(item->clip);
    hit->Source().Play();
}
