/*
 * Drives the battle's top bar: the pause button, the chapter markers and the coin counter. Bind
 * collects the widgets, OnOpen lights the markers, and InitMoney and SetMoney change the total.
 * currentMoney takes the new total at once, while the text catches up through a coroutine kept in
 * one CoroutineManager slot. Whoever starts a new count has to clear that slot first, or two
 * counts would write to the same text.
 */
#include "game/screens/battle/GameHeadView.h"

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Nativeutil.h"
#include "game/battle/GameManger.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "game/player/Player.h"
#include "game/screens/home/CoinBurst.h"

namespace game {

namespace {

// The count-up from `from` to `to` in steps of `step`, one step at the end of each frame.
engine::Routine countUp(engine::Ref<engine::Text> text, float from, int to, float step) {
    // The running value stays a float so that fractional steps add up: 10 coins give a step of
    // 0.4, and the text reads 0, 0, 1, 1, 2 over the first five frames.
    float shown = from;
    for (int frame = 0;; ++frame) {
        co_await engine::EndOfFrame{};
        // The text is fetched again after each wait, since it may have been destroyed between
        // frames. The count then simply ends.
        engine::Text* t = text.get();
        if (!t) {
            co_return;
        }
        AudioManager::PlayCountUpTick(frame);
        shown += step;
        if (shown < static_cast<float>(to)) {
            t->setText(std::to_string(static_cast<int>(shown)));
        } else {
            // Writes the exact target instead of the sum, so neither rounding nor a last step that
            // overshoots shows in the total.
            t->setText(std::to_string(to));
            co_return;
        }
    }
}

} // namespace

// Levels 1 to 5 give 1 to 5, and 6 starts again at 1. A negative level that is not a multiple of 5
// stays negative, as -3 does, and lights no marker.
int LevelPlaceInChapter(int levelID) {
    const int k = levelID % 5;
    return k == 0 ? 5 : k;
}

GameHeadView::GameHeadView() : NoticeView(ViewNames::GameHeadView, "GameHeadUI") {}

void GameHeadView::Bind(engine::GameObject& root) {
    const auto all = ViewTools::CollectAllGameObjects(root);
    const std::string name = GetName();
    text = ViewTools::FindWidget<engine::Text>(all, name, "Text");
    coin = ViewTools::FindObject(all, name, "Coin");
    btn = ViewTools::FindWidget<engine::Button>(all, name, "Pause");
    left = ViewTools::FindObject(all, name, "Left");
    right = ViewTools::FindObject(all, name, "Right");
    engine::GameObject* bg = ViewTools::FindObject(all, name, "Bg");
    // Emptied first so that binding again does not keep markers of an earlier root. The order of
    // Bg's children becomes the order in which they light.
    groupList.clear();
    if (bg) {
        for (engine::Transform* child : bg->transform().children()) {
            groupList.emplace_back(&child->gameObject());
        }
    }
    if (btn) {
        btn->addListener([scene = &root.scene()] {
            UIManager::OpenView(ViewNames::PausedView, false);
            // GameManger does the pausing when there is one. Otherwise the time scale is stopped
            // directly, and PausedView makes the same choice when it resumes.
            if (GameManger::self) {
                GameManger::self->SetGamePause(true);
            } else {
                scene->time().setTimeScale(0.0f);
            }
        });
    }
    if (Nativeutil::ISIphoneX()) {
        ViewTools::MoveLocalY(right.get(), -kTallScreenDrop);
        ViewTools::MoveLocalY(left.get(), -kTallScreenDrop);
        ViewTools::MoveLocalY(bg, -kTallScreenDrop);
    }
    // SetMoney also adds to the total while there is no text, so whatever has been collected by
    // now is shown here.
    if (text) {
        text->setText(std::to_string(currentMoney));
    }
}

void GameHeadView::OnOpen() {
    SetLevelGroup();
}

void GameHeadView::SetLevelGroup() {
    const BattleHooks& battle = battleHooks();
    // Without a currentLevel hook the bar shows level 1. Level 8 gives k = 3, which lights markers
    // 0, 1 and 2.
    const int k = LevelPlaceInChapter(battle.currentLevel ? battle.currentLevel() : 1);
    for (size_t i = 0; i < groupList.size(); ++i) {
        if (engine::GameObject* marker = groupList[i].get()) {
            marker->setActive(static_cast<int>(i) < k);
        }
    }
}

void GameHeadView::InitMoney() {
    // A count-up still running from the last battle would write its old total over the new one.
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_3s_ShowCoinsADD);
    currentMoney = 0;
    if (text) {
        text->setText("0");
    }
}

void GameHeadView::SetMoney(int money) {
    const int s = currentMoney;
    // The total changes before the test for the text, so coins are counted even when there is
    // nothing to show them.
    currentMoney = s + money;
    if (!text) {
        return;
    }
    // 100 added coins give a step of 4 per frame, whatever the total was before.
    const float step = static_cast<float>(money) / kCountUpFrames;
    // Adding zero or a negative amount ends here: the total is written at once, with no flying
    // coins and no count-up.
    if (static_cast<float>(s) >= static_cast<float>(currentMoney)) {
        text->setText("+ " + std::to_string(currentMoney));
        return;
    }
    // The coins won fly from the player into the counter.
    if (engine::GameObject* root = Root(); root && root->activeInHierarchy()) {
        const engine::Device& device = root->scene().services().device();
        // Starting point when there is no camera or player: the middle of the width at 0.3 of the
        // height, for example (540, 576) on a 1080 by 1920 screen.
        engine::Vec2 from{0.5f * static_cast<float>(device.screenWidth()),
                          0.3f * static_cast<float>(device.screenHeight())};
        engine::Camera* cam = engine::Camera::main(root->scene());
        if (cam && Player::self) {
            const engine::Vec3 s =
                cam->worldToScreenPoint(Player::self->transform().position() + engine::Vec3(0, 1.5f, 0));
            from = {s.x, s.y};
        }
        engine::GameObject* icon = coin.get();
        // Without the coin icon the coins fly to the text instead.
        const engine::Vec3 counter = icon ? icon->transform().position() : text->transform().position();
        CoinBurst::Fly(root->transform(), from, {counter.x, counter.y});
    }
    // One count-up at a time: the new one starts from the total the previous one was heading for.
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_3s_ShowCoinsADD);
    // Adding 50 while the text still climbs towards 100 makes it jump to just above 100, then rise
    // by 2 a frame to 150.
    CoroutineManager::CreateCoroutine(
        CoroutineManagerType::Wait_3s_ShowCoinsADD,
        countUp(engine::Ref<engine::Text>(text), static_cast<float>(s), currentMoney, step));
}

} // namespace game
