#include "engine/app/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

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
