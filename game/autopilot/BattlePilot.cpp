#include "game/autopilot/BattlePilot.h"

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/battle/GameManger.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotAIBoss.h"
#include "game/robots/RobotBase.h"

#include <typeinfo>

namespace game {

namespace {

struct RobotPoses {
    int alive = 0;
    int aiming = 0;  // risen and firing, not counting the boss
    int exposed = 0; // aiming, running or standing: not behind cover
};

RobotPoses lookAtRobots() {
    RobotPoses p;
    if (!AIManager::self) {
        return p;
    }
    for (const auto& ref : AIManager::self->roobtList) {
        const RobotBase* r = ref.get();
        if (!r || !r->gameObject().activeInHierarchy() || r->mState == StateStype::Death) {
            continue;
        }
        ++p.alive;
        // The boss stands and fires nearly all the time, dodging only for a moment: waiting in cover
        // for it to stop aiming never ends, so it does not count against standing up. Its escort
        // still does.
        // (No kind of robot derives from the boss, so its exact type tells it, without a cast.)
        if (r->mState == StateStype::Shot && typeid(*r) != typeid(RobotAIBoss)) {
            ++p.aiming;
        }
        if (r->mState != StateStype::Dun) {
            ++p.exposed;
        }
    }
    return p;
}

bool stunStarsShowing(const Player& player) {
    const engine::GameObject* stars = player.xuanyunBuff.get();
    return stars && stars->activeInHierarchy();
}

} // namespace

bool BattlePilot::coverFails(const Player& player, float now) {
    // A hit shows as health lost from one frame to the next; heals only raise it.
    const bool hit = m_lastHealth >= 0 && player.Health < m_lastHealth;
    m_lastHealth = player.Health;
    if (hit && player.mState == StateStype::Dun) {
        m_coverHitAt[0] = m_coverHitAt[1];
        m_coverHitAt[1] = now;
        if (now - m_coverHitAt[0] <= m_settings.coverWindow) {
            m_standUntil = now + m_settings.coverGiveUpSeconds;
        }
    }
    return now < m_standUntil;
}

// The pilot plays as an honest player: it decides only from what a player sees on the screen (the
// robots' poses, its own health bar and pose, the stun stars, the hits it takes while crouched), and it
// acts only through the finger a player has. It reads no hidden state (no robot's timers, aim or
// health figures, no bullet in flight) and never presses the shield button, which makes the player
// invincible and would make every balance figure meaningless.
bool BattlePilot::decide(float now) {
    const Player& player = *Player::self;
    const RobotPoses robots = lookAtRobots();
    const float health =
        player.maxHp > 0 ? static_cast<float>(player.Health) / static_cast<float>(player.maxHp) : 0;
    const bool exposedInCover = coverFails(player, now);
    bool up = false;
    if (robots.alive > 0 && !stunStarsShowing(player) && exposedInCover) {
        // The robots see round this cover: ducking only stops the player's own fire.
        m_lastExposed = now;
        up = true;
    } else if (robots.alive > 0 && !stunStarsShowing(player)) {
        // Stand only for a robot in the open, and only while few guns point this way: the robots'
        // shots fly over a crouched player, and a rise often draws the others out of cover.
        const int maxAiming =
            health >= m_settings.steadyHealth ? m_settings.maxAimingSteady : m_settings.maxAimingHurt;
        up = robots.exposed > 0 && robots.aiming <= maxAiming;
        // Robots that keep hiding get their cover shot away, and a rise draws them out.
        if (robots.exposed > 0) {
            m_lastExposed = now;
        } else if (now - m_lastExposed > m_settings.hidingSeconds) {
            up = true;
        }
    } else {
        m_lastExposed = now;
    }
    // Hold a decision for a moment so the gun gets its shots off and ducks are real ducks.
    const float held = now - m_since;
    if (m_wantUp && up && robots.aiming >= m_settings.peekAgainst && held >= m_settings.peekSeconds) {
        up = false; // down before the shots aimed at the standing player arrive
    }
    if (up != m_wantUp && held < (m_wantUp ? m_settings.minUpSeconds : m_settings.minDownSeconds) &&
        !stunStarsShowing(player)) {
        return m_wantUp;
    }
    if (up != m_wantUp) {
        m_since = now;
    }
    return up;
}

engine::Vec2 BattlePilot::touchPoint(engine::Scene& scene) const {
    const engine::Device& device = scene.services().device();
    const engine::Vec2 screen{static_cast<float>(device.screenWidth()),
                              static_cast<float>(device.screenHeight())};
    // The open middle of the screen first; buttons sit along the edges.
    const engine::Vec2 candidates[] = {{0.5f, 0.55f}, {0.5f, 0.4f}, {0.3f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.7f}};
    engine::UISystem& ui = engine::uiSystem(scene);
    for (const engine::Vec2& c : candidates) {
        const engine::Vec2 at{screen.x * c.x, screen.y * c.y};
        if (!ui.isPointerOverUI(scene, at)) {
            return at;
        }
    }
    return {screen.x * 0.5f, screen.y * 0.55f};
}

void BattlePilot::Release(engine::Input& input) {
    if (m_down) {
        input.injectPointerUp(m_lastAt);
        m_down = false;
    }
    m_wantUp = false;
}

void BattlePilot::Act(engine::Scene& scene, engine::Input& input) {
    Player* player = Player::self;
    if (!player || !player->gameObject().activeInHierarchy() || player->isDeath ||
        (GameManger::self && GameManger::self->pause)) {
        Release(input);
        return;
    }
    const StateStype pose = player->mState;
    if (pose != StateStype::Dun && pose != StateStype::Shot) {
        // Running or standing at the end: the finger does nothing; keep it off the screen.
        Release(input);
        m_toggleWait = 0;
        m_lastHealth = player->Health; // hits taken on the run say nothing about the cover
        return;
    }
    const float now = static_cast<float>(scene.time().time());
    m_wantUp = decide(now);
    const bool isUp = pose == StateStype::Shot;
    if (isUp == m_wantUp) {
        return; // the finger stays as it is: that is what keeps this pose
    }
    if (m_toggleWait > 0) {
        --m_toggleWait;
        return;
    }
    // Change the finger and look again once the change has reached the player.
    m_lastAt = touchPoint(scene);
    if (m_down) {
        input.injectPointerUp(m_lastAt);
    } else {
        input.injectPointerDown(m_lastAt);
    }
    m_down = !m_down;
    m_toggleWait = 2;
}

} // namespace game
