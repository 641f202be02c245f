#pragma once

namespace engine {
class Runtime;
}

namespace game {

// Everything a run of the game keeps in the process outside its scene, dropped in one place so that
// the next start in the same process (a test boot, a player who closes the game and comes back in a
// headless run of visits) begins exactly as the first start of a process does: the application with
// its registries, modules and event dispatcher, the resource cache, the object and bullet pools, the
// routine slots, the battle hooks, the loaded tables, the damage-number pool, the robot numbering,
// the battle's outcome and the level a jump may raise, the sound and phone caches, the advert in
// progress, the store's cipher and the maker's SDK layer.
//
// A quit hands over the runtime being closed: its scene is thrown away first, so every object lets
// go of the managers while they still stand (the scene's single instances, `self`, clear themselves
// as their objects are destroyed). A start calls it with none, before it builds its scene.
//
// What the command line chose for the whole process (the SDK mode, the debug keys and log) and an
// observer a run installs around several starts (the coin tally's report listener) are not game state
// and stay.
void ReleaseGameProcess(engine::Runtime* closing = nullptr);

} // namespace game
