#pragma once
#include <functional>

namespace engine {

// A long-running engine operation (scene load or unload) that routines can wait on.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    float progress = 0;
    bool isDone = false;
    // While false, a scene load stops at 0.9 and does not activate.
    bool allowSceneActivation = true;
    std::function<void(AsyncOperation&)> completed;

    void Finish() {
        progress = 1;
        isDone = true;
        if (completed) completed(*this);
    }
};

} // namespace engine
