// The window's pointer in a real X window under Xvfb: the system hand while the controls ask
// for it, the arrow otherwise. Skipped where Xvfb is missing or cannot start.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/display/PointerCursor.h"
#include "platform/runtime/Singleton.h"
#include "platform/sdl/SdlWindow.h"

namespace {

using platform::PointerCursor;

// An Xvfb server on a display of its own, stopped when dropped.
class VirtualDisplay {
public:
    VirtualDisplay() : number_(150 + getpid() % 100) {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        const std::string name = ":" + std::to_string(number_);
        pid_ = fork();
        if (pid_ == 0) {
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
        // Generous: the machine may be loaded.
        for (int i = 0; i < 600 && !std::filesystem::exists(socket); ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) != 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ready_ = std::filesystem::exists(socket);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return ready_; }
    std::string name() const { return ":" + std::to_string(number_); }

private:
    int number_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST(SdlCursorTest, TheWindowShowsTheSystemHandWhileTheControlsAskForIt) {
    VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb here";
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::Singletons::resetForTests();
    {
        auto window = platform::SdlWindow::create({320, 240, false, "cursor"});
        ASSERT_TRUE(window);
        SDL_Cursor* hand = window->cursor().cursorFor(PointerCursor::Shape::Hand);
        SDL_Cursor* arrow = window->cursor().cursorFor(PointerCursor::Shape::Arrow);
        ASSERT_TRUE(hand && arrow) << "X has system cursors";
        EXPECT_NE(hand, arrow);
        PointerCursor::setShape(PointerCursor::Shape::Hand);
        EXPECT_EQ(SDL_GetCursor(), hand);
        PointerCursor::setShape(PointerCursor::Shape::Arrow);
        EXPECT_EQ(SDL_GetCursor(), arrow);
        PointerCursor::setShape(PointerCursor::Shape::Hand);
        EXPECT_EQ(SDL_GetCursor(), hand);
    }
    // The window gone, the shape is kept and nothing listens.
    EXPECT_EQ(PointerCursor::shape(), PointerCursor::Shape::Hand);
    platform::Singletons::resetForTests();
}

}  // namespace
