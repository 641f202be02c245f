#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

void Time::beginFrame(float realDelta) {
    realDelta = std::clamp(realDelta, 0.0f, kMaximumDeltaTime);
    ++m_frameCount;
    m_unscaledDeltaTime = realDelta;
    m_unscaledTime += realDelta;
    m_deltaTime = realDelta * m_timeScale;
    m_time += m_deltaTime;
    m_fixedAccumulator += m_deltaTime;
}

int Time::takeFixedSteps() {
    int steps = 0;
    // The small epsilon keeps 0.02 s frames from losing a step to rounding.
    while (m_fixedAccumulator + 1e-9 >= kFixedDeltaTime && steps < 16) {
        m_fixedAccumulator -= kFixedDeltaTime;
        ++steps;
    }
    if (steps == 16) {
        m_fixedAccumulator = 0;
    }
    return steps;
}

} // namespace engine
