#pragma once

namespace game {

struct DemoReport {
    int frames = 0;
    int crateHops = 0;
    bool droneArrived = false;
    bool crateDestroyedNull = false;
};

// A small headless scene that exercises the platform core: objects in a hierarchy, a routine that
// waits on game time, a tween with a completion callback, and a deferred destroy seen through a Ref.
// Shown by ./run until the battle itself is playable.
DemoReport runDemoScene(int frames);

} // namespace game
