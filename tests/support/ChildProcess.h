#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A program run as a child process, for the tests and benchmarks that run the game (or a server
// it needs) as a player's machine does. Standard output and error go to a log file; its CPU time
// and resident size are read from /proc while it runs, its peak resident size when it ends.
// Stopped when dropped: asked to end, then killed after 5 seconds.
namespace test_support {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::string& logPath,
                 const std::vector<std::string>& env = {})
        : logPath_(logPath) {
        pid_ = fork();
        if (pid_ == 0) {
            std::FILE* out = std::freopen(logPath.c_str(), "w", stderr);
            if (out) dup2(fileno(stderr), STDOUT_FILENO);
            for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running() {
        if (pid_ <= 0 || ended_) return false;
        return !reap(WNOHANG);
    }
    // The exit code of a child that has ended by itself; -1 while it runs or when a signal
    // ended it.
    int exitCode() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

    // CPU seconds (user and system, every thread) so far; negative when it cannot be read.
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto close = text.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) {
                stime = std::stod(field);
                return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
            }
        }
        return -1;
    }
    // Resident MiB now (VmRSS) and at the most so far (VmHWM); negative when unreadable.
    double residentMb() const { return statusMb("VmRSS:"); }
    double peakResidentMb() const { return statusMb("VmHWM:"); }

    std::string log() const {
        std::ifstream in(logPath_);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Waits up to seconds of real time for a line of the log that contains text.
    bool waitForLog(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (log().find(text) != std::string::npos) return true;
            if (!running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return log().find(text) != std::string::npos;
    }
    // Waits for the end (up to seconds); the peak resident MiB of the ended child, else -1.
    double waitForEnd(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended_) return -1;
        return usage_.ru_maxrss / 1024.0;
    }
    void stop() {
        if (pid_ <= 0 || ended_) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50 && !reap(WNOHANG); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!ended_) {
            kill(pid_, SIGKILL);
            reap(0);
        }
    }

private:
    bool reap(int options) {
        pid_t done = wait4(pid_, &status_, options, &usage_);
        if (done == pid_ || done < 0) ended_ = true;
        return ended_;
    }
    double statusMb(const std::string& key) const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
        }
        return -1;
    }

    std::string logPath_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    rusage usage_{};
};

}  // namespace test_support
