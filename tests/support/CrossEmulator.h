#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The command that starts one of the build's programs: the program itself, or, when the tests run
// under an emulator (the ARM64 build under qemu, see scripts/arm64.sh, which names it in
// SC_CROSS_EMULATOR), the emulator followed by the program.
inline std::vector<std::string> programCommand(const std::filesystem::path& program) {
    std::vector<std::string> command;
    if (const char* emulator = std::getenv("SC_CROSS_EMULATOR"); emulator && *emulator) {
        command.emplace_back(emulator);
    }
    command.push_back(program.string());
    return command;
}

} // namespace testing_support
