/*
 * Boots the headless game once for each window size and language, walks it through its screens and
 * measures what they put on the stage. For each screen, collect flattens the display tree into
 * named stage rectangles, and checkScreen compares these with the visible area and with one
 * another. The screens run in one session, so the language, the extra variables and the current
 * state carry over from step to step, and their order matters. Measuring waits until the screen
 * change has ended, as a moving screen would give passing positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Enums.h"
#include "core/GameEngine.h"
#include "game_states/GameStateInfo.h"
#include "game_states/GameStateMap.h"
#include "game_states/GameStateMenu.h"
#include "game_states/GameStatePlay.h"
#include "game_states/GameStateSettings.h"
#include "game_states/GameStateSettingsAdmin.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/uiStar/UiComponent.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/TextField.h"
#include "tests/game/game_states/ScreensFixture.h"

namespace {

using namespace game_states;

// Size in pixels; language 0 keeps the language the game boots with, 1 switches to the Chinese
// table.
struct Window {
    int w, h;
    int language;
};

std::string rectText(const platform::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

// What a screen shows to tap or read: its controls and the texts outside them, with their
// bounds on the stage.
struct Item {
    std::string name;
    platform::Rect bounds;
};

// Every control of the screen and every text outside a control, as far as it shows.
void collect(const platform::DisplayObject& object, std::vector<Item>& items) {
    // A hidden or fully transparent object drops its whole subtree, so children that are visible
    // themselves are not counted either.
    if (!object.visible() || object.alpha() <= 0) return;
    // Stops at the control: its own label lies within its bounds and would otherwise be reported
    // as overlapping it.
    if (dynamic_cast<const UiComponent*>(&object)) {
        items.push_back({object.name(), object.getBounds(nullptr)});
        return;
    }
    if (auto* text = dynamic_cast<const platform::TextField*>(&object)) {
        if (text->text().empty()) return;
        // Measures the lines of text rather than the field, whose box may be larger than what the
        // player reads. Mapping two opposite corners is enough as long as the text is not rotated.
        const platform::Rect lines = const_cast<platform::TextField*>(text)->textBounds();
        const platform::Point topLeft = text->localToGlobal({lines.x, lines.y});
        const platform::Point bottomRight =
            text->localToGlobal({lines.x + lines.width, lines.y + lines.height});
        items.push_back(
            {"text \"" + text->text().substr(0, 20) + "\"",
             {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y}});
        return;
    }
    if (auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(&object)) {
        for (int i = 0; i < container->numChildren(); ++i)
            collect(*container->getChildAt(i), items);
    }
}

// The screens from 4:3 to 20:9 in both languages: no two controls overlap, and each lies inside
// the visible part of the stage.
class ScreenLayoutTest : public screens_test::ScreensFixture,
                         public ::testing::WithParamInterface<Window> {
protected:
    // Replaces the base SetUp instead of calling it: startHarness reads windowW and windowH, so
    // both must be set before the one boot.
    void SetUp() override {
        windowW = GetParam().w;
        windowH = GetParam().h;
        startHarness({});
    }

    void settle() {
        ASSERT_TRUE(stepUntil([this] { return machine()->outgoingState() == nullptr; }, 900));
        harness->step(2);
    }
    template <class T>
    void show() {
        // The new state is current at once but may join the display tree only frames later. Its
        // parent is awaited first, since stage bounds need that link.
        machine()->setState<T>();
        ASSERT_TRUE(stateAs<T>());
        ASSERT_TRUE(stepUntil([this] { return state()->parent() != nullptr; }, 600));
        settle();
    }

    void checkScreen(const char* screen) {
        SCOPED_TRACE(screen);
        const GameVars& vars = GameVars::instance();
        const double px = vars.getNumber(Enums::GAME_VAR_PADDING_X);
        const double py = vars.getNumber(Enums::GAME_VAR_PADDING_Y);
        // Padding is split evenly between opposite sides. At 1024 x 600, px = 0 and py = 84 give
        // the rectangle (0, 42, 512 x 300).
        const platform::Rect visible{px / 2, py / 2, 512 - px, 384 - py};
        std::vector<Item> items;
        collect(*state(), items);
        // Without this, a screen that shows nothing would pass both checks below.
        EXPECT_FALSE(items.empty());
        // Slack in stage units for rounding: controls that merely touch, or overlap by up to 0.01,
        // pass.
        constexpr double EPS = 0.01;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const platform::Rect& a = items[i].bounds;
            EXPECT_TRUE(a.x >= visible.x - EPS && a.y >= visible.y - EPS &&
                        a.x + a.width <= visible.x + visible.width + EPS &&
                        a.y + a.height <= visible.y + visible.height + EPS)
                << items[i].name << " " << rectText(a) << " outside " << rectText(visible);
            // Starting at i + 1 tests each pair once and no item against itself.
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const platform::Rect& b = items[j].bounds;
                const bool overlap = a.x + EPS < b.x + b.width && b.x + EPS < a.x + a.width &&
                                     a.y + EPS < b.y + b.height && b.y + EPS < a.y + a.height;
                EXPECT_FALSE(overlap) << items[i].name << " " << rectText(a) << " and "
                                      << items[j].name << " " << rectText(b);
            }
        }
    }
};

TEST_P(ScreenLayoutTest, ControlsNeitherOverlapNorLeaveTheVisibleStage) {
    bootToPrompt();
    harness->tap(256, 100);
    ASSERT_TRUE(stateAs<GameStateMenu>());
    settle();
    // Comes after the boot, which loads the assets the table is taken from. The menu on show was
    // entered before the switch, so the detour through the info screen lets the check see one
    // entered after it.
    if (GetParam().language == 1) {
        GameVars::instance().setVar(Enums::GAME_VAR_LANGUAGE_TYPE, 1);
        auto table = Main::instance()->assetManager()->getXml("CHN");
        ASSERT_TRUE(table);
        LocaleManager::instance().setLanguage(*table);
        show<GameStateInfo>();
        show<GameStateMenu>();
    }
    // A long list of saved variables, for the developer screen's dump.
    nlohmann::json& vars = InterfaceFactory::instance().getGameData().gameVars_obj();
    // Writes into the live variables through the reference, so it must precede the developer
    // screen.
    for (int i = 0; i < 40; ++i) vars["perSession"]["game_var_extra_" + std::to_string(i)] = i;

    checkScreen("menu");
    show<GameStateSettings>();
    checkScreen("settings");
    show<GameStateSettingsAdmin>();
    checkScreen("developer");
    show<GameStateInfo>();
    checkScreen("info");
    show<GameStatePlay>();
    checkScreen("play");
    // Opened by the engine's event while the play screen is current, not through show.
    GameEngine::instance()->dispatchEventWith(Enums::EVT_GAME_ENGINE, false,
                                              std::string(Enums::EVT_SET_GAME_STATE_MAP));
    ASSERT_TRUE(stateAs<GameStateMap>());
    settle();
    checkScreen("map");
}

INSTANTIATE_TEST_SUITE_P(WindowsAndLanguages, ScreenLayoutTest,
                         ::testing::Values(Window{1024, 768, 0}, Window{1024, 600, 0},
                                           Window{1280, 720, 0}, Window{2340, 1080, 0},
                                           Window{2400, 1080, 0}, Window{1024, 768, 1},
                                           Window{1024, 600, 1}, Window{1280, 720, 1},
                                           Window{2340, 1080, 1}, Window{2400, 1080, 1}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             // Yields names such as 1024x600_chinese. They must be unique within
                             // the suite, so each size and language pair may be listed only once.
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h) +
                                    (info.param.language ? "_chinese" : "_english");
                         });

}  // namespace
