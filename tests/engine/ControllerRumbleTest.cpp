/*
 * Sends haptic requests to a game controller that exists only inside SDL and checks which motor
 * strengths arrive. The virtual pad's callback appends to a list shared by the file, which the
 * first test clears before each phase and compares with what rumbleFor gives for the same
 * requests. The second test needs no controller: it holds the values of rumbleFor to limits on
 * length and to an order of strength.
 */
#include "engine/input/ControllerRumble.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using engine::ControllerRumble;
using engine::HapticRequest;
using engine::HapticType;

// The motors' strengths of every rumble a virtual controller was asked for.
std::vector<std::pair<Uint16, Uint16>> rumbles;

// SDL passes the callback no duration, so only strengths can be checked here. Returning 0 reports
// success.
int recordRumble(void*, Uint16 low, Uint16 high) {
    rumbles.emplace_back(low, high);
    return 0;
}

// A game controller that exists only in SDL, with motors that record what they are asked.
int attachVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    // SDL checks the version to know the layout of the structure, and refuses one it does not
    // recognise.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Steel Cover test pad";
    desc.Rumble = recordRumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(ControllerRumble, EachRequestRumblesTheAttachedControllerBrieflyAndNothingHappensWithoutOne) {
    std::unique_ptr<ControllerRumble> rumble = ControllerRumble::open();
    if (!rumble) {
        GTEST_SKIP() << "no game-controller support in this SDL";
    }
    // A real pad could take the rumbles in place of the virtual one, and the list would stay
    // empty.
    if (rumble->hasController()) {
        GTEST_SKIP() << "a real controller is attached to this machine";
    }
    rumbles.clear();
    rumble->play({false, HapticType::Failure}); // nobody to rumble: nothing happens
    EXPECT_TRUE(rumbles.empty());

    const int index = attachVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test pumps no events after attaching, so the controller has to be noticed by this call
    // itself.
    ASSERT_TRUE(rumble->hasController());
    rumble->play({false, HapticType::Failure});
    rumble->play({false, HapticType::MediumImpact});
    rumble->play({true, HapticType::Selection});
    // Expected values come from rumbleFor, so retuning a strength does not break this test.
    const auto failure = ControllerRumble::rumbleFor({false, HapticType::Failure});
    const auto medium = ControllerRumble::rumbleFor({false, HapticType::MediumImpact});
    const auto plain = ControllerRumble::rumbleFor({true, HapticType::Selection});
    EXPECT_EQ(rumbles, (std::vector<std::pair<Uint16, Uint16>>{
                           {failure.low, failure.high}, {medium.low, medium.high}, {plain.low, plain.high}}));

    SDL_JoystickDetachVirtual(index);
    // Cleared after detaching, so that only the next request can fill the list.
    rumbles.clear();
    rumble->play({false, HapticType::Failure});
    EXPECT_TRUE(rumbles.empty()) << "an unplugged controller is let go";
    EXPECT_FALSE(rumble->hasController());
}

TEST(ControllerRumble, RumblesAreShortAndAPlayerHitIsTheStrongestPattern) {
    const HapticType patterns[] = {HapticType::Selection,  HapticType::Success,     HapticType::Warning,
                                   HapticType::Failure,    HapticType::LightImpact, HapticType::MediumImpact,
                                   HapticType::HeavyImpact};
    const auto failure = ControllerRumble::rumbleFor({false, HapticType::Failure});
    for (HapticType type : patterns) {
        const auto r = ControllerRumble::rumbleFor({false, type});
        EXPECT_GT(r.milliseconds, 0u) << "pattern " << static_cast<int>(type);
        EXPECT_LE(r.milliseconds, 200u) << "pattern " << static_cast<int>(type);
        // Failure is in the list itself, hence "at most" and not "less than".
        EXPECT_LE(r.low, failure.low) << "pattern " << static_cast<int>(type);
    }
    const auto light = ControllerRumble::rumbleFor({false, HapticType::LightImpact});
    const auto medium = ControllerRumble::rumbleFor({false, HapticType::MediumImpact});
    const auto heavy = ControllerRumble::rumbleFor({false, HapticType::HeavyImpact});
    EXPECT_LT(light.low, medium.low);
    EXPECT_LT(medium.low, heavy.low);
    EXPECT_LE(ControllerRumble::rumbleFor({true, HapticType::Selection}).milliseconds, 400u)
        << "the plain vibration";
}

} // namespace
