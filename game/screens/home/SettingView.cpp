/*
 * Builds the settings page from its template, wires its buttons and counts presses to decide when
 * the debug panel appears. The three switch views handle their own presses once Awake has created
 * them. OnButton1 and OnButton2 share time1 and time2 as the state of the hidden sequence, and
 * each button on the panel does its job and then closes it.
 */
#include "game/screens/home/SettingView.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/audio/Nativeutil.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/player/Player.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/home/SettingItems.h"

namespace game {

namespace {

constexpr const char* kPart = "SettingView";

void setDebugSwitch(bool on) {
    if (Player::self) {
        Player::self->Bug = on;
    } else {
        engine::logError("Settings page: there is no player to switch the debug mode {} on.",
                         on ? "on" : "off");
    }
}

} // namespace

SettingView::SettingView() = default;
SettingView::~SettingView() = default;

void SettingView::Awake() {
    if (!gameObject) {
        return;
    }
    rt = gameObject->getComponent<engine::RectTransform>();
    if (rt) {
        // The width follows the home root, while the height stays as the template has it.
        rt->setSizeDelta({HomeKit::RootWidth(), rt->sizeDelta().y});
    }
    mBackGroundMusicView =
        CreateElementWithGameObject<BackGroundMusicView>(HomeKit::Need(*this, kPart, "BG/Item1"));
    mEffectMusicView = CreateElementWithGameObject<EffectMusicView>(HomeKit::Need(*this, kPart, "BG/Item2"));
    mShakeView = CreateElementWithGameObject<ShakeView>(HomeKit::Need(*this, kPart, "BG/Item4"));
    // A phone that cannot vibrate offers no vibration switch.
    if (mShakeView->gameObject && !Nativeutil::AllowShake()) {
        mShakeView->gameObject->setActive(false);
    }
    btn1 = HomeKit::Need<engine::Button>(*this, kPart, "Button");
    btn2 = HomeKit::Need<engine::Button>(*this, kPart, "Button2");
    bugView = HomeKit::Need(*this, kPart, "Bug");
    btn3 = HomeKit::Need<engine::Button>(*this, kPart, "Bug/close");
    btn4 = HomeKit::Need<engine::Button>(*this, kPart, "Bug/open");
    btn5 = HomeKit::Need<engine::Button>(*this, kPart, "Bug/addmoneyt");
    if (btn1) {
        btn1->addListener([this] { OnButton1(); });
    }
    if (btn2) {
        btn2->addListener([this] { OnButton2(); });
    }
    if (btn3) {
        btn3->addListener([this] {
            setDebugSwitch(false);
            ShowBug(false);
        });
    }
    if (btn4) {
        btn4->addListener([this] {
            setDebugSwitch(true);
            ShowBug(false);
        });
    }
    if (btn5) {
        btn5->addListener([this] {
            if (PlayerModel::self) {
                PlayerModel::self->AddMoney(100000, -1, MoneyEnum::Debug);
            }
            ShowBug(false);
        });
    }
    // Hides the panel from the start, whether or not the template has it active.
    ShowBug(false);
}

void SettingView::ViewExit() {
    ShowBug(false);
}

void SettingView::ShowBug(bool show) {
    if (bugView) {
        bugView->setActive(show);
    }
}

void SettingView::OnButton1() {
    // A non-zero time2 means "Button2" was pressed since, so this press is already the first of a
    // new run and time1 becomes 1, not 0.
    if (time2 != 0) {
        time1 = 1;
        time2 = 0;
        return;
    }
    ++time1;
}

void SettingView::OnButton2() {
    // The count must match exactly: a sixth press of "Button" makes time1 6, and the next
    // "Button2" lands here. With time1 at 5, three presses take time2 through 1, 2 and 3, and the
    // third opens the panel.
    if (time1 != kFirstPresses) {
        // Out of order: the sequence starts again with "Button".
        time1 = 0;
        // Marks the run as broken rather than counting: repeated "Button2" presses come back here
        // and leave it at 1.
        time2 = 1;
        return;
    }
    ++time2;
    if (time2 == kSecondPresses) {
        time1 = 0;
        time2 = 0;
        ShowBug(true);
    }
}

} // namespace game
