/*
 * Fills the stage with a fixed scene: a band, a row of images, two texts and one image moved by a
 * tween. The atlas pixels are computed in memory, so the images need no files. The bitmap font is
 * read from the install folder, and when it can't be loaded only the title is left out.
 */
#include "platform/sdl/PlaceholderStage.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace platform {

namespace {

constexpr int kCell = 64;  // pixels of one atlas region; texture scale 2 makes it 32 units

// Two regions side by side: a soft-edged disc and a diamond, straight RGBA.
std::shared_ptr<TextureAtlas> makeAtlas() {
    const int w = 2 * kCell, h = kCell;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    // Color is written at full strength even on the soft edge; only alpha carries the coverage,
    // clamped to 0 to 1. For 0xF0A030 the first three bytes are F0, A0 and 30.
    auto put = [&](int x, int y, std::uint32_t rgb, double coverage) {
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        p[0] = (rgb >> 16) & 0xFF;
        p[1] = (rgb >> 8) & 0xFF;
        p[2] = rgb & 0xFF;
        p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(coverage, 0.0, 1.0) * 255));
    };
    // Pixels run from 0 to 63, so the middle is 31.5. A radius of 30 keeps the outermost pixels of
    // both shapes clear, so the neighboring regions don't bleed into each other when the texture
    // is filtered.
    const double c = kCell / 2.0 - 0.5, r = kCell / 2.0 - 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < kCell; ++x) {
            double d = std::hypot(x - c, y - c);
            // Makes a ramp one pixel wide across the edge: at distance 29.5 the coverage is 1, at
            // 30 it is 0.5 and at 30.5 it is 0.
            put(x, y, 0xF0A030, r - d + 0.5);
            // The sum of both axis distances is constant along a diamond, as the straight distance
            // is along a circle.
            double m = std::abs(x - c) + std::abs(y - c);
            put(x + kCell, y, 0x30C0B0, r - m + 0.5);
        }
    }
    auto atlas = std::make_shared<TextureAtlas>(Texture::fromPixels(w, h, std::move(px), 2));
    atlas->addRegion("disc", Rect{0, 0, kCell, kCell});
    atlas->addRegion("diamond", Rect{kCell, 0, kCell, kCell});
    return atlas;
}

// The bitmap font of the install folder, or null when it has none.
std::shared_ptr<BitmapFont> loadBitmapFont() {
    const std::string folder = "assets/fonts_hd/ENG/";
    FileStore& files = FileStore::instance();
    auto description = FileStore::readFile(files.installPath(folder + "main_font.fnt"));
    // Having no font is an ordinary case and is not logged, unlike a description whose page image
    // can't be read.
    if (!description) return nullptr;
    auto pageBytes =
        FileStore::readFile(files.installPath(folder + BitmapFont::pageFile(*description)));
    auto page = pageBytes ? SdlImageDecoder::decodeImage(*pageBytes) : std::nullopt;
    if (!page) {
        logLine("placeholder: bitmap font page not read");
        return nullptr;
    }
    auto texture = Texture::fromPixels(page->width, page->height, std::move(page->rgba), 2);
    return BitmapFont::fromXml(*description, texture, folder + "main_font.fnt");
}

}  // namespace

void PlaceholderStage::build(SdlApp& app) {
    Stage& stage = app.stage();
    stage.setColor(0x333333);

    auto band = std::make_shared<Quad>(stage.stageWidth(), 64, 0x224466);
    band->setY(252);
    band->setVertexColor(2, 0x112233);
    band->setVertexColor(3, 0x112233);
    stage.addChild(band);

    auto atlas = makeAtlas();
    // Odd images are diamonds and sit 40 units lower; alpha cycles through 0.4, 0.6, 0.8 and 1.
    // Image 5, for example, is a diamond at x 334, y 190 with alpha 0.6.
    for (int i = 0; i < 8; ++i) {
        auto image = std::make_shared<Image>(atlas->getTexture(i % 2 ? "diamond" : "disc"));
        // With the pivot in the middle, x and y place the image's center and the rotation turns it
        // on the spot.
        image->setPivotX(image->width() / 2);
        image->setPivotY(image->height() / 2);
        image->setX(64 + i * 54);
        image->setY(150 + (i % 2) * 40);
        image->setRotation(i * 0.3);
        image->setAlpha(0.4 + 0.6 * (i % 4) / 3.0);
        stage.addChild(image);
    }

    if (auto font = loadBitmapFont()) {
        TextField::registerBitmapFont("main_font", font);
        auto title =
            std::make_shared<TextField>(400, 40, "Adventure platform", "main_font", -1, 0xFFFFFF);
        title->setX(56);
        title->setY(60);
        title->setHAlign(HAlign::Center);
        stage.addChild(title);
    }
    auto note = std::make_shared<TextField>(400, 24, "TrueType text: frames, touches, tweens",
                                            "_sans", 14, 0xFFFFFFCC);
    note->setX(56);
    note->setY(104);
    note->setHAlign(HAlign::Center);
    stage.addChild(note);

    auto mover = std::make_shared<Image>(atlas->getTexture("disc"));
    // The 32-unit disc becomes 48 units high, so y 260 centers it in the band, which spans 252 to
    // 316.
    mover->setScale(1.5);
    mover->setX(40);
    mover->setY(260);
    stage.addChild(mover);
    auto tween = Tween::create(mover, 120, "Quad.easeInOut");
    // 88 is the disc's 48 units plus a margin of 40, the same margin it starts with on the left.
    tween->animate("x", stage.stageWidth() - 88).setRepeatCount(0).setReverse(true);
    TweenRunner::main().add(tween);
}

}  // namespace platform
