/*
 * Offers one random bonus between levels and sends the battle on afterwards. The start of a battle
 * refills BuffList, each opening draws one entry from it into currentIndex, and the offer ends
 * through a finished advert, a refusal or an empty list. All three lead to CloseView, which
 * schedules the next level. Only the advert's close event grants the bonus, and it has to arrive
 * while the view is still open.
 */
#include "game/screens/battle/RandomBuffView.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/battle/GameManger.h"
#include "game/frame/AdsScenes.h"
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
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/services/SDKManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace game {

namespace {

// The placement of this offer's advert, also the scene of its reports.
constexpr int kScene = static_cast<int>(AdsScenes::buffAd);
// The page report's scene for this screen.
constexpr int kPageScene = 6;

// Without a LevelDesigner the level counts as 1, which gives the base values.
int levelID() {
    return LevelDesigner::self ? LevelDesigner::self->LevelID : 1;
}

void showHealthBars(const void* sender, bool show) {
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<LocalMessageType::CC_SHOW_HEALTH>(show, sender);
    }
}

// Guards the grant, the refusal and the closing, so that one offer cannot be settled twice.
bool isOpen() {
    return Singleton<ViewModuleManager>::GetSingleton().IsOpened(ViewNames::RandomBuffView);
}

} // namespace

std::string RandomBuff::Message() const {
    return name + fmt::format("<color=#{}>{}</color>", "FBF130", shown);
}

namespace {

// The five bonuses in index order: the value is base + perChapter × k, at most cap.
struct BuffRow {
    const char* name;
    const char* icon;
    const char* alert; // followed by the value
    int base;
    int perChapter;
    int cap;
    bool percent; // shown and alerted as a percentage
};
// BuffFor indexes this table directly, so the rows must stay in the order of kAtk to kDef. A bonus
// added to kCount without a row would get null texts. A cap of the largest int means no cap in
// practice.
constexpr BuffRow kBuffRows[RandomBuff::kCount] = {
    {"ATK", "Texture/Common/atkAddSprite", "ATK+", 10, 5, std::numeric_limits<int>::max(), false},
    {"MaxHp", "Texture/Common/Hp", "MaxHp+", 100, 50, std::numeric_limits<int>::max(), false},
    {"ATK SPD", "Texture/Common/speed", "ATK Speed+", 10, 5, 20, false},
    {"CRIT", "Texture/Common/baoji", "CRIT+", 10, 0, 10, true},
    {"DEF", "Texture/Common/def", "DEF+", 10, 5, std::numeric_limits<int>::max(), false},
};

} // namespace

RandomBuff BuffFor(int index, int level) {
    RandomBuff b;
    // An index outside the table, such as the -1 used for "nothing on offer", comes back as -1,
    // which Grant tests for.
    if (index < 0 || index >= RandomBuff::kCount) {
        b.index = -1;
        return b;
    }
    const BuffRow& row = kBuffRows[index];
    // Whole-number division: levels 1 to 4 give 0 and level 5 already gives 1.
    const int k = level / 5;
    b.index = index;
    b.name = row.name;
    // At level 15 k is 3: ATK becomes 10 + 5 × 3 = 25, while ATK SPD comes to the same 25 and is
    // cut to its cap of 20.
    b.value = std::min(row.cap, row.base + row.perChapter * k);
    const std::string value = std::to_string(b.value) + (row.percent ? "%" : "");
    b.shown = "+" + value;
    b.icon = row.icon;
    b.alert = row.alert + value;
    return b;
}

RandomBuffView::RandomBuffView() : NoticeView(ViewNames::RandomBuffView, "RandomBuffView") {}

void RandomBuffView::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_Start_Game, this);
    eventSystem.SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, this);
}

void RandomBuffView::HandleEvent(const EventObject& eventObject) {
    // Forgets the last battle entirely. Resetting currentIndex matters too, or the bonus last on
    // offer could still be granted.
    if (eventObject.Is(LocalMessageType::CC_Start_Game)) {
        BuffList = {RandomBuff::kAtk, RandomBuff::kMaxHp, RandomBuff::kAtkSpeed, RandomBuff::kCrit,
                    RandomBuff::kDef};
        mGranted.clear();
        currentIndex = -1;
        return;
    }
    if (!eventObject.Is(LocalMessageType::CC_RewardVideo_Close)) {
        return;
    }
    const AdsScenes* scenes = eventObject.Payload<LocalMessageType::CC_RewardVideo_Close>();
    // Adverts from other placements report through the same event, and one without a payload
    // cannot be matched to this offer.
    if (!scenes || *scenes != AdsScenes::buffAd) {
        return;
    }
    // Only the offer on screen pays: a late report of an advert for an offer already closed must
    // neither grant a second bonus nor send the battle on twice.
    if (!isOpen()) {
        return;
    }
    // The bonus goes in before the view closes. Grant may fail, but the offer still closes, so the
    // battle is not held up.
    Grant();
    CloseView();
}

void RandomBuffView::Bind(engine::GameObject& root) {
    const auto all = ViewTools::CollectAllGameObjects(root);
    const std::string name = GetName();
    adBtn = ViewTools::FindWidget<engine::Button>(all, name, "Button");
    noThanks = ViewTools::FindWidget<engine::Button>(all, name, "NoThanks");
    icon = ViewTools::FindWidget<engine::Image>(all, name, "icon");
    message = ViewTools::FindWidget<engine::Text>(all, name, "Message");
    if (adBtn) {
        adBtn->addListener([this] { AdBtnClick(); });
    }
    if (noThanks) {
        noThanks->addListener([this] { NoThanksClick(); });
    }
}

void RandomBuffView::OnOpen() {
    BattleReports::Ads(kScene, SDKManager::IsRewardedVideoReady() ? 1 : 2, 0);
    BattleReports::Page(kPageScene, levelID());
    // With nothing left to offer, RefreshUI only schedules the close. The health bars are
    // therefore hidden below before CloseView shows them again.
    RefreshUI();
    showHealthBars(this, false);
}

// Stops the count-down, which would otherwise go on to switch on a button of a closed view.
void RandomBuffView::OnClose() {
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_2s_Show_Close);
}

engine::Routine RandomBuffView::TimeCoutDown2() {
    // The coroutine waits in between, so it keeps a Ref and looks at the button again before
    // showing it.
    engine::Ref<engine::GameObject> way(noThanks ? &noThanks->gameObject() : nullptr);
    float t = kDeclineDelay;
    // Makes about fifteen waits of 0.1 s. They run on real time, so a stopped time scale does not
    // hold the button back.
    do {
        co_await engine::WaitForSecondsRealtime{kCountDownStep};
        t -= kCountDownStep;
    } while (t > 0.0f);
    if (engine::GameObject* g = way.get()) {
        g->setActive(true);
    }
}

void RandomBuffView::RefreshUI() {
    if (noThanks) {
        noThanks->gameObject().setActive(false);
    }
    // A count-down left from an earlier refresh would show the button too early, so it is replaced
    // by a fresh one.
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_2s_Show_Close);
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_2s_Show_Close, TimeCoutDown2());
    const int level = levelID();
    // These are exactly the levels where level / 5 is 0. The entry is gone from the list until the
    // next battle start refills it.
    if (level >= -4 && level <= 4) {
        std::erase(BuffList, RandomBuff::kMaxHp);
    }
    if (BuffList.empty()) {
        // Every bonus of the battle has been offered (or no battle start was announced): there is
        // nothing left to offer, so the battle goes straight on.
        engine::logWarning(
            "RandomBuffView: no bonus is left to offer at level {}; the battle goes on to the next "
            "level without one.",
            level);
        // With no bonus on offer, an advert report arriving before the close finds nothing to
        // grant.
        currentIndex = -1;
        // Closed once the opening is complete, so the battle's screens see it open, then closed.
        engine::scene().tweens().delayedCall(
            0.0f, [this] { CloseView(); }, true);
        return;
    }
    // The draw indexes the list directly, so it must stay below the size. The test for an empty
    // list above makes sure there is something to draw.
    const int at = engine::device().random().range(0, static_cast<int>(BuffList.size()));
    currentIndex = BuffList[static_cast<size_t>(at)];
    // Removed as soon as it is offered, not when it is granted, so a refused bonus does not come
    // back in this battle.
    BuffList.erase(BuffList.begin() + at);
    const RandomBuff buff = BuffFor(currentIndex, level);
    if (message) {
        message->setText(buff.Message());
    }
    if (icon) {
        icon->sprite = buff.icon;
    }
}

// Nothing is granted here: the bonus waits for CC_RewardVideo_Close. With no advert ready, the
// press does nothing and the offer stays open.
void RandomBuffView::AdBtnClick() {
    if (SDKManager::IsRewardedVideoReady()) {
        SDKManager::ShowRewardedVideoAd(AdsScenes::buffAd);
    }
}

void RandomBuffView::NoThanksClick() {
    // Keeps a press on an already closed offer from sending a second report.
    if (!isOpen()) {
        return;
    }
    BattleReports::Ads(kScene, 5, 0);
    CloseView();
}

void RandomBuffView::Grant() {
    // The bonus is worked out again from the index and level, so it equals the one shown as long
    // as the level has not changed. At level 7, DEF is +15 both times.
    const RandomBuff buff = BuffFor(currentIndex, levelID());
    Player* player = Player::self;
    if (buff.index < 0 || !player) {
        engine::logError("RandomBuffView: the advert was watched but {} to grant; nothing is added.",
                         player ? "no bonus was on offer" : "there is no player in the battle");
        return;
    }
    PlayerCurrentLVModel& battle = player->mPlayerCurrentLVModel;
    // Maximum health goes through the player's own method, while the others add to the battle's
    // model. CRIT adds 10, not 0.1.
    switch (buff.index) {
    case RandomBuff::kAtk:
        battle.atk += buff.value;
        break;
    case RandomBuff::kMaxHp:
        player->AddMaxHp(buff.value);
        break;
    case RandomBuff::kAtkSpeed:
        battle.atkSpeed += static_cast<float>(buff.value);
        break;
    case RandomBuff::kCrit:
        battle.doubleAtk += static_cast<float>(buff.value);
        break;
    case RandomBuff::kDef:
        battle.def += buff.value;
        break;
    default:
        break;
    }
    // Reached only after the bonus was applied, so Granted() leaves out failed grants.
    mGranted.push_back(buff);
    UIManager::ShowAlert(buff.alert);
}

void RandomBuffView::CloseView() {
    // Lets each offer schedule the next level once, even if a second close follows.
    if (!isOpen()) {
        return;
    }
    UIManager::CloseView(ViewNames::RandomBuffView);
    showHealthBars(this, true);
    // The callback captures nothing, so it does not depend on this view, and it looks up
    // GameManger only when it runs, since the battle may have ended by then.
    engine::scene().tweens().delayedCall(
        kNextLevelDelay,
        [] {
            if (GameManger::self) {
                GameManger::self->GoToNextLv();
            }
        },
        true);
}

} // namespace game
