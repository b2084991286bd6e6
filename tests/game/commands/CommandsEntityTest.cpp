/*
 * Sends XML commands to entities and held items in a shown scene and checks the callbacks fired,
 * the state left behind and the pass in which a change lands. A typical case empties the record of
 * callbacks with fired(), hands its command to run(), which steps one pass itself, and then reads
 * fired() again. Frame counts therefore stand at 1 when run() returns, and at 0 where
 * make()->execute() carries out a command without a pass. The cases of a table share one engine,
 * so selections, item counts and recorded names carry over unless a case resets them.
 */
#include <cmath>
#include <set>
#include <string>

#include "EngineFixture.h"
#include "common/Enums.h"
#include "core/GameInventory.h"

namespace commands_test {
namespace {

using Names = std::set<std::string>;
using EntityCommandsTest = EngineFixture;

TEST_F(EntityCommandsTest, DelaysCountFromThePassInWhichTheCallbackFired) {
    auto box = entity("box");
    struct Case {
        const char* callback;
        int passesUntilRun;
    } cases[] = {
        // Fired outside the walk (as a touch fires it): the first pass after it counts 1.
        {"delayedCb", 3},
        // Fired by a command inside the walk of pass 1: that pass counts 1 for its commands.
        {"chainCb", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        // The first case leaves the variable at 1. Without this reset the second loop would end at
        // once with 0 passes.
        GameVars::instance().setVar("delayed", 0.0);
        box->triggerCallback(c.callback, box);
        int passes = 0;
        // The limit of 10 turns a command that never runs into a failed comparison with 3 instead
        // of an endless loop.
        while (GameVars::instance().getNumber("delayed") != 1 && passes < 10) {
            pass();
            ++passes;
        }
        EXPECT_EQ(passes, c.passesUntilRun);
    }
    // The chain ran its inner callback in pass 1, so its delay of 3 ended 2 passes later,
    // while the callback fired directly waited 3 whole passes.
}

// The command keeps as many of the newest records as it is given names, then compares them in
// order. With x,a,b,c recorded and three names, x is dropped and a,b,c matches. The records a,b
// are too few and c,b,a has the wrong order; both fail and stay as they were.
TEST_F(EntityCommandsTest, SolveSequenceKeepsTheLastNamesAndFiresItsCallbacks) {
    struct Case {
        std::vector<std::string> recorded;
        Names fired;
        std::vector<std::string> left;
    } cases[] = {
        {{"x", "a", "b", "c"}, {"goodCb"}, {"a", "b", "c"}},
        {{"a", "b"}, {"badCb"}, {"a", "b"}},
        {{"c", "b", "a"}, {"badCb"}, {"c", "b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded.size());
        // Records outlive a case: the a,b,c left by the first would turn the second into
        // a,b,c,a,b, whose last three are c,a,b instead of the expected a,b.
        engine->solveSequence({});  // an empty list keeps no records
        ASSERT_TRUE(engine->sequence_vec().empty());
        for (const std::string& name : c.recorded) engine->addToSequence(name);
        // Reading the callbacks also empties their record, so the set compared below holds just
        // what this command fired.
        fired();
        run(R"(<command name="solveSequence"><args entities="a,b,c" failedCb="badCb"
                succeededCb="goodCb"/></command>)");
        EXPECT_EQ(fired(), c.fired);
        EXPECT_EQ(engine->sequence_vec(), c.left);
    }
}

// Names and states are paired by position, and one bad pair is enough to fail: in the second case
// s1 and s2 match, but digit3 is in s0 and not in s1. A name that no entity has fails too, which
// is what the space in front of " digit2" causes, although its states would match.
TEST_F(EntityCommandsTest, SolvePuzzleComparesEveryNamedEntityWithItsState) {
    entity("digit1")->setState("s1");
    entity("digit2")->setState("s2");
    entity("digit3")->setState("s0");
    struct Case {
        const char* entities;
        const char* states;
        const char* fired;
    } cases[] = {
        {"digit1,digit2,digit3", "s1,s2,s0", "succeededCb"},
        {"digit1,digit2,digit3", "s1,s2,s1", "failedCb"},
        {"digit1,digit2,digit3", "s1,s2", "failedCb"},  // fewer states than names
        {"digit1,nobody", "s1,s0", "failedCb"},
        {"digit1, digit2", "s1,s2", "failedCb"},  // names are not trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entities) + " / " + c.states);
        fired();
        run(std::string("<command name=\"solvePuzzle\"><args entities=\"") + c.entities +
            "\" states=\"" + c.states + "\"/></command>");
        EXPECT_EQ(fired(), Names{c.fired});
    }
}

TEST_F(EntityCommandsTest, SolvePuzzleIsFalseInASceneWithoutAStateNode) {
    writeScene("test/nonode", roomXml());
    loadAndShow("test/nonode");
    // Without saved states the entities start with none.
    entity("box")->setState("s0");
    // The entity really is in the wanted state s0, so a look at the live entity alone would report
    // success. That failedCb fires shows that the scene's saved state node takes part in the
    // verdict.
    entity("digit1")->setState("s0");
    fired();
    run(R"(<command name="solvePuzzle"><args entities="digit1" states="s0"/></command>)");
    EXPECT_EQ(entity("digit1")->stateName(), "s0");
    EXPECT_EQ(fired(), Names{"failedCb"});
}

// There are three outcomes: a true comparison fires callbackA, a false one callbackB, and an
// expression without a comparison fires neither. A bare variable name belongs to the last kind, so
// it fires nothing even though the variable holds 1.
TEST_F(EntityCommandsTest, ConditionalPicksACallbackByTheExpressionAndUsesTheInvoker) {
    struct Case {
        const char* expression;
        double mapPickedUp;
        Names fired;
    } cases[] = {
        {"game_var_is_map_picked_up==1", 1, {"cbA"}}, {"game_var_is_map_picked_up==1", 0, {"cbB"}},
        {"game_var_is_map_picked_up<=0", 0, {"cbA"}}, {"game_var_is_map_picked_up<=0", 1, {"cbB"}},
        {"game_var_is_map_picked_up", 1, {}},         {"", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expression) + " with " + std::to_string(c.mapPickedUp));
        GameVars::instance().setVar(Enums::GAME_VAR_IS_MAP_PICKED_UP, c.mapPickedUp);
        fired();
        run(std::string("<command name=\"conditional\"><args expression=\"") + c.expression +
            "\" callbackA=\"cbA\" callbackB=\"cbB\"/></command>");
        EXPECT_EQ(fired(), c.fired);
    }
    // The invoker plays the feedback of the callback it names.
    run(R"(<command name="conditional"><args expression="x1==1" callbackA="invSwordCb"
            callbackB="invSwordCb"/></command>)",
        "box", "digit1");
    // Both callback arguments name invSwordCb, so the result of x1==1 does not matter here. The
    // receiver is box and the invoker digit1, and the animation must show up on digit1.
    EXPECT_EQ(entity("digit1")->anim(), "b");
}

// Runs six commands with each of two receivers, neither of which names an entity, and looks at the
// result once at the end. A failing check there does not tell which of the twelve runs caused it.
// Had setParams reached the box, its x would be 99 instead of 10.
TEST_F(EntityCommandsTest, EntityCommandsWithoutAnEntityReceiverDoNothing) {
    for (const char* receiver : {"gameEngine", ""}) {
        SCOPED_TRACE(receiver);
        for (const char* xml :
             {R"(<command name="setState"><args state="s2"/></command>)",
              R"(<command name="triggerCallback"><args callback="customCb"/></command>)",
              R"(<command name="setParams"><args pos="99,99"/></command>)",
              R"(<command name="unlock"/>)", R"(<command name="open"/>)",
              R"(<command name="addToSequence"/>)"}) {
            run(xml, receiver);
        }
    }
    EXPECT_EQ(entity("box")->stateName(), "s0");
    EXPECT_EQ(entity("box")->x(), 10);
    EXPECT_EQ(fired(), Names{});
    EXPECT_TRUE(engine->sequence_vec().empty());
}

// One repeat with yoyo makes 180 frames: 90 up from 0.2 to 1.0 and 90 back. At frame 45 the linear
// ease gives 0.2 + 0.8 * 45 / 90 = 0.6.
TEST_F(EntityCommandsTest, TweenParamsRepeatsWithYoyoAndTakesTheNamedEase) {
    auto box = entity("box");
    box->setAlpha(0.2);
    run(R"(<command name="tweenParams"><args durationFrames="90" alpha="1.0" repeat="1"
            yoyo="true" easeFunc="Linear.easeInOut"/></command>)");
    pass(44);  // 45 frames of the tween, counting the one run() stepped
    EXPECT_NEAR(box->alpha(), 0.6, 1e-9);
    pass(45);
    EXPECT_NEAR(box->alpha(), 1.0, 1e-9);
    // Frames 91 to 180 are the way back. The ten passes after them would show a third leg if the
    // repeat were counted wrongly.
    pass(90);
    EXPECT_NEAR(box->alpha(), 0.2, 1e-9);
    pass(10);
    EXPECT_NEAR(box->alpha(), 0.2, 1e-9);  // ran twice, then ended

    struct Case {
        const char* ease;
        double halfway;
    } cases[] = {{"Linear.easeNone", 50},
                 {"Quad.easeOut", 75},
                 {"Nope.easeOut", 75},
                 {"Linear", 75},
                 {"", 75}};
    // run() steps frame 1 and pass(4) frames 2 to 5, half of the 10. Linear gives 50 there, while
    // Quad.easeOut gives 1 - 0.5 * 0.5 = 0.75 of the way, so 75. An unknown name, a name without
    // its second part and an empty one give 75 as well, the value of the default ease. The extra
    // arguments "nothing" and "label" must not disturb the tween of x.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        // The case before left x at 100, and a tween from 100 to 100 would reveal nothing about
        // its ease.
        box->setX(0);
        run(std::string(R"(<command name="tweenParams"><args durationFrames="10" x="100" )") +
            "easeFunc=\"" + c.ease + "\" nothing=\"5\" label=\"7\"/></command>");
        pass(4);
        EXPECT_NEAR(box->x(), c.halfway, 1e-9);
        pass(5);
        EXPECT_NEAR(box->x(), 100, 1e-9);
    }
}

TEST_F(EntityCommandsTest, TweenParamsAutoAlphaHidesAtZeroAndRotationIsInDegrees) {
    auto box = entity("box");
    run(R"(<command name="tweenParams"><args durationFrames="4" autoAlpha="0.0"
            rotationAng="90" easeFunc="Bounce.easeOut"/></command>)");
    // Only frame 1 of 4 has run, so alpha is still above 0 and the box must not be hidden yet. It
    // disappears when alpha arrives at 0 in frame 4.
    EXPECT_TRUE(box->visible());
    pass(3);
    EXPECT_EQ(box->alpha(), 0);
    EXPECT_FALSE(box->visible());
    EXPECT_NEAR(box->rotationAng(), 90, 1e-9);
}

TEST_F(EntityCommandsTest, TweenParamsWithoutADurationLandsInTheCommandsOwnPass) {
    auto box = entity("box");
    box->setX(0);
    box->setAlpha(1);
    // A running tween of x is taken over, not left to pull x back.
    run(R"(<command name="tweenParams"><args durationFrames="50" x="300"/></command>)");
    // Calling execute() directly leaves no pass between the command and the checks, so the values
    // must be set by the command itself. The end values hold although repeat and yoyo are given:
    // no way back to x = 0 is played.
    make(R"(<command name="tweenParams"><args x="100" autoAlpha="0" repeat="2"
            yoyo="true"/></command>)",
         "box")
        ->execute();
    EXPECT_EQ(box->x(), 100);
    EXPECT_EQ(box->alpha(), 0);
    EXPECT_FALSE(box->visible());
    // These passes give the older 50-frame tween towards 300 the chance to move x again, which it
    // must not do.
    pass(5);
    EXPECT_EQ(box->x(), 100);
    EXPECT_EQ(box->alpha(), 0);
    EXPECT_FALSE(box->visible());
}

TEST_F(EntityCommandsTest, TweenParamsSetsPropertiesThatAreNotNumbersWhenItEnds) {
    auto box = entity("box");
    ASSERT_TRUE(box->visible());
    log.clear();
    run(R"(<command name="tweenParams"><args durationFrames="10" x="40" visible="false"
            y="ten"/></command>)");
    pass(8);
    EXPECT_TRUE(box->visible());  // frame 9 of 10
    pass();
    EXPECT_EQ(box->x(), 40);
    EXPECT_FALSE(box->visible());
    // Exactly one line is expected, the one about y. The value "false" for visible is no number
    // either, but it is a valid value for that property and must not be logged. The ASSERT also
    // protects the access to log[0].
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"ten\" for y of box is not a number"), std::string::npos) << log[0];
}

TEST_F(EntityCommandsTest, AnUnknownEaseIsLoggedOnceAndGivesTheDefault) {
    auto box = entity("box");
    log.clear();
    // The second round uses the same unknown name again: the box must move by the default ease as
    // before, but without another log line.
    for (int i = 0; i < 2; ++i) {
        box->setX(0);
        run(R"(<command name="tweenParams"><args durationFrames="10" x="100"
                easeFunc="Elastic.easeOut"/></command>)");
        pass(4);
        EXPECT_NEAR(box->x(), 75, 1e-9);  // the default ease halfway
        // Steps frames 6 to 10, so the tween has ended before the next round puts x back to 0.
        pass(5);
    }
    EXPECT_EQ(log, (std::vector<std::string>{
                       "tweenParams: unknown ease \"Elastic.easeOut\", the default ease is used"}));
}

// Starts with the key held and nothing selected.
class ItemCommandsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A failed ASSERT in the base SetUp() ends just that function and returns here. Without
        // this check the lines below would use an engine that may not have been set up.
        if (HasFatalFailure()) return;
        engine->pickUpItem("box", "invKey", 1);
        engine->selectItem("invKey");
        ASSERT_EQ(engine->selectedItemName_str(), "invKey");
        engine->deselectItem();
        // Gives the engine time to finish what picking up and selecting started. The fired() after
        // it drops the callbacks recorded so far, so a test begins with an empty record.
        pass(60);
        fired();
    }
    // A named item is first picked up with one more use, so it can be selected even if an earlier
    // case used it up. Counts therefore grow from case to case, and tests should compare
    // differences. A failed ASSERT here leaves only this helper, not the calling test.
    void select(const std::string& item) {
        if (item.empty()) {
            engine->deselectItem();
            return;
        }
        engine->pickUpItem("box", item, 1);
        engine->selectItem(item);
        ASSERT_EQ(engine->selectedItemName_str(), item);
    }
    // The result is null once an item has been used up and removed, so callers that may have spent
    // the last use must test it.
    std::shared_ptr<GameEntity> held(const std::string& item) {
        return engine->inventory()->getEntityByName(item);
    }
};

// An empty withItem needs no selection and costs nothing, while a named item with nothing selected
// fires nullCb. The invMasterKey passes for invKey, and "any" accepts whichever item is selected.
// A use is taken only when a selected item did the unlocking.
TEST_F(ItemCommandsTest, UnlockDecidesByTheSelectedItem) {
    struct Case {
        const char* withItem;
        const char* selected;
        Names fired;
        bool used;  // the selected item lost one use
    } cases[] = {
        {"", "", {"succeededCb"}, false},
        {"invKey", "", {"nullCb"}, false},
        {"invKey", "invKey", {"succeededCb"}, true},
        {"invKey", "invMasterKey", {"succeededCb"}, true},
        {"any", "invSword", {"succeededCb"}, true},
        // A wrong item fires its own callback; the failed one only when that is missing.
        {"invKey", "invSword", {"invSwordCb"}, false},
        {"invSword", "invKey", {"failedCb"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withItem) + " with " + c.selected);
        select(c.selected);
        // Must be read after select(), which adds a use itself. For the first case with invKey
        // selected, SetUp() gave one use and select() another, so the count goes from 2 to 1.
        double usesBefore = c.selected[0] ? held(c.selected)->numUses() : 0;
        fired();
        run(std::string("<command name=\"unlock\"><args withItem=\"") + c.withItem +
            "\"/></command>");
        EXPECT_EQ(fired(), c.fired);
        if (c.selected[0]) {
            auto item = held(c.selected);
            // An item whose last use was spent may be gone from the inventory, which counts as 0
            // uses: a sword picked up with 1 then still shows a difference of 1.
            double usesAfter = item ? item->numUses() : 0;
            EXPECT_EQ(usesBefore - usesAfter, c.used ? 1 : 0);
        }
        pass(30);
    }
}

TEST_F(ItemCommandsTest, UnlockTakesRenamedCallbacksAndOpenNeedsTheExactItem) {
    select("invSword");
    run(R"(<command name="unlock"><args withItem="invLamp" failedCb="badCb"/></command>)");
    EXPECT_EQ(fired(), Names{"invSwordCb"});  // the box has an "invSwordCb"
    // The box has no callback named after the key, so the failure callback fires, under the name
    // given by failedCb.
    select("invKey");
    run(R"(<command name="unlock"><args withItem="invLamp" failedCb="badCb"/></command>)");
    EXPECT_EQ(fired(), Names{"badCb"});

    // Unlike unlock, open does not let invMasterKey stand in for invKey, and an empty withItem
    // fails whether or not something is selected.
    struct Case {
        const char* withItem;
        const char* selected;
        const char* fired;
    } cases[] = {{"invKey", "invKey", "openSucceededCb"},
                 {"invKey", "invMasterKey", "openFailedCb"},
                 {"", "invKey", "openFailedCb"},
                 {"", "", "openFailedCb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withItem) + " with " + c.selected);
        select(c.selected);
        fired();
        run(std::string("<command name=\"open\"><args withItem=\"") + c.withItem +
            "\"/></command>");
        EXPECT_EQ(fired(), Names{c.fired});
        pass(30);
    }
}

TEST_F(ItemCommandsTest, ItemCommandsAddUseAndSwitch) {
    run(R"(<command name="pickUpItem"><args invItem="invSword"/></command>)");
    ASSERT_TRUE(held("invSword"));
    EXPECT_EQ(held("invSword")->numUses(), 1);
    run(R"(<command name="pickUpItem"><args invItem="invSword" numUses="x"/></command>)");
    EXPECT_EQ(held("invSword")->numUses(), 1);  // not a number: no uses added
    // An empty numUses counts as one use here, and the item switched from is still held right
    // after the command.
    run(R"(<command name="switchItem"><args fromItem="invSword" toItem="invMasterKey"
            numUses=""/></command>)");
    ASSERT_TRUE(held("invMasterKey"));
    EXPECT_EQ(held("invMasterKey")->numUses(), 1);
    EXPECT_TRUE(held("invSword"));
    run(R"(<command name="useItem"><args item="invSword"/></command>)");
    pass(30);
    EXPECT_FALSE(held("invSword"));
    run(R"(<command name="useItem"><args item=""/></command>)");
    // An empty item name takes no use from another item: the master key had one use and would be
    // at 0 otherwise.
    EXPECT_TRUE(held("invMasterKey"));
}

TEST_F(ItemCommandsTest, AnItemUsedUpAndPickedUpAgainInOneBatchStartsFromItsNewCount) {
    batch(R"(<command name="pickUpItem" receiver="gameEngine"><args invItem="invSword"
                 numUses="1"/></command>)");
    // Reads the count from the save tree rather than from the inventory. A missing entry gives -1,
    // which cannot be mistaken for a saved 0.
    auto saved = [this] {
        return data.tree.select_node("//scene[@name='_inventory']/entity[@name='invSword']/args")
            .node()
            .attribute("numUses")
            .as_int(-1);
    };
    ASSERT_EQ(saved(), 1);  // the batch has ended: its write is in the tree
    // Within this one batch the count goes 1, 0, 1. Removing the used-up sword must not take the
    // newly picked-up one with it, and the tree must end with the new count, not with a late write
    // of the old one.
    batch(R"(<command name="useItem" receiver="gameEngine"><args item="invSword"/></command>
             <command name="pickUpItem" receiver="gameEngine"><args invItem="invSword"
                 numUses="1"/></command>)");
    ASSERT_TRUE(held("invSword"));
    EXPECT_EQ(held("invSword")->numUses(), 1);
    EXPECT_EQ(saved(), 1);
    // Picked up again while held, the uses add up.
    batch(R"(<command name="pickUpItem" receiver="gameEngine"><args invItem="invSword"
                 numUses="2"/></command>)");
    EXPECT_EQ(held("invSword")->numUses(), 3);
    EXPECT_EQ(saved(), 3);
}

TEST_F(ItemCommandsTest, SelectUsesTheInvokersNameAndShiftsMoveTheBar) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<command name="selectItem"/>)"));
    Command select;
    // The command is built by hand because its invoker has to be the inventory's own entity. It
    // has no arguments, so the name to select can come only from that invoker.
    select.init(doc.child("command"), held("invKey"), engine);
    select.execute();
    EXPECT_EQ(engine->selectedItemName_str(), "invKey");
    run(R"(<command name="deselectItem"/>)", "gameEngine");
    EXPECT_EQ(engine->selectedItemName_str(), "");

    int offset = engine->inventory()->slotOffset();
    run(R"(<command name="shiftItemsR"/>)", "gameEngine");
    EXPECT_EQ(engine->inventory()->slotOffset(), offset + 1);
    run(R"(<command name="shiftItemsL"/>)", "gameEngine");
    run(R"(<command name="shiftItemsL"/>)", "gameEngine");
    // One shift right and two left end one below the starting offset, so the bar may move to
    // either side of where it began.
    EXPECT_EQ(engine->inventory()->slotOffset(), offset - 1);
}

TEST_F(EntityCommandsTest, ShakeRunsForTheGivenFramesAndEndsAtHome) {
    // execute() steps no pass, so the loop covers frames 1 to 29 and the single pass after it is
    // frame 30, in which the layer must be back at 0,0.
    make(R"(<command name="shake"><args timeFrames="30"/></command>)", "gameEngine")->execute();
    bool moved = false;
    for (int i = 0; i < 29; ++i) {
        pass();
        // Collected over all the frames, since a single frame of the shake may happen to lie at
        // 0,0.
        moved = moved || engine->scenesLayer()->x() != 0 || engine->scenesLayer()->y() != 0;
        EXPECT_LE(std::abs(engine->scenesLayer()->x()), 4);
        EXPECT_LE(std::abs(engine->scenesLayer()->y()), 4);
    }
    EXPECT_TRUE(moved);
    pass();
    EXPECT_EQ(engine->scenesLayer()->x(), 0);
    EXPECT_EQ(engine->scenesLayer()->y(), 0);
}

}  // namespace
}  // namespace commands_test
