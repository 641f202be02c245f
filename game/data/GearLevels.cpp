#include "game/data/GearLevels.h"

#include "game/data/PlayerDataKey.h"
#include "game/data/PlayerDataModule.h"

#include <algorithm>
#include <string>

namespace game::GearLevels {

namespace {

std::string gunKey(int gunId) {
    return ToString(PlayerDataKey::Player_Gun_Level_, gunId);
}

int readLevel(const std::string& key) {
    // A read with a default stores the default; asking first keeps an absent level absent.
    if (!PlayerDataModule::HasKey(key)) {
        return 1;
    }
    return std::max(1, PlayerDataModule::GetInt(key, 1));
}

} // namespace

int GunLevel(int gunId) {
    return readLevel(gunKey(gunId));
}

int ArmourLevel() {
    return readLevel(std::string(ToString(PlayerDataKey::Player_Bulletproof_Level)));
}

void SetGunLevel(int gunId, int level) {
    PlayerDataModule::SetInt(gunKey(gunId), level);
}

void SetArmourLevel(int level) {
    PlayerDataModule::SetInt(PlayerDataKey::Player_Bulletproof_Level, level);
}

} // namespace game::GearLevels
