/*
 * Runs a scene text, with an optional saved tree, through a complete GameEngine on each call of
 * play(). The constructor builds the install folder once and the destructor removes it, while
 * play() rewrites the scene file there, builds the services as locals, drives the engine by taps
 * on a virtual clock and tears everything down again. Between calls the object keeps just the
 * folder and a copy of the shipped tree, and the singletons are reset before and after each run.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/GameEngine.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Stage.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/Sound.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/services/BackendService.h"
#include "platform/services/RatePrompt.h"
#include "platform/tween/TweenRunner.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/FakeGameData.h"
#include "tests/support/TestHost.h"

namespace fuzz {

// A scene file played in a running engine on the headless test host: loaded as the first demo
// scene ("village/square", whose saved state the shipped tree holds), shown, tapped at a grid of
// points and stepped on. The install folder has the shipped assets and the inventory beside the
// scene under test.
class SceneFuzzEngine {
public:
    SceneFuzzEngine() {
        platform::setLogSink([](std::string_view) {});
        namespace fs = std::filesystem;
        const fs::path shm = "/dev/shm";
        // The process id keeps fuzz processes running side by side out of each other's folder:
        // process 4242 gets fuzz_scene_4242.
        installDir_ = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
                      ("fuzz_scene_" + std::to_string(::getpid()));
        fs::create_directories(installDir_ / "game_data" / "scenes" / "village");
        std::error_code ec;
        // Linked, not copied, so the assets cost nothing to set up. A failure here or in the copy
        // below lands in ec and does not throw.
        fs::create_directory_symlink(fs::path(ADVENTURE_SOURCE_DATA) / "assets",
                                     installDir_ / "assets", ec);
        fs::copy_file(fs::path(ADVENTURE_SOURCE_DATA) / "game_data/scenes/_inventory.xml",
                      installDir_ / "game_data/scenes/_inventory.xml",
                      fs::copy_options::overwrite_existing, ec);
        shippedTree_.load_file(ADVENTURE_SOURCE_DATA "/game_data/gameState.xml");
    }
    ~SceneFuzzEngine() {
        std::error_code ec;
        // remove_all deletes the assets link itself and does not follow it, so the source tree
        // stays whole.
        std::filesystem::remove_all(installDir_, ec);
    }

    // Plays the scene text; with a non-empty tree text that parses, on that saved tree.
    void play(std::string_view scene, std::string_view tree) {
        // The temporary stream closes at the end of this statement, so the whole scene is in the
        // file before the engine loads it.
        std::ofstream(installDir_ / "game_data/scenes/village/square.xml", std::ios::binary)
            .write(scene.data(), static_cast<long>(scene.size()));
        platform::VirtualClock clock{0};
        platform::Clocks::install(&clock, &clock);
        resetSingletons();
        platform::FileStore::instance().setInstallDir(installDir_.string());
        {
            test_support::FakeGameData data;
            // A failed parse can leave a partial tree; reset() replaces it with a copy, so what
            // the engine changes never reaches shippedTree_.
            if (tree.empty() || !data.tree.load_buffer(tree.data(), tree.size())) {
                data.tree.reset(shippedTree_);
            }
            platform::AssetManager assets{2};
            auto inventory = std::make_shared<pugi::xml_document>();
            inventory->load_file((installDir_ / "game_data/scenes/_inventory.xml").c_str());
            assets.addXml("_inventory", inventory);
            auto device = std::make_shared<platform::FakeAudioDevice>(8);
            SoundManager sfx;
            sfx.addSound("pickup", platform::Sound::fromBytes("RIFF pickup", device));
            auto host = std::make_unique<test_support::TestHost>(clock);
            std::shared_ptr<GameEngine> engine = GameEngine::instance();
            // The engine gets pointers to locals of this block, so it must be disposed before they
            // go out of scope.
            engine->setServices({&assets, &sfx, &data, {}});
            engine->init();
            host->stage().addChild(engine);
            engine->loadScene("village/square", "", {});
            host->step(90);
            // Taps 25 points: y is 40, 120, 200, 280 and 360, x is 32, 128, 224, 320 and 416.
            for (double y = 40; y < 384; y += 80) {
                for (double x = 32; x < 512; x += 96) {
                    host->pointer(platform::TouchPhase::Began, x, y);
                    host->pointer(platform::TouchPhase::Ended, x, y);
                    host->step(20);
                }
            }
            host->step(120);
            // The engine goes first, while its services and the host still exist; the sounds
            // follow, and the host is last.
            engine->removeFromParent();
            engine->dispose();
            engine.reset();
            sfx.dispose();
            host.reset();
        }
        resetSingletons();
        // The clock is a local of this call, so it is uninstalled before it dies, but after the
        // singletons are gone.
        platform::Clocks::install(nullptr, nullptr);
    }

private:
    static void resetSingletons() { platform::Singletons::resetForTests(); }

    std::filesystem::path installDir_;
    pugi::xml_document shippedTree_;
};

}  // namespace fuzz
