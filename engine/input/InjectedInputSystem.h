#pragma once
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputState.h"

namespace engine {

// Runs the input frame without a window: events queued by a script or a test are fed at the start of
// the next frame, between the state's BeginFrame and EndFeed, as the window's event pump would.
class InjectedInputSystem : public EngineSystem {
public:
    using Events = std::function<void(InputState&)>;

    InjectedInputSystem(InputState& state, Clock& clock) : state_(state), clock_(clock) {}

    void Queue(Events events) { pending_.push_back(std::move(events)); }

    void BeginFrame() override {
        state_.BeginFrame(clock_.unscaledDeltaTime);
        std::vector<Events> now;
        now.swap(pending_);
        for (auto& events : now) events(state_);
        state_.EndFeed();
    }

private:
    InputState& state_;
    Clock& clock_;
    std::vector<Events> pending_;
};

} // namespace engine
