/*
 * Runs a cannon the player can look through and fire. Awake and Start look up the layers and the
 * body collider; after that Update picks one of two modes each frame. Without the controls it
 * tests for a click and lights the shell. With them it turns the pivots, aims the crosshair, draws
 * the camera to the sight and reads the buttons, in that order, so a shot fired by button uses the
 * target tag found in the same frame. Both modes rest during a camera flight, and the chapter
 * operations set the flags and effects around them.
 */
#include "game/world/LaserCannon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LayerMask.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Instantiate.h"
#include "engine/time/Clock.h"
#include "game/input/InputManager.h"
#include "game/ui/GameGUI.h"
#include "game/ui/LaserCannonTouchController.h"
#include "game/world/PrismorProjectileScript.h"

TARNEL_REGISTER(LaserCannon, Behaviour) {
    // Run-time state such as _controlsActive, _isPanning and _currentTargetTag is left off this
    // list.
    t.Field("_explosion", &LaserCannon::_explosion)
        .Field("_baseEffect", &LaserCannon::_baseEffect)
        .Field("_crossEffect", &LaserCannon::_crossEffect)
        .Field("_crossHighlight", &LaserCannon::_crossHighlight)
        .Field("_selectionMesh", &LaserCannon::_selectionMesh)
        .Field("_crosshair", &LaserCannon::_crosshair)
        .Field("_projectileSpawn", &LaserCannon::_projectileSpawn)
        .Field("_pivotY", &LaserCannon::_pivotY)
        .Field("_pivotX", &LaserCannon::_pivotX)
        .Field("_crossMaxScale", &LaserCannon::_crossMaxScale)
        .Field("_crossMinScale", &LaserCannon::_crossMinScale)
        .Field("_projectileSpeed", &LaserCannon::_projectileSpeed)
        .Field("_cameraTarget", &LaserCannon::_cameraTarget)
        .Field("_mouseLook", &LaserCannon::_mouseLook)
        .Field("_lookSensitivityZones", &LaserCannon::_lookSensitivityZones)
        .Field("_projectilePrefab", &LaserCannon::_projectilePrefab)
        .Field("_dissolveColorLerps", &LaserCannon::_dissolveColorLerps)
        .Field("_dissolveEffects", &LaserCannon::_dissolveEffects)
        .Field("_projectileIndex", &LaserCannon::_projectileIndex)
        .Field("_isInteractable", &LaserCannon::_isInteractable)
        .Field("_isAbleToExit", &LaserCannon::_isAbleToExit)
        .Field("_myCollider", &LaserCannon::_myCollider);
    t.Method("Activate", &LaserCannon::Activate)
        .Method("SetActive", &LaserCannon::SetActive)
        .Method("SetInteractable", &LaserCannon::SetInteractable)
        .Method("SetAbleToExit", &LaserCannon::SetAbleToExit)
        .Method("SetRotation", &LaserCannon::SetRotation)
        .Method("Dissolve", &LaserCannon::Dissolve)
        .Method("FireProjectile", &LaserCannon::FireProjectile)
        .Method("DeactivateControls", &LaserCannon::DeactivateControls);
}

void LaserCannon::Awake() {
    _highlightLayerMask = engine::LayerMask::NameToLayer("LaserHighlight");
    _lookSensitivitylayerMask = engine::LayerMask::NameToLayer("SensitivityZone");
    // The base effects begin at their start, the state from which IE_Raise later plays them
    // forward.
    for (const auto& effect : _baseEffect)
        if (UIScale* e = effect.Get()) e->ResetToStart();
}

void LaserCannon::Start() {
    // Trigger colliders are passed over, because clicks and taps must hit the body and not the
    // zone around it. If no solid collider turns up, RayHitsMe refuses every click and tap.
    if (!_myCollider) {
        for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true))
            if (!c->isTrigger) {
                _myCollider = c;
                break;
            }
    }
    if (_crossEffect) _crossEffect->ResetToStart();
}

void LaserCannon::OnDestroy() {
    UnsubscribeTap();
    // DeactivateControls also gives back the player's controller, the look speed and the overlay,
    // which would otherwise stay as the sight had set them.
    if (_controlsActive) DeactivateControls();
}

// ---- Every frame ----

void LaserCannon::Update() {
    // During a flight IE_PanCamera writes the camera's pose every frame; FollowCamera and the
    // buttons must stay out of it until the flag drops.
    if (!_isInteractable || _isPanning) {
        SetHighlighted(false);
        return;
    }
    // The pause is tested after the highlight is cleared above, so a cannon that stops being
    // interactable goes dark even while the game is paused.
    if (GameGUI* gui = GameGUI::Instance(); gui && gui->IsPaused()) return;
    if (_controlsActive) {
        Turn();
        Crosshair();
        FollowCamera();
        ReadInput();
    } else {
        ClickTest();
        UpdateHighlight();
    }
}

void LaserCannon::Turn() {
    // The sight is steered by the mouse's motion, which a free pointer would lose at the window's edge.
    if (InputManager* input = InputManager::Instance();
        input && input->CurrentInput() == InputTypes::KeyboardAndMouse)
        engine::Input::Current().SetRelativeMouseMode(true);
    if (_pivotY && _pivotX) _mouseLook.LookRotation(_pivotY.Get(), _pivotX.Get());
}

namespace {

// Width along x of the world box around a collider.
float BoundsWidth(const engine::Collider& collider) {
    // Rotates the three half extents into the world, adds up their x parts and doubles the sum. An
    // unscaled box of size 2 by 1 by 4, turned 90 degrees about y, has its z half extent of 2
    // along x, so the width is 4. A collider that is neither box, sphere nor capsule keeps zero
    // extents and yields 0.
    const engine::Transform* t = collider.transform();
    const engine::Vector3 scale = t->lossyScale();
    engine::Vector3 half{0, 0, 0};
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider))
        half = box->size * 0.5f * scale;
    else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider))
        half = engine::Vector3(sphere->radius) *
               std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider))
        half = engine::Vector3(capsule->radius, capsule->height * 0.5f, capsule->radius) * scale;
    const engine::Quaternion r = t->rotation();
    const engine::Vector3 axes[3] = {r * engine::Vector3(half.x, 0, 0), r * engine::Vector3(0, half.y, 0),
                                     r * engine::Vector3(0, 0, half.z)};
    return 2 * (std::fabs(axes[0].x) + std::fabs(axes[1].x) + std::fabs(axes[2].x));
}

} // namespace

// Looks along the barrel with up to three rays: one for the target and its distance, one for the
// highlight layer and one for the zones that slow the look.
void LaserCannon::Crosshair() {
    if (!_projectileSpawn) return;
    const engine::Vector3 origin = _projectileSpawn->position();
    const engine::Vector3 forward = _projectileSpawn->forward();
    float d = CrossRange;
    if (auto hit = engine::Physics::Raycast(origin, forward); hit && hit->gameObject) {
        // FireProjectile compares this tag with the intercept tag, so it has to be dropped again
        // as soon as the ray meets nothing.
        _currentTargetTag = hit->gameObject->tag;
        d = engine::Distance(origin, hit->point) - CrossNearOffset;
    } else {
        _currentTargetTag.reset();
    }

    if (MeshColorLerp* glow = _crossHighlight.Get()) {
        float h = 0;
        // A negative index means no such layer, and shifting by it would be undefined.
        if (_highlightLayerMask >= 0)
            if (auto hit =
                    engine::Physics::Raycast(origin, forward, ZoneRayLength, 1u << _highlightLayerMask);
                hit && hit->collider) {
                const float width = BoundsWidth(*hit->collider);
                const float off = engine::Distance(hit->point, hit->collider->transform()->position());
                // Brightest at the middle of the collider and dark from one full width away: a hit
                // 1 unit from the centre of a 4 wide collider gives 1 - 1/4 = 0.75. A width of 0
                // gives no glow and avoids the division.
                h = width > 0 ? std::clamp(1 - off / width, 0.0f, 1.0f) : 0.0f;
            }
        // Closes a quarter of the gap per call, so a jump from 0 to 1 passes through 0.25 and
        // 0.4375 and the glow fades rather than flickers at the edges.
        currentHighlightIntensity += (h - currentHighlightIntensity) * 0.25f;
        if (currentHighlightIntensity > 0.0001f) glow->SetLerpValue(currentHighlightIntensity);
    }

    // With no zones listed the modifier is left alone. Otherwise it is written every frame, which
    // restores the full speed as soon as the sight leaves a zone.
    if (!_lookSensitivityZones.empty() && _lookSensitivitylayerMask >= 0)
        if (InputManager* input = InputManager::Instance()) {
            const bool slow =
                engine::Physics::Raycast(origin, forward, ZoneRayLength, 1u << _lookSensitivitylayerMask)
                    .has_value();
            input->SetLookSensitivityModifier(slow ? SlowLookModifier : 1.0f);
        }

    if (engine::Transform* cross = _crosshair.Get()) {
        engine::Vector3 s = cross->localScale();
        // A hit 32 units away gives d = 28 and k = 0.5, so with the default scales the crosshair
        // heads for 0.3 + 0.9 * 0.5 = 0.75. Hits nearer than 4 units make d negative and are
        // clamped to the smallest scale; no hit at all gives the largest.
        const float k = std::clamp(d / CrossRange, 0.0f, 1.0f);
        const float wanted = _crossMinScale + (_crossMaxScale - _crossMinScale) * k;
        // Only y is scaled, a tenth of the remaining way per call, so the crosshair glides between
        // near and far targets.
        s.y += (wanted - s.y) * 0.1f;
        cross->SetLocalScale(s);
    }
}

void LaserCannon::FollowCamera() {
    engine::Transform* cam = _cameraTransform.Get();
    engine::Transform* target = _cameraTarget.Get();
    // _cameraTransform is first set when a fly-in ends, so until then there is nothing to move.
    if (!cam || !target) return;
    // The share of the gap closed this frame: about 0.08 at 60 frames a second, so the camera
    // trails the turning sight a little.
    const float k = engine::Time::DeltaTime() * 5;
    cam->SetPositionAndRotation(engine::Slerp(cam->position(), target->position(), k),
                                engine::Slerp(cam->rotation(), target->rotation(), k));
}

void LaserCannon::ReadInput() {
    InputManager* input = InputManager::Instance();
    if (!input) return;
    // Fire is tested first: when both buttons are pressed in one frame the cannon shoots and the
    // player stays in the sight.
    if (input->GetFireButtonPressed())
        FireProjectile();
    else if (input->GetExitButtonPressed() && _isAbleToExit && _controlsActive)
        DeactivateControls();
}

// ---- Shots ----

void LaserCannon::FireProjectile() {
    if (IsBeingDestroyed() || !_projectileSpawn) return;
    // The tag is the one last seen by Crosshair. A matching shot is swallowed even when no handler
    // is set, so no projectile appears in either case.
    if (_shouldInterceptFire && _currentTargetTag && *_currentTargetTag == _interceptTargetTag) {
        if (OnInterceptFire) OnInterceptFire();
        return;
    }
    // Any point straight ahead would do, since FireAt uses it only for the direction.
    FireAt(_projectileSpawn->position() + _projectileSpawn->forward());
}

void LaserCannon::FireAt(const engine::Transform& target) {
    FireAt(target.position());
}

void LaserCannon::FireAt(const engine::Vector3& position) {
    if (!_projectilePrefab || !_projectileSpawn) return;
    // Spawned without rotation and then turned by LookAt; the force follows the shot's own
    // forward, so the turn must come before the push.
    engine::GameObject* shot =
        engine::Instantiate(*_projectilePrefab, _projectileSpawn->position(), engine::Quaternion(1, 0, 0, 0));
    if (!shot) return;
    if (auto* script = shot->GetComponent<PrismorProjectileScript>()) script->SetColorIndex(_projectileIndex);
    shot->transform()->LookAt(position);
    if (auto* body = shot->GetComponent<engine::Rigidbody>())
        body->AddForce(shot->transform()->forward() * _projectileSpeed);
}

// ---- Chapter operations ----

void LaserCannon::Activate(float delay) {
    _isInteractable = true;
    // Switched off now so that switching it on after the delay is a real change, even if it was
    // already on.
    if (engine::GameObject* flash = _explosion.Get()) flash->SetActive(false);
    // A second Activate replaces a raise that is still waiting, so only the latest delay counts.
    StopCoroutine(_raise);
    _raise = StartCoroutine(IE_Raise(delay));
}

engine::Routine LaserCannon::IE_Raise(float delay) {
    co_await engine::WaitForSeconds(delay);
    if (engine::GameObject* flash = _explosion.Get()) flash->SetActive(true);
    UIScale* first = _baseEffect.empty() ? nullptr : _baseEffect.front().Get();
    // The first effect stands for all of them: if it has reached its end the base is already up,
    // and playing it again is skipped.
    if (first && first->IsOnEnd()) co_return;
    for (const auto& effect : _baseEffect)
        if (UIScale* e = effect.Get()) e->PlayForward();
}

void LaserCannon::SetActive(bool state) {
    _isInteractable = state;
    // Unlike Activate, this puts the base at its end at once, with no wait or flash, and does so
    // for both states.
    for (const auto& effect : _baseEffect)
        if (UIScale* e = effect.Get()) e->ResetToEnd();
}

void LaserCannon::SetAbleToExit(bool state) {
    // The flag holds back only the exit key in ReadInput. The touch exit does not test it, so the
    // overlay's buttons have to be switched along with it.
    _isAbleToExit = state;
    if (LaserCannonTouchController* overlay = LaserCannonTouchController::Instance())
        overlay->SetExitButtonsActive(state);
}

void LaserCannon::SetInterceptFire(bool state, const std::string& targetTag,
                                   std::function<void()> interceptAction) {
    // Flag, tag and handler are replaced together; calling this with just false also drops the old
    // handler.
    _shouldInterceptFire = state;
    _interceptTargetTag = targetTag;
    OnInterceptFire = std::move(interceptAction);
}

void LaserCannon::SetRotation(float pivotY) {
    // Replaces the whole local rotation, so tilt on x and z becomes zero. The next fly-in ends by
    // passing the pivots to _mouseLook.Init again.
    if (_pivotY) _pivotY->SetLocalRotation(engine::Euler(engine::Vector3(0, pivotY, 0)));
}

void LaserCannon::Dissolve() {
    for (const auto& lerp : _dissolveColorLerps)
        if (MeshColorLerp* l = lerp.Get()) l->LerpColor(true, 0, false, true);
    for (const auto& effect : _dissolveEffects)
        if (MeshDissolve* d = effect.Get()) d->Dissolve(true, 0, -1, false);
}
