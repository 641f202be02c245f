#pragma once

#include "engine/core/FifoQueue.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <set>
#include <vector>

namespace engine {

enum class Key { Escape, Space, Enter, O, R, P, Left, Right, Up, Down, Count };

// One finger or key event as the frame that took it in saw it: what a replay file keeps.
struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
    uint64_t frame = 0; // the frame (counted from 0 at the first beginFrame) that took the event in
    Kind kind = Kind::PointerDown;
    Vec2 position{0};      // pointer events only
    Key key = Key::Escape; // key events only
};

// The finger (mouse button 0) and the keys, sampled once per frame. Window events and the
// autopilot both feed it through the inject calls; the game reads it like a phone's touch.
// Positions are in window pixels with the origin at the bottom-left corner.
class Input {
public:
    // Queue events; they take effect at the next beginFrame.
    void injectPointerDown(const Vec2& position);
    void injectPointerUp(const Vec2& position);
    void injectPointerMove(const Vec2& position);
    void injectKeyDown(Key key);
    void injectKeyUp(Key key);
    // Press and release within one frame (a tap); the release lands in the following frame.
    void injectTap(const Vec2& position);

    void beginFrame();
    void reset();

    // Recording keeps every event as a frame takes it in, whoever injected it (the window or the
    // built-in player), so that a replay can feed the same events to the same frames.
    void startRecording() { m_recording = true; }
    const std::vector<InputEvent>& recorded() const { return m_recorded; }
    // From now on the frames take in these events (in frame order) and nothing that is injected:
    // the window's and the built-in player's events are dropped while a replay plays.
    void startReplay(std::vector<InputEvent> events);
    bool replaying() const { return m_replaying; }
    // The frames begun so far.
    uint64_t frame() const { return m_frame; }

    bool pointerDown() const { return m_pointerDown; } // pressed this frame
    bool pointerHeld() const { return m_pointerHeld; }
    bool pointerUp() const { return m_pointerUp; } // released this frame
    Vec2 pointerPosition() const { return m_position; }
    int touchCount() const { return m_pointerHeld || m_pointerUp ? 1 : 0; }

    bool keyDown(Key key) const { return m_keysDown.count(key) > 0; }
    bool keyHeld(Key key) const { return m_keysHeld.count(key) > 0; }
    bool keyUp(Key key) const { return m_keysUp.count(key) > 0; }

private:
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, FrameBreak };
    struct Event {
        Kind kind;
        Vec2 position{0};
        Key key = Key::Escape;
    };
    void push(const Event& e);
    void apply(const Event& e);
    FifoQueue<Event> m_queue; // keeps its room, so feeding the finger every frame stays off the heap
    bool m_recording = false;
    bool m_replaying = false;
    std::vector<InputEvent> m_recorded;
    std::vector<InputEvent> m_replay;
    size_t m_replayNext = 0;
    uint64_t m_frame = 0;
    bool m_pointerDown = false;
    bool m_pointerHeld = false;
    bool m_pointerUp = false;
    Vec2 m_position{0};
    std::set<Key> m_keysDown, m_keysHeld, m_keysUp;
};

} // namespace engine
