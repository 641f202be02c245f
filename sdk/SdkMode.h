#pragma once

#include <optional>
#include <string_view>

namespace sdk {

// How the maker's SDK layer behaves on the desktop.
//   None:      no advert is ever ready and the store never completes a purchase.
//   Simulated: adverts load a moment after start-up and after each showing and play as a full-screen
//              overlay; purchases go through a sandbox store that asks the player to confirm.
enum class SdkMode { None, Simulated };

void SetSdkMode(SdkMode mode);
SdkMode GetSdkMode();
std::string_view SdkModeName(SdkMode mode);
// "none" or "simulated"; anything else is no mode.
std::optional<SdkMode> ParseSdkMode(std::string_view text);

} // namespace sdk
