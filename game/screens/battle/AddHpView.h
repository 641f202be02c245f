#pragma once

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "game/frame/AdsScenes.h"
#include "game/frame/NoticeViews.h"
#include "game/level/BattleScreens.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

// The heal offered between levels when the player is hurt: two or three times the normal heal for
// watching an advert, or, once the decline button appears after two seconds, the normal heal.
// Either way the battle goes on to the next level.
class AddHpView : public NoticeView, public IHealOffer {
public:
    // Real seconds before the decline button appears, counted down in steps of kCountDownStep.
    static constexpr float kDeclineDelay = 2.0f;
    static constexpr float kCountDownStep = 0.1f;

    AddHpView();
    void SubscribeEvents(EventSystem& eventSystem) override;
    void HandleEvent(const EventObject& eventObject) override;
    void OnOpen() override;
    void OnClose() override;

    // hp: the normal heal; index: the level's place in its chapter (2 to 4); beishu: 2 or 3.
    void InitData(int hp, int index, int beishu) override;
    void OnDoubleClick();
    void OnButtonClick();

    // The advert placement of this offer.
    AdsScenes Scene() const;

    engine::Button* doubleBtn = nullptr;
    engine::Button* noBtn = nullptr;
    engine::Button* getBtn = nullptr;
    engine::Text* addHp = nullptr;
    engine::Text* beishuText = nullptr;
    int beishu = 2;
    int level = 2;

protected:
    void Bind(engine::GameObject& root) override;
};

// The placement for the heal offer of a level's place in its chapter (2 to 4) and multiplier (2 or
// 3); None for any other pair.
AdsScenes HealOfferScene(int level, int beishu);
bool IsHealOfferScene(AdsScenes scenes);

} // namespace game
