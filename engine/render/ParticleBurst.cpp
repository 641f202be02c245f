/*
 * Spawns particles inside a cone, ages them at each update and moves them only when their
 * positions are needed. simulate records the time steps in m_steps, and catchUp replays them for
 * each particle from the step at which it was born, so a burst that is not collected costs little
 * more than ageing. play starts a burst, either all at once or as a stream spread over the
 * duration. When a played burst is no longer playing, update calls onFinished or, without one,
 * carries out the stop action.
 */
#include "engine/render/ParticleBurst.h"

#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Each enable takes the next seed, so bursts enabled together do not look alike.
std::atomic<unsigned> g_burstSeed{1};
}

bool ParticleSettings::preset(std::string_view name, ParticleSettings& s) {
    // Filled from the defaults and copied out at the end: an unknown name leaves s untouched,
    // while a known one replaces every field, including those set earlier.
    ParticleSettings p;
    if (name == "MuzzleFlash") {
        p.count = 10;
        p.lifetime = 0.08f;
        p.lifetimeRandom = 0.02f;
        p.speed = 2.5f;
        p.speedRandom = 1;
        p.spread = 20;
        p.startSize = 0.35f;
        p.endSize = 0.08f;
        p.startColor = Color::fromHex(0xFFF3B0);
        p.endColor = Color::fromHex(0xFF6800, 0);
        p.blend = ParticleBlend::Additive;
    } else if (name == "HitSparks") {
        p.count = 14;
        p.lifetime = 0.25f;
        p.lifetimeRandom = 0.08f;
        p.speed = 5;
        p.speedRandom = 2;
        p.spread = 70;
        p.startSize = 0.12f;
        p.endSize = 0.02f;
        p.startColor = Color::fromHex(0xFFD166);
        p.endColor = Color::fromHex(0xFF6800, 0);
        p.gravity = 6;
        p.blend = ParticleBlend::Additive;
    } else if (name == "Smoke") {
        p.count = 30;
        // A duration above 0 makes this a stream: 30 particles over 1.2 s, about 25 a second.
        p.duration = 1.2f;
        p.lifetime = 2.5f;
        p.lifetimeRandom = 0.5f;
        p.speed = 0.6f;
        p.speedRandom = 0.3f;
        p.spread = 180;
        p.startSize = 0.8f;
        p.endSize = 2.4f;
        p.startColor = Color::fromHex(0x9AA4B2, 0.8f);
        p.endColor = Color::fromHex(0x9AA4B2, 0);
        p.drag = 0.5f;
    } else if (name == "Heal") {
        p.count = 18;
        p.duration = 0.4f;
        p.lifetime = 0.9f;
        p.lifetimeRandom = 0.2f;
        p.speed = 1.2f;
        p.speedRandom = 0.4f;
        p.spread = 35;
        p.emitUp = true;
        p.startSize = 0.25f;
        p.endSize = 0.08f;
        p.startColor = Color::fromHex(0x30A46C);
        p.endColor = Color::fromHex(0x30A46C, 0);
        // Gravity is subtracted from the upward speed, so a negative value makes the particles
        // rise.
        p.gravity = -1;
        p.blend = ParticleBlend::Additive;
    } else if (name == "Explosion") {
        p.count = 36;
        p.lifetime = 0.55f;
        p.lifetimeRandom = 0.15f;
        p.speed = 5;
        p.speedRandom = 2.5f;
        p.spread = 180;
        p.startSize = 0.9f;
        p.endSize = 0.25f;
        p.startColor = Color::fromHex(0xFFD27A);
        p.endColor = Color::fromHex(0xFF4A1C, 0);
        p.drag = 1.5f;
        p.gravity = -1;
        p.blend = ParticleBlend::Additive;
    } else if (name == "Debris") {
        p.count = 18;
        p.lifetime = 0.8f;
        p.lifetimeRandom = 0.2f;
        p.speed = 6;
        p.speedRandom = 2;
        p.spread = 60;
        p.emitUp = true;
        p.startSize = 0.18f;
        p.endSize = 0.12f;
        p.startColor = Color::fromHex(0x4B5568);
        p.endColor = Color::fromHex(0x4B5568, 0);
        p.gravity = 14;
    } else {
        return false;
    }
    s = p;
    return true;
}

void ParticleBurst::configure(const nlohmann::json& j) {
    const std::string where = fmt::format("ParticleBurst of \"{}\"", gameObject().name());
    if (auto it = j.find("preset"); it != j.end()) {
        const std::string name = it->is_string() ? it->get<std::string>() : it->dump();
        if (!ParticleSettings::preset(name, settings)) {
            logError(
                "{}: unknown preset \"{}\"; use MuzzleFlash, HitSparks, Smoke, Heal, Explosion or Debris",
                where, name);
        }
    }
    // The preset has been applied by now, so single keys adjust it: "Smoke" with "count" 10 still
    // streams over 1.2 s.
    ParticleSettings& s = settings;
    s.count = std::max(0, j.value("count", s.count));
    s.duration = std::max(0.0f, j.value("duration", s.duration));
    // The floor keeps the lifetime above zero, as collect divides by it.
    s.lifetime = std::max(0.01f, j.value("lifetime", s.lifetime));
    s.lifetimeRandom = j.value("lifetimeRandom", s.lifetimeRandom);
    s.speed = j.value("speed", s.speed);
    s.speedRandom = j.value("speedRandom", s.speedRandom);
    s.spread = j.value("spread", s.spread);
    s.emitUp = j.value("emitUp", s.emitUp);
    s.startSize = j.value("startSize", s.startSize);
    s.endSize = j.value("endSize", s.endSize);
    s.startColor = jsonColor(j, "startColor", s.startColor);
    s.endColor = jsonColor(j, "endColor", s.endColor);
    s.gravity = j.value("gravity", s.gravity);
    s.drag = j.value("drag", s.drag);
    s.loop = j.value("loop", s.loop);
    if (auto it = j.find("blend"); it != j.end()) {
        s.blend = it->is_string() && it->get<std::string>() == "Additive" ? ParticleBlend::Additive
                                                                          : ParticleBlend::Alpha;
    }
    playOnAwake = j.value("playOnAwake", playOnAwake);
    // A pooled burst built ahead has room for its particles before it first plays.
    reserveParticles();
    if (auto it = j.find("stopAction"); it != j.end()) {
        const std::string a = it->is_string() ? it->get<std::string>() : std::string();
        if (a == "None") {
            stopAction = StopAction::None;
        } else if (a == "Disable") {
            stopAction = StopAction::Disable;
        } else if (a == "Destroy") {
            stopAction = StopAction::Destroy;
        } else {
            logError("{}: unknown stopAction {}; use None, Disable or Destroy", where, it->dump());
        }
    }
}

void ParticleBurst::onEnable() {
    m_rng.seed(g_burstSeed++);
    // Starts with the first update, so code that adds the burst can set it up first.
    m_pendingPlay = playOnAwake;
}

// Restarts the emission but leaves particles of an earlier play alive until their time is up.
void ParticleBurst::play() {
    m_pendingPlay = false;
    m_emitting = true;
    m_played = true;
    m_emitTime = 0;
    m_emitted = 0;
    reserveParticles();
    // Without a duration the whole count appears at once. Emission then stays on only for a loop,
    // where simulate fires the next round.
    if (settings.duration <= 0) {
        emit(settings.count);
        m_emitted = settings.count;
        m_emitting = settings.loop;
    } else if (settings.count > 0) {
        emit(1); // a stream shows from its first frame
        m_emitted = 1;
    }
}

void ParticleBurst::reserveParticles() {
    // A starting capacity, not a limit: a looping stream of 10 a second whose particles live 3 s
    // holds about 30.
    m_particles.reserve(static_cast<size_t>(std::max(0, settings.count)));
    // simulate empties the list at kMaxSteps, so this capacity is enough and recording a step does
    // not allocate.
    m_steps.reserve(kMaxSteps);
}

// Without clear, living particles fade out normally. m_played is left set, so update can still run
// the finishing action.
void ParticleBurst::stop(bool clear) {
    m_pendingPlay = false;
    m_emitting = false;
    if (clear) {
        m_particles.clear();
        m_steps.clear();
    }
}

float ParticleBurst::random(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(m_rng);
}

void ParticleBurst::emit(int n) {
    const Vec3 origin = transform().position();
    // The cone opens along +z of this rotation; emitUp points it at the world's up however the
    // object is turned.
    const Quat rotation =
        settings.emitUp ? math::lookRotation(math::up, math::forward) : transform().rotation();
    const float spread = glm::radians(std::clamp(settings.spread, 0.0f, 180.0f));
    for (int i = 0; i < n; ++i) {
        // A direction inside the cone around +z, spread evenly over the cap's area.
        const float cosMax = std::cos(spread);
        // Equal ranges of z cover equal areas of a sphere, so an even z gives even directions. A
        // spread of 60 degrees draws z from 0.5 to 1, and 180 degrees from -1 to 1, the full
        // sphere.
        const float z = random(cosMax, 1.0f);
        const float phi = random(0.0f, 2.0f * std::numbers::pi_v<float>);
        // The length of the sideways part, making the direction a unit vector; max guards the root
        // against a slightly negative rounding result.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vec3 dir = rotation * Vec3(r * std::cos(phi), r * std::sin(phi), z);
        const float speed = settings.speed + random(-settings.speedRandom, settings.speedRandom);
        // Clamped again because the random part can push a short lifetime to zero or below.
        const float life =
            std::max(0.01f, settings.lifetime + random(-settings.lifetimeRandom, settings.lifetimeRandom));
        // The last value is the index of the first step to replay. A particle born when 3 steps
        // are recorded starts at index 3 and skips those from before its birth.
        m_particles.push_back({origin, dir * speed, 0.0f, life, m_steps.size()});
    }
}

void ParticleBurst::simulate(float dt) {
    // Nothing ages or spawns while time stands still.
    if (dt <= 0) {
        return;
    }
    if (m_steps.size() >= kMaxSteps) {
        catchUp(); // a long stream moves now and then all the same, keeping the list short
    }
    m_steps.push_back(dt);
    for (Particle& p : m_particles) {
        p.age += dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // With no particles left the steps concern nobody. Clearing has to come before the emission
    // below, since new particles remember the length of the list as their starting point.
    if (m_particles.empty()) {
        m_steps.clear();
    }
    if (m_emitting && settings.duration > 0) {
        m_emitTime += dt;
        const float t = std::min(m_emitTime / settings.duration, 1.0f);
        // The + 1 counts the particle play emits at once. With count 10 and duration 1 s, 0.25 s
        // gives floor(2.5) + 1 = 3, so two more join the first; at the end 11 is capped to 10.
        const int due = std::min(settings.count,
                                 static_cast<int>(std::floor(t * static_cast<float>(settings.count))) + 1);
        if (due > m_emitted) {
            emit(due - m_emitted);
            m_emitted = due;
        }
        if (m_emitTime >= settings.duration) {
            if (settings.loop) {
                m_emitTime = 0;
                m_emitted = 0;
                emit(1);
                m_emitted = 1;
            } else {
                m_emitting = false;
            }
        }
    } else if (m_emitting && settings.loop && m_particles.empty()) {
        // A looping burst without a duration fires again only after its last particle has died.
        emit(settings.count);
    }
}

void ParticleBurst::catchUp() {
    const size_t steps = m_steps.size();
    for (Particle& p : m_particles) {
        // Replaying the recorded steps one by one gives the same path as moving at every update,
        // which one long step would not. Gravity and drag are read here, so a change to them also
        // applies to steps still waiting.
        for (size_t i = p.moved; i < steps; ++i) {
            const float dt = m_steps[i];
            p.velocity.y -= settings.gravity * dt;
            // Stops at zero so that strong drag cannot reverse the motion: drag 1.5 over a 1 s
            // step would otherwise give a factor of -0.5.
            p.velocity *= std::max(0.0f, 1.0f - settings.drag * dt);
            p.position += p.velocity * dt;
        }
        // Goes together with clearing the list below: indices count from its front again.
        p.moved = 0;
    }
    m_steps.clear();
}

void ParticleBurst::update() {
    if (m_pendingPlay) {
        // Runs before simulate, so the new particles already age by this frame's time.
        play();
    }
    simulate(scene().time().deltaTime());
    if (m_played && !isPlaying()) {
        // Cleared before the callback, so the finish is handled once per play and a callback that
        // calls play again keeps its new flag.
        m_played = false;
        if (onFinished) {
            onFinished(gameObject());
            // The callback takes the place of the stop action, and the burst is not touched after
            // it.
            return;
        }
        switch (stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            gameObject().setActive(false);
            break;
        case StopAction::Destroy:
            scene().destroy(&gameObject());
            break;
        }
    }
}

void ParticleBurst::collect(RenderContext& context) {
    // Ages are current but positions lag behind until the waiting steps are replayed, so this must
    // come first.
    catchUp();
    for (const Particle& p : m_particles) {
        // Share of the life used up, driving size and colour: sizes 0.8 to 2.4 give 1.6 at
        // half-life.
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        ParticleDraw d;
        d.position = p.position;
        d.size = math::lerp(settings.startSize, settings.endSize, t);
        const Vec4 c = glm::mix(settings.startColor.toVec4(), settings.endColor.toVec4(), t);
        d.color = Color::fromVec4(c);
        d.blend = settings.blend;
        context.frame.particles.push_back(d);
    }
}

} // namespace engine
