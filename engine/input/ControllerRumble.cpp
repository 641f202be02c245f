/*
 * Plays haptic requests as controller rumble through SDL. open() loads the library and starts its
 * controller subsystem before it makes an object, so the methods that call SDL need no check of
 * their own, and the destructor ends the subsystem again. For each request play() gets a live
 * handle from controller(), turns the request into strengths and a length with rumbleFor(), and
 * sends them.
 */
#include "engine/input/ControllerRumble.h"

#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {

std::unique_ptr<ControllerRumble> ControllerRumble::open() {
    if (std::string why; !sdl::load(&why)) {
        logDebug("ControllerRumble: {}; vibration requests are dropped.", why);
        return nullptr;
    }
    if (sdl::SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logDebug("ControllerRumble: no game-controller support here ({}); vibration requests are dropped.",
                 sdl::SDL_GetError());
        return nullptr;
    }
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<ControllerRumble>(new ControllerRumble());
}

ControllerRumble::~ControllerRumble() {
    // The handle belongs to the subsystem, so it is closed before that quits.
    if (m_controller) {
        sdl::SDL_GameControllerClose(m_controller);
    }
    sdl::SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

ControllerRumble::Rumble ControllerRumble::rumbleFor(const HapticRequest& request) {
    // A plain request wins over its type, which is then not read.
    if (request.plain) {
        return {0xC000, 0xC000, 300};
    }
    switch (request.type) {
    case HapticType::Selection:
        return {0x2000, 0x4000, 30};
    case HapticType::LightImpact:
        return {0x3000, 0x5000, 40};
    case HapticType::MediumImpact:
        return {0x6000, 0x8000, 60};
    case HapticType::HeavyImpact:
        return {0xA000, 0xC000, 90};
    case HapticType::Success:
        return {0x4000, 0x6000, 80};
    case HapticType::Warning:
        return {0x8000, 0x8000, 120};
    case HapticType::Failure:
        return {0xC000, 0xA000, 150};
    }
    return {};
}

_SDL_GameController* ControllerRumble::controller() {
    // An attached pad is kept, so plugging in a second one does not take over.
    if (m_controller && sdl::SDL_GameControllerGetAttached(m_controller)) {
        return m_controller;
    }
    // The handle must be cleared as well as closed: the scan below runs only while it is null.
    if (m_controller) {
        sdl::SDL_GameControllerClose(m_controller);
        m_controller = nullptr;
    }
    const int count = sdl::SDL_NumJoysticks();
    for (int i = 0; i < count && !m_controller; ++i) {
        if (sdl::SDL_IsGameController(i)) {
            // A failed open leaves null, and the scan goes on to the next index.
            m_controller = sdl::SDL_GameControllerOpen(i);
        }
    }
    return m_controller;
}

bool ControllerRumble::hasController() {
    return controller() != nullptr;
}

void ControllerRumble::play(const HapticRequest& request) {
    SDL_GameController* pad = controller();
    if (!pad) {
        return;
    }
    const Rumble r = rumbleFor(request);
    // A controller without motors refuses; the game goes on without the rumble.
    sdl::SDL_GameControllerRumble(pad, r.low, r.high, r.milliseconds);
}

} // namespace engine
