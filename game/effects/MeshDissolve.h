#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"

// Timed change of one material float (a dissolve amount, a cut-off) between two values, after an
// optional delay. The single and the multi-renderer forms differ in the renderers they write and in
// what the multi form does at the end.
class MeshDissolveBase : public engine::Behaviour {
    TARNEL_OBJECT(MeshDissolveBase)
public:
    int _materialIndex = 0;
    std::string _materialProperty;
    float _from = 0;
    float _to = 1;
    float _duration = 1;
    bool _resetOnStart = false;

    void Start() override;
    void Update() override;

    // A duration above -1 replaces _duration (callers pass -1 to keep the configured one).
    void Dissolve(bool toEnd, float delay, float duration, bool withSound);
    void ResetToStart();
    void ResetToEnd();

    float Timer() const { return _timer; }
    bool IsWaiting() const { return _delayedStart.IsRunning(); }

protected:
    virtual std::vector<engine::MeshRenderer*> Targets() const = 0;
    // Called in the frame the change completes.
    virtual void OnDissolveEnd() {}

private:
    engine::Routine IE_Dissolve(bool toEnd, float delay, bool withSound);
    void CancelDelayedStart();
    void Write(float value);

    float _timer = 1;
    float _startValue = 0;
    float _targetValue = 0;
    engine::Coroutine _delayedStart;
};

class MeshDissolve : public MeshDissolveBase {
    TARNEL_OBJECT(MeshDissolve)
public:
    engine::Ref<engine::MeshRenderer> _renderer;

    // Without a renderer set it takes the one on its own object.
    void OnEnable() override;
    void SetMeshRenderer(engine::MeshRenderer* renderer) { _renderer = renderer; }

protected:
    std::vector<engine::MeshRenderer*> Targets() const override { return {_renderer.Get()}; }
};

class MultiMeshDissolve : public MeshDissolveBase {
    TARNEL_OBJECT(MultiMeshDissolve)
public:
    std::vector<engine::Ref<engine::MeshRenderer>> _renderers;
    // Deactivates its object when a change completes, in either direction.
    bool _disableOnEnd = true;

protected:
    std::vector<engine::MeshRenderer*> Targets() const override;
    void OnDissolveEnd() override;
};
