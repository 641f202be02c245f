/*
 * Starts a program as a child process, waits for it to end, and returns its exit code with all it
 * wrote to standard output and standard error. The two streams go to files, not pipes, so a child
 * that writes a lot cannot stall on a full pipe while the parent waits.
 */
#pragma once

#include "support/CrossEmulator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

struct ToolRun {
    // Stays -1 when the program could not be started, and is -1 too when a signal ended it.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a tool of the build with the arguments as given (no shell in between; under the emulator when
// the suite runs under one) and captures what it writes; `scratch` holds the captured output files.
inline ToolRun runTool(const std::filesystem::path& tool, const std::vector<std::string>& args,
                       const std::filesystem::path& scratch) {
    const std::filesystem::path outFile = scratch / "stdout.txt";
    const std::filesystem::path errFile = scratch / "stderr.txt";
    std::vector<std::string> all = programCommand(tool);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so `all` must not change from here until the spawn.
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC lets a second run in the same scratch folder replace the first run's output. The
    // folder itself must exist already.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    ToolRun result;
    if (posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    result.out = read(outFile);
    result.err = read(errFile);
    return result;
}

} // namespace testing_support
