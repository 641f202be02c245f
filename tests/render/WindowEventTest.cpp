/*
 * Hand-built SDL events go through applyWindowEvent, and the tests then ask Input and Device what
 * arrived. Presses and releases are read per frame, so input.beginFrame() has to run between an
 * event and the question about it; the device answers without one. The return value tells whether
 * the event was used. The last test leaves events aside and checks how Window::create fails when
 * there is no display.
 */
#include "support/EnvVars.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 450 × 800 window on a screen with two pixels per point.
const WindowMetrics kRetina{450, 800, 900, 1600};

// SDL_Event is a union, so only the member that belongs to the type may be filled in. For a motion
// event the button argument is ignored.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
    }
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(WindowEventTest, LeftButtonIsTheFingerInPixelsFromTheBottomLeft) {
    Input input;
    Device device;
    EXPECT_TRUE(applyWindowEvent(mouse(SDL_MOUSEBUTTONDOWN, 10, 0), kRetina, input, device));
    input.beginFrame();
    EXPECT_TRUE(input.pointerDown());
    // Two pixels per point and a flipped y axis: x = 10 * 2 = 20, y = (800 - 1 - 0) * 2 = 1598.
    // The last row, 799, lands on 0 in the same way.
    EXPECT_EQ(input.pointerPosition(), Vec2(20, 1598))
        << "top row of the window is near the top of the screen";
    applyWindowEvent(mouse(SDL_MOUSEMOTION, 225, 799), kRetina, input, device);
    input.beginFrame();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(450, 0));
    // The left button is still down here, so a right release taken for the finger would end the
    // hold.
    EXPECT_FALSE(applyWindowEvent(mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT), kRetina, input, device));
    input.beginFrame();
    EXPECT_TRUE(input.pointerHeld()) << "other buttons are not the finger";
    applyWindowEvent(mouse(SDL_MOUSEBUTTONUP, 225, 400), kRetina, input, device);
    input.beginFrame();
    EXPECT_TRUE(input.pointerUp());
}

TEST(WindowEventTest, KeysCloseAndFocusLoss) {
    Input input;
    Device device;
    struct Case {
        SDL_Keycode code;
        Key key;
    };
    // Two key codes lead to Key::Escape. Every key is released before the next case, so the second
    // Escape counts as a fresh press.
    for (const Case c : {Case{SDLK_ESCAPE, Key::Escape}, Case{SDLK_AC_BACK, Key::Escape},
                         Case{SDLK_o, Key::O}, Case{SDLK_r, Key::R}, Case{SDLK_SPACE, Key::Space}}) {
        EXPECT_TRUE(applyWindowEvent(key(SDL_KEYDOWN, c.code), kRetina, input, device));
        input.beginFrame();
        EXPECT_TRUE(input.keyDown(c.key)) << SDL_GetKeyName(c.code);
        applyWindowEvent(key(SDL_KEYUP, c.code), kRetina, input, device);
        input.beginFrame();
        EXPECT_TRUE(input.keyUp(c.key));
    }
    EXPECT_FALSE(applyWindowEvent(key(SDL_KEYDOWN, SDLK_ESCAPE, true), kRetina, input, device))
        << "auto-repeat is not a new press";
    EXPECT_FALSE(applyWindowEvent(key(SDL_KEYDOWN, SDLK_F5), kRetina, input, device));

    // Leaving the window with the finger down lifts it.
    applyWindowEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 100), kRetina, input, device);
    // The press gets a frame of its own, so the release after the focus loss shows up as a
    // separate change.
    input.beginFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    applyWindowEvent(focus, kRetina, input, device);
    input.beginFrame();
    EXPECT_TRUE(input.pointerUp());

    // The event carries no size, its data fields stay zero; 900 x 1600 can only come from the
    // pixel half of kRetina.
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    applyWindowEvent(resized, kRetina, input, device);
    EXPECT_EQ(device.screenWidth(), 900);
    EXPECT_EQ(device.screenHeight(), 1600);

    EXPECT_FALSE(device.quitRequested());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    applyWindowEvent(close, kRetina, input, device);
    EXPECT_TRUE(device.quitRequested());
    // Without clearing, the request left by the window's close would make the SDL_QUIT check pass
    // by itself.
    device.clearQuit();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    applyWindowEvent(quit, kRetina, input, device);
    EXPECT_TRUE(device.quitRequested());
}

// On a machine without a display no window is tried at all (the display libraries would print their
// own errors while SDL looked for one); the reason comes back for the game to say in its own words.
TEST(WindowEventTest, WithoutADisplayNoWindowIsTriedAndTheReasonSaysSo) {
    // SDL_VIDEODRIVER goes too, because it can name a driver that needs no display.
    testing_support::UnsetEnv env({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    engine::LogCapture log;
    std::string why;
    WindowOptions o;
    EXPECT_EQ(Window::create(o, &why), nullptr);
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
}

} // namespace
