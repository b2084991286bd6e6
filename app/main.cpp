#include "Main.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/runtime/Lifecycle.h"
#include "platform/sdl/CommandLine.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlWindow.h"

namespace {

// data/ beside the executable when there is one, else the source tree's.
std::string defaultDataDir() {
    std::string folder = platform::CommandLine::programFolder();
    if (!folder.empty()) {
        std::filesystem::path beside = std::filesystem::path(folder) / "data";
        std::error_code ec;
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return ADVENTURE_SOURCE_DATA;
}

}  // namespace

int main(int argc, char** argv) {
    // Large blocks (decoded pictures, textures, sound samples) come from the system and go back
    // to it when freed. Left to itself the allocator raises this threshold each time such a
    // block is freed, after which the next ones are carved from its heaps and the memory stays
    // with the process after they are freed: a scene change then leaves the previous scene's
    // pictures resident.
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "adventure";
    auto parsed = platform::CommandLine::parse(args, defaultDataDir());
    if (parsed.outcome == platform::CommandLine::Outcome::Help) {
        std::fputs(platform::CommandLine::usage(program).c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == platform::CommandLine::Outcome::Error) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     platform::CommandLine::usage(program).c_str());
        return 2;
    }

    // Damaged game files end the program with a failure once the player has been told: at
    // once when no one looks (headless), else when the window is closed.
    bool filesDamaged = false;
    const bool headless = parsed.options.headless;
    auto app = platform::SdlApp::create(parsed.options, [&](platform::SdlApp& sdl) {
        Main::start({sdl.stagePtr(), static_cast<double>(sdl.window().pixelWidth()),
                     static_cast<double>(sdl.window().pixelHeight()), [&filesDamaged, headless] {
                         filesDamaged = true;
                         if (headless) platform::Lifecycle::instance().closeRequested();
                     }});
    });
    if (!app) return 1;
    int status = app->run();
    Main::destroy();
    return filesDamaged ? 1 : status;
}
