#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "core/GameScene.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "interfaces/IGameData.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "tests/support/EngineTestBase.h"

namespace engine_test {

using test_support::FakeGameData;

// A fresh engine on the test host's stage, on fake save data, with scene files in a temporary
// install folder. Loop passes of the host run the due tasks, then the display frame.
class CoreEngineFixture : public test_support::EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        errorSubscription_ = platform::ErrorHub::instance().subscribe(
            [this](const std::string& message) { errors.push_back(message); });
        GameVars::instance().setVar("game_var_padding_y", 96.0);
    }

    void TearDown() override {
        engine().removeFromParent();
        engine().dispose();
        EngineTestBase::TearDown();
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
        engine().setServices({assets_.get(), nullptr, &data, {}});
        engine().init();
        if (!engine().parent()) host->stage().addChild(GameEngine::instance());
        engine().addEventListener(Enums::EVT_GAME_ENGINE,
                                  platform::EventHandler(this, 1, [this](platform::Event& e) {
                                      // The inventory's own open and close are not the
                                      // engine's concern here.
                                      if (e.dataText().rfind("evt_inventory_", 0) != 0) {
                                          uiEvents.push_back(e.dataText());
                                      }
                                  }));
    }

    // Loop passes for loads to arrive: the due tasks, each with its display frame.
    void pump(int passes = 4) { host->step(passes); }

    // Loop passes counted as display frames: the due tasks, then touches, the engine's pass
    // while it plays and every other enter-frame listener, tweens, drawing.
    void frames(int count = 1) { host->step(count); }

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

    std::vector<std::string> uiEvents;
    std::vector<std::string> errors;

private:
    std::unique_ptr<platform::AssetManager> assets_;
    int errorSubscription_ = 0;
};

}  // namespace engine_test
