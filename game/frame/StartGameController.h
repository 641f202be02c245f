#pragma once

#include "engine/scene/Component.h"

namespace game {

// The start-up component of the game's scene: runs the application's start-up once, when created.
class StartGameController : public engine::Component {
public:
    void awake() override;

    bool m_IsInit = false;
};

} // namespace game
