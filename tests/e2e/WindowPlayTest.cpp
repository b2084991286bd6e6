// The executable in a real X window under Xvfb, driven by real pointer events from xdotool:
// the tap on the boot screen, play on the menu, home in the game and back on the menu. The game
// runs on the real clock here, as fast as a loaded machine lets it: every step waits on what the
// game shows from outside (a log line, its window, a saved file) with a generous deadline, and
// nothing is timed by sleeps. Xvfb picks a free display number itself, so runs side by side
// never share one. Xvfb and xdotool come from scripts/deps.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

using test_support::ChildProcess;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Waits for a condition of an outside process, up to a deadline in real seconds.
template <class Pred>
bool waitFor(Pred pred, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < deadline) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pred();
}

// Generous deadlines: the machine may be busy with a full parallel test run.
constexpr double kStartSeconds = 120;  // the process up to its start prompt
constexpr double kStepSeconds = 60;    // each later step
// How long one click is given to show before it is made again.
constexpr double kClickSeconds = 5;

// A display number read from Xvfb's -displayfd pipe; -1 when none came before the deadline.
int readDisplay(int fd, double seconds) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (text.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return -1;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[32];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return -1;  // Xvfb ended without a display
        text.append(buf, static_cast<std::size_t>(n));
    }
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return -1;
    }
}

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

std::string adventurePath() {
    // The executable is built at the top of the build folder, two levels above this test.
    fs::path self = fs::read_symlink("/proc/self/exe");
    for (fs::path dir = self.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (fs::exists(dir / "adventure")) return (dir / "adventure").string();
    }
    return {};
}

TEST(WindowPlayTest, BootMenuPlayAndBackWithRealPointerEvents) {
    ASSERT_FALSE(run("command -v Xvfb").empty() || run("command -v xdotool").empty())
        << "Xvfb and xdotool are missing: scripts/deps installs them";
    const std::string adventure = adventurePath();
    ASSERT_FALSE(adventure.empty()) << "the adventure executable is not built";

    const fs::path work = fs::temp_directory_path() / ("window-play-" + std::to_string(getpid()));
    fs::create_directories(work / "save");

    // Xvfb takes the first free display (its lock file decides) and writes its number here.
    int displayPipe[2];
    ASSERT_EQ(pipe(displayPipe), 0);
    ChildProcess xvfb({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                       "1280x800x24", "-nolisten", "tcp"},
                      (work / "xvfb.log").string());
    close(displayPipe[1]);
    const int display = readDisplay(displayPipe[0], kStepSeconds);
    close(displayPipe[0]);
    ASSERT_GE(display, 0) << "Xvfb gave no display: " << readAll((work / "xvfb.log").string());
    const std::string displayName = ":" + std::to_string(display);

    const std::string log = (work / "game.log").string();
    ChildProcess game({adventure, "--data", ADVENTURE_SOURCE_DATA, "--save-dir",
                       (work / "save").string(), "--size", "1024x600"},
                      log,
                      {"DISPLAY=" + displayName, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    auto logged = [&](const std::string& line) { return countOf(readAll(log), line); };
    ASSERT_TRUE(waitFor([&] { return logged("initCompletedCb") > 0; }, kStartSeconds))
        << "no start prompt:\n"
        << readAll(log);

    const std::string env = "DISPLAY=" + displayName + " ";
    std::string window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = run(env + "xdotool search --onlyvisible --pid " + std::to_string(game.pid()) +
                         " 2>/dev/null | head -1");
            return !window.empty();
        },
        kStepSeconds))
        << "no window";
    window.erase(window.find_last_not_of("\n") + 1);
    // Stage units to window pixels: scale 2, the stage cropped by 84 pixels at the top.
    auto click = [&](double x, double y) {
        const std::string cmd = env + "xdotool mousemove --window " + window + " " +
                                std::to_string(int(x * 2)) + " " + std::to_string(int(y * 2 - 84)) +
                                " mousedown 1 mouseup 1";
        return std::system(cmd.c_str()) == 0;
    };
    // Clicks until the game shows that it took the click, within the step's deadline: a screen
    // that is still sliding in or busy lets a click pass, and shows nothing of it.
    auto clickUntil = [&](double x, double y, const std::function<bool()>& shown) {
        return waitFor([&] { return click(x, y) && waitFor(shown, kClickSeconds); }, kStepSeconds);
    };

    // The start prompt gives way to the menu, whose play button opens the game.
    ASSERT_TRUE(clickUntil(256, 100, [&] { return logged("playing sound _game_start") > 0; }))
        << readAll(log);
    ASSERT_TRUE(clickUntil(256, 192, [&] { return logged("GAME STATE PLAY") > 0; }))
        << readAll(log);
    // Home saves the game and goes back to the menu, once the first scene is in.
    ASSERT_TRUE(waitFor([&] { return logged("playing sound amb_") > 0; }, kStepSeconds))
        << readAll(log);
    const int savesBefore = logged("save gameState.dat");
    ASSERT_TRUE(clickUntil(512 - 24, 384 - 42 - 24, [&] {
        return logged("save gameState.dat") > savesBefore;
    })) << readAll(log);
    EXPECT_EQ(logged("GAME STATE PLAY"), 1) << readAll(log);
    EXPECT_TRUE(game.running());
    EXPECT_TRUE(fs::exists(work / "save" / "gameState.dat"));
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace
