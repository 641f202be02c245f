#include "engine/platform/SdlLibrary.h"

#include <dlfcn.h>

#include <initializer_list>

namespace engine::sdl {

Functions functions;

namespace {

// The library under the first of `names` that opens; its reason when none does.
void* openLibrary(std::initializer_list<const char*> names, std::string& why) {
    for (const char* name : names) {
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
            return handle;
        }
        const char* error = dlerror();
        why = error ? error : name;
    }
    return nullptr;
}

template <typename Pointer> bool find(void* handle, const char* name, Pointer& out, std::string& why) {
    out = reinterpret_cast<Pointer>(dlsym(handle, name));
    if (!out) {
        why = std::string("the library has no function ") + name;
    }
    return out != nullptr;
}

// Empty when SDL opened with every function the game calls; the reason otherwise.
std::string openSdl() {
    std::string why;
    void* handle = openLibrary({"libSDL2-2.0.so.0", "libSDL2.so"}, why);
    if (!handle) {
        return "SDL2 cannot be loaded (" + why + "); install the SDL2 library (Debian: libsdl2-2.0-0)";
    }
#define SC_SDL_FIND(name)                                                                                    \
    if (!find(handle, #name, functions.name, why)) {                                                         \
        return "SDL2 cannot be used (" + why + "); install a newer SDL2";                                    \
    }
    SC_SDL_FUNCTIONS(SC_SDL_FIND)
#undef SC_SDL_FIND
    return {};
}

std::string openMixer() {
    if (std::string why; !load(&why)) {
        return why;
    }
    std::string why;
    void* handle = openLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, why);
    if (!handle) {
        return "SDL2_mixer cannot be loaded (" + why +
               "); install the SDL2_mixer library (Debian: libsdl2-mixer-2.0-0)";
    }
#define SC_MIXER_FIND(name)                                                                                  \
    if (!find(handle, #name, functions.name, why)) {                                                         \
        return "SDL2_mixer cannot be used (" + why + "); install a newer SDL2_mixer";                        \
    }
    SC_MIXER_FUNCTIONS(SC_MIXER_FIND)
#undef SC_MIXER_FIND
    return {};
}

bool answer(const std::string& error, std::string* why) {
    if (!error.empty() && why) {
        *why = error;
    }
    return error.empty();
}

} // namespace

bool load(std::string* why) {
    static const std::string error = openSdl();
    return answer(error, why);
}

bool loadMixer(std::string* why) {
    static const std::string error = openMixer();
    return answer(error, why);
}

} // namespace engine::sdl
