#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/time/AsyncOperation.h"

namespace engine {

class Scheduler;

// Where the error of a routine that ends by an exception goes (stderr until set).
void SetRoutineErrorHandler(std::function<void(const std::string&)> handler);
struct RoutineEntry;

// The return type of a timed routine (IE_...). The body does not run until the routine is handed to
// StartCoroutine, which runs it at once up to its first wait.
class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// A handle to a started routine: stops it, or is awaited by another routine. Safe after the routine ends.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<RoutineEntry> e) : entry_(std::move(e)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    const std::weak_ptr<RoutineEntry>& Entry() const { return entry_; }

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const {}

private:
    std::weak_ptr<RoutineEntry> entry_;
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, FixedStep, Condition, Operation, Routine };

struct WaitBase {
    bool await_ready() const { return false; }
    void await_resume() const {}
};

// Scaled seconds; always at least one frame, frozen while the time scale is 0.
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

struct WaitForNextFrame : WaitBase {
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

// Resumes after the frame has rendered, also while paused.
struct WaitForEndOfFrame : WaitBase {
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

struct WaitForFixedUpdate : WaitBase {
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

// Checked once a frame after Update, from the next frame on.
struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

struct WaitWhile : WaitBase {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

// Waits until an asynchronous operation is done.
struct WaitForOperation : WaitBase {
    explicit WaitForOperation(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    std::shared_ptr<AsyncOperation> op;
    bool await_ready() const { return !op || op->isDone; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

} // namespace engine
