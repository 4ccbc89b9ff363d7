#include "engine/time/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
Scheduler* currentScheduler = nullptr;
}

Scheduler::Scheduler(Clock& clock) : clock_(clock) {}

Scheduler::~Scheduler() {
    if (currentScheduler == this) currentScheduler = nullptr;
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

Scheduler* Scheduler::Current() { return currentScheduler; }
void Scheduler::SetCurrent(Scheduler* s) { currentScheduler = s; }

RoutineEntry& Scheduler::EntryOf(std::coroutine_handle<Routine::promise_type> h) { return *h.promise().entry; }

Coroutine Scheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto e = std::make_shared<RoutineEntry>();
    e->handle = routine.Release();
    e->owner = owner;
    e->id = nextId_++;
    e->handle.promise().entry = e.get();
    entries_.push_back(e);
    Resume(e);
    return Coroutine(e);
}

void Scheduler::Resume(const std::shared_ptr<RoutineEntry>& e) {
    Scheduler* previous = currentScheduler;
    currentScheduler = this;
    e->wait = WaitKind::None;
    e->condition = nullptr;
    e->operation.reset();
    e->running = true;
    ++depth_;
    e->handle.resume();
    --depth_;
    e->running = false;
    currentScheduler = previous;
    if (e->handle.done() || e->stopRequested) Retire(e);
}

void Scheduler::Retire(const std::shared_ptr<RoutineEntry>& e) {
    if (e->finished) return;
    e->finished = true;
    if (e->handle) {
        auto h = e->handle;
        e->handle = {};
        h.destroy();
    }
    e->condition = nullptr;
    e->operation.reset();
    needsCompact_ = true;
}

void Scheduler::Stop(const Coroutine& c) {
    auto e = c.Entry().lock();
    if (!e || e->finished) return;
    if (e->running) e->stopRequested = true;
    else Retire(e);
}

void Scheduler::StopOwner(const void* owner) {
    // Retiring can destroy frames whose locals stop further routines, so walk a copy.
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->owner != owner || e->finished) continue;
        if (e->running) e->stopRequested = true;
        else Retire(e);
    }
}

void Scheduler::StopAll() {
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->finished) continue;
        if (e->running) e->stopRequested = true;
        else Retire(e);
    }
}

template <class Pred> void Scheduler::ResumeWhere(Pred ready) {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        RoutineEntry& entry = *entries_[i];
        if (entry.finished || entry.running || entry.wait == WaitKind::None) continue;
        bool go = entry.wait == WaitKind::Routine ? !Coroutine(entry.awaited).IsRunning() : ready(entry);
        // The copy keeps the entry alive while its routine runs and the list may grow.
        if (go) Resume(std::shared_ptr<RoutineEntry>(entries_[i]));
    }
    if (depth_ == 0 && needsCompact_) Compact();
}

void Scheduler::Compact() {
    needsCompact_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->finished; }),
                   entries_.end());
}

void Scheduler::ResumeFixedStep() {
    ResumeWhere([](const RoutineEntry& e) { return e.wait == WaitKind::FixedStep; });
}

void Scheduler::ResumeUpdate() {
    const int64_t frame = clock_.frameCount;
    const double t = clock_.time, rt = clock_.unscaledTime;
    ResumeWhere([&](const RoutineEntry& e) {
        if (frame < e.minFrame) return false;
        switch (e.wait) {
        case WaitKind::Seconds: return t >= e.resumeAt - 1e-9;
        case WaitKind::RealSeconds: return rt >= e.resumeAt - 1e-9;
        case WaitKind::NextFrame: return true;
        case WaitKind::Condition: return e.condition() != e.conditionWhile;
        default: return false;
        }
    });
}

void Scheduler::ResumeOperations() {
    ResumeWhere([](const RoutineEntry& e) {
        return e.wait == WaitKind::Operation && (!e.operation || e.operation->isDone);
    });
}

void Scheduler::ResumeEndOfFrame() {
    ResumeWhere([](const RoutineEntry& e) { return e.wait == WaitKind::EndOfFrame; });
}

size_t Scheduler::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; });
}

} // namespace engine
