#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <string>

// SDL and its sound mixer are opened the first time the game asks for them, not when the process
// starts: a headless run never touches either, and so never loads the display, sound-server and codec
// libraries they bring with them (several dozen, whose loading and binding cost more than a level's
// start). The game calls them as sdl::SDL_CreateWindow(...), after sdl::load() (or sdl::loadMixer())
// said yes.
namespace engine::sdl {

// Opens SDL once; false, with the reason in `why`, when it is not installed or lacks a function.
bool load(std::string* why = nullptr);
// Opens SDL and SDL_mixer once; false, with the reason in `why`, when either cannot be opened.
bool loadMixer(std::string* why = nullptr);

#define SC_SDL_FUNCTIONS(X)                                                                                  \
    X(SDL_SetHint)                                                                                           \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_GetError)                                                                                          \
    X(SDL_free)                                                                                              \
    X(SDL_GetPrefPath)                                                                                       \
    X(SDL_RWFromConstMem)                                                                                    \
    X(SDL_LoadWAV_RW)                                                                                        \
    X(SDL_FreeWAV)                                                                                           \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_GL_SetAttribute)                                                                                   \
    X(SDL_GL_CreateContext)                                                                                  \
    X(SDL_GL_DeleteContext)                                                                                  \
    X(SDL_GL_MakeCurrent)                                                                                    \
    X(SDL_GL_SetSwapInterval)                                                                                \
    X(SDL_GL_GetDrawableSize)                                                                                \
    X(SDL_GL_SwapWindow)                                                                                     \
    X(SDL_NumJoysticks)                                                                                      \
    X(SDL_IsGameController)                                                                                  \
    X(SDL_GameControllerOpen)                                                                                \
    X(SDL_GameControllerClose)                                                                               \
    X(SDL_GameControllerGetAttached)                                                                         \
    X(SDL_GameControllerRumble)

#define SC_MIXER_FUNCTIONS(X)                                                                                \
    X(Mix_OpenAudio)                                                                                         \
    X(Mix_CloseAudio)                                                                                        \
    X(Mix_AllocateChannels)                                                                                  \
    X(Mix_LoadWAV_RW)                                                                                        \
    X(Mix_FreeChunk)                                                                                         \
    X(Mix_PlayChannel)                                                                                       \
    X(Mix_HaltChannel)                                                                                       \
    X(Mix_Pause)                                                                                             \
    X(Mix_Resume)                                                                                            \
    X(Mix_Volume)                                                                                            \
    X(Mix_Playing)                                                                                           \
    X(Mix_GetChunk)

// The addresses found in the libraries; null until the library is loaded.
struct Functions {
#define SC_SDL_POINTER(name) decltype(&::name) name = nullptr;
    SC_SDL_FUNCTIONS(SC_SDL_POINTER)
    SC_MIXER_FUNCTIONS(SC_SDL_POINTER)
#undef SC_SDL_POINTER
};
extern Functions functions;

// sdl::NAME(...) calls NAME of the loaded library.
#define SC_SDL_CALL(name)                                                                                    \
    template <typename... Args> inline auto name(Args... args) {                                             \
        return functions.name(args...);                                                                      \
    }
SC_SDL_FUNCTIONS(SC_SDL_CALL)
SC_MIXER_FUNCTIONS(SC_SDL_CALL)
#undef SC_SDL_CALL

} // namespace engine::sdl
