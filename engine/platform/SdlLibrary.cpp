/*
 * Opens SDL2 and SDL2_mixer at run time and fills one shared table with the addresses of the
 * functions the game calls. The function lists in the header drive both the table's fields and the
 * lookups here, so a name added there is also required here. Each library is tried once and the
 * outcome is kept.
 */
#include "engine/platform/SdlLibrary.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <initializer_list>
#include <string_view>

namespace engine::sdl {

Functions functions;

namespace {

// Writes straight into the caller's table entry; on failure `why` names the missing function.
template <typename Pointer> bool find(void* handle, const char* name, Pointer& out, std::string& why) {
    out = reinterpret_cast<Pointer>(dlsym(handle, name));
    if (!out) {
        why = std::string("the library has no function ") + name;
    }
    return out != nullptr;
}

// Opens the first of `names` that loads and has `findAll` look up the functions the game calls in it;
// empty when all is there, the reason and what to install otherwise.
template <typename FindAll>
std::string openLibrary(std::initializer_list<const char*> names, std::string_view what,
                        std::string_view package, FindAll&& findAll) {
    std::string why;
    for (const char* name : names) {
        // RTLD_NOW makes unresolved symbols fail here instead of at a later call. The handle is
        // never closed, because the table points into the library.
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
            // The first library that opens decides: if it lacks a function, the remaining names
            // are not tried.
            return findAll(handle, why)
                       ? std::string()
                       : fmt::format("{} cannot be used ({}); install a newer {}", what, why, what);
        }
        const char* error = dlerror();
        // Overwritten on each failure, so the message carries the reason for the last name tried.
        why = error ? error : name;
    }
    return fmt::format("{} cannot be loaded ({}); install the {} library (Debian: {})", what, why, what,
                       package);
}

// Looks up a function the game calls; the reason, should the library not have it.
#define SC_SDL_FIND(name)                                                                                    \
    if (!find(handle, #name, functions.name, why)) {                                                         \
        return false;                                                                                        \
    }

std::string openSdl() {
    return openLibrary({"libSDL2-2.0.so.0", "libSDL2.so"}, "SDL2", "libsdl2-2.0-0",
                       [](void* handle, std::string& why) {
                           SC_SDL_FUNCTIONS(SC_SDL_FIND)
                           return true;
                       });
}

std::string openMixer() {
    // SDL comes first, and its own reason is passed on when it fails.
    if (std::string why; !load(&why)) {
        return why;
    }
    return openLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, "SDL2_mixer", "libsdl2-mixer-2.0-0",
                       [](void* handle, std::string& why) {
                           SC_MIXER_FUNCTIONS(SC_SDL_FIND)
                           return true;
                       });
}

#undef SC_SDL_FIND

// An empty error means success; `why` is left untouched then.
bool answer(const std::string& error, std::string* why) {
    if (!error.empty() && why) {
        *why = error;
    }
    return error.empty();
}

} // namespace

bool load(std::string* why) {
    // A static local is initialised once, even with several threads calling. A failure is kept
    // too, so later calls repeat the same reason without retrying.
    static const std::string error = openSdl();
    return answer(error, why);
}

bool loadMixer(std::string* why) {
    static const std::string error = openMixer();
    return answer(error, why);
}

} // namespace engine::sdl
