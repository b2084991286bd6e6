#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <system_error>

#include "core/GameEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "tests/support/FakeGameData.h"
#include "tests/support/TestHost.h"

namespace platform {
class AssetManager;
}

// The game engine for a benchmark: on a virtual clock, with save data in memory that is never
// written and an install folder of its own for the scene files; the log is silenced. pass()
// steps the test host's loop: due tasks, then the display frame. The engine is not put on the
// host's stage: a benchmark measures the engine's own work, not the drawing of its scene.
class BenchEngine {
public:
    // The install folder is a new temporary folder whose name starts with the prefix.
    explicit BenchEngine(const char* folderPrefix) {
        platform::setLogSink([](std::string_view) {});
        platform::Clocks::install(&clock_, &clock_);
        host_ = std::make_unique<test_support::TestHost>(clock_);
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "_XXXXXX"))
                .string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "no temporary install folder\n");
            std::exit(1);
        }
        installDir_ = pattern;
        platform::FileStore::instance().setInstallDir(installDir_.string());
        data_.tree.load_string("<gameState><hints/><scenes/></gameState>");
    }

    // The engine is disposed and dropped, the loop's queue and the log and clocks put back, the
    // install folder removed.
    ~BenchEngine() {
        GameEngine::instance()->dispose();
        platform::Singleton<GameEngine>::reset();
        host_.reset();
        platform::Singletons::resetForTests();
        platform::setLogSink({});
        platform::Clocks::install(nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(installDir_, ignored);
    }

    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    // The engine's services set (the application's assets, no sounds, the data in memory) and
    // the engine initialised.
    GameEngine& start(platform::AssetManager* appAssets) {
        GameEngine& engine = *GameEngine::instance();
        engine.setServices({appAssets, nullptr, &data_, {}});
        engine.init();
        return engine;
    }

    // One loop pass; the clock moves a 60th of a second.
    void pass() { host_->step(); }

    const std::filesystem::path& installDir() const { return installDir_; }
    // The game-state tree the engine reads; empty hints and scenes until replaced.
    pugi::xml_document& gameState() { return data_.tree; }

private:
    platform::VirtualClock clock_{0};
    std::unique_ptr<test_support::TestHost> host_;
    std::filesystem::path installDir_;
    test_support::FakeGameData data_;
};
