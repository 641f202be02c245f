/*
 * Keeps the revive allowance of one battle, reset by the start event and used up by granted
 * revivals.
 */
#include "game/screens/results/SituResultDataModel.h"

#include "game/frame/DataNames.h"
#include "game/frame/EventObject.h"
#include "game/frame/EventSystem.h"

namespace game {

std::string SituResultDataModel::GetName() const {
    return std::string(DataNames::SituResultDataModel);
}

void SituResultDataModel::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_Start_Game, this);
}

void SituResultDataModel::HandleEvent(const EventObject& eventObject) {
    if (eventObject.Is(LocalMessageType::CC_Start_Game)) {
        canSitu = true;
        situTime = 0;
    }
}

void SituResultDataModel::GrantRevive(int revive) {
    if (revive != 0) {
        // With the skill, the first grant only raises situTime from 0 to 1; the second finds 1 and
        // clears canSitu.
        if (situTime != 0) {
            canSitu = false;
        }
        ++situTime;
    } else {
        canSitu = false;
    }
}

std::string SituResultDataModel::RemainingText(int revive) const {
    return revive > 0 && situTime == 0 ? "Remaining : 2" : "Remaining : 1";
}

} // namespace game
