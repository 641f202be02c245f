/*
 * Runs the battle overlay's parts on a real runtime: a fighter's state changes, the floating
 * damage numbers, the message that shows or hides health, and int fields reached by name. The
 * fixture builds the notification hub, the canvas with its two layers and the number manager, then
 * steps once. The tests then act, let simulated time pass where an effect needs it, and read the
 * result from public fields. Damage numbers are taken from a static queue and go back to it when
 * they finish, so one object can serve both styles.
 */
#include "support/TestRuntime.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/app/GameComponents.h"
#include "game/app/ProcessState.h"
#include "game/bullets/BloodText.h"
#include "game/frame/NotificationCenter.h"
#include "game/level/HealthbarRoot.h"
#include "game/level/RemoteField.h"
#include "game/player/FSMState.h"

#include <gtest/gtest.h>
#include <ostream>

#include <cmath>

using namespace game;

namespace {

// Notes each state hook that really ran, so a refused change shows as a missing entry. Health is
// the plain int that the remote field test reaches by name.
class Fighter : public FSMState {
public:
    int Health = 200;
    std::vector<StateStype> entered;
    void Run() override { entered.push_back(StateStype::Run); }
    void Dun() override { entered.push_back(StateStype::Dun); }
    void Death() override { entered.push_back(StateStype::Death); }
};

class BattleScreensTest : public ::testing::Test {
protected:
    // Both layers exist before the manager is added and the step runs; the tests later compare a
    // number's parent with manager->nomal and manager->Double.
    BattleScreensTest() {
        registerGameComponents();
        hub = rt.scene().createObject("Hub")->addComponent<NotificationCenter>();
        overlay = rt.scene().createObject("BloodCanvas");
        overlay->addComponent<engine::Canvas>();
        for (const char* layer : {"nomal", "Double"}) {
            rt.scene().createObject(layer, &overlay->transform())->addComponent<engine::RectTransform>();
        }
        manager = overlay->addComponent<BloodTextManager>();
        rt.step();
    }
    // This body runs before the members are destroyed, so rt is still alive when its address is
    // passed on.
    ~BattleScreensTest() override { ReleaseGameProcess(&rt); }
    void post(bool show) { hub->Post<LocalMessageType::CC_SHOW_HEALTH>(show); }

    engine::Runtime rt{testing_support::testOptions()};
    // These three pointers do not own anything: the scene in rt holds the objects, and the
    // constructor body sets the pointers.
    NotificationCenter* hub;
    engine::GameObject* overlay;
    BloodTextManager* manager;
};

TEST_F(BattleScreensTest, SetStateRecordsTheLastStateAndRefusesChangesAfterDeath) {
    auto* f = rt.scene().createObject("Robot")->addComponent<Fighter>();
    f->SetState(StateStype::Run);
    f->SetState(StateStype::Dun);
    // The last state is the one before the current state, so Run then Dun leaves Run here.
    EXPECT_EQ(f->lastStateType, StateStype::Run);
    f->SetState(StateStype::Death);
    f->SetState(StateStype::Run);
    EXPECT_EQ(f->mState, StateStype::Death);
    EXPECT_EQ(f->entered, (std::vector<StateStype>{StateStype::Run, StateStype::Dun, StateStype::Death}));
}

// One style of number and what it must look like. When heal is set the test calls AddBlood, and
// kind has no effect.
struct NumberCase {
    const char* name;
    bool heal;
    bool red;
    BloodKind kind;
    std::string text;
    unsigned color;
    int size;
    engine::Vec2 offset;
    float seconds;
    // gtest finds this by argument-dependent lookup and prints the case's name in place of its raw
    // bytes.
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

class DamageNumberTest : public BattleScreensTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(DamageNumberTest, ShowsFloatsAndReturnsToTheQueue) {
    const NumberCase& c = GetParam();
    engine::GameObject* g = BloodTextManager::GetGameObject(rt.scene(), c.red);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->transform().parent(), c.red ? manager->Double : manager->nomal);
    // The start is set before the number is told what to show, since the float is measured from
    // here: an offset of {50, 50} must end at 150, 250.
    g->transform().setLocalPosition({100, 200, 0});
    auto* number = g->getComponent<BloodText>();
    if (c.heal) {
        number->AddBlood(20);
    } else {
        number->SetDesBlood(35, true, c.red, c.kind);
    }
    auto* label = g->getComponentInChildren<engine::Text>();
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(label->color, engine::Color::fromHex(c.color));
    EXPECT_EQ(label->fontSize, c.size);
    // The two steps bracket the end of the float. For 0.6 s the number is still active at 0.5 s
    // and gone at 0.65 s.
    rt.stepSeconds(c.seconds - 0.1f);
    EXPECT_TRUE(g->activeSelf()) << "still floating";
    rt.stepSeconds(0.15f);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_NEAR(g->transform().localPosition().x, 100 + c.offset.x, 1e-3);
    EXPECT_NEAR(g->transform().localPosition().y, 200 + c.offset.y, 1e-3);
    ASSERT_EQ(BloodTextManager::prefabQueue.size(), 1u);
    // Taken again for the other style, it moves to the other layer.
    engine::GameObject* again = BloodTextManager::GetGameObject(rt.scene(), !c.red);
    EXPECT_EQ(again, g);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().parent(), !c.red ? manager->Double : manager->nomal);
}

// The lambda turns each name into a test name suffix, so names must be unique and hold no spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Styles, DamageNumberTest,
    ::testing::Values(
        // Damage dealt to a robot reads white, a critical hit larger and yellow;
        NumberCase{"ordinary", false, false, BloodKind::Dealt, "-35", 0xFFFFFF, 33, {0, 50}, 0.6f},
        NumberCase{"double", false, true, BloodKind::Dealt, "-35", 0xFBF130, 45, {0, 50}, 1.0f},
        // damage the player takes reads red, at the same sizes and times;
        NumberCase{"taken", false, false, BloodKind::Taken, "-35", 0xE5484D, 33, {0, 50}, 0.6f},
        NumberCase{"takenHeavy", false, true, BloodKind::Taken, "-35", 0xE5484D, 45, {0, 50}, 1.0f},
        // heals green.
        NumberCase{"heal", true, false, BloodKind::Dealt, "+20", 0x30A46C, 33, {50, 50}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers that follow each other over one fighter fan out sideways instead of piling on one spot;
// another fighter's start in the middle, and after a pause the first one's do too.
TEST_F(BattleScreensTest, SuccessiveNumbersOverOneFighterSpreadSideways) {
    // Both ints hold 0, so only their addresses can tell the two fighters apart.
    const int a = 0, b = 0;
    std::vector<float> offsets;
    for (int i = 0; i < 5; ++i) {
        offsets.push_back(BloodTextManager::NextSpread(rt.scene(), &a));
        rt.stepSeconds(0.1f);
    }
    EXPECT_FLOAT_EQ(offsets[0], 0.0f);
    // Compares each offset with those before it, 10 pairs for five numbers, because a later number
    // could land on an early one without touching its neighbour.
    for (size_t i = 1; i < offsets.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            EXPECT_GE(std::fabs(offsets[i] - offsets[j]), BloodTextManager::kSpreadStep - 1e-3f)
                << "number " << i << " lands clear of number " << j;
        }
    }
    EXPECT_LT(offsets[1] * offsets[2], 0.0f) << "to either side in turn";
    EXPECT_FLOAT_EQ(BloodTextManager::NextSpread(rt.scene(), &b), 0.0f)
        << "another fighter's numbers start in the middle";
    // Near the screen's edge the fan stays on the screen.
    for (int i = 0; i < 7; ++i) {
        // At x 20 the fan would leave the screen on the left, so the place is held at least kEdge
        // away from either side of a 720 wide screen.
        const float x = BloodTextManager::Place(rt.scene(), &b, {20, 900, 0}).x;
        EXPECT_GE(x, BloodTextManager::kEdge - 1e-3f);
        EXPECT_LE(x, 720.0f - BloodTextManager::kEdge + 1e-3f);
    }
    rt.stepSeconds(BloodTextManager::kSpreadPause + 0.1f);
    EXPECT_FLOAT_EQ(BloodTextManager::NextSpread(rt.scene(), &a), 0.0f)
        << "after a pause, in the middle again";
}

TEST_F(BattleScreensTest, ShowHealthHidesTheNumbersAndTheBarsTogether) {
    engine::GameObject* rootObject = rt.scene().createObject("HealthbarRoot", &overlay->transform());
    auto* root = rootObject->addComponent<HealthbarRoot>();
    rt.scene().createObject("HealthBar", &rootObject->transform());
    rt.step();
    root->ResetChild();
    EXPECT_EQ(root->healthBars.size(), 1u);
    // A single message has to reach both listeners; hiding comes first so that the later alpha of
    // 1 proves a change back.
    post(false);
    EXPECT_FLOAT_EQ(root->cg->alpha, 0.0f);
    EXPECT_FLOAT_EQ(manager->cg->alpha, 0.0f);
    post(true);
    EXPECT_FLOAT_EQ(root->cg->alpha, 1.0f);
    EXPECT_FLOAT_EQ(manager->cg->alpha, 1.0f);
}

TEST_F(BattleScreensTest, RemoteFieldsReadOnlyWhatIsOffered) {
    // Links a name to a member pointer. "Armour" is not registered in this test, so a link to it
    // reads 0 and ignores writes.
    RemoteFieldRegistry::Register("Health", &Fighter::Health);
    auto* f = rt.scene().createObject("Robot")->addComponent<Fighter>();
    RemoteIntHealth link(f, "Health");
    EXPECT_EQ(link.Get(), 200);
    link.Set(-5);
    EXPECT_EQ(f->Health, -5);
    RemoteIntHealth missing(f, "Armour");
    EXPECT_EQ(missing.Get(), 0);
    missing.Set(9);
    EXPECT_FALSE(missing.IsValid());
    RemoteField<float> wrongKind(f, "Health");
    EXPECT_FALSE(wrongKind.IsValid()) << "an int field is not read as a float";
    // A link made again, after it was read, reads its new target and its new field.
    RemoteIntHealth moved = link;
    auto* other = rt.scene().createObject("Other")->addComponent<Fighter>();
    other->Health = 7;
    // The old target holds -5 and the new one 7, so a link that kept its earlier lookup would be
    // caught here.
    moved = RemoteIntHealth(other, "Health");
    EXPECT_EQ(moved.Get(), 7);
    moved = RemoteIntHealth(other, "Armour");
    EXPECT_EQ(moved.Get(), 0);
    // The field held -5 until now, so the 0 read after the step cannot be the old value.
    rt.scene().destroy(f->gameObject().getComponent<Fighter>());
    rt.step();
    EXPECT_EQ(link.Get(), 0) << "a destroyed owner reads as 0";
}

} // namespace
