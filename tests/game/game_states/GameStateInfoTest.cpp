/*
 * Reaches the info screen from the menu by simulated taps and reads back the line of text it
 * shows. One test switches the language variable before each visit and compares text, font, place
 * and colour, and the other shows that a tap on the stage keeps the screen open while the home
 * button returns to the menu.
 */
#include <string>

#include "common/Enums.h"
#include "game_states/GameStateInfo.h"
#include "game_states/GameStateMenu.h"
#include "infra/data/GameVars.h"
#include "platform/display/TextField.h"
#include "tests/game/game_states/SettingsScreensFixture.h"

namespace {

using game_states::GameStateInfo;
using game_states::GameStateMenu;

class InfoTest : public screens_test::SettingsScreensFixture {
protected:
    GameStateInfo* info() const { return stateAs<GameStateInfo>(); }
};

TEST_F(InfoTest, TheLineFollowsTheLanguage) {
    struct Case {
        int language;
        const char* font;
        double size;
    };
    // Language 0 comes twice so that the way back from 1 is checked too: font and size must not
    // stay at "_sans" and 12.
    const Case cases[] = {{0, "main_font", -0.5}, {1, "_sans", 12}, {0, "main_font", -0.5}};
    toMenu();
    const std::string line = gameData().gameName_str() + " V" + gameData().gameVersion_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        GameVars::instance().setVar(Enums::GAME_VAR_LANGUAGE_TYPE, c.language);
        tapTo<GameStateInfo>(INFO_X, CORNER_Y);
        platform::TextField* text = info()->info_txt();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), line);
        EXPECT_EQ(text->fontName(), c.font);
        EXPECT_EQ(text->fontSize(), c.size);
        EXPECT_EQ(text->x(), 128);
        EXPECT_EQ(text->y(), 384 - 42 - 32);
        EXPECT_EQ(text->alpha(), 0.5);
        EXPECT_EQ(text->vAlign(), platform::VAlign::Top);
        EXPECT_EQ(text->hAlign(), platform::HAlign::Center);
        EXPECT_FALSE(text->touchable());
        // The mask drops the top byte, so just the RGB part is compared.
        EXPECT_EQ(text->color() & 0xFFFFFFu, 0xFFFFCCu);
        tapTo<GameStateMenu>(HOME_X, CORNER_Y);
    }
}

TEST_F(InfoTest, OnlyTheHomeButtonLeaves) {
    toMenu();
    tapTo<GameStateInfo>(INFO_X, CORNER_Y);
    harness->tap(256, 192);
    harness->step(31);
    EXPECT_TRUE(info());
    harness->tap(HOME_X, CORNER_Y);
    EXPECT_TRUE(stateAs<GameStateMenu>());
}

}  // namespace
