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
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/BenchEngine.h"
#include "bench/BenchSupport.h"
#include "core/GameEngine.h"
#include "core/GameScene.h"
#include "infra/data/GameVars.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/Event.h"

namespace {

constexpr int kEntities = 54;
constexpr int kCommands = 100;
// 1000 / 60 is 16.67 ms for a frame, so the goal is about 0.167 ms; the doubles keep the divisions
// from truncating.
constexpr double kGoalMs = 1000.0 / 60 / 100;

// The engine playing one scene, with commands that wait far longer than the benchmark runs.
class PlayingEngine {
public:
    // The scene file and the saved state are written before the engine starts and loads them.
    // bench_ is already constructed when this body runs, so the install folder exists.
    PlayingEngine() {
        const std::filesystem::path scenes = bench_.installDir() / GameEngine::SCENES_FOLDER;
        std::filesystem::create_directories(scenes / "bench");

        std::string entities;
        std::string saved;
        for (int i = 0; i < kEntities; ++i) {
            std::string name = "e" + std::to_string(i);
            entities += "<entity name=\"" + name + "\"><params pos=\"" + std::to_string(i * 9) +
                        ",100\" hit=\"0,0,32,32\"/><sprite type=\"s\"/><states><state name=\"on\">"
                        "<initParams anim=\"run\"/></state></states></entity>";
            // Puts each entity in the state defined for it above, whose initParams name the
            // animation "run".
            saved += "<entity name=\"" + name + "\" state=\"on\"/>";
        }
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete before loadScene().
        std::ofstream(scenes / "bench" / "pass.xml")
            << "<scene><sprites><sprite type=\"s\"><texture atlas=\"bench/none\" "
               "sourceRect=\"0,0,256,64\" frameSize=\"64,64\"/><anims><anim name=\"run\" "
               "frame=\"0,1,2,3\" duration=\"3,5\" alpha=\"1,0.5\" loops=\"0\"/></anims>"
               "</sprite></sprites><entities>"
            << entities << "</entities></scene>";
        bench_.gameState().load_string(("<gameState><hints/><scenes><scene name=\"bench/pass\">" +
                                        saved + "</scene></scenes></gameState>")
                                           .c_str());

        assets_ = std::make_unique<platform::AssetManager>(2);
        auto atlas = std::make_shared<platform::TextureAtlas>(platform::Texture::fromPixels(
            1024, 512, std::vector<std::uint8_t>(1024 * 512 * 4, 255), 2));
        // One rectangle serves all five names, as the picture is not drawn here.
        for (const char* region : {"lrgt_btn", "bck9SliceLrg", "touch", "busy", "empty"}) {
            atlas->addRegion(region, {0, 0, 96, 96});
        }
        assets_->addTextureAtlas("ui", atlas);

        GameEngine& engine = bench_.start(assets_.get());
        engine.loadScene("bench/pass", "", {});
        // At most 8 passes for the scene to appear, then 8 more for it to settle. The bound keeps
        // a failed load from hanging; ready() reports it instead.
        for (int i = 0; i < 8 && !engine.scene(); ++i) bench_.pass();
        for (int i = 0; i < 8; ++i) bench_.pass();

        pugi::xml_node commands = commands_.append_child("commands");
        for (int i = 0; i < kCommands; ++i) {
            pugi::xml_node command = commands.append_child("command");
            command.append_attribute("name") = "playSfx";
            command.append_attribute("receiver") = "gameEngine";
            command.append_attribute("delay") = 1000000000;
            command.append_child("args").append_attribute("sfx") = "none";
        }
        // These are handles into commands_, not copies of the nodes, so the document has to
        // outlive the engine's use of them.
        std::vector<pugi::xml_node> list(commands.children().begin(), commands.children().end());
        engine.fireCommands(list, nullptr, nullptr);
    }

    // The exact count also shows that none of the queued commands has run or been dropped before
    // the measurement.
    bool ready() const {
        GameEngine& engine = *GameEngine::instance();
        return engine.scene() && engine.isPlaying() && engine.numCommands() == kCommands;
    }

    // Dispatches the frame event alone, without BenchEngine::pass(), so the host's tasks and
    // display frame stay out of the time and the virtual clock is not moved.
    void frame() { GameEngine::instance()->dispatchEventWith(platform::event_type::kEnterFrame); }

private:
    std::unique_ptr<platform::AssetManager> assets_;
    pugi::xml_document commands_;
    // Last: the engine is disposed before the assets and the commands it was given go.
    BenchEngine bench_{"engine_pass_bench"};
};

// The library may call this several times to settle the iteration count; each call builds and
// drops its own engine outside the timed loop.
void BM_EnginePass(benchmark::State& state) {
    PlayingEngine engine;
    if (!engine.ready()) {
        state.SkipWithError("the scene did not come up");
        return;
    }
    for (auto _ : state) engine.frame();
}
BENCHMARK(BM_EnginePass);

// Times 3000 passes one by one to get a median, which a few slow passes hardly move; -1 when the
// scene did not come up. GameEngine is a single instance, so this must not overlap another
// PlayingEngine.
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
    // A full sort is not needed: this puts the right value at index 1500, the upper of the two
    // middle ones.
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
    bench_support::printFigure("engine_pass_ms", median, 4);
    // The status tells whether the engine came up, not whether the goal was met; after a failed
    // setup the figure printed is -1.0000.
    return median >= 0 ? 0 : 1;
}
