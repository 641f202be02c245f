/*
 * Switches objects and components on and off, moves them between parents and checks who is told,
 * and in what order. Small components write a line to one shared event list from their hooks, and
 * most tests clear it after their setup, act, then compare the whole list. An exact comparison
 * catches missing, extra and misordered calls alike. The later tests step frames to see how starts
 * and updates fit around a switch made in the middle of a frame.
 */
#include "engine/app/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all tests here and not reset between them, so a test that reads it must clear it
// first.
std::vector<std::string> g_events;

class Announcer : public Component {
public:
    void onEnable() override { g_events.push_back("enable " + gameObject().name()); }
    void onDisable() override { g_events.push_back("disable " + gameObject().name()); }
};

TEST(SceneActivation, DeactivatingAParentDisablesItsSubtreeButNotChildrenSwitchedOffThemselves) {
    Runtime rt;
    GameObject* parent = rt.scene().createObject("parent");
    GameObject* child = rt.scene().createObject("child", &parent->transform());
    GameObject* off = rt.scene().createObject("off", &parent->transform());
    // Switched off by its own flag before the parent is touched, so the parent's changes make no
    // difference to whether it is active and it announces neither of them.
    off->setActive(false);
    for (GameObject* go : {parent, child, off}) {
        go->addComponent<Announcer>();
    }
    g_events.clear();

    parent->setActive(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"disable parent", "disable child"}));
    g_events.clear();

    parent->setActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"enable parent", "enable child"}));
    EXPECT_FALSE(off->activeInHierarchy());
}

} // namespace

namespace {

// Switches another branch on from inside its own activation.
class Chain : public Announcer {
public:
    // Null makes this a plain Announcer.
    GameObject* next = nullptr;
    void onEnable() override {
        // Announces itself first, so its own line comes before those of the branch it switches on.
        Announcer::onEnable();
        if (next) {
            next->setActive(true);
        }
    }
};

TEST(SceneActivation, ABranchSwitchedOnFromInsideAnotherActivationLeavesBothWhole) {
    Runtime rt;
    GameObject* parent = rt.scene().createObject("parent");
    GameObject* a = rt.scene().createObject("a", &parent->transform());
    GameObject* b = rt.scene().createObject("b", &parent->transform());
    GameObject* other = rt.scene().createObject("other");
    GameObject* otherChild = rt.scene().createObject("otherChild", &other->transform());
    parent->addComponent<Announcer>();
    a->addComponent<Chain>()->next = other;
    // A second announcer after the Chain on the same object: its line shows that the rest of `a`
    // is still enabled once the nested activation returns.
    a->addComponent<Announcer>();
    b->addComponent<Announcer>();
    other->addComponent<Announcer>();
    otherChild->addComponent<Announcer>();
    // Both branches must be off beforehand, or switching them on would announce nothing.
    parent->setActive(false);
    other->setActive(false);
    g_events.clear();

    // The other branch is enabled whole in the middle of `a`, between its two components, and then
    // the walk goes on to `b`.
    parent->setActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"enable parent", "enable a", "enable other",
                                                  "enable otherChild", "enable a", "enable b"}));
}

// Notes its starts and updates.
class Ticker : public Component {
public:
    void start() override { g_events.push_back("start " + gameObject().name()); }
    void update() override { g_events.push_back("update " + gameObject().name()); }
};

TEST(SceneActivation, ARequeuedComponentStartsAgainAndUpdatesAfterTheOthers) {
    Runtime rt;
    auto* x = rt.scene().createObject("x")->addComponent<Ticker>();
    rt.scene().createObject("y")->addComponent<Ticker>();
    // Gets the first starts and updates of both out of the way, so that a later "start x" can only
    // come from the requeue.
    rt.step(0.1f);
    g_events.clear();

    // `x` was made first, yet after this it updates behind `y`, and it is started again although
    // it had already run.
    rt.scene().requeueComponent(*x);
    rt.step(0.1f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"start x", "update y", "update x"}));
}

} // namespace

namespace {

TEST(SceneActivation, ABranchMovedUnderASwitchedOffParentGoesDarkWithItAndComesBackWhenMovedOut) {
    Runtime rt;
    GameObject* off = rt.scene().createObject("off");
    off->setActive(false);
    GameObject* branch = rt.scene().createObject("branch");
    GameObject* leaf = rt.scene().createObject("leaf", &branch->transform());
    GameObject* born = rt.scene().createObject("born", &off->transform());
    EXPECT_FALSE(born->activeInHierarchy());

    // Moving changes only what the branch inherits; its own flag stays on, which is why moving it
    // back to the root is enough to light the leaf again.
    branch->transform().setParent(&off->transform());
    EXPECT_FALSE(branch->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());

    branch->transform().setParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // `born` was created under a switched-off parent with its own flag on, so it needs no call of
    // its own.
    off->setActive(true);
    EXPECT_TRUE(born->activeInHierarchy());
}

// Switches the other ticker on from its own update, after this frame's starts have run.
class LateSwitch : public Component {
public:
    Ticker* other = nullptr;
    // Runs in each frame; the repeat in the second one finds the ticker already on and causes no
    // second start.
    void update() override { other->setEnabled(true); }
};

TEST(SceneActivation, AComponentSwitchedOnAfterTheFramesStartsStartsInTheNextFrameBeforeItsUpdate) {
    Runtime rt;
    auto* switcher = rt.scene().createObject("switch")->addComponent<LateSwitch>();
    auto* ticker = rt.scene().createObject("t")->addComponent<Ticker>();
    ticker->setEnabled(false);
    switcher->other = ticker;
    g_events.clear();
    // The ticker is switched on during this frame's updates but has not started yet, so it must
    // not update either: the list stays empty.
    rt.step(0.1f);
    EXPECT_TRUE(g_events.empty());
    rt.step(0.1f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"start t", "update t"}));
}

} // namespace

namespace {

// From its update, once armed, switches one ticker off and another (already started) back on.
class Juggler : public Component {
public:
    // Both pointers are used without a check, so they must be set before `armed` is.
    Ticker* off = nullptr;
    Ticker* on = nullptr;
    bool armed = false;
    void update() override {
        g_events.push_back("update juggler");
        if (armed) {
            off->setEnabled(false);
            on->setEnabled(true);
        }
    }
};

TEST(SceneActivation, SwitchesDuringTheUpdatePassTakeEffectForTheComponentsStillToCome) {
    Runtime rt;
    // Made first so that it updates first, with `a` and `b` still to come in the same pass.
    auto* juggler = rt.scene().createObject("juggler")->addComponent<Juggler>();
    auto* a = rt.scene().createObject("a")->addComponent<Ticker>();
    auto* b = rt.scene().createObject("b")->addComponent<Ticker>();
    juggler->off = a;
    juggler->on = b;
    // Starts all three. `b` has to be started before it is switched off, or coming back on it
    // would wait for the next frame's starts.
    rt.step(0.1f);
    b->setEnabled(false);
    rt.step(0.1f);
    g_events.clear();

    juggler->armed = true;
    // `a` loses its update in this very pass and `b` gets one, with no second start.
    rt.step(0.1f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"update juggler", "update b"}));
}

} // namespace
