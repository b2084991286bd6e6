// The executable in a real X window under Xvfb, driven by real pointer events from xdotool:
// the tap on the boot screen, play on the menu, home in the game and back on the menu. The game
// runs on the real clock here, as fast as a loaded machine lets it: every step waits on what the
// game shows from outside (a log line, its window, a saved file) with a generous deadline, and
// nothing is timed by sleeps. Xvfb picks a free display number itself, so runs side by side
// never share one. Xvfb and xdotool come from scripts/deps.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/VirtualDisplay.h"

// Xlib last: its macros (None, Bool, Status) would reach every header after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// Xvfb on a display it picks itself, and the game in a 1024 x 600 window on it; the log, the
// save folder and Xvfb's output in a folder of the test's own, removed at the end.
class WindowPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(run("command -v Xvfb").empty() || run("command -v xdotool").empty())
            << "Xvfb and xdotool are missing: scripts/deps installs them";
        adventure = adventurePath();
        ASSERT_FALSE(adventure.empty()) << "the adventure executable is not built";
        work = fs::temp_directory_path() /
               ("window-play-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(work / "save");

        xvfb = std::make_unique<test_support::VirtualDisplay>(
            "1280x800x24", (work / "xvfb.log").string(), kStepSeconds);
        ASSERT_TRUE(xvfb->ready()) << "Xvfb gave no display: " << xvfb->log();
        displayName = xvfb->name();
        env = "DISPLAY=" + displayName + " ";
    }
    void TearDown() override {
        game.reset();
        xvfb.reset();
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // Starts the game and waits for its start prompt and its window.
    void startGame(const std::vector<std::string>& options = {}) {
        log = (work / "game.log").string();
        std::vector<std::string> argv{
            adventure, "--data",  ADVENTURE_SOURCE_DATA, "--save-dir", (work / "save").string(),
            "--size",  "1024x600"};
        argv.insert(argv.end(), options.begin(), options.end());
        game = std::make_unique<ChildProcess>(
            argv, log,
            std::vector<std::string>{"DISPLAY=" + displayName, "SDL_VIDEODRIVER=x11",
                                     "SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(waitFor([&] { return logged("initCompletedCb") > 0; }, kStartSeconds))
            << "no start prompt:\n"
            << readAll(log);
        ASSERT_TRUE(waitFor(
            [&] {
                window = run(env + "xdotool search --onlyvisible --pid " +
                             std::to_string(game->pid()) + " 2>/dev/null | head -1");
                return !window.empty();
            },
            kStepSeconds))
            << "no window";
        window.erase(window.find_last_not_of("\n") + 1);
    }
    int logged(const std::string& line) const { return countOf(readAll(log), line); }

    // Stage units to window pixels: scale 2, the stage cropped by 84 pixels at the top.
    bool click(double x, double y) {
        const std::string cmd = env + "xdotool mousemove --window " + window + " " +
                                std::to_string(int(x * 2)) + " " + std::to_string(int(y * 2 - 84)) +
                                " mousedown 1 mouseup 1";
        return std::system(cmd.c_str()) == 0;
    }
    // Clicks until the game shows that it took the click, within the step's deadline: a screen
    // that is still sliding in or busy lets a click pass, and shows nothing of it.
    bool clickUntil(double x, double y, const std::function<bool()>& shown) {
        return waitFor([&] { return click(x, y) && waitFor(shown, kClickSeconds); }, kStepSeconds);
    }

    std::string adventure;
    fs::path work;
    std::unique_ptr<test_support::VirtualDisplay> xvfb;
    std::string displayName;
    std::string env;  // the display for a shell command
    std::unique_ptr<ChildProcess> game;
    std::string log;
    std::string window;  // the game window's id, as xdotool gives it
};

TEST_F(WindowPlayTest, BootMenuPlayAndBackWithRealPointerEvents) {
    startGame();
    if (HasFatalFailure()) return;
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
    EXPECT_TRUE(game->running());
    EXPECT_TRUE(fs::exists(work / "save" / "gameState.dat"));
}

// A client of the test's own on the virtual display: it reads a window's pixels, moves the
// keyboard focus and covers part of a window with a window of its own.
class XClient {
public:
    explicit XClient(const std::string& displayName)
        : display_(XOpenDisplay(displayName.c_str())) {}
    ~XClient() {
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    // The window's pixels in a rectangle, 0xRRGGBB, rows top down; empty when unreadable.
    std::vector<std::uint32_t> pixels(Window w, int x, int y, int width, int height) {
        std::vector<std::uint32_t> out;
        XImage* image = XGetImage(display_, w, x, y, width, height, AllPlanes, ZPixmap);
        if (!image) return out;
        out.reserve(static_cast<std::size_t>(width) * height);
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) out.push_back(XGetPixel(image, i, j) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return out;
    }
    void focus(Window w) {
        XSetInputFocus(display_, w, RevertToNone, CurrentTime);
        XSync(display_, False);
    }
    // A plain window in the colour, over the part of `over` at (x, y); mapped and raised.
    Window cover(Window over, int x, int y, int width, int height, std::uint32_t rgb) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, over, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                              &child);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = rgb;
        attributes.override_redirect = True;
        Window w = XCreateWindow(display_, DefaultRootWindow(display_), rootX, rootY,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixel | CWOverrideRedirect, &attributes);
        XMapRaised(display_, w);
        XSync(display_, False);
        return w;
    }
    void destroy(Window w) {
        XDestroyWindow(display_, w);
        XSync(display_, False);
    }

private:
    Display* display_;
};

// Pixels of two pictures that differ by more than a little in any channel.
int pixelsApart(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return -1;
    int apart = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int ca = (a[i] >> shift) & 0xFF, cb = (b[i] >> shift) & 0xFF;
            if (std::abs(ca - cb) > 8) {
                ++apart;
                break;
            }
        }
    }
    return apart;
}

TEST_F(WindowPlayTest, APausedGameShowsItsPictureAgainWhereAnotherWindowUncoveredIt) {
    for (const bool fullRedraw : {false, true}) {
        SCOPED_TRACE(fullRedraw ? "--full-redraw" : "changes only");
        game.reset();
        startGame(fullRedraw ? std::vector<std::string>{"--full-redraw"}
                             : std::vector<std::string>{});
        if (HasFatalFailure()) return;
        XClient x(displayName);
        ASSERT_TRUE(x.ok());
        const Window gameWindow = std::stoul(window);
        x.focus(gameWindow);
        // The start prompt, once it has faded in: the picture stands still.
        ASSERT_TRUE(
            waitFor([&] { return logged("playing sound witch_laugh_R2C") > 0; }, kStepSeconds))
            << readAll(log);
        constexpr int rx = 300, ry = 200, rw = 240, rh = 160;
        // Still: ten polls in a row (half a second or more) find what the first of them found.
        std::vector<std::uint32_t> before;
        int stillPolls = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                auto now = x.pixels(gameWindow, rx, ry, rw, rh);
                if (now.empty() || before.empty() || pixelsApart(now, before) != 0) {
                    before = std::move(now);
                    stillPolls = 0;
                    return false;
                }
                return ++stillPolls >= 10;
            },
            kStepSeconds));

        // Another window takes the focus and lies over part of the game's: the game pauses.
        const int deactivations = logged("deactivateCb !!!");
        const Window other = x.cover(gameWindow, rx, ry, rw, rh, 0xFF00FF);
        x.focus(other);
        ASSERT_TRUE(
            waitFor([&] { return logged("deactivateCb !!!") > deactivations; }, kStepSeconds))
            << readAll(log);
        ASSERT_TRUE(
            waitFor([&] { return pixelsApart(x.pixels(gameWindow, rx, ry, rw, rh), before) > 0; },
                    kStepSeconds))
            << "the other window does not show over the game's";

        // It goes, the focus with it: the uncovered rectangle shows the game's picture again,
        // and the game stays paused.
        const int activations = logged("activateCb !!!");
        x.focus(None);
        x.destroy(other);
        std::vector<std::uint32_t> after;
        EXPECT_TRUE(waitFor(
            [&] {
                after = x.pixels(gameWindow, rx, ry, rw, rh);
                return pixelsApart(after, before) == 0;
            },
            kStepSeconds))
            << pixelsApart(after, before) << " of " << before.size()
            << " pixels are not the game's";
        EXPECT_EQ(logged("activateCb !!!"), activations) << readAll(log);
    }
}

}  // namespace
