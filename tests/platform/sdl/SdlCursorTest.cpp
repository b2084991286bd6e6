// The window's pointer in a real X window under Xvfb: the system hand while the controls ask
// for it, the arrow otherwise. The window opens in a process of its own, as the video driver of
// this one is chosen by its first window; the test runs this program again for it, with the
// display in that process's environment only. Skipped where Xvfb is missing.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display/PointerCursor.h"
#include "platform/runtime/Singleton.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

using platform::PointerCursor;

// Set in the environment of the process that opens the window.
constexpr const char* kInChild = "ADVENTURE_CURSOR_TEST_ON_X";
constexpr double kDeadlineSeconds = 120;  // generous: the machine may be loaded

void checkTheCursorOnX() {
    platform::Singletons::resetForTests();
    {
        auto window = platform::SdlWindow::create({320, 240, false, "cursor"});
        ASSERT_TRUE(window);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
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

TEST(SdlCursorTest, TheWindowShowsTheSystemHandWhileTheControlsAskForIt) {
    if (std::getenv(kInChild)) {
        checkTheCursorOnX();
        return;
    }
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb here";
    struct WorkFolder {
        fs::path path = fs::temp_directory_path() / ("sdl-cursor-" + std::to_string(getpid()));
        WorkFolder() { fs::create_directories(path); }
        ~WorkFolder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder;
    const fs::path& work = folder.path;  // removed last, after the processes
    test_support::VirtualDisplay display("640x480x24", (work / "xvfb.log").string(),
                                         kDeadlineSeconds);
    ASSERT_TRUE(display.ready()) << "Xvfb gave no display: " << display.log();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    test_support::ChildProcess child(
        {self, filter, "--gtest_repeat=1"}, (work / "child.log").string(),
        {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", std::string(kInChild) + "=1"});
    const double peak = child.waitForEnd(kDeadlineSeconds);
    EXPECT_GE(peak, 0) << "the window's process did not end";
    EXPECT_EQ(child.exitCode(), 0) << child.log();
    EXPECT_NE(child.log().find("[  PASSED  ] 1 test"), std::string::npos) << child.log();
}

}  // namespace
