/*
 * Asks SDL for the player's own folder, loading the library first, and turns either failure into a
 * logged error and an empty path.
 */
#include "engine/store/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {

std::filesystem::path defaultDataFolder() {
    if (std::string why; !sdl::load(&why)) {
        logError("Store: the user data folder for the saved game is not known ({}); pass --data-dir with a "
                 "writable folder, or progress of this run is not saved",
                 why);
        return {};
    }
    char* path = sdl::SDL_GetPrefPath("", "SteelCover");
    if (!path) {
        logError(
            "Store: there is no user data folder for the saved game ({}); pass --data-dir with a writable "
            "folder, or progress of this run is not saved",
            sdl::SDL_GetError());
        return {};
    }
    std::filesystem::path folder(path);
    // SDL allocated the string, so it is released here, after the path has taken its copy.
    sdl::SDL_free(path);
    return folder;
}

} // namespace engine
