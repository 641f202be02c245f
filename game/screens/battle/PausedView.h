#pragma once

#include "engine/core/Object.h"
#include "game/frame/NoticeViews.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

// The pause screen: "continue" resumes the battle, "home" leaves it and pays out the coins so far.
// While it is open the battle bar and the shield button are hidden, and so is the new-player hint.
class PausedView : public NoticeView {
public:
    static constexpr float kTallScreenDrop = 30.0f;

    PausedView();
    void OnOpen() override;

    void OnContinueClick();
    void OnHomeClick();

    engine::Text* text = nullptr;
    engine::Button* btn = nullptr;
    engine::Button* returnBtn = nullptr;
    bool NewPlayerTipsViewModuleOpen = false;

protected:
    void Bind(engine::GameObject& root) override;
};

} // namespace game
