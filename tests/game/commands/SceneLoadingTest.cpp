/*
 * Sends loads, hint visits, variable changes and state writes through a running engine, then
 * checks what ends up in the state tree, on the stage and in the list of saves. Commands are
 * mostly built from XML text and executed, and the host is stepped so that file arrivals, delays
 * and fired callbacks take effect. A check made straight after a request therefore sees what was
 * asked for, and one made some passes later sees what settled. The log, the save list and the game
 * variables keep growing or changing within a test, so they are cleared or reset just before the
 * step being measured.
 */
#include <algorithm>
#include <sstream>
#include <string>

#include "EngineFixture.h"
#include "common/Enums.h"
#include "core/GameInfoBar.h"
#include "core/GameInventory.h"

namespace commands_test {
namespace {

using SceneLoadingTest = EngineFixture;

// Looks for a part of a line, so a caller need not know the text around it. An empty log gives
// false.
bool logged(const std::vector<std::string>& log, const std::string& part) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// Covers an empty name, a climb to a parent folder, doubled and leading slashes, a file extension,
// a space and a conditional. The conditional is refused although one of its two branches,
// test/room, is well formed by itself.
TEST_F(SceneLoadingTest, MalformedNamesAreRefusedBeforeAnythingChanges) {
    // A command waiting in the queue shows that the queue is left alone too.
    engine->addCommand(
        make(R"(<command name="setGameVar" delay="600"><args key="late" val="1"/></command>)",
             "gameEngine"));
    // Drops whatever was saved up to here, so the empty list expected at the end speaks for the
    // refused loads alone.
    data.saves.clear();
    // The whole tree is compared as text, which catches a change to any attribute and not just to
    // the scene names.
    std::ostringstream before;
    data.tree.save(before);
    for (const char* name : {"", "../secret", "test//room", "/test/room", "test/room.xml",
                             "test/ room", "door==1?../x:test/room"}) {
        SCOPED_TRACE(name);
        // Without this, the refusal logged for the previous name would satisfy the check for the
        // current one.
        log.clear();
        run(std::string("<command name=\"loadScene\"><args scene=\"") + name + "\"/></command>",
            "gameEngine");
        EXPECT_TRUE(logged(log, "refused scene name"));
        EXPECT_TRUE(engine->isPlaying());
        EXPECT_EQ(engine->scene()->sceneName_str(), "test/room");
    }
    std::ostringstream after;
    data.tree.save(after);
    EXPECT_EQ(before.str(), after.str());
    // Seven names cost seven passes, far short of the delay of 600, so the command must still be
    // waiting. A refusal that emptied the queue would give 0 here.
    EXPECT_EQ(engine->numCommands(), 1u);
    EXPECT_TRUE(data.saves.empty());
}

// The scene names enter the tree when the load is asked for, before the file is read, so a failed
// read has to undo them.
TEST_F(SceneLoadingTest, AMissingSceneFilePutsBackTheSavedNamesAndPlaysOn) {
    data.tree.select_node("//scene[@name='test/other']").node().attribute("isVisited") = "false";
    // Setup wrote this file. Removing it leaves a name that is well formed and passes the name
    // check, but whose read fails.
    std::filesystem::remove(std::filesystem::path(installDir) / GameEngine::SCENES_FOLDER /
                            "test/other.xml");
    // Executed without the pass that run() adds, so the state between the request and the answer
    // can be seen.
    make(R"(<command name="loadScene"><args scene="test/other"/></command>)", "gameEngine")
        ->execute();
    EXPECT_EQ(scenesAttr("currentScene"), "test/other");  // asked for, not yet read
    EXPECT_EQ(scenesAttr("lastVisited"), "test/other");
    EXPECT_FALSE(engine->isPlaying());
    pass(10);
    EXPECT_EQ(scenesAttr("currentScene"), "test/room");
    EXPECT_EQ(scenesAttr("lastVisited"), "test/room");
    // Never shown, so never visited: the map does not show it as visited.
    EXPECT_EQ(sceneVisited("test/other"), "false");
    // One entry covers the request and its failure together, with the variables and the tree saved
    // in the same go.
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(engine->scene()->sceneName_str(), "test/room");
    // If touches stayed off after the failure, the old scene would be drawn but could not be used.
    EXPECT_TRUE(engine->scene()->touchable());

    // The scene still plays: a tap's commands run.
    fired();
    // The fired() call above reset the flags, so the set compared below can hold just what this
    // trigger sets.
    entity("box")->triggerCallback("customCb", entity("box"));
    pass();
    EXPECT_EQ(fired(), std::set<std::string>{"customCb"});

    // A file that does not parse is handled the same way.
    writeScene("test/other", "<scene><entities>");
    // Cleared so that the save of this second failure is counted on its own.
    data.saves.clear();
    run(R"(<command name="loadScene"><args scene="test/other"/></command>)", "gameEngine");
    pass(10);
    EXPECT_EQ(scenesAttr("currentScene"), "test/room");
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
    EXPECT_TRUE(engine->isPlaying());
}

// Several loads overlap here, and what is put back must come from the scene on display, not from
// the request that came before.
TEST_F(SceneLoadingTest, AFailedLoadPutsBackTheShownSceneNotOneItSuperseded) {
    // ASSERT_TRUE leaves just this lambda, not the test. It is there to keep a null scene from
    // being dereferenced on the next line.
    auto expectShown = [&](const char* name) {
        EXPECT_EQ(scenesAttr("currentScene"), name);
        EXPECT_EQ(scenesAttr("lastVisited"), name);
        EXPECT_TRUE(engine->isPlaying());
        ASSERT_TRUE(engine->scene());
        EXPECT_EQ(engine->scene()->sceneName_str(), name);
    };
    // A good file is asked for; before it arrives, one that is missing, then another.
    engine->loadScene("test/other", GameEngine::TRANS_TYPE_CROSS_FADE, {});
    // The tree already names test/other, which has not been shown. If the next request took its
    // fallback from the tree, the failure would put back test/other instead of test/room.
    EXPECT_EQ(scenesAttr("currentScene"), "test/other");
    engine->loadScene("test/gone", GameEngine::TRANS_TYPE_CROSS_FADE, {});
    engine->loadScene("test/lost", GameEngine::TRANS_TYPE_CROSS_FADE, {});
    pass(10);
    expectShown("test/room");
    EXPECT_EQ(sceneVisited("test/other"), "false");
    // Three requests and one final failure add up to a single save.
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
    // The superseded answers never come, later passes change nothing.
    data.saves.clear();
    // The file of test/other exists, so a late answer to that first request would show up here as
    // a changed scene or an extra save.
    pass(30);
    expectShown("test/room");
    EXPECT_TRUE(data.saves.empty());

    // Once a scene has finished loading, its names are the ones put back.
    loadAndShow("test/other");
    // The same trap with the roles swapped: test/room has a good file but is superseded, so
    // falling back to it would be wrong now that test/other is shown.
    engine->loadScene("test/room", GameEngine::TRANS_TYPE_CROSS_FADE, {});
    engine->loadScene("test/gone", GameEngine::TRANS_TYPE_CROSS_FADE, {});
    pass(10);
    expectShown("test/other");
}

TEST_F(SceneLoadingTest, AConditionalNameIsSavedAsWrittenAndVisitedResolved) {
    // Makes the condition door==1 true, so the first branch, test/other, is the one chosen.
    GameVars::instance().setVar("door", 1.0);
    run(R"(<command name="loadScene"><args scene="door==1?test/other:test/room"
            trans="zoomIn" transArgs="448,224"/></command>)",
        "gameEngine");
    // The two attributes differ on purpose: currentScene holds the full conditional text, while
    // lastVisited and isVisited go by the resolved name.
    EXPECT_EQ(scenesAttr("currentScene"), "door==1?test/other:test/room");
    EXPECT_EQ(scenesAttr("lastVisited"), "test/other");
    EXPECT_EQ(sceneAttr("test/other", "isVisited"), "true");
    // Stops as soon as the scene arrives. After 20 passes without it the loop gives up and the
    // check below fails instead of hanging.
    for (int i = 0; i < 20 && engine->scene()->sceneName_str() != "test/other"; ++i) pass();
    EXPECT_EQ(engine->scene()->sceneName_str(), "test/other");

    // A scene that is not on the map is visited without becoming the last visited.
    writeScene("test/closeup", roomXml());
    // The starting tree gives test/closeup neither isVisited nor mapPos, so lastVisited keeps the
    // name of the map scene shown before it.
    loadAndShow("test/closeup");
    EXPECT_EQ(scenesAttr("lastVisited"), "test/other");
}

// The command carries two sets of sound, message and avatar, and the map variable picks between
// them: 0 plays "off", 1 plays "chimes".
TEST_F(SceneLoadingTest, VisitClueUsesTheMessagesOfTheMapState) {
    // Setup registers just "chimes". The case without the map needs a sound of its own to play.
    sfx.addSound("off", platform::Sound::fromBytes("RIFF off", device));
    struct Case {
        double mapPickedUp;
        const char* sound;
        const char* silent;
    } cases[] = {{0, "off", "chimes"}, {1, "chimes", "off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapPickedUp);
        // Both are stopped first, since "off" from the first case could still be playing in the
        // second, where it has to be silent.
        sfx.stopSound("off");
        sfx.stopSound("chimes");
        GameVars::instance().setVar(Enums::GAME_VAR_IS_MAP_PICKED_UP, c.mapPickedUp);
        // The first case leaves the clue visited, so without this reset the second could pass
        // without marking anything.
        data.tree.select_node("//scene[@name='test/clue_clue']").node().attribute("isVisited") =
            "false";
        run(R"(<command name="visitClue"><args scene="test/clue_clue" mapOnSfx="chimes"
                mapOnMessage="on_msg" mapOnAvatar="" mapOffSfx="off" mapOffMessage="off_msg"
                mapOffAvatar="owl"/></command>)",
            "gameEngine");
        EXPECT_TRUE(sfx.isSoundPlaying(c.sound));
        EXPECT_FALSE(sfx.isSoundPlaying(c.silent));
        EXPECT_TRUE(engine->infoBar()->isActive());
        // The clue is marked visited either way, never as the last visited scene.
        EXPECT_EQ(sceneAttr("test/clue_clue", "isVisited"), "true");
        // The clue has a mapPos as the map scenes do, yet visiting it leaves this name alone.
        EXPECT_EQ(scenesAttr("lastVisited"), "test/room");
    }
}

// Two hints share one message: the first is nested under solve_box, the second sits directly below
// hints. Just the nested one is marked.
TEST_F(SceneLoadingTest, VisitHintMarksTheFirstHintOfThatMessageAndAlwaysTellsListeners) {
    int visits = 0;
    engine->addEventListener(Enums::EVT_GAME_ENGINE,
                             platform::EventHandler(this, 1, [&](platform::Event& event) {
                                 // The event name is shared by different notices, so the text
                                 // decides whether this one is a hint visit.
                                 if (event.dataText() == Enums::EVT_VISIT_HINT) ++visits;
                             }));
    run(R"(<command name="visitHint"><args hint="find_hint_box"/></command>)", "gameEngine");
    pugi::xpath_node_set hints = data.tree.select_nodes("//hint[@message='find_hint_box']");
    EXPECT_EQ(std::string(hints[0].node().attribute("isVisited").value()), "true");
    EXPECT_EQ(std::string(hints[1].node().attribute("isVisited").value()), "false");
    EXPECT_EQ(engine->hint_str(), "find_hint_box");
    EXPECT_EQ(visits, 1);

    run(R"(<command name="visitHint"><args hint="no_such_hint"/></command>)", "gameEngine");
    // The tree has no such hint, but listeners are still told, which takes the count from 1 to 2.
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(engine->hint_str(), "no_such_hint");
    run(R"(<command name="visitHint"/>)", "gameEngine");
    EXPECT_EQ(visits, 2);  // no key: kept as the last hint, nothing sent
    EXPECT_EQ(engine->hint_str(), "");
}

// Empty text counts as the number 0 and is saved, whereas "open" and "Infinity" leave the variable
// as it was and save nothing.
TEST_F(SceneLoadingTest, SetGameVarSavesAtOnceAndIgnoresTextThatIsNoNumber) {
    struct Case {
        const char* val;
        double expected;
        bool saved;
    } cases[] = {{"1", 1, true},
                 {"", 0, true},
                 {"2.5", 2.5, true},
                 {"open", 0, false},
                 {"Infinity", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.val);
        // Starting from 0 lets an ignored value read as 0. The value alone cannot tell "" from
        // "open", so the save list has to.
        GameVars::instance().setVar("door", 0.0);
        data.saves.clear();
        run(std::string("<command name=\"setGameVar\"><args key=\"door\" val=\"") + c.val +
                "\"/></command>",
            "gameEngine");
        EXPECT_EQ(GameVars::instance().getNumber("door"), c.expected);
        EXPECT_EQ(data.saves, c.saved ? std::vector<std::string>{"gameVars+gameState"}
                                      : std::vector<std::string>{});
    }
}

// State writes asked for during a batch are held back until its last command has run, then applied
// together.
TEST_F(SceneLoadingTest, WritesOfOneBatchApplyInRequestOrderWithOneSave) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<callback>
        <command name="setState" receiver="box" delay="2"><args state="s2"/></command>
        <command name="setState" receiver="box" delay="5"><args state="s1"/></command>
        <command name="setState" receiver="box" delay="9"><args state="s3"/></command>
    </callback>)"));
    // The nodes are handles into doc, which owns the parsed text, so doc must outlive their use.
    std::vector<pugi::xml_node> commands;
    for (pugi::xml_node command : doc.child("callback").children("command")) {
        commands.push_back(command);
    }
    engine->fireCommands(commands, entity("box"), entity("box"));
    // Eight passes cover the delays 2 and 5 but not 9, so two writes have been asked for and one
    // command is still to come.
    pass(8);
    // Requested, not yet applied: the batch is still running.
    EXPECT_EQ(engine->readState("test/room", "box").attribute("state").as_string(),
              std::string("s0"));
    EXPECT_TRUE(data.saves.empty());
    pass(1);
    // The ninth pass ends the batch. The writes s2, s1 and s3 apply in that order, so the last one
    // asked for stays.
    EXPECT_EQ(engine->readState("test/room", "box").attribute("state").as_string(),
              std::string("s3"));
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
}

TEST_F(SceneLoadingTest, AGameVariableSetInABatchIsSavedWithTheBatchsStateWrites) {
    // The map picked up, then the barrel emptied a few frames later: no file may say the one
    // without the other.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<callback>
        <command name="setGameVar" receiver="gameEngine"><args key="door" val="1"/></command>
        <command name="setState" receiver="box" delay="4"><args state="s2"/></command>
    </callback>)"));
    std::vector<pugi::xml_node> commands;
    for (pugi::xml_node command : doc.child("callback").children("command")) {
        commands.push_back(command);
    }
    GameVars::instance().setVar("door", 0.0);
    data.saves.clear();
    engine->fireCommands(commands, entity("box"), entity("box"));
    // The variable has no delay and is set by now, while the state write at delay 4 is still due.
    // The new value can be read at once, but its save waits for the batch.
    pass(2);
    EXPECT_EQ(GameVars::instance().getNumber("door"), 1);
    EXPECT_TRUE(data.saves.empty());
    // Ten passes leave room beyond the delay of 4 and keep a batch that never ends from hanging
    // the test.
    for (int i = 0; i < 10 && engine->isBusy(); ++i) pass();
    EXPECT_EQ(engine->readState("test/room", "box").attribute("state").as_string(),
              std::string("s2"));
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
    // A batch that only sets a variable saves too, once, at its end.
    data.saves.clear();
    batch(R"(<command name="setGameVar" receiver="gameEngine"><args key="door" val="2"/>
             </command><command name="setGameVar" receiver="gameEngine"><args key="door" val="3"/>
             </command>)");
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
}

// Follows the uses of one key in the saved tree: picked up with 2, used down to 1, then to 0,
// where it leaves the bar and its state turns "off".
TEST_F(SceneLoadingTest, AnItemThatLeftTheBarIsSavedWithNoUsesAndComesBackFresh) {
    // Reads the tree anew at each call, so the later checks see the result of the latest batch.
    auto saved = [&] { return engine->readState("_inventory", "invKey"); };
    auto uses = [&] { return std::string(saved().child("args").attribute("numUses").value()); };
    batch(R"(<command name="pickUpItem" receiver="this"><args invItem="invKey" numUses="2"/>
             </command>)");
    EXPECT_EQ(std::string(saved().attribute("state").value()), "unselected");
    EXPECT_EQ(uses(), "2");

    batch(R"(<command name="useItem" receiver="this"><args item="invKey"/></command>)");
    EXPECT_EQ(uses(), "1");
    batch(R"(<command name="useItem" receiver="this"><args item="invKey"/></command>)");
    EXPECT_FALSE(engine->inventory()->getEntityByName("invKey"));
    EXPECT_EQ(std::string(saved().attribute("state").value()), "off");
    EXPECT_EQ(uses(), "0");

    // Picked up again, it has only the new use.
    batch(R"(<command name="pickUpItem" receiver="this"><args invItem="invKey"/></command>)");
    ASSERT_TRUE(engine->inventory()->getEntityByName("invKey"));
    // The command names no numUses, which gives one use. Nothing is carried over from the two uses
    // of the first pick-up.
    EXPECT_EQ(engine->inventory()->getEntityByName("invKey")->numUses(), 1);
    EXPECT_EQ(uses(), "1");
}

}  // namespace
}  // namespace commands_test

namespace commands_test {
namespace {

// A lamp whose every state steps on to the next one by itself: the engine would stay busy for
// ever.
std::string loopXml() {
    // Both states get this same callback, so the lamp goes from on to off and back with no state
    // to rest in.
    const std::string step =
        "<callback name=\"initCb\"><command name=\"setNextState\" receiver=\"this\"/>"
        "</callback>";
    return "<scene><sprites><sprite type=\"s\"><texture atlas=\"ui\" subTexture=\"none\" "
           "sourceRect=\"0,0,64,32\" frameSize=\"32,32\"/><anims><anim name=\"a\" frame=\"0\"/>"
           "</anims></sprite></sprites><entities><entity name=\"lamp\"><params pos=\"0,0\"/>"
           "<sprite type=\"s\"/><states><state name=\"on\">" +
           step + "</state><state name=\"off\">" + step +
           "</state></states></entity></entities></scene>";
}

// Pending writes are kept per entity and not per call, so repeated changes cannot make the list
// grow.
TEST_F(SceneLoadingTest, PendingWritesOfOneEntityReplaceEachOther) {
    // Odd turns write s1 and even ones s2, so the last turn, 9999, leaves s1 pending for the box.
    for (int i = 0; i < 10000; ++i) {
        engine->updateState("test/room", "box", i % 2 ? "s1" : "s2");
    }
    engine->updateState("test/room", "digit1", "s2");
    EXPECT_EQ(engine->numStateCommands(), 2u);
    engine->updateState("test/room", "box", "s3");
    // Two writes are applied, one for the box and one for digit1. The box ends at s3, which
    // replaced the s1 still pending.
    EXPECT_EQ(engine->commitStateUpdates(), 2);
    EXPECT_EQ(std::string(engine->readState("test/room", "box").attribute("state").value()), "s3");
}

TEST_F(SceneLoadingTest, StatesThatReTriggerEachOtherAreBroken) {
    writeScene("test/loop", loopXml());
    // The starting tree does not know this scene, so it gets a node with the lamp in state "on"
    // before the load.
    pugi::xml_node scene = data.tree.child("gameState").child("scenes").append_child("scene");
    scene.append_attribute("name") = "test/loop";
    scene.append_child("entity").append_attribute("name") = "lamp";
    scene.child("entity").append_attribute("state") = "on";
    log.clear();

    engine->loadScene("test/loop", "", {});
    for (int i = 0; i < 60 && !(engine->scene() && engine->scene()->sceneName_str() == "test/loop");
         ++i) {
        pass();
    }
    ASSERT_EQ(engine->scene()->sceneName_str(), "test/loop");
    pass(40);  // the scene is built and its initCb run
    // Three times the limit is ample for the guard to step in. If it did not, the loop would still
    // end and the busy check would fail.
    for (int i = 0; i < 3 * StateChainGuard::MAX_TRIGGERED_STATES && engine->isBusy(); ++i) pass();
    EXPECT_FALSE(engine->isBusy());
    // rfind with position 0 matches just at the start of a line. A count of 1 means the break is
    // reported once and not again for each further state.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.rfind("GameEngine: the states of \"lamp\"", 0) == 0;
                            }),
              1);
    EXPECT_EQ(engine->numStateCommands(), 0u);
    // The chain may stop at either state, so no fixed name is expected: the saved state has to
    // agree with the one the lamp shows.
    EXPECT_EQ(std::string(engine->readState("test/loop", "lamp").attribute("state").value()),
              entity("lamp")->stateName());
}

}  // namespace
}  // namespace commands_test
