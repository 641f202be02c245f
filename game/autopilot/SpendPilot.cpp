/*
 * Spends coins on the home screen, first on skills and then on the gun in use or the armour, until
 * nothing more can be bought. Act is the entry point: it feeds the finger, waits while the home
 * screen is covered, and passes control to ActOnSkills or ActOnWeapons according to m_stage. A
 * purchase takes two looks at the screen: Press saves the player's state and queues the tap, and
 * after the tap has settled, Settle compares that state with the new one to see what was bought.
 * NewVisit must be called to start again, because the Done stage is otherwise kept.
 */
#include "game/autopilot/SpendPilot.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/battle/GameManger.h"
#include "game/data/GearLevels.h"
#include "game/data/PlayerModel.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/BulletproofView.h"
#include "game/screens/home/CenterView.h"
#include "game/screens/home/GunView.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/home/PowerItem.h"
#include "game/screens/home/PowerUpBtn.h"
#include "game/screens/home/PowerView.h"
#include "game/screens/home/TabBarView.h"
#include "game/screens/home/WeaponView.h"

namespace game {

namespace {

// Frames for a press to land and the screen to answer (a tab's slide is 0.2 s).
constexpr int kSettleFrames = 20;
// A highlight run keeps the button off for 3.75 s; a page that stays busy much longer is stuck.
constexpr int kMaxWaitFrames = 60 * 10;
// Taps that buy nothing (tabs, arrows) before a visit gives up.
constexpr int kMaxTaps = 12;
// These numbers serve both as the home screen's page ids and as positions in the tab bar's list.
constexpr int kUpgradesPage = 0;
constexpr int kWeaponsPage = 1;

HomeViewModel* homeScreen() {
    return Singleton<ViewModuleManager>::GetSingleton().GetViewModule<HomeViewModel>(
        ViewNames::HomeViewModel);
}

int money() {
    return PlayerModel::self ? PlayerModel::self->money : 0;
}

// A card whose next level can be bought now.
bool buyable(const WeaponCard& card) {
    // Whether the button is visible is not asked, unlike in clickable, so a card can be judged
    // while another tab is showing. A price equal to the coins held is still affordable.
    return card.upgradeBtn && card.upgradeBtn->interactable() && !card.Locked() && !card.AtMax() &&
           card.costMoney <= money();
}

bool clickable(const engine::Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->interactable();
}

} // namespace

// Resets the stage and the limits for a new visit; the list of purchases carries on from earlier
// visits.
void SpendPilot::NewVisit() {
    m_stage = Stage::Skills;
    m_pending = Pending::None;
    m_waited = 0;
    m_taps = 0;
}

SpendPilot::Result SpendPilot::Tap(const engine::GameObject& target, const char* what) {
    // The 12th tap is still made and the 13th ends the visit. Presses of the purchase buttons do
    // not come through here, so buying a lot does not use up the allowance.
    if (++m_taps > kMaxTaps) {
        engine::logWarning(
            "Spend pilot: the home screen did not lead to a purchase after {} taps (last: {}); "
            "no more spending on this visit.",
            kMaxTaps, what);
        m_stage = Stage::Done;
        return Result::Done;
    }
    m_finger.Tap(target, kSettleFrames);
    return Result::Busy;
}

// The state must be saved before the tap is queued, as it is the only record Settle has to compare
// with. All values are taken whatever is being bought, and m_pending tells Settle which of them to
// look at.
void SpendPilot::Press(const engine::Button& button, Pending what) {
    m_before.money = money();
    m_before.skillPoint = PlayerModel::self ? PlayerModel::self->SkillPoint : 0;
    for (int i = 0; i < kSkillTileCount; ++i) {
        m_before.skills[static_cast<size_t>(i)] =
            PlayerModel::self ? PlayerModel::self->Counter(SkillTileAt(i).skill) : 0;
    }
    const int gun = PlayerModel::self ? PlayerModel::self->currentGunID : 1;
    m_before.gunLevel = GearLevels::GunLevel(gun);
    m_before.armourLevel = GearLevels::ArmourLevel();
    m_pending = what;
    m_waited = 0;
    m_finger.Tap(button.gameObject(), kSettleFrames);
}

void SpendPilot::Record(Purchase p) {
    // The price is what actually left the purse, not what the button showed: 500 coins before and
    // 380 after gives 120. Callers therefore pass 0 for both the price and the remaining coins.
    p.price = m_before.money - money();
    p.coinsLeft = money();
    m_purchases.push_back(p);
    if (onPurchase) {
        onPurchase(m_purchases.back());
    }
}

// Returns true if the press bought something, and records it. The pending mark is cleared first,
// so one press is judged once, whatever the outcome.
bool SpendPilot::Settle() {
    const Pending what = m_pending;
    m_pending = Pending::None;
    if (!PlayerModel::self) {
        return false;
    }
    switch (what) {
    case Pending::Skill:
        if (PlayerModel::self->SkillPoint <= m_before.skillPoint) {
            return false;
        }
        // The skill point total says that something was bought but not what, so the tile whose
        // counter rose gives the purchase its name and level.
        for (int i = 0; i < kSkillTileCount; ++i) {
            const int now = PlayerModel::self->Counter(SkillTileAt(i).skill);
            if (now > m_before.skills[static_cast<size_t>(i)]) {
                Record({std::string(SkillTileAt(i).title), now, 0, 0});
                return true;
            }
        }
        return false;
    case Pending::Gun: {
        const int gun = PlayerModel::self->currentGunID;
        const int now = GearLevels::GunLevel(gun);
        if (now <= m_before.gunLevel) {
            return false;
        }
        Record({"gun " + std::to_string(gun), now, 0, 0});
        return true;
    }
    case Pending::Armour: {
        const int now = GearLevels::ArmourLevel();
        if (now <= m_before.armourLevel) {
            return false;
        }
        Record({"armour", now, 0, 0});
        return true;
    }
    case Pending::None:
        break;
    }
    return false;
}

// Expects the home screen and its pages to exist, which Act checks for the screen itself before
// calling. It looks at the upgrades and both cards without changing tabs, sparing a visit with too
// few coins any taps.
bool SpendPilot::NothingAffordable() const {
    HomeViewModel* home = homeScreen();
    const CenterView& centre = *home->mCenterView;
    const PowerUpBtn& power = *centre.mPowerView->mPowerUpBtn;
    if (power.state && !power.AtEnd()) {
        return false;
    }
    const GunView& gun = *centre.mWeaponView->gunView;
    // If the card shows a gun other than the one in use, its price says nothing about the gun that
    // would be upgraded. The answer is then false, and the weapons stage turns the card before
    // deciding.
    const bool gunShown = !PlayerModel::self || gun.currentID == PlayerModel::self->currentGunID;
    return gunShown && !buyable(gun) && !buyable(*centre.mWeaponView->bulletproofView);
}

SpendPilot::Result SpendPilot::Act(engine::Input& input) {
    // While steps are queued, including the settle pause, nothing else is looked at, so a press is
    // judged only after the screen has had its 20 frames to answer.
    if (m_finger.Feed(input)) {
        return Result::Busy;
    }
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    HomeViewModel* home = homeScreen();
    const bool fading = NextLevel::self && NextLevel::self->fading();
    if (!home || !home->mCenterView || !views.IsOpened(ViewNames::HomeViewModel) || fading) {
        return Result::Waiting;
    }
    if (m_pending != Pending::None) {
        // Settle clears m_pending, so the kind is copied here for the warning and the choice of
        // the next stage.
        const Pending what = m_pending;
        if (!Settle()) {
            engine::logWarning("Spend pilot: a press of {} bought nothing; moving on.",
                               what == Pending::Skill ? "Power Up" : "an upgrade");
            // A failed skill press moves on to the weapons, and a failed upgrade ends the visit,
            // so a button that does nothing is not pressed over and over. After a success the
            // stage stays as it is and the same page is tried again.
            m_stage = what == Pending::Skill ? Stage::Weapons : Stage::Done;
        }
        return Result::Busy;
    }

    // The first-time pointer dims everything but the Power Up button.
    CenterView& centre = *home->mCenterView;
    PowerUpBtn& power = *centre.mPowerView->mPowerUpBtn;
    if (views.IsOpened(ViewNames::NewUserTips) &&
        ViewOnTop(views, ViewNames::NewUserTips, {ViewNames::AlertViewModule})) {
        // The pointer is handled before the general check of `enabled`, because it covers the home
        // screen and has to be answered even when spending is off. In that case the tap goes to
        // its root instead of the button.
        if (enabled && power.state && clickable(power.btn)) {
            Press(*power.btn, Pending::Skill);
            return Result::Busy;
        }
        const auto* tips = views.GetViewModule<NewUserTips>(ViewNames::NewUserTips);
        if (tips && tips->Root()) {
            m_finger.Tap(*tips->Root(), kSettleFrames); // beside the button: no, thanks
            return Result::Busy;
        }
        return Result::Waiting;
    }
    if (!ViewOnTop(views, ViewNames::HomeViewModel, {ViewNames::AlertViewModule})) {
        return Result::Waiting;
    }
    if (!enabled || m_stage == Stage::Done) {
        // Storing Done makes the result last, so switching `enabled` back on in the middle of a
        // visit does not resume spending.
        m_stage = Stage::Done;
        return Result::Done;
    }
    if (m_stage == Stage::Skills && NothingAffordable()) {
        m_stage = Stage::Done;
        return Result::Done;
    }
    return m_stage == Stage::Skills ? ActOnSkills() : ActOnWeapons();
}

SpendPilot::Result SpendPilot::ActOnSkills() {
    HomeViewModel& home = *homeScreen();
    PowerView& page = *home.mCenterView->mPowerView;
    PowerUpBtn& power = *page.mPowerUpBtn;
    // While the page is still running, an unset state is not yet taken as final, so the stage
    // changes only once the run has stopped or the upgrades are at their end.
    if (power.AtEnd() || (!power.state && !page.Running())) {
        m_stage = Stage::Weapons;
        m_waited = 0;
        return Result::Busy;
    }
    if (home.currentID != kUpgradesPage) {
        return Tap(home.mTabBarView->list[kUpgradesPage]->gameObject(), "the upgrades tab");
    }
    // The ring is still running from the last purchase: the button comes back when it stops.
    if (page.Running() || !clickable(power.btn)) {
        // Counts calls that found the button off, up to 600, or 10 s at 60 frames a second. Press
        // sets the count back to 0, so each purchase gets the full wait.
        if (++m_waited > kMaxWaitFrames) {
            engine::logWarning(
                "Spend pilot: the Power Up button stayed off for {} s; on to the weapons page.",
                kMaxWaitFrames / 60);
            m_stage = Stage::Weapons;
            m_waited = 0;
        }
        return Result::Busy;
    }
    Press(*power.btn, Pending::Skill);
    return Result::Busy;
}

SpendPilot::Result SpendPilot::ActOnWeapons() {
    HomeViewModel& home = *homeScreen();
    WeaponView& page = *home.mCenterView->mWeaponView;
    GunView& gun = *page.gunView;
    BulletproofView& armour = *page.bulletproofView;
    const int inUse = PlayerModel::self ? PlayerModel::self->currentGunID : 1;
    if (gun.currentID != inUse) {
        if (home.currentID != kWeaponsPage) {
            // The arrow can be tapped only on its own page, so the tab comes first. Each call
            // makes one tap and looks again, and all of them count towards the visit's limit.
            return Tap(home.mTabBarView->list[kWeaponsPage]->gameObject(), "the weapons tab");
        }
        // Only the gun in use is worth upgrading: step the card round to it.
        if (gun.right) {
            return Tap(gun.right->gameObject(), "the gun card's arrow");
        }
    }
    const bool gunBuyable = buyable(gun);
    const bool armourBuyable = buyable(armour);
    if (!gunBuyable && !armourBuyable) {
        m_stage = Stage::Done;
        return Result::Done;
    }
    // The cheaper upgrade goes first, and a tie goes to the gun: 300 for the gun against 200 for
    // the armour picks the armour, 200 against 200 the gun. The choice is made again after each
    // purchase, with the new prices and coins.
    const bool takeGun = gunBuyable && (!armourBuyable || gun.costMoney <= armour.costMoney);
    // The page is opened only after something has proved affordable, so no tap is wasted on a
    // visit that cannot buy.
    if (home.currentID != kWeaponsPage) {
        return Tap(home.mTabBarView->list[kWeaponsPage]->gameObject(), "the weapons tab");
    }
    WeaponCard& card = takeGun ? static_cast<WeaponCard&>(gun) : armour;
    Press(*card.upgradeBtn, takeGun ? Pending::Gun : Pending::Armour);
    return Result::Busy;
}

} // namespace game
