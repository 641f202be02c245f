/*
 * Small notice screens, each instantiated from one named template, after which the subclass hook
 * Bind can look up widgets and attach button listeners. Closing goes by view name, triggered by a
 * timed coroutine, a click or a dispatched event, so the code asking for it needs no pointer to
 * the screen. Widget pointers and listeners exist only once OnCreate has succeeded, so calls that
 * touch them need a built screen. The start screen and the new-player hint meet through the event
 * dispatcher and read the battle's state through hooks that may be unset.
 */
#include "game/frame/NoticeViews.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "sdk/MarrowNativeUtil.h"

namespace game {

namespace {

// The coroutine holds only a view of the name while it waits, so the characters must outlive the
// delay; callers here pass names from ViewNames.
engine::Routine closeAfter(float seconds, std::string_view viewName) {
    co_await engine::WaitForSeconds{seconds};
    UIManager::CloseView(viewName);
}

} // namespace

engine::GameObject* NoticeView::OnCreate() {
    engine::GameObject* root = ViewTools::InstantiateScreen(mTemplate);
    mGameObject = root;
    // A template that could not be instantiated skips Bind, and the caller receives null.
    if (root) {
        Bind(*root);
    }
    return root;
}

// --- loading screen ---

LoadingViewModule::LoadingViewModule() : NoticeView(ViewNames::LoadingViewModule, "Loading_UI") {}

void LoadingViewModule::OnOpen() {
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_20s_Close_Loading,
                                      closeAfter(20.0f, ViewNames::LoadingViewModule));
}

// Ends the timer along with the screen. Otherwise, a screen closed after 5 s and reopened at 10 s
// would be closed by the first timer at 20 s, only 10 s into its second showing.
void LoadingViewModule::OnClose() {
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_20s_Close_Loading);
}

// --- alert ---

AlertViewModule::AlertViewModule() : NoticeView(ViewNames::AlertViewModule, "AlertView") {}

// Records the image's resting position once per build, because SetText later moves the image and
// needs a fixed point to start from.
void AlertViewModule::Bind(engine::GameObject& root) {
    const auto all = ViewTools::CollectAllGameObjects(root);
    mLevelText = ViewTools::FindWidget<engine::Text>(all, GetName(), "Text");
    if (auto it = all.find("Image"); it != all.end()) {
        bg = it->second;
        // Where the template lays it out: before the first layout its transform still stands at 0.
        if (auto* rect = it->second->getComponent<engine::RectTransform>()) {
            rect->syncLayout();
        }
        mlocalPosition = it->second->transform().localPosition();
    } else {
        engine::logError("Screen AlertViewModule: its template has no \"Image\" to float up; add it to the "
                         "template.");
    }
}

void AlertViewModule::OnOpen() {
    // A timer may still be running from the previous alert. Replacing it restarts the count: a
    // second opening 1 s after the first closes at 2.5 s, not at 1.5 s.
    if (CoroutineManager::ContainsCoroutine(CoroutineManagerType::Wait_3s_Close_AlertView)) {
        CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_3s_Close_AlertView);
    }
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_3s_Close_AlertView,
                                      closeAfter(1.5f, ViewNames::AlertViewModule));
}

void AlertViewModule::SetText(std::string_view str) {
    // The running tween has to stop before the position is reset, or it would keep moving the
    // image. Each float starts from the recorded position, so quick repeats don't climb: with a
    // resting y of 100 every one ends at 500. Without an image the text is still set.
    mTween.kill();
    if (engine::GameObject* b = bg.get()) {
        b->transform().setLocalPosition(mlocalPosition);
        mTween = b->scene().tweens().localMoveY(b->transform(), mlocalPosition.y + 400.0f, 1.0f);
    }
    if (mLevelText) {
        mLevelText->setText(std::string(str));
    }
}

// --- new-player hint ---

TipsViewModule::TipsViewModule() : NoticeView(ViewNames::NewPlayerTipsViewModule, "Tip_bg") {}

void TipsViewModule::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_Show_Tips, this);
    eventSystem.SubscribeEvent(LocalMessageType::CC_Close_Tips, this);
}

void TipsViewModule::HandleEvent(const EventObject& eventObject) {
    if (eventObject.Is(LocalMessageType::CC_Show_Tips)) {
        // The hooks are tested before they are called because either may be empty; the hint then
        // stays closed.
        const BattleHooks& battle = battleHooks();
        if (battle.currentLevel && battle.currentGroup && battle.currentLevel() == 1 &&
            battle.currentGroup() == 1) {
            UIManager::OpenView(ViewNames::NewPlayerTipsViewModule, true);
        }
    } else if (eventObject.Is(LocalMessageType::CC_Close_Tips)) {
        UIManager::CloseView(ViewNames::NewPlayerTipsViewModule);
    }
}

// --- pointing hint ---

NewUserTips::NewUserTips() : NoticeView(ViewNames::NewUserTips, "NewUserTips") {}

void NewUserTips::OnOpen() {
    UIManager::CloseView(ViewNames::TimerewardViewModule);
}

void NewUserTips::SetUserTipsButton(engine::Button* btn) {
    engine::GameObject* root = mGameObject.get();
    if (!btn || !root) {
        engine::logError(
            "NewUserTips: SetUserTipsButton needs a button and an opened hint; open \" NewUserTips\" "
            "first.");
        return;
    }
    engine::Transform& t = btn->transform();
    // The parent is noted before the move, as it is the only record of where the button belongs. A
    // button without a parent gets a null home and later returns to the top level.
    engine::Ref<engine::GameObject> home = t.parent() ? &t.parent()->gameObject() : nullptr;
    mLifted = btn;
    mHome = home;
    t.setParent(&root->transform(), true);
    // Last among its siblings, the button is drawn over the hint's other children and can be
    // clicked.
    t.setAsLastSibling();
    engine::Ref<engine::Button> self(btn);
    btn->addListener([home, self] {
        if (engine::Button* b = self.get()) {
            b->transform().setParent(home ? &home->transform() : nullptr, true);
        }
        // Closed through the manager itself, so a later click closes the closed hint again.
        Singleton<ViewModuleManager>::GetSingleton().CloseView(ViewNames::NewUserTips, false);
    });
}

void NewUserTips::Bind(engine::GameObject& root) {
    if (auto* cover = root.getComponent<engine::Button>()) {
        cover->addListener([this] {
            // The button goes back before the close, since it would otherwise be hidden together
            // with the hint's root.
            PutBack();
            UIManager::CloseView(ViewNames::NewUserTips);
        });
    }
}

void NewUserTips::PutBack() {
    engine::Button* b = mLifted.get();
    engine::GameObject* root = mGameObject.get();
    // Only a button still under the hint's root is moved. One that its own click has already sent
    // home, or that other code has placed elsewhere, stays where it is.
    if (b && root && b->transform().parent() == &root->transform()) {
        b->transform().setParent(mHome ? &mHome->transform() : nullptr, true);
    }
    mLifted = nullptr;
}

// --- rating prompt ---

RateGameView::RateGameView() : NoticeView(ViewNames::RateGameView, "RateGameView") {}

void RateGameView::Bind(engine::GameObject& root) {
    const auto all = ViewTools::CollectAllGameObjects(root);
    leftBtn = ViewTools::FindWidget<engine::Button>(all, GetName(), "Btn1");
    rightBtn = ViewTools::FindWidget<engine::Button>(all, GetName(), "Btn2");
    if (leftBtn) {
        leftBtn->addListener([] { UIManager::CloseView(ViewNames::RateGameView); });
    }
    if (rightBtn) {
        rightBtn->addListener([] {
            sdk::MarrowNativeUtil::Instance().pullupAppReview();
            UIManager::CloseView(ViewNames::RateGameView);
        });
    }
}

// --- start screen ---

LogoViewModule::LogoViewModule() : NoticeView(ViewNames::LogoViewModule, "LogoView") {}

void LogoViewModule::Bind(engine::GameObject& root) {
    const auto all = ViewTools::CollectAllGameObjects(root);
    mStartBtn = ViewTools::FindWidget<engine::Button>(all, GetName(), "StartBtn");
    if (!mStartBtn) {
        return;
    }
    mStartBtn->addListener([] {
        const BattleHooks& battle = battleHooks();
        if (!battle.startBattle || !battle.currentLevel) {
            engine::logError(
                "LogoViewModule: there is no battle to start in this build; the start screen stays "
                "open.");
            return;
        }
        // Read once before the battle starts, so the level started and the level tested for the
        // hint are the same.
        const int level = battle.currentLevel();
        battle.startBattle(level);
        if (level == 1) {
            // Sent after startBattle because TipsViewModule asks the hooks for the current level
            // and group while handling it, and opens only when both are 1.
            Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_Show_Tips>();
        }
        UIManager::CloseView(ViewNames::LogoViewModule);
    });
}

} // namespace game
