#pragma once

#include "engine/core/Math.h"

namespace engine {
class Input;
class Scene;
} // namespace engine

namespace game {

class Player;

// Fights a battle the way a person does with one finger, from what the screen shows: the robots'
// poses (risen and aiming, in cover, running), the player's own pose, its health bar and the stun
// stars over its head. It only chooses between "up and firing" and "down in cover" and moves the
// finger until the player's pose is the chosen one, so reversed controls need no special case:
// when a press does not raise the player, the release does. Call Act once per frame, before the
// frame is stepped.
class BattlePilot {
public:
    struct Settings {
        // At or above this share of full health the pilot stands against up to maxAimingSteady
        // robots that aim at it; below it, against up to maxAimingHurt.
        float steadyHealth = 0.6f;
        int maxAimingSteady = 1;
        int maxAimingHurt = 1;
        // When every robot has stayed in cover this long, the pilot fires at the cover anyway.
        float hidingSeconds = 8.0f;
        // While a robot aims, a rise lasts at most this long: a shot fired at the standing player
        // takes longer than that to arrive, and flies over the crouch.
        float peekSeconds = 0.4f;
        // ... when at least this many robots aim at it (one alone is out-shot standing).
        int peekAgainst = 2;
        // A rise lasts at least this long (the gun needs a moment before its first shot) ...
        float minUpSeconds = 0.3f;
        // ... and a duck at least this long: long enough for the shots aimed at the rise to pass
        // over, short enough to be up again between a rifleman's bursts.
        float minDownSeconds = 0.3f;
        // Cover that lets two hits through within coverWindow seconds covers nothing from where the
        // robots stand (a low prop, robots off to the side): the pilot then fights back standing
        // for coverGiveUpSeconds, as hiding there only stops its own fire.
        float coverWindow = 3.0f;
        float coverGiveUpSeconds = 12.0f;
    };

    BattlePilot() = default;
    explicit BattlePilot(Settings settings) : m_settings(settings) {}

    void Act(engine::Scene& scene, engine::Input& input);
    // Lifts the finger if it is down (screens take over between levels).
    void Release(engine::Input& input);

    bool fingerDown() const { return m_down; }
    // Whether the last decision was to stand up and fire.
    bool wantsUp() const { return m_wantUp; }

private:
    bool decide(float now);
    // Notes hits taken while crouched; true while the cover has proved useless.
    bool coverFails(const Player& player, float now);
    engine::Vec2 touchPoint(engine::Scene& scene) const;

    Settings m_settings;
    bool m_down = false;
    bool m_wantUp = false;
    float m_since = 0;                    // when the current decision was taken (scaled seconds)
    float m_lastExposed = 0;              // when a robot was last seen out of cover
    int m_toggleWait = 0;                 // frames to wait for a finger change to show in the pose
    int m_lastHealth = -1;                // the health seen last frame
    float m_coverHitAt[2] = {-100, -100}; // the last two hits taken in cover
    float m_standUntil = -1;              // fighting back from useless cover until then
    engine::Vec2 m_lastAt{0};
};

} // namespace game
