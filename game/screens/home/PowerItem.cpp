/*
 * Fills the skill tiles of the upgrades page from one table that gives each index its title, skill
 * and alert text. Awake finds the widgets and then draws the level held by the player model;
 * PowerView calls InitUI again after a purchase to show the new one. Widgets the template lacks
 * stay null and are skipped.
 */
#include "game/screens/home/PowerItem.h"

#include "engine/ui/Widgets.h"
#include "game/data/PlayerModel.h"
#include "game/frame/UIManager.h"
#include "game/screens/home/HomeKit.h"

#include <array>
#include <string>

namespace game {

namespace {

constexpr const char* kPart = "PowerItem";

// Row order is the tile order: PowerView builds tile i from child i of its "bg", so moving a row
// here changes which skill that child sells.
constexpr std::array<SkillTile, kSkillTileCount> kTiles = {{
    {"ATK", PlayerPrefabData::atk, "ATK Power Up"},
    {"ATK SPD", PlayerPrefabData::atkSpeed, "ATK SPD Power Up"},
    {"CRIT", PlayerPrefabData::doubleAtk, "CRIT Power Up"},
    {"HP", PlayerPrefabData::hp, "HP Power Up"},
    {"HP Recover", PlayerPrefabData::addHp, "HP Recover Power Up"},
    {"Defense", PlayerPrefabData::def, "Defense Recover Power Up"},
    {"Gold Value", PlayerPrefabData::gold, "Gold Value Power Up"},
    {"Time Reward", PlayerPrefabData::lixianGold, "Time Reward Power Up"},
    {"Revive", PlayerPrefabData::revive, "Revive Power Up"},
}};

// A level of 0 reads as not bought yet.
constexpr float kUnboughtAlpha = 0.4f;

} // namespace

const SkillTile& SkillTileAt(int index) {
    // A bad index throws std::out_of_range; a negative one becomes a huge size_t and throws as
    // well.
    return kTiles.at(static_cast<size_t>(index));
}

void PowerItemBase::Awake() {
    ElementInit();
    InitUI();
}

void PowerItemBase::ElementInit() {
    quanPostion = HomeKit::Need(*this, kPart, "Anchor");
    wenhao = HomeKit::Need(*this, kPart, "kuang/Image1");
    image = HomeKit::Need(*this, kPart, "kuang/Image2");
    levelText = HomeKit::Need<engine::Text>(*this, kPart, "kuang/Text");
    node = HomeKit::Need<engine::Text>(*this, kPart, "Text");
    if (levelText) {
        // Keeps the template's colour before SetLevel can dim the text, so a later level above 0
        // can bring full opacity back.
        c = levelText->color;
    }
}

void PowerItemBase::InitUI() {
    const SkillTile& tile = SkillTileAt(mIndex);
    // SetLevel is virtual, so the revive tile reaches its own "Max" wording through this same
    // call.
    SetLevel(PlayerModel::self ? PlayerModel::self->Counter(tile.skill) : 0);
    data = tile.skill;
    if (node) {
        node->setText(std::string(tile.title));
    }
}

void PowerItemBase::PowerUpAlert() {
    UIManager::ShowAlert(SkillTileAt(mIndex).alert);
}

void PowerItemBase::SetLevel(int level) {
    skillLevel = level;
    if (wenhao) {
        wenhao->setActive(false);
    }
    if (image) {
        image->setActive(true);
    }
    if (levelText) {
        levelText->setText("Lv." + std::to_string(level > 0 ? level : 0));
        levelText->color = level > 0 ? c : engine::Color{c.r, c.g, c.b, kUnboughtAlpha};
    }
    if (node) {
        node->gameObject().setActive(true);
    }
}

void PowerItem9::SetLevel(int level) {
    // The base runs first and writes "Lv." text, which is then replaced; at level 0 the dimmed
    // "Lv.0" stays.
    PowerItemBase::SetLevel(level);
    if (level > 0 && levelText) {
        levelText->setText("Max");
    }
}

} // namespace game
