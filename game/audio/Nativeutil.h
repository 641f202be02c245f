#pragma once

#include "engine/device/Device.h"

#include <cstdint>

namespace game {

// Questions about the device: may it vibrate, and is its screen tall enough for the tall layout.
// Also the gate every haptic request of the game goes through.
class Nativeutil {
public:
    // The iPhone's model number once examined (10 for "iPhone10,3"), 0 for a model that names no
    // iPhone number, -1 until examined. Only iPhones are examined.
    static int32_t deviceID;

    // iPhones before model number 9 have no haptic engine; every other device may vibrate.
    static bool AllowShake();
    // Width over height of 0.5 or less (1080 × 2160 is tall, 1080 × 1920 is not).
    static bool ISIphoneX();

    // The vibration gate: nothing when the device may not vibrate or the vibrate switch is off;
    // otherwise the plain vibration when asked for, else the typed pattern.
    static void Haptic(engine::HapticType type, bool defaultToRegularVibrate = false);
};

} // namespace game
