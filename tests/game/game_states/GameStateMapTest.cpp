/*
 * Opens and closes the map screen over the play screen and follows the change frame by frame.
 * Opening unfolds four strips, shows the live map and then releases the play screen; closing runs
 * the strips in the opposite order over a newly created play screen. Other tests press buttons or
 * drag during these changes to show when input is refused, and check where the view is centred.
 * The tests start from a settled play screen, and many read the state machine's outgoing state to
 * tell whether a change is still running.
 */
#include <cmath>
#include <string>
#include <vector>

#include "core/DistortImage.h"
#include "core/GameInfoBar.h"
#include "core/GameInfoBarContent.h"
#include "game_states/game_state_map/GameMapMarker.h"
#include "game_states/game_state_map/GameMiniStateMapBrowse.h"
#include "game_states/game_state_map/GameMiniStateMapShowHint.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/TextField.h"
#include "platform/services/BackendService.h"
#include "tests/game/game_states/MapFixture.h"

namespace {

using game_states::GameMap;
using game_states::GameMiniStateMapBrowse;
using game_states::GameMiniStateMapShowHint;
using game_states::GameStateMap;
using game_states::GameStatePlay;

// Starts its tests on the play screen, since the map is reached from there.
class MapScreenTest : public map_test::MapFixture {
protected:
    void SetUp() override {
        // The base must set up first: toPlay needs a running game to tap through.
        MapFixture::SetUp();
        toPlay();
    }
    bool stripsAre(std::vector<double> folds) const {
        for (int i = 0; i < GameStateMap::NUM_FOLDS; ++i) {
            if (std::abs(map()->strip(i)->fold() - folds[static_cast<std::size_t>(i)]) > 1e-9) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(MapScreenTest, TheMapUnfoldsOverThePlayScreenInFourStripsAndDisposesIt) {
    GameStatePlay* play = stateAs<GameStatePlay>();
    requestMap();
    GameStateMap* screen = map();
    ASSERT_TRUE(screen);
    // The play screen stays beneath, unmoved, until the map has unfolded.
    ASSERT_EQ(machine()->outgoingState(), play);
    EXPECT_EQ(play->alpha(), 1);
    // A higher child index is drawn in front, so the map covers the play screen from the start.
    EXPECT_GT(screen->parent()->getChildIndex(screen), screen->parent()->getChildIndex(play));
    EXPECT_TRUE(dynamic_cast<GameMiniStateMapBrowse*>(machine()->miniState()));

    // Frame by frame: strip i unfolds in frames 8 + 8i to 16 + 8i; the live map shows in
    // frame 40, when the fold layer starts fading out and the buttons in; at 48 the play
    // screen goes.
    for (int frame = 0; frame <= GameStateMap::MOVE_FR; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Frame 0 is the state right after the request, so it is checked before anything is
        // stepped.
        if (frame > 0) harness->step(1);
        for (int i = 0; i < GameStateMap::NUM_FOLDS; ++i) {
            const double fold = screen->strip(i)->fold();
            // Strip 2, for example, begins at 8 + 16 = 24 and is flat at 32. The last strip ends
            // at 8 + 24 + 8 = 40, the frame in which the live map takes over.
            const int begin = 8 + 8 * i;
            if (frame <= begin) {
                EXPECT_EQ(fold, 1) << "strip " << i;
            } else if (frame >= begin + 8) {
                EXPECT_EQ(fold, 0) << "strip " << i;
            } else {
                EXPECT_GT(fold, 0) << "strip " << i;
                EXPECT_LT(fold, 1) << "strip " << i;
            }
        }
        EXPECT_EQ(view()->visible(), frame >= 40);
        // One frame later than the live map: at 40 the buttons are still at alpha 0 and count as
        // hidden.
        EXPECT_EQ(screen->ui_sprt()->visible(), frame > 40);
        if (frame <= 40) {
            EXPECT_EQ(screen->ui_sprt()->alpha(), 0);
            EXPECT_EQ(screen->mapFolds_sprt()->alpha(), 1);
        } else if (frame < 48) {
            EXPECT_GT(screen->ui_sprt()->alpha(), 0);
            EXPECT_LT(screen->mapFolds_sprt()->alpha(), 1);
        }
        EXPECT_EQ(machine()->outgoingState() == play, frame < 48);
    }
    EXPECT_EQ(screen->ui_sprt()->alpha(), 1);
    EXPECT_EQ(screen->mapFolds_sprt()->alpha(), 0);
    EXPECT_FALSE(screen->mapFolds_sprt()->visible());
    // The engine has left the old play screen together with it, and the game state was saved on
    // the way.
    EXPECT_EQ(GameEngine::instance()->parent(), nullptr);
    EXPECT_TRUE(harness->savedFile(GameDataAir::GAME_STATE_FILE));
}

TEST_F(MapScreenTest, TheButtonsTakeNoTapsBeforeFrame40) {
    requestMap();
    // Frame 20 lies in the middle of the unfolding, well before the buttons appear.
    harness->step(20);
    harness->tap(HINT_X, CORNER_Y);
    harness->tap(CLOSE_X, CORNER_Y);
    EXPECT_TRUE(map());
    EXPECT_TRUE(dynamic_cast<GameMiniStateMapBrowse*>(machine()->miniState()));
    // Together with the 20 frames above this passes frame 40, and the same tap on the hint button
    // now works.
    harness->step(30);
    harness->tap(HINT_X, CORNER_Y);
    EXPECT_TRUE(dynamic_cast<GameMiniStateMapShowHint*>(machine()->miniState()));
}

TEST_F(MapScreenTest, TheMapTakesNoTouchesUntilTheUnfoldHasEnded) {
    // Without a last visited scene the map opens at 0, 0, so a drag that got through would show as
    // another position.
    setLastVisited(nullptr);
    requestMap();
    GameStateMap* screen = map();
    ASSERT_TRUE(screen);
    // A drag under the strips, and one begun there that goes on after the unfold has ended.
    harness->step(20);
    harness->press(FREE_X, FREE_Y);
    harness->move(FREE_X + 40, FREE_Y + 10);
    harness->move(FREE_X + 80, FREE_Y + 20);
    harness->release(FREE_X + 80, FREE_Y + 20);
    harness->step(5);
    // This finger goes down during the unfolding and is still down when it ends. Its later move
    // must not scroll the map, because the touch began while the map took none.
    harness->press(FREE_X, FREE_Y);
    harness->step(GameStateMap::MOVE_FR);
    ASSERT_EQ(machine()->outgoingState(), nullptr);
    harness->move(FREE_X + 40, FREE_Y + 10);
    harness->release(FREE_X + 40, FREE_Y + 10);
    // Leaves time for a delayed movement to show before the position is read.
    harness->step(30);
    EXPECT_EQ(view()->posX(), 0);
    EXPECT_EQ(view()->posY(), 0);
    // The play screen beneath got none of them either, and the map answers the next touch.
    EXPECT_EQ(machine()->outgoingState(), nullptr);
    // The same drag with a new touch does move the map, so the zeros above come from refused input
    // and not from a spot that cannot be dragged.
    harness->press(FREE_X, FREE_Y);
    harness->move(FREE_X + 40, FREE_Y + 10);
    harness->release(FREE_X + 40, FREE_Y + 10);
    EXPECT_NE(view()->posX(), 0);
}

TEST_F(MapScreenTest, CloseFoldsTheMapAwayOverANewPlayScreenShowingWhereItWasLeft) {
    openMap();
    GameStateMap* screen = map();
    // The machine lets go of the map when the fold ends, yet its fields are read after that. This
    // reference keeps it alive.
    auto keep = screen->shared_from_this();
    // A position unlike the opening one, so that a return to the start would be noticed during the
    // fold.
    view()->moveTo({-300, 40});
    const int plays = countLines("GAME STATE PLAY");
    harness->tap(CLOSE_X, CORNER_Y);
    ASSERT_TRUE(stateAs<GameStatePlay>());
    EXPECT_EQ(countLines("GAME STATE PLAY"), plays + 1);
    EXPECT_EQ(machine()->miniState(), nullptr);
    EXPECT_EQ(machine()->outgoingState(), screen);
    // Until the play screen is ready the map stays as it is.
    ASSERT_TRUE(stepUntil([this] { return state()->parent() != nullptr; }, 600));
    GameStateBase* play = state();
    // The play screen lies beneath the map and does not fade.
    EXPECT_LT(play->parent()->getChildIndex(play), play->parent()->getChildIndex(screen));
    EXPECT_EQ(play->alpha(), 1);
    // The fold began in the pass that made the play screen ready: frame 1 when the tweens of
    // that pass ran after it began (the fold layer's fade-in has taken a step), else frame 0.
    const int first = screen->mapFolds_sprt()->alpha() > 0 ? 1 : 0;
    for (int frame = first; frame <= GameStateMap::MOVE_FR; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame > first) harness->step(1);
        // In the last frame the map is no longer the outgoing state, so the checks for a running
        // fold do not apply. The lines after the loop cover it.
        if (frame == GameStateMap::MOVE_FR) break;
        ASSERT_EQ(machine()->outgoingState(), screen);
        for (int i = 0; i < GameStateMap::NUM_FOLDS; ++i) {
            const double fold = screen->strip(i)->fold();
            // The order of opening is reversed: strip 3 folds first, in frames 8 to 16, and strip
            // 0 last, in frames 32 to 40.
            const int begin = 8 + 8 * (3 - i);
            if (frame <= begin) {
                EXPECT_EQ(fold, 0) << "strip " << i;
            } else if (frame >= begin + 8) {
                EXPECT_EQ(fold, 1) << "strip " << i;
            } else {
                EXPECT_GT(fold, 0) << "strip " << i;
            }
        }
        // Live map and buttons go at frame 8, just as the first strip begins to fold, when the
        // fold layer has reached full alpha and hides the exchange.
        EXPECT_EQ(screen->map()->visible(), frame < 8);
        EXPECT_EQ(screen->ui_sprt()->visible(), frame < 8);
        EXPECT_EQ(screen->mapFolds_sprt()->alpha() == 1, frame >= 8 && frame <= 40);
        // The map was left where the player scrolled it.
        EXPECT_EQ(screen->map()->posX(), -300);
    }
    EXPECT_EQ(machine()->outgoingState(), nullptr);
    EXPECT_EQ(screen->parent(), nullptr);
    EXPECT_EQ(play->alpha(), 1);
    // The engine now belongs to the new play screen, not to the one the map was opened from.
    EXPECT_EQ(GameEngine::instance()->parent(), play);
}

TEST_F(MapScreenTest, ADoubleCloseOrACloseThenHintGiveOnePlayScreen) {
    for (const bool thenHint : {false, true}) {
        SCOPED_TRACE(thenHint ? "close, hint" : "close, close");
        openMap();
        const int plays = countLines("GAME STATE PLAY");
        UiButton* close = map()->button("close_btn");
        UiButton* hint = map()->button("hint_btn");
        // Owns the old map while its raw button pointers are still used, also after the first
        // event has changed the state.
        auto keep = map()->shared_from_this();
        // Sent to the buttons directly, with no frame between the two events. Taps would go
        // through touch handling, which no longer reaches the buttons after close.
        close->dispatchEventWith(platform::event_type::kTriggered, true);
        (thenHint ? hint : close)->dispatchEventWith(platform::event_type::kTriggered, true);
        EXPECT_EQ(countLines("GAME STATE PLAY"), plays + 1);
        EXPECT_EQ(machine()->miniState(), nullptr);
        EXPECT_FALSE(keep.get() == state());
        // Both buttons are out of reach once close has been pressed.
        EXPECT_FALSE(static_cast<GameStateMap*>(keep.get())->ui_sprt()->touchable());
        // The next pass opens the map again and needs a play screen whose change has ended.
        ASSERT_TRUE(stepUntil([this] { return machine()->outgoingState() == nullptr; }, 900));
        EXPECT_EQ(machine()->miniState(), nullptr);
        ASSERT_TRUE(stateAs<GameStatePlay>());
    }
}

// The view moves so that the middle of a 128 x 96 scene picture lies at 256, 256. For
// "village/square" that is x = 256 - 128 - 64 = 64 and y = 256 - 192 - 48 = 16. A scene on no map,
// or no scene at all, leaves the view at 0, 0.
TEST_F(MapScreenTest, OpensCentredOnTheLastVisitedSceneOrAtTheOrigin) {
    visit("village/square");  // mapPos 1,2: top left (128, 192)
    struct Case {
        const char* lastVisited;  // null: no attribute
        double x, y;
    } cases[] = {
        {nullptr, 0, 0},
        {"village/square", 256 - 128 - 64, 256 - 192 - 48},
        {"village/book", 0, 0},                            // on no map
        {"woods/hollow", 256 - 384 - 64, 256 - 192 - 48},  // not visited: hidden, still there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastVisited ? c.lastVisited : "none");
        setLastVisited(c.lastVisited);
        requestMap();
        ASSERT_TRUE(view());
        EXPECT_EQ(view()->posX(), c.x);
        EXPECT_EQ(view()->posY(), c.y);
        // The close button answers only after the unfolding, so that has to end before closeMap
        // can work.
        harness->step(GameStateMap::MOVE_FR + 1);
        closeMap();
    }
}

TEST_F(MapScreenTest, ADoubleTapInBrowseFindsTheLastVisitedSceneWithTheMarker) {
    visit("woods/path");  // mapPos 2,2
    setLastVisited(nullptr);
    openMap();
    EXPECT_EQ(view()->posX(), 0);
    // Set while the map is already open: the double tap must look up the scene when it happens,
    // not use what was known at opening.
    setLastVisited("woods/path");
    harness->tap(FREE_X, FREE_Y);
    harness->tap(FREE_X, FREE_Y);
    // The view glides, so the target is reached only after this many frames: x = 256 - 256 - 64 =
    // -64 and y = 16.
    harness->step(GameMiniStateMapBrowse::CENTER_FR);
    EXPECT_EQ(view()->posX(), 256 - 256 - 64);
    EXPECT_EQ(view()->posY(), 256 - 192 - 48);
    // The marker is placed in map coordinates, at the middle of the picture: 320, 240. It does not
    // depend on how far the view has scrolled.
    EXPECT_EQ(view()->markerPos_pt().x, 256 + 64);
    EXPECT_EQ(view()->markerPos_pt().y, 192 + 48);
    harness->step(60);
    EXPECT_TRUE(view()->marker()->part(3)->visible());
}

}  // namespace
