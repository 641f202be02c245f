#pragma once

#include <filesystem>

namespace engine {

// The user's own folder for this game's saved progress and logs (created when missing): on the
// desktop the platform's per-user application data folder, e.g. ~/.local/share/SteelCover/.
// Empty, with an error in the log, when the platform has none or it cannot be created.
std::filesystem::path defaultDataFolder();

} // namespace engine
