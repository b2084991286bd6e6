#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Enums.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "core/GameScene.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "interfaces/IGameData.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/tween/Juggler.h"

namespace engine_test {

// Save data in memory: a game-state tree given by the test and counted saves.
class FakeGameData final : public IGameData {
public:
    std::string gameName_str() const override { return "test"; }
    std::string gameVersion_str() const override { return "1"; }
    const nlohmann::json& gameConfig_obj() const override { return config_; }
    nlohmann::json& gameVars_obj() override { return vars_; }
    pugi::xml_document& gameState_xml() override { return state_; }
    void dispose() override {}
    void init(platform::AssetManager*) override {}
    pugi::xml_document& resetGameState(double) override { return state_; }
    pugi::xml_document& loadGameState() override { return state_; }
    bool saveGameState() override {
        saves.push_back("gameState");
        return true;
    }
    void deleteGameState() override {}
    nlohmann::json& resetGameVars(double) override { return vars_; }
    nlohmann::json& loadGameVars() override { return vars_; }
    bool saveGameVars() override {
        saves.push_back("gameVars");
        return true;
    }
    void deleteGameVars() override {}

    std::vector<std::string> saves;

private:
    nlohmann::json config_ = nlohmann::json::object();
    nlohmann::json vars_ = nlohmann::json::object();
    pugi::xml_document state_;
};

// A fresh engine on fake save data, with scene files in a temporary install folder. Loops are
// stepped by hand: loop passes run the task queue, frames dispatch "enterFrame" to the engine
// and advance the tweens.
class CoreEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clocks::install(&clock_, &clock_);
        resetSingletons();
        dir_ = std::filesystem::temp_directory_path() /
               ("engine_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        platform::FileStore::instance().setInstallDir(dir_.string());
        errorSubscription_ = platform::ErrorHub::instance().subscribe(
            [this](const std::string& message) { errors.push_back(message); });
        platform::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
        GameVars::instance().setVar("game_var_padding_y", 96.0);
    }

    void TearDown() override {
        engine().dispose();
        resetSingletons();
        platform::setLogSink({});
        platform::Clocks::install(nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    static void resetSingletons() {
        GameEngine::resetForTests();
        platform::Juggler::resetForTests();
        platform::TaskQueue::resetForTests();
        platform::ErrorHub::resetForTests();
        platform::FileStore::resetForTests();
        GameVars::resetForTests();
        LocaleManager::resetForTests();
    }

    GameEngine& engine() { return *GameEngine::instance(); }

    // Starts a stay with the given game-state tree.
    void initEngine(const char* gameState = "<gameState><hints/><scenes/></gameState>") {
        data.gameState_xml().load_string(gameState);
        if (!assets_) {
            // The application's "ui" atlas with the parts the engine and its bars draw.
            assets_ = std::make_unique<platform::AssetManager>(2);
            auto atlas = std::make_shared<platform::TextureAtlas>(platform::Texture::fromPixels(
                1024, 512, std::vector<std::uint8_t>(1024 * 512 * 4, 255), 2));
            atlas->addRegion("lrgt_btn", {256, 0, 256, 384});
            atlas->addRegion("bck9SliceLrg", {512, 0, 96, 96});
            atlas->addRegion("touch", {0, 384, 384, 64});
            atlas->addRegion("busy", {0, 0, 96, 96});
            atlas->addRegion("empty", {128, 0, 8, 8});
            assets_->addTextureAtlas("ui", atlas);
        }
        engine().setServices({assets_.get(), nullptr, &data});
        engine().init();
        engine().addEventListener(Enums::EVT_GAME_ENGINE,
                                  platform::EventHandler(this, 1, [this](platform::Event& e) {
                                      // The inventory's own open and close are not the
                                      // engine's concern here.
                                      if (e.dataText().rfind("evt_inventory_", 0) != 0) {
                                          uiEvents.push_back(e.dataText());
                                      }
                                  }));
    }

    void writeScene(const std::string& name, const std::string& xml) {
        auto path = dir_ / "game_data" / "scenes" / (name + ".xml");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << xml;
    }

    // Loop passes: due tasks (loads) run, no display frame.
    void pump(int passes = 4) {
        for (int i = 0; i < passes; ++i) {
            clock_.advance(1000.0 / 60);
            platform::TaskQueue::main().runDue(clock_.nowMs());
        }
    }

    // Display frames: the engine's pass (while it plays), then the tweens.
    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine().dispatchEventWith(platform::event_type::kEnterFrame);
            platform::Juggler::main().advanceFrame();
        }
    }

    // Loads a scene written with writeScene and lets it arrive and finish moving in.
    void loadAndShow(const std::string& name) {
        engine().loadScene(name, "", {"256", "192"});
        pump();
        ASSERT_TRUE(engine().scene()) << "scene did not arrive";
        frames(GameScene::TRANS_FRAMES);
    }

    static void touchEnded(platform::DisplayObject& target, double x, double y) {
        auto shared = target.shared_from_this();
        platform::TouchEvent event(
            {platform::Touch(1, platform::TouchPhase::Ended, {x, y}, {x, y}, 1, 0, shared)});
        target.dispatchEvent(event);
    }

    std::string stateOf(const std::string& scene, const std::string& entity) {
        return engine().readState(scene, entity).attribute("state").value();
    }

    FakeGameData data;
    std::vector<std::string> uiEvents;
    std::vector<std::string> errors;
    std::vector<std::string> logs;

private:
    platform::VirtualClock clock_;
    std::unique_ptr<platform::AssetManager> assets_;
    std::filesystem::path dir_;
    int errorSubscription_ = 0;
};

}  // namespace engine_test
