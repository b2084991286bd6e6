#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/support/ChildProcess.h"

namespace test_support {

// An Xvfb server of its own for a test: Xvfb takes the first free display (its lock files
// decide) and writes the number to a pipe, so that runs side by side never share a display and
// none is taken over from another server. Stopped when dropped.
class VirtualDisplay {
public:
    // Waits up to seconds of real time for the display; ready() tells whether it came.
    VirtualDisplay(const std::string& screen, const std::string& logPath, double seconds) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        xvfb_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen",
                                     "0", screen, "-nolisten", "tcp"},
            logPath);
        close(pipeFds[1]);
        number_ = readNumber(pipeFds[0], seconds);
        close(pipeFds[0]);
        if (number_ < 0) xvfb_->stop();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return number_ >= 0; }
    // ":N", for DISPLAY.
    std::string name() const { return ":" + std::to_string(number_); }
    std::string log() const { return xvfb_ ? xvfb_->log() : std::string(); }

private:
    // The number written to fd; -1 when none came before the deadline or Xvfb ended first.
    static int readNumber(int fd, double seconds) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        while (text.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return -1;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[32];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return -1;
            text.append(buf, static_cast<std::size_t>(n));
        }
        try {
            return std::stoi(text);
        } catch (const std::exception&) {
            return -1;
        }
    }

    std::unique_ptr<ChildProcess> xvfb_;
    int number_ = -1;
};

}  // namespace test_support
