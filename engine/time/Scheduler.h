#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/Routine.h"

namespace engine {

// One wait of one routine, as the scheduler files it; stale once the routine has resumed or ended.
struct WaitTicket {
    std::shared_ptr<RoutineEntry> entry;
    uint64_t serial = 0;
};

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
    // The routines waiting for this one to end.
    std::vector<WaitTicket> waiters;
    // Counts the resumes, so that a wait filed before the last one is known to be over.
    uint64_t waitSerial = 0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

// Owns every running routine and resumes each at the phase of the frame its wait belongs to. Waits are
// filed by what ends them (a time, the next frame, a fixed step, another routine's end), so a phase
// looks only at the routines that may wake in it; conditions and operations are asked each time.
// Within a phase, routines resume in the order they were started.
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
    // Files the routine's current wait where the phase that can end it will look.
    void File(const std::shared_ptr<RoutineEntry>& e);
    void FileAwaitedEnd(WaitTicket ticket);
    // Adds a filed list's live tickets to the phase's candidates and empties it.
    void TakeAll(std::vector<WaitTicket>& filed);
    void TakeDue(std::vector<WaitTicket>& timers, double now);
    template <class Ready> void RunPhase(Ready ready);
    void PruneTimers();
    void Compact();

    Clock& clock_;
    std::vector<std::shared_ptr<RoutineEntry>> entries_;
    std::unordered_map<const void*, size_t> routinesOf_;
    std::vector<WaitTicket> fixedStep_, nextFrame_, endOfFrame_, conditions_, operations_, awaitedEnded_;
    // Heaps, the earliest first.
    std::vector<WaitTicket> seconds_, realSeconds_;
    size_t staleTimers_ = 0;
    // The phase being run: its candidates (a heap, the earliest started first), the routine it is at, and
    // the first id started during it (those wait for the next phase).
    std::vector<WaitTicket> phase_;
    bool inPhase_ = false;
    uint64_t phaseAt_ = 0, phaseEnd_ = 0;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool needsCompact_ = false;
};

} // namespace engine
