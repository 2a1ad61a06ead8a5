#pragma once
// The real game binary as a child process, for tests of what only a whole process shows: its exit
// status, what it prints, and what it leaves in a data directory. Its standard output and error go
// to one file, readable while it runs.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/TempDir.h"

#ifdef SS_GAME_BINARY
namespace testsupport {

struct RunResult {
    bool finished = false;  // false: it was still running at the deadline and was killed
    bool signalled = false;
    int exitCode = -1;
    std::string output;
};

class GameProcess {
public:
    // Variables set (a value) or removed (nullopt) in the child's environment.
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

    explicit GameProcess(const std::vector<std::string>& args, const Environment& environment = {})
        : _outPath((_scratch / "output").string()) {
        _pid = ::fork();
        if (_pid == 0) {
            FILE* out = std::freopen(_outPath.c_str(), "w", stdout);
            if (out) ::dup2(::fileno(stdout), STDERR_FILENO);
            for (const auto& [name, value] : environment) {
                if (value)
                    ::setenv(name.c_str(), value->c_str(), 1);
                else
                    ::unsetenv(name.c_str());
            }
            std::vector<char*> argv{const_cast<char*>(SS_GAME_BINARY)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(SS_GAME_BINARY, argv.data());
            ::_exit(127);
        }
    }
    ~GameProcess() {
        if (_pid > 0 && !_reaped) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    std::string Output() const {
        std::ifstream in(_outPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Waits until the output holds `text`; false when the process ended or `seconds` passed first.
    bool WaitForOutput(std::string_view text, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Output().find(text) != std::string::npos) return true;
            if (!_reaped && ::waitpid(_pid, &_status, WNOHANG) == _pid) _reaped = true;
            if (_reaped) return Output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Signal(int signal) {
        if (!_reaped) ::kill(_pid, signal);
    }
    // Waits for the end, killing the process if it outlives `seconds`.
    RunResult Wait(double seconds = 60) {
        RunResult r;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!_reaped && !(_reaped = ::waitpid(_pid, &_status, WNOHANG) == _pid)) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, &_status, 0);
                _reaped = true;
                r.finished = false;
                return Finish(r);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        r.finished = true;
        return Finish(r);
    }

private:
    RunResult& Finish(RunResult& r) const {
        r.signalled = WIFSIGNALED(_status);
        if (WIFEXITED(_status)) r.exitCode = WEXITSTATUS(_status);
        r.output = Output();
        return r;
    }

    TempDir _scratch;
    std::string _outPath;
    pid_t _pid = -1;
    int _status = 0;
    bool _reaped = false;
};

// Runs the game with `args` to its end, and kills it if it outlives `seconds`.
inline RunResult RunGame(const std::vector<std::string>& args, double seconds = 60,
                         const GameProcess::Environment& environment = {}) {
    GameProcess game(args, environment);
    return game.Wait(seconds);
}

}  // namespace testsupport
#endif
