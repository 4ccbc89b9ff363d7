/*
 * Runs coroutines cooperatively in the phases of a frame. Start makes an entry and resumes it;
 * when the routine suspends, Resume passes its wait to File, which puts a ticket in the list or
 * heap for that kind. A phase method moves the tickets that may be ready into phase_, and RunPhase
 * resumes the ready ones, oldest routine first, and files the others again. Stopping a routine
 * does not search for its tickets: they go stale and are dropped when met. Ended entries stay in
 * entries_ until a phase finishes with no routine running.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
Scheduler* currentScheduler = nullptr;

bool Live(const WaitTicket& t) {
    // Resume raises waitSerial, so a ticket with serial 4 is dead once the routine has been
    // resumed a fifth time, even if it is waiting again.
    return !t.entry->finished && t.entry->waitSerial == t.serial;
}

// Heap orders (std heaps keep the greatest first).
bool StartedLater(const WaitTicket& a, const WaitTicket& b) {
    return a.entry->id > b.entry->id;
}
bool DueLater(const WaitTicket& a, const WaitTicket& b) {
    if (a.entry->resumeAt != b.entry->resumeAt) return a.entry->resumeAt > b.entry->resumeAt;
    return a.entry->id > b.entry->id;
}

bool IsTimer(WaitKind k) {
    return k == WaitKind::Seconds || k == WaitKind::RealSeconds;
}
} // namespace

Scheduler::Scheduler(Clock& clock) : clock_(clock) {}

Scheduler::~Scheduler() {
    if (currentScheduler == this) currentScheduler = nullptr;
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

Scheduler* Scheduler::Current() {
    return currentScheduler;
}
void Scheduler::SetCurrent(Scheduler* s) {
    currentScheduler = s;
}

RoutineEntry& Scheduler::EntryOf(std::coroutine_handle<Routine::promise_type> h) {
    return *h.promise().entry;
}

Coroutine Scheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto e = std::make_shared<RoutineEntry>();
    e->handle = routine.Release();
    e->owner = owner;
    e->id = nextId_++;
    e->handle.promise().entry = e.get();
    entries_.push_back(e);
    ++routinesOf_[owner];
    Resume(e);
    return Coroutine(e);
}

void Scheduler::Resume(const std::shared_ptr<RoutineEntry>& e) {
    Scheduler* previous = currentScheduler;
    currentScheduler = this;
    e->wait = WaitKind::None;
    e->condition = nullptr;
    e->operation.reset();
    e->awaited.reset();
    ++e->waitSerial;
    e->running = true;
    ++depth_;
    e->handle.resume();
    --depth_;
    e->running = false;
    currentScheduler = previous;
    // A stop asked for while the routine ran takes effect here, once it has suspended and its
    // frame can be destroyed.
    if (e->handle.done() || e->stopRequested)
        Retire(e);
    else
        File(e);
}

void Scheduler::File(const std::shared_ptr<RoutineEntry>& e) {
    WaitTicket ticket{e, e->waitSerial};
    switch (e->wait) {
    case WaitKind::Seconds:
        seconds_.push_back(std::move(ticket));
        std::push_heap(seconds_.begin(), seconds_.end(), DueLater);
        break;
    case WaitKind::RealSeconds:
        realSeconds_.push_back(std::move(ticket));
        std::push_heap(realSeconds_.begin(), realSeconds_.end(), DueLater);
        break;
    case WaitKind::NextFrame:
        nextFrame_.push_back(std::move(ticket));
        break;
    case WaitKind::EndOfFrame:
        endOfFrame_.push_back(std::move(ticket));
        break;
    case WaitKind::FixedStep:
        fixedStep_.push_back(std::move(ticket));
        break;
    case WaitKind::Condition:
        conditions_.push_back(std::move(ticket));
        break;
    case WaitKind::Operation:
        operations_.push_back(std::move(ticket));
        break;
    case WaitKind::Routine:
        if (auto awaited = e->awaited.lock(); awaited && !awaited->finished)
            awaited->waiters.push_back(std::move(ticket));
        else
            FileAwaitedEnd(std::move(ticket));
        break;
    case WaitKind::None:
        break; // suspended on something the scheduler does not know: never resumed
    }
}

// A routine whose awaited routine ended resumes in the next phase that reaches it: later in the phase
// being run when it was started after the routine now running, else in the next phase.
void Scheduler::FileAwaitedEnd(WaitTicket ticket) {
    const uint64_t id = ticket.entry->id;
    // With the phase at routine 3, a waiter with id 5 still resumes in this phase, while waiter 2,
    // whose turn has passed, goes to awaitedEnded_. So does an id of phaseEnd_ or above, which was
    // started during the phase.
    if (inPhase_ && id > phaseAt_ && id < phaseEnd_) {
        phase_.push_back(std::move(ticket));
        std::push_heap(phase_.begin(), phase_.end(), StartedLater);
    } else {
        awaitedEnded_.push_back(std::move(ticket));
    }
}

void Scheduler::Retire(const std::shared_ptr<RoutineEntry>& e) {
    if (e->finished) return;
    // Marked before the frame is destroyed, because destructors of its locals may stop this
    // routine again and must find it finished.
    e->finished = true;
    // The ticket of a stopped timer wait stays in its heap; this count lets PruneTimers tell when
    // a sweep pays.
    if (IsTimer(e->wait)) ++staleTimers_;
    if (auto it = routinesOf_.find(e->owner); it != routinesOf_.end() && --it->second == 0)
        routinesOf_.erase(it);
    if (e->handle) {
        auto h = e->handle;
        e->handle = {};
        h.destroy();
    }
    e->condition = nullptr;
    e->operation.reset();
    for (WaitTicket& waiter : std::exchange(e->waiters, {}))
        if (Live(waiter)) FileAwaitedEnd(std::move(waiter));
    needsCompact_ = true;
}

void Scheduler::Stop(const Coroutine& c) {
    auto e = c.Entry().lock();
    if (!e || e->finished) return;
    // A running routine's frame is still executing and cannot be destroyed, so Resume retires it
    // when it next suspends.
    if (e->running)
        e->stopRequested = true;
    else
        Retire(e);
}

void Scheduler::StopOwner(const void* owner) {
    if (!routinesOf_.contains(owner)) return;
    // Retiring can destroy frames whose locals stop further routines, so walk a copy.
    std::vector<std::shared_ptr<RoutineEntry>> owned;
    for (auto& e : entries_)
        if (e->owner == owner && !e->finished) owned.push_back(e);
    for (auto& e : owned) {
        if (e->finished) continue;
        if (e->running)
            e->stopRequested = true;
        else
            Retire(e);
    }
}

void Scheduler::StopAll() {
    // Destroying a frame can start routines and grow entries_, so the loop walks a copy; routines
    // started that way are not stopped.
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->finished) continue;
        if (e->running)
            e->stopRequested = true;
        else
            Retire(e);
    }
}

void Scheduler::TakeAll(std::vector<WaitTicket>& filed) {
    for (WaitTicket& t : std::exchange(filed, {}))
        if (Live(t)) phase_.push_back(std::move(t));
}

void Scheduler::TakeDue(std::vector<WaitTicket>& timers, double now) {
    // Only the front needs a look, as it is the earliest. The 1e-9 lets a clock whose summed
    // deltas fall just short still count as having reached the time.
    while (!timers.empty() && now >= timers.front().entry->resumeAt - 1e-9) {
        std::pop_heap(timers.begin(), timers.end(), DueLater);
        WaitTicket t = std::move(timers.back());
        timers.pop_back();
        if (Live(t))
            phase_.push_back(std::move(t));
        else if (staleTimers_ > 0)
            --staleTimers_;
    }
}

// Stopped routines leave their timers behind until those are due; far-off ones are swept once they
// outnumber the live ones.
void Scheduler::PruneTimers() {
    // A sweep needs a count of at least 64 that is also at least half of all timers: 100 stale of
    // 180 sweeps, 100 of 300 does not.
    if (staleTimers_ < 64 || staleTimers_ < (seconds_.size() + realSeconds_.size()) / 2) return;
    for (auto* timers : {&seconds_, &realSeconds_}) {
        std::erase_if(*timers, [](const WaitTicket& t) { return !Live(t); });
        std::make_heap(timers->begin(), timers->end(), DueLater);
    }
    staleTimers_ = 0;
}

// Resumes the phase's candidates that are ready, in the order the routines were started, as a walk over
// every routine would. A candidate that is not ready is filed again.
template <class Ready> void Scheduler::RunPhase(Ready ready) {
    // Waits on ended routines are picked up by whichever phase runs next, as they have no phase of
    // their own.
    TakeAll(awaitedEnded_);
    std::make_heap(phase_.begin(), phase_.end(), StartedLater);
    const bool outer = !inPhase_;
    const uint64_t savedAt = phaseAt_, savedEnd = phaseEnd_;
    inPhase_ = true;
    phaseAt_ = 0;
    phaseEnd_ = nextId_;
    while (!phase_.empty()) {
        std::pop_heap(phase_.begin(), phase_.end(), StartedLater);
        WaitTicket t = std::move(phase_.back());
        phase_.pop_back();
        RoutineEntry& entry = *t.entry;
        if (!Live(t) || entry.running || entry.wait == WaitKind::None) continue;
        phaseAt_ = entry.id;
        // A wait on a routine is judged by the awaited routine itself, since the ready tests do
        // not cover that kind; an expired entry counts as ended.
        const bool go =
            entry.wait == WaitKind::Routine ? !Coroutine(entry.awaited).IsRunning() : ready(entry);
        if (go)
            Resume(t.entry);
        else
            File(t.entry);
    }
    if (outer) inPhase_ = false;
    phaseAt_ = savedAt;
    phaseEnd_ = savedEnd;
    PruneTimers();
    // depth_ is above 0 when this phase was run from inside a routine; ended entries are then left
    // for a later phase to erase.
    if (depth_ == 0 && needsCompact_) Compact();
}

void Scheduler::Compact() {
    needsCompact_ = false;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->finished; }),
        entries_.end());
}

void Scheduler::ResumeFixedStep() {
    // The list is emptied before anything resumes, so a routine that waits for a fixed step again
    // gets the next one, not this one twice.
    TakeAll(fixedStep_);
    RunPhase([](const RoutineEntry& e) { return e.wait == WaitKind::FixedStep; });
}

void Scheduler::ResumeUpdate() {
    const int64_t frame = clock_.frameCount;
    const double t = clock_.time, rt = clock_.unscaledTime;
    TakeAll(nextFrame_);
    TakeAll(conditions_);
    TakeDue(seconds_, t);
    TakeDue(realSeconds_, rt);
    RunPhase([&](const RoutineEntry& e) {
        // WaitForSeconds(0) begun in frame 10 is due at once but has minFrame 11, so it is filed
        // again and resumes in the next frame's update.
        if (frame < e.minFrame) return false;
        switch (e.wait) {
        case WaitKind::Seconds:
            return t >= e.resumeAt - 1e-9;
        case WaitKind::RealSeconds:
            return rt >= e.resumeAt - 1e-9;
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Condition:
            return e.condition() != e.conditionWhile;
        default:
            return false;
        }
    });
}

void Scheduler::ResumeOperations() {
    TakeAll(operations_);
    RunPhase([](const RoutineEntry& e) {
        // minFrame is not tested here, so an operation that finishes in the frame the wait began
        // can end it in that frame.
        return e.wait == WaitKind::Operation && (!e.operation || e.operation->isDone);
    });
}

void Scheduler::ResumeEndOfFrame() {
    TakeAll(endOfFrame_);
    RunPhase([](const RoutineEntry& e) { return e.wait == WaitKind::EndOfFrame; });
}

size_t Scheduler::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; });
}

} // namespace engine
