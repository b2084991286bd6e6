/*
 * Checks the command names, the expression parser and the way commands act on a shown scene and
 * pass through the engine's queue. The name and expression tests call Commands directly, while the
 * others use the engine fixture and mostly go through run() or fireCommands(). A table pairs a
 * command's XML with a check of its effect on entities, saved states, sounds, log lines or save
 * requests, and its rows run in order on one engine. The remaining tests cover commands that must
 * leave no trace, a queue that drains past commands unable to act, arguments that outlive their
 * XML, and a scene load that discards what is queued behind it.
 */
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "EngineFixture.h"
#include "common/Enums.h"
#include "core/Commands.h"
#include "core/GameInfoBar.h"
#include "core/ImageAnim.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/Singleton.h"

namespace commands_test {
namespace {

using Names = std::set<std::string>;

// The lists are compared as vectors, so the order of the names counts as well as their presence. A
// command added to the vocabulary must be added here in the same position.
TEST(CommandsVocabulary, NamesAreExactlyTheVocabularyWithLetterCaseCounting) {
    const std::vector<std::string_view> expected = {
        "logEvent",        "rateApp",        "giftizMissionComplete",
        "gotoUrl",         "setGameState",   "loadScene",
        "playSfx",         "showMessage",    "completeGame",
        "shake",           "visitScene",     "visitClue",
        "visitHint",       "visitSceneHint", "updateState",
        "writeState",      "setGameVar",     "pickUpItem",
        "shiftItemsR",     "shiftItemsL",    "selectItem",
        "deselectItem",    "useItem",        "switchItem",
        "showTouch",       "addToSequence",  "solveSequence",
        "solvePuzzle",     "conditional",    "triggerCallback",
        "triggerFeedback", "setState",       "setPrevState",
        "setNextState",    "setAnim",        "setParams",
        "tweenParams",     "unlock",         "open"};
    EXPECT_EQ(Commands::commandNames(), expected);
    for (std::string_view name : expected) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(Commands::getCommand(name));
    }
    // Lookup needs the exact spelling: "loadscene" is not "loadScene". The last two words are no
    // commands and must not be found either.
    for (std::string_view name : {"LoadScene", "loadscene", "", "vocabulary", "entityReceiver"}) {
        SCOPED_TRACE(std::string(name));
        EXPECT_FALSE(Commands::getCommand(name));
    }
}

TEST(CommandsExpression, FirstStretchOfNameOperatorNumberIsCompared) {
    // Starts from fresh singletons so that the three variables set below are the only ones this
    // test has put there, and "missing" really is missing. The reference must be taken after the
    // reset.
    platform::Singletons::resetForTests();
    GameVars& vars = GameVars::instance();
    vars.setVar("v", 1.0);
    vars.setVar("zero", 0.0);
    vars.setVar("text", "abc");
    // An empty optional means that no comparison was found in the text, which is different from a
    // comparison that is false. The conditional command relies on this: it fires neither callback
    // for an expression such as a bare variable name.
    struct Case {
        const char* expression;
        std::optional<bool> expected;
    } cases[] = {
        {"v==1", true},
        {"v==2", false},
        {"v<2", true},
        {"v<1", false},
        {"v>0", true},
        {"v>1", false},
        {"v<=1", true},
        {"v<=0", false},
        {"v>=1", true},
        {"v>=2", false},
        {"v||0", true},
        {"zero||0", false},
        {"v&&1", true},
        {"v&&0", false},
        {"zero<=0", true},
        {"(v==1) and more", true},
        {"x v==1 zero==1", true},
        {"missing==0", false},
        {"missing<5", false},
        {"text==0", false},
        {"v=1", std::nullopt},
        {"v == 1", std::nullopt},
        {"v==", std::nullopt},
        {"==1", std::nullopt},
        {"", std::nullopt},
        {"v!=1", std::nullopt},
        {"v==x1", std::nullopt},
    };
    // The parser searches for the first name, operator and number that stand together without
    // spaces. In "x v==1 zero==1" it skips x, finds v==1 and stops, so the false zero==1 no longer
    // matters. A missing variable does not count as 0: "missing==0" and "missing<5" are both
    // false, and so is a text compared with 0. "v == 1", "v!=1" and "v==x1" contain no such
    // stretch and give no value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Commands::evalExpression(c.expression, vars), c.expected);
    }
    platform::Singletons::resetForTests();
}

using VocabularyTest = EngineFixture;

// Every command of the vocabulary against the shown scene: what its row does.
TEST_F(VocabularyTest, EveryCommandDoesWhatItsRowSays) {
    // One command with the receiver it is sent to. "before" may be empty and prepares the scene,
    // and "check" runs after the command's pass.
    struct Row {
        const char* name;
        std::string xml;
        const char* receiver;
        std::function<void()> before;
        std::function<void()> check;
    };
    std::vector<std::string> engineEvents;
    // Gathers the text of the engine's events for the setGameState row, which looks for its event
    // anywhere in the list because other rows may add their own.
    engine->addEventListener(Enums::EVT_GAME_ENGINE,
                             platform::EventHandler(this, 1, [&](platform::Event& event) {
                                 engineEvents.push_back(event.dataText());
                             }));
    auto box = entity("box");
    auto& backend = platform::BackendService::instance();
    // The order of the rows matters, since they share one scene. setState leaves the box in s0,
    // which is why setNextState arrives at s1. The setPrevState row first puts the box in s3 and
    // expects s1, so it would notice a command that simply stepped back to s2.
    const Row rows[] = {
        {"logEvent",
         R"(<command name="logEvent"><args eventName="gameOver" userData="black"/></command>)",
         "gameEngine", nullptr,
         [&] {
             // Guards the back() below, which needs an entry. A failed ASSERT inside a check
             // leaves only that lambda, and the following rows still run.
             ASSERT_FALSE(backend.loggedEvents().empty());
             const auto& event = backend.loggedEvents().back();
             EXPECT_EQ(event.name, "gameOver");
             EXPECT_EQ(event.properties["userData_str"], "black");
             EXPECT_EQ(event.properties["gameTime"], 0);
             EXPECT_TRUE(event.properties["gameTime"].is_number_integer());  // whole minutes
         }},
        {"rateApp", R"(<command name="rateApp"/>)", "gameEngine",
         [] { platform::RatePrompt::instance().setSupportedForTests(true); },
         [&] {
             EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
                 return line.find("rate prompt: open store page") != std::string::npos;
             }));
         }},
        {"setGameState", R"(<command name="setGameState"><args state="GameStateMap"/></command>)",
         "gameEngine", nullptr,
         [&] {
             EXPECT_NE(
                 std::find(engineEvents.begin(), engineEvents.end(), Enums::EVT_SET_GAME_STATE_MAP),
                 engineEvents.end());
         }},
        {"playSfx", R"(<command name="playSfx"><args sfx="chimes" volume="0.5"/></command>)",
         "this", nullptr,
         [&] {
             // Expecting exactly one play also shows that no earlier row made a sound.
             ASSERT_EQ(device->plays().size(), 1u);
             EXPECT_DOUBLE_EQ(device->plays().back().volume, 0.5);
         }},
        {"showMessage", R"(<command name="showMessage"><args message="hello"/></command>)",
         "gameEngine", nullptr, [&] { EXPECT_TRUE(engine->infoBar()->isActive()); }},
        {"visitScene", R"(<command name="visitScene"><args scene="test/other"/></command>)",
         "gameEngine", nullptr,
         [&] {
             // The named scene is marked as visited without being shown, while lastVisited
             // receives test/room, the scene on display.
             EXPECT_EQ(sceneAttr("test/other", "isVisited"), "true");
             EXPECT_EQ(scenesAttr("lastVisited"), "test/room");
         }},
        {"visitSceneHint",
         R"(<command name="visitSceneHint"><args scene="test/other" hintLevel="2"/></command>)",
         "gameEngine", nullptr, [&] { EXPECT_EQ(sceneAttr("test/other", "hintLevel"), "2"); }},
        {"updateState",
         R"(<command name="updateState"><args scene="test/room" entity="box" state="s2"/></command>)",
         "gameEngine", nullptr,
         [&] {
             // Deferred: applied when the engine falls idle after its next batch.
             EXPECT_EQ(engine->numStateCommands(), 1u);
             // The saved state must still be s0 here, because the request for s2 is only waiting.
             // writeState in the next row changes the tree at once.
             EXPECT_EQ(engine->readState("test/room", "box").attribute("state").as_string(),
                       std::string("s0"));
         }},
        {"writeState",
         R"(<command name="writeState"><args scene="test/room" entity="box" state="s3"/></command>)",
         "gameEngine", nullptr,
         [&] {
             EXPECT_EQ(engine->readState("test/room", "box").attribute("state").as_string(),
                       std::string("s3"));
         }},
        {"setGameVar", R"(<command name="setGameVar"><args key="door" val="1"/></command>)",
         "gameEngine", nullptr,
         [&] {
             // The text "1" arrives as a number, and the command asks for one save covering both
             // files.
             EXPECT_EQ(GameVars::instance().getNumber("door"), 1);
             EXPECT_EQ(data.saves, std::vector<std::string>{"gameVars+gameState"});
         }},
        {"addToSequence", R"(<command name="addToSequence"/>)", "box", nullptr,
         [&] { EXPECT_EQ(engine->sequence_vec(), std::vector<std::string>{"box"}); }},
        {"triggerCallback",
         R"(<command name="triggerCallback"><args callback="customCb"/></command>)", "box", nullptr,
         [&] { EXPECT_EQ(fired(), Names{"customCb"}); }},
        {"triggerFeedback",
         R"(<command name="triggerFeedback"><args feedback="invSwordCb"/></command>)", "box",
         nullptr,
         [&] {
             EXPECT_EQ(box->anim(), "b");  // the feedback's animation, played by the invoker
             EXPECT_EQ(fired(), Names{});  // and no callback
         }},
        {"setState", R"(<command name="setState"><args state="s0"/></command>)", "box", nullptr,
         [&] {
             // Setting a state by command also fires that state's initCb, and nothing else.
             EXPECT_EQ(box->stateName(), "s0");
             EXPECT_EQ(fired(), Names{"initCb"});
         }},
        {"setNextState", R"(<command name="setNextState"/>)", "box", nullptr,
         [&] { EXPECT_EQ(box->stateName(), "s1"); }},
        {"setPrevState", R"(<command name="setPrevState"/>)", "box", [&] { box->setState("s3"); },
         [&] { EXPECT_EQ(box->stateName(), "s1"); }},  // the state's own "prevState"
        {"setAnim", R"(<command name="setAnim"><args anim="b"/></command>)", "box", nullptr,
         [&] { EXPECT_EQ(box->anim(), "b"); }},
        {"setParams",
         R"(<command name="setParams"><args pos="5,6" nothing="1" alpha=""/></command>)", "box",
         [&] { box->setAlpha(0.25); },
         [&] {
             // The pair "5,6" is split into x and y. The unknown argument "nothing" is skipped,
             // and the empty alpha keeps the 0.25 set before instead of turning into 0.
             EXPECT_EQ(box->x(), 5);
             EXPECT_EQ(box->y(), 6);
             EXPECT_EQ(box->alpha(), 0.25);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Callbacks and save requests are cleared for each row, so a check sees only its own. This
        // happens ahead of "before", so whatever that step fires or saves still counts.
        fired();
        data.saves.clear();
        if (row.before) row.before();
        run(row.xml, row.receiver);
        row.check();
    }
}

TEST_F(VocabularyTest, CommandsThatDoNothingLeaveTreeAndFilesAlone) {
    // The whole tree is kept as text and compared at the end, so a change to any node is noticed,
    // not just to the ones these commands would normally touch.
    std::ostringstream before;
    data.tree.save(before);
    // Several of these lack what they need: an empty sound name, a visit without a scene, a shake
    // without a duration. The value "open" is not a number, so setGameVar must not create the
    // variable at all, which hasVar() confirms below.
    for (const char* xml :
         {R"(<command name="gotoUrl"><args url="http://x"/></command>)",
          R"(<command name="completeGame"/>)", R"(<command name="giftizMissionComplete"/>)",
          R"(<command name="playSfx"><args sfx="" volume="1"/></command>)",
          R"(<command name="visitScene"/>)",
          R"(<command name="setGameVar"><args key="door" val="open"/></command>)",
          R"(<command name="shake"/>)", R"(<command name="showTouch"/>)"}) {
        SCOPED_TRACE(xml);
        run(xml, "box");
    }
    std::ostringstream after;
    data.tree.save(after);
    EXPECT_EQ(before.str(), after.str());
    EXPECT_TRUE(data.saves.empty());
    EXPECT_TRUE(device->plays().empty());
    EXPECT_FALSE(GameVars::instance().hasVar("door"));
    EXPECT_FALSE(engine->touchMarker()->visible());
    EXPECT_EQ(engine->scenesLayer()->x(), 0);
}

TEST_F(VocabularyTest, UnknownNamesAndMissingReceiversDrainTheQueue) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<callback>
        <command name="noSuchCommand" receiver="gameEngine" delay="2"/>
        <command name="setState" receiver="nobody"><args state="s2"/></command>
        <command name="setState" receiver="gameEngine"><args state="s2"/></command>
        <command name="setState"><args state="s2"/></command>
    </callback>)"));
    std::vector<pugi::xml_node> commands;
    for (pugi::xml_node command : doc.child("callback").children("command")) {
        commands.push_back(command);
    }
    // Queues the commands directly instead of through run(), whose own pass would already have
    // worked on the queue before it could be counted.
    engine->fireCommands(commands, entity("box"), entity("box"));
    EXPECT_EQ(engine->numCommands(), 3u);  // no "receiver" attribute: not queued
    // The longest delay in the list is 2, so three passes are enough to empty the queue. A command
    // that can't be carried out must still be removed, or the engine would stay busy for good.
    pass(3);
    EXPECT_EQ(engine->numCommands(), 0u);
    EXPECT_FALSE(engine->isBusy());
    // None of the setState commands may fall back on the invoker: the box was passed to
    // fireCommands(), yet it keeps s0.
    EXPECT_EQ(entity("box")->stateName(), "s0");
}

TEST_F(VocabularyTest, ArgumentsOutliveTheElementTheyCameFrom) {
    std::unique_ptr<Command> command;
    {
        // The inner scope destroys the document before the command is used. The command must
        // therefore have copied its arguments in init(), as nodes and strings of the document are
        // no longer valid afterwards.
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(
            R"(<command name="setGameVar" delay="3"><args key="kept" val="7"/></command>)"));
        command = std::make_unique<Command>();
        command->init(doc.child("command"), nullptr, engine);
    }
    // The document is gone; the command still has its arguments.
    EXPECT_EQ(command->arg("key"), "kept");
    // Executed by hand, the command acts at once; its delay of 3 matters only to the queue.
    command->execute();
    EXPECT_EQ(GameVars::instance().getNumber("kept"), 7);
}

TEST_F(VocabularyTest, LoadSceneReadsDefaultsAndDropsTheRestOfTheQueue) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<callback>
        <command name="writeState" receiver="gameEngine" delay="0">
            <args scene="test/room" entity="box" state="s2"/></command>
        <command name="updateState" receiver="gameEngine" delay="0">
            <args scene="test/room" entity="box" state="s1"/></command>
        <command name="loadScene" receiver="gameEngine" delay="1">
            <args scene="test/other" trans=""/></command>
        <command name="playSfx" receiver="gameEngine" delay="5"><args sfx="chimes"/></command>
    </callback>)"));
    std::vector<pugi::xml_node> commands;
    for (pugi::xml_node command : doc.child("callback").children("command")) {
        commands.push_back(command);
    }
    // All four commands are queued together. In the first pass the two with delay 0 and the load
    // with delay 1 are due, while the sound with delay 5 is still waiting when the load clears the
    // queue.
    engine->fireCommands(commands, entity("box"), entity("box"));
    pass();
    // The load ran in the pass; the sound behind it was dropped, the write requested before it
    // was applied and saved once in the same pass.
    EXPECT_EQ(engine->numCommands(), 0u);
    EXPECT_FALSE(engine->isBusy());
    // writeState stores s2 directly and updateState asks for s1 later. Finding s1 shows that the
    // deferred request was carried out after the direct write and not lost with the queue.
    EXPECT_EQ(engine->readState("test/room", "box").attribute("state").as_string(),
              std::string("s1"));
    // One entry stands for the whole pass: the two state changes and the scene change share a
    // single save.
    EXPECT_EQ(data.saves, (std::vector<std::string>{"gameVars+gameState"}));
    EXPECT_EQ(scenesAttr("currentScene"), "test/other");
    // The tree already names the new scene, but the scene on display may take some passes to
    // follow. The limit of 20 keeps a load that never finishes from hanging the test.
    for (int i = 0; i < 20 && engine->scene()->sceneName_str() != "test/other"; ++i) pass();
    EXPECT_EQ(engine->scene()->sceneName_str(), "test/other");
    // Goes well past the delay of 5, so a sound that had survived the load would have been played
    // by now.
    pass(10);
    EXPECT_TRUE(device->plays().empty());
}
}  // namespace
}  // namespace commands_test
