#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameInfoBar.h"
#include "core/GameInfoBarContent.h"
#include "game_states/game_state_map/GameMapMarker.h"
#include "game_states/game_state_map/GameMiniStateMapBase.h"
#include "game_states/game_state_map/GameMiniStateMapBrowse.h"
#include "game_states/game_state_map/GameMiniStateMapShowHint.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/services/BackendService.h"
#include "tests/game/game_states/MapFixture.h"

namespace {

using game_states::GameMiniStateMapBase;
using game_states::GameMiniStateMapBrowse;
using game_states::GameMiniStateMapShowHint;
using game_states::GameStateMap;

// Counts the hooks that the touches call.
class RecordingMiniState : public GameMiniStateMapBase {
public:
    int singles = 0, doubles = 0, drags = 0;

protected:
    void singleTap() override { ++singles; }
    void doubleTap() override { ++doubles; }
    void drag() override { ++drags; }
};

class MapMiniStateTest : public map_test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        toPlay();
    }
    // Frames that leave the last tap far enough behind for the next to count as a first one.
    void pause() { harness->step(30); }
    RecordingMiniState* recorder() {
        return dynamic_cast<RecordingMiniState*>(machine()->miniState());
    }
    GameMiniStateMapBrowse* browse() const {
        return dynamic_cast<GameMiniStateMapBrowse*>(machine()->miniState());
    }
    GameMiniStateMapShowHint* showHint() const {
        return dynamic_cast<GameMiniStateMapShowHint*>(machine()->miniState());
    }
    // The text of the line the map's message bar shows last.
    std::string barText() const {
        const auto& contents = map()->infoBar()->contents_sprt();
        if (contents->numChildren() == 0) return "";
        auto content = std::dynamic_pointer_cast<GameInfoBarContent>(
            contents->getChildAt(contents->numChildren() - 1));
        return content ? content->text_txt()->text() : "";
    }
    std::shared_ptr<GameInfoBarContent> barContent() const {
        const auto& contents = map()->infoBar()->contents_sprt();
        return std::dynamic_pointer_cast<GameInfoBarContent>(
            contents->getChildAt(contents->numChildren() - 1));
    }
    std::string text(const char* key) const { return LocaleManager::instance().getText(key); }
    std::string hintVar() const {
        auto v = GameVars::instance().getVar(Enums::GAME_VAR_HINT);
        return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "";
    }
    int showHintEvents(const std::string& hint) const {
        int n = 0;
        for (const auto& e : platform::BackendService::instance().loggedEvents()) {
            n += e.name == "showHint" && e.properties.value("hint", "") == hint;
        }
        return n;
    }
    void pressHint() { harness->tap(HINT_X, CORNER_Y); }
};

TEST_F(MapMiniStateTest, ATouchIsATapWhileItTravelsLessThan16Units) {
    openMap();
    machine()->setMiniState<RecordingMiniState>();
    struct Case {
        double dx, dy;
        bool isTap;
    } cases[] = {{15.9, 0, true}, {16, 0, false}, {0, -15.9, true}, {9.6, 12.8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        const int before = recorder()->singles;
        harness->press(FREE_X, FREE_Y);
        harness->release(FREE_X + c.dx, FREE_Y + c.dy);
        pause();
        EXPECT_EQ(recorder()->singles - before, c.isTap ? 1 : 0);
        EXPECT_EQ(recorder()->doubles, 0);
    }
}

TEST_F(MapMiniStateTest, ASingleTapActs250MsAfterItEnds) {
    openMap();
    machine()->setMiniState<RecordingMiniState>();
    harness->tap(FREE_X, FREE_Y);
    const double endedMs = nowMs();
    ASSERT_TRUE(stepUntil([this] { return recorder()->singles == 1; }, 60));
    EXPECT_GE(nowMs() - endedMs, GameMiniStateMapBase::DOUBLE_TAP_TIME_MSEC - 1e-6);
    EXPECT_LT(nowMs() - endedMs, GameMiniStateMapBase::DOUBLE_TAP_TIME_MSEC + 20);
    pause();
    EXPECT_EQ(recorder()->singles, 1);
}

TEST_F(MapMiniStateTest, ADoubleTapGivesOneDoubleTapAndNoSingleTap) {
    openMap();
    machine()->setMiniState<RecordingMiniState>();
    harness->tap(FREE_X, FREE_Y);
    harness->step(5);
    harness->tap(FREE_X + 4, FREE_Y);
    EXPECT_EQ(recorder()->doubles, 1);
    pause();
    EXPECT_EQ(recorder()->singles, 0);
    EXPECT_EQ(recorder()->doubles, 1);

    // A tap, then a drag that ends before the tap's time is up: no single tap at all.
    pause();
    harness->tap(FREE_X, FREE_Y);
    harness->press(FREE_X, FREE_Y);
    harness->move(FREE_X + 30, FREE_Y);
    harness->release(FREE_X + 40, FREE_Y);
    pause();
    EXPECT_EQ(recorder()->singles, 0);
    EXPECT_EQ(recorder()->drags, 1);
}

TEST_F(MapMiniStateTest, ADragMovesTheMapAndOnlyAMoveOfMoreThan4UnitsSetsTheSpeed) {
    openMap();
    ASSERT_TRUE(browse());
    const double x0 = view()->posX();
    harness->press(FREE_X, FREE_Y);
    harness->move(FREE_X + 4, FREE_Y);
    EXPECT_EQ(view()->posX(), x0 + 4);
    EXPECT_EQ(browse()->speed_pt().x, 0);
    harness->move(FREE_X + 8.1, FREE_Y);
    EXPECT_NEAR(view()->posX(), x0 + 8.1, 1e-9);
    // Set to 4.1, then shrunk once in the same frame because the finger is down.
    EXPECT_NEAR(browse()->speed_pt().x, 4.1 * 0.65, 1e-9);
    harness->release(FREE_X + 8.1, FREE_Y);
}

TEST_F(MapMiniStateTest, AFlingShrinksBy095AFrameAndBy065WhileHeld) {
    openMap();
    ASSERT_TRUE(browse());
    view()->moveTo({0, 0});
    harness->press(FREE_X, FREE_Y);
    harness->move(FREE_X + 20, FREE_Y - 10);
    double speedX = 20 * 0.65, speedY = -10 * 0.65;
    EXPECT_NEAR(browse()->speed_pt().x, speedX, 1e-9);
    harness->step(1);  // held still: the speed shrinks and the map stays
    speedX *= 0.65;
    speedY *= 0.65;
    EXPECT_NEAR(browse()->speed_pt().x, speedX, 1e-9);
    EXPECT_NEAR(view()->posX(), 20, 1e-9);
    harness->release(FREE_X + 20, FREE_Y - 10);
    double x = 20, y = -10;
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        if (frame > 0) harness->step(1);
        speedX *= 0.95;
        speedY *= 0.95;
        x += speedX;
        y += speedY;
        EXPECT_NEAR(browse()->speed_pt().x, speedX, 1e-9);
        EXPECT_NEAR(browse()->speed_pt().y, speedY, 1e-9);
        EXPECT_NEAR(view()->posX(), x, 1e-9);
        EXPECT_NEAR(view()->posY(), y, 1e-9);
    }
}

TEST_F(MapMiniStateTest, CentringTakes30FramesAndATouchStopsItWhereItIs) {
    openMap();
    GameMiniStateMapBase* state = browse();
    ASSERT_TRUE(state);
    // woods/hollow lies at column 3, row 2: content (384, 192), centred by (-192, 16).
    state->centerScene("woods/hollow", false);
    EXPECT_EQ(view()->posX(), -192);
    EXPECT_EQ(view()->posY(), 16);
    state->centerScene("village/cottage", true, 0);  // column 0, row 2
    harness->step(29);
    EXPECT_NE(view()->posX(), 256 - 64);
    harness->step(1);
    EXPECT_EQ(view()->posX(), 256 - 64);
    EXPECT_EQ(view()->posY(), 16);

    state->centerScene("woods/hollow", true, 0);
    state->showMarker("woods/hollow");
    harness->step(10);
    harness->press(FREE_X, FREE_Y);
    const double stoppedX = view()->posX();
    harness->step(50);
    EXPECT_EQ(view()->posX(), stoppedX);
    // The marker runs on.
    EXPECT_TRUE(view()->marker()->part(0)->visible());
    harness->release(FREE_X, FREE_Y);
}

TEST_F(MapMiniStateTest, AHintWithoutSolutionIsToldCentredAndMarkedThenBrowsingResumes) {
    openMap();  // village/square, mapPos 1,2, is the last visited scene
    view()->moveTo({0, 0});
    pressHint();
    ASSERT_TRUE(showHint());
    EXPECT_EQ(hintVar(), "pickup_invMap");
    EXPECT_EQ(showHintEvents("pickup_invMap"), 1);
    EXPECT_EQ(barText(), text("pickup_invMap"));
    EXPECT_FALSE(barContent()->buttons_sprt()->visible());
    EXPECT_FALSE(showHint()->solutionSceneName_str());
    harness->step(30);
    EXPECT_EQ(view()->posX(), 64);
    EXPECT_EQ(view()->posY(), 16);
    EXPECT_EQ(view()->markerPos_pt().x, 128 + 64);
    harness->step(31);
    EXPECT_TRUE(view()->marker()->part(0)->visible());
    // A drag does not move the map while a hint is told.
    harness->press(FREE_X, FREE_Y);
    harness->move(FREE_X + 30, FREE_Y);
    harness->release(FREE_X + 30, FREE_Y);
    EXPECT_EQ(view()->posX(), 64);
    // A tap ends the one-line message, and browsing resumes.
    pause();
    harness->tap(FREE_X, FREE_Y);
    ASSERT_TRUE(stepUntil([this] { return browse() != nullptr; }, 20));
    EXPECT_FALSE(map()->infoBar()->isActive());
    // The map marks no hint visited: the hint button tells the same one again.
    pressHint();
    EXPECT_EQ(barText(), text("pickup_invMap"));
    EXPECT_EQ(showHintEvents("pickup_invMap"), 2);
}

TEST_F(MapMiniStateTest, PressingHintTwiceTellsTheSameHintInANewMiniState) {
    openMap();
    pressHint();
    ASSERT_TRUE(showHint());
    const std::weak_ptr<platform::DisplayObject> first = showHint()->weak_from_this();
    harness->step(5);
    pressHint();
    ASSERT_TRUE(showHint());
    EXPECT_TRUE(first.expired()) << "the first mini state is gone";
    EXPECT_EQ(showHintEvents("pickup_invMap"), 2);
    EXPECT_EQ(barText(), text("pickup_invMap"));
    // The first mini state's hiding of the bar was unheard: the new one still runs.
    harness->step(5);
    EXPECT_TRUE(showHint());
}

TEST_F(MapMiniStateTest, ASolutionIsOfferedAndAnsweredYesNoOrTappedAway) {
    enum class Answer { Yes, No, TapAway };
    for (Answer answer : {Answer::Yes, Answer::No, Answer::TapAway}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : answer == Answer::No ? "no" : "tapped away");
        visitHintsBefore("solve_mushrooms");
        visit("woods/hollow");
        sceneNode("woods/hollow_solution").attribute("isVisited").set_value("false");
        openMap();
        auto solution = view()->getMapScene("woods_hollow_solution");
        ASSERT_TRUE(solution);
        EXPECT_FALSE(solution->visible());
        pressHint();
        ASSERT_TRUE(showHint());
        EXPECT_EQ(*showHint()->solutionSceneName_str(), "woods/hollow_solution");
        // Marked visited on the offer, whatever the answer.
        EXPECT_STREQ(sceneNode("woods/hollow_solution").attribute("isVisited").value(), "true");
        EXPECT_EQ(barText(), text("solve_mushrooms"));
        // The hint line runs its time, then the question stays with its two buttons.
        ASSERT_TRUE(stepUntil([this] { return barText() != text("solve_mushrooms"); }, 600));
        EXPECT_EQ(barText(), text("map_solution") + "\n\n\n");
        harness->step(40);
        ASSERT_TRUE(barContent()->buttons_sprt()->visible());
        harness->step(300);
        ASSERT_TRUE(showHint()) << "the question stays until it is answered";
        switch (answer) {
            case Answer::Yes:
                harness->tap(192, 42 + 24 + 24);
                break;
            case Answer::No:
                harness->tap(320, 42 + 24 + 24);
                break;
            case Answer::TapAway:
                harness->tap(FREE_X, FREE_Y);
                harness->step(20);
                break;
        }
        ASSERT_TRUE(browse());
        // The question goes with the hint: the bar is left empty over the map.
        harness->step(40);
        EXPECT_EQ(map()->infoBar()->contents_sprt()->numChildren(), 0);
        EXPECT_FALSE(map()->infoBar()->bck_img()->visible());
        // The reveal: in over frames 60 to 90, out over 360 to 390 from the answer.
        harness->step(answer == Answer::TapAway ? 30 : 50);
        EXPECT_EQ(solution->visible(), answer == Answer::Yes);
        EXPECT_EQ(solution->alpha(), answer == Answer::Yes ? 1 : 0);
        harness->step(310);
        EXPECT_FALSE(solution->visible());
        closeMap();
    }
}

TEST_F(MapMiniStateTest, WithNoHintLeftTheMapSaysSoWithoutCentringOrMarker) {
    for (pugi::xpath_node n : tree().select_nodes("//hint")) {
        n.node().attribute("isVisited").set_value("true");
    }
    openMap();
    view()->moveTo({-10, -20});
    pressHint();
    ASSERT_TRUE(showHint());
    EXPECT_EQ(barText(), text("map_no_more_hints"));
    EXPECT_EQ(hintVar(), text("map_no_more_hints"));
    EXPECT_EQ(showHintEvents(text("map_no_more_hints")), 1);
    harness->step(80);
    EXPECT_EQ(view()->posX(), -10);
    EXPECT_EQ(view()->posY(), -20);
    EXPECT_FALSE(view()->marker()->part(0)->visible());
}

TEST_F(MapMiniStateTest, AHintWhoseSceneHasNoThumbnailIsStillTold) {
    hint("pickup_invMap").attribute("scene").set_value("village/book");
    openMap();
    view()->moveTo({-10, -20});
    pressHint();
    ASSERT_TRUE(showHint());
    EXPECT_EQ(barText(), text("pickup_invMap"));
    harness->step(80);
    EXPECT_EQ(view()->posX(), -10);
    EXPECT_FALSE(view()->marker()->part(0)->visible());
}

TEST_F(MapMiniStateTest, MiniStatesGoneInsideTheirOwnCallsLeaveNothingBehind) {
    // The bar's button, the tap timer and the touch handler each end a hint mini state from
    // inside their own call; under the sanitizers a use after free would end the test.
    visitHintsBefore("solve_mushrooms");
    visit("woods/hollow");
    openMap();
    pressHint();
    ASSERT_TRUE(stepUntil([this] { return barText() == text("map_solution") + "\n\n\n"; }, 600));
    harness->step(40);
    harness->tap(320, 90);  // "no" from the bar's button
    ASSERT_TRUE(browse());
    pressHint();
    harness->tap(FREE_X, FREE_Y);  // the timer's single tap skips to the question
    pause();
    harness->tap(FREE_X, FREE_Y);  // and the next one ends the message
    pause();
    ASSERT_TRUE(browse());
    pressHint();
    harness->tap(FREE_X, FREE_Y);
    harness->step(3);
    harness->tap(FREE_X, FREE_Y);  // a double tap skips one line
    EXPECT_TRUE(showHint());
    harness->tap(FREE_X + 100, FREE_Y);
    harness->step(3);
    harness->tap(FREE_X + 100, FREE_Y);  // the touch handler's double tap ends the message
    EXPECT_TRUE(browse());
    harness->step(60);
    closeMap();
}

}  // namespace

namespace {

// The solution question in each language, as drawn in the headless window (1024 x 600: two
// pixels per stage unit, the stage cropped by 84 pixels at the top, so the window's top edge
// is the message bar's top).
class MapQuestionTest : public map_test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        toPlay();
    }
    // The first and the last window row in which the picture changes when the part is hidden.
    std::pair<int, int> rowsOf(platform::DisplayObject& part) {
        const std::vector<std::uint8_t> with = harness->app().capture();
        part.setVisible(false);
        const std::vector<std::uint8_t> without = harness->app().capture();
        part.setVisible(true);
        int first = -1, last = -1;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 1024; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * 1024 + x) * 4;
                if (with[i] != without[i] || with[i + 1] != without[i + 1] ||
                    with[i + 2] != without[i + 2]) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
            }
        }
        return {first, last};
    }
};

TEST_F(MapQuestionTest, TheQuestionKeepsTheSameMarginAboveItsButtonsInBothLanguages) {
    struct Shown {
        std::pair<int, int> text, buttons;
    };
    std::vector<Shown> shown;
    for (int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "English" : "Chinese");
        GameVars::instance().setVar(Enums::GAME_VAR_LANGUAGE_TYPE, language);
        auto table = Main::instance()->assetManager()->getXml(language == 0 ? "ENG" : "CHN");
        ASSERT_TRUE(table);
        LocaleManager::instance().setLanguage(*table);
        visitHintsBefore("solve_mushrooms");
        visit("woods/hollow");
        openMap();
        harness->tap(HINT_X, CORNER_Y);
        harness->tap(FREE_X, FREE_Y);  // on to the question
        harness->step(60);
        const auto& contents = map()->infoBar()->contents_sprt();
        auto content = std::dynamic_pointer_cast<GameInfoBarContent>(
            contents->getChildAt(contents->numChildren() - 1));
        ASSERT_TRUE(content);
        ASSERT_EQ(content->text_txt()->text(),
                  LocaleManager::instance().getText("map_solution") + "\n\n\n");
        // The bar's fonts at 0.75: the bitmap font at 0.75 of its size, the system font at 18.
        EXPECT_EQ(content->text_txt()->fontSize(), language == 0 ? -0.75 : 18);
        EXPECT_EQ(content->button(0)->labelFontSize(), language == 0 ? -0.75 : 18);
        shown.push_back({rowsOf(*content->text_txt()), rowsOf(*content->buttons_sprt())});
        closeMap();
    }
    ASSERT_EQ(shown.size(), 2u);
    for (const Shown& s : shown) {
        EXPECT_GE(s.text.first, 10) << "clear of the window's top edge";
        EXPECT_LT(s.text.second, s.buttons.first) << "clear of the buttons";
    }
    EXPECT_LE(std::abs(shown[0].text.first - shown[1].text.first), 4)
        << "English at row " << shown[0].text.first << ", Chinese at " << shown[1].text.first;
}

}  // namespace
