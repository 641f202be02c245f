#pragma once

#include "engine/core/Object.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Component;
class Time;

// Memory of routine frames and of the scheduler's entries: a pool that keeps what it was given back,
// so robots starting their firing routines in a warm battle do not touch the heap.
void* routineAllocate(std::size_t bytes);
void routineFree(void* p, std::size_t bytes) noexcept;

// What a routine may wait for: co_await one of these inside a Routine.
struct WaitForSeconds {
    float seconds; // scaled time: stops while the time scale is 0
};
struct WaitForSecondsRealtime {
    float seconds; // real time: runs on while the game is paused
};
struct NextFrame {};  // resume after the next frame's update
struct EndOfFrame {}; // resume at the end of this frame, after rendering
struct WaitUntil {
    std::function<bool()> condition; // checked once a frame after update
};

// A timed routine, written as a C++20 coroutine:
//     Routine Blink() { for (;;) { show(); co_await WaitForSeconds{0.5f}; hide(); co_await NextFrame{}; } }
// Awaiting another Routine runs it and resumes when it has finished.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Scaled, Real, NextFrame, EndOfFrame, Until, Child };

    struct promise_type {
        static void* operator new(std::size_t bytes) { return routineAllocate(bytes); }
        static void operator delete(void* p, std::size_t bytes) noexcept { routineFree(p, bytes); }

        Wait wait = Wait::None;
        float seconds = 0;
        std::function<bool()> condition;
        std::optional<Handle> child;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = Wait::Scaled;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            wait = Wait::Real;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = Wait::NextFrame;
            return {};
        }
        std::suspend_always await_transform(EndOfFrame) {
            wait = Wait::EndOfFrame;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = Wait::Until;
            condition = std::move(w.condition);
            return {};
        }
        std::suspend_always await_transform(Routine child) {
            wait = Wait::Child;
            this->child = child.release();
            return {};
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(other.release()) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(m_handle); }
    Handle release() {
        Handle h = m_handle;
        m_handle = nullptr;
        return h;
    }

private:
    Handle m_handle;
};

// Names a running routine; stays safe to use after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    uint64_t id() const { return m_id; }
    bool valid() const { return m_id != 0; }
    void reset() { m_id = 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t m_id = 0;
};

// Runs every routine of a scene. Routines resume after Update (timed waits, next frame, conditions,
// finished children) and at the end of the frame (EndOfFrame).
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : m_time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. Refused (invalid handle) on an inactive owner.
    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle& handle);
    void stopAllOf(const Component& owner);
    bool isRunning(RoutineHandle handle) const;
    size_t runningCount() const;

    void resumeAfterUpdate();
    void resumeEndOfFrame();
    void stopAll();

private:
    struct Entry {
        static void* operator new(std::size_t bytes) { return routineAllocate(bytes); }
        static void operator delete(void* p, std::size_t bytes) noexcept { routineFree(p, bytes); }

        uint64_t id = 0;
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        Routine::Handle handle;
        Routine::Wait wait = Routine::Wait::None;
        double until = 0;
        int yieldFrame = 0;
        std::function<bool()> condition;
        uint64_t child = 0;
        uint64_t parent = 0;
        bool running = false;
        bool dead = false;
    };

    uint64_t launch(Component& owner, Routine::Handle handle, uint64_t parent);
    void resume(Entry& entry);
    void kill(Entry& entry);
    Entry* findEntry(uint64_t id) const;
    bool ready(const Entry& entry, bool endOfFrame) const;
    void compact();

    const Time& m_time;
    std::vector<std::unique_ptr<Entry>> m_entries;
    uint64_t m_nextId = 1;
    int m_depth = 0;
    bool m_endOfFrameWaiting = false; // a routine waits for the end of the frame
    bool m_hasDead = false;           // a routine stopped since the list was last closed up
};

} // namespace engine
