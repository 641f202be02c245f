#pragma once

#include "engine/core/Math.h"

#include <deque>
#include <initializer_list>
#include <string_view>

namespace engine {
class GameObject;
class Input;
} // namespace engine

namespace game {

class ViewModuleManager;

// The centre of a screen element in window pixels, where a finger presses it.
engine::Vec2 CentreOf(const engine::GameObject& g);
// Whether the view is open and nothing opened after it (drawn above it) is showing; the views named
// in `seeThrough` (notices that take no touch) do not count.
bool ViewOnTop(const ViewModuleManager& views, std::string_view name,
               std::initializer_list<std::string_view> seeThrough = {});

// One finger's gestures, fed to the engine's input one step per frame: presses, drags and pauses.
class TouchScript {
public:
    // Down and up on the element's centre, then `settleFrames` frames for the screen to answer.
    void Tap(const engine::GameObject& target, int settleFrames);
    void TapAt(engine::Vec2 at, int settleFrames);
    // Down on the area's centre, `dx` pixels sideways in six moves, up; then the settle.
    void Swipe(const engine::GameObject& area, float dx, int settleFrames);
    void Wait(int frames);
    // Feeds the next step of the script; false when nothing is queued.
    bool Feed(engine::Input& input);
    bool Empty() const { return m_steps.empty(); }

private:
    struct Step {
        enum class Kind { Down, Move, Up, Wait } kind;
        engine::Vec2 at;
    };
    std::deque<Step> m_steps;
};

} // namespace game
