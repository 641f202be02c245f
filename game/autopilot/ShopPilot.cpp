/*
 * Runs an errand to the coin shop as a state machine that is advanced one step per call. TopUpFor
 * first plays out queued touches, then looks at the screen afresh and picks the next action: deal
 * with whatever covers the screen, check the coins, open the shop, watch an advert or buy a pack.
 * The actions queue gestures through tap and drag, and feed sends these to the input over the
 * following calls. Progress such as the visit, the opens and the buys lives in members between
 * calls, and finish clears it whichever way the errand ends.
 */
#include "game/autopilot/ShopPilot.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/ScreenTouch.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/UpgradePrices.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/CenterView.h"
#include "game/screens/home/HomeHeadView.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/home/ShopView.h"
#include "game/screens/home/WeekView.h"
#include "game/tables/LocalModelManager.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"
#include "sdk/MarrowPurchaseUtils.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

namespace {

// Frames to let a tap or a scroll settle before looking again (0.3 s at 60 frames a second).
constexpr int kSettleFrames = 18;
// How long a person waits on "Preparing" for the next advert before giving up on adverts.
constexpr int kAdvertPatienceFrames = 60 * 6;
// Presses of the coin display that should have opened the shop, and purchases asked for in one
// errand, before the pilot gives up.
constexpr int kMaxOpens = 3;
constexpr int kMaxBuys = 6;

bool pressable(const engine::Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->interactable();
}

int money() {
    return PlayerModel::self ? PlayerModel::self->money : 0;
}

// The shop's packs, smallest first: the button and the coins it brings.
struct Pack {
    engine::Button* button;
    int coins;
};

int packCoins(int row) {
    // A row missing from the table counts as 0 coins, so that pack never looks big enough to cover
    // a shortfall.
    const Product_neigou* p =
        Singleton<LocalModelManager>::GetSingleton().GetProduct_neigouModelInstance().GetElementById(row);
    return p ? p->count : 0;
}

} // namespace

// Each advert is priced by how many were paid before it, so the sum walks forward from today's
// count. With 3 left and 2 paid, it adds the rewards for counts 2, 3 and 4; a count without a
// reward adds nothing.
int ShopPilot::FreeCoinsLeftToday() {
    const int left = PlayerDataModule::GetInt(PlayerDataKey::AddCoin_Free_5, ShopView::kFreeAdverts);
    const int paid = PlayerDataModule::GetInt(PlayerDataKey::AddCoin_Free_Add, 0);
    const int skillPoint = PlayerModel::self ? PlayerModel::self->SkillPoint : 0;
    int coins = 0;
    for (int i = 0; i < left; ++i) {
        coins += UpgradePrices::FreeCoinAdvert(skillPoint, paid + i).value_or(0);
    }
    return coins;
}

bool ShopPilot::JustOutOfReach(int price) {
    const int shortfall = price - money();
    // Both bounds are strict. At a price of 500 with 400 coins held, the shortfall is 100: adverts
    // worth 101 are enough to say yes, adverts worth exactly 100 are not.
    return shortfall > 0 && shortfall < FreeCoinsLeftToday();
}

bool ShopPilot::Wants(int price) const {
    if (money() >= price) {
        return false;
    }
    // When purchases are allowed the shortfall may be of any size; adverts alone justify the trip
    // only if they can close the gap.
    return (watchAdverts && JustOutOfReach(price)) || acceptPurchases;
}

void ShopPilot::tap(const engine::GameObject& target, const std::string& what) {
    const engine::Vec2 at = CentreOf(target);
    // The release carries the settle time, so the screen is not judged again until it has had time
    // to react to the whole tap.
    m_touches.push_back({Touch::Kind::Down, at, 0});
    m_touches.push_back({Touch::Kind::Up, at, kSettleFrames});
    m_lastAction = "tap " + what;
}

void ShopPilot::drag(engine::Vec2 from, engine::Vec2 by, const std::string& what) {
    // A slow, even pull, so the list hardly glides on once the finger lifts.
    const int steps = 16;
    m_touches.push_back({Touch::Kind::Down, from, 0});
    for (int i = 1; i <= steps; ++i) {
        // Each move is measured from the start point rather than from the previous move, so
        // rounding does not build up and the last one lands exactly on from + by.
        m_touches.push_back({Touch::Kind::Move, from + by * (static_cast<float>(i) / steps), 0});
    }
    m_touches.push_back({Touch::Kind::Up, from + by, kSettleFrames});
    m_lastAction = "scroll " + what;
}

bool ShopPilot::feed(engine::Input& input) {
    // The hold of the last touch is counted down before the next one is sent. After a release with
    // 18 hold frames, the next 18 calls return true without touching anything, which keeps
    // TopUpFor from deciding too early.
    if (m_wait > 0) {
        --m_wait;
        return true;
    }
    if (m_touches.empty()) {
        return false;
    }
    const Touch t = m_touches.front();
    m_touches.pop_front();
    switch (t.kind) {
    case Touch::Kind::Down:
        input.injectPointerDown(t.at);
        break;
    case Touch::Kind::Move:
        input.injectPointerMove(t.at);
        break;
    case Touch::Kind::Up:
        input.injectPointerUp(t.at);
        break;
    }
    m_wait = t.holdFrames;
    return true;
}

// A false result means a drag has been queued, so the caller must not tap in the same step; it
// returns and asks again once the list has settled. A far target can take several drags.
bool ShopPilot::inView(ShopView& shop, const engine::GameObject& target) {
    engine::GameObject* window = shop.FindChild("bg/Scroll View/Viewport");
    auto* rect = window ? window->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        // Without a viewport to measure there is nothing to scroll against, so the target counts
        // as visible and the tap goes ahead.
        return true;
    }
    engine::Vec3 c[4];
    rect->worldCorners(c);
    const float bottom = c[0].y, top = c[1].y;
    const float y = CentreOf(target).y;
    // The target's centre must lie 80 units inside both edges, so a button that is half cut off is
    // scrolled further in before it is pressed.
    const float margin = 80.0f;
    if (y >= bottom + margin && y <= top - margin) {
        return true;
    }
    // Pull the list so the target comes to the middle of the window.
    const float middle = (bottom + top) * 0.5f;
    const float by = std::clamp(middle - y, -(top - bottom) * 0.6f, (top - bottom) * 0.6f);
    // The pull is centred on the window's middle so that both its ends stay inside the list. For a
    // window from 0 to 1000 and a target at -300, the wanted 800 is cut to 600, and the finger
    // goes from 200 to 800.
    const engine::Vec2 from{(c[0].x + c[2].x) * 0.5f, middle - by * 0.5f};
    drag(from, {0, by}, "the shop's list");
    return false;
}

// Returns true when a tap or a scroll was queued, and false when the errand's limit is reached or
// no button can be pressed. The limit counts purchases asked for, including those later declined
// or failed, so a purchase that never goes through cannot keep the errand running for ever.
bool ShopPilot::buySomething(ShopView& shop, int shortfall) {
    if (m_buys >= kMaxBuys) {
        return false;
    }
    // The weekly pack first: one purchase, and its gifts are claimed at once.
    if (WeekView* week = shop.mWeekView.get(); week && week->gameObject && week->gameObject->activeSelf()) {
        if (pressable(week->buyBtn)) {
            if (inView(shop, week->buyBtn->gameObject())) {
                ++m_buys;
                tap(week->buyBtn->gameObject(), "buy the weekly pack");
            }
            return true;
        }
        // Gifts are taken one per call and do not count towards the purchase limit, since they
        // belong to a pack already bought.
        for (const auto& item : week->itemList) {
            if (pressable(item->buyBtn)) {
                if (inView(shop, item->buyBtn->gameObject())) {
                    tap(item->buyBtn->gameObject(), fmt::format("claim weekly gift {}", item->index));
                }
                return true;
            }
        }
    }
    // Then the smallest coin pack that covers what is missing, or the largest.
    const Pack packs[] = {{shop.m1000Button, packCoins(5)},
                          {shop.m10000Button, packCoins(6)},
                          {shop.m20000Button, packCoins(7)}};
    const Pack* choice = nullptr;
    // The packs are tried in order and the first pressable one that covers the shortfall ends the
    // search. If they brought 100, 200 and 300 coins, a shortfall of 150 would pick 200, while 400
    // would leave the last pressable pack chosen.
    for (const Pack& p : packs) {
        if (pressable(p.button)) {
            choice = &p;
            if (p.coins >= shortfall) {
                break;
            }
        }
    }
    if (!choice) {
        return false;
    }
    if (inView(shop, choice->button->gameObject())) {
        ++m_buys;
        tap(choice->button->gameObject(), fmt::format("buy the pack of {} coins", choice->coins));
    }
    return true;
}

// Clears what belongs to this errand so that the next TopUpFor starts afresh. The advert and
// purchase totals are kept, because they run over the pilot's whole life.
ShopPilot::Result ShopPilot::finish(Result r, const std::string& why) {
    m_visited = false;
    m_leftWhenPressed = -1;
    m_opens = 0;
    m_waitedForAdvert = 0;
    m_buys = 0;
    m_lastAction = why;
    return r;
}

ShopPilot::Result ShopPilot::TopUpFor(int price, engine::Input& input) {
    if (feed(input)) {
        return Result::Busy;
    }
    // A press of the free-coins button counts once the shop has spent a free view on it (a press that
    // found no advert ready spends none).
    if (m_leftWhenPressed >= 0) {
        const int left = PlayerDataModule::GetInt(PlayerDataKey::AddCoin_Free_5, ShopView::kFreeAdverts);
        // Pressed with 3 left and now 2 left adds one advert. The floor at 0 keeps the total from
        // shrinking if the number left has gone up in the meantime, as a new day's allowance would
        // make it do.
        m_adverts += std::max(0, m_leftWhenPressed - left);
        m_leftWhenPressed = -1;
    }
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    auto* home = views.GetViewModule<HomeViewModel>(ViewNames::HomeViewModel);
    if (!home || !home->mCenterView || !home->mCenterView->mShopView ||
        !views.IsOpened(ViewNames::HomeViewModel)) {
        return finish(Result::GaveUp, "the home screen is not showing");
    }
    // What covers the screen takes the finger first: an advert is watched to its end, the store's
    // question is answered, a purchase under way is waited for.
    if (const sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay()) {
        if (ad->countdownDone() && pressable(ad->closeButton())) {
            tap(ad->closeButton()->gameObject(), "close the advert");
        }
        return Result::Busy;
    }
    if (const sdk::SandboxStoreDialog* dialog = sdk::MarrowPurchaseUtils::Instance().CurrentDialog()) {
        // Confirmed purchases are counted here, apart from m_buys, which counts the presses in the
        // shop. If confirming is not allowed or its button is off, the dialog is cancelled so that
        // it does not block the errand.
        if (acceptPurchases && pressable(dialog->confirmButton())) {
            ++m_purchases;
            tap(dialog->confirmButton()->gameObject(), "confirm the purchase of " + dialog->productId());
        } else if (pressable(dialog->cancelButton())) {
            tap(dialog->cancelButton()->gameObject(), "decline the purchase of " + dialog->productId());
        }
        return Result::Busy;
    }
    if (views.IsOpened(ViewNames::LoadingViewModule)) {
        return Result::Busy;
    }
    // The coins are checked only after adverts, store dialogs and loading are out of the way, so
    // success is not reported while one of them still covers the screen.
    if (money() >= price) {
        return finish(Result::Covered, fmt::format("{} coins cover the {} wanted", money(), price));
    }
    ShopView& shop = *home->mCenterView->mShopView;
    if (home->currentID != HomeViewModel::kShopPage) {
        // Having been on the shop page and now being elsewhere means the player was taken away
        // from it. Since the coins were found short just above, the errand ends instead of opening
        // the shop again.
        if (m_visited) {
            return finish(Result::GaveUp, "left the shop still short");
        }
        if (m_opens >= kMaxOpens) {
            engine::logError(
                "Shop pilot: the coin display's button did not open the coin shop after {} presses; "
                "giving up on the shop.",
                m_opens);
            return finish(Result::GaveUp, "the shop did not open");
        }
        const auto* head = home->mHomeHeadView.get();
        engine::Button* plus = head && head->mMoneyView ? head->mMoneyView->Button : nullptr;
        if (!pressable(plus)) {
            return finish(Result::GaveUp, "the coin display has no button to the shop");
        }
        ++m_opens;
        tap(plus->gameObject(), "the coin display's + to open the shop");
        return Result::Busy;
    }
    m_visited = true;
    const int left = PlayerDataModule::GetInt(PlayerDataKey::AddCoin_Free_5, ShopView::kFreeAdverts);
    // The wait counter goes back to 0 with each press, so the patience applies to each advert
    // separately. Once it runs out it stays at the limit until finish, and the later calls go
    // straight to the purchases.
    if (watchAdverts && left > 0 && m_waitedForAdvert < kAdvertPatienceFrames) {
        if (pressable(shop.mBuyButton)) {
            if (inView(shop, shop.mBuyButton->gameObject())) {
                // Remembered so that the first look after this tap can tell from the drop in free
                // views whether the press was spent.
                m_leftWhenPressed = left;
                m_waitedForAdvert = 0;
                tap(shop.mBuyButton->gameObject(),
                    fmt::format("watch a free-coin advert ({} left today)", left));
            }
            return Result::Busy;
        }
        ++m_waitedForAdvert; // "Preparing": the next advert is on its way
        return Result::Busy;
    }
    // The shortfall is worked out anew on each call, so coins that have arrived since the last
    // purchase can lead to a smaller pack.
    if (acceptPurchases && buySomething(shop, price - money())) {
        return Result::Busy;
    }
    return finish(
        Result::GaveUp,
        fmt::format("{} coins of {} wanted; the shop has nothing more for free today", money(), price));
}

} // namespace game
