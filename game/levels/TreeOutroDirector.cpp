/*
 * Stages the tree's scenes on two separate timelines. PlayCrystalBeat gives the tree its x-ray
 * look, opens the mask, beats twice, closes the mask and restores the normal look before it calls
 * back. Play runs the outro: cannon bursts, cracks, brightening leaves, a bloom swell, and a
 * white-out that hides the tree and moves the player, followed by the explosion, the return of
 * control and the falling ground. IE_Play holds the master clock and starts the other outro
 * coroutines without awaiting them, so they overlap its later steps.
 */
#include "game/levels/TreeOutroDirector.h"

#include <algorithm>

#include "engine/math/Random.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/LevelBase.h"
#include "game/ui/CameraDirector.h"
#include "game/world/LaserCannon.h"
#include "game/world/LaserShooter.h"

TARNEL_REGISTER(TreeOutroDirector, Behaviour) {
    t.Field("_treeMaterialShock", &TreeOutroDirector::_treeMaterialShock)
        .Field("_treeMaterialWhite", &TreeOutroDirector::_treeMaterialWhite)
        .Field("_treeMaterial", &TreeOutroDirector::_treeMaterial)
        .Field("_treeXRayMaterial", &TreeOutroDirector::_treeXRayMaterial)
        .Field("_treeNormalRotation", &TreeOutroDirector::_treeNormalRotation)
        .Field("_treeXRayRotation", &TreeOutroDirector::_treeXRayRotation)
        .Field("_treeFoliage", &TreeOutroDirector::_treeFoliage)
        .Field("_treeRenderer", &TreeOutroDirector::_treeRenderer)
        .Field("_treeLeavesStatic", &TreeOutroDirector::_treeLeavesStatic)
        .Field("_treeLeavesWind", &TreeOutroDirector::_treeLeavesWind)
        .Field("_cracks", &TreeOutroDirector::_cracks)
        .Field("_lookAtCannon", &TreeOutroDirector::_lookAtCannon)
        .Field("_lookAtTree", &TreeOutroDirector::_lookAtTree)
        .Field("_lookAtCrystal", &TreeOutroDirector::_lookAtCrystal)
        .Field("_cannonChargeEffect", &TreeOutroDirector::_cannonChargeEffect)
        .Field("_cannonLaser", &TreeOutroDirector::_cannonLaser)
        .Field("_laserCannon", &TreeOutroDirector::_laserCannon)
        .Field("_shockPulseCurveX", &TreeOutroDirector::_shockPulseCurveX)
        .Field("_shockPulseCurveY", &TreeOutroDirector::_shockPulseCurveY)
        .Field("_shockPulseCurveAlpha", &TreeOutroDirector::_shockPulseCurveAlpha)
        .Field("_treeCurveAlpha", &TreeOutroDirector::_treeCurveAlpha)
        .Field("_groundCurve", &TreeOutroDirector::_groundCurve)
        .Field("_whiteCubeEffect", &TreeOutroDirector::_whiteCubeEffect)
        .Field("_crystalBeatEffect", &TreeOutroDirector::_crystalBeatEffect)
        .Field("_crystalBeatEffectAlpha", &TreeOutroDirector::_crystalBeatEffectAlpha)
        .Field("_tree", &TreeOutroDirector::_tree)
        .Field("_crystal", &TreeOutroDirector::_crystal)
        .Field("_treeMesh", &TreeOutroDirector::_treeMesh)
        .Field("_treeNormalMesh", &TreeOutroDirector::_treeNormalMesh)
        .Field("_treeXRAYMesh", &TreeOutroDirector::_treeXRAYMesh)
        .Field("_ground", &TreeOutroDirector::_ground)
        .Field("_treeLeaves", &TreeOutroDirector::_treeLeaves)
        .Field("_treeExplosion", &TreeOutroDirector::_treeExplosion)
        .Field("_groundDust", &TreeOutroDirector::_groundDust)
        .Field("_playerPosition", &TreeOutroDirector::_playerPosition)
        .Field("delays", &TreeOutroDirector::delays)
        .Field("crackIDs", &TreeOutroDirector::crackIDs);
    t.Method("Play", &TreeOutroDirector::Play).Method("SetTreeXRay", &TreeOutroDirector::SetTreeXRay);
}

namespace {

float Dt() {
    return engine::Time::DeltaTime();
}

// The pointer to member lets callers name a sound while the bank is looked up at play time;
// without a manager or a bank the step is silent.
void Effect(const AudioItem AudioGame::*item) {
    AudioManager* audio = AudioManager::Instance();
    AudioGame* bank = AudioGame::Instance();
    if (audio && bank) audio->PlayEffect(bank->*item, false, 1, true);
}

// With no director or no target the camera stays as it is and the timeline runs on.
void Look(engine::Transform* target, float hold, float transition, float delay, bool back) {
    if (CameraDirector* director = CameraDirector::Instance(); director && target)
        director->LookAtTarget(target, hold, transition, delay, nullptr, back);
}

void Shake(float amount, float decrease, bool constant) {
    if (CameraDirector* director = CameraDirector::Instance())
        director->CameraShake(amount, decrease, constant);
}

void Off(engine::GameObject* go) {
    if (go) go->SetActive(false);
}

// Null stands for a missing renderer or a slot past the end of its list, so callers need no count
// of their own. On the tree, slot 0 takes the x-ray mask, slot 1 the shock pulse and slot 2 the
// white tint.
engine::Material* Slot(engine::MeshRenderer* renderer, size_t index) {
    if (!renderer) return nullptr;
    auto materials = renderer->materials();
    return index < materials.size() ? materials[index].get() : nullptr;
}

// Reads the colour first so that its red, green and blue survive the change.
void SetAlpha(engine::Material* m, const char* property, float alpha) {
    if (!m) return;
    engine::Color c = m->GetColor(property);
    c.a = alpha;
    m->SetColor(property, c);
}

} // namespace

// ---- Tree looks ----

void TreeOutroDirector::SetTreeXRay() {
    // Mesh, rotation and material belong together: each mesh has its own rotation, and
    // IE_PlayCrystalBeat puts all three back.
    if (engine::MeshFilter* filter = _treeMesh.Get()) filter->sharedMesh = _treeXRAYMesh;
    if (engine::GameObject* tree = _tree.Get())
        tree->transform()->SetLocalRotation(engine::Euler(_treeXRayRotation));
    if (engine::MeshRenderer* r = _treeRenderer.Get(); r && !r->sharedMaterials.empty())
        r->sharedMaterials[0] = _treeXRayMaterial;
}

void TreeOutroDirector::SetMask(float value) {
    if (engine::Material* m = Slot(_treeRenderer.Get(), 0)) m->SetFloat("_Mask", value);
}

// ---- Crystal heartbeat ----

void TreeOutroDirector::PlayCrystalBeat(float delay, std::function<void()> afterAction) {
    StartCoroutine(IE_PlayCrystalBeat(delay, std::move(afterAction)));
}

engine::Routine TreeOutroDirector::IE_PlayCrystalBeat(float delay, std::function<void()> afterAction) {
    co_await engine::WaitForSeconds(delay);
    if (AudioManager* audio = AudioManager::Instance())
        audio->FadeSource(AudioManager::SourceType::music, 0.25f, 1, 3);
    // The last argument is true just when no callback follows; with one, the next camera move is
    // left to the callback.
    Look(_lookAtCrystal.Get(), 3.5f, 0.8f, 0, !afterAction);
    SetTreeXRay();
    co_await engine::WaitForSeconds(0.8f);
    // Awaited, so the first beat starts after the mask is fully open.
    co_await StartCoroutine(IE_Mask(true));
    // A beat holds for half a second and the pause adds 0.7, so the two take about 2.4 seconds.
    for (int beat = 0; beat < 2; ++beat) {
        co_await StartCoroutine(IE_Beat());
        co_await engine::WaitForSeconds(0.7f);
    }
    co_await StartCoroutine(IE_Mask(false));
    co_await engine::WaitForSeconds(1);
    if (engine::MeshRenderer* r = _treeRenderer.Get(); r && !r->sharedMaterials.empty())
        r->sharedMaterials[0] = _treeMaterial;
    if (engine::MeshFilter* filter = _treeMesh.Get()) filter->sharedMesh = _treeNormalMesh;
    if (engine::GameObject* tree = _tree.Get())
        tree->transform()->SetLocalRotation(engine::Euler(_treeNormalRotation));
    // Called after the normal mesh, material and rotation are back, so whatever it starts finds
    // the ordinary tree.
    if (afterAction) afterAction();
    co_await engine::WaitForSeconds(1);
}

engine::Routine TreeOutroDirector::IE_Mask(bool open) {
    for (float t = 0; t < 1;) {
        t += Dt() * 4;
        // The factor 4 makes the sweep a quarter of a second, and the clamp makes it land exactly
        // on its end value: from t = 0.95 a frame of 0.02 s gives 1.03, which is written as 1 when
        // opening and 0 when closing.
        const float k = std::min(t, 1.0f);
        SetMask(open ? k : 1 - k);
        co_await engine::WaitForEndOfFrame();
    }
}

engine::Routine TreeOutroDirector::IE_Beat() {
    Effect(&AudioGame::heartbeat);
    // The casts give the list one element type for two different effect classes.
    for (UIEffect* e : {static_cast<UIEffect*>(_crystalBeatEffect.Get()),
                        static_cast<UIEffect*>(_crystalBeatEffectAlpha.Get())})
        if (e)
            e->Play(
                0, true, {}, [e] { e->PlayBackwards(); }, false);
    // Animates nothing itself; it keeps the awaiting caller back for half a second while the
    // effects play.
    for (float t = 0; t < 1;) {
        t += 2 * Dt();
        co_await engine::WaitForEndOfFrame();
    }
}

// ---- The outro ----

void TreeOutroDirector::Play() {
    StartCoroutine(IE_Play());
}

// True implies that both the level and its bloom exist; IE_Bloom relies on that when it reads them
// without a test.
bool TreeOutroDirector::BloomOn() const {
    LevelBase* level = LevelBase::Instance();
    BloomCrepuscularMSAA* bloom = level ? level->_bloomCrepuscularMSAA.Get() : nullptr;
    return bloom && bloom->Bloom();
}

void TreeOutroDirector::Burst(bool first) {
    Shake(0.2f, 0.002f, true);
    if (LaserShooter* laser = _cannonLaser.Get()) {
        if (first) {
            // The beam is chosen before the object is activated, so the laser does not come up
            // with another one. Later bursts find the object active and go through the shooter's
            // own SetActive.
            laser->currentBeam = 2;
            laser->gameObject()->SetActive(true);
        } else {
            laser->SetActive(true, 0, false);
        }
    }
    // Leaves and shock material are started once; the pulse below runs anew for every burst.
    if (first) {
        if (engine::ParticleSystem* leaves = _treeLeaves.Get()) leaves->Play();
        if (AddMaterial* shock = _treeMaterialShock.Get()) shock->Execute();
    }
    StartCoroutine(IE_PulseShock());
}

void TreeOutroDirector::LaserOff() {
    if (LaserShooter* laser = _cannonLaser.Get()) laser->SetActive(false, 0, false);
}

engine::Routine TreeOutroDirector::IE_Play() {
    // Each step waits for its time from the start, so the frames the waits round up to do not add up.
    const double start = engine::Time::GameTime();
    // Turns a mark counted from the start into the time still to wait: at 1.02 s after the start,
    // until(2.5) waits 1.48 s. The difference is taken in double and narrowed afterwards, so a
    // long game time does not cost precision.
    const auto until = [start](float at) {
        return engine::WaitForSeconds(static_cast<float>(start + at - engine::Time::GameTime()));
    };
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(1.5f);
    Look(_lookAtCannon.Get(), 5, 2, 0, false);
    co_await until(0.5f);
    Effect(&AudioGame::laserCannonPulse);
    co_await until(1.0f);
    if (engine::GameObject* charge = _cannonChargeEffect.Get()) charge->SetActive(true);
    co_await until(2.5f);
    // Three bursts follow 0.9 s apart, at 2.5, 3.4 and 4.3, each with the laser on for 0.3 s.
    Burst(true);
    co_await until(2.8f);
    LaserOff();
    co_await until(3.4f);
    Burst(false);
    co_await until(3.7f);
    LaserOff();
    co_await until(4.3f);
    Burst(false);
    co_await until(4.6f);
    LaserOff();
    co_await until(4.8f);
    Effect(&AudioGame::treeOutro);
    Look(_lookAtTree.Get(), 5, 5, 0, false);
    // Entry i of crackIDs picks a crack and entry i of delays its wait, so these lists set the
    // order of appearance. With three cracks, ids {2, 0} and delays {0, 1.5}, crack 2 starts at
    // once and crack 0 after 1.5 s. The loop ends with the shortest of the three lists, and an id
    // outside _cracks is skipped.
    for (size_t i = 0; i < _cracks.size() && i < crackIDs.size() && i < delays.size(); ++i) {
        const int id = crackIDs[i];
        if (id >= 0 && id < static_cast<int>(_cracks.size()))
            StartCoroutine(IE_Cracks(_cracks[static_cast<size_t>(id)], delays[i]));
    }
    co_await until(9.3f);
    // Runs for 0.5 + 4.3 s, thus to about 14.1, past the white-out at 12.6.
    StartCoroutine(IE_Alpha());
    for (const auto& foliage : _treeFoliage)
        if (MultiMeshColorLerp* f = foliage.Get()) f->LerpColor(true, 0.5f, false, true);
    // Read once and kept, so the cube is reversed at 13.6 exactly when it was played here, even if
    // the bloom is switched in between.
    const bool bloom = BloomOn();
    if (UIScale* cube = _whiteCubeEffect.Get()) {
        if (bloom)
            cube->Play(2.8f, true, {}, {}, false);
        else
            cube->gameObject()->SetActive(false);
    }
    co_await until(12.1f);
    if (engine::ParticleSystem* leaves = _treeLeaves.Get()) leaves->Stop();
    // The swell takes 2 s, the hold 1 s and the way back 0.5 s, so the bloom is normal again at
    // about 15.6, when the player regains control.
    StartCoroutine(IE_Bloom());
    co_await until(12.6f);
    WhiteOut();
    co_await until(13.6f);
    // Looked up again, because the object may have gone during the waits.
    if (UIScale* cube = _whiteCubeEffect.Get(); cube && bloom) {
        cube->SetDuration(0.5f);
        cube->PlayBackwards();
    }
    co_await until(14.1f);
    if (engine::ParticleSystem* explosion = _treeExplosion.Get()) explosion->Play();
    co_await until(15.6f);
    // Control comes back three seconds after WhiteOut has moved the player.
    if (PlayerController* player = PlayerController::Instance()) {
        player->IsBlockedController = false;
        player->SetControlsState(true, true);
    }
    if (CameraDirector* director = CameraDirector::Instance()) director->IsCameraCinematic(false);
    co_await until(17.1f);
    Shake(0.3f, 0.002f, false);
    Effect(&AudioGame::liftStones);
    StartCoroutine(IE_FallGround());
}

void TreeOutroDirector::WhiteOut() {
    // Runs first, while the tree, the crystal and the cannon are still active.
    if (OnWhiteOut) OnWhiteOut();
    // Switches off the cracks' parent rather than each crack, since one with a delay above 2.8 s
    // is still activating itself now (4.8 + 2.8 + 5 = 12.6). The parent is taken from the first
    // crack, so the others need to sit under it too.
    if (!_cracks.empty() && _cracks.front())
        if (engine::Transform* parent = _cracks.front()->transform()->parent()) Off(parent->gameObject());
    Off(_tree.Get());
    Off(_crystal.Get());
    if (_treeLeavesStatic) Off(_treeLeavesStatic->gameObject());
    if (_treeLeavesWind) Off(_treeLeavesWind->gameObject());
    for (const auto& foliage : _treeFoliage)
        if (foliage) Off(foliage->gameObject());
    if (_laserCannon) Off(_laserCannon->gameObject());
    if (PlayerController* player = PlayerController::Instance(); player && _playerPosition)
        player->SetPlayerPosition(_playerPosition.Get(), false);
}

engine::Routine TreeOutroDirector::IE_PulseShock() {
    for (float t = 0; t < 1;) {
        // Time advances before the curves are read, so the first sample lies past 0 and the last
        // can lie slightly past 1.
        t += Dt();
        if (engine::Material* m = Slot(_treeRenderer.Get(), 1)) {
            m->SetTextureOffset("_MainTex", {_shockPulseCurveX.Evaluate(t), -_shockPulseCurveY.Evaluate(t)});
            SetAlpha(m, "_TintColor", _shockPulseCurveAlpha.Evaluate(t));
        }
        co_await engine::WaitForEndOfFrame();
    }
}

// The reference is taken by value because the coroutine outlives the loop that starts it, and it
// is resolved every frame in case the crack goes away.
engine::Routine TreeOutroDirector::IE_Cracks(engine::Ref<engine::MeshRenderer> crackRenderer,
                                             float waitDelay) {
    co_await engine::WaitForSeconds(waitDelay);
    float next = 0, shown = 0;
    for (float t = 0; t < 5;) {
        t += Dt();
        engine::MeshRenderer* crack = crackRenderer.Get();
        // The crack grows in uneven jumps. Draws of 0.1 and 0.05 show 0.1 on the first frame
        // (dissolve 0.9) and 0.15 once 0.1 s has passed (dissolve 0.85). As the wait and the
        // growth use the same draw, it is fully shown after about a second, and the clamp holds it
        // there for the rest of the five.
        if (crack && next < t) {
            crack->gameObject()->SetActive(true);
            const float r = engine::Random::Range(0.03f, 0.17f);
            next += r;
            shown = std::clamp(shown + r, 0.0f, 1.0f);
            if (engine::Material* m = Slot(crack, 0)) m->SetFloat("_DissolveAmount", 1 - shown);
        }
        co_await engine::WaitForEndOfFrame();
    }
}

engine::Routine TreeOutroDirector::IE_Alpha() {
    co_await engine::WaitForSeconds(0.5f);
    if (AddMaterial* white = _treeMaterialWhite.Get()) white->Execute();
    engine::Material* leaves = Slot(_treeLeavesStatic.Get(), 0);
    // Taken once before the loop, so each frame blends from the original colour and not from the
    // previous blend.
    const engine::Color start = leaves ? leaves->GetColor("_Color") : engine::Color::Black();
    for (float t = 0; t < 1;) {
        t += Dt() / 4.3f;
        const float k = std::min(t, 1.0f);
        SetAlpha(Slot(_treeRenderer.Get(), 2), "_TintColor", _treeCurveAlpha.Evaluate(k));
        // Emission rises from 1 to 10, for example 5.5 halfway through.
        if (engine::Material* wind = Slot(_treeLeavesWind.Get(), 0)) wind->SetFloat("_Emission", 1 + 9 * k);
        if (engine::Material* still = Slot(_treeLeavesStatic.Get(), 0))
            still->SetColor("_Color", engine::Color::Lerp(start, engine::Color::White(), k));
        co_await engine::WaitForEndOfFrame();
    }
}

engine::Routine TreeOutroDirector::IE_Bloom() {
    // The engine has no post-processing bloom; without the chapter's own bloom there is nothing to swell.
    if (!BloomOn()) co_return;
    // Held as a reference and tested every frame, since the bloom may disappear while the
    // coroutine waits.
    engine::Ref<BloomCrepuscularMSAA> bloom = LevelBase::Instance()->_bloomCrepuscularMSAA;
    const float start = bloom->Intensity;
    constexpr float target = 2;
    for (float t = 0; t < 1;) {
        t += Dt() * 0.5f;
        if (bloom) bloom->Intensity = engine::Lerp(start, target, t);
        co_await engine::WaitForEndOfFrame();
    }
    co_await engine::WaitForSeconds(1);
    for (float t = 0; t < 1;) {
        t += 2 * Dt();
        // Returns to the intensity found at the start, four times as fast as it rose.
        if (bloom) bloom->Intensity = engine::Lerp(target, start, t);
        co_await engine::WaitForEndOfFrame();
    }
}

engine::Routine TreeOutroDirector::IE_FallGround() {
    if (engine::ParticleSystem* dust = _groundDust.Get()) dust->Play();
    co_await engine::WaitForSeconds(0.6f);
    for (float t = 0; t < 1;) {
        t += Dt() * 0.25f;
        engine::Transform* ground = _ground.Get();
        if (!ground) co_return;
        // The curve gives the height in world space, while x and z keep their current values. The
        // fall takes four seconds.
        engine::Vector3 p = ground->position();
        p.y = _groundCurve.Evaluate(t);
        ground->SetPosition(p);
        // True on the last pass alone, so the ground vanishes once the curve has been followed to
        // its end.
        if (t >= 1) ground->gameObject()->SetActive(false);
        co_await engine::WaitForEndOfFrame();
    }
}
