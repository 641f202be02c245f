#pragma once

#include "game/frame/Module.h"
#include "game/level/BattleScreens.h"

#include <cstdint>
#include <string>

namespace game {

// How often the player may still be revived in the current battle. A battle allows one revival,
// two once the player owns the revive skill; every battle start gives them back.
class SituResultDataModel : public DataModule, public IReviveRules {
public:
    // True while the next death opens the revive offer; false sends it straight to the results.
    bool canSitu = true;
    // Revivals granted in this battle while the player owns the revive skill.
    int32_t situTime = 0;

    std::string GetName() const override;
    void SubscribeEvents(EventSystem& eventSystem) override;
    void HandleEvent(const EventObject& eventObject) override;

    bool AllowsRevive() const override { return canSitu; }

    // A revival was granted: moves the allowance on. `revive` is the player's revive skill level.
    void GrantRevive(int revive);
    // The offer's "Remaining : n" line for the revival on offer now.
    std::string RemainingText(int revive) const;
};

} // namespace game
