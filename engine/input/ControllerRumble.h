#pragma once

#include "engine/device/Device.h"

#include <cstdint>
#include <memory>

struct _SDL_GameController;

namespace engine {

// The desktop's vibration: each request becomes a short rumble of the first attached game
// controller, through SDL's game-controller support. With no controller attached a request does
// nothing. A controller plugged in or out while the game runs is found on the next request.
class ControllerRumble : public HapticMotor {
public:
    // The two motors' strengths (0 to 65535) and how long they run.
    struct Rumble {
        uint16_t low = 0;
        uint16_t high = 0;
        uint32_t milliseconds = 0;
    };

    // Null (with the reason in the debug log) when SDL's game-controller support cannot start.
    static std::unique_ptr<ControllerRumble> open();
    ~ControllerRumble() override;
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    void play(const HapticRequest& request) override;

    // The rumble a request plays: the plain vibration is the longest; impacts grow from light to
    // heavy; a failure (the player hit) is the strongest of the patterns.
    static Rumble rumbleFor(const HapticRequest& request);
    // Whether a game controller is attached now (opening the first one found).
    bool hasController();

private:
    ControllerRumble() = default;
    _SDL_GameController* controller();

    _SDL_GameController* m_controller = nullptr;
};

} // namespace engine
