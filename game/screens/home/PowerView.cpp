/*
 * Runs the upgrades page, where a press buys a level for a skill the page picks itself. The press
 * first picks the tile and stores the purchase in the player model; only then does a coroutine
 * move a highlight ring from tile to tile, end on the picked one, show its new level and swell it.
 * The button is off from the press until that run ends, so one purchase plays at a time. Tiles
 * belong to list, and the single ring is moved between their anchors.
 */
#include "game/screens/home/PowerView.h"

#include "engine/app/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tweens/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/data/PlayerModel.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/Singleton.h"
#include "game/frame/TallyManager.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/home/PowerItem.h"
#include "game/screens/home/PowerUpBtn.h"
#include "game/services/SDKManager.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

constexpr const char* kPart = "PowerView";

// The index is a template argument of the tile types, so the child's position has to be mapped to
// a type by hand. Index 8 takes the default branch.
std::unique_ptr<PowerItemBase> makeTile(int index, engine::GameObject* g) {
    switch (index) {
    case 0:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem1>(g);
    case 1:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem2>(g);
    case 2:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem3>(g);
    case 3:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem4>(g);
    case 4:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem5>(g);
    case 5:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem6>(g);
    case 6:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem7>(g);
    case 7:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem8>(g);
    default:
        return UIChildViewBase::CreateElementWithGameObject<PowerItem9>(g);
    }
}

} // namespace

PowerView::PowerView() = default;

PowerView::~PowerView() {
    // The coroutine uses the tiles, the ring and the button of this page, so it must not resume
    // once they are destroyed.
    StopCoroutine(mRun);
}

void PowerView::Awake() {
    ElementInit();
    ReceiveMessage();
    SDKManager::ReportUserLevel();
}

void PowerView::ElementInit() {
    rt = gameObject ? gameObject->getComponent<engine::RectTransform>() : nullptr;
    if (rt) {
        rt->setSizeDelta({HomeKit::RootWidth(), rt->sizeDelta().y});
    }
    engine::GameObject* bg = HomeKit::Need(*this, kPart, "bg");
    const int children = bg ? bg->transform().childCount() : 0;
    if (bg && children < kTileCount) {
        engine::logError(
            "Screen part {}: \"bg\" holds {} tiles, the page needs {}; add the missing tiles to the "
            "template.",
            kPart, children, kTileCount);
    }
    // A template with too few tiles still gives a page with the tiles it has; BtnClickBlock then
    // refuses to sell because list is short.
    for (int i = 0; i < kTileCount && i < children; ++i) {
        list.push_back(makeTile(i, &bg->transform().child(i)->gameObject()));
    }
    // The template keeps the one ring under the first tile's anchor. It stays hidden until a run
    // starts, and without it a run still plays, only with no ring to see.
    if (!list.empty() && list[0]->quanPostion && list[0]->quanPostion->transform().childCount() > 0) {
        quan = &list[0]->quanPostion->transform().child(0)->gameObject();
        quan->setActive(false);
    } else {
        engine::logError(
            "Screen part {}: the first tile's \"Anchor\" has no highlight ring; add it to the template.",
            kPart);
    }
    mPowerUpBtn = CreateElementWithGameObject<PowerUpBtn>(HomeKit::Need(*this, kPart, "Button"));
    mPowerUpBtn->action = [this](int price) { BtnClickBlock(price); };
}

void PowerView::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_NEWUSERTIPS>(this, [this] { ShowFirstTimePointer(); });
}

void PowerView::ViewEnter() {
    SDKManager::trackAnalyticsEvent(AnalyticsEventId::power_add, "view_show");
    TallyManager::Report(TallyManager::voltarro_page, "scenes=1&action=1");
}

void PowerView::BtnClickBlock(int currentMoney) {
    if (list.size() < static_cast<size_t>(kTileCount) || !PlayerModel::self) {
        return; // a broken page sells nothing (its template was reported when it was built)
    }
    // Turned off before anything is bought, so a second press cannot buy during the run;
    // HighlightRun turns it on again at its end.
    mPowerUpBtn->SetClickable(false);
    // Must come before the skill point is added: GetUpItem reads SkillPoint as the number of
    // earlier purchases, so the first purchase has to see 0 to take the first entry of
    // kFirstPicks.
    std::vector<int> order = GetUpItem();
    // The last stop of the run is the tile that gets the level, so what is bought and where the
    // ring ends cannot differ.
    PowerItemBase* item = list[static_cast<size_t>(order.back())].get();
    // The upgrade is stored before anything plays, so leaving the page cannot undo it.
    PlayerModel::self->ADDPlayerSkill(PlayerPrefabData::skillPoint, 1);
    PlayerModel::self->ADDPlayerSkill(item->data, 1);
    PlayerModel::self->AddMoney(-currentMoney, 0, MoneyEnum::Talent);
    AnimationStart(std::move(order), item);
    SDKManager::ReportUserLevel();
    SDKManager::trackAnalyticsEvent(AnalyticsEventId::power_add, "upgrade_click");
}

int PowerView::RandomSkill(int minSkill) {
    auto& random = engine::device().random();
    for (;;) {
        const int r = random.range(0, kReviveTile);
        // Draws again until a tile is at most one level above the lowest, which keeps the skills
        // close together: with a lowest level of 2, tiles at 2 or 3 are accepted and one at 4 is
        // not. minSkill must be the lowest level among the tiles drawn from, or no tile might
        // qualify and the loop would not end.
        if (list[static_cast<size_t>(r)]->skillLevel <= minSkill + 1) {
            return r;
        }
    }
}

std::vector<int> PowerView::GetUpItem() {
    int minSkill = 1000;
    for (int i = 0; i < kReviveTile; ++i) {
        minSkill = std::min(minSkill, list[static_cast<size_t>(i)]->skillLevel);
    }
    const int r = RandomSkill(minSkill);
    const int bought = PlayerModel::self ? PlayerModel::self->SkillPoint : 0;
    // The earliest purchases follow the fixed list kFirstPicks, indexed by the number already
    // bought; after its last entry the random tile r is used.
    const int chosen = bought >= 0 && bought < static_cast<int>(kFirstPicks.size())
                           ? kFirstPicks[static_cast<size_t>(bought)]
                           : r;
    auto& random = engine::device().random();
    std::vector<int> order;
    order.reserve(kRunLength);
    while (static_cast<int>(order.size()) < kRunLength - 1) {
        const int next = random.range(0, kTileCount);
        // Two random stops in a row are never the same, so the ring visibly moves at each of them.
        // The picked tile is added below without this check, so the ring may rest in place on its
        // last step.
        if (order.empty() || next != order.back()) {
            order.push_back(next);
        }
    }
    order.push_back(chosen);
    return order;
}

void PowerView::AnimationStart(std::vector<int> order, PowerItemBase* item) {
    if (!item || order.empty()) {
        return;
    }
    // Only one run may move the ring and switch the button, so an earlier one is stopped first.
    StopCoroutine(mRun);
    mRun = StartCoroutine(HighlightRun(std::move(order), item->index()));
}

// Takes the order by value because the coroutine keeps its own copy across the waits; a reference
// to the caller's vector would dangle after the first one.
engine::Routine PowerView::HighlightRun(std::vector<int> order, int chosen) {
    mRunning = true;
    if (quan) {
        quan->setActive(true);
    }
    // The first stop is shown at once, so a run of n stops waits n - 1 times before the tile
    // reveals its level.
    PlaceRing(order.front());
    for (size_t i = 1; i < order.size(); ++i) {
        co_await engine::WaitForSeconds{kRingStep};
        PlaceRing(order[i]);
    }
    PowerItemBase& item = *list[static_cast<size_t>(chosen)];
    // The model has held the new level since the press, but the tile shows it only now. This also
    // updates skillLevel, which the next GetUpItem compares, so it has to happen before the button
    // comes back on.
    item.InitUI();
    Swell(item);
    co_await engine::WaitForSeconds{kSettleSeconds};
    if (quan) {
        quan->setActive(false);
    }
    // The button still stays off if this purchase used up the price ladder, because ApplyClickable
    // checks that too.
    mPowerUpBtn->SetClickable(true);
    mRunning = false;
}

void PowerView::PlaceRing(int index) {
    if (!quan || index < 0 || index >= static_cast<int>(list.size())) {
        return;
    }
    engine::GameObject* anchor = list[static_cast<size_t>(index)]->quanPostion;
    if (!anchor) {
        return;
    }
    // The ring is moved under the tile's anchor and set to zero offset, so it sits where that
    // tile's template wants it.
    quan->transform().setParent(&anchor->transform(), false);
    if (auto* r = quan->getComponent<engine::RectTransform>()) {
        r->setAnchoredPosition({0, 0});
    }
}

void PowerView::Swell(PowerItemBase& item) {
    engine::GameObject* g = item.gameObject;
    if (!g) {
        item.PowerUpAlert();
        return;
    }
    // The swelling tile is drawn over its neighbours, and goes back to its place when it settles.
    engine::Transform& t = g->transform();
    // Remembers the place among the siblings so the second tween can restore it. The reordering
    // does not disturb list, which was filled from the child order once in ElementInit.
    const int place = t.siblingIndex();
    t.setAsLastSibling();
    auto& tweens = g->scene().tweens();
    // The tweens can finish after the page is gone. The callbacks hold a plain pointer to the
    // tile, so they go on only while mAlive has not expired and the tile's object still exists.
    std::weak_ptr<bool> alive = mAlive;
    PowerItemBase* tile = &item;
    engine::Ref<engine::GameObject> watched(g);
    tweens.scale(t, {kSwellScale, kSwellScale, 1}, kSwellSeconds)
        .setEase(engine::Ease::Linear)
        .onComplete([alive, tile, watched, place] {
            engine::GameObject* obj = watched.get();
            if (!obj || alive.expired()) {
                return;
            }
            // Shrinking starts when growing completes, so the two take twice kSwellSeconds
            // together, and the alert text appears only after the tile is back at its normal size
            // and place.
            obj->scene()
                .tweens()
                .scale(obj->transform(), {1, 1, 1}, kSwellSeconds)
                .setEase(engine::Ease::Linear)
                .onComplete([alive, tile, watched, place] {
                    engine::GameObject* o = watched.get();
                    if (!o || alive.expired()) {
                        return;
                    }
                    o->transform().setSiblingIndex(place);
                    tile->PowerUpAlert();
                });
        });
}

void PowerView::ShowFirstTimePointer() {
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    auto* tips = views.GetViewModule<NewUserTips>(ViewNames::NewUserTips);
    // The button is null when the template lacks one, and the tips screen needs it to point at.
    if (!tips || !mPowerUpBtn->btn) {
        engine::logError(
            "PowerView: the first-time pointer needs the \" NewUserTips\" screen and the Power Up "
            "button; register the screen at start-up.");
        return;
    }
    UIManager::OpenView(ViewNames::NewUserTips, true);
    tips->SetUserTipsButton(mPowerUpBtn->btn);
    // The hand stays visible until the next press, when PowerUpBtn::OnClick hides it.
    if (mPowerUpBtn->userTips) {
        mPowerUpBtn->userTips->setActive(true);
    }
}

} // namespace game
