#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Whether the tests run under an emulator: the ARM64 build under qemu (see scripts/arm64.sh, which
// names the emulator in SC_CROSS_EMULATOR).
inline bool underEmulation() {
    const char* emulator = std::getenv("SC_CROSS_EMULATOR");
    return emulator && *emulator;
}

// The command that starts one of the build's programs: the program itself, or, under an emulator,
// the emulator followed by the program.
inline std::vector<std::string> programCommand(const std::filesystem::path& program) {
    std::vector<std::string> command;
    if (underEmulation()) {
        command.emplace_back(std::getenv("SC_CROSS_EMULATOR"));
    }
    command.push_back(program.string());
    return command;
}

} // namespace testing_support
