/*
 * Drives the real engine through taps, callbacks and counted passes, then checks the queue, the
 * saved state tree, the UI events and the saves it leaves behind. Scenes are assembled as XML text
 * by small helpers, written out by the fixture and loaded, so a test states its own entities and
 * callbacks in place. Order matters: scene text and initEngine come before a load, pump() lets the
 * load finish, and frames(n) advances the queue. Recorded lists such as saves, uiEvents and logs
 * collect from the start, so tests clear them just before the step they measure.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreEngineFixture.h"
#include "core/Command.h"
#include "core/GameInventory.h"
#include "core/ImageAnim.h"
#include "platform/display/Image.h"
#include "platform/runtime/Singleton.h"

namespace engine_test {
namespace {

// Both anims show frame 0, so they look alike; they differ by name only, which lets a test read
// from anim() whether an entity is shown as interactive or not.
constexpr const char* kSprites = R"(
  <sprites>
    <sprite type="s">
      <texture atlas="test/atlas" subTexture="x" sourceRect="0,0,64,64" frameSize="64,64"/>
      <anims><anim name="on" frame="0"/><anim name="interactive" frame="0"/></anims>
    </sprite>
  </sprites>)";

// The entities text goes in unescaped and may be empty, which gives a valid scene with no
// entities, enough for tests that only need something on stage.
std::string scene(const std::string& entities) {
    return std::string("<scene>") + kSprites + "<entities>" + entities + "</entities></scene>";
}

// With the default params the hit rectangle 0,0,40,40 moves by pos 100,50 and covers x 100 to 140
// and y 50 to 90. The tap coordinates in the tests depend on these numbers.
std::string entity(const std::string& name, const std::string& states,
                   const std::string& params = R"(pos="100,50" hit="0,0,40,40")") {
    return "<entity name=\"" + name + "\"><params " + params + "/><sprite type=\"s\"/><states>" +
           states + "</states></entity>";
}

// Starting values that later checks compare against: the lever is "off" and the door "closed". A
// state name the tests request must differ from these, or a write that never happened would go
// unnoticed.
constexpr const char* kTree = R"(<gameState><hints/><scenes currentScene="t/a">
  <scene name="t/a" isVisited="false">
    <entity name="lever" state="off"/><entity name="door" state="closed"/>
  </scene></scenes></gameState>)";

// A chain of delays 0 and 1 that fire one another, and deferred writes requested on the way.
const std::string kLever = entity("lever", R"(
  <state name="off"/>
  <state name="default">
    <callback name="actCb">
      <command name="updateState" receiver="gameEngine"><args scene="t/a" entity="lever" state="s1"/></command>
      <command name="triggerCallback" receiver="this" delay="1"><args callback="cb2"/></command>
    </callback>
    <callback name="cb2">
      <command name="updateState" receiver="gameEngine"><args scene="t/a" entity="lever" state="s2"/></command>
      <command name="triggerCallback" receiver="this" delay="0"><args callback="cb3"/></command>
    </callback>
    <callback name="cb3">
      <command name="updateState" receiver="gameEngine" delay="1"><args scene="t/a" entity="lever" state="s3"/></command>
    </callback>
    <callback name="leave">
      <command name="updateState" receiver="gameEngine"><args scene="t/a" entity="door" state="open"/></command>
      <command name="loadScene" receiver="gameEngine"><args scene="t/b"/></command>
      <command name="updateState" receiver="gameEngine" delay="5"><args scene="t/a" entity="door" state="late"/></command>
    </callback>
  </state>)");

// Follows the queue through nested callbacks: actCb requests s1 and cb2 with delay 1, cb2 requests
// s2 and cb3 with delay 0, and cb3 requests s3 with delay 1. All of it must finish within a single
// pass.
TEST_F(CoreEngineFixture, TapRunsAChainOfDelaysZeroAndOneInOnePassAndSavesOnceAtIdle) {
    writeScene("t/a", scene(kLever));
    initEngine(kTree);
    loadAndShow("t/a");
    auto lever = engine().getEntityByName("lever");
    ASSERT_TRUE(lever);
    // Loading the scene may already have recorded events and saves, so both lists are emptied to
    // leave only what the tap causes.
    uiEvents.clear();
    data.saves.clear();

    // The point 110,60 lies inside the moved hit rectangle. The tap only queues commands and
    // switches the engine to busy; nothing has run until the first pass below.
    touchEnded(*lever, 110, 60);
    EXPECT_EQ(uiEvents, (std::vector<std::string>{"evt_disable_ui"}));
    EXPECT_TRUE(engine().isBusy());
    EXPECT_TRUE(engine().busyIcon()->visible());

    frames(1);
    EXPECT_EQ(engine().numCommands(), 0u);
    EXPECT_EQ(uiEvents, (std::vector<std::string>{"evt_disable_ui", "evt_enable_ui"}));
    EXPECT_FALSE(engine().busyIcon()->visible());
    // Applied in request order: the last request wins; one save of both files.
    EXPECT_EQ(stateOf("t/a", "lever"), "s3");
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
    EXPECT_EQ(engine().numStateCommands(), 0u);
}

// Checks what a scene change does to commands around it in the same callback: the one requested
// before it takes effect, the one still waiting behind a delay is discarded.
TEST_F(CoreEngineFixture, ASceneLoadEmptiesTheQueueAndEarlierWritesAreAppliedInTheSamePass) {
    writeScene("t/a", scene(kLever));
    writeScene("t/b", scene(""));
    initEngine(kTree);
    loadAndShow("t/a");
    auto lever = engine().getEntityByName("lever");
    data.saves.clear();
    // "leave" queues the door write and the load without delay and a second door write with delay
    // 5. If the queue survived the load, that last one would set the door to "late".
    lever->triggerCallback("leave", lever);
    frames(1);
    EXPECT_EQ(engine().numCommands(), 0u);
    EXPECT_FALSE(engine().isBusy());
    EXPECT_FALSE(engine().isPlaying());
    EXPECT_EQ(stateOf("t/a", "door"), "open");
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
    // The tree already names the new scene although the engine is not playing yet, so currentScene
    // changes before the load has completed.
    EXPECT_STREQ(engine().sceneStates_xml().attribute("currentScene").value(), "t/b");

    // pump() lets the new scene arrive. Ten passes are twice the delay of 5, so a write that had
    // stayed queued would have shown itself by then.
    pump();
    frames(10);
    EXPECT_EQ(engine().scene()->sceneName_str(), "t/b");
    EXPECT_EQ(stateOf("t/a", "door"), "open");  // the delayed write never ran
}

// An engine kept busy by a scene's own start-up commands must still accept touches on that scene,
// while a command added later must block them. The "return" entity mirrors this through its anim.
TEST_F(CoreEngineFixture, ReturnEntityFollowsTouchabilityAndTheNewSceneTakesTapsWhileBusy) {
    const std::string back =
        entity("return", R"(<state name="on"/>)", R"(pos="300,300" hit="0,0,48,64")");
    // The delay of 40 keeps the queue occupied after the scene has appeared, which opens a window
    // for the checks on a busy engine.
    const std::string starter = entity("starter", R"(
      <state name="default"><callback name="initCb">
        <command name="playSfx" receiver="gameEngine" delay="40"><args sfx="none"/></command>
      </callback></state>)");
    writeScene("t/a", scene(back + starter));
    initEngine(kTree);
    engine().loadScene("t/a", "", {});
    // No passes are run after pump(), so the start-up command still has its full delay ahead of it
    // when the next checks look at the engine.
    pump();
    auto sceneA = engine().scene();
    ASSERT_TRUE(sceneA);
    // Busy with the start-up command, yet the new scene takes touches.
    EXPECT_TRUE(engine().isBusy());
    EXPECT_TRUE(sceneA->touchable());
    auto returnEntity = engine().getEntityByName("return");
    // Moved whatever its "pos": x 0, y 384 - 96 / 2 - 56 - 64.
    EXPECT_DOUBLE_EQ(returnEntity->x(), 0);
    EXPECT_DOUBLE_EQ(returnEntity->y(), 216);
    // Forty passes match the delay of the start-up command; once it has run the queue is empty,
    // the engine turns idle and the return entity becomes interactive.
    frames(40);
    EXPECT_FALSE(engine().isBusy());
    EXPECT_EQ(returnEntity->anim(), "interactive");
    EXPECT_EQ(uiEvents.back(), "evt_enable_ui");

    auto command = std::make_unique<Command>();
    // A pugixml node is only a handle into its document, so the document is kept in the test's own
    // scope while the command made from it is queued.
    pugi::xml_document doc;
    doc.load_string(R"(<command name="nothing" delay="3"/>)");
    command->init(doc.first_child(), nullptr, nullptr);
    // Unlike the start-up command, this one arrives when the engine is idle with the scene on
    // show, so touches are shut off at once, before a pass has run.
    engine().addCommand(std::move(command));
    EXPECT_FALSE(sceneA->touchable());
    EXPECT_EQ(returnEntity->anim(), "on");
}

// Tapping the busy icon skips the waiting time of the nearest command without skipping the others
// past their turn. The cases cover a long wait, a command that is nearly due, and one with no
// delay.
TEST_F(CoreEngineFixture, FastForwardTicksUntilACommandIsDue) {
    struct Case {
        int first;
        int second;
        int passesFirst;  // passes after the fast-forward until each has run
        int passesSecond;
    };
    // For delays 100 and 40 the second write comes in pass 1 and the first 60 passes later, in
    // pass 61, so the difference between them is kept. For 1 and 5 the writes come in passes 1 and
    // 4. For 0 and 1 both land in pass 1.
    const Case cases[] = {{100, 40, 61, 1}, {1, 5, 1, 4}, {0, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.second);
        writeScene("t/a", scene(""));
        initEngine(kTree);
        loadAndShow("t/a");
        pugi::xml_document doc;
        doc.load_string(("<c><command name=\"writeState\" receiver=\"gameEngine\" delay=\"" +
                         std::to_string(c.first) +
                         "\"><args scene=\"t/a\" entity=\"lever\" state=\"first\"/></command>"
                         "<command name=\"writeState\" receiver=\"gameEngine\" delay=\"" +
                         std::to_string(c.second) +
                         "\"><args scene=\"t/a\" entity=\"door\" state=\"second\"/></command></c>")
                            .c_str());
        // The nodes are gathered in document order, so the first command is queued ahead of the
        // second. They point into doc, which therefore has to live until the passes are done.
        std::vector<pugi::xml_node> commands(doc.first_child().children().begin(),
                                             doc.first_child().children().end());
        engine().fireCommands(commands, nullptr, nullptr);
        // The tap has to follow fireCommands, since fast-forwarding needs waiting commands to work
        // on.
        touchEnded(*engine().busyIcon(), 470, 72);
        for (int pass = 1; pass <= std::max(c.passesFirst, c.passesSecond); ++pass) {
            frames(1);
            // Comparing both sides as booleans catches a write that comes too early as well as one
            // that comes too late: the state must be unset before the expected pass and set from
            // that pass onwards.
            EXPECT_EQ(stateOf("t/a", "lever") == "first", pass >= c.passesFirst) << pass;
            EXPECT_EQ(stateOf("t/a", "door") == "second", pass >= c.passesSecond) << pass;
        }
        // The next case needs a lever and door back at their starting states and an empty queue,
        // so the engine is disposed and its singleton reset inside the loop.
        engine().dispose();
        platform::Singleton<GameEngine>::reset();
    }
}

// The offset is not predicted, only bounded: it has to stay within a limit that shrinks by one
// percent a pass, and be gone after 90 passes.
TEST_F(CoreEngineFixture, ShakeDecaysAndReturnsTheLayerHome) {
    writeScene("t/a", scene(""));
    initEngine(kTree);
    loadAndShow("t/a");
    engine().shake();
    double bound = 4;
    // Pass 1 is held to 4, pass 2 to 3.96, and pass 89 to about 1.65. Pass 90 is left out here
    // because the exact checks after the loop cover it.
    for (int pass = 1; pass <= 90; ++pass) {
        frames(1);
        if (pass < 90) {
            EXPECT_LE(std::abs(engine().scenesLayer()->x()), bound) << pass;
            EXPECT_LE(std::abs(engine().scenesLayer()->y()), bound) << pass;
        }
        bound *= 0.99;
    }
    // Compared exactly and not within a tolerance, because a leftover fraction would leave the
    // whole layer permanently shifted.
    EXPECT_EQ(engine().scenesLayer()->x(), 0);
    EXPECT_EQ(engine().scenesLayer()->y(), 0);
}

// A touch delivered to an entity is still tested against its hit rectangle, so a miss must show
// the marker without queuing a command.
TEST_F(CoreEngineFixture, TapInsideTheMovedHitRectangleActsAndOutsideOnlyShowsTheMarker) {
    writeScene("t/a", scene(kLever));
    initEngine(kTree);
    loadAndShow("t/a");
    auto lever = engine().getEntityByName("lever");
    touchEnded(*lever, 150, 60);  // hit is 100..140 once moved by the position
    EXPECT_TRUE(engine().touchMarker()->visible());
    // The marker is placed 32 units left of and above the touch, so that it surrounds the point:
    // 150 - 32 = 118 and 60 - 32 = 28.
    EXPECT_DOUBLE_EQ(engine().touchMarker()->x(), 118);
    EXPECT_DOUBLE_EQ(engine().touchMarker()->y(), 28);
    EXPECT_EQ(engine().numCommands(), 0u);
    // The point 139,89 is one unit inside the right and bottom edges at 140 and 90, so it also
    // checks that pos was added on both axes.
    touchEnded(*lever, 139, 89);
    // actCb holds two commands, the state write and the delayed trigger of cb2. Both are still
    // queued because no pass has run since the tap.
    EXPECT_EQ(engine().numCommands(), 2u);
    // The marker plays once, then hides itself.
    for (int i = 0; i < 12; ++i) frames(1);
    EXPECT_FALSE(engine().touchMarker()->visible());
}

// Two ways a callback could wedge the engine: a command that throws while it runs, and a callback
// that fires itself again without delay. In both the engine has to become idle.
TEST_F(CoreEngineFixture, FailingCommandsAreReportedAndSelfRefiringCallbacksAreCapped) {
    const std::string broken = entity("broken", R"(
      <state name="bad"><initParams userData="1"/></state>
      <state name="default">
        <callback name="actCb"><command name="setState" receiver="this"><args state="bad"/></command></callback>
        <callback name="again"><command name="triggerCallback" receiver="this"><args callback="again"/></command></callback>
      </state>)");
    writeScene("t/a", scene(broken));
    initEngine(kTree);
    loadAndShow("t/a");
    auto entityBroken = engine().getEntityByName("broken");
    // Entering "bad" applies userData, which cannot be set from a file and raises an error. The
    // pass catches it, records one error and carries on, so frames() returns normally.
    entityBroken->triggerCallback("actCb", entityBroken);
    frames(1);
    EXPECT_FALSE(engine().isBusy());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("null property"), std::string::npos);

    // A pass runs at most its share of a chain that never ends; the chain guard ends it.
    entityBroken->triggerCallback("again", entityBroken);
    // Each run of "again" queues just one successor, so more than one waiting command would mean
    // the chain is multiplying. The limit of 5 passes keeps the test finite should the guard fail.
    for (int pass = 0; pass < 5 && engine().isBusy(); ++pass) {
        EXPECT_LE(engine().numCommands(), 1u);
        frames(1);
    }
    EXPECT_FALSE(engine().isBusy());
}

// Disposal in the middle of activity must save, drop what has not been applied, and leave nothing
// behind that makes the next init() begin busy.
TEST_F(CoreEngineFixture, AStayStartsIdleAgainAndDisposeDropsPendingWritesButSaves) {
    writeScene("t/a", scene(kLever));
    initEngine(kTree);
    loadAndShow("t/a");
    // The write is only requested. As no pass runs before dispose(), "dropped" stays pending and
    // must not reach the saved data.
    engine().updateState("t/a", "lever", "dropped");
    engine().shake();
    engine().getEntityByName("lever")->triggerCallback("actCb", nullptr);
    data.saves.clear();
    engine().dispose();
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
    EXPECT_EQ(stateOf("t/a", "lever"), "");  // the tree is released with the stay
    // Reads the stored document and not the engine, whose tree is gone by now. The first entity of
    // the first scene is the lever, still "off" as in kTree.
    EXPECT_EQ(std::string(data.gameState_xml()
                              .child("gameState")
                              .child("scenes")
                              .child("scene")
                              .child("entity")
                              .attribute("state")
                              .value()),
              "off");
    EXPECT_FALSE(engine().isPlaying());

    uiEvents.clear();
    engine().init();
    EXPECT_FALSE(engine().isBusy());
    EXPECT_EQ(engine().numCommands(), 0u);
    pugi::xml_document doc;
    doc.load_string(R"(<command name="nothing" receiver="gameEngine"/>)");
    engine().fireCommands({doc.first_child()}, nullptr, nullptr);
    // The disable event is sent on the change from idle to busy. Seeing it here shows that the
    // busy state of the earlier stay was cleared, as a leftover one would suppress it.
    EXPECT_EQ(uiEvents, (std::vector<std::string>{"evt_disable_ui"}));
}

// One command node may address several receivers. Each name in the list becomes a queued command
// of its own, with "this" standing for the owner passed to fireCommands.
TEST_F(CoreEngineFixture, FireCommandsMakesOneCommandPerReceiverAndSkipsThoseWithout) {
    writeScene("t/a", scene(entity("digit1", "") + entity("digit2", "")));
    initEngine(kTree);
    loadAndShow("t/a");
    pugi::xml_document doc;
    doc.load_string(R"(<c><command name="x" receiver="digit2,this,gameEngine,nobody" delay="9"/>
                       <command name="y"/></c>)");
    std::vector<pugi::xml_node> commands(doc.first_child().children().begin(),
                                         doc.first_child().children().end());
    auto owner = engine().getEntityByName("digit1");
    engine().fireCommands(commands, nullptr, owner);
    // The four names give four commands, the unknown "nobody" included, while "y" has no receiver
    // and adds none. The delay of 9 and the absence of passes keep them all countable.
    EXPECT_EQ(engine().numCommands(), 4u);
}

TEST_F(CoreEngineFixture, UnsafeSceneNamesAreRefused) {
    initEngine(kTree);
    // The names cover a step to the parent folder, an absolute path, an empty path segment and a
    // dot in the name. Each must be turned down before a scene is made.
    for (const char* name : {"../secret", "/etc/x", "a//b", "t/a.xml"}) {
        SCOPED_TRACE(name);
        logs.clear();
        engine().loadScene(name, "", {});
        pump();
        EXPECT_FALSE(engine().scene());
        // Stops the test when nothing was logged, since the next line reads the first entry.
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs[0].find("refused scene name"), std::string::npos);
    }
}

// These calls change the tree directly: the results are read back with no pass in between, unlike
// state writes, which wait in a queue.
TEST_F(CoreEngineFixture, VisitsAndHintsWriteTheTreeAtOnce) {
    initEngine(
        R"(<gameState><hints><hint message="h2" isVisited="false"><hint message="h1" isVisited="false"/></hint>
      <hint message="h1" isVisited="false"/></hints>
      <scenes><scene name="map/a" isVisited="false"/><scene name="nomap"/></scenes></gameState>)");
    // "nomap" has no isVisited attribute, and visiting it leaves lastVisited unset. "map/a" comes
    // second so that its value cannot hide a wrong write by the first call.
    engine().visitScene("nomap", true);
    EXPECT_FALSE(engine().sceneStates_xml().attribute("lastVisited"));
    engine().visitScene("map/a", true);
    EXPECT_STREQ(engine().sceneStates_xml().attribute("lastVisited").value(), "map/a");
    EXPECT_STREQ(engine().sceneStates_xml().child("scene").attribute("isVisited").value(), "true");
    // The message "h1" occurs twice. The nested one comes first in document order and is marked,
    // while the later one at the top level stays "false".
    engine().visitHint("h1");
    pugi::xml_node nested = engine().hints_xml().child("hint").child("hint");
    EXPECT_STREQ(nested.attribute("isVisited").value(), "true");
    EXPECT_STREQ(engine().hints_xml().last_child().attribute("isVisited").value(), "false");
    // An unknown message marks nothing, but it still becomes the current hint and sends the event,
    // hence two events for two calls.
    engine().visitHint("unknown");
    EXPECT_EQ(uiEvents, (std::vector<std::string>{"evt_visit_hint", "evt_visit_hint"}));
    EXPECT_EQ(engine().hint_str(), "unknown");
}
}  // namespace
}  // namespace engine_test
