// The engine's per-frame pass for a scene of 54 animated entities with 100 queued commands.
// Ends with the line "figure: engine_pass_ms VALUE" (median milliseconds of one pass) and the
// goal it is held against: 1/100 of a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/GameEngine.h"
#include "core/GameScene.h"
#include "infra/data/GameVars.h"
#include "interfaces/IGameData.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TaskQueue.h"

namespace {

constexpr int kEntities = 54;
constexpr int kCommands = 100;
constexpr double kGoalMs = 1000.0 / 60 / 100;

class MemoryGameData final : public IGameData {
public:
    std::string gameName_str() const override { return "bench"; }
    std::string gameVersion_str() const override { return "1"; }
    const nlohmann::json& gameConfig_obj() const override { return config_; }
    nlohmann::json& gameVars_obj() override { return vars_; }
    pugi::xml_document& gameState_xml() override { return tree; }
    void dispose() override {}
    void init(platform::AssetManager*) override {}
    pugi::xml_document& resetGameState(double) override { return tree; }
    pugi::xml_document& loadGameState() override { return tree; }
    bool saveGameState() override { return true; }
    void deleteGameState() override {}
    nlohmann::json& resetGameVars(double) override { return vars_; }
    nlohmann::json& loadGameVars() override { return vars_; }
    bool saveGameVars() override { return true; }
    void deleteGameVars() override {}
    pugi::xml_document tree;

private:
    nlohmann::json config_ = nlohmann::json::object();
    nlohmann::json vars_ = nlohmann::json::object();
};

// The engine playing one scene, with commands that wait far longer than the benchmark runs.
class PlayingEngine {
public:
    PlayingEngine() {
        platform::Clocks::install(&clock_, &clock_);
        platform::setLogSink([](std::string_view) {});
        dir_ = std::filesystem::temp_directory_path() / "engine_pass_bench";
        std::filesystem::create_directories(dir_ / "game_data" / "scenes" / "bench");
        platform::FileStore::instance().setInstallDir(dir_.string());

        std::string entities;
        std::string saved;
        for (int i = 0; i < kEntities; ++i) {
            std::string name = "e" + std::to_string(i);
            entities += "<entity name=\"" + name + "\"><params pos=\"" + std::to_string(i * 9) +
                        ",100\" hit=\"0,0,32,32\"/><sprite type=\"s\"/><states><state name=\"on\">"
                        "<initParams anim=\"run\"/></state></states></entity>";
            saved += "<entity name=\"" + name + "\" state=\"on\"/>";
        }
        std::ofstream(dir_ / "game_data" / "scenes" / "bench" / "pass.xml")
            << "<scene><sprites><sprite type=\"s\"><texture atlas=\"bench/none\" "
               "sourceRect=\"0,0,256,64\" frameSize=\"64,64\"/><anims><anim name=\"run\" "
               "frame=\"0,1,2,3\" duration=\"3,5\" alpha=\"1,0.5\" loops=\"0\"/></anims>"
               "</sprite></sprites><entities>"
            << entities << "</entities></scene>";
        data_.tree.load_string(("<gameState><hints/><scenes><scene name=\"bench/pass\">" + saved +
                                "</scene></scenes></gameState>")
                                   .c_str());

        assets_ = std::make_unique<platform::AssetManager>(2);
        auto atlas = std::make_shared<platform::TextureAtlas>(platform::Texture::fromPixels(
            1024, 512, std::vector<std::uint8_t>(1024 * 512 * 4, 255), 2));
        for (const char* region : {"lrgt_btn", "bck9SliceLrg", "touch", "busy", "empty"}) {
            atlas->addRegion(region, {0, 0, 96, 96});
        }
        assets_->addTextureAtlas("ui", atlas);

        GameEngine& engine = *GameEngine::instance();
        engine.setServices({assets_.get(), nullptr, &data_});
        engine.init();
        engine.loadScene("bench/pass", "", {});
        for (int i = 0; i < 8 && !engine.scene(); ++i) pass();
        for (int i = 0; i < 8; ++i) pass();

        pugi::xml_node commands = commands_.append_child("commands");
        for (int i = 0; i < kCommands; ++i) {
            pugi::xml_node command = commands.append_child("command");
            command.append_attribute("name") = "playSfx";
            command.append_attribute("receiver") = "gameEngine";
            command.append_attribute("delay") = 1000000000;
            command.append_child("args").append_attribute("sfx") = "none";
        }
        std::vector<pugi::xml_node> list(commands.children().begin(), commands.children().end());
        engine.fireCommands(list, nullptr, nullptr);
    }

    ~PlayingEngine() {
        GameEngine::instance()->dispose();
        GameEngine::resetForTests();
        platform::TaskQueue::resetForTests();
        platform::setLogSink({});
        platform::Clocks::install(nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    bool ready() const {
        GameEngine& engine = *GameEngine::instance();
        return engine.scene() && engine.isPlaying() && engine.numCommands() == kCommands;
    }

    void frame() { GameEngine::instance()->dispatchEventWith(platform::event_type::kEnterFrame); }

private:
    void pass() {
        clock_.advance(1000.0 / 60);
        platform::TaskQueue::main().runDue(clock_.nowMs());
    }

    platform::VirtualClock clock_;
    std::filesystem::path dir_;
    MemoryGameData data_;
    std::unique_ptr<platform::AssetManager> assets_;
    pugi::xml_document commands_;
};

void BM_EnginePass(benchmark::State& state) {
    PlayingEngine engine;
    if (!engine.ready()) {
        state.SkipWithError("the scene did not come up");
        return;
    }
    for (auto _ : state) engine.frame();
}
BENCHMARK(BM_EnginePass);

double medianPassMs() {
    PlayingEngine engine;
    if (!engine.ready()) return -1;
    std::vector<double> samples;
    for (int i = 0; i < 3000; ++i) {
        auto start = std::chrono::steady_clock::now();
        engine.frame();
        auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double median = medianPassMs();
    std::printf("goal: engine_pass_ms below %.3f\n", kGoalMs);
    std::printf("figure: engine_pass_ms %.4f\n", median);
    return median >= 0 ? 0 : 1;
}
