#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tweens/Tween.h"
#include "game/frame/Module.h"

#include <string>
#include <string_view>

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
} // namespace engine

namespace game {

// Shared by the small notice screens: a screen module that builds its root from one template.
class NoticeView : public ViewModule {
public:
    NoticeView(std::string_view name, std::string_view templateName) : mName(name), mTemplate(templateName) {}

    engine::GameObject* OnCreate() override;
    void OnOpen() override {}
    void OnClose() override {}
    std::string GetName() const override { return mName; }
    void SubscribeEvents(EventSystem&) override {}
    void HandleEvent(const EventObject&) override {}

    engine::GameObject* Root() const { return mGameObject.get(); }

protected:
    // Finds the screen's widgets once the root is built.
    virtual void Bind(engine::GameObject& /*root*/) {}

    engine::Ref<engine::GameObject> mGameObject;

private:
    std::string mName;
    std::string mTemplate;
};

// Shown while a purchase is in progress; closes itself after 20 s of game time.
class LoadingViewModule : public NoticeView {
public:
    LoadingViewModule();
    void OnOpen() override;
    void OnClose() override;
};

// A short text that floats up the screen and closes 1.5 s after the newest one.
class AlertViewModule : public NoticeView {
public:
    AlertViewModule();
    void OnOpen() override;
    void SetText(std::string_view str);

    engine::Text* mLevelText = nullptr;
    engine::Ref<engine::GameObject> bg;
    engine::Vec3 mlocalPosition{0, 0, 0};
    engine::TweenHandle mTween;

protected:
    void Bind(engine::GameObject& root) override;
};

// The new-player hint of the first group of the first level.
class TipsViewModule : public NoticeView {
public:
    TipsViewModule();
    void SubscribeEvents(EventSystem& eventSystem) override;
    void HandleEvent(const EventObject& eventObject) override;
};

// The pointing hint that steers a new player to one button of another screen. A tap on the dimmed
// cover around the button closes the hint as well, so a player who does not want to follow it can
// carry on.
class NewUserTips : public NoticeView {
public:
    NewUserTips();
    void OnOpen() override;
    // Lifts the button above the hint's dimmed background; a click on it puts it back and closes the hint.
    void SetUserTipsButton(engine::Button* btn);

protected:
    void Bind(engine::GameObject& root) override;

private:
    // Puts the lifted button back where it came from (keeping its place on screen).
    void PutBack();
    engine::Ref<engine::Button> mLifted;
    engine::Ref<engine::GameObject> mHome;
};

// Asks for a rating: "Btn1" declines, "Btn2" opens the store's review flow.
class RateGameView : public NoticeView {
public:
    RateGameView();
    engine::Button* leftBtn = nullptr;
    engine::Button* rightBtn = nullptr;

protected:
    void Bind(engine::GameObject& root) override;
};

// A start screen with one button that starts the current level's battle.
class LogoViewModule : public NoticeView {
public:
    LogoViewModule();
    engine::Button* mStartBtn = nullptr;

protected:
    void Bind(engine::GameObject& root) override;
};

} // namespace game
