/*
 * Shows how a battle ended, counts up its coins and pays them once on the way home. InitUI must
 * follow OnOpen, which hides the lihua object that a win shows again. From there the player
 * collects, declines, or watches an advert whose reward reaches HandleEvent and doubles currentM.
 * These paths meet in AddMoney, where m_paid lets one payout through, and ReturnHome then stores
 * the level, clears the battle, opens the home screen and credits currentM plus currentR. canClick
 * holds the buttons back once a reward or payout is under way.
 */
#include "game/screens/results/ResultViewModule.h"

#include "engine/app/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/audio/AudioManager.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/data/LevelProgress.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerDataKey.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/UpgradePrices.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "game/level/BattleReports.h"
#include "game/level/CameraController.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/screens/home/CoinBurst.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/results/ResultsKit.h"
#include "game/services/SDKManager.h"

#include <fmt/format.h>
#include <optional>

namespace game {

namespace kit = ResultsKit;

namespace {

std::string plus(int amount) {
    return fmt::format("+ {}", amount);
}

// Does nothing when there is no notification centre, so callers need no test of their own.
template <LocalMessageType Id> void post(const void* sender = nullptr) {
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<Id>(sender);
    }
}

template <LocalMessageType Id> void dispatch() {
    Singleton<EventSystem>::GetSingleton().DispatchEvent<Id>();
}

// A missing player model counts as 0, which keeps the second coin row hidden.
int skillGold() {
    return PlayerModel::self ? PlayerModel::self->skillgold : 0;
}

} // namespace

std::string ResultViewModule::GetName() const {
    return std::string(ViewNames::ResultViewModule);
}

engine::GameObject* ResultViewModule::OnCreate() {
    engine::GameObject* root = ViewTools::InstantiateScreen("EndGame");
    mGameObject = root;
    if (!root) {
        return nullptr;
    }
    const auto all = ViewTools::CollectAllGameObjects(*root);
    const std::string name = GetName();
    mLevelText = ViewTools::FindWidget<engine::Text>(all, name, "LevelText");
    addGold = ViewTools::FindWidget<engine::Text>(all, name, "addgold");
    noThanksBtn = ViewTools::FindWidget<engine::Button>(all, name, "NoThanks");
    doubleBtn = ViewTools::FindWidget<engine::Button>(all, name, "Double");
    coin2 = ViewTools::FindObject(all, name, "coins2");
    addGold2 = ViewTools::FindWidget<engine::Text>(all, name, "addgold2");
    getBtn = ViewTools::FindWidget<engine::Button>(all, name, "Get");
    tatle = ViewTools::FindWidget<engine::Text>(all, name, "tatle");
    headImage = ViewTools::FindWidget<engine::Image>(all, name, "headbg");
    huangguan = ViewTools::FindObject(all, name, "huangguan");
    lihua = ViewTools::FindObject(all, name, "lihua");
    // Emptied first, so creating the screen again does not keep pointers to the markers of an
    // earlier one.
    groupList.clear();
    if (engine::GameObject* group = ViewTools::FindObject(all, name, "Group")) {
        for (engine::Transform* child : group->transform().children()) {
            // Children without an image are skipped, so a marker's place in groupList counts
            // images, not children.
            if (auto* marker = child->gameObject().getComponent<engine::Image>()) {
                groupList.push_back(marker);
            }
        }
    }
    // The template's own sprite and title colour serve as the winning look. They are saved here,
    // before a loss can overwrite them, so that a later win can put them back.
    if (headImage) {
        winSprite = headImage->sprite;
    }
    if (tatle) {
        winColor = tatle->color;
    }
    loseSprite = kLoseSprite;
    loseColor = engine::Color{0.26f, 0.26f, 0.26f, 1.0f};

    if (noThanksBtn) {
        noThanksBtn->addListener([this] { OnNoThanksBtnClick(); });
    }
    if (doubleBtn) {
        doubleBtn->addListener([this] { OnDoubleBtnClick(); });
    }
    if (getBtn) {
        getBtn->addListener([this] { OnGetBtnClick(); });
    }
    return root;
}

void ResultViewModule::OnOpen() {
    BattleReports::LevelNum(LevelNumScene::InBattle, kit::LevelID(), kit::LevelGroup(),
                            LevelNumAction::ResultsShown);
    BattleReports::Page(PageScene::Results, kit::LevelID());
    kit::ShowHealthBars(this, false);
    canClick = true;
    kit::SetActive(lihua, false);
    kit::SetClickable(doubleBtn, true);
    BattleReports::Ads(
        static_cast<int>(AdsScenes::DouableResult),
        SDKManager::IsRewardedVideoReady() ? AdsAction::OfferedReady : AdsAction::OfferedNotReady, 0);
    // The flag is stored before the rating screen opens, so that screen is offered only on the
    // first opening of the results.
    if (PlayerDataModule::GetInt(PlayerDataKey::firstLevelone, 0) == 0) {
        PlayerDataModule::SetInt(PlayerDataKey::firstLevelone, 1);
        UIManager::OpenView(ViewNames::RateGameView, true);
    }
}

// The twinkles loop without end and the coroutines write to this screen's widgets, so both are
// stopped when it closes.
void ResultViewModule::OnClose() {
    StopTwinkle();
    CoroutineManager::DestroyCoroutine({CoroutineManagerType::Wait_2s_Show_Close,
                                        CoroutineManagerType::Wait_3s_ShowCoinsADD,
                                        CoroutineManagerType::Wait_3s_ShowCoinsADD2});
}

void ResultViewModule::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, this);
}

void ResultViewModule::HandleEvent(const EventObject& eventObject) {
    if (!kit::IsRewardFor(eventObject, AdsScenes::DouableResult)) {
        return;
    }
    // Only the results on screen, not yet paid, can be doubled: a stray reward must not pay twice.
    if (m_paid || !Singleton<ViewModuleManager>::GetSingleton().IsOpened(ViewNames::ResultViewModule)) {
        return;
    }
    // Only currentM doubles; the bonus in currentR stays as it was. With 120 coins and a bonus of
    // 30, the row counts from 120 to 240 and the payout is 270.
    const int old = currentM;
    canClick = false;
    currentM = 2 * old;
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_3s_ShowCoinsADD, ShowCoins1(old, old));
    // The payout waits two seconds so that the count-up can be seen. canClick is already false, so
    // the other buttons cannot leave the screen in the meantime.
    engine::scene().tweens().delayedCall(
        2.0f, [this] { AddMoney(true); }, true);
}

void ResultViewModule::InitUI(bool isComplete, bool finshLittleLevel) {
    if (GameManger::self) {
        GameManger::self->isStartGame = false;
    }
    const int levelID = kit::LevelID();
    SDKManager::ReportLevelMessage(levelID, GameState::fail);
    finshlittlelevel = finshLittleLevel;
    mComplete = isComplete;
    m_paid = false;

    // Five levels make a chapter, and a loss partway through one rounds up to it: losing level 7
    // gives 1 + 1 = 2. Level 10 divides evenly and gives 2 whether won or lost.
    const int chapter = levelID / 5 + (levelID % 5 != 0 && !isComplete ? 1 : 0);
    kit::SetText(mLevelText, fmt::format("Level : {}", chapter));
    kit::SetText(addGold, plus(0));
    kit::SetActive(coin2, false);
    kit::SetText(addGold2, "");
    kit::SetActive(noThanksBtn, false);

    currentM = Player::self ? static_cast<int32_t>(Player::self->currentMoney) : 0;
    const float gold = PlayerModel::self ? PlayerModel::self->gold : 0.0f;
    // The bonus is a share of the run's coins with the fraction dropped: a gold of 0.25 on 130
    // coins gives 32.5, so 32.
    currentR = static_cast<int32_t>(gold * static_cast<float>(currentM));
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_3s_ShowCoinsADD, ShowCoins1(currentM, 0));
    // The coins of the run pour into the count.
    if (engine::GameObject* root = mGameObject.get(); root && addGold && currentM > 0) {
        const engine::Vec3 to = addGold->transform().position();
        const engine::Device& device = root->scene().services().device();
        // The burst starts halfway across the screen and at 0.45 of its height, which is (540,
        // 864) on a 1080 by 1920 screen, and ends at the coin count.
        CoinBurst::Fly(root->transform(),
                       {0.5f * static_cast<float>(device.screenWidth()),
                        0.45f * static_cast<float>(device.screenHeight())},
                       {to.x, to.y});
    }
    // skillgold decides only whether the bonus row is shown; the payout adds currentR itself.
    if (skillGold() >= 1) {
        kit::SetActive(coin2, true);
        kit::SetText(addGold2, plus(0));
        CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_3s_ShowCoinsADD2, ShowCoins2(currentR));
    }

    // Each branch sets the sprite, colour, title, crown object and markers again, so nothing stays
    // from an earlier result. The losing branch leaves lihua alone because OnOpen has already
    // hidden it.
    if (isComplete) {
        if (headImage) {
            headImage->sprite = winSprite;
        }
        if (tatle) {
            tatle->color = winColor;
        }
        kit::SetText(tatle, "COMPLETE!");
        for (engine::Image* marker : groupList) {
            kit::SetActive(&marker->gameObject(), true);
        }
        kit::SetActive(huangguan, true);
        kit::SetActive(lihua, true);
        StartTwinkle();
    } else {
        kit::SetActive(huangguan, false);
        if (headImage) {
            headImage->sprite = loseSprite;
        }
        if (tatle) {
            tatle->color = loseColor;
        }
        kit::SetText(tatle, "FAILD!");
        // Counts the chapter's levels before the one that was lost: level 8 is the third of its
        // chapter and lights 2 markers, and level 10 is the fifth and lights 4.
        const int cleared = levelID % 5 != 0 ? levelID % 5 - 1 : 4;
        for (size_t i = 0; i < groupList.size(); ++i) {
            kit::SetActive(&groupList[i]->gameObject(), static_cast<int>(i) < cleared);
        }
    }

    // With coins and an advert ready, Double shows at once and NoThanks follows after the timer,
    // while Get stays hidden. With no coins, or no advert to offer, Double is hidden and Get takes
    // its place.
    kit::SetActive(doubleBtn, false);
    kit::SetActive(getBtn, false);
    if (currentM > 0) {
        kit::SetActive(doubleBtn, true);
        CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_2s_Show_Close, TimeCoutDown2());
        // Leaves early so that Get stays hidden while doubling is on offer.
        if (SDKManager::IsRewardedVideoReady()) {
            return;
        }
        kit::SetActive(doubleBtn, false);
    }
    kit::SetActive(getBtn, true);
}

void ResultViewModule::StartTwinkle() {
    // Ends earlier tweens first, so a spark is not driven by two of them at once.
    StopTwinkle();
    if (!lihua) {
        return;
    }
    float delay = 0.0f;
    for (engine::Transform* spark : lihua->transform().children()) {
        spark->setLocalScale(engine::Vec3(1.0f));
        // The loop count of -1 never ends by itself, so the handles are kept for StopTwinkle to
        // kill.
        m_twinkle.push_back(spark->gameObject()
                                .scene()
                                .tweens()
                                .scale(*spark, engine::Vec3(0.55f), 0.6f)
                                .setDelay(delay)
                                .setLoops(-1, engine::LoopType::Yoyo)
                                .setUpdate(engine::TweenUpdate::Normal, true));
        // Each spark starts 0.13 s after the one before (0, 0.13, 0.26 and so on), so they do not
        // pulse together.
        delay += 0.13f;
    }
}

void ResultViewModule::StopTwinkle() {
    for (engine::TweenHandle& t : m_twinkle) {
        t.kill();
    }
    m_twinkle.clear();
    // A killed tween leaves its spark at whatever size it had reached, so full size is put back by
    // hand.
    if (lihua) {
        for (engine::Transform* spark : lihua->transform().children()) {
            spark->setLocalScale(engine::Vec3(1.0f));
        }
    }
}

void ResultViewModule::OnDoubleBtnClick() {
    // Turned off before anything else, so a second press cannot ask for another advert. OnOpen
    // turns the button on again.
    kit::SetClickable(doubleBtn, false);
    if (!canClick) {
        return;
    }
    // The count-ups are cut short and their final amounts written at once, because the doubled
    // count starts from the full single amount.
    CoroutineManager::DestroyCoroutine(
        {CoroutineManagerType::Wait_3s_ShowCoinsADD, CoroutineManagerType::Wait_3s_ShowCoinsADD2});
    kit::SetText(addGold, plus(currentM));
    if (skillGold() >= 1) {
        kit::SetActive(coin2, true);
        kit::SetText(addGold2, plus(currentR));
    }
    // Nothing is paid here: the doubling waits for the reward event. If none comes, currentM is
    // unchanged and NoThanks still pays the single amount.
    SDKManager::ShowRewardedVideoAd(AdsScenes::DouableResult);
}

void ResultViewModule::OnGetBtnClick() {
    if (!canClick) {
        return;
    }
    const bool ready = SDKManager::IsInterstitialReady();
    BattleReports::Ads(InterstitialScene::ResultsCollected,
                       ready ? AdsAction::OfferedReady : AdsAction::OfferedNotReady, 0);
    if (ready) {
        SDKManager::ShowInterstitialAd(101);
    }
    // The payout does not depend on the advert; it goes ahead whether or not one was ready.
    AddMoney(false);
}

// Works like OnGetBtnClick, but first reports the doubling offer as declined and uses its own
// interstitial placement.
void ResultViewModule::OnNoThanksBtnClick() {
    if (!canClick) {
        return;
    }
    BattleReports::Ads(static_cast<int>(AdsScenes::DouableResult), AdsAction::Declined, 0);
    const bool ready = SDKManager::IsInterstitialReady();
    BattleReports::Ads(InterstitialScene::ResultsDeclined,
                       ready ? AdsAction::OfferedReady : AdsAction::OfferedNotReady, 0);
    if (ready) {
        SDKManager::ShowInterstitialAd(100);
    }
    AddMoney(false);
}

// The one place where a payout starts. The delayed call after a reward and the buttons can all
// reach it, and m_paid turns away whichever comes second.
void ResultViewModule::AddMoney(bool isDouble) {
    if (m_paid) {
        return;
    }
    m_paid = true;
    canClick = false;
    if (GameManger::self) {
        GameManger::self->SetGamePause(false);
    }
    dispatch<LocalMessageType::CC_Close_Tips>();
    if (CameraController::self) {
        CameraController::self->StopTweener();
    }
    // Reports the full sum that ReturnHome will credit, with currentM already doubled when
    // isDouble is set.
    BattleReports::CoinLevel(kit::LevelID(), currentM + currentR, isDouble ? 1 : 0);
    UIManager::CloseView(ViewNames::ResultViewModule);
    // With a NextLevel object, the way home runs as its callback, so this module and its coin
    // amounts must last until then. Otherwise it runs at once.
    if (NextLevel::self) {
        NextLevel::self->SetNextLevelBg([this] { ReturnHome(); });
    } else {
        ReturnHome();
    }
}

// The order matters: the level is stored before the battle is ended and its objects cleared, and
// all of that happens before the home screen opens. UpgradeTip comes last because it compares the
// next price with a balance that must include this payout.
void ResultViewModule::ReturnHome() {
    UnlockLevel();
    dispatch<LocalMessageType::CC_End_Game>();
    if (LevelDesigner::self) {
        LevelDesigner::self->ClearAll();
    }
    PoolManager::ClearALL();
    BulletPoolManager::ClearALL();
    UIManager::OpenView(ViewNames::HomeViewModel, true);
    if (PlayerModel::self) {
        PlayerModel::self->AddMoney(currentM + currentR, 0, MoneyEnum::FinishGame);
    }
    UpgradeTip();
}

void ResultViewModule::UnlockLevel() {
    const int levelID = kit::LevelID();
    // A lost battle stores the last level cleared, never the level the player fell in.
    const int reached = mComplete || finshlittlelevel ? levelID : levelID - 1;
    // Losing level 8 passes 7 and winning level 10 passes 10. The unlock message goes out only
    // when Raise returns true.
    if (LevelProgress::Raise(reached)) {
        post<LocalMessageType::CC_UNLOCK_LEVEL>();
    }
}

void ResultViewModule::UpgradeTip() {
    if (!PlayerModel::self) {
        return;
    }
    const std::optional<int> price = UpgradePrices::NextSkill(PlayerModel::self->SkillPoint);
    if (!price || PlayerModel::self->money < *price) {
        return; // the ladder's end, or not yet affordable
    }
    // The home screen was opened just before this, but the lookup may still find nothing; the
    // first-time tip below does not depend on it.
    if (auto* home = Singleton<ViewModuleManager>::GetSingleton().GetViewModule<HomeViewModel>(
            ViewNames::HomeViewModel)) {
        home->InitView(0); // the upgrades page
    }
    // Reached only when an upgrade is affordable, so the new-player tip waits for the first such
    // result and is then posted just once.
    if (PlayerDataModule::GetInt(PlayerDataKey::player_first_finish_1_ResultViewModule, 0) == 0) {
        PlayerDataModule::SetInt(PlayerDataKey::player_first_finish_1_ResultViewModule, 1);
        post<LocalMessageType::CC_NEWUSERTIPS>(this);
    }
}

// The coroutine keeps a pointer to currentM, so it must not outlive this module; OnClose stops it.
engine::Routine ResultViewModule::ShowCoins1(int money1, int startMoney) {
    // The target is read afresh: the doubling count-up runs on towards the doubled amount.
    return CountUp(addGold, money1, startMoney, &currentM);
}

// No target pointer is passed, so the bonus row keeps the goal it started with and is not affected
// by the doubling.
engine::Routine ResultViewModule::ShowCoins2(int money1) {
    return CountUp(addGold2, money1, 0, nullptr);
}

engine::Routine ResultViewModule::CountUp(engine::Text* text, int money1, int startMoney,
                                          const int32_t* target) {
    // A thirtieth of the amount per frame makes any count last about 30 frames: 120 coins go up by
    // 4 a frame, 45 by 1.5. An amount of 0 is already at its goal and ends after the first frame.
    const float step = static_cast<float>(money1) / 30.0f;
    float v = static_cast<float>(startMoney);
    for (int frame = 0;; ++frame) {
        co_await engine::EndOfFrame{};
        if (text == addGold) {
            AudioManager::PlayCountUpTick(frame); // one chime for the two rows counting together
        }
        v += step;
        const int goal = target ? *target : money1;
        // The last step writes the goal itself, so an overshoot or a rounding error in `v` never
        // shows as the final figure.
        if (v >= static_cast<float>(goal)) {
            kit::SetText(text, plus(goal));
            co_return;
        }
        kit::SetText(text, plus(static_cast<int>(v)));
    }
}

engine::Routine ResultViewModule::TimeCoutDown2() {
    // Three waits of one second bring NoThanks in after three seconds, whatever the coroutine
    // type's name says. They run on real time, so a paused or slowed game does not hold the button
    // back.
    for (int i = 0; i < 3; ++i) {
        co_await engine::WaitForSecondsRealtime{1.0f};
    }
    kit::SetActive(noThanksBtn, true);
}

} // namespace game
