/*
 * Runs the settings switches through one shared sequence and lets each kind of switch supply its
 * own texts, off icon, reading and storing. Awake finds the widgets, saves the look they have in
 * the template, reads the stored setting and draws it. After that a press goes through OnClick,
 * which redraws the item and hands the new value to WriteSwitch. The settings model is looked up
 * for each read or write, so no item holds a pointer to it between presses.
 */
#include "game/screens/home/SettingItems.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/audio/SettingDataModel.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/Singleton.h"
#include "game/screens/home/HomeKit.h"

namespace game {

namespace {

constexpr const char* kPart = "SettingView item";

// Returns null after logging when no model is registered, so callers test the result before using
// it.
SettingDataModel* settings() {
    auto* model = Singleton<DataModuleManager>::GetSingleton().GetDataModule<SettingDataModel>(
        DataNames::SettingDataModule);
    if (!model) {
        engine::logError(
            "Settings page: no settings model is registered under {}; the switches cannot be read "
            "or stored. Register SettingDataModel at start-up.",
            DataNames::SettingDataModule);
    }
    return model;
}

} // namespace

void SettingItemView::Awake() {
    if (!gameObject) {
        engine::logError(
            "Settings page: a switch item has no object in the page's template; fix the template.");
        return;
    }
    bg = gameObject->getComponent<engine::Image>();
    btn = gameObject->getComponent<engine::Button>();
    icon = HomeKit::Need<engine::Image>(*this, kPart, "Image");
    text = HomeKit::Need<engine::Text>(*this, kPart, "Text");
    if (!bg || !btn) {
        engine::logError(
            "Settings page: the item '{}' needs an Image and a Button of its own; fix the template.",
            gameObject->name());
    }
    // The on look must be copied before ShowState writes to these same widgets, or an item stored
    // as off would lose it.
    bg1 = bg ? bg->sprite : std::string();
    icon1 = icon ? icon->sprite : std::string();
    color1 = text ? text->color : color1;
    bg2 = kOffBackground;
    icon2 = OffIcon();
    // Without a model, state keeps its initial value and the item starts as on.
    if (const SettingDataModel* model = settings()) {
        state = ReadSwitch(*model);
    }
    if (btn) {
        btn->addListener([this] { OnClick(); });
    }
    ShowState();
}

void SettingItemView::ShowState() {
    if (bg) {
        bg->sprite = state ? bg1 : bg2;
    }
    if (icon) {
        icon->sprite = state ? icon1 : icon2;
    }
    if (text) {
        text->color = state ? color1 : color2;
        text->setText(std::string(state ? OnText() : OffText()));
    }
}

void SettingItemView::OnClick() {
    // The flip comes first because both ShowState and WriteSwitch work from the new value.
    state = !state;
    ShowState();
    if (SettingDataModel* model = settings()) {
        WriteSwitch(*model, state);
    }
}

bool BackGroundMusicView::ReadSwitch(const SettingDataModel& model) const {
    return model.music;
}

void BackGroundMusicView::WriteSwitch(SettingDataModel& model, bool on) {
    // Stored before the message goes out, so a receiver that reads the model finds the new value.
    model.SetMusic(on);
    SendNotificationMessage<LocalMessageType::CC_MUSIC_SW>();
}

bool EffectMusicView::ReadSwitch(const SettingDataModel& model) const {
    return model.sound;
}

void EffectMusicView::WriteSwitch(SettingDataModel& model, bool on) {
    model.SetSound(on);
}

bool ShakeView::ReadSwitch(const SettingDataModel& model) const {
    return model.vibrate;
}

void ShakeView::WriteSwitch(SettingDataModel& model, bool on) {
    model.SetVibrate(on);
}

} // namespace game
