/*
 * Drives GameStateMachine through screen changes and compares the order of calls with an expected
 * journal. The test screens and mini states write their calls to one shared list, and the layer's
 * children show which screens are displayed and how they are stacked. Two static switches decide
 * whether a screen reports itself ready and its moves done at once, or leaves that to the test.
 * With both on, a whole hand-over finishes inside setState(); with one off, a test can stop
 * halfway and send late, repeated or foreign reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/GameUtils.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "platform/assets/AssetManager.h"

namespace {

std::vector<std::string> journal;

// A screen whose readiness and moves the test controls.
class TestScreen : public GameStateBase {
public:
    // Static because setState() creates the screen and runs init() before the test can reach the
    // object. When false, the test dispatches Complete itself.
    static inline bool completeInInit = true;
    static inline bool reportMoves = true;  // false: moves wait for finishMove()

    virtual std::string tag() const = 0;
    void init(GameStateMachine* machine) override {
        GameStateBase::init(machine);
        // Written before Complete goes out, since that event can start the moves within the same
        // call: "B init" has to come before "A out ScreenB".
        journal.push_back(tag() + " init");
        addEventListener("finish", platform::EventHandler(this, &TestScreen::finishCb));
        if (completeInInit) dispatchEventWith(platform::event_type::kComplete);
    }
    void moveIn(const std::optional<std::string>& old) override {
        journal.push_back(tag() + " in " + (old ? shortName(*old) : "null"));
        if (reportMoves) GameStateBase::moveIn(old);
    }
    void moveOut(const std::string& next) override {
        journal.push_back(tag() + " out " + shortName(next));
        // The base call reports the move as done at once, which lets the machine dispose this
        // screen before the call returns; skipping it keeps the hand-over open.
        if (reportMoves) GameStateBase::moveOut(next);
    }
    void dispose() override {
        journal.push_back(tag() + " dispose");
        GameStateBase::dispose();
    }
    // Reports from inside one of the screen's own handlers, as a tween completion would.
    void finishCb(platform::Event&) {
        if (_gameStateMachine) _gameStateMachine->stateMovedOutCb(this);
        // By now the machine may have disposed this screen, so the line reads its members to show
        // that the object still exists.
        journal.push_back(tag() + " after report, disposed=" + (isDisposed() ? "1" : "0"));
    }
    // Keeps what follows the last colon: "(anonymous namespace)::ScreenB" becomes "ScreenB".
    // Without a colon rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    static std::string shortName(const std::string& name) {
        return name.substr(name.rfind(':') + 1);
    }
};

struct ScreenA : TestScreen {
    std::string tag() const override { return "A"; }
};
struct ScreenB : TestScreen {
    std::string tag() const override { return "B"; }
};
struct ScreenC : TestScreen {
    std::string tag() const override { return "C"; }
};

struct TestMini : GameMiniStateBase {
    // Not reset between tests, so ids depend on which tests ran before; expected texts are built
    // from a real id.
    static inline int made = 0;
    int id = ++made;
    GameStateBase* parent() const { return _gameStateParent; }
    void init(GameStateMachine* machine, GameStateBase* parentState) override {
        GameMiniStateBase::init(machine, parentState);
        journal.push_back("mini" + std::to_string(id) + " init");
    }
    void dispose() override {
        journal.push_back("mini" + std::to_string(id) + " dispose");
        GameMiniStateBase::dispose();
    }
};

class GameStateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        // Both switches are static and tests leave them changed, so they are set back before each
        // test.
        TestScreen::completeInInit = true;
        TestScreen::reportMoves = true;
        layer = std::make_shared<platform::Sprite>();
        machine = std::make_unique<GameStateMachine>(layer.get(), 1024, 768);
    }
    void TearDown() override { journal.clear(); }

    // Lists the tags in child order, the lowest screen first. The reference cast throws
    // std::bad_cast if a child is not a TestScreen.
    std::vector<std::string> onLayer() const {
        std::vector<std::string> tags;
        for (const auto& child : layer->children()) {
            tags.push_back(dynamic_cast<TestScreen&>(*child).tag());
        }
        return tags;
    }
    using Journal = std::vector<std::string>;

    // Declared before the machine, which is given a raw pointer to it: members are destroyed in
    // reverse order, so the machine goes first.
    std::shared_ptr<platform::Sprite> layer;
    std::unique_ptr<GameStateMachine> machine;
};

TEST_F(GameStateMachineTest, FirstScreenMovesInFromNothing) {
    machine->setState<ScreenA>();
    EXPECT_EQ(journal, (Journal{"A init", "A in null"}));
    EXPECT_EQ(onLayer(), (Journal{"A"}));
    EXPECT_EQ(machine->state()->stateName(), GameUtils::getClassName<ScreenA>());
}

TEST_F(GameStateMachineTest, DefaultMoveOutRemovesTheOldScreenBeforeTheNewOneIsAdded) {
    machine->setState<ScreenA>();
    journal.clear();
    machine->setState<ScreenB>();
    // A reports its move out at once and is gone before B moves in, so B is told of no old screen.
    EXPECT_EQ(journal, (Journal{"B init", "A out ScreenB", "A dispose", "B in null"}));
    EXPECT_EQ(onLayer(), (Journal{"B"}));
    EXPECT_EQ(machine->outgoingState(), nullptr);
}

TEST_F(GameStateMachineTest, BothScreensMoveAndTheFirstReportEndsTheHandOver) {
    machine->setState<ScreenA>();
    TestScreen::reportMoves = false;
    auto* a = machine->state();
    machine->setState<ScreenB>();
    auto* b = machine->state();
    EXPECT_EQ(onLayer(), (Journal{"A", "B"}));
    EXPECT_EQ(journal.back(), "B in ScreenA");
    journal.clear();
    machine->stateMovedInCb(a);  // an outgoing screen's moved-in report is ignored
    EXPECT_EQ(onLayer(), (Journal{"A", "B"}));
    machine->stateMovedOutCb(a);
    machine->stateMovedInCb(b);  // finds nothing left to remove
    EXPECT_EQ(journal, (Journal{"A dispose"}));
    EXPECT_EQ(onLayer(), (Journal{"B"}));
}

TEST_F(GameStateMachineTest, OnTopClearedPutsTheNewScreenBeneath) {
    machine->setState<ScreenA>();
    TestScreen::reportMoves = false;
    machine->setState<ScreenB>(false);
    EXPECT_EQ(onLayer(), (Journal{"B", "A"}));
}

TEST_F(GameStateMachineTest, SetStateDuringAHandOverDropsTheScreenStillMovingOut) {
    machine->setState<ScreenA>();
    TestScreen::reportMoves = false;
    machine->setState<ScreenB>();
    journal.clear();
    machine->setState<ScreenC>();
    // Room is kept for one outgoing screen: A is dropped before C is even initialised, and B,
    // itself still moving in, takes the outgoing place.
    EXPECT_EQ(journal, (Journal{"A dispose", "C init", "B out ScreenC", "C in ScreenB"}));
    EXPECT_EQ(onLayer(), (Journal{"B", "C"}));
}

TEST_F(GameStateMachineTest, TwiceBeforeReadyAndALateCompleteFromTheDemotedScreen) {
    machine->setState<ScreenA>();
    TestScreen::completeInInit = false;
    TestScreen::reportMoves = false;
    machine->setState<ScreenB>();
    auto* b = machine->state();
    machine->setState<ScreenC>();
    auto* c = machine->state();
    // The second setState() dropped A, and neither B nor C has reported itself ready, so nothing
    // is on the layer.
    EXPECT_TRUE(onLayer().empty());
    EXPECT_EQ(machine->outgoingState(), b);

    journal.clear();
    b->dispatchEventWith(platform::event_type::kComplete);  // demoted: must start nothing
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(onLayer().empty());

    c->dispatchEventWith(platform::event_type::kComplete);
    c->dispatchEventWith(platform::event_type::kComplete);  // only the first counts
    EXPECT_EQ(journal, (Journal{"B out ScreenC", "C in ScreenB"}));
    EXPECT_EQ(onLayer(), (Journal{"C"}));
}

TEST_F(GameStateMachineTest, AReportFromAStrangerIsIgnored) {
    machine->setState<ScreenA>();
    auto stranger = std::make_shared<ScreenC>();
    TestScreen::reportMoves = false;
    machine->setState<ScreenB>();
    machine->stateMovedOutCb(stranger.get());
    machine->stateMovedInCb(stranger.get());
    EXPECT_EQ(onLayer(), (Journal{"A", "B"}));
    EXPECT_NE(machine->outgoingState(), nullptr);
}

TEST_F(GameStateMachineTest, AScreenDisposedInsideItsOwnHandlerStaysSafe) {
    machine->setState<ScreenA>();
    TestScreen::reportMoves = false;
    machine->setState<ScreenB>();
    platform::EventDispatcher* a = machine->outgoingState();
    journal.clear();
    // The event runs finishCb on A, which reports A as moved out; the machine disposes A while
    // that handler is still running, so the dispatch has to keep the object alive until it
    // returns.
    a->dispatchEventWith("finish");  // the machine drops its last reference inside
    EXPECT_EQ(journal, (Journal{"A dispose", "A after report, disposed=1"}));
    EXPECT_EQ(onLayer(), (Journal{"B"}));
}

TEST_F(GameStateMachineTest, MiniStatesAreDisposedBeforeTheirSuccessors) {
    machine->setState<ScreenA>();
    journal.clear();
    auto first = machine->setMiniState<TestMini>();
    EXPECT_EQ(first->parent(), machine->state());
    machine->setMiniState<TestMini>();
    machine->setState<ScreenB>();
    const std::string one = std::to_string(first->id);
    const std::string two = std::to_string(first->id + 1);
    // A new screen counts as a successor too: the second mini state is disposed before B is
    // initialised.
    EXPECT_EQ(journal, (Journal{"mini" + one + " init", "mini" + one + " dispose",
                                "mini" + two + " init", "mini" + two + " dispose", "B init",
                                "A out ScreenB", "A dispose", "B in null"}));
    EXPECT_EQ(machine->miniState(), nullptr);
}

TEST_F(GameStateMachineTest, DisposeDisposesMiniCurrentAndOutgoing) {
    machine->setState<ScreenA>();
    TestScreen::reportMoves = false;
    machine->setState<ScreenB>();
    machine->setMiniState<TestMini>();
    journal.clear();
    machine->dispose();
    // The size check guards the indexing below. Entry 0, the mini state, is left out because its
    // text holds the running id.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1], "B dispose");
    EXPECT_EQ(journal[2], "A dispose");
    EXPECT_EQ(machine->state(), nullptr);
}

TEST_F(GameStateMachineTest, ScreensAndMiniStatesAreHandedTheMachinesServicesUntilDisposed) {
    platform::AssetManager assetManager(2);
    SoundManager musicManager;
    SoundManager sfxManager;
    platform::AssetManager* assets = &assetManager;
    SoundManager* music = &musicManager;
    SoundManager* sfx = &sfxManager;
    ScreenServices services{assets, music, sfx, [] { return 1234.0; }, std::nullopt, {}};
    machine->setServices(services);
    machine->setState<ScreenA>();
    auto mini = machine->setMiniState<TestMini>();
    // Holding a shared pointer keeps the screen readable after machine->dispose() has let it go.
    auto screen = std::static_pointer_cast<GameStateBase>(layer->children().front());
    for (const ScreenServices* handed : {&screen->services(), &mini->services()}) {
        EXPECT_EQ(handed->assetManager, assets);
        EXPECT_EQ(handed->musicManager, music);
        EXPECT_EQ(handed->sfxManager, sfx);
        ASSERT_TRUE(handed->gameTimeMs);
        EXPECT_EQ(handed->gameTimeMs(), 1234.0);
    }
    machine->dispose();
    EXPECT_EQ(screen->services().assetManager, nullptr);
    EXPECT_EQ(screen->services().sfxManager, nullptr);
    EXPECT_FALSE(screen->services().gameTimeMs);
}

}  // namespace
