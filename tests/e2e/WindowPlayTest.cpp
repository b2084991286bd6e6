// The executable in a real X window under Xvfb, driven by real pointer events from xdotool:
// the tap on the boot screen, play on the menu, home in the game and back on the menu.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A child process with its output in a file; killed when dropped.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::string& logPath,
          const std::vector<std::string>& env = {}) {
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
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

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

// Waits for a condition of an outside process, up to a bound in real seconds.
template <class Pred>
bool waitFor(Pred pred, double seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pred();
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
    if (run("command -v Xvfb").empty() || run("command -v xdotool").empty()) {
        if (std::system("apt-get install -y -qq xvfb xdotool >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "Xvfb and xdotool cannot be installed here";
        }
    }
    const std::string adventure = adventurePath();
    ASSERT_FALSE(adventure.empty()) << "the adventure executable is not built";

    const fs::path work = fs::temp_directory_path() / ("window-play-" + std::to_string(getpid()));
    fs::create_directories(work / "save");
    const int display = 90 + getpid() % 100;
    const std::string displayName = ":" + std::to_string(display);
    Child xvfb({"Xvfb", displayName, "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
               (work / "xvfb.log").string());
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    if (!waitFor([&] { return fs::exists(socket) || !xvfb.running(); }, 10) || !xvfb.running()) {
        GTEST_SKIP() << "Xvfb cannot start here: " << readAll((work / "xvfb.log").string());
    }

    const std::string log = (work / "game.log").string();
    Child game({adventure, "--data", ADVENTURE_SOURCE_DATA, "--save-dir", (work / "save").string(),
                "--size", "1024x600"},
               log, {"DISPLAY=" + displayName, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(
        waitFor([&] { return readAll(log).find("initCompletedCb") != std::string::npos; }, 60))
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
        10));
    window.erase(window.find_last_not_of("\n") + 1);
    // Stage units to window pixels: scale 2, the stage cropped by 84 pixels at the top.
    auto click = [&](double x, double y) {
        const std::string cmd = env + "xdotool mousemove --window " + window + " " +
                                std::to_string(int(x * 2)) + " " + std::to_string(int(y * 2 - 84)) +
                                " sleep 0.1 mousedown 1 sleep 0.1 mouseup 1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    };

    click(256, 100);  // the start prompt
    // The menu slides in over half a second; it shows nothing in the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    click(256, 192);  // play
    ASSERT_TRUE(waitFor([&] { return countOf(readAll(log), "GAME STATE PLAY") == 1; }, 10))
        << readAll(log);
    // The first scene in, its commands done and the fade over.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const int savesBefore = countOf(readAll(log), "save gameState.dat");
    click(512 - 24, 384 - 42 - 24);  // home
    ASSERT_TRUE(
        waitFor([&] { return countOf(readAll(log), "save gameState.dat") > savesBefore; }, 10))
        << readAll(log);
    EXPECT_TRUE(game.running());
    EXPECT_TRUE(fs::exists(work / "save" / "gameState.dat"));
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace
