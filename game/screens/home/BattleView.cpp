/*
 * Connects the chapter carousel to the start of a battle. Each card the carousel reports arrives
 * in BattleCenterBlock, which sets the title, the start button and the level that LevelDesigner
 * will load. OnStart then either has a stamina point taken and starts that level, or opens the
 * stamina offer. Messages from other screens move the carousel or switch the red dot, and their
 * handlers use mBattleCenterView unchecked, so ElementInit must run before ReceiveMessage.
 */
#include "game/screens/home/BattleView.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/data/LevelProgress.h"
#include "game/data/PlayerModel.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/LevelDesigner.h"
#include "game/screens/home/BattleCenterView.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/home/HomeSeams.h"

#include <algorithm>
#include <string>

namespace game {

namespace {
constexpr const char* kPart = "BattleView";
} // namespace

BattleView::BattleView() = default;
BattleView::~BattleView() = default;

void BattleView::Awake() {
    ElementInit();
    ReceiveMessage();
    RefreshUI();
}

void BattleView::ElementInit() {
    mBattleCenterView =
        CreateElementWithGameObject<BattleCenterView>(HomeKit::Need(*this, kPart, "BattleCenter"));
    // Set before Awake reaches RefreshUI, whose SetIndex sends the first report; without it the
    // title and start button would keep their template state.
    mBattleCenterView->action = [this](int index, bool b, bool max) { BattleCenterBlock(index, b, max); };
    rt = gameObject ? gameObject->getComponent<engine::RectTransform>() : nullptr;
    if (rt) {
        rt->setSizeDelta({HomeKit::RootWidth(), rt->sizeDelta().y});
    }
    level = HomeKit::Need<engine::Text>(*this, kPart, "LevelID");
    startBtn = HomeKit::Need<engine::Button>(*this, kPart, "StartBtn");
    timeWardRewardBtn = HomeKit::Need<engine::Button>(*this, kPart, "TimeReward");
    redPoint = HomeKit::Need(*this, kPart, "TimeReward/RedPiont");
    if (startBtn) {
        startBtn->addListener([this] { OnStart(); });
    }
    if (timeWardRewardBtn) {
        timeWardRewardBtn->addListener([] { UIManager::OpenView(ViewNames::TimerewardViewModule, true); });
    }
    if (redPoint) {
        redPoint->setActive(false);
    }
}

void BattleView::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_OPEN_TIMEREWARD>(this, [this] { RefreshUI(); });
    ReceiveNotificationMessage<LocalMessageType::CC_OPEN_TIMEREWARD_REDPOINT>(this, [this](bool shown) {
        if (redPoint) {
            redPoint->setActive(shown);
        }
    });
    ReceiveNotificationMessage<LocalMessageType::CC_UNLOCK_LEVEL>(
        this, [this] { mBattleCenterView->SetIndex(HomeKit::HighestOpenCard(HomeKit::MaxLevel(), maxLv)); });
}

void BattleView::ViewEnter() {
    // Returns to the card last reported, but no further than the player's progress: with
    // MaxLevel() at 12 and card 4 remembered, it rests on card 2.
    mBattleCenterView->SetIndex(std::min(HomeKit::MaxLevel() / 5, currentLevel));
}

void BattleView::RefreshUI() {
    if (timeWardRewardBtn) {
        timeWardRewardBtn->gameObject().setActive(true);
    }
    mBattleCenterView->SetIndex(HomeKit::HighestOpenCard(HomeKit::MaxLevel(), maxLv));
}

void BattleView::BattleCenterBlock(int index, bool b, bool max) {
    if (level) {
        level->setText("Level " + std::to_string(index + 1));
    }
    // Remembered for closed cards too; ViewEnter does the limiting.
    currentLevel = index;
    // A closed chapter's start button reads as unavailable.
    HomeKit::SetClickable(startBtn, b);
    if (b) {
        if (LevelDesigner::self) {
            // Each card covers five levels and starts at its first: card 0 gives level 1, card 2
            // gives level 11. A closed card leaves LevelID at the last open card's value.
            LevelDesigner::self->LevelID = index * 5 + 1;
        }
    } else if (max && level) {
        // Replaces the "Level N" text set above. The carousel reports its last card as not open,
        // so that card ends up here.
        level->setText("Comming soon...");
    }
}

void BattleView::OnStart() {
    // A second press while the cover fades in would start (and pay for) the battle twice.
    if (NextLevel::self && NextLevel::self->fading()) {
        return;
    }
    if (PlayerModel::self && PlayerModel::self->spirit >= 1) {
        // This message is what takes the point: SpiritView answers it with Spend, which subtracts
        // one and queues its refill.
        SendNotificationMessage<LocalMessageType::CC_Spirit_CHNAGE>();
        StartChapterBattle();
        return;
    }
    OpenStaminaOffer(true);
}

void OpenStaminaOffer(bool enterGame) {
    auto* offer = Singleton<ViewModuleManager>::GetSingleton().GetViewModule<IStaminaOffer>(
        ViewNames::BuyTiliViewModule);
    if (!offer) {
        engine::logError(
            "The stamina offer is not registered, so it cannot open; register BuyTiliViewModule at "
            "start-up.");
        return;
    }
    UIManager::OpenView(ViewNames::BuyTiliViewModule, true);
    offer->SetEnterGame(enterGame);
}

void StartChapterBattle() {
    // Without a LevelDesigner the battle starts at level 1.
    const int level = LevelDesigner::self ? LevelDesigner::self->LevelID : 1;
    LevelProgress::EnterFromLevelSelect();
    StartBattle(level, [] {
        // The level's files are broken: the player stays home and keeps the stamina point.
        if (PlayerModel::self) {
            // OnStart has the point taken before the battle loads, so the failure callback has to
            // add it back.
            PlayerModel::self->AddSpirit(1);
        }
        UIManager::ShowAlert("This chapter could not be loaded.");
    });
}

} // namespace game
