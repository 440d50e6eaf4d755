/*
 * Lets game code be written as coroutines that pause at co_await, and defines the record they
 * leave of what they wait for. An awaiter stores its wait kind and data in the coroutine's promise
 * and suspends; whoever holds the handle reads the promise to decide when to resume. Routine owns
 * the coroutine frame until release() hands it over. AsyncOperation is a shared view of work that
 * finishes later and can be awaited through done().
 */
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Handle.h"

namespace rf {

// Shared progress of something that finishes later (a scene load, a web request).
struct AsyncState {
    float progress = 0.0f;
    bool done = false;
    // Waiting ends on `done` alone and co_await returns nothing, so a routine has to check this
    // itself afterwards.
    bool failed = false;
    bool allowActivation = true;  // scene loads hold the switch while this is false
};

// Copies share one state, so a change through one is seen by all. A default-made operation has no
// state: its queries return false or 0 and its setter does nothing.
class AsyncOperation {
public:
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<AsyncState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool done() const { return state_ && state_->done; }
    bool failed() const { return state_ && state_->failed; }
    float progress() const { return state_ ? state_->progress : 0.0f; }
    // False without a state, although a fresh AsyncState starts with true.
    bool allowActivation() const { return state_ && state_->allowActivation; }
    void setAllowActivation(bool allow) {
        if (state_) state_->allowActivation = allow;
    }
    const std::shared_ptr<AsyncState>& state() const { return state_; }

private:
    std::shared_ptr<AsyncState> state_;
};

enum class WaitKind : uint8_t {
    None,           // runnable
    ScaledSeconds,  // stands still while the time scale is 0
    RealSeconds,
    NextFrame,
    EndOfFrame,
    Until,
    Async,
};

// A type of its own, so a plain Handle does not convert to it by accident.
struct RoutineId : Handle {};

// The return type of a routine: `Routine MyComponent::blink() { co_await rf::seconds(1); }`.
// Start it with Component::startRoutine; it runs at once until its first wait.
class Routine {
public:
    struct promise_type {
        // Tells which of the fields below counts. An awaiter sets only its own and leaves the
        // others as they were, so a condition from an earlier wait may still be stored.
        WaitKind wait = WaitKind::None;
        double amount = 0.0;  // seconds, for the timed waits
        std::function<bool()> condition;
        std::shared_ptr<AsyncState> async;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Creating a routine runs none of its body; the first resume does. The handle can thus be
        // stored before any of the code runs.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Keeps the frame alive after the body ends, so the handle can still be asked whether it
        // is done. The owner of the handle must then destroy it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // An exception that escapes a routine ends the program.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    // The source is left empty, so the frame has one owner and is destroyed once.
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        // Without this test, moving a routine onto itself would destroy the frame it is meant to
        // keep.
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // After this call the destructor does nothing, and the caller must destroy the frame.
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaiters are plain values: no references into the caller's frame, nothing to destroy.
struct WaitAwaiter {
    WaitKind kind;
    double amount;
    // Suspends even for seconds(0), so control goes back to the resumer at each timed or frame
    // wait.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().amount = amount;
    }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> condition;
    // The condition is tested right away; if it already holds, the routine goes on without
    // suspending.
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        // Moved into the promise, since that is what the holder of the handle can reach.
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

struct AsyncAwaiter {
    std::shared_ptr<AsyncState> state;
    // A missing state counts as finished, so awaiting an invalid operation does not block.
    bool await_ready() const noexcept { return !state || state->done; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Async;
        // The promise now shares ownership, which keeps the state alive even if each
        // AsyncOperation for it is gone.
        h.promise().async = std::move(state);
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter seconds(double s) { return {WaitKind::ScaledSeconds, s}; }
inline WaitAwaiter realSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0.0}; }
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0.0}; }
inline UntilAwaiter until(std::function<bool()> condition) { return {std::move(condition)}; }
// Copies the shared pointer, so `op` itself need not outlive the wait.
inline AsyncAwaiter done(const AsyncOperation& op) { return {op.state()}; }

}  // namespace rf
