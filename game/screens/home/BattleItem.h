#pragma once

#include "engine/core/Math.h"
#include "game/frame/UIChildViewBase.h"

namespace engine {
class Image;
class RectTransform;
} // namespace engine

namespace game {

// One chapter card of the level select: scaled by its distance from the carousel's centre, greyed
// with a lock while the chapter is closed.
class BattleItem : public UIChildViewBase {
public:
    void Awake() override;
    void ElementInit() override;

    // `offset` is how far the strip has moved from its start (|strip x|).
    void RefreshUI(float offset);
    void RefreshLevelData();
    void InitIndex(int i) { index = i; }
    bool Locked() const;

    engine::RectTransform* rt = nullptr;
    int index = 0;
    float sizeX = 364;
    engine::Image* image1 = nullptr;
    engine::Image* image3 = nullptr;
    engine::Color c{0.65f, 0.65f, 0.65f, 1};
    int maxLv = 6;
};

} // namespace game
