#pragma once

namespace game {

// This build's version, "steelcover-" and 16 hex digits: a hash of the sources and the content the
// game is built from, made at build time. A replay is played only by the build that recorded it.
const char* BuildVersion();

} // namespace game
