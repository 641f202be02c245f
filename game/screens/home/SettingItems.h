#pragma once

#include "engine/core/Math.h"
#include "game/frame/UIChildViewBase.h"

#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

class SettingDataModel;

// One switch of the settings page: its background, icon and text show the switch on or off, and a
// press turns it over and stores it. The on look is the item's own (from its template); the off
// look is loaded when the item is made.
class SettingItemView : public UIChildViewBase {
public:
    static constexpr std::string_view kOffBackground = "Texture/Setting/settingBg2";

    void Awake() override;
    // The press: the switch turns over, the look follows, the switch is stored.
    void OnClick();
    // The pictures, text colour and text of the current state.
    void ShowState();

    engine::Image* bg = nullptr;
    engine::Button* btn = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* text = nullptr;
    std::string bg1, icon1; // the on look
    std::string bg2, icon2; // the off look
    engine::Color color1{1, 1, 1, 1};
    engine::Color color2{0.9f, 0.9f, 0.9f, 1};
    bool state = true;

protected:
    virtual std::string_view OffIcon() const = 0;
    virtual std::string_view OnText() const = 0;
    virtual std::string_view OffText() const = 0;
    virtual bool ReadSwitch(const SettingDataModel& model) const = 0;
    virtual void WriteSwitch(SettingDataModel& model, bool on) = 0;
};

// The music: switching it posts CC_MUSIC_SW, so the music mutes or plays on at once.
class BackGroundMusicView : public SettingItemView {
protected:
    std::string_view OffIcon() const override { return "Texture/Setting/backgroundmusic2"; }
    std::string_view OnText() const override { return "Music : On"; }
    std::string_view OffText() const override { return "Music : Off"; }
    bool ReadSwitch(const SettingDataModel& model) const override;
    void WriteSwitch(SettingDataModel& model, bool on) override;
};

// The sound effects: sounds started afterwards follow it; one already playing plays on.
class EffectMusicView : public SettingItemView {
protected:
    std::string_view OffIcon() const override { return "Texture/Setting/effectmusic2"; }
    std::string_view OnText() const override { return "Sound : On"; }
    std::string_view OffText() const override { return "Sound : Off"; }
    bool ReadSwitch(const SettingDataModel& model) const override;
    void WriteSwitch(SettingDataModel& model, bool on) override;
};

// The vibration of hits.
class ShakeView : public SettingItemView {
protected:
    std::string_view OffIcon() const override { return "Texture/Setting/shake2"; }
    std::string_view OnText() const override { return "Vibrate : On"; }
    std::string_view OffText() const override { return "Vibrate : Off"; }
    bool ReadSwitch(const SettingDataModel& model) const override;
    void WriteSwitch(SettingDataModel& model, bool on) override;
};

} // namespace game
