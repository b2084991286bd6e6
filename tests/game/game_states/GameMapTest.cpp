/*
 * Drives the map view frame by frame through a harness and checks positions, visibility, alpha and
 * drawn pixels. Each test builds its own small XML tree, hands it to a map placed on the booted
 * game's stage, then steps frames and reads the result back. Thumbnails and markers are checked
 * through their display properties, the repeating background through window pixels. Timed effects
 * are counted in frames from the call that starts them, so the number of steps between a call and
 * a check matters.
 */
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Main.h"
#include "game_states/game_state_map/GameMap.h"
#include "game_states/game_state_map/GameMapMarker.h"
#include "game_states/game_state_map/GameMapScene.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "tests/game/game_states/ScreensFixture.h"

namespace {

using game_states::GameMap;
using game_states::GameMapMarker;
using game_states::GameMapScene;

// The map view on the stage of the booted game, built from a tree of the test's.
class GameMapTest : public screens_test::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        bootToPrompt();
        // Past the boot screen, whose picture lies over the stage.
        harness->tap(256, 100);
        harness->step(31);
    }
    // Each call parses into the same document, replacing the tree loaded before it. The map joins
    // the stage before init reads the tree.
    std::shared_ptr<GameMap> build(const char* scenesXml) {
        doc.load_string(scenesXml);
        auto map = std::make_shared<GameMap>();
        map->setAssetManager(Main::instance()->assetManager());
        harness->stage().addChild(map);
        map->init(doc);
        return map;
    }
    // Window pixels every few pixels, over all rows and the columns from shiftX to shiftX + 768.
    std::vector<std::array<std::uint8_t, 4>> sample(int shiftX = 0) {
        std::vector<std::array<std::uint8_t, 4>> out;
        // With 86 rows of 154 columns, one sample holds 13,244 pixels. The last column read is 765
        // + shiftX, so a shift of 256 ends at 1021, still inside the 1024-pixel window.
        for (int y = 0; y < 600; y += 7) {
            for (int x = 0; x < 1024 - 256; x += 5) out.push_back(harness->pixel(x + shiftX, y));
        }
        return out;
    }
    // A member rather than a local of build(), because pugixml nodes are only handles into their
    // document and stay valid only while it lives.
    pugi::xml_document doc;
};

// A cell "column,row" puts the thumbnail at (column * 128, row * 96): "1,2" gives (128, 192) and
// "4,1" gives (512, 96). Lookup uses the scene name with its slash turned into an underscore.
TEST_F(GameMapTest, ThumbnailsComeFromScenesWithAVisitedFlag) {
    auto map = build(R"(<gameState><scenes>
        <scene name="village/square" type="scene" isVisited="true" mapPos="1,2"/>
        <scene name="woods/path" type="scene" isVisited="false" mapPos="2,2"/>
        <scene name="village/book"/>
        <scene name="woods/hollow_solution" type="solution" isVisited="true" mapPos="3,2"/>
        <scene name="woods/hollow_clue" type="clue" isVisited="true" mapPos="3,2"/>
        <scene name="village/nowhere" type="scene" isVisited="true" mapPos="0,0"/>
        <scene name="woods/pond" type="scene" isVisited="true" mapPos="2;3"/>
        <scene name="hill/hut" type="odd" isVisited="true" mapPos="4,1"/>
    </scenes></gameState>)");
    struct Case {
        const char* display;
        bool exists, shown;
        double x, y;
    } cases[] = {
        {"village_square", true, true, 128, 192},
        {"woods_path", true, false, 256, 192},  // hidden until visited, still there
        {"village_book", false, false, 0, 0},
        {"woods_hollow_solution", true, false, 384, 192},  // only a reveal shows it
        {"woods_hollow_clue", true, true, 384, 192},
        {"village_nowhere", false, false, 0, 0},  // no thumbnail in the atlas
        {"woods_pond", false, false, 0, 0},       // no cell
        {"hill_hut", true, true, 512, 96},        // an unknown kind is a scene
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        auto thumbnail = map->getMapScene(c.display);
        ASSERT_EQ(thumbnail != nullptr, c.exists);
        // An expected absence ends the case here, before the pointer is used.
        if (!thumbnail) continue;
        EXPECT_EQ(thumbnail->visible(), c.shown);
        EXPECT_EQ(thumbnail->alpha(), c.shown ? 1 : 0);
        EXPECT_EQ(thumbnail->x(), c.x);
        EXPECT_EQ(thumbnail->y(), c.y);
        EXPECT_EQ(thumbnail->width(), GameMapScene::SCENE_W);
        EXPECT_EQ(thumbnail->height(), GameMapScene::SCENE_H);
    }
    EXPECT_EQ(map->getMapScene("woods_path")->fileName_str(), "woods/path");
    // Eight scenes go in and three get no thumbnail: village/book, village/nowhere and woods/pond.
    // Hidden ones still count as children.
    EXPECT_EQ(map->scenes_sprt()->numChildren(), 5);
    EXPECT_EQ(countLines("GameMap: scene \"village/nowhere\" left off the map"), 1);
    EXPECT_EQ(countLines("GameMap: scene \"woods/pond\" left off the map"), 1);
    EXPECT_FALSE(map->scenes_sprt()->touchable());
    EXPECT_FALSE(map->bck_img()->touchable());
    // The content moves as one layer, the marker with it.
    map->showMarker(10, 20);
    // moveBy adds to the current position, so the marker goes from (10, 20) to (-20, 25).
    map->moveBy({-30, 5});
    EXPECT_EQ(map->scenes_sprt()->x(), -30);
    EXPECT_EQ(map->marker()->x(), -20);
    EXPECT_EQ(map->marker()->y(), 25);
}

TEST_F(GameMapTest, TheBackgroundRepeatsEvery256UnitsWithoutSeams) {
    harness->stage().setColor(0xFF00FF);
    auto map = build("<gameState><scenes/></gameState>");
    // Only the map on the stage, so that a gap shows the stage colour.
    for (const auto& child : harness->stage().children()) child->setVisible(child == map);
    harness->step(1);
    const auto origin = sample();
    // The window has two pixels per stage unit, which makes 256 pixels 128 units.
    const auto originShifted = sample(256);  // 128 units to the right

    map->moveTo({-256, 0});
    harness->step(1);
    EXPECT_EQ(sample(), origin);
    // moveTo is absolute: this also takes x back from -256 to 0, leaving a purely vertical repeat.
    map->moveTo({0, 256});
    harness->step(1);
    EXPECT_EQ(sample(), origin);

    // Half a repeat: what lay 128 units to the right now lies here.
    map->moveTo({-128, 0});
    harness->step(1);
    EXPECT_EQ(sample(), originShifted);
    // Guards the equalities above: a plain, single-coloured picture would satisfy them all without
    // repeating anything.
    EXPECT_NE(sample(), origin);

    // A fractional position shows no stage colour anywhere: the tiles meet.
    map->moveTo({-37.5, 12.25});
    // In pixels this is (-75, 24.5), so vertically the tile edges fall between two pixel rows,
    // where a seam would show.
    harness->step(1);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 1024; x += 3) {
            const auto px = harness->pixel(x, y);
            const bool magenta = px[0] > 200 && px[1] < 60 && px[2] > 200;
            // An assertion rather than an expectation, so the first gap ends the test instead of
            // reporting every pixel.
            ASSERT_FALSE(magenta) << "a gap at window (" << x << ", " << y << ")";
        }
    }
}

TEST_F(GameMapTest, TheMarkerPartsAppearClockwiseThenTheMarkerFadesOut) {
    auto map = build("<gameState><scenes/></gameState>");
    GameMapMarker& marker = *map->marker();
    EXPECT_EQ(marker.pivotX(), 64);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first show" : "shown again while fading");
        // The last two arguments are frames: parts start to appear after 60, the whole marker
        // starts to fade after 240 and is gone at 300.
        map->showMarker(100, 200, 60, 240);
        EXPECT_EQ(marker.x(), 100);
        EXPECT_EQ(marker.alpha(), 1);
        for (int frame = 1; frame <= 300; ++frame) {
            harness->step(1);
            // Part boundaries fall on multiples of 4; 61, 241 and 299 add frames inside a fade.
            // Frame 260 has to pass this filter, or the first round would never reach its break.
            if (frame % 4 != 0 && frame != 61 && frame != 241 && frame != 299) continue;
            SCOPED_TRACE("frame " + std::to_string(frame));
            for (int i = 0; i < GameMapMarker::NUM_PARTS; ++i) {
                const double alpha = marker.part(i)->alpha();
                // Parts follow one another at 4-frame intervals, each taking 4 frames: part 2 is
                // still hidden at frame 68 and full at 72. In the second round the same checks
                // prove that the parts were reset.
                const int begin = 60 + 4 * i;
                if (frame <= begin) {
                    EXPECT_EQ(alpha, 0) << "part " << i;
                    EXPECT_FALSE(marker.part(i)->visible()) << "part " << i;
                } else if (frame >= begin + 4) {
                    EXPECT_EQ(alpha, 1) << "part " << i;
                } else {
                    EXPECT_GT(alpha, 0) << "part " << i;
                    EXPECT_TRUE(marker.part(i)->visible()) << "part " << i;
                }
            }
            if (frame <= 240) {
                EXPECT_EQ(marker.alpha(), 1);
            } else if (frame < 300) {
                EXPECT_LT(marker.alpha(), 1);
                EXPECT_GT(marker.alpha(), 0);
            }
            // The second round starts over in the middle of the fade-out.
            if (round == 0 && frame == 260) break;
        }
        // Only the second round runs to frame 300, where the fade is complete.
        if (round == 1) {
            EXPECT_EQ(marker.alpha(), 0);
            EXPECT_FALSE(marker.visible());
        }
    }
}

TEST_F(GameMapTest, ASolutionFadesInOverFrames60To90AndOutOver360To390) {
    auto map = build(R"(<gameState><scenes>
        <scene name="woods/hollow" type="scene" isVisited="true" mapPos="3,2"/>
        <scene name="woods/hollow_solution" type="solution" isVisited="false" mapPos="3,2"/>
        <scene name="woods/hollow_clue" type="clue" isVisited="true" mapPos="3,2"/>
    </scenes></gameState>)");
    auto solution = map->getMapScene("woods_hollow_solution");
    // Takes the name with its slash, unlike getMapScene. The reveal works although the tree has
    // the solution unvisited.
    map->showSolution("woods/hollow_solution");
    // All three thumbnails share cell 3,2, so the solution must be the last child, drawn over the
    // others.
    EXPECT_EQ(map->scenes_sprt()->getChildIndex(solution.get()),
              map->scenes_sprt()->numChildren() - 1);
    EXPECT_TRUE(solution->enabled());
    // Frames count from showSolution. The range 0.001 to 0.999 means partly faded, while equal
    // bounds demand an exact alpha.
    struct Step {
        int frame;
        bool visible;
        double minAlpha, maxAlpha;
    } steps[] = {{60, false, 0, 0}, {61, true, 0.001, 0.999},  {90, true, 1, 1},
                 {360, true, 1, 1}, {361, true, 0.001, 0.999}, {389, true, 0.001, 0.999},
                 {390, false, 0, 0}};
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        // Steps only the difference, for example 29 frames to get from 61 to 90.
        harness->step(s.frame - frame);
        frame = s.frame;
        EXPECT_EQ(solution->visible(), s.visible);
        EXPECT_GE(solution->alpha(), s.minAlpha);
        EXPECT_LE(solution->alpha(), s.maxAlpha);
    }
    // No thumbnail, nothing happens.
    map->showSolution("village/square");
    map->showSolution("");
    EXPECT_FALSE(solution->visible());
}

}  // namespace
