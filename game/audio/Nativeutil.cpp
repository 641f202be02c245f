/*
 * Decides whether the device may vibrate and whether its screen is tall, and sends haptic requests
 * on when both the device and the player's vibrate switch allow them.
 */
#include "game/audio/Nativeutil.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "game/audio/SettingDataModel.h"

#include <charconv>
#include <string_view>

namespace game {

int32_t Nativeutil::deviceID = -1;

bool Nativeutil::AllowShake() {
    // 0 is a finished result too, so an unreadable model is parsed and logged once. Other
    // platforms leave -1 and are asked again on each call.
    if (deviceID != -1) {
        return deviceID > 8;
    }
    const engine::Device& device = engine::device();
    if (device.platform() != "iphone") {
        return true;
    }
    const std::string_view model = device.model();
    const size_t at = model.find("iPhone");
    if (at == std::string_view::npos) {
        deviceID = 0;
        return false;
    }
    const std::string_view rest = model.substr(at + 6);
    // For "iPhone10,3" rest is "10,3" and number is "10", so vibration is allowed; "iPhone8,1"
    // gives 8 and is refused. Without a comma the whole rest is taken.
    const std::string_view number = rest.substr(0, rest.find(','));
    int parsed = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (error != std::errc() || end != number.data() + number.size()) {
        // A model text we cannot read is treated like an old phone: no vibration, rather than a crash.
        engine::logWarning(
            "Nativeutil: the device model '{}' has no readable iPhone number; vibration stays off.", model);
        parsed = 0;
    }
    deviceID = parsed;
    return deviceID > 8;
}

bool Nativeutil::ISIphoneX() {
    const engine::Device& device = engine::device();
    if (device.screenHeight() <= 0) {
        return false;
    }
    // Integer division would turn 1080 / 1920 into 0 and call it tall; as a double it is 0.5625.
    return static_cast<double>(device.screenWidth()) / device.screenHeight() <= 0.5;
}

void Nativeutil::Haptic(engine::HapticType type, bool defaultToRegularVibrate) {
    if (!AllowShake() || !SettingDataModel::VibrateOn()) {
        return;
    }
    if (defaultToRegularVibrate) {
        engine::device().vibrate();
    } else {
        engine::device().playHaptic(type);
    }
}

} // namespace game
