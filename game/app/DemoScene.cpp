/*
 * Builds a small scene, steps it for a given number of frames and reports the outcome: a crate
 * hopping in a routine is destroyed partway while a Ref watches it, and a drone's tween sets a
 * flag on arrival.
 */
#include "game/app/DemoScene.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace game {

namespace {

// Hops its object up and down every half second of game time until stopped.
class CrateHopper : public engine::Component {
public:
    int hops = 0;
    void start() override { startRoutine(hop()); }

private:
    engine::Routine hop() {
        for (;;) {
            co_await engine::WaitForSeconds{0.5f};
            engine::Vec3 p = transform().localPosition();
            // The height flips between 0 and 0.5, so an even number of hops leaves the crate on
            // the ground.
            p.y = p.y > 0 ? 0.0f : 0.5f;
            transform().setLocalPosition(p);
            ++hops;
        }
    }
};

} // namespace

DemoReport runDemoScene(int frames) {
    engine::Runtime& rt = engine::Runtime::current();
    engine::Scene& scene = rt.scene();
    DemoReport report;

    engine::GameObject* depot = scene.createObject("Depot");
    engine::GameObject* crate = scene.createObject("Crate", &depot->transform());
    crate->transform().setLocalPosition({2, 0, 0});
    auto* hopper = crate->addComponent<CrateHopper>();

    engine::GameObject* drone = scene.createObject("Drone");
    scene.tweens()
        .move(drone->transform(), {0, 3, -6}, 1.0f)
        .setEase(engine::Ease::Linear)
        .onComplete([&report] { report.droneArrived = true; });

    engine::Ref<engine::GameObject> crateRef(crate);
    int hopsAtDestroy = 0;
    for (int f = 0; f < frames; ++f) {
        if (f == frames * 3 / 4 && crateRef) {
            // The count is read before the destroy, because the hopper goes with its crate. With
            // 10 frames this happens at frame 7, 30 / 4 rounded down.
            hopsAtDestroy = hopper->hops;
            scene.destroy(crate);
        }
        rt.step();
    }
    report.frames = scene.time().frameCount();
    report.crateHops = hopsAtDestroy;
    report.crateDestroyedNull = !crateRef;
    return report;
}

} // namespace game
