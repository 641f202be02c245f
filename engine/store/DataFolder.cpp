#include "engine/store/DataFolder.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

std::filesystem::path defaultDataFolder() {
    char* path = SDL_GetPrefPath("", "SteelCover");
    if (!path) {
        logError(
            "Store: there is no user data folder for the saved game ({}); pass --data-dir with a writable "
            "folder, or progress of this run is not saved",
            SDL_GetError());
        return {};
    }
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

} // namespace engine
