#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLogic.h"
#include "Main.h"
#include "core/GameEngine.h"
#include "game_states/GameStateInit.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "interfaces/GameAssetsAir.h"
#include "interfaces/GameDataAir.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "tests/support/Harness.h"

namespace screens_test {

// The whole game headless through the harness, with the log captured and the asset folders
// loaded by a loader the test steps: their real loading runs, but the progress the boot
// screen sees is what the test reports.
class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override { startHarness({}); }

    // An empty saveDir: a fresh temporary save folder.
    void startHarness(const std::string& dataDir, const std::string& saveDir = {}) {
        log.clear();
        filesDamaged = 0;
        requestMs = -1;
        assetsReallyLoaded = false;
        reportAssets = nullptr;
        test_support::Harness::Options options;
        options.width = windowW;
        options.height = windowH;
        if (!dataDir.empty()) options.dataDir = dataDir;
        options.saveDir = saveDir;
        options.start = [this](platform::SdlApp& app) {
            platform::setLogSink([this](std::string_view line) {
                log.emplace_back(line);
                if (line.rfind("configLoadedCb ", 0) == 0) requestMs = nowMs();
            });
            Main::start(
                {app.stagePtr(), double(windowW), double(windowH), [this] { ++filesDamaged; }});
        };
        if (steppedAssets) {
            game_states::GameStateInit::setAssetsLoaderForTests(
                [this](platform::AssetManager& assets,
                       platform::AssetManager::ProgressCallback onProgress) {
                    reportAssets = std::move(onProgress);
                    assets.loadQueue([this](double ratio) { assetsReallyLoaded = ratio >= 1; });
                });
        }
        harness = std::make_unique<test_support::Harness>(options);
        ASSERT_TRUE(harness->ok());
    }

    void TearDown() override {
        Main::Instance::reset();
        harness.reset();
        platform::setLogSink({});
        game_states::GameStateInit::setAssetsLoaderForTests({});
        game_states::GameStateInit::setRandomIntForTests({});
        platform::Singletons::resetForTests();
    }

    double nowMs() const { return platform::Clocks::monotonic().nowMs(); }
    // Milliseconds since the boot screen asked for the remote record.
    double sinceRequestMs() const { return requestMs < 0 ? -1 : nowMs() - requestMs; }

    // Steps until the config has loaded and the remote record was asked for.
    void stepToRequest() {
        for (int i = 0; i < 600 && requestMs < 0; ++i) harness->step(1);
        ASSERT_GE(requestMs, 0) << "the boot screen never finished its configuration";
    }
    // Steps until at least ms have passed since the request.
    void stepToMs(double ms) {
        while (sinceRequestMs() < ms) harness->step(1);
    }
    template <class Pred>
    bool stepUntil(Pred pred, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            harness->step(1);
        }
        return pred();
    }
    // Reports the assets loaded once their real loading has finished.
    void finishAssets() {
        ASSERT_TRUE(stepUntil([this] { return assetsReallyLoaded; }));
        ASSERT_TRUE(reportAssets);
        reportAssets(1.0);
    }

    GameStateMachine* machine() const {
        Main* main = Main::application();
        return main && main->gameLogic() ? main->gameLogic()->gameStateMachine() : nullptr;
    }
    GameStateBase* state() const { return machine() ? machine()->state() : nullptr; }
    template <class T>
    T* stateAs() const {
        return dynamic_cast<T*>(state());
    }
    game_states::GameStateInit* boot() const { return stateAs<game_states::GameStateInit>(); }

    int countLines(const std::string& start) const {
        int n = 0;
        for (const auto& line : log) n += line.rfind(start, 0) == 0;
        return n;
    }

    // Boots to the start prompt with the real loading.
    void bootToPrompt() {
        ASSERT_TRUE(stepUntil([this] { return boot() && boot()->isStarted(); }))
            << "the boot screen never showed its prompt";
    }

    void writeSave(const std::string& name, const std::string& text) {
        ASSERT_TRUE(platform::FileStore::writeFileAtomic(harness->saveDir() + "/" + name, text));
    }

    bool steppedAssets = false;
    // The window, in pixels, of the next startHarness.
    int windowW = 1024;
    int windowH = 600;
    std::unique_ptr<test_support::Harness> harness;
    std::vector<std::string> log;
    double requestMs = -1;
    int filesDamaged = 0;  // times the game told the window layer its files are damaged
    platform::AssetManager::ProgressCallback reportAssets;
    bool assetsReallyLoaded = false;
};

}  // namespace screens_test
