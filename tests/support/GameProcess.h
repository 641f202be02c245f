#pragma once

#include "support/CrossEmulator.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

// The game's own program, as a player or a script starts it (STEELCOVER_TEST_BINARY names another
// build of it, to run these tests against).
inline std::filesystem::path gameBinary() {
    if (const char* other = std::getenv("STEELCOVER_TEST_BINARY")) {
        return other;
    }
    return std::filesystem::path(SC_BUILD_DIR) / "steelcover";
}

// How the program is started.
struct GameProcessOptions {
    std::vector<std::pair<std::string, std::string>> env; // set for the program only
    std::vector<std::string> unsetEnv;
    // Started by root: run as the unprivileged user "nobody" (65534), so that a folder's permissions
    // apply to it as they would to a player.
    bool asOtherUser = false;
    // The most bytes the program may write into any one file, as on a full disk (SIGXFSZ ignored, so
    // a write past it fails with an error instead).
    std::optional<rlim_t> fileSizeLimit;
};

// One run of the game's program with its terminal output collected through pipes.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const GameProcessOptions& options = {}) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) {
            return;
        }
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool dropped = false;
            for (const auto& [n, v] : options.env) {
                dropped = dropped || n == name;
            }
            for (const std::string& n : options.unsetEnv) {
                dropped = dropped || n == name;
            }
            if (!dropped) {
                env.push_back(entry);
            }
        }
        for (const auto& [n, v] : options.env) {
            env.push_back(n + "=" + v);
        }
        std::vector<std::string> argv = programCommand(gameBinary());
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        std::vector<char*> envp;
        for (std::string& a : argv) {
            argp.push_back(a.data());
        }
        argp.push_back(nullptr);
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);

        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            for (const int fd : {out[0], out[1], err[0], err[1]}) {
                close(fd);
            }
            if (options.fileSizeLimit) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (options.asOtherUser && geteuid() == 0) {
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
                    _exit(120);
                }
            }
            execve(argp[0], argp.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~GameProcess() {
        if (m_pid > 0 && !m_waited) {
            kill(SIGKILL);
            wait();
        }
        closePipes();
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // Collects output until the program closes its end (it ended) or `limit` has passed; true when it ended.
    bool readFor(std::chrono::milliseconds limit) { return readUntilLines(SIZE_MAX, limit); }

    // Collects output until the program has printed `lines` whole lines, ended, or `limit` has passed;
    // true when it ended.
    bool readUntilLines(size_t lines, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while ((m_out >= 0 || m_err >= 0) &&
               static_cast<size_t>(std::count(m_stdout.begin(), m_stdout.end(), '\n')) < lines) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
            if (poll(fds, 2, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            drain(fds[0], m_out, m_stdout);
            drain(fds[1], m_err, m_stderr);
        }
        return m_out < 0 && m_err < 0;
    }

    void kill(int signal) {
        if (m_pid > 0 && !m_waited) {
            ::kill(m_pid, signal);
        }
    }

    // Waits for the end; the exit code, or 128 + the signal that ended it.
    int wait() {
        if (m_pid <= 0) {
            return -1;
        }
        if (!m_waited) {
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_waited = true;
            m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return m_code;
    }

    // Runs to the end (at most `limit`) and returns the exit code.
    int finish(std::chrono::milliseconds limit = std::chrono::minutes(2)) {
        if (!readFor(limit)) {
            kill(SIGKILL);
        }
        return wait();
    }

    const std::string& out() const { return m_stdout; }
    const std::string& err() const { return m_stderr; }

private:
    static void drain(const pollfd& p, int& fd, std::string& into) {
        if (fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) {
            return;
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
        } else {
            close(fd);
            fd = -1;
        }
    }
    void closePipes() {
        for (int* fd : {&m_out, &m_err}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_waited = false;
    int m_code = -1;
    std::string m_stdout;
    std::string m_stderr;
};

// Runs the program to its end and returns its exit code; `out` and `err` get what it printed.
inline int runGame(const std::vector<std::string>& args, std::string* out = nullptr,
                   std::string* err = nullptr, const GameProcessOptions& options = {}) {
    GameProcess p(args, options);
    const int code = p.finish();
    if (out) {
        *out = p.out();
    }
    if (err) {
        *err = p.err();
    }
    return code;
}

} // namespace testing_support
