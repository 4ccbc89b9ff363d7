/*
 * Builds a beam from three template parts, casts it along the shooter's forward axis and stretches
 * the parts between the start and the point it reaches. Switching on creates the parts and Update
 * then calls Shoot each frame; switching off destroys them. A catcher that is hit is given the
 * beam's colour and told to catch, frame after frame. Once permanent, the shooter stops casting in
 * Update and keeps feeding the catcher remembered from its last hit.
 */
#include "game/world/LaserShooter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Instantiate.h"
#include "game/effects/AudioGame.h"
#include "game/foundation/Functions.h"
#include "game/world/BeamColor.h"
#include "game/world/LaserCatcher.h"

TARNEL_REGISTER(LaserShooter, Behaviour) {
    t.Field("beamLineRendererPrefab", &LaserShooter::beamLineRendererPrefab)
        .Field("beamStartPrefab", &LaserShooter::beamStartPrefab)
        .Field("beamEndPrefab", &LaserShooter::beamEndPrefab)
        .Field("currentBeam", &LaserShooter::currentBeam)
        .Field("beamEndOffset", &LaserShooter::beamEndOffset)
        .Field("textureScrollSpeed", &LaserShooter::textureScrollSpeed)
        .Field("textureLengthScale", &LaserShooter::textureLengthScale)
        .Field("_activeOnAwake", &LaserShooter::_activeOnAwake)
        .Field("_myAudio", &LaserShooter::_myAudio)
        .Field("_laserColor", &LaserShooter::_laserColor);
    t.Method("SetBeamIndex", &LaserShooter::SetBeamIndex);
}

namespace {

engine::GameObject* MakePart(const std::vector<std::shared_ptr<engine::Prefab>>& templates, int index,
                             const char* what, const std::string& owner) {
    // Bad indexes and empty entries are logged and give null: with three templates, 0 to 2 are in
    // range. Callers must accept a missing part.
    if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[static_cast<size_t>(index)]) {
        engine::Log::Error("LaserShooter '" + owner + "': no " + what + " template for beam " +
                           std::to_string(index));
        return nullptr;
    }
    return engine::Instantiate(*templates[static_cast<size_t>(index)], engine::Vector3(0),
                               engine::Quaternion(1, 0, 0, 0));
}

void DestroyIfAlive(engine::Ref<engine::GameObject>& ref) {
    if (engine::GameObject* go = ref.Get(); go) engine::Object::Destroy(go);
    // Clearing the reference makes HasBeam false, so CreateBeam can build a new beam afterwards.
    ref = nullptr;
}

} // namespace

void LaserShooter::Awake() {
    if (!_myAudio) _myAudio = GetComponent<SoundSource>();
    if (_activeOnAwake) SetActive(true);
}

void LaserShooter::OnDestroy() {
    // The parts are created without this shooter as their parent, so they are removed explicitly.
    DestroyBeam();
}

void LaserShooter::SetActive(bool state, float delay, bool muted) {
    // Cancels a pending delayed start first; otherwise a shooter switched off during the delay
    // would come on again later.
    StopCoroutine(_delayedOn);
    if (!state) {
        _isActive = false;
        DestroyBeam();
        if (_myAudio) _myAudio->Source().Stop();
        return;
    }
    // With no delay the beam exists by the time this call returns.
    if (delay == 0)
        SwitchOn(muted);
    else
        _delayedOn = StartCoroutine(IE_SwitchOnDelayed(delay));
}

engine::Routine LaserShooter::IE_SwitchOnDelayed(float delay) {
    co_await engine::WaitForSeconds(delay);
    SwitchOn(false);
}

void LaserShooter::SwitchOn(bool muted) {
    _isActive = true;
    const bool fresh = CreateBeam();
    // A shooter that already shows its beam (switched on twice, or laid out as permanent) shoots no
    // second time.
    if (fresh && !muted && _myAudio && AudioGame::IsSoundsPlayable())
        if (AudioGame* bank = AudioGame::Instance(); bank && bank->laserShoot.clip)
            _myAudio->Source().PlayOneShot(bank->laserShoot.clip, bank->laserShoot.volumeScale);
}

bool LaserShooter::CreateBeam() {
    // One surviving part is enough to count as a beam, so parts are not doubled.
    if (HasBeam()) return false;
    const std::string& owner = gameObject()->name;
    beamStart = MakePart(beamStartPrefab, currentBeam, "start", owner);
    beamEnd = MakePart(beamEndPrefab, currentBeam, "end", owner);
    beam = MakePart(beamLineRendererPrefab, currentBeam, "line", owner);
    line = beam ? beam->GetComponentInChildren<engine::LineRenderer>(true) : nullptr;
    // The source's own clip is started only if silent, so a sound already running is not
    // restarted. SetActive(false) stops it.
    if (_myAudio && !_myAudio->Source().IsPlaying()) _myAudio->Source().Play();
    return true;
}

void LaserShooter::DestroyBeam() {
    DestroyIfAlive(beamStart);
    DestroyIfAlive(beamEnd);
    DestroyIfAlive(beam);
    // The renderer was looked up inside the beam part, so it goes with it.
    line = nullptr;
}

void LaserShooter::SetColor(Colors color) {
    _laserColor = color;
    PaintBeam();
}

void LaserShooter::PaintBeam() {
    const engine::Color display = Functions::ColorsEnumToColor(_laserColor);
    // Absent parts are skipped; with no beam up, only the stored colour changes, which Shoot and
    // Update still pass on.
    for (engine::GameObject* part : {beamStart.Get(), beamEnd.Get(), beam.Get()})
        if (part)
            for (BeamColor* paint : part->GetComponentsInChildren<BeamColor>(true))
                paint->SetColor(display);
}

void LaserShooter::SetPermanent(bool withBeam) {
    _isPermanent = true;
    // Without a beam request, parts already shown stay as they were last placed.
    if (!withBeam) return;
    CreateBeam();
    StartCoroutine(IE_LayOutPermanentBeam());
}

engine::Routine LaserShooter::IE_LayOutPermanentBeam() {
    co_await engine::WaitForNextFrame();
    // Update casts no rays for a permanent shooter, so this single shot places the parts and finds
    // the catcher.
    Shoot();
}

void LaserShooter::Update() {
    if (!_isActive) return;
    if (!_isPermanent) {
        Shoot();
        return;
    }
    // The catcher may have been destroyed or switched off since the hit, so both are checked each
    // frame.
    if (LaserCatcher* catcher = _lastHitCatcher.Get(); catcher && catcher->IsActive()) {
        catcher->_incomingColor = _laserColor;
        catcher->StartCatching();
    }
}

void LaserShooter::Shoot() {
    const engine::Vector3 start = transform()->position();
    const engine::Vector3 dir = engine::NormalizeSafe(transform()->forward());
    engine::Vector3 end;
    if (auto hit = engine::Physics::Raycast(start, dir, RayLength, BeamLayerMask)) {
        // The end is pulled back along the beam: a hit 10 units away with an offset of 1 ends it
        // at 9.
        end = hit->point - dir * beamEndOffset;
        LaserCatcher* catcher = nullptr;
        // The tag is tested on the collider itself, while the catcher may sit on a parent object.
        if (hit->collider && hit->collider->CompareTag("LaserCatcher"))
            catcher = hit->collider->GetComponentInParent<LaserCatcher>();
        _lastHitCatcher = catcher;
        if (catcher && catcher->IsActive()) {
            // The colour is set before StartCatching, so it is already in place when that call
            // runs.
            catcher->_incomingColor = _laserColor;
            catcher->StartCatching();
        }
    } else {
        // A miss is drawn 100 units long, though the ray searches 200.
        end = start + dir * MissLength;
    }

    if (engine::GameObject* s = beamStart.Get()) s->transform()->SetPosition(start);
    if (engine::GameObject* e = beamEnd.Get()) e->transform()->SetPosition(end);
    // Both parts must already be in position, since each is turned to face the other.
    if (beamStart && beamEnd) {
        beamStart->transform()->LookAt(*beamEnd->transform());
        beamEnd->transform()->LookAt(*beamStart->transform());
    }
    if (engine::LineRenderer* l = line.Get()) {
        l->SetPositionCount(2);
        l->SetPosition(0, start);
        l->SetPosition(1, end);
        // Each beam scrolls its own copy of the material, so beams from one template keep their own
        // tiling and speed.
        if (engine::Material* m = l->material()) {
            const float dt = engine::Engine::Current().clock().deltaTime;
            // Tiling follows length: 9 units at a scale of 3 repeat the texture 3 times. At speed
            // 8, a frame of 0.02 s shifts it by 0.16.
            m->SetTextureScale("_MainTex", {engine::Distance(start, end) / textureLengthScale, 1});
            m->SetTextureOffset("_MainTex",
                                m->GetTextureOffset("_MainTex") - glm::vec2(dt * textureScrollSpeed, 0));
        }
    }
}
