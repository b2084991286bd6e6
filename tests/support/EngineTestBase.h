#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/GameEngine.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "platform/media/AudioDevice.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/services/BackendService.h"
#include "platform/services/RatePrompt.h"
#include "platform/tween/TweenRunner.h"
#include "tests/support/FakeGameData.h"
#include "tests/support/TestHost.h"

namespace test_support {

// What every engine test stands on: a virtual clock, the log lines caught, an install folder of
// its own for scene files, save data in memory, fresh singletons before and after, and the test
// host whose loop passes run the game's one frame order (suites put the engine on its stage).
class EngineTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clocks::install(&clock, &clock);
        resetSingletons();
        platform::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
        std::string pattern =
            (std::filesystem::temp_directory_path() / "engine_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "no temporary install folder";
        installDir = pattern;
        platform::FileStore::instance().setInstallDir(installDir.string());
        host = std::make_unique<TestHost>(clock);
    }

    // Call after the suite has taken its engine off the stage, disposed it and dropped what it
    // holds of it.
    void TearDown() override {
        host.reset();
        resetSingletons();
        platform::setLogSink({});
        platform::Clocks::install(nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(installDir, ignored);
    }

    static void resetSingletons() { platform::Singletons::resetForTests(); }

    // Writes the scene file the engine loads for the scene name.
    void writeScene(const std::string& name, const std::string& xml) {
        std::filesystem::path path = installDir / GameEngine::SCENES_FOLDER / (name + ".xml");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << xml;
    }

    platform::VirtualClock clock{0};
    std::vector<std::string> logs;
    std::filesystem::path installDir;
    FakeGameData data;
    std::unique_ptr<TestHost> host;
};

}  // namespace test_support
