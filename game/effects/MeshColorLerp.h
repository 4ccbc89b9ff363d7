#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"

// Timed change of one material colour between two colours, after an optional delay, optionally as an
// endless ping-pong pulse with a brightness modifier. The single and the multi-renderer forms differ
// only in the renderers they write.
class MeshColorLerpBase : public engine::Behaviour {
    TARNEL_OBJECT(MeshColorLerpBase)
public:
    int _materialIndex = 0;
    std::string _materialProperty;
    engine::Color _from;
    engine::Color _to;
    float _duration = 1;
    bool _resetOnStart = false;
    bool _pulse = false;
    bool _modifierPulse = false;
    float _modifierPulseFrom = 1;
    float _modifierPulseTo = 1;

    void Awake() override;
    void Update() override;

    void LerpColor(bool toEnd, float delay, bool withSound, bool startColorFromMaterial);
    void ResetToStart();
    void ResetToEnd();
    void SetColors(const engine::Color& from, const engine::Color& to);
    void SetEndColor(const engine::Color& color);
    void SetResetOnStart(bool state) { _resetOnStart = state; }

    // Normalised time of the running half; 1 when idle.
    float Timer() const { return _timer; }
    bool IsWaiting() const { return _delayedStart.IsRunning(); }

protected:
    // The renderers written, missing ones included; the first gives the start colour.
    virtual std::vector<engine::MeshRenderer*> Targets() const = 0;
    // Whether a lerp may be asked for at all.
    virtual bool CanLerp() const { return true; }
    void Write(const engine::Color& color);

private:
    engine::Routine IE_LerpColor(bool toEnd, float delay, bool withSound, bool startColorFromMaterial);
    void CancelDelayedStart();

    float _timer = 1;
    float _startModifier = 1;
    float _targetModifier = 1;
    engine::Color _startColor{0, 0, 0, 0};
    engine::Color _targetColor{0, 0, 0, 0};
    bool _pulseForward = true;
    engine::Coroutine _delayedStart;
};

class MeshColorLerp : public MeshColorLerpBase {
    TARNEL_OBJECT(MeshColorLerp)
public:
    engine::Ref<engine::MeshRenderer> _renderer;

    // Writes the colour at t (clamped to 0..1) between _from and _to at once; a running lerp goes on.
    void SetLerpValue(float t);
    void SetMeshRenderer(engine::MeshRenderer* renderer) { _renderer = renderer; }
    void SetValue(const engine::Color& color) { Write(color); }

protected:
    std::vector<engine::MeshRenderer*> Targets() const override { return {_renderer.Get()}; }
    bool CanLerp() const override { return static_cast<bool>(_renderer); }
};

class MultiMeshColorLerp : public MeshColorLerpBase {
    TARNEL_OBJECT(MultiMeshColorLerp)
public:
    std::vector<engine::Ref<engine::MeshRenderer>> _renderers;

protected:
    std::vector<engine::MeshRenderer*> Targets() const override;
};
