#pragma once
#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace engine {

class RenderTexture;

// A component with an enabled flag that the engine calls each frame and on events.
class Behaviour : public Component {
    TARNEL_OBJECT(Behaviour)
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Runs the routine at once to its first wait. Refused (with a warning) on an inactive object.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();

    // Lower runs earlier within a phase; equal orders run in creation order.
    virtual int ExecutionOrder() const { return 0; }

    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}

    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}

    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    // An image effect: draws source into destination. Return false when this behaviour has none.
    virtual bool OnRenderImage(RenderTexture*, RenderTexture*) { return false; }

    bool HasStarted() const { return started_; }
    uint64_t CreationSequence() const { return sequence_; }

private:
    friend class GameObject;
    friend class Engine;
    bool enabled_ = true;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool startQueued_ = false;
    uint64_t sequence_ = 0;
    size_t slot_ = static_cast<size_t>(-1);
};

} // namespace engine
