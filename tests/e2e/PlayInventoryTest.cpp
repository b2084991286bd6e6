// The inventory bar and the message bar in the running game: the real play screen, engine, scene
// files and art, driven by taps in stage units.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "core/GameInfoBar.h"
#include "core/GameInfoBarContent.h"
#include "core/GameInventory.h"
#include "core/GameScene.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Singleton.h"
#include "tests/support/GameStart.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// Stage points of the first scene and of the play screen (1024 x 600 window).
constexpr double BARREL_X = 436, BARREL_Y = 236;
constexpr double BAG_X = 24, BAG_Y = 318;
constexpr double SIGN_X = 264, SIGN_Y = 236;
// A window pixel inside the bar, right of every held item, and the map item's centre (slot 12).
constexpr int BAR_PX = 700, BAR_PY = 560;
constexpr int MAP_PX = 2 * (256 - 120), MAP_PY = 2 * (384 - 42 - 56 + 32) - 84;

class PlayInventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = test_support::GameStart::harness();
        ASSERT_TRUE(harness->ok());
        harness->step(300);
        harness->tap(256, 192);  // the start prompt
        harness->step(120);
        harness->tap(256, 192);  // play
        harness->step(400);      // the intro's first line has run its course by now
        engine = GameEngine::instance();
        ASSERT_TRUE(engine->scene());
        ASSERT_EQ(engine->scene()->sceneName_str(), "village/square");
        ASSERT_TRUE(engine->inventory());
    }
    void TearDown() override {
        engine.reset();
        harness.reset();
        platform::Singletons::resetForTests();
    }

    // Loads a scene as a script would and waits until it has come in.
    void loadScene(const std::string& name) {
        engine->loadScene(name, "", {});
        harness->step(120);
        ASSERT_TRUE(engine->scene());
        ASSERT_EQ(engine->scene()->sceneName_str(), name);
    }

    bool samePixel(const std::array<std::uint8_t, 4>& a, const std::array<std::uint8_t, 4>& b) {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(a[i] - b[i]) > 8) return false;
        }
        return true;
    }

    std::unique_ptr<test_support::Harness> harness;
    std::shared_ptr<GameEngine> engine;
};

TEST_F(PlayInventoryTest, PickingUpTheMapOpensTheBarWithTheItemDrawn) {
    GameInventory& inv = *engine->inventory();
    EXPECT_FALSE(inv.isOpened());
    const auto barBefore = harness->pixel(BAR_PX, BAR_PY);
    const auto mapBefore = harness->pixel(MAP_PX, MAP_PY);

    harness->tap(BARREL_X, BARREL_Y);
    harness->step(60);
    ASSERT_EQ(inv.numItems(), 1);
    EXPECT_EQ(inv.itemAt(0)->name(), "invMap");
    EXPECT_TRUE(inv.isOpened());
    EXPECT_TRUE(inv.bck_img()->visible());
    EXPECT_DOUBLE_EQ(inv.bck_img()->alpha(), 1);
    EXPECT_TRUE(inv.itemAt(0)->visible());
    EXPECT_DOUBLE_EQ(inv.itemAt(0)->alpha(), 1);
    // Drawn: the bar covers the scene's floor and the map stands in the first full-size slot.
    EXPECT_FALSE(samePixel(harness->pixel(BAR_PX, BAR_PY), barBefore));
    EXPECT_FALSE(samePixel(harness->pixel(MAP_PX, MAP_PY), mapBefore));

    // The bag button closes it again: the scene shows through where the bar was.
    harness->tap(BAG_X, BAG_Y);
    harness->step(60);
    EXPECT_FALSE(inv.isOpened());
    EXPECT_FALSE(inv.itemAt(0)->visible());
    EXPECT_TRUE(samePixel(harness->pixel(BAR_PX, BAR_PY), barBefore));
    EXPECT_TRUE(samePixel(harness->pixel(MAP_PX, MAP_PY), mapBefore));
}

// Walking on with the bar open: the bar closes when the next scene has come in, its items fading
// out with the background rather than vanishing under it.
TEST_F(PlayInventoryTest, TheNextSceneClosesTheOpenBarWithItsFade) {
    harness->tap(BARREL_X, BARREL_Y);
    harness->step(60);
    GameInventory& inv = *engine->inventory();
    ASSERT_TRUE(inv.isOpened());
    harness->tap(484, 174);  // the path east
    int frames = 0;
    while (inv.isOpened() && frames < 300) {
        harness->step();
        ++frames;
    }
    ASSERT_FALSE(inv.isOpened());
    EXPECT_EQ(engine->scene()->sceneName_str(), "woods/path");
    EXPECT_TRUE(inv.itemAt(0)->visible());
    EXPECT_GT(inv.itemAt(0)->alpha(), 0);
    harness->step(40);
    EXPECT_FALSE(inv.itemAt(0)->visible());
    EXPECT_FALSE(inv.bck_img()->visible());
}

// The ending scene scrolls the bar by script while it is closed.
TEST_F(PlayInventoryTest, TheEndingsScriptedShiftsLeaveTheClosedBarHidden) {
    harness->tap(BARREL_X, BARREL_Y);
    harness->step(60);
    GameInventory& inv = *engine->inventory();
    ASSERT_EQ(inv.numItems(), 1);
    loadScene("village/square_dawn");
    harness->step(120);  // the ending's shifts come 20 and 40 frames after it comes in
    EXPECT_FALSE(inv.isOpened());
    EXPECT_EQ(inv.slotOffset(), GameInventory::FIRST_CENTER_SLOT);
    EXPECT_FALSE(inv.itemAt(0)->visible());
    EXPECT_FALSE(inv.bck_img()->visible());
}

// The bar open with its item and a message of two lines, each line in its turn. With
// ADVENTURE_SCENE_SHOTS set to a folder, both moments are written there as screenshots.
TEST_F(PlayInventoryTest, AMessageOfTwoLinesOverTheOpenBar) {
    harness->tap(BARREL_X, BARREL_Y);
    harness->step(300);  // the pick-up message has gone
    loadScene("village/square_dawn");
    harness->step(600);  // the ending's two lines have gone
    GameInventory& inv = *engine->inventory();
    GameInfoBar& bar = *engine->infoBar();
    ASSERT_TRUE(bar.textLines_arr().empty());

    harness->tap(BAG_X, BAG_Y);
    harness->step(20);
    harness->tap(SIGN_X, SIGN_Y);  // "...for this little game.|Thank you for playing!"
    harness->step(40);
    EXPECT_TRUE(inv.isOpened());
    EXPECT_TRUE(inv.itemAt(0)->visible());
    EXPECT_EQ(bar.textLines_arr().size(), 1u);
    ASSERT_GT(bar.contents_sprt()->numChildren(), 0);
    auto line = std::dynamic_pointer_cast<GameInfoBarContent>(
        bar.contents_sprt()->getChildAt(bar.contents_sprt()->numChildren() - 1));
    ASSERT_TRUE(line);
    EXPECT_NE(line->text_txt()->text().find("little game"), std::string::npos);
    EXPECT_DOUBLE_EQ(bar.bck_img()->alpha(), 1);

    const char* shots = std::getenv("ADVENTURE_SCENE_SHOTS");
    if (shots != nullptr) {
        EXPECT_TRUE(harness->screenshot((fs::path(shots) / "two_lines_first.png").string()));
    }
    harness->step(static_cast<int>(bar.textTimeFr()) + 40);
    EXPECT_TRUE(bar.textLines_arr().empty());
    line = std::dynamic_pointer_cast<GameInfoBarContent>(
        bar.contents_sprt()->getChildAt(bar.contents_sprt()->numChildren() - 1));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text_txt()->text(), "Thank you for playing!");
    EXPECT_TRUE(inv.isOpened());
    if (shots != nullptr) {
        EXPECT_TRUE(harness->screenshot((fs::path(shots) / "two_lines_second.png").string()));
    }
}
}  // namespace
