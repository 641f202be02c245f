#pragma once

#include "game/frame/Module.h"

namespace game {

// The music, sound and vibration switches of the settings page, kept in the protected store as
// 1 or 0 under game_setting_music, game_setting_sound and game_setting_vibrate; on when never set.
class SettingDataModel : public DataModule {
public:
    bool music = true;
    bool sound = true;
    bool vibrate = true;

    // Reads the three switches from the store.
    SettingDataModel();

    void SetMusic(bool b);
    void SetSound(bool b);
    void SetVibrate(bool b);

    // The switches as the audio obeys them: the registered model's, or, before the model is
    // registered (start-up, tools), the stored switches read directly.
    static bool MusicOn();
    static bool SoundOn();
    static bool VibrateOn();

    std::string GetName() const override;
    void SubscribeEvents(EventSystem&) override {}
    void HandleEvent(const EventObject&) override {}
};

} // namespace game
