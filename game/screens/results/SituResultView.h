#pragma once

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "game/frame/Module.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

class SituResultDataModel;

// The revive offer: opened when the player dies while a revival is still allowed, with the battle
// paused. An advert brings the player back where it fell; giving up, or a 5 s count-down in real
// time, ends the battle on the lost results.
class SituResultView : public ViewModule {
public:
    engine::Ref<engine::GameObject> mGameObject;
    engine::Button* leftBtn = nullptr;  // "Btn1": give up, shown 2 s after opening
    engine::Button* rightBtn = nullptr; // "Btn2": watch an advert to revive
    engine::Text* count = nullptr;      // revivals remaining
    engine::Text* time = nullptr;       // the count-down

    engine::GameObject* OnCreate() override;
    void OnOpen() override;
    void OnClose() override;
    std::string GetName() const override;
    void SubscribeEvents(EventSystem& eventSystem) override;
    void HandleEvent(const EventObject& eventObject) override;

    // Resumes the battle after a granted revival.
    void FuHuo();
    void OnLeftBtnClick();
    void OnRightBtnClick();

    engine::Routine TimeCoutDown();
    engine::Routine TimeCoutDown2();

private:
    SituResultDataModel* Model() const;
};

} // namespace game
