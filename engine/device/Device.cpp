/*
 * Supplies the working parts of the device services: reading the system and simulated clocks,
 * building times from calendar dates, and handling haptic and page requests. Local times are UTC
 * points shifted by an offset, so both kinds share one axis. A haptic request goes either to the
 * attached motor or to the debug log, not to both.
 */
#include "engine/device/Device.h"

#include "engine/core/Log.h"

#include <ctime>

namespace engine {

SystemTime SystemClock::utcNow() const {
    return std::chrono::system_clock::now();
}

SystemTime SystemClock::localNow() const {
    return std::chrono::system_clock::now() + localOffset();
}

std::chrono::seconds SystemClock::localOffset() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills tm_gmtoff with the offset in force now, daylight saving included: 7200 for a zone two
    // hours ahead of UTC.
    localtime_r(&t, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

SystemTime SimulatedClock::utcNow() const {
    // Converts the whole sum of frame seconds each time, so the fraction of a tick cut off here
    // does not build up from frame to frame.
    return m_start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                         std::chrono::duration<double>(m_elapsed));
}

SystemTime makeTime(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days d =
        year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                       std::chrono::day(static_cast<unsigned>(day))};
    // The time parts are plain durations added to midnight, so hour 24 gives the start of the next
    // day.
    return SystemTime(d) + hours(hour) + minutes(minute) + seconds(second);
}

Device::Device() : m_clock(std::make_unique<SystemClock>()) {}

void Device::haptic(const HapticRequest& request) {
    if (m_hapticMotor) {
        m_hapticMotor->play(request);
        return;
    }
    // Whole lines, so a hit costs no formatting.
    if (request.plain) {
        Log::write(LogLevel::Debug, "Device: vibrate");
        return;
    }
    switch (request.type) {
    case HapticType::Selection:
        Log::write(LogLevel::Debug, "Device: haptic Selection");
        break;
    case HapticType::Success:
        Log::write(LogLevel::Debug, "Device: haptic Success");
        break;
    case HapticType::Warning:
        Log::write(LogLevel::Debug, "Device: haptic Warning");
        break;
    case HapticType::Failure:
        Log::write(LogLevel::Debug, "Device: haptic Failure");
        break;
    case HapticType::LightImpact:
        Log::write(LogLevel::Debug, "Device: haptic LightImpact");
        break;
    case HapticType::MediumImpact:
        Log::write(LogLevel::Debug, "Device: haptic MediumImpact");
        break;
    case HapticType::HeavyImpact:
        Log::write(LogLevel::Debug, "Device: haptic HeavyImpact");
        break;
    }
}

void Device::openUrl(const std::string& url) {
    // Kept in call order, repeats included.
    m_openedUrls.push_back(url);
    logDebug("Device: open page {}", url);
}

} // namespace engine
