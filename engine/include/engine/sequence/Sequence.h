#pragma once
// Timed sequences: C++20 coroutines hosted by a behaviour and resumed once per frame.
//   engine::Sequence Door::open() { co_await wait(2.0f); ... }
//   startSequence(open());
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Behaviour;

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Child };

struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

class Sequence {
public:
    struct promise_type {
        Behaviour* host = nullptr;
        uint64_t id = 0;
        WaitKind wait = WaitKind::None;
        double until = 0;            // game or real time to resume at
        uint64_t suspendedFrame = 0; // frame in which it last suspended
        std::function<bool()> pred;  // WaitUntil
        uint64_t child = 0;          // WaitChild: id of the child sequence
        bool done = false;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
// Common suspension logic: records the wait on the promise and the frame it began in.
void suspendOn(Sequence::promise_type& p, WaitKind kind, double until);
double gameNow();
double realNow();
}  // namespace detail

struct WaitGameTime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        detail::suspendOn(h.promise(), WaitKind::GameTime, detail::gameNow() + seconds);
    }
    void await_resume() const noexcept {}
};
struct WaitRealTime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        detail::suspendOn(h.promise(), WaitKind::RealTime, detail::realNow() + seconds);
    }
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::suspendOn(h.promise(), WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::suspendOn(h.promise(), WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return pred && pred(); }
    void await_suspend(Sequence::Handle h) {
        detail::suspendOn(h.promise(), WaitKind::Until, 0);
        h.promise().pred = std::move(pred);
    }
    void await_resume() const noexcept {}
};
// Starts a child sequence on the same host and waits until it has finished.
struct RunChild {
    Sequence child;
    Behaviour* host;
    uint64_t childId = 0;
    bool await_ready();
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Free-standing forms of the waits, for sequences written outside a behaviour.
inline WaitGameTime wait(float s) { return {s}; }
inline WaitRealTime waitRealtime(float s) { return {s}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitEndOfFrame endOfFrame() { return {}; }
inline WaitUntil until(std::function<bool()> p) { return {std::move(p)}; }

}  // namespace engine
