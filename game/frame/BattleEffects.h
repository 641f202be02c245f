#pragma once

#include "engine/core/Math.h"

namespace engine {
class Scene;
}

namespace game {

// The battle's short spectacles, shared by whatever explodes or fires: a fireball with thrown
// chunks, and a light kick of the camera. They touch nothing the battle reads: the particles draw
// their own randomness and the kick only shakes the picture.
namespace BattleEffects {

// A fireball at `at` in `scene`, `size` times the usual, with chunks of `debris` colour thrown up and falling
// back; its objects wait switched off for the next explosion when done.
void Explode(engine::Scene& scene, const engine::Vec3& at, float size, const engine::Color& debris);

// Explosions that may play at once, built ahead when a level sets out its props.
constexpr int kExplosionsAtOnce = 2;
// Builds, switched off, the objects of the explosions a level of `props` props may play at once,
// so the first cover blown up builds nothing.
void Prepare(engine::Scene& scene, int props);
// Forgets the waiting explosions: a new run of the application.
void Reset();

// Shakes the main camera of `scene` for a moment by `strength` metres; nothing while the camera glides to the
// next group or already shakes (a shake ends where it began, so one laid over another, or over a
// glide, would leave the camera off its place).
void KickCamera(engine::Scene& scene, float strength, float seconds = 0.18f);

} // namespace BattleEffects

} // namespace game
