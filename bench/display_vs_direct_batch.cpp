// Draws 200 textured images from two atlases (alpha and rotation mixed) through the display
// tree and the painter, and the same quads as one prepared geometry batch per texture handed to
// SDL directly, in one run; prints "figure: display_vs_direct_batch <tree / direct>".
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/display/Image.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"
#include "platform/display/StageFit.h"
#include "platform/display/TextureAtlas.h"
#include "platform/sdl/SdlWindow.h"

namespace {

using namespace platform;

// The first 100 images use the first atlas and the other 100 the second, as i * 2 / kImages in
// scene() works out.
constexpr int kImages = 200;
constexpr int kAtlasPixels = 256;
// The counts of 16 regions in makeAtlas() and scene(), and the pivot of 16 units, follow from
// these sizes: 256 / 64 gives 4 regions a side, and they must change together.
constexpr int kRegionPixels = 64;  // 16 regions of 32x32 units at texture scale 2

// The tint is read as 0xRRGGBB and varied by position, so that neighbouring pixels differ:
// 0x3080C0 at x 5, y 3 gives 0x35, 0x83, 0xC0.
std::shared_ptr<TextureAtlas> makeAtlas(std::uint32_t tint) {
    std::vector<std::uint8_t> px(kAtlasPixels * kAtlasPixels * 4);
    for (int y = 0; y < kAtlasPixels; ++y) {
        for (int x = 0; x < kAtlasPixels; ++x) {
            std::uint8_t* p = &px[(y * kAtlasPixels + x) * 4];
            // Offsets from the centre of the pixel's own region, from -32 to 31: x = 70 gives 70 %
            // 64 - 32 = -26.
            int cx = x % kRegionPixels - kRegionPixels / 2,
                cy = y % kRegionPixels - kRegionPixels / 2;
            // Squares are compared, so no root is needed: a region's corner gives 2048, not below
            // 1024, and lies outside the disc.
            bool inside = cx * cx + cy * cy < (kRegionPixels / 2) * (kRegionPixels / 2);
            p[0] = static_cast<std::uint8_t>((tint >> 16) ^ x);
            p[1] = static_cast<std::uint8_t>((tint >> 8) ^ y);
            p[2] = static_cast<std::uint8_t>(tint);
            p[3] = inside ? 255 : 96;
        }
    }
    auto atlas = std::make_shared<TextureAtlas>(
        Texture::fromPixels(kAtlasPixels, kAtlasPixels, std::move(px), 2));
    // Regions are numbered row by row; the integer division comes before the conversion to double.
    // Region 6 starts at x 2 * 64 = 128, y 1 * 64 = 64.
    for (int i = 0; i < 16; ++i) {
        atlas->addRegion("r" + std::to_string(i),
                         Rect{double(i % 4 * kRegionPixels), double(i / 4 * kRegionPixels),
                              double(kRegionPixels), double(kRegionPixels)});
    }
    return atlas;
}

// What both benchmarks share, so that they draw with one renderer and the same textures. The
// painter keeps working on the window's backend, so the window has to outlive it.
struct Scene {
    std::unique_ptr<SdlWindow> window;
    std::shared_ptr<Stage> stage;
    std::unique_ptr<Painter> painter;
    Matrix base;
    std::vector<std::shared_ptr<TextureAtlas>> atlases;
    // The same quads, prepared once: one vertex and index list per texture.
    std::map<SDL_Texture*, std::pair<std::vector<SDL_Vertex>, std::vector<int>>> batches;
    SDL_BlendMode premultiplied{};
};

// Built at the first call and never deleted, so window and textures last as long as the process.
// The benchmarks call it ahead of their timed loops, which keeps the building out of the times.
Scene& scene() {
    static Scene* s = [] {
        auto* sc = new Scene;
        sc->window = SdlWindow::create({1024, 600, true, "bench"});
        if (!sc->window) {
            std::fprintf(stderr, "no window\n");
            std::exit(1);
        }
        sc->stage = std::make_shared<Stage>();
        sc->painter = std::make_unique<Painter>(&sc->window->backend());
        StageFit fit = StageFit::compute(1024, 600);
        // Scale on the diagonal and then the offset: a stage point x lands at x * scale + offsetX
        // in window pixels.
        sc->base = Matrix{fit.scale, 0, 0, fit.scale, fit.offsetX, fit.offsetY};
        sc->atlases = {makeAtlas(0x3080C0), makeAtlas(0xC06020)};
        // Grouped by atlas, as a scene's layers usually are.
        for (int i = 0; i < kImages; ++i) {
            // Integer division picks the atlas: 99 * 2 / 200 is 0, 100 * 2 / 200 is 1.
            auto& atlas = sc->atlases[i * 2 / kImages];
            auto image = std::make_shared<Image>(atlas->getTexture("r" + std::to_string(i % 16)));
            image->setPivotX(16);
            image->setPivotY(16);
            // The steps 37 and 53 scatter the images without a random source, so each run draws
            // the same picture. Image 13 gets x = 20 + 481 % 470 = 31.
            image->setX(20 + (i * 37) % 470);
            image->setY(50 + (i * 53) % 290);
            // Rotation and alpha follow different periods, so all mixtures occur: image 12 has
            // both, image 3 only the rotation, image 4 only the alpha, image 1 neither.
            image->setRotation(i % 3 == 0 ? i * 0.1 : 0);
            image->setAlpha(i % 4 == 0 ? 0.5 : 1);
            sc->stage->addChild(image);
        }
        // Result = source + destination * (1 - source alpha), for colour and alpha alike: the
        // source colour is expected to be multiplied by its alpha already.
        sc->premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        // A first frame through the painter uploads the textures.
        sc->painter->renderStage(*sc->stage, sc->base);
        // Has to follow the first frame, since it asks for the textures uploaded there. The cast
        // holds because the stage was given nothing but Image objects.
        for (const auto& child : sc->stage->children()) {
            auto& image = static_cast<Image&>(*child);
            const auto& tex = image.texture();
            // The regions of an atlas share one root texture, so the map ends up with one batch
            // for each atlas.
            SDL_Texture* sdl = sc->window->backend().sdlTexture(tex->root()->gpuId());
            SDL_SetTextureBlendMode(sdl, sc->premultiplied);
            // Image units to stage units, then to window pixels; the vertices are final and the
            // direct side has no matrix work left in its loop.
            Matrix m = image.transformationMatrixTo(nullptr).then(sc->base);
            // Goes into all four vertex channels below, as premultiplied colour must fade along
            // with its alpha. An alpha of 0.5 gives 127.5, rounded to 128.
            auto a = static_cast<std::uint8_t>(std::lround(image.alpha() * 255));
            auto& [vertices, indices] = sc->batches[sdl];
            // Indices count from the start of the texture's whole vertex list, so the second quad
            // starts at 4.
            int first = static_cast<int>(vertices.size());
            const double w = tex->width(), h = tex->height();
            const Point corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
            const Point uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (int c = 0; c < 4; ++c) {
                Point p = m.apply(corners[c]);
                Point uv = tex->toRootUv(uvs[c]);
                vertices.push_back(
                    {{float(p.x), float(p.y)}, {a, a, a, a}, {float(uv.x), float(uv.y)}});
            }
            // Two triangles sharing the diagonal between corners 1 and 2. The second quad of a
            // batch gets 4, 5, 6, 5, 7, 6.
            for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(first + k);
        }
        return sc;
    }();
    return *s;
}

// Reading one pixel waits until the frame is drawn, so that each iteration pays for its own
// drawing; both sides read and present alike.
void finishFrame(SDL_Renderer* r) {
    std::uint8_t px[4];
    SDL_Rect one{0, 0, 1, 1};
    // Read before presenting, because the back buffer's content is not defined after
    // SDL_RenderPresent.
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    benchmark::DoNotOptimize(px);
    SDL_RenderPresent(r);
}

// Each iteration takes the whole stage through the painter again, which is the cost held against
// the prepared batches.
void BM_DisplayTree(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.painter->renderStage(*s.stage, s.base);
        finishFrame(s.window->sdlRenderer());
    }
    state.counters["draw_calls"] = s.painter->drawCallCount();
}

void BM_DirectBatch(benchmark::State& state) {
    Scene& s = scene();
    SDL_Renderer* r = s.window->sdlRenderer();
    for (auto _ : state) {
        // A null target is the window itself, whatever target was set before; the clear then uses
        // the draw colour just set.
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (auto& [texture, batch] : s.batches) {
            SDL_RenderGeometry(r, texture, batch.first.data(), int(batch.first.size()),
                               batch.second.data(), int(batch.second.size()));
        }
        finishFrame(r);
    }
    state.counters["draw_calls"] = static_cast<double>(s.batches.size());
}

// Process CPU time counts the renderer's worker threads too.
BENCHMARK(BM_DirectBatch)->Apply(bench_support::cpuTimed<benchmark::kMicrosecond, 7>);
// The same settings as the direct side, as the medians of the two are divided by each other.
BENCHMARK(BM_DisplayTree)->Apply(bench_support::cpuTimed<benchmark::kMicrosecond, 7>);

}  // namespace

int main(int argc, char** argv) {
    // Set before the benchmarks run, since SDL reads the variable when scene() brings up the video
    // system.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The marker is found only in BM_DisplayTree, which makes the tree the numerator: 1.5 would
    // mean half as much time again as the direct batches.
    bench_support::SideTimes times = bench_support::runInterleaved(argc, argv, "DisplayTree");
    bench_support::printRatioFigure("display_vs_direct_batch", times);
    benchmark::Shutdown();
    return 0;
}
