#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/Routine.h"

namespace engine {

struct RoutineEntry {
    Routine::Handle handle;
    const void* owner = nullptr;
    uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int64_t minFrame = 0;
    std::function<bool()> condition;
    bool conditionWhile = false;
    std::shared_ptr<AsyncOperation> operation;
    std::weak_ptr<RoutineEntry> awaited;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

// Owns every running routine and resumes each at the phase of the frame its wait belongs to.
class Scheduler {
public:
    explicit Scheduler(Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler* Current();
    static void SetCurrent(Scheduler* s);

    // Runs the routine at once up to its first wait.
    Coroutine Start(const void* owner, Routine routine);
    void Stop(const Coroutine& c);
    void StopOwner(const void* owner);
    void StopAll();

    // Frame phases.
    void ResumeFixedStep();
    void ResumeUpdate();
    void ResumeOperations();
    void ResumeEndOfFrame();

    size_t Count() const;
    Clock& GetClock() { return clock_; }

    // Used by the awaitables.
    RoutineEntry& EntryOf(std::coroutine_handle<Routine::promise_type> h);

private:
    void Resume(const std::shared_ptr<RoutineEntry>& e);
    void Retire(const std::shared_ptr<RoutineEntry>& e);
    template <class Pred> void ResumeWhere(Pred ready);
    void Compact();

    Clock& clock_;
    std::vector<std::shared_ptr<RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool needsCompact_ = false;
};

} // namespace engine
