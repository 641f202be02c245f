/*
 * Drives routines and tweens on a live scene by stepping the runtime by hand, then checks how far
 * each has got. Routines are started through a component, so the state of its object decides
 * whether they may start and when they end; tweens are set on a transform or on a getter and
 * setter pair. Most checks count resumptions or completions over a stretch of simulated time, with
 * game time sometimes frozen at scale 0. The last tests cover work that first appears after frames
 * in which nothing waited for the end of the frame or the late pass.
 */
#include "support/TestRuntime.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
protected:
    // Each member is built from the one above it, so the declaration order matters: the runtime
    // must exist before its scene, the scene before the object, the object before its component.
    Runtime rt{testing_support::testOptions()};
    Scene& scene = rt.scene();
    GameObject* go = scene.createObject("Host");
    Host* host = go->addComponent<Host>();
};

// Has no exit of its own, so it ends only when something stops it. The counter is held by
// reference across every wait and must be alive whenever the runtime is stepped.
Routine countEvery(float seconds, int& counter) {
    for (;;) {
        co_await WaitForSeconds{seconds};
        ++counter;
    }
}

Routine countRealEvery(float seconds, int& counter) {
    for (;;) {
        co_await WaitForSecondsRealtime{seconds};
        ++counter;
    }
}

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWait) {
    int before = 0, after = 0;
    // The counters come in as reference parameters, not captures: a coroutine keeps its parameters
    // in its own frame, while captures stay in the lambda object.
    auto body = [](int& b, int& a) -> Routine {
        ++b;
        co_await NextFrame{};
        ++a;
    };
    // The body runs inside this call up to its first wait, which is why `before` is 1 with no
    // frame stepped.
    RoutineHandle h = host->startRoutine(body(before, after));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(scene.routines().isRunning(h));
    rt.step();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(scene.routines().isRunning(h)) << "finished routines are gone";
}

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroWhileRealWaitsRunOn) {
    int scaled = 0, real = 0;
    host->startRoutine(countEvery(0.5f, scaled));
    host->startRoutine(countRealEvery(0.5f, real));
    rt.stepSeconds(1.0f);
    EXPECT_EQ(scaled, 2);
    EXPECT_EQ(real, 2);
    scene.time().setTimeScale(0);
    // Another second at scale 0 adds two more half-second waits to the real count, 2 to 4, and
    // none to the scaled one.
    rt.stepSeconds(1.0f);
    EXPECT_EQ(scaled, 2) << "game time is paused";
    EXPECT_EQ(real, 4);
    EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.0f);
    EXPECT_GT(scene.time().unscaledDeltaTime(), 0.0f);
}

TEST_F(RoutineTest, StopsByHandleByDeactivationAndByDestroy) {
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = host->startRoutine(countEvery(0.1f, a));
    GameObject* other = scene.createObject("Other");
    auto* h2 = other->addComponent<Host>();
    h2->startRoutine(countEvery(0.1f, b));
    GameObject* third = scene.createObject("Third");
    auto* h3 = third->addComponent<Host>();
    h3->startRoutine(countEvery(0.1f, c));
    // Waits of 0.1 s end at about 0.1 and 0.2 s, so 0.25 s gives each counter 2 and leaves a
    // margin before the third.
    rt.stepSeconds(0.25f);
    EXPECT_EQ(a, 2);
    host->stopRoutine(ha);
    other->setActive(false);
    scene.destroy(third);
    // Half a second is long enough for about five more counts, so a routine that survived its stop
    // would show clearly.
    rt.stepSeconds(0.5f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2) << "deactivating the object stops its routines";
    other->setActive(true);
    rt.stepSeconds(0.5f);
    EXPECT_EQ(b, 2) << "and they do not come back on reactivation";
    EXPECT_EQ(c, 2);
    EXPECT_EQ(scene.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, RefusedOnAnInactiveObject) {
    int n = 0;
    go->setActive(false);
    // Captures only from here on, so the single warning counted belongs to the refused start.
    LogCapture log;
    RoutineHandle h = host->startRoutine(countEvery(0.1f, n));
    EXPECT_FALSE(h.valid());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAndChildrenAreAwaited) {
    int phase = 0;
    auto child = [](int& p) -> Routine {
        co_await NextFrame{};
        p = 2;
    };
    // This lambda captures `child`, so the lambda object itself must outlive the routine; it is a
    // named local for that reason and not a temporary.
    auto parent = [&](int& p) -> Routine {
        co_await EndOfFrame{};
        p = 1;
        co_await child(p);
        p = 3;
    };
    host->startRoutine(parent(phase));
    EXPECT_EQ(phase, 0);
    rt.step();
    EXPECT_EQ(phase, 1) << "end-of-frame resumes in the frame it was asked in";
    // The parent reached `co_await child(p)` in the first step, and the child ran on to its own
    // wait. This step finishes the child (phase 2), but the parent goes on only in the next one
    // (phase 3).
    rt.step();
    EXPECT_EQ(phase, 2);
    rt.step();
    EXPECT_EQ(phase, 3);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    bool done = false;
    auto body = [](bool& f, bool& d) -> Routine {
        // The predicate reads the caller's flag through the reference, so a change made between
        // steps is seen at the next check.
        co_await WaitUntil{[&f] { return f; }};
        d = true;
    };
    host->startRoutine(body(flag, done));
    rt.stepFrames(3);
    EXPECT_FALSE(done);
    flag = true;
    rt.step();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, AnExceptionStopsOnlyThatRoutineWithALog) {
    auto bad = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    int n = 0;
    host->startRoutine(bad());
    host->startRoutine(countEvery(0.1f, n));
    LogCapture log;
    // The throw comes after the first wait, so it happens during this stepping and not in
    // `startRoutine`. The neighbour still gets its three counts in 0.3 s.
    rt.stepSeconds(0.3f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "boom"));
    EXPECT_EQ(n, 3);
}

// --- tweens ---

class TweenTest : public RoutineTest {};

TEST_F(TweenTest, MovesToTheEndAndCallsCompletionOnce) {
    int completed = 0;
    scene.tweens().move(go->transform(), {10, 0, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] {
        ++completed;
    });
    rt.stepSeconds(0.5f);
    // Linear from 0 to 10 in one second passes 5 at the half. The tolerance of 0.2 allows for 0.02
    // s of difference in timing.
    EXPECT_NEAR(go->transform().position().x, 5.0f, 0.2f);
    // Brings the total to 1.1 s, past the end: the value must stop at 10 exactly and the tween
    // must leave the active list.
    rt.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(scene.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    int completed = 0;
    TweenHandle a =
        scene.tweens().localMove(go->transform(), {0, 400, 0}, 1.0f).onComplete([&] { ++completed; });
    rt.stepSeconds(0.3f);
    // A plain kill leaves the value where it is and skips the completion callback. The ease is not
    // set here, so only the range is checked, then that `y` holds still.
    a.kill();
    const float y = go->transform().localPosition().y;
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, 400.0f);
    rt.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, y);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(a.isActive());

    TweenHandle b =
        scene.tweens().localMove(go->transform(), {0, 0, 0}, 1.0f).onComplete([&] { ++completed; });
    rt.step();
    // With `true` the tween jumps to its end value and calls completion, though only one frame of
    // its second has run.
    b.kill(true);
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ScaledTweensPauseAtTimeScaleZeroAndRealOnesDoNot) {
    scene.tweens().move(go->transform(), {1, 0, 0}, 0.5f);
    GameObject* other = scene.createObject("Other");
    scene.tweens().move(other->transform(), {1, 0, 0}, 0.5f).setIgnoreTimeScale(true);
    bool called = false;
    scene.tweens().delayedCall(
        0.4f, [&] { called = true; }, true);
    // Set before the first step, so the scaled tween never gets any time and its x stays exactly
    // 0. The real second that follows outlasts both the 0.5 s tween and the 0.4 s call.
    scene.time().setTimeScale(0);
    rt.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 0.0f);
    EXPECT_FLOAT_EQ(other->transform().position().x, 1.0f);
    EXPECT_TRUE(called) << "real-time delayed calls run while paused";
}

TEST_F(TweenTest, LateTweensRunAfterLateUpdateAndDieWithTheirObject) {
    scene.tweens().move(go->transform(), {3, 0, 0}, 0.5f).setUpdate(TweenUpdate::Late).setEase(Ease::Linear);
    rt.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 3.0f);
    GameObject* other = scene.createObject("Other");
    bool completed = false;
    scene.tweens().move(other->transform(), {1, 0, 0}, 0.5f).onComplete([&] { completed = true; });
    // Destroyed before any step, with the tween still pending; the second stepped next would have
    // been enough to complete it.
    scene.destroy(other);
    rt.stepSeconds(1.0f);
    EXPECT_FALSE(completed) << "a tween on a destroyed object stops silently";
}

TEST_F(TweenTest, ShakeEndsExactlyWhereItStarted) {
    go->transform().setLocalPosition({1, 2, 3});
    scene.tweens().shakePosition(go->transform(), 0.5f, {0.3f, 0.3f, 0}, 10, 90, true);
    rt.stepSeconds(0.2f);
    EXPECT_GT(glm::length(go->transform().localPosition() - Vec3(1, 2, 3)), 0.0f);
    rt.stepSeconds(0.4f);
    // Compared exactly, not within a tolerance: the end has to restore the starting position
    // itself, with no rounding left over from the offsets.
    EXPECT_EQ(go->transform().localPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, KillByTargetAndColourTween) {
    scene.tweens().move(go->transform(), {1, 0, 0}, 1.0f);
    scene.tweens().rotate(go->transform(), {0, 90, 0}, 1.0f);
    // The tweens were set on the transform but are found by its game object; the result is the
    // number killed, here the move and the rotation.
    EXPECT_EQ(scene.tweens().kill(go), 2);
    Color c{0, 0, 0, 0};
    scene.tweens().to([&] { return c; }, [&](const Color& v) { c = v; }, Color{0, 0, 0, 1}, 0.5f);
    rt.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

} // namespace

// Starts `act` from its lateUpdate once: after the update pass, before the late tweens and the end of
// the frame.
class LateStarter : public Component {
public:
    std::function<void()> act;
    void lateUpdate() override {
        if (act) {
            act();
            // Cleared after the call, not before, so the function object is still alive while it
            // runs.
            act = nullptr;
        }
    }
};

// The end of the frame and the late tweens are passed over while nothing waits for them: whatever
// comes to wait later, from outside the frame or from a lateUpdate, is still served in its frame.
TEST_F(RoutineTest, EndOfFrameWaitsAfterAQuietSpellAreServedInTheirFrame) {
    auto* late = go->addComponent<LateStarter>();
    rt.stepFrames(3); // nothing waits for the end of the frame
    int ends = 0;
    // Each start has its own loop of three, while `ends` is shared and never reset. The first run
    // takes it to 3 and two of the four later frames add nothing; the second run then takes it to
    // 4.
    auto everyEnd = [](int& n) -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await EndOfFrame{};
            ++n;
        }
    };
    late->act = [&] { host->startRoutine(everyEnd(ends)); };
    rt.step();
    EXPECT_EQ(ends, 1) << "asked for in a lateUpdate, served at the end of that frame";
    rt.stepFrames(4);
    EXPECT_EQ(ends, 3);
    host->startRoutine(everyEnd(ends));
    rt.step();
    EXPECT_EQ(ends, 4);
}

TEST_F(TweenTest, LateTweensAfterAQuietSpellRunWhetherPausedOrSetLateInALateUpdate) {
    rt.stepFrames(3); // no late tween yet
    // Paused before its first frame, so the late pass has a tween to keep but nothing to move.
    // Once played, 0.5 s covers its 0.25 s.
    TweenHandle paused = scene.tweens()
                             .move(go->transform(), {3, 0, 0}, 0.25f)
                             .setUpdate(TweenUpdate::Late)
                             .setEase(Ease::Linear);
    paused.pause();
    rt.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 0.0f);
    paused.play();
    rt.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 3.0f) << "a late tween paused through frames runs on";

    GameObject* other = scene.createObject("Other");
    auto* late = other->addComponent<LateStarter>();
    rt.stepFrames(3); // the late tweens are done
    // Starts at -1 so that a callback that never ran can be told from one that saw the object
    // still at 0.
    float seen = -1;
    late->act = [&] {
        // With zero duration the tween completes in the first pass that runs it, so one step is
        // enough to show whether this frame's late pass picked it up.
        scene.tweens().move(other->transform(), {1, 0, 0}, 0.0f).setUpdate(TweenUpdate::Late).onComplete([&] {
            seen = other->transform().position().x;
        });
    };
    rt.step();
    EXPECT_FLOAT_EQ(seen, 1.0f) << "set late in a lateUpdate, run in that frame's late pass";
}
