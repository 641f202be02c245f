#pragma once

namespace game {

// Everything a run of the game keeps in the process outside its scene, dropped in one place so that
// the next start in the same process (a test boot, a player who closes the game and comes back in a
// headless run of visits) begins exactly as the first start of a process does: the application with
// its registries, modules and event dispatcher, the resource cache, the object and bullet pools, the
// routine slots, the battle hooks, the loaded tables, the damage-number pool, the robot numbering,
// the battle's outcome and the advert in progress. The scene's own single instances (`self`) let go
// of themselves when their objects are destroyed.
void ReleaseGameProcess();

} // namespace game
