// What the player sees of the map screen: the strips against the live map, the background
// against the thumbnails, the marker around the centred scene and the message bar against the
// play screen uncovered beneath. Pictures are read back whole from the headless window
// (1024 x 600 pixels, two per stage unit, the stage cropped by 84 pixels at the top).

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/DistortImage.h"
#include "core/GameInfoBar.h"
#include "game_states/game_state_map/GameMapMarker.h"
#include "game_states/game_state_map/GameMiniStateMapBrowse.h"
#include "game_states/game_state_map/GameMiniStateMapShowHint.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "tests/game/game_states/MapFixture.h"

namespace {

using game_states::GameMiniStateMapBrowse;
using game_states::GameMiniStateMapShowHint;
using game_states::GameStateMap;
using game_states::GameStatePlay;

constexpr int W = 1024, H = 600;
// Rows above the corner buttons (their top edge is at window row 504).
constexpr int ROWS_ABOVE_BUTTONS = 496;

struct Picture {
    std::vector<std::uint8_t> rgba;

    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The mean colour of the block of side n whose top left pixel is (x, y).
    std::array<double, 3> mean(int x, int y, int n) const {
        std::array<double, 3> sum{};
        for (int dy = 0; dy < n; ++dy) {
            for (int dx = 0; dx < n; ++dx) {
                const auto c = at(x + dx, y + dy);
                for (int k = 0; k < 3; ++k) sum[k] += c[k];
            }
        }
        for (double& s : sum) s /= n * n;
        return sum;
    }
};

class MapPictureTest : public map_test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        toPlay();
        // Every scene on the map, so that thumbnails lie across all four strips.
        for (pugi::xml_node scene : tree().child("scenes").children("scene")) {
            if (std::string(scene.attribute("type").value()) == "scene") {
                scene.attribute("isVisited").set_value("true");
            }
        }
    }

    Picture grab() {
        Picture p{harness->app().capture()};
        EXPECT_EQ(p.rgba.size(), static_cast<std::size_t>(W) * H * 4);
        return p;
    }

    // Blocks of 8 x 8 pixels over columns [x0, x1) and rows [0, rows) whose mean colours
    // differ by more than the tolerance: the snapshot is drawn at half the window's
    // resolution, so it matches the live map in the large, not pixel by pixel.
    static int blocksApart(const Picture& a, const Picture& b, int x0, int x1, int rows,
                           double tolerance = 40) {
        int apart = 0;
        for (int y = 0; y + 8 <= rows; y += 8) {
            for (int x = x0; x + 8 <= x1; x += 8) {
                const auto ma = a.mean(x, y, 8), mb = b.mean(x, y, 8);
                for (int k = 0; k < 3; ++k) {
                    if (std::abs(ma[k] - mb[k]) > tolerance) {
                        ++apart;
                        break;
                    }
                }
            }
        }
        return apart;
    }

    // The strips as they are drawn now against the live map drawn in their place, over the
    // rows above the buttons (the buttons are not in the snapshot).
    void expectStripsShowTheLiveMap(GameStateMap& screen) {
        const Picture strips = grab();
        const bool mapVisible = screen.map()->visible();
        const bool foldsVisible = screen.mapFolds_sprt()->visible();
        screen.map()->setVisible(true);
        screen.mapFolds_sprt()->setVisible(false);
        const Picture live = grab();
        screen.map()->setVisible(mapVisible);
        screen.mapFolds_sprt()->setVisible(foldsVisible);
        for (int i = 0; i < GameStateMap::NUM_FOLDS; ++i) {
            SCOPED_TRACE("strip " + std::to_string(i));
            EXPECT_EQ(screen.strip(i)->fold(), 0);
            EXPECT_EQ(blocksApart(strips, live, 256 * i, 256 * (i + 1), ROWS_ABOVE_BUTTONS), 0);
        }
    }
};

TEST_F(MapPictureTest, TheStripsShowTheLiveMapAtTheEndOfTheUnfoldAndTheStartOfTheFold) {
    requestMap();
    GameStateMap* screen = map();
    ASSERT_TRUE(screen);
    auto keep = screen->shared_from_this();
    // Frame 40: every strip has unfolded and the live map is shown beneath them.
    harness->step(GameStateMap::SHOWN_FR);
    ASSERT_TRUE(view()->visible());
    ASSERT_EQ(screen->mapFolds_sprt()->alpha(), 1);
    {
        SCOPED_TRACE("end of the unfold");
        expectStripsShowTheLiveMap(*screen);
    }
    harness->step(GameStateMap::MOVE_FR - GameStateMap::SHOWN_FR + 1);

    // Scrolled away from where it opened, by a drag.
    harness->press(FREE_X, FREE_Y);
    harness->move(FREE_X - 90, FREE_Y + 30);
    harness->move(FREE_X - 150, FREE_Y + 50);
    harness->step(5);
    harness->release(FREE_X - 150, FREE_Y + 50);
    harness->step(60);
    harness->tap(CLOSE_X, CORNER_Y);
    ASSERT_TRUE(stateAs<GameStatePlay>());
    // The first frame in which the fold layer covers the screen: the map is hidden and no
    // strip has begun to fold yet.
    ASSERT_TRUE(stepUntil([screen] { return screen->mapFolds_sprt()->alpha() == 1; }, 900));
    EXPECT_FALSE(screen->map()->visible());
    {
        SCOPED_TRACE("start of the fold");
        expectStripsShowTheLiveMap(*screen);
    }
}

TEST_F(MapPictureTest, TheBackgroundMovesWithTheThumbnailsWhileDragging) {
    openMap();
    ASSERT_TRUE(dynamic_cast<GameMiniStateMapBrowse*>(machine()->miniState()));
    // Drags of whole units in each direction, the finger held down: the map does not coast.
    const struct { int dx, dy; } drags[] = {{37, 23}, {-61, 11}, {13, -44}};
    for (const auto& d : drags) {
        SCOPED_TRACE(std::to_string(d.dx) + "," + std::to_string(d.dy));
        harness->press(FREE_X, FREE_Y);
        harness->step(2);
        const Picture before = grab();
        const double x0 = view()->posX(), y0 = view()->posY();
        harness->move(FREE_X + d.dx / 2.0, FREE_Y + d.dy / 2.0);
        harness->move(FREE_X + d.dx, FREE_Y + d.dy);
        harness->step(2);
        ASSERT_EQ(view()->posX(), x0 + d.dx);
        ASSERT_EQ(view()->posY(), y0 + d.dy);
        const Picture after = grab();
        harness->release(FREE_X + d.dx, FREE_Y + d.dy);
        harness->step(30);
        // Window pixel (x, y) before is pixel (x + 2 dx, y + 2 dy) after, wherever both lie
        // on the map above the buttons.
        const int sx = 2 * d.dx, sy = 2 * d.dy;
        int apart = 0, compared = 0;
        for (int y = std::max(0, -sy); y < std::min(ROWS_ABOVE_BUTTONS, ROWS_ABOVE_BUTTONS - sy);
             y += 3) {
            for (int x = std::max(0, -sx); x < std::min(W, W - sx); x += 3) {
                const auto a = before.at(x, y), b = after.at(x + sx, y + sy);
                ++compared;
                for (int k = 0; k < 3; ++k) {
                    if (std::abs(a[k] - b[k]) > 6) {
                        ++apart;
                        break;
                    }
                }
            }
        }
        EXPECT_GT(compared, 10000);
        EXPECT_EQ(apart, 0) << "of " << compared << " pixels compared";
    }
}

TEST_F(MapPictureTest, ADoubleTapGlidesToTheLastVisitedSceneAndMarksItsFourCorners) {
    setLastVisited("woods/path");  // mapPos 2,2: centred by (-64, 16)
    openMap();
    view()->moveTo({100, -30});
    harness->step(1);
    harness->tap(FREE_X, FREE_Y);
    harness->tap(FREE_X, FREE_Y);
    // A glide over 30 frames, not a jump.
    harness->step(15);
    EXPECT_GT(view()->posX(), -64);
    EXPECT_LT(view()->posX(), 100);
    EXPECT_GT(view()->posY(), -30);
    EXPECT_LT(view()->posY(), 16);
    harness->step(100);  // every part in, the fade-out not begun
    ASSERT_EQ(view()->posX(), -64);
    ASSERT_EQ(view()->posY(), 16);
    const Picture marked = grab();

    // The same four textures drawn where the corners belong, on the centred scene's centre
    // (256, 192): top right, bottom right, bottom left, top left.
    game_states::GameMapMarker& marker = *view()->marker();
    marker.setVisible(false);
    const double cx = 256, cy = 192, size = game_states::GameMapMarker::PART_SIZE;
    const double partX[] = {cx, cx, cx - size, cx - size};
    const double partY[] = {cy - size, cy, cy, cy - size};
    std::vector<std::shared_ptr<platform::Image>> expected;
    for (int i = 0; i < game_states::GameMapMarker::NUM_PARTS; ++i) {
        ASSERT_TRUE(marker.part(i));
        auto image = std::make_shared<platform::Image>(marker.part(i)->texture());
        image->setWidth(size);
        image->setHeight(size);
        image->setX(partX[i]);
        image->setY(partY[i]);
        harness->stage().addChild(image);
        expected.push_back(image);
    }
    const Picture drawn = grab();
    for (auto& image : expected) image->removeFromParent();
    marker.setVisible(true);

    int apart = 0, differs = 0;
    for (int y = 0; y < H; y += 2) {
        for (int x = 0; x < W; x += 2) {
            const auto a = marked.at(x, y), b = drawn.at(x, y);
            for (int k = 0; k < 3; ++k) {
                if (std::abs(a[k] - b[k]) > 4) {
                    ++apart;
                    break;
                }
            }
        }
    }
    // The corners show at all: the picture without them differs.
    marker.setVisible(false);
    const Picture bare = grab();
    marker.setVisible(true);
    for (int y = 0; y < H; y += 2) {
        for (int x = 0; x < W; x += 2) differs += bare.at(x, y) != marked.at(x, y);
    }
    EXPECT_EQ(apart, 0);
    EXPECT_GT(differs, 200);
}

TEST_F(MapPictureTest, ClosingDuringAHintShowsNothingOfTheMessageBarOverThePlayScreen) {
    openMap();
    harness->tap(HINT_X, CORNER_Y);
    ASSERT_TRUE(dynamic_cast<GameMiniStateMapShowHint*>(machine()->miniState()));
    harness->step(50);
    GameStateMap* screen = map();
    auto keep = screen->shared_from_this();
    harness->tap(CLOSE_X, CORNER_Y);
    ASSERT_TRUE(stateAs<GameStatePlay>());
    ASSERT_TRUE(stepUntil([this] { return state()->parent() != nullptr; }, 600));
    // Frame by frame: where a strip has folded away, the picture is the play screen's alone.
    int checked = 0;
    while (machine()->outgoingState() == screen) {
        std::vector<int> folded;
        for (int i = 0; i < GameStateMap::NUM_FOLDS; ++i) {
            if (screen->strip(i)->fold() == 1) folded.push_back(i);
        }
        if (!folded.empty()) {
            const Picture shown = grab();
            screen->setVisible(false);
            const Picture play = grab();
            screen->setVisible(true);
            for (int i : folded) {
                int apart = 0;
                for (int y = 0; y < H; y += 2) {
                    for (int x = 256 * i; x < 256 * (i + 1); x += 2) {
                        apart += shown.at(x, y) != play.at(x, y);
                    }
                }
                EXPECT_EQ(apart, 0) << "strip " << i << " folded, frame " << checked;
            }
            ++checked;
        }
        harness->step(1);
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
