#pragma once
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/foundation/Singleton.h"
#include "game/ui/UIAlpha.h"
#include "game/ui/UITransform.h"

namespace engine {
class Camera;
}

// Takes the player's camera away for scripted moments and gives it back: smooth looks, hard-cut
// peeks, the return to the saved first-person pose, frame-counted shakes, the vignette and the
// cinematic bars. The saved pose and the easing curve are shared with every other pan (GameGUI).
// Its routines run on its own object; ResetCinematics ends them.
class CameraDirector : public Singleton<CameraDirector> {
    TARNEL_OBJECT(CameraDirector)
public:
    static constexpr float ReturnDuration = 0.5f;
    static constexpr float PeekFadeWait = 0.5f;

    using Callback = std::function<void()>;

    // The cinematic bars: played forward when the flag goes on, backward when it goes off.
    std::vector<engine::Ref<UITransform>> cinematicsEffects;
    engine::Ref<engine::Canvas> _cinematicsCanvas;
    engine::Ref<engine::GameObject> _vignetteGO;
    engine::Ref<engine::UIImage> _vignetteEffect;
    // The second full-screen cover of peeks and peek hints.
    engine::Ref<UIAlpha> fadeHints;

    // Shakes are tuned in degrees per frame at this rate; they fade by real time, so a shake lasts as
    // long at any frame rate.
    static constexpr float ShakeFrameRate = 60;

    // Degrees of the running shake and what each frame at ShakeFrameRate takes off it.
    float shakeInt = 0;
    float decrease = 0;
    bool cameraShake = false;
    engine::Action OnCameraShakeEnded;

    bool IsCameraCinematic() const { return isCameraCinematic; }
    void IsCameraCinematic(bool value);

    // Stops the previous look, then moves the camera to the target's pose; callers may await it.
    engine::Coroutine LookAtTarget(engine::Transform* cameraTarget, float lookDuration,
                                   float lookTransitionDuration, float delay, Callback afterLook,
                                   bool goBackToFPS);
    engine::Routine IE_LookAtTarget(engine::Transform* cameraTarget, float lookDuration,
                                    float lookTransitionDuration, float delay, Callback afterLook,
                                    bool goBackToFPS);
    void PeekAtTarget(engine::Transform* cameraTarget, float lookDuration, float delay);
    engine::Routine IE_PeekAtTarget(engine::Transform* cameraTarget, float lookDuration, float delay,
                                    bool fadeOut);
    // Back to the saved first-person pose over half a second, controls on.
    void GoToFPSCamera() { GoToFPSCamera(0); }
    void GoToFPSCamera(float delay);
    engine::Routine IE_GoToFPSCamera(float delay);

    // Starts a shake, or extends the running one: constant replaces the amount, else adds to it; the
    // slower decay wins.
    void CameraShake(float shakeAmount, float decreasePerFrame, bool constant);
    // One shake step; it fades by real time, so it also runs out while paused.
    void CheckCameraShake();

    void SetVignetteActive(bool state, float intensity, float duration);
    engine::Routine IE_VignetteUpdate(bool state, float intensity, float duration);
    // A delay of 0 means the cover's configured delay.
    void FadeHint(float delay, bool forward);
    // Leaving a chapter: every camera routine ends, the bars are back at rest, the flag is off.
    void ResetCinematics();

    // The player's first-person camera, or none outside a chapter.
    static engine::Camera* PlayerCamera();

    // The shake goes on last, over whatever the look or a pan wrote this frame.
    int ExecutionOrder() const override { return 1000; }
    void LateUpdate() override;

private:
    // The shell's hint container: hidden while a cinematic runs.
    static void SetHintContainer(float alpha, bool interactable);
    static void SavePose(const engine::Transform& camera);

    bool isCameraCinematic = false;
    engine::Coroutine _lookRoutine;
    // The camera's rotation without the shake, so the jitter never accumulates.
    engine::Quaternion _shakeBase = engine::QuaternionIdentity();
    engine::Quaternion _shakeApplied = engine::QuaternionIdentity();
    engine::Ref<engine::Transform> _shakenCamera;
    // The offset CheckCameraShake chose this frame, applied after every other camera write.
    engine::Vector2 _pendingShake{0, 0};
    bool _shakePending = false;
};
