#pragma once

namespace engine {

// Registers every component type of the engine by name, so object templates can name them.
// One list for the whole platform layer; called once at start-up (and by tests that instantiate
// templates). Safe to call more than once.
void registerEngineComponents();

} // namespace engine
