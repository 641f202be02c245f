/*
 * Collects pointer and key events and turns them into state that is sampled once per frame. The
 * inject calls only fill a queue; beginFrame() clears the last frame's down and up marks, then
 * runs replayed or queued events through apply(), which updates marks and held state and does the
 * recording.
 */
#include "engine/input/Input.h"

#include <utility>

namespace engine {

void Input::push(const Event& e) {
    if (!m_replaying) {
        m_queue.push_back(e);
    }
}

void Input::injectPointerDown(const Vec2& p) {
    push({Kind::PointerDown, p});
}
void Input::injectPointerUp(const Vec2& p) {
    push({Kind::PointerUp, p});
}
void Input::injectPointerMove(const Vec2& p) {
    push({Kind::PointerMove, p});
}
void Input::injectKeyDown(Key k) {
    push({Kind::KeyDown, {}, k});
}
void Input::injectKeyUp(Key k) {
    push({Kind::KeyUp, {}, k});
}

void Input::injectTap(const Vec2& p) {
    push({Kind::PointerDown, p});
    // Splits the tap over two frames, so the game sees the pointer held in between.
    push({Kind::FrameBreak, p});
    push({Kind::PointerUp, p});
}

void Input::startReplay(std::vector<InputEvent> events) {
    m_replay = std::move(events);
    // The frame counter is not rewound: events numbered at or before the current frame all arrive
    // at the next beginFrame().
    m_replayNext = 0;
    m_replaying = true;
    m_queue.clear();
}

void Input::apply(const Event& e) {
    if (m_recording && e.kind != Kind::FrameBreak) {
        // The cast needs both Kind enums to list their first five values in the same order.
        m_recorded.push_back({m_frame, static_cast<InputEvent::Kind>(e.kind), e.position, e.key});
    }
    switch (e.kind) {
    case Kind::PointerDown:
        m_position = e.position;
        // A second press while held moves the position but gives no new down mark.
        if (!m_pointerHeld) {
            m_pointerDown = true;
            m_pointerHeld = true;
        }
        break;
    case Kind::PointerUp:
        m_position = e.position;
        if (m_pointerHeld) {
            m_pointerUp = true;
            m_pointerHeld = false;
        }
        break;
    case Kind::PointerMove:
        m_position = e.position;
        break;
    case Kind::KeyDown:
        if (!m_keysHeld.count(e.key)) {
            m_keysDown.insert(e.key);
            m_keysHeld.insert(e.key);
        }
        break;
    case Kind::KeyUp:
        // erase() returns 0 for a key that was not held, so a stray release leaves no up mark.
        if (m_keysHeld.erase(e.key)) {
            m_keysUp.insert(e.key);
        }
        break;
    case Kind::FrameBreak:
        break;
    }
}

void Input::beginFrame() {
    m_pointerDown = false;
    m_pointerUp = false;
    m_keysDown.clear();
    m_keysUp.clear();
    if (m_replaying) {
        for (; m_replayNext < m_replay.size() && m_replay[m_replayNext].frame <= m_frame; ++m_replayNext) {
            const InputEvent& r = m_replay[m_replayNext];
            apply({static_cast<Kind>(r.kind), r.position, r.key});
        }
    }
    while (!m_queue.empty()) {
        const Event e = m_queue.front();
        m_queue.pop_front();
        if (e.kind == Kind::FrameBreak) {
            break; // the rest belongs to the next frame
        }
        apply(e);
    }
    // Counted last, so recording and replay both number the first frame 0.
    ++m_frame;
}

// Recording, replay, frame count and pointer position carry on.
void Input::reset() {
    m_queue.clear();
    m_pointerDown = m_pointerHeld = m_pointerUp = false;
    m_keysDown.clear();
    m_keysHeld.clear();
    m_keysUp.clear();
}

} // namespace engine
