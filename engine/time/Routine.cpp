/*
 * Manages ownership of a routine's frame and turns each co_await into a wait record. The
 * await_suspend methods find the routine's RoutineEntry through the current scheduler and write
 * down what it waits for; they resume nothing themselves. The scheduler files that record once the
 * routine has suspended. A wait therefore works only in a routine begun by Scheduler::Start, which
 * links the promise to its entry.
 */
#include "engine/time/Routine.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "engine/time/Scheduler.h"

namespace engine {

namespace {
std::function<void(const std::string&)>& ErrorHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}
} // namespace

void SetRoutineErrorHandler(std::function<void(const std::string&)> handler) { ErrorHandler() = std::move(handler); }

// A routine that throws ends there, like any other routine that finishes; the error is logged.
void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrowing the exception in flight recovers its type; one not derived from
        // std::exception keeps the default text.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string line = "Routine ended by an exception: " + what;
    if (ErrorHandler()) ErrorHandler()(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame held until now would leak if it were not destroyed first; o is then emptied so
        // that its destructor leaves the moved frame alone.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Coroutine::IsRunning() const {
    auto e = entry_.lock();
    return e && !e->finished;
}

void Coroutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineEntry& e = Scheduler::Current()->EntryOf(h);
    e.wait = WaitKind::Routine;
    // No minFrame is set, as the end of the awaited routine alone ends this wait. The reference is
    // weak, so waiting does not keep that routine's entry alive.
    e.awaited = entry_;
}

namespace {
RoutineEntry& Prepare(std::coroutine_handle<Routine::promise_type> h, WaitKind kind) {
    Scheduler* s = Scheduler::Current();
    RoutineEntry& e = s->EntryOf(h);
    e.wait = kind;
    // A wait begun in frame 10 gets 11 here, so ResumeUpdate does not end it in the frame it
    // began, even for zero seconds.
    e.minFrame = s->GetClock().frameCount + 1;
    return e;
}
} // namespace

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineEntry& e = Prepare(h, WaitKind::Seconds);
    e.resumeAt = Scheduler::Current()->GetClock().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineEntry& e = Prepare(h, WaitKind::RealSeconds);
    e.resumeAt = Scheduler::Current()->GetClock().unscaledTime + seconds;
}

void WaitForNextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Prepare(h, WaitKind::NextFrame);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Prepare(h, WaitKind::EndOfFrame);
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Prepare(h, WaitKind::FixedStep);
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineEntry& e = Prepare(h, WaitKind::Condition);
    e.condition = condition;
    // The scheduler resumes the routine when the condition's result differs from this flag: false
    // waits for true, and the true set by WaitWhile waits for false.
    e.conditionWhile = false;
}

void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineEntry& e = Prepare(h, WaitKind::Condition);
    e.condition = condition;
    e.conditionWhile = true;
}

void WaitForOperation::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineEntry& e = Prepare(h, WaitKind::Operation);
    e.operation = op;
}

} // namespace engine
