// Loads a scene of 54 entities on three atlases through the engine (file read, parse, scene
// build, atlases decoded and uploaded to the GPU) and, in the same run, reads and parses the
// same XML files with pugixml and decodes the same PNG files bare; prints
// "figure: scene_load_vs_bare <engine / bare>".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchEngine.h"
#include "bench/BenchSupport.h"
#include "core/GameEngine.h"
#include "core/GameScene.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/FileStore.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlWindow.h"

namespace {

namespace fs = std::filesystem;

// Entities in the built scene, whatever the source scenes hold; the counter of BM_EngineSceneLoad
// lets a reader check it.
constexpr int kEntities = 54;
// Names both the file that setup() writes and the scene that the engine is asked for, so the two
// cannot drift apart.
constexpr const char* kSceneName = "bench/forest";
// Demo scenes whose sprites and entities the bench scene is made of; one atlas each.
const std::vector<std::string> kSources = {"woods/hollow", "woods/path", "woods/pond"};

// The bench scene: the sprites of every source scene (types made distinct) and their
// entities, repeated under new names until there are 54.
std::string makeScene(const std::string& dataDir) {
    pugi::xml_document out;
    pugi::xml_node scene = out.append_child("scene");
    pugi::xml_node sprites = scene.append_child("sprites");
    pugi::xml_node entities = scene.append_child("entities");
    // Handles to entities inside the documents of docs, which therefore stay alive until the
    // copies below are made.
    std::vector<pugi::xml_node> pool;
    std::vector<std::unique_ptr<pugi::xml_document>> docs;
    for (const std::string& source : kSources) {
        auto doc = std::make_unique<pugi::xml_document>();
        std::string path = dataDir + "/" + GameEngine::SCENES_FOLDER + source + ".xml";
        if (!doc->load_file(path.c_str())) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            std::exit(1);
        }
        // Keeps equal type names of two sources apart: "tree" of woods/path becomes
        // "woods/path_tree".
        std::string prefix = source + "_";
        for (pugi::xml_node sprite : doc->child("scene").child("sprites").children("sprite")) {
            pugi::xml_node copy = sprites.append_copy(sprite);
            copy.attribute("type") = (prefix + sprite.attribute("type").value()).c_str();
        }
        for (pugi::xml_node entity : doc->child("scene").child("entities").children("entity")) {
            pugi::xml_node sprite = entity.child("sprite");
            // The same prefix as on the sprites, or the entity would name a type that no longer
            // exists. It is changed in the source document, so every later copy carries it. For an
            // entity without a sprite, pugixml's null handles make this a no-op.
            sprite.attribute("type") = (prefix + sprite.attribute("type").value()).c_str();
            pool.push_back(entity);
        }
        docs.push_back(std::move(doc));
    }
    for (int i = 0; i < kEntities; ++i) {
        // Goes round the pool: with 20 entities in it, i = 25 copies number 5 again.
        pugi::xml_node entity =
            entities.append_copy(pool[static_cast<std::size_t>(i) % pool.size()]);
        // The first round keeps its names; a repeat gets its index added, so number 5 copied at i
        // = 25 becomes NAME_25 and does not clash with the first copy.
        if (i >= static_cast<int>(pool.size())) {
            entity.attribute("name") =
                (std::string(entity.attribute("name").value()) + "_" + std::to_string(i)).c_str();
        }
    }
    std::ostringstream text;
    out.save(text);
    return text.str();
}

// What both benchmarks share. The engine and the decoder's users hold plain pointers into it, so
// it must not move or go while they run.
struct Setup {
    std::unique_ptr<platform::SdlWindow> window;
    platform::SdlImageDecoder decoder;
    // Makes the temporary install folder as soon as Setup is constructed, before setup() writes
    // into it.
    BenchEngine bench{"scene_load"};
    std::unique_ptr<platform::AssetManager> appAssets;
    GameEngine* engine = nullptr;
    std::string sceneFile;
    std::vector<std::string> atlasFiles;  // relative to the install folder, without extension
};

// Built at the first call, ahead of the timed loops, and never deleted. ~BenchEngine therefore
// does not run, and main() removes the install folder itself.
Setup& setup() {
    static Setup* s = [] {
        auto* st = new Setup;
        // Comes first because the atlases are uploaded to the GPU, which needs a renderer.
        st->window = platform::SdlWindow::create({1024, 600, true, "bench"});
        if (!st->window) {
            std::fprintf(stderr, "no window\n");
            std::exit(1);
        }
        // Installed before a scene is loaded, so that the engine decodes its PNG files with the
        // very decoder that the bare side calls.
        platform::ImageDecoder::install(&st->decoder);

        // An install folder of its own: the bench scene and links to the demo's atlases.
        std::string dataDir = ADVENTURE_SOURCE_DATA;
        st->sceneFile = std::string(GameEngine::SCENES_FOLDER) + kSceneName + ".xml";
        fs::create_directories((st->bench.installDir() / st->sceneFile).parent_path());
        // The temporary stream closes with this statement, so the whole scene is on disk before
        // either side reads it.
        std::ofstream(st->bench.installDir() / st->sceneFile) << makeScene(dataDir);
        for (const std::string& source : kSources) {
            std::string atlas = std::string(GameScene::ATLAS_FOLDER) + source;
            // The sources share the parent folder "woods"; creating it again for the second and
            // third is harmless.
            fs::create_directories((st->bench.installDir() / atlas).parent_path());
            for (const char* ext : {".png", ".xml"}) {
                // Links rather than copies: both sides read the demo's own files through the same
                // paths.
                fs::create_symlink(fs::path(dataDir) / (atlas + ext),
                                   st->bench.installDir() / (atlas + ext));
            }
            st->atlasFiles.push_back(atlas);
        }

        st->appAssets = std::make_unique<platform::AssetManager>(2);
        // Started once the folder is filled; the engine gets a plain pointer to the assets, which
        // Setup owns.
        st->engine = &st->bench.start(st->appAssets.get());
        return st;
    }();
    return *s;
}

void BM_EngineSceneLoad(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        s.engine->loadScene(kSceneName, GameEngine::TRANS_TYPE_FLY_FROM_L, {});
        // A load that began stops the scene shown; one still playing means the load was refused.
        if (s.engine->isPlaying()) {
            state.SkipWithError("the engine refused the load");
            break;
        }
        std::shared_ptr<GameScene> scene;
        while (!(s.engine->isPlaying() && (scene = s.engine->scene()) && scene->isBuilt())) {
            s.bench.pass();
        }
        // Upload: the GPU textures of the scene's atlases.
        for (const std::string& name : scene->assetManager()->getTextureAtlasNames()) {
            benchmark::DoNotOptimize(
                scene->assetManager()->getTextureAtlas(name)->texture()->root()->gpuId());
        }
        // One engine frame with the scene shown idle, as a player sees it before the next load
        // (the engine takes a run of loads with no idle frame between them for a script that
        // loads scenes for ever, and refuses the next); not timed.
        state.PauseTiming();
        s.engine->dispatchEventWith(platform::event_type::kEnterFrame);
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(
        s.engine->scene() ? s.engine->scene()->entitiesLayer().numChildren() : 0);
}

// The least work that the same input takes: seven files read (the scene, and an XML and a PNG for
// each of three atlases), parsed or decoded, with nothing built or uploaded.
void BM_BareParseAndDecode(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        auto text = platform::FileStore::readFile((s.bench.installDir() / s.sceneFile).string());
        pugi::xml_document scene;
        // The result is handed to the library so that the compiler cannot drop the parse as
        // unused.
        benchmark::DoNotOptimize(scene.load_buffer(text->data(), text->size()));
        for (const std::string& atlas : s.atlasFiles) {
            auto xml =
                platform::FileStore::readFile((s.bench.installDir() / (atlas + ".xml")).string());
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(xml->data(), xml->size()));
            auto png =
                platform::FileStore::readFile((s.bench.installDir() / (atlas + ".png")).string());
            // Decodes to pixels in memory and drops them at once; no texture is made of them.
            benchmark::DoNotOptimize(s.decoder.decode(*png));
        }
    }
}

// Both sides run on the main thread only.
BENCHMARK(BM_BareParseAndDecode)->Apply(bench_support::wallTimed<benchmark::kMillisecond, 9>);
// Must match the settings of the bare side, or the ratio would compare unlike times.
BENCHMARK(BM_EngineSceneLoad)->Apply(bench_support::wallTimed<benchmark::kMillisecond, 9>);

}  // namespace

int main(int argc, char** argv) {
    // Has to precede the first setup() call, which creates the window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bench_support::SideTimes times =
        bench_support::runInterleaved(argc, argv, "Engine", bench_support::Clock::Wall);
    bench_support::printRatioFigure("scene_load_vs_bare", times);
    // Stands in for the destructor that never runs. The atlases in the folder are symbolic links:
    // remove_all deletes the links and leaves the demo's files alone.
    fs::remove_all(setup().bench.installDir());
    benchmark::Shutdown();
    return 0;
}
