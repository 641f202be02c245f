#pragma once

#include "engine/scene/Component.h"

#include "engine/core/FifoQueue.h"
#include <string>

namespace engine {
class GameObject;
class CanvasGroup;
class Transform;
} // namespace engine

namespace game {

// A floating number on the battle overlay: "-" and the damage over whoever was hit, "+" and the
// amount over the player when it heals. It floats, then goes back to the manager's queue.
class BloodText : public engine::Component {
public:
    // A damage number; `left` has no effect. Red ones are the emphasised hits.
    void SetDesBlood(int value, bool left, bool isRed);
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

    // A number object on the emphasised layer when `red`, on the ordinary one otherwise.
    static engine::GameObject* GetGameObject(bool red);
    static void Recovery(engine::GameObject* g);
    static engine::GameObject* GetPrefab();
};

} // namespace game
