#pragma once

namespace game {

// Registers the frame's component types by name, so scene and screen templates can carry them.
// Safe to call more than once.
void RegisterFrameComponents();

} // namespace game
