/*
 * Keeps the music, sound and vibrate switches in memory and in the saved player data. The
 * constructor reads the saved values and the setters write both places, so the static readers can
 * use the registered model or, without one, the saved value and get the same answer.
 */
#include "game/audio/SettingDataModel.h"

#include "game/data/PlayerDataModule.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/Singleton.h"

namespace game {

namespace {
bool readSwitch(PlayerDataKey key) {
    // A switch not saved yet reads as 1, which is on; 0 or less is off.
    return PlayerDataModule::GetInt(key, 1) > 0;
}

const SettingDataModel* registered() {
    // Checked first, so the switches can be asked for before the module manager exists.
    if (!Singleton<DataModuleManager>::HasInstance()) {
        return nullptr;
    }
    return Singleton<DataModuleManager>::GetSingleton().GetDataModule<SettingDataModel>(
        DataNames::SettingDataModule);
}
} // namespace

SettingDataModel::SettingDataModel()
    : music(readSwitch(PlayerDataKey::game_setting_music)),
      sound(readSwitch(PlayerDataKey::game_setting_sound)),
      vibrate(readSwitch(PlayerDataKey::game_setting_vibrate)) {}

// Sends no message itself; BGMMusic reads the switch again when CC_MUSIC_SW arrives.
void SettingDataModel::SetMusic(bool b) {
    music = b;
    PlayerDataModule::SetInt(PlayerDataKey::game_setting_music, b ? 1 : 0);
}

void SettingDataModel::SetSound(bool b) {
    sound = b;
    PlayerDataModule::SetInt(PlayerDataKey::game_setting_sound, b ? 1 : 0);
}

void SettingDataModel::SetVibrate(bool b) {
    vibrate = b;
    PlayerDataModule::SetInt(PlayerDataKey::game_setting_vibrate, b ? 1 : 0);
}

bool SettingDataModel::MusicOn() {
    const SettingDataModel* model = registered();
    return model ? model->music : readSwitch(PlayerDataKey::game_setting_music);
}

bool SettingDataModel::SoundOn() {
    const SettingDataModel* model = registered();
    return model ? model->sound : readSwitch(PlayerDataKey::game_setting_sound);
}

bool SettingDataModel::VibrateOn() {
    const SettingDataModel* model = registered();
    return model ? model->vibrate : readSwitch(PlayerDataKey::game_setting_vibrate);
}

std::string SettingDataModel::GetName() const {
    // Must stay the name registered() looks up.
    return std::string(DataNames::SettingDataModule);
}

} // namespace game
