#pragma once

#include "engine/input/Input.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

// A battle as it was played: everything that shapes it (the build, the seed, the saved game it
// started from, the phone's clock, the run's options) and the finger and key events each frame took
// in. Played back by the same build it gives the same battle. The file is plain text, one item a
// line; its format is described in README.md ("Replays").
struct ReplayFile {
    static constexpr const char* kMagic = "steelcover-replay 1";

    std::string version; // BuildVersion() of the build that recorded it
    uint64_t seed = 1;
    int64_t clockUtcSeconds = 0;    // the simulated phone clock's start, seconds since 1970 UTC
    int64_t clockOffsetSeconds = 0; // the phone's local time minus UTC
    int level = 0;                  // the battle: one level ...
    int chapter = 0;                // ... or a chapter (the other is 0)
    int frames = 0;                 // --frames of the run (0: to its end)
    std::string ads = "simulated";  // --ads
    bool debugKeys = false;         // --debug
    bool watchAdverts = true;       // what the recording player did (kept for the reader)
    // The saved game at the start: the store file and its write-ahead log, empty for a fresh player.
    std::optional<std::vector<uint8_t>> store;
    std::vector<uint8_t> storeLog;
    std::vector<engine::InputEvent> events;
    uint64_t endFrame = 0; // frames the recorded run stepped

    std::string ToText() const;
    // Reads a replay; nothing, with the line and what is wrong in `error`, when it is not one.
    static std::optional<ReplayFile> Parse(const std::string& text, std::string& error);
    // Reads the file; nothing, with the reason, when it cannot be read or parsed.
    static std::optional<ReplayFile> Load(const std::filesystem::path& path, std::string& error);
    bool Save(const std::filesystem::path& path, std::string& error) const;

    // Copies the saved game of `dataDir` into the replay (a missing one records a fresh player).
    bool TakeStore(const std::filesystem::path& dataDir, std::string& error);
    // Writes the recorded saved game into an empty `dataDir` (nothing for a fresh player).
    bool PutStore(const std::filesystem::path& dataDir, std::string& error) const;
};

// Why this build does not play the replay (it was recorded by another build); empty when it does.
std::string ReplayVersionMismatch(const ReplayFile& replay);

} // namespace game
