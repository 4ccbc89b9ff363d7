#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/rendering/LineRenderer.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Routine.h"
#include "game/effects/SoundSource.h"
#include "game/foundation/Colors.h"

class LaserCatcher;

// Casts a straight beam forward every frame and draws it; a beam that ends on a catcher makes it
// catch, so beams relay from catcher to catcher. A permanent shooter keeps its laid-out beam and casts
// no more rays.
class LaserShooter : public engine::Behaviour {
    TARNEL_OBJECT(LaserShooter)
public:
    // Only this physics layer stops beams.
    static constexpr uint32_t BeamLayerMask = 1u << 14;
    static constexpr float RayLength = 200;
    static constexpr float MissLength = 100;

    std::vector<std::shared_ptr<engine::Prefab>> beamLineRendererPrefab;
    std::vector<std::shared_ptr<engine::Prefab>> beamStartPrefab;
    std::vector<std::shared_ptr<engine::Prefab>> beamEndPrefab;
    int currentBeam = 0;
    engine::Ref<engine::GameObject> beamStart;
    engine::Ref<engine::GameObject> beamEnd;
    engine::Ref<engine::GameObject> beam;
    engine::Ref<engine::LineRenderer> line;
    float beamEndOffset = 1;
    float textureScrollSpeed = 8;
    float textureLengthScale = 3;
    bool _activeOnAwake = false;
    bool _isActive = false;
    bool _isPermanent = false;
    engine::Ref<SoundSource> _myAudio;
    engine::Ref<LaserCatcher> _lastHitCatcher;
    Colors _laserColor = Colors::White;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SetActive(bool state, float delay = 0, bool muted = false);
    void SetColor(Colors color);
    void SetPermanent(bool withBeam = false);
    void SetBeamIndex(int index) { currentBeam = index; }

    bool IsActive() const { return _isActive; }
    bool IsPermanent() const { return _isPermanent; }
    bool HasBeam() const {
        return static_cast<bool>(beam) || static_cast<bool>(beamStart) || static_cast<bool>(beamEnd);
    }
    Colors GetColor() const { return _laserColor; }
    LaserCatcher* LastHitCatcher() const { return _lastHitCatcher.Get(); }

private:
    void SwitchOn(bool muted);
    // Makes the three beam parts; a shooter that already shows a beam keeps it.
    bool CreateBeam();
    void DestroyBeam();
    void Shoot();
    void PaintBeam();
    engine::Routine IE_SwitchOnDelayed(float delay);
    engine::Routine IE_LayOutPermanentBeam();

    engine::Coroutine _delayedOn;
};
