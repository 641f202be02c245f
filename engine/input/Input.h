#pragma once

#include "engine/core/Math.h"

#include <deque>
#include <set>

namespace engine {

enum class Key { Escape, Space, Enter, O, R, P, Left, Right, Up, Down, Count };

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
    std::deque<Event> m_queue;
    bool m_pointerDown = false;
    bool m_pointerHeld = false;
    bool m_pointerUp = false;
    Vec2 m_position{0};
    std::set<Key> m_keysDown, m_keysHeld, m_keysUp;
};

} // namespace engine
