#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/resources/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

using namespace engine;

namespace {

// A part that keeps, as it wakes, what its scene lent it.
class ServiceProbe : public Component {
public:
    const Services* seen = nullptr;
    void awake() override { seen = &services(); }
    int framesSeen() const { return services().time().frameCount(); }
};

// A system that notes the services it was handed when attached.
class ProbeSystem : public SceneSystem {
public:
    const Services* atAttach = nullptr;
    void onAttach(Scene&) override { atAttach = &services(); }
};

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// One run of its own: a resource root where "Parts/Core" is named `coreName`, a data folder, a seed
// and a screen; a canvas with one full-screen button, and a camera.
struct Side {
    Side(const std::string& coreName, uint64_t seed, int width, int height) {
        writeFile(root.path() / "Parts" / "Box.json",
                  R"({"name": "Box", "children": [{"template": "Parts/Core"}]})");
        writeFile(root.path() / "Parts" / "Core.json", "{\"name\": \"" + coreName + "\"}");
        RuntimeOptions o = testing_support::testOptions(data.path());
        o.roots = {root.path()};
        o.seed = seed;
        rt = std::make_unique<Runtime>(o);
        rt->device().setScreenSize(width, height);
        Scene& scene = rt->scene();
        GameObject* canvas = scene.createObject("Canvas");
        canvas->addComponent<Canvas>();
        uiSystem(scene);
        GameObject* button = scene.createObject("Button", &canvas->transform());
        auto* rect = button->addComponent<RectTransform>();
        rect->setAnchors(Vec2(0), Vec2(1));
        rect->setSizeDelta(Vec2(0));
        button->addComponent<Image>()->raycastTarget = true;
        button->addComponent<Button>()->addListener([this] { ++clicks; });
        camera = scene.createObject("Camera")->addComponent<Camera>();
        probe = scene.createObject("Probe")->addComponent<ServiceProbe>();
    }
    testing_support::TempDir root;
    testing_support::TempDir data;
    std::unique_ptr<Runtime> rt;
    Camera* camera = nullptr;
    ServiceProbe* probe = nullptr;
    int clicks = 0;
};

TEST(RuntimeServices, TwoRuntimesSideBySideEachServeTheirOwnScene) {
    Side first("CoreOfTheFirst", 1, 720, 1280);
    Side second("CoreOfTheSecond", 2, 1080, 1080); // made last: the one a lookup would find

    for (Side* side : {&first, &second}) {
        const Services& s = *side->probe->seen;
        EXPECT_EQ(&s.input(), &side->rt->input());
        EXPECT_EQ(&s.device(), &side->rt->device());
        EXPECT_EQ(&s.resources(), &side->rt->resources());
        EXPECT_EQ(&s.store(), &side->rt->store());
        EXPECT_EQ(&s.time(), &side->rt->scene().time());
        EXPECT_EQ(s.dataDir(), side->data.path());
    }

    // The first run's finger presses only the first run's button.
    first.rt->input().injectTap({360, 640});
    for (int i = 0; i < 2; ++i) {
        first.rt->step();
        second.rt->step();
    }
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(second.clicks, 0);

    // Each clock runs with its own frames.
    first.rt->stepFrames(3);
    EXPECT_EQ(first.probe->framesSeen(), 5);
    EXPECT_EQ(second.probe->framesSeen(), 2);

    // Each camera frames its own screen.
    EXPECT_FLOAT_EQ(first.camera->aspect(), 720.0f / 1280.0f);
    EXPECT_FLOAT_EQ(second.camera->aspect(), 1.0f);

    // A template that includes another finds the included one under its own run's resources.
    for (Side* side : {&first, &second}) {
        auto box = side->rt->resources().loadTemplate("Parts/Box");
        ASSERT_NE(box, nullptr);
        GameObject* made = box->instantiate(side->rt->scene());
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->transform().childCount(), 1);
        EXPECT_EQ(made->transform().child(0)->gameObject().name(),
                  side == &first ? "CoreOfTheFirst" : "CoreOfTheSecond");
    }

    // What one run stores stays in its own save.
    ASSERT_TRUE(first.probe->seen->store().set("owner", "first"));
    EXPECT_EQ(first.rt->store().get("owner"), "first");
    EXPECT_FALSE(second.rt->store().contains("owner"));
}

TEST(RuntimeServices, AClipOfOneNameIsEachRunsOwnFile) {
    // Two runs whose resource roots hold different clips under one name, the second made while the
    // first already plays its own.
    struct Run {
        testing_support::TempDir root;
        std::unique_ptr<Runtime> rt;
        Animator* animator = nullptr;
        explicit Run(float length) {
            writeFile(root.path() / "Clips" / "Wave.json",
                      "{\"length\": " + std::to_string(length) + ", \"loop\": false, \"tracks\": []}");
            RuntimeOptions o = testing_support::testOptions();
            o.roots = {root.path()};
            rt = std::make_unique<Runtime>(o);
            animator = rt->scene().createObject("Waver")->addComponent<Animator>();
            animator->configure(
                nlohmann::json::parse(R"({"default": "Wave", "states": {"Wave": "Clips/Wave"}})"));
        }
    };
    Run shortWave(1.0f);
    Run longWave(4.0f);
    for (Run* run : {&shortWave, &longWave}) {
        run->rt->step();
        run->rt->stepSeconds(2.0f);
    }
    EXPECT_GT(shortWave.animator->normalizedTime(), 1.0f) << "the one-second wave is over";
    EXPECT_NEAR(longWave.animator->normalizedTime(), 0.5f, 0.02f) << "the four-second wave is half way";
}

TEST(RuntimeServices, ASystemIsHandedTheServicesOfTheSceneThatAttachesIt) {
    Runtime first(testing_support::testOptions());
    Runtime second(testing_support::testOptions());
    auto& system = first.scene().addSystem<ProbeSystem>();
    ASSERT_NE(system.atAttach, nullptr);
    EXPECT_EQ(&system.atAttach->input(), &first.input());
    EXPECT_EQ(&system.atAttach->time(), &first.scene().time());

    // A fresh scene of the same run brings its own clock with the same run's parts.
    first.resetScene();
    auto& again = first.scene().addSystem<ProbeSystem>();
    EXPECT_EQ(&again.atAttach->time(), &first.scene().time());
    EXPECT_EQ(&again.atAttach->device(), &first.device());
}

TEST(RuntimeServices, TheNewestLiveRuntimeIsCurrentWhateverOrderTheyGoIn) {
    auto older = std::make_unique<Runtime>(testing_support::testOptions());
    auto newer = std::make_unique<Runtime>(testing_support::testOptions());
    EXPECT_EQ(&Runtime::current(), newer.get());
    older.reset(); // the older goes first: the newer stays current
    ASSERT_TRUE(Runtime::hasCurrent());
    EXPECT_EQ(&Runtime::current(), newer.get());
    newer->step();
    newer.reset();
    EXPECT_FALSE(Runtime::hasCurrent());
}

} // namespace
