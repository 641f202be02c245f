#pragma once

#include "game/frame/AdsScenes.h"

namespace game {

// What the frame asks of screens that live above it. Each screen implements its interface on its
// own module, and the frame finds it on the module registered under the screen's name.

// The home screen (HomeViewModel): UIManager.OpenShop sends the player to its coin shop page.
class IHomeShop {
public:
    virtual ~IHomeShop() = default;
    // Sends the player to the coin shop page, naming where they came from.
    virtual void OpenShop(AdsScenes scene) = 0;
};

} // namespace game
