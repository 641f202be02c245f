#pragma once

#include "engine/device/Random.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using SystemTime = std::chrono::system_clock::time_point;

// Wall clocks of the device. Local time is UTC shifted by the device's offset; tests pin both.
class Clock {
public:
    virtual ~Clock() = default;
    virtual SystemTime utcNow() const = 0;
    // Local wall time expressed on the same axis (UTC now + the zone offset at that moment).
    virtual SystemTime localNow() const = 0;
    // Told by the runtime of every frame it steps, with the frame's real seconds. A wall clock
    // ignores it; a simulated one moves on by it.
    virtual void onFrame(double /*realSeconds*/) {}
};

class SystemClock : public Clock {
public:
    SystemTime utcNow() const override;
    SystemTime localNow() const override;
    // The machine's zone offset at this moment (local minus UTC), in whole seconds.
    static std::chrono::seconds localOffset();
};

// A clock that stays where it is put; tests move it by hand.
class FixedClock : public Clock {
public:
    explicit FixedClock(SystemTime utc = SystemTime{},
                        std::chrono::seconds localOffset = std::chrono::seconds(0))
        : m_utc(utc), m_offset(localOffset) {}
    SystemTime utcNow() const override { return m_utc; }
    SystemTime localNow() const override { return m_utc + m_offset; }
    void set(SystemTime utc) { m_utc = utc; }
    void advance(std::chrono::system_clock::duration d) { m_utc += d; }
    void setLocalOffset(std::chrono::seconds offset) { m_offset = offset; }

private:
    SystemTime m_utc;
    std::chrono::seconds m_offset;
};

// The phone's clock in a headless run: it starts at a chosen moment and moves on by the real time
// of each frame the runtime steps (unscaled: a paused battle still passes time), so ten simulated
// minutes of play are ten minutes on the clock. Its owner moves it on by hand for time spent away
// from the game.
class SimulatedClock : public Clock {
public:
    explicit SimulatedClock(SystemTime utc = SystemTime{},
                            std::chrono::seconds localOffset = std::chrono::seconds(0))
        : m_start(utc), m_offset(localOffset) {}
    SystemTime utcNow() const override;
    SystemTime localNow() const override { return utcNow() + m_offset; }
    void onFrame(double realSeconds) override { m_elapsed += realSeconds; }
    void advance(std::chrono::system_clock::duration d) { m_start += d; }
    std::chrono::seconds localOffset() const { return m_offset; }

private:
    SystemTime m_start;
    std::chrono::seconds m_offset;
    double m_elapsed = 0; // real seconds of the frames stepped since the start
};

// Builds a point on the clock axis from a calendar date and time (no zone arithmetic).
SystemTime makeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

// The typed vibration patterns of the phone's haptics.
enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

// One request to the vibration motor: the plain vibration, or a typed pattern.
struct HapticRequest {
    bool plain = true;
    HapticType type = HapticType::Selection;
    bool operator==(const HapticRequest&) const = default;
};

// What plays vibration requests: on the desktop a game controller's rumble, when one is attached.
class HapticMotor {
public:
    virtual ~HapticMotor() = default;
    virtual void play(const HapticRequest& request) = 0;
};

// The phone's services as the game sees them: screen, model, platform, network, clocks, random,
// quitting and opening pages.
class Device {
public:
    Device();

    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    void setScreenSize(int width, int height) {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    const std::string& model() const { return m_model; }
    // "desktop", "android" or "iphone".
    const std::string& platform() const { return m_platform; }
    void setPlatform(std::string platform) { m_platform = std::move(platform); }
    void setModel(std::string model) { m_model = std::move(model); }
    Reachability reachability() const { return m_reachability; }
    void setReachability(Reachability r) { m_reachability = r; }

    Clock& clock() { return *m_clock; }
    void setClock(std::unique_ptr<Clock> clock) { m_clock = std::move(clock); }
    SystemTime utcNow() const { return m_clock->utcNow(); }
    SystemTime localNow() const { return m_clock->localNow(); }

    Random& random() { return m_random; }
    void setSeed(uint64_t seed) { m_random.setSeed(seed); }

    void quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    void clearQuit() { m_quitRequested = false; }
    // Opening a page on the desktop only records it (and logs it); there is no browser to leave to.
    void openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }
    // Vibration goes to the motor put in place (a window's game controller); without one (headless,
    // tests) each request is only written to the debug log.
    void vibrate() { haptic({true, HapticType::Selection}); }
    void playHaptic(HapticType type) { haptic({false, type}); }
    void haptic(const HapticRequest& request);
    // Borrowed: whoever puts a motor in place takes it away again before it goes.
    void setHapticMotor(HapticMotor* motor) { m_hapticMotor = motor; }
    HapticMotor* hapticMotor() const { return m_hapticMotor; }

private:
    int m_screenWidth = 720;
    int m_screenHeight = 1280;
    std::string m_model = "Desktop";
    std::string m_platform = "desktop";
    Reachability m_reachability = Reachability::ViaLocalArea;
    std::unique_ptr<Clock> m_clock;
    Random m_random;
    bool m_quitRequested = false;
    std::vector<std::string> m_openedUrls;
    HapticMotor* m_hapticMotor = nullptr;
};

} // namespace engine
