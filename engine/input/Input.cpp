#include "engine/input/Input.h"

namespace engine {

void Input::injectPointerDown(const Vec2& p) { m_queue.push_back({Kind::PointerDown, p}); }
void Input::injectPointerUp(const Vec2& p) { m_queue.push_back({Kind::PointerUp, p}); }
void Input::injectPointerMove(const Vec2& p) { m_queue.push_back({Kind::PointerMove, p}); }
void Input::injectKeyDown(Key k) { m_queue.push_back({Kind::KeyDown, {}, k}); }
void Input::injectKeyUp(Key k) { m_queue.push_back({Kind::KeyUp, {}, k}); }

void Input::injectTap(const Vec2& p) {
    m_queue.push_back({Kind::PointerDown, p});
    m_queue.push_back({Kind::FrameBreak, p});
    m_queue.push_back({Kind::PointerUp, p});
}

void Input::beginFrame() {
    m_pointerDown = false;
    m_pointerUp = false;
    m_keysDown.clear();
    m_keysUp.clear();
    while (!m_queue.empty()) {
        const Event e = m_queue.front();
        m_queue.pop_front();
        if (e.kind == Kind::FrameBreak) {
            break; // the rest belongs to the next frame
        }
        switch (e.kind) {
        case Kind::PointerDown:
            m_position = e.position;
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
            if (m_keysHeld.erase(e.key)) {
                m_keysUp.insert(e.key);
            }
            break;
        case Kind::FrameBreak:
            break;
        }
    }
}

void Input::reset() {
    m_queue.clear();
    m_pointerDown = m_pointerHeld = m_pointerUp = false;
    m_keysDown.clear();
    m_keysHeld.clear();
    m_keysUp.clear();
}

} // namespace engine
