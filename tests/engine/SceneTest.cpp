/*
 * Runs the scene's object and component model inside a real Runtime and compares the callbacks
 * that came out with exact expected lists. Recorder components append "label:callback" entries to
 * the fixture's vector through a global pointer, so one comparison checks order, repeats and
 * absences together. Switching objects on and off acts at once, while destroying only marks, and
 * rt.step() finishes the job; that is why tests look at the state both before and after a step.
 * Later tests cover lookups, sibling order, transform conversion, creation of components by name
 * and scene systems.
 */
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The scene constructs the recorders, so they find their output through this global rather than
// through a constructor argument. While it is null, callbacks are dropped.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
public:
    // Read afresh at each callback. A label set after addComponent on an active object comes too
    // late for awake and enable, which are then logged as "r".
    std::string label = "r";
    void awake() override { log("awake"); }
    void onEnable() override { log("enable"); }
    void start() override { log("start"); }
    void update() override { log("update"); }
    void lateUpdate() override { log("late"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }

private:
    void log(const char* what) {
        if (g_calls) {
            g_calls->push_back(label + ":" + what);
        }
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    // The members die in reverse order, calls before rt. Clearing the pointer first keeps a
    // callback that runs while rt is torn down from pushing into a vector that no longer exists.
    void TearDown() override { g_calls = nullptr; }
    // Must stay declared before scene, whose initialiser calls rt.scene().
    Runtime rt{testing_support::testOptions()};
    Scene& scene = rt.scene();
    std::vector<std::string> calls;
};

TEST_F(SceneTest, LifecycleRunsInEngineOrder) {
    GameObject* go = scene.createObject("A");
    go->addComponent<Recorder>();
    // Nothing has stepped yet: adding a component to an active object runs awake and onEnable
    // inside addComponent, while start waits for the first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:awake", "r:enable"}));
    rt.step();
    rt.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:late",
                                               "r:update", "r:late"}));
    calls.clear();
    // Going off and on again logs one disable and one enable. The step in between adds nothing,
    // and neither awake nor start is repeated.
    go->setActive(false);
    rt.step();
    go->setActive(true);
    scene.destroy(go);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:disable", "r:enable"}))
        << "destroy waits for the frame's end";
    rt.step();
    // An object marked for destroy gets no more updates; its callbacks run at the frame's end.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:disable", "r:enable", "r:disable", "r:destroy"}));
}

TEST_F(SceneTest, InactiveObjectWakesOnFirstActivationAndComponentsUpdateInCreationOrder) {
    GameObject* parent = scene.createObject("P");
    // Switched off before the child exists, so the recorders added below do not wake inside
    // addComponent and their labels are in place before the first callback.
    parent->setActive(false);
    GameObject* child = scene.createObject("C", &parent->transform());
    child->addComponent<Recorder>()->label = "first";
    child->addComponent<Recorder>()->label = "second";
    rt.step();
    EXPECT_TRUE(calls.empty()) << "nothing runs under an inactive parent";
    // The child's own switch is still on; only the parent's state makes it inactive in the
    // hierarchy.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->setActive(true);
    rt.step();
    // Awake and enable run as a pair per component, but start, update and late each run for both
    // components before the next phase begins.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:awake", "first:enable", "second:awake", "second:enable",
                                               "first:start", "second:start", "first:update", "second:update",
                                               "first:late", "second:late"}));
}

TEST_F(SceneTest, RefGoesNullAtTheEndOfTheFrameOfDestroy) {
    GameObject* root = scene.createObject("Root");
    GameObject* child = scene.createObject("Child", &root->transform());
    auto* comp = child->addComponent<Recorder>();
    // The refs cover the destroyed root, a child that was never named in the destroy call and that
    // child's component, so the whole branch has to die with its root.
    Ref<GameObject> rootRef(root), childRef(child);
    Ref<Recorder> compRef(comp);
    scene.destroy(root);
    EXPECT_TRUE(rootRef && childRef && compRef) << "still alive until the frame ends";
    EXPECT_TRUE(root->destroyPending());
    rt.step();
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(rootRef.get(), nullptr);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(SceneTest, DestroyingOnlyAComponentKeepsTheObject) {
    GameObject* go = scene.createObject("A");
    auto* a = go->addComponent<Recorder>();
    Ref<Recorder> ref(a);
    scene.destroy(a);
    EXPECT_EQ(go->getComponent<Recorder>(), nullptr) << "a component marked for destroy is not found";
    rt.step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(go->components().empty());
    EXPECT_EQ(scene.objectCount(), 1u);
}

// Objects destroyed a few at a time leave gaps that are closed up only now and then; in between,
// the survivors still update in creation order, are found by name and counted, and new ones go last.
TEST_F(SceneTest, SurvivorsOfDestroysKeepTheirOrderNamesAndCountFrameAfterFrame) {
    // Plain pointers that dangle once their object is destroyed. The frames below name each index
    // at most once, so no dead pointer is passed to destroy.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        GameObject* go = scene.createObject("o" + std::to_string(i));
        go->addComponent<Recorder>()->label = go->name();
        objects.push_back(go);
    }
    rt.step();
    struct Frame {
        std::vector<int> destroyed; // indices destroyed before the frame
        bool addOne;                // a new object is made in the frame too
    };
    // Ten of the twelve go in uneven groups and two are added, which leaves o9, o10, new0, new1 at
    // the end, in that order.
    const Frame frames[] = {
        {{3}, false}, {{0}, true}, {{7, 11}, false}, {{1, 2, 4, 5, 6}, true}, {{8}, false}};
    std::vector<std::string> alive;
    for (GameObject* go : objects) {
        alive.push_back(go->name());
    }
    int made = 0;
    for (const Frame& f : frames) {
        for (int i : f.destroyed) {
            scene.destroy(objects[static_cast<size_t>(i)]);
            // Compares whole strings, so removing "o1" leaves "o10" alone.
            std::erase(alive, "o" + std::to_string(i));
        }
        if (f.addOne) {
            const std::string name = "new" + std::to_string(made++);
            scene.createObject(name)->addComponent<Recorder>()->label = name;
            alive.push_back(name);
        }
        // This step carries out the destroys and starts the new object. The log is then cleared
        // and a second, undisturbed frame is the one examined.
        rt.step();
        calls.clear();
        rt.step();
        std::vector<std::string> updated;
        for (const std::string& c : calls) {
            if (c.ends_with(":update")) {
                // Cuts off the 7 characters of ":update", leaving the label, which equals the
                // object's name.
                updated.push_back(c.substr(0, c.size() - 7));
            }
        }
        EXPECT_EQ(updated, alive);
        EXPECT_EQ(scene.objectCount(), alive.size());
        for (int i = 0; i < 12; ++i) {
            const std::string name = "o" + std::to_string(i);
            const bool kept = std::find(alive.begin(), alive.end(), name) != alive.end();
            EXPECT_EQ(scene.find(name) != nullptr, kept) << name;
        }
    }
}

class Special : public Recorder {};

TEST_F(SceneTest, ComponentLookupsFollowAdditionsAndDestroysAskedForAgainAndAgain) {
    GameObject* go = scene.createObject("A");
    // Lookups are repeated throughout this test, so an answer kept from an earlier call would show
    // up as wrong once components are added or destroyed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(go->getComponent<Recorder>(), nullptr);
    }
    auto* first = go->addComponent<Special>();
    auto* second = go->addComponent<Recorder>();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(go->getComponent<Recorder>(), first) << "the first of the kind, a subclass included";
        EXPECT_EQ(go->getComponent<Special>(), first);
    }
    // From here the lookup for Recorder must skip the marked component and go on to the second,
    // even though no frame has run yet.
    scene.destroy(first);
    EXPECT_EQ(go->getComponent<Recorder>(), second);
    EXPECT_EQ(go->getComponent<Special>(), nullptr);
    rt.step();
    EXPECT_EQ(go->getComponent<Recorder>(), second);
    scene.destroy(second);
    rt.step();
    EXPECT_EQ(go->getComponent<Recorder>(), nullptr);
    // The lookup for Special last came back empty, and that result must not outlive the arrival of
    // a new one.
    auto* third = go->addComponent<Special>();
    EXPECT_EQ(go->getComponent<Special>(), third);
}

TEST_F(SceneTest, FindsActiveObjectsByNamePathAndTag) {
    GameObject* ui = scene.createObject("Canvas");
    GameObject* view = scene.createObject("Scroll View", &ui->transform());
    GameObject* content = scene.createObject("Content", &view->transform());
    content->setTag("page");
    EXPECT_EQ(scene.find("Content"), content);
    EXPECT_EQ(scene.find("Canvas/Scroll View/Content"), content);
    // A path given to a transform starts below that transform, so "Canvas" is left out here,
    // whereas the scene's path begins with the root's name.
    EXPECT_EQ(ui->transform().find("Scroll View/Content"), &content->transform());
    EXPECT_EQ(scene.findWithTag("page"), content);
    view->setActive(false);
    EXPECT_EQ(scene.find("Content"), nullptr) << "finding by name sees active objects only";
    EXPECT_EQ(scene.findWithTag("page"), nullptr);
    EXPECT_EQ(ui->transform().find("Scroll View/Content"), &content->transform())
        << "paths reach inactive children";
    EXPECT_EQ(ui->transform().find("Scroll View/Missing"), nullptr);
}

TEST_F(SceneTest, SiblingOrderCanBeChanged) {
    GameObject* parent = scene.createObject("P");
    GameObject* a = scene.createObject("a", &parent->transform());
    GameObject* b = scene.createObject("b", &parent->transform());
    GameObject* c = scene.createObject("c", &parent->transform());
    // The order goes from a, b, c to b, c, a, and with c moved to the front below, to c, b, a.
    a->transform().setAsLastSibling();
    EXPECT_EQ(parent->transform().child(0), &b->transform());
    EXPECT_EQ(a->transform().siblingIndex(), 2);
    c->transform().setAsFirstSibling();
    EXPECT_EQ(parent->transform().child(0), &c->transform());
    EXPECT_EQ(b->transform().siblingIndex(), 1);
}

TEST_F(SceneTest, WorldAndLocalTransformsConvert) {
    GameObject* parent = scene.createObject("P");
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setLocalEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = scene.createObject("C", &parent->transform());
    child->transform().setLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2, 0, 0) and
    // then moved by the parent's 10 to (12, 0, 0).
    const Vec3 world = child->transform().position();
    EXPECT_NEAR(world.x, 12, 1e-4);
    EXPECT_NEAR(world.y, 0, 1e-4);
    EXPECT_NEAR(world.z, 0, 1e-4);
    child->transform().setPosition({10, 4, 0});
    // The world point lies 4 above the parent, and the parent's scale of 2 halves that to 2 in
    // local units.
    EXPECT_NEAR(child->transform().localPosition().y, 2, 1e-4);
    const Vec3 back = child->transform().inverseTransformPoint(child->transform().position());
    EXPECT_NEAR(glm::length(back), 0, 1e-4);
    // Reparenting keeps the world pose by default.
    GameObject* other = scene.createObject("O");
    other->transform().setLocalPosition({-5, 1, 3});
    child->transform().setParent(&other->transform());
    EXPECT_NEAR(glm::length(child->transform().position() - Vec3(10, 4, 0)), 0, 1e-4);
    // The new parent has no scale of its own, so the factor 2 that came from the old parent has to
    // move into the child's local scale.
    EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-4);
    // Roots and children stay consistent through reparenting: a root moved under a parent is no
    // longer a root, a child moved to no parent becomes one.
    other->transform().setParent(&parent->transform());
    EXPECT_EQ(std::count(scene.roots().begin(), scene.roots().end(), other), 0);
    child->transform().setParent(nullptr);
    EXPECT_EQ(std::count(scene.roots().begin(), scene.roots().end(), child), 1);
}

TEST_F(SceneTest, EulerAnglesRoundTrip) {
    for (const Vec3 e : {Vec3(0, -90, 0), Vec3(0, 90, 0), Vec3(30, 45, 10), Vec3(0, 180, 0)}) {
        const Vec3 back = math::toEuler(math::fromEuler(e));
        const Quat a = math::fromEuler(e), b = math::fromEuler(back);
        // Different angle triples can describe one rotation, and q and -q turn alike, so the
        // rotations are compared and not the angles. A dot product near 1 or -1 means the same
        // orientation.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
    // The player faces -x at (0, -90, 0).
    const Vec3 fwd = math::fromEuler({0, -90, 0}) * math::forward;
    EXPECT_NEAR(fwd.x, -1, 1e-5);
}

TEST_F(SceneTest, ComponentRegistryCreatesByNameAndReportsUnknownNames) {
    ComponentRegistry::add<Recorder>("Recorder");
    GameObject* go = scene.createObject("A");
    EXPECT_NE(go->addComponent("Recorder"), nullptr);
    LogCapture log;
    EXPECT_EQ(go->addComponent("NoSuchThing"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "NoSuchThing"));
}

// The single-instance pattern: a manager stores itself when created and clears itself when destroyed.
class Manager : public Component {
public:
    static Manager* self;
    void awake() override { self = this; }
    void onDestroy() override {
        // A later instance may have replaced this one in self; destroying the older must not clear
        // the newer.
        if (self == this) {
            self = nullptr;
        }
    }
};
Manager* Manager::self = nullptr;

TEST_F(SceneTest, StaticSelfIsSetOnCreationAndClearedOnDestroy) {
    GameObject* go = scene.createObject("GameManger");
    auto* m = go->addComponent<Manager>();
    // Holds before any step because awake runs inside addComponent.
    EXPECT_EQ(Manager::self, m);
    scene.destroy(go);
    rt.step();
    EXPECT_EQ(Manager::self, nullptr);
}

} // namespace

namespace {

// Counts rendered frames in an int owned by the caller, which must outlive the last render call
// because only a reference is kept.
struct CountingSystem : SceneSystem {
    explicit CountingSystem(int& frames) : frames(frames) {}
    void render(Scene&) override { ++frames; }
    int& frames;
};

TEST_F(SceneTest, ARemovedSystemTakesNoFurtherPartInTheFrame) {
    int frames = 0;
    scene.addSystem<CountingSystem>(frames);
    rt.step();
    // Returns whether a system of this type was there to remove, hence true here and false on the
    // second try below.
    EXPECT_TRUE(scene.removeSystem<CountingSystem>());
    EXPECT_EQ(scene.system<CountingSystem>(), nullptr);
    rt.step();
    // The first step raised the count to 1; the step after the removal left it there.
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(scene.removeSystem<CountingSystem>());
}

} // namespace
