/*
 * Shows the heal offer and pays it in one of two ways. InitData sets the amount, level place and
 * multiplier. OnDoubleClick only asks for the advert; the multiplied heal is paid in HandleEvent
 * once CC_RewardVideo_Close arrives. OnButtonClick pays the normal heal at once. Both paths close
 * the view and end in Player::FinishAddHp, and the open view is what entitles an advert to pay.
 */
#include "game/screens/battle/AddHpView.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/EventObject.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "game/level/BattleReports.h"
#include "game/player/Player.h"
#include "game/services/SDKManager.h"

namespace game {

namespace {

// The button is held through a Ref and looked up again after the wait, since it may be gone by
// then.
engine::Routine showDeclineLater(engine::Ref<engine::GameObject> decline) {
    float remainder = AddHpView::kDeclineDelay;
    do {
        // Real time keeps the countdown going even when the game clock is slowed or paused.
        co_await engine::WaitForSecondsRealtime{AddHpView::kCountDownStep};
        remainder -= AddHpView::kCountDownStep;
    } while (remainder > 0.0f);
    if (engine::GameObject* g = decline.get()) {
        g->setActive(true);
    }
}

void showHealthBars(const void* sender, bool show) {
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<LocalMessageType::CC_SHOW_HEALTH>(show, sender);
    }
}

} // namespace

AdsScenes HealOfferScene(int level, int beishu) {
    if (level < 2 || level > 4 || (beishu != 2 && beishu != 3)) {
        return AdsScenes::None;
    }
    // Relies on the six placements being consecutive in AdsScenes, ordered by level and then by
    // multiplier. Level 3 with multiplier 3 gives (3 - 2) * 2 + 1 = 3, the fourth counted from
    // level2Ad_2. IsHealOfferScene depends on the same order.
    return static_cast<AdsScenes>(static_cast<int>(AdsScenes::level2Ad_2) + (level - 2) * 2 +
                                  (beishu == 3 ? 1 : 0));
}

bool IsHealOfferScene(AdsScenes scenes) {
    return scenes >= AdsScenes::level2Ad_2 && scenes <= AdsScenes::level4Ad_3;
}

AddHpView::AddHpView() : NoticeView(ViewNames::AddHpView, "AddHpView") {}

void AddHpView::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, this);
}

void AddHpView::HandleEvent(const EventObject& eventObject) {
    if (!eventObject.Is(LocalMessageType::CC_RewardVideo_Close)) {
        return;
    }
    const AdsScenes* scenes = eventObject.Payload<LocalMessageType::CC_RewardVideo_Close>();
    // Adverts from other placements end with this event too, and must not pay a heal.
    if (!scenes || !IsHealOfferScene(*scenes)) {
        return;
    }
    // Only the open offer pays: a late advert for an offer already declined must not heal again
    // and send the battle on a second time.
    if (!Singleton<ViewModuleManager>::GetSingleton().IsOpened(GetName())) {
        return;
    }
    if (Player::self) {
        // The multiplier is the one stored by InitData, not one worked out from the event's
        // placement.
        Player::self->FinishAddHp(beishu);
    } else {
        engine::logError(
            "AddHpView: the heal advert finished with no player in the battle; nobody is healed.");
    }
    UIManager::CloseView(ViewNames::AddHpView);
}

void AddHpView::Bind(engine::GameObject& root) {
    const auto all = ViewTools::CollectAllGameObjects(root);
    const std::string name = GetName();
    doubleBtn = ViewTools::FindWidget<engine::Button>(all, name, "Double");
    noBtn = ViewTools::FindWidget<engine::Button>(all, name, "NoThanks");
    getBtn = ViewTools::FindWidget<engine::Button>(all, name, "Get");
    addHp = ViewTools::FindWidget<engine::Text>(all, name, "lingquMoney");
    beishuText = ViewTools::FindWidget<engine::Text>(all, name, "DoubleText");
    if (doubleBtn) {
        doubleBtn->addListener([this] { OnDoubleClick(); });
    }
    if (noBtn) {
        noBtn->addListener([this] { OnButtonClick(); });
    }
}

void AddHpView::OnOpen() {
    // Health bars are hidden while the offer is up; OnClose brings them back, so the two calls
    // must stay paired.
    showHealthBars(this, false);
    if (noBtn) {
        noBtn->gameObject().setActive(false);
    }
    // A countdown left from an earlier opening would reveal the button too soon, so it is removed
    // before a new one starts under the same key.
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_2s_Show_Close);
    CoroutineManager::CreateCoroutine(
        CoroutineManagerType::Wait_2s_Show_Close,
        showDeclineLater(noBtn ? engine::Ref<engine::GameObject>(&noBtn->gameObject())
                               : engine::Ref<engine::GameObject>()));
}

void AddHpView::OnClose() {
    // Stops the countdown if the offer closes before the button has appeared.
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_2s_Show_Close);
    showHealthBars(this, true);
}

void AddHpView::InitData(int hp, int index, int multiplier) {
    level = index;
    beishu = multiplier;
    // A bad pair is logged, not refused: Scene() is then None, so OnDoubleClick does nothing and
    // the decline button is the way out.
    if (HealOfferScene(level, beishu) == AdsScenes::None) {
        engine::logError("AddHpView: no heal advert for level place {} with multiplier {} (places 2 to 4, "
                         "multipliers 2 or 3); only the normal heal can be taken.",
                         level, beishu);
    }
    if (addHp) {
        // This is the normal heal before multiplying; the multiplier has its own label.
        addHp->setText("+" + std::to_string(hp));
    }
    if (beishuText) {
        beishuText->setText(beishu == 2 ? "X 2" : "X 3");
    }
    BattleReports::Ads(static_cast<int>(Scene()), AdsAction::OfferedReady, 0);
}

AdsScenes AddHpView::Scene() const {
    return HealOfferScene(level, beishu);
}

void AddHpView::OnDoubleClick() {
    const AdsScenes scenes = Scene();
    // The offer stays open when no advert is ready, so the player can try again or decline.
    if (scenes == AdsScenes::None || !SDKManager::IsRewardedVideoReady()) {
        return;
    }
    SDKManager::ShowRewardedVideoAd(scenes);
}

void AddHpView::OnButtonClick() {
    BattleReports::Ads(static_cast<int>(Scene()), AdsAction::Declined, 0);
    // Closed before the heal is paid, so an advert event arriving later finds no open offer and
    // cannot pay again.
    UIManager::CloseView(ViewNames::AddHpView);
    if (Player::self) {
        // A multiplier of 1 is the normal heal.
        Player::self->FinishAddHp(1);
    } else {
        engine::logError("AddHpView: the heal was declined with no player in the battle; nobody is healed.");
    }
}

} // namespace game
