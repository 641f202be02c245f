#pragma once

namespace engine {

// The scene's clocks. Scaled time follows the time scale (0 pauses the battle); unscaled time is
// real time and always runs. During a physics step deltaTime reads as the fixed step.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    float deltaTime() const { return m_inFixedStep ? kFixedDeltaTime * m_timeScale : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    double time() const { return m_time; }
    double unscaledTime() const { return m_unscaledTime; }
    double fixedTime() const { return m_fixedTime; }
    double realtimeSinceStartup() const { return m_unscaledTime; }
    int frameCount() const { return m_frameCount; }

    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    int targetFrameRate() const { return m_targetFrameRate; }
    void setTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    bool inFixedStep() const { return m_inFixedStep; }

    // Driven by the scene's frame loop.
    void beginFrame(float realDelta);
    // Number of fixed steps this frame owes; consumes them from the accumulator.
    int takeFixedSteps();
    void setInFixedStep(bool inStep) { m_inFixedStep = inStep; }
    void advanceFixedTime() { m_fixedTime += kFixedDeltaTime; }

private:
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_fixedTime = 0;
    double m_fixedAccumulator = 0;
    float m_timeScale = 1;
    int m_frameCount = 0;
    int m_targetFrameRate = 60;
    bool m_inFixedStep = false;
};

} // namespace engine
