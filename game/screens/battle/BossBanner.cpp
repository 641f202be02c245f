/*
 * Follows one boss at a time and keeps its arrival banner and health bar in step with the battle.
 * awake looks up the template's parts once, and lateUpdate does the rest each frame: it lets go of
 * a boss that is no longer alive, searches AIManager's robots for another, hands a new one to
 * announce, then redraws the bar. The parts are plain pointers that may be null, so they are
 * tested before use. announce starts the two banner tweens, and lateUpdate kills them when the
 * battle's top bar is closed.
 */
#include "game/screens/battle/BossBanner.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/audio/AudioManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/HealthBar.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"

#include <algorithm>

namespace game {

namespace {

// Only a missing path is logged here. A null result leaves that one part undrawn, and the rest of
// the bar goes on working.
template <typename T> T* part(engine::GameObject& root, const char* path) {
    engine::Transform* t = root.transform().find(path);
    if (!t) {
        engine::logError("BossBanner: its template {} has no \"{}\"; restore assets/{}.json.",
                         BossBanner::kTemplate, path, BossBanner::kTemplate);
        return nullptr;
    }
    return t->gameObject().getComponent<T>();
}

// All three conditions must hold, so a robot with 0 health already counts as gone before its state
// turns to Death.
bool alive(const RobotBase& r) {
    return r.gameObject().activeInHierarchy() && r.mState != StateStype::Death && r.Health > 0;
}

} // namespace

void BossBanner::awake() {
    engine::GameObject& root = gameObject();
    if (engine::Transform* b = root.transform().find("Bar")) {
        m_bar = &b->gameObject();
    }
    if (engine::Transform* b = root.transform().find("Banner")) {
        m_banner = &b->gameObject();
        m_bannerGroup = m_banner->getComponent<engine::CanvasGroup>();
    }
    m_fill = part<engine::Image>(root, "Bar/Track/Fill");
    m_trail = part<engine::Image>(root, "Bar/Track/Trail");
    m_name = part<engine::Text>(root, "Bar/Name");
    m_value = part<engine::Text>(root, "Bar/Value");
    m_subtitle = part<engine::Text>(root, "Banner/Subtitle");
}

// Takes the first living robot of role type 1 in list order. With two bosses present, the second
// is picked up only after the first stops being alive.
RobotBase* BossBanner::findBoss() const {
    if (!AIManager::self) {
        return nullptr;
    }
    for (const auto& r : AIManager::self->roobtList) {
        if (r && r->mRobot_role && r->mRobot_role->type == 1 && alive(*r)) {
            return r.get();
        }
    }
    return nullptr;
}

// Runs once per boss, because lateUpdate calls it only while none is followed. Setting m_boss
// first is what stops the next frame from announcing the same boss again.
void BossBanner::announce(RobotBase& boss) {
    m_boss = &boss;
    const std::string name = boss.mRobot_role ? boss.mRobot_role->name : std::string("Boss");
    if (m_name) {
        m_name->setText(name);
    }
    if (m_subtitle) {
        m_subtitle->setText(name + " has entered the fight");
    }
    AudioManager::Play(SoundName::alarm);
    if (!m_banner) {
        return;
    }
    // Both tweens of an earlier boss must stop first, or its pending fade would hide the banner
    // now being shown for the new one.
    m_sweep.kill();
    m_fade.kill();
    m_banner->setActive(true);
    if (m_bannerGroup) {
        m_bannerGroup->alpha = 1;
    }
    auto* rect = m_banner->getComponent<engine::RectTransform>();
    engine::TweenManager& tweens = scene().tweens();
    if (rect) {
        // In from the left edge, like a warning sign swinging into view.
        const engine::Vec2 at = rect->anchoredPosition();
        // Only x is animated, from -720 to 0. The height stays as the template set it.
        rect->setAnchoredPosition({-720.0f, at.y});
        m_sweep = tweens
                      .to([rect] { return rect->anchoredPosition().x; },
                          [rect](float x) {
                              rect->setAnchoredPosition({x, rect->anchoredPosition().y});
                          },
                          0.0f, kBannerIn)
                      .setEase(engine::Ease::OutQuad);
    }
    // The delayed call runs two seconds later, so it holds the banner through a Ref and tests that
    // before it touches the group, which sits on the same object.
    engine::Ref<engine::GameObject> banner(m_banner);
    engine::CanvasGroup* group = m_bannerGroup;
    // m_fade first holds the wait (0.2 + 1.8 = 2 s) and is then overwritten with the 0.3 s fade,
    // so one kill() cancels whichever stage is running.
    m_fade = tweens.delayedCall(
        kBannerIn + kBannerHold,
        [this, banner, group] {
            if (!banner || !group) {
                return;
            }
            m_fade = scene()
                         .tweens()
                         .to([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f,
                             kBannerOut)
                         .onComplete([banner] {
                             if (engine::GameObject* b = banner.get()) {
                                 b->setActive(false);
                             }
                         });
        },
        false);
}

void BossBanner::lateUpdate() {
    RobotBase* boss = m_boss.get();
    // Letting go before the search below allows another living boss to take over in the same
    // frame.
    if (boss && !alive(*boss)) {
        boss = nullptr;
        m_boss.reset();
    }
    if (!boss) {
        if (RobotBase* found = findBoss()) {
            announce(*found);
            boss = found;
        }
    }
    // The bar belongs to the running battle: under its top bar, gone with it (pause, level end, home).
    const bool battleOn = m_battleOn.Get(Singleton<ViewModuleManager>::GetSingleton());
    if (m_bar) {
        m_bar->setActive(boss && battleOn);
    }
    // A banner cut short here does not return when the top bar reopens: m_boss is still set, so
    // announce is not called again for it.
    if (!battleOn && BannerShowing()) {
        m_sweep.kill();
        m_fade.kill();
        m_banner->setActive(false);
    }
    if (!boss || !battleOn) {
        return;
    }
    const HealthBar* own = boss->gameObject().getComponent<HealthBar>();
    // Without a usable HealthBar the current health serves as the full value, so the bar then
    // reads full. The minimum of 1 rules out a division by zero.
    const float full =
        own && own->defaultHealth > 0 ? own->defaultHealth : static_cast<float>(std::max(1, boss->Health));
    // With a full health of 200 and 50 left, the share is 0.25.
    const float share = std::clamp(static_cast<float>(boss->Health) / full, 0.0f, 1.0f);
    if (m_fill) {
        m_fill->setFillAmount(share);
    }
    if (m_trail) {
        // The lost health lingers a moment in white, draining at half the bar a second.
        const float trail = std::max(share, m_trail->fillAmount - 0.5f * scene().time().deltaTime());
        // The max keeps the trail from falling behind the fill, and lifts it at once if health
        // rises. A hit from 1.0 to 0.6 takes 0.8 s to drain.
        m_trail->setFillAmount(trail);
    }
    if (m_value) {
        m_value->setText(std::to_string(std::max(0, boss->Health)) + " / " +
                         std::to_string(static_cast<int>(full)));
    }
}

// A missing banner counts as not showing, and lateUpdate relies on that when it uses m_banner
// right after this test.
bool BossBanner::BannerShowing() const {
    return m_banner && m_banner->activeSelf();
}

bool BossBanner::BarShowing() const {
    return m_bar && m_bar->activeSelf();
}

} // namespace game
