/*
 * Sells the weekly pack and hands out its gifts one claim at a time. The state lives in
 * WeekDataModel, and the card asks it afresh on each redraw and passes the answer down to its
 * items. Buy opens the waiting screen and starts the checkout; the purchase comes back as
 * CC_BUY_Coin, which dates the pack and redraws the card. A claim records itself, gives the gift
 * and sends CC_Week_Reward, on which the card redraws again.
 */
#include "game/screens/home/WeekView.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/data/PlayerModel.h"
#include "game/data/WeekDataModel.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/Utils.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/HomeKit.h"
#include "game/services/PurchaseManager.h"

#include <fmt/format.h>

#include <string>

namespace game {

namespace {

constexpr const char* kCardPart = "WeekView";
constexpr const char* kItemPart = "WeekItem";

const engine::Color kClaimGreen = engine::Color::fromHex(0x30A46C);
const engine::Color kOffGrey = engine::Color::fromHex(0x344054);
const engine::Color kCardNavy = engine::Color::fromHex(0x101828);
const engine::Color kText = engine::Color::fromHex(0xF2F4F7);
const engine::Color kMuted = engine::Color::fromHex(0x98A2B3);

// Looked up on each use and null when the module is not registered, so callers have to test the
// result.
WeekDataModel* model() {
    auto* m =
        Singleton<DataModuleManager>::GetSingleton().GetDataModule<WeekDataModel>(DataNames::WeekDataModel);
    if (!m) {
        engine::logError("WeekView: no \"WeekDataModel\" is registered; register it at start-up.");
    }
    return m;
}

} // namespace

// --- a gift ---

void WeekItem::Awake() {
    ElementInit();
}

void WeekItem::ElementInit() {
    buyBtn = HomeKit::Need<engine::Button>(*this, kItemPart, "1000_btn");
    text = HomeKit::Need<engine::Text>(*this, kItemPart, "1000_btn/1000_text");
    amount = HomeKit::Need<engine::Text>(*this, kItemPart, "Amount");
    if (buyBtn) {
        buyBtn->addListener([this] { BtnClick(); });
    }
}

// `index` picks the entry of kGifts, so it must be below the gift count. Entry 0 is coins and the
// others are stat gains, which is why only the others get a plus sign.
void WeekItem::Refresh(const WeekData& mdata) {
    if (amount) {
        // The gift as the card shows it: the coins grouped, the stats as a gain.
        const int gift = WeekDataModel::kGifts[static_cast<size_t>(index)];
        amount->setText(index == 0 ? Utils::GetNumber(std::to_string(gift)) : "+" + std::to_string(gift));
    }
    if (!buyBtn || !text) {
        return;
    }
    // The text and colours start out as those of a gift ready to claim; the locked and claimed
    // branches replace what differs.
    text->setText("Get");
    engine::Color fill = kClaimGreen;
    engine::Color label = kText;
    if (!mdata.open) {
        // Locked until the pack is bought.
        HomeKit::SetClickable(buyBtn, false);
        fill = kOffGrey;
        label = kMuted;
    } else if (WeekDataModel::RewardClaimed(index)) {
        buyBtn->setInteractable(false);
        text->setText("Claimed");
        fill = kCardNavy;
        label = kClaimGreen;
        if (auto* group = buyBtn->gameObject().getComponent<engine::CanvasGroup>()) {
            group->alpha = 1.0f; // taken, not unavailable: it reads in full
        }
    } else {
        HomeKit::SetClickable(buyBtn, true);
    }
    if (auto* image = buyBtn->gameObject().getComponent<engine::Image>()) {
        image->color = fill;
        // The test for an open pack is repeated here so that a locked gift gets no green outline
        // even if its claim flag is set. The transparent colour removes an outline left by an
        // earlier redraw.
        image->outline =
            mdata.open && WeekDataModel::RewardClaimed(index) ? kClaimGreen : engine::Color{0, 0, 0, 0};
    }
    text->color = label;
}

void WeekItem::BtnClick() {
    WeekDataModel* week = model();
    // A gift is given once, and only for a bought pack, however the press arrives.
    if (!week || !week->CheckState().open || WeekDataModel::RewardClaimed(index)) {
        return;
    }
    // Tested before the claim is recorded, so a missing player model does not use up the gift.
    if (!PlayerModel::self) {
        engine::logError("WeekItem: no player model to give the weekly gift {} to; build the scene with its "
                         "player model.",
                         index);
        return;
    }
    // Recorded before anything is given: a second press, or a redraw set off by the gift itself,
    // already finds it claimed.
    WeekDataModel::SetRewardClaimed(index);
    const int gift = WeekDataModel::kGifts[static_cast<size_t>(index)];
    // Gift 0 adds coins, gift 1 raises base health and the remaining one raises base attack. A new
    // gift would fall into the attack branch unless it gets a case of its own.
    switch (index) {
    case 0:
        PlayerModel::self->AddMoney(gift, 0, MoneyEnum::week);
        UIManager::ShowAlert(fmt::format("Add {0} Coins!", gift));
        break;
    case 1:
        PlayerModel::self->ADDPlayerSkill(PlayerPrefabData::baseHp, gift);
        UIManager::ShowAlert(fmt::format("Add {0} Hp!", gift));
        break;
    default:
        PlayerModel::self->ADDPlayerSkill(PlayerPrefabData::baseAtk, gift);
        UIManager::ShowAlert(fmt::format("Add {0} Atk!", gift));
        break;
    }
    // Sent last, once the claim is stored, because the card reads the stored claims when it
    // redraws.
    SendNotificationMessage<LocalMessageType::CC_Week_Reward>();
}

// --- the card ---

WeekView::WeekView() = default;
WeekView::~WeekView() = default;

// The first redraw needs the items from ElementInit, so it comes last. An onRefreshed set after
// Awake misses this redraw.
void WeekView::Awake() {
    ElementInit();
    ReceiveMessage();
    Refresh();
}

void WeekView::ElementInit() {
    buyBtn = HomeKit::Need<engine::Button>(*this, kCardPart, "Button");
    mPrice = HomeKit::Need<engine::Text>(*this, kCardPart, "Button/Text");
    mOwned = FindChild("Button/Owned");
    if (buyBtn) {
        buyBtn->addListener([this] { Buy(); });
    }
    engine::GameObject* gifts = HomeKit::Need(*this, kCardPart, "rewardBg");
    if (!gifts) {
        return;
    }
    const int count = gifts->transform().childCount();
    // Stops at whichever runs out first: a template with four children and a pack of three gifts
    // gives three items and leaves the fourth child alone. The mismatch is logged below, and the
    // card goes on with the items it has.
    for (int i = 0; i < count && i < WeekDataModel::kRewardCount; ++i) {
        auto item = CreateElementWithGameObject<WeekItem>(&gifts->transform().child(i)->gameObject());
        // Set only after the item has been created, so the item's own set-up must not read
        // `index`; the first Refresh comes later, from the card's Awake.
        item->index = i;
        itemList.push_back(std::move(item));
    }
    if (count != WeekDataModel::kRewardCount) {
        engine::logError(
            "Screen part WeekView: \"rewardBg\" holds {} gifts, the pack has {}; fix the template.", count,
            WeekDataModel::kRewardCount);
    }
}

void WeekView::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_BUY_Coin>(this, [this](const std::string& productId) {
        if (productId != PurchaseManager::weekly_pack_499) {
            return; // another product: the pack is not concerned
        }
        if (WeekDataModel* week = model()) {
            // The pack has to be dated before the redraw, which takes its open state from the same
            // model.
            week->SetDate();
        }
        Refresh();
    });
    ReceiveNotificationMessage<LocalMessageType::CC_Week_Reward>(this, [this] { Refresh(); });
}

void WeekView::Refresh() {
    WeekDataModel* week = model();
    // Without the model nothing is redrawn and onRefreshed is not called, so the card stays as it
    // was.
    if (!week || !gameObject) {
        return;
    }
    const WeekData data = week->CheckState();
    if (data.rewardAll) {
        gameObject->setActive(false);
    } else {
        // Set on each redraw, so a hidden card comes back if the model no longer reports all gifts
        // claimed.
        gameObject->setActive(true);
        if (buyBtn) {
            // The pack can be bought only while it is not open, which keeps the player from paying
            // twice for it.
            HomeKit::SetClickable(buyBtn, !data.open);
            if (auto* image = buyBtn->gameObject().getComponent<engine::Image>()) {
                image->color = data.open ? kOffGrey : engine::Color::fromHex(0xFF6800);
            }
        }
        // Once bought, the button says so instead of asking for the price again.
        if (mPrice) {
            mPrice->gameObject().setActive(!data.open);
        }
        if (mOwned) {
            mOwned->setActive(data.open);
        }
        for (const auto& item : itemList) {
            item->Refresh(data);
        }
    }
    // Runs for a hidden card too, and only after its active state is settled, so a listener can
    // lay out around the card as it now stands.
    if (onRefreshed) {
        onRefreshed();
    }
}

void WeekView::Buy() {
    // Tested before the waiting screen opens; otherwise that screen would come up with no checkout
    // started behind it.
    if (!PurchaseManager::self) {
        engine::logError(
            "WeekView: no purchase service to buy the weekly pack with; build the scene with it.");
        return;
    }
    UIManager::OpenView(ViewNames::LoadingViewModule, true);
    PurchaseManager::self->BuyProduct(PurchaseManager::weekly_pack_499);
}

} // namespace game
