#pragma once

#include "game/frame/UIChildViewBase.h"

#include <cstdint>
#include <memory>

namespace engine {
class Button;
class RectTransform;
} // namespace engine

namespace game {

class BackGroundMusicView;
class EffectMusicView;
class ShakeView;

// The settings page of the home screen (page 4): the music, sound and vibration switches, and a
// debug panel that opens only to a press sequence on two unlabelled buttons — "Button" exactly
// kFirstPresses times, then "Button2" kSecondPresses times. Leaving the page closes the panel.
class SettingView : public UIChildViewBase {
public:
    static constexpr int32_t kFirstPresses = 5;
    static constexpr int32_t kSecondPresses = 3;

    SettingView();
    ~SettingView() override;

    void Awake() override;
    void ViewExit() override;

    void OnButton1();
    void OnButton2();
    void ShowBug(bool show);

    engine::RectTransform* rt = nullptr;
    std::unique_ptr<BackGroundMusicView> mBackGroundMusicView;
    std::unique_ptr<EffectMusicView> mEffectMusicView;
    std::unique_ptr<ShakeView> mShakeView;
    engine::Button* btn1 = nullptr;
    engine::Button* btn2 = nullptr;
    engine::GameObject* bugView = nullptr;
    engine::Button* btn3 = nullptr; // debug off
    engine::Button* btn4 = nullptr; // debug on: no damage, ten bullets of power 100000
    engine::Button* btn5 = nullptr; // 100000 coins
    int32_t time1 = 0;
    int32_t time2 = 0;
};

} // namespace game
