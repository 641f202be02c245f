#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderable.h"

#include <functional>
#include <random>
#include <string_view>
#include <vector>

namespace engine {

struct ParticleSettings {
    int count = 12;        // particles per burst (per loop when looping)
    float duration = 0;    // seconds over which they are emitted; 0 = all at once
    float lifetime = 0.4f; // seconds each particle lives, ± lifetimeRandom
    float lifetimeRandom = 0.1f;
    float speed = 3; // world units per second, ± speedRandom
    float speedRandom = 1;
    float spread = 180;  // half-angle of the emission cone in degrees; 180 = every direction
    bool emitUp = false; // cone around world up instead of the object's forward
    float startSize = 0.2f;
    float endSize = 0.05f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravity = 0; // downward acceleration (negative rises)
    float drag = 0;    // fraction of speed lost per second
    ParticleBlend blend = ParticleBlend::Alpha;
    bool loop = false;

    // "MuzzleFlash", "HitSparks", "Smoke", "Heal", "Explosion", "Debris" (chunks thrown up that
    // fall back); false for an unknown name.
    static bool preset(std::string_view name, ParticleSettings& out);
};

// A short burst of camera-facing particles: muzzle flashes, hit sparks, smoke, heal glows.
// Particles live in the world where they were emitted and follow the game's scaled time (they freeze
// while the battle is paused). When the burst is over its stop action runs: by default the object
// removes itself.
// Settings: { "type": "ParticleBurst", "preset": "HitSparks", "count": 20, "startColor": "#FFD166",
//             "playOnAwake": true, "stopAction": "Destroy" | "Disable" | "None", "loop": false, ... }
class ParticleBurst : public Renderable {
public:
    enum class StopAction { None, Disable, Destroy };

    void configure(const nlohmann::json& settings) override;
    void onEnable() override;
    void update() override;
    void collect(RenderContext& context) override;

    void play();
    // Ends emission; with `clear` the live particles vanish at once, otherwise they fade out.
    void stop(bool clear = false);
    bool isPlaying() const { return m_pendingPlay || m_emitting || !m_particles.empty(); }
    size_t aliveCount() const { return m_particles.size(); }
    // Room for a whole burst of the current settings at once, kept when the object plays again;
    // playing makes it too, so only a burst built ahead needs to ask.
    void reserveParticles();
    // Advances the simulation by `dt` seconds (update() does this with the frame's scaled time).
    void simulate(float dt);

    ParticleSettings settings;
    bool playOnAwake = true;
    StopAction stopAction = StopAction::Destroy;
    // When set, runs in place of the stop action once the burst is over (a pool taking the object
    // back); the object plays again when it is next enabled.
    std::function<void(GameObject&)> onFinished;

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
        // The first step of m_steps this particle has not moved through yet.
        size_t moved = 0;
    };
    void emit(int n);
    // Moves every particle through the steps it has not taken yet, so their places are current.
    void catchUp();
    float random(float lo, float hi);

    std::vector<Particle> m_particles;
    // The time steps since the particles last moved. Only their ages follow each step: where they
    // are matters only when they are drawn, and they move then through the same steps in the same
    // order, so a burst that nothing draws (a headless battle) costs a count per particle.
    std::vector<float> m_steps;
    static constexpr size_t kMaxSteps = 256;
    bool m_emitting = false;
    bool m_played = false;
    bool m_pendingPlay = false;
    float m_emitTime = 0;
    int m_emitted = 0;
    // Effects draw their own randomness, so they never shift the game's seeded draws.
    std::minstd_rand m_rng{0x5EED};
};

} // namespace engine
