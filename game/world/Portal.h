#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/rendering/Camera.h"
#include "engine/time/Routine.h"
#include "game/effects/SoundSource.h"
#include "game/world/ScaleAnimation.h"

class PortalTeleporter;

// A see-through portal: while open its camera stands behind the pair portal as the viewer stands
// before this one, and its surface shows that camera's image. It opens and closes with a scale effect,
// a hum and a burst, moves its scenery to the portal layer while open, and glows while ready.
class Portal : public engine::Behaviour {
    TARNEL_OBJECT(Portal)
public:
    // Cameras with this tag never act as a portal's viewer.
    static constexpr const char* PortalCameraTag = "Portal Camera";
    static constexpr float OpenGlowDelay = 0.3f;
    static constexpr float CloseBurstDelay = 0.15f;
    static constexpr float CloseScaleDelay = 0.15f;
    static constexpr float CloseGlowDelay = 0.55f;
    static constexpr float CloseEffectDelay = 2.9f;

    engine::Event<Portal*> OnPlayerTeleported;
    engine::Ref<engine::Camera> portalCamera;
    engine::Ref<Portal> pairPortal;
    engine::Ref<SoundSource> _portalLoopAudio;
    engine::Ref<SoundSource> _portalOutAudio;
    engine::Ref<ScaleAnimation> _portalInScale;
    engine::Ref<ScaleAnimation> _portalOutScale;
    engine::Ref<engine::GameObject> _explosionOutGO;
    engine::Ref<engine::GameObject> _effectGO;
    engine::Ref<engine::GameObject> _readyEffectGO;
    engine::Ref<engine::Transform> _outPosition;
    engine::Ref<PortalTeleporter> _myTeleporter;
    std::vector<engine::Ref<engine::GameObject>> _layerObjects;

    void Awake() override;
    void LateUpdate() override;
    // After the player's view and the camera director's shake have been placed this frame.
    int ExecutionOrder() const override { return 1100; }

    void Activate();
    void Deactivate();
    void ResetToStart();
    bool IsActive() const { return _isActive; }
    bool IsReady() const { return _isReady; }
    void SetIsReady(bool value);
    engine::Transform* OutPosition() const { return _outPosition.Get(); }
    PortalTeleporter* Teleporter() const { return _myTeleporter.Get(); }

    // Places the portal camera for this viewer; nothing for a missing viewer or a portal camera.
    void UpdateView(const engine::Camera* viewer);

private:
    engine::Routine IE_Open();
    engine::Routine IE_Close();
    void SetLayer(const char* layerName);
    void OnPlayerTeleporterUsed();
    static void Restart(engine::GameObject* go);

    bool _isActive = false;
    bool _isReady = false;
    // The closing show has begun (or the portal never opened): opening replays the opening show.
    bool _deactivateAnimStart = true;
};
