#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include "engine/core/FifoQueue.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class CanvasGroup;
class Transform;
} // namespace engine

namespace game {

// Whose health a damage number tells of: the player's own loss reads red, damage dealt to a robot white.
enum class BloodKind { Dealt, Taken };

// A floating number on the battle overlay: "-" and the damage over whoever was hit, "+" and the
// amount over the player when it heals. It floats, then goes back to the manager's queue.
class BloodText : public engine::Component {
public:
    // A damage number; `left` has no effect. `isRed` marks the emphasised hits (a critical hit on a
    // robot, a heavy one on the player): larger and longer. Damage dealt is white, a critical hit
    // yellow; damage the player takes is red.
    void SetDesBlood(int value, bool left, bool isRed, BloodKind kind = BloodKind::Dealt);
    // A heal number, green.
    void AddBlood(int value);

private:
    void Show(const std::string& text, unsigned rgb, int size, float dx, float seconds);
};

// The overlay that shows the numbers: two layers (ordinary numbers first, emphasised ones second)
// and one pool of number objects shared by both.
class BloodTextManager : public engine::Component {
public:
    static BloodTextManager* self;
    static engine::FifoQueue<engine::Ref<engine::GameObject>> prefabQueue;

    engine::Transform* nomal = nullptr;
    engine::Transform* Double = nullptr;
    engine::CanvasGroup* cg = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // A number object on the emphasised layer when `red`, on the ordinary one otherwise; a new one is
    // built in `scene`.
    static engine::GameObject* GetGameObject(engine::Scene& scene, bool red);
    static void Recovery(engine::GameObject* g);
    static engine::GameObject* GetPrefab(engine::Scene& scene);
    // Empties the pool of number objects and forgets the fighters' spreads.
    static void Reset();

    // How far sideways (overlay pixels at 720 × 1280) the next number over `owner` stands from
    // the last: numbers that follow each other on one fighter fan out left and right instead of
    // piling up; after a pause (on the clock of `scene`) they start in the middle again.
    static float NextSpread(engine::Scene& scene, const void* owner);
    // Where the next number over `owner` goes for the screen point `at`: moved sideways by its
    // spread and kept on the screen, clear of its edges.
    static engine::Vec3 Place(engine::Scene& scene, const void* owner, const engine::Vec3& at);
    static constexpr float kSpreadStep = 76.0f; // wider than a three-digit number
    static constexpr float kEdge = 64.0f;       // from a number's middle to the screen's edge, at least
    static constexpr float kSpreadPause = 0.7f; // seconds
    // Fighters with numbers in the air at once that the list has room for from the start: more
    // than the largest group of robots and the player.
    static constexpr size_t kSpreadRoom = 16;

private:
    struct Spread {
        const void* owner = nullptr;
        int next = 0;
        double last = 0;
    };
    // One entry per fighter with numbers in the air; a list whose room is kept, so a hit allocates
    // nothing once the battle's fighters have had theirs.
    static std::vector<Spread> s_spread;
};

} // namespace game
