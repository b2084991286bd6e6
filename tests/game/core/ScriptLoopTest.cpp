// Scripts that would run for ever: callbacks that fire themselves again, scenes that load one
// another, and the fast-forward over long delays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoreEngineFixture.h"
#include "core/CallbackChainGuard.h"
#include "core/SceneChainGuard.h"
#include "platform/display/Image.h"

namespace engine_test {
namespace {

// Scene text that scene() puts ahead of the entities. It defines the one sprite type "s" that
// entity() refers to, so the two must keep the same name.
constexpr const char* kSprites = R"(
  <sprites>
    <sprite type="s">
      <texture atlas="test/atlas" subTexture="x" sourceRect="0,0,64,64" frameSize="64,64"/>
      <anims><anim name="on" frame="0"/></anims>
    </sprite>
  </sprites>)";

std::string scene(const std::string& entities) {
    return std::string("<scene>") + kSprites + "<entities>" + entities + "</entities></scene>";
}

// Both arguments are pasted in unescaped, so they must already be well-formed XML. The states text
// may carry whole callbacks with their commands.
std::string entity(const std::string& name, const std::string& states) {
    return "<entity name=\"" + name +
           "\"><params pos=\"100,50\" hit=\"0,0,40,40\"/><sprite type=\"s\"/><states>" + states +
           "</states></entity>";
}

// Both scenes hold an entity "e" in state "s". The scripts below define that state, and the
// fast-forward test relies on it as the value before a delayed command lands.
constexpr const char* kTree = R"(<gameState><hints/><scenes currentScene="t/a">
  <scene name="t/a" isVisited="false"><entity name="e" state="s"/></scene>
  <scene name="t/b" isVisited="false"><entity name="e" state="s"/></scene>
  </scenes></gameState>)";

// Counts lines that contain the part, not occurrences: a line with the text twice counts once.
std::size_t countLogs(const std::vector<std::string>& logs, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(logs.begin(), logs.end(), [&](const auto& l) {
        return l.find(part) != std::string::npos;
    }));
}

TEST_F(CoreEngineFixture, ACallbackThatFiresItselfAgainIsBrokenWithOneLogLine) {
    // Through one receiver the chain never ends; through two the queue doubles as well.
    for (const char* receivers : {"this", "this,this", "this,this,this"}) {
        SCOPED_TRACE(receivers);
        // The state's only callback triggers itself by name. The receiver list sets how many new
        // triggers each firing asks for: with "this,this" one firing leads to two, those to four,
        // then eight.
        writeScene("t/a", scene(entity("e", std::string(R"(<state name="s"><callback name="again">
          <command name="triggerCallback" receiver=")") +
                                                receivers + R"("><args callback="again"/></command>
        </callback></state>)")));
        initEngine(kTree);
        loadAndShow("t/a");
        logs.clear();
        auto looping = engine().getEntityByName("e");
        ASSERT_TRUE(looping);
        looping->triggerCallback("again", looping);
        std::size_t largest = 0;
        // The pass limit makes an unbroken chain fail the idle check below instead of hanging the
        // test. The queue length is sampled after each frame, so growth within a frame shows only
        // as far as it is still queued.
        for (int pass = 0; pass < 20 && engine().isBusy(); ++pass) {
            frames(1);
            largest = std::max(largest, engine().numCommands());
        }
        EXPECT_FALSE(engine().isBusy());
        EXPECT_EQ(engine().numCommands(), 0u);
        // Three is the longest receiver list, so the bound allows three queued commands for each
        // callback the guard lets fire.
        EXPECT_LE(largest, 3u * CallbackChainGuard::MAX_FIRED_CALLBACKS);
        EXPECT_EQ(countLogs(logs, "fires itself again without end"), 1u);

        // The chain ended with the busy stretch: the callback fires again afterwards.
        logs.clear();
        // Logs were cleared just before, so the single line expected below must come from this
        // second chain. It shows that the guard started counting afresh and broke the loop again.
        looping->triggerCallback("again", looping);
        EXPECT_TRUE(engine().isBusy());
        for (int pass = 0; pass < 20 && engine().isBusy(); ++pass) frames(1);
        EXPECT_EQ(countLogs(logs, "fires itself again without end"), 1u);
        // The engine is a singleton, so each round takes it off its parent, disposes of it and
        // resets the instance before the next initEngine.
        engine().removeFromParent();
        engine().dispose();
        platform::Singleton<GameEngine>::reset();
    }
}

TEST_F(CoreEngineFixture, ScenesThatLoadThemselvesOrEachOtherAreStoppedWithOneLogLine) {
    // Builds an entity whose initCb changes a state and then loads the target scene, which runs
    // the next initCb in turn. The updateState names t/a even when the script belongs to t/b.
    const auto loads = [](const char* target) {
        return entity("e", std::string(R"(<state name="s"><callback name="initCb">
          <command name="updateState" receiver="gameEngine"><args scene="t/a" entity="e" state="s"/></command>
          <command name="loadScene" receiver="gameEngine"><args scene=")") +
                               target + R"("/></command></callback></state>)");
    };
    struct Case {
        const char* name;
        const char* aLoads;
        const char* bLoads;
    };
    // A null bLoads makes t/b a scene without entities. The first case loops t/a to t/a, the
    // second t/a to t/b and back.
    for (const Case& c : {Case{"itself", "t/a", nullptr}, Case{"ping-pong", "t/b", "t/a"}}) {
        SCOPED_TRACE(c.name);
        writeScene("t/a", scene(loads(c.aLoads)));
        writeScene("t/b", scene(c.bLoads ? loads(c.bLoads) : ""));
        initEngine(kTree);
        logs.clear();
        data.saves.clear();
        engine().loadScene("t/a", "", {});
        // Runs until the guard reports the chain, at most 2000 frames. The extra frames after it
        // let the last scene transition finish before the playing and idle checks.
        for (int pass = 0; pass < 2000 && countLogs(logs, "without end") == 0; ++pass) frames(1);
        frames(GameScene::TRANS_FRAMES + 10);
        EXPECT_EQ(countLogs(logs, "scene loads follow one another without end"), 1u);
        ASSERT_TRUE(engine().scene());
        EXPECT_TRUE(engine().isPlaying());
        EXPECT_FALSE(engine().isBusy());
        // One save (both files) for each load of the chain at most, then none.
        EXPECT_LE(data.saves.size(), 2u * (SceneChainGuard::MAX_CHAINED_LOADS + 1));
        // An unchanged count over 300 more frames shows that the chain has really stopped and does
        // not go on without logging.
        const std::size_t saves = data.saves.size();
        frames(300);
        EXPECT_EQ(data.saves.size(), saves);

        // Shown idle, the chain is over: the next load is taken.
        engine().loadScene("t/b", "", {});
        // Playing was true before this call, so false right after it means the load was accepted.
        // The round ends here without running frames, so in the ping-pong case t/b does not start
        // a new chain.
        EXPECT_FALSE(engine().isPlaying());
        engine().removeFromParent();
        engine().dispose();
        platform::Singleton<GameEngine>::reset();
    }
}

TEST_F(CoreEngineFixture, FastForwardJumpsOverALongDelayAtOnce) {
    writeScene("t/a", scene(""));
    initEngine(kTree);
    loadAndShow("t/a");
    pugi::xml_document doc;
    // Both delays fit a 32-bit int, but at 60 frames a second either would take over a year to
    // count down. They differ by 5, which the frame counts below depend on.
    doc.load_string(R"(<c><command name="writeState" receiver="gameEngine" delay="2000000000">
        <args scene="t/a" entity="e" state="late"/></command>
      <command name="writeState" receiver="gameEngine" delay="2000000005">
        <args scene="t/b" entity="e" state="later"/></command></c>)");
    // The nodes are handles into doc, so doc has to outlive the commands fired from them.
    std::vector<pugi::xml_node> commands(doc.first_child().children().begin(),
                                         doc.first_child().children().end());
    engine().fireCommands(commands, nullptr, nullptr);
    engine().updateState("t/a", "e", "pending");
    // The touch on the busy icon starts the fast-forward; the next frame then runs the first
    // command.
    touchEnded(*engine().busyIcon(), 470, 72);
    frames(1);
    EXPECT_EQ(stateOf("t/a", "e"), "late");
    EXPECT_EQ(stateOf("t/b", "e"), "s");
    // The jump takes the same time off both delays, so the second command has 2000000005 -
    // 2000000000 = 5 frames left. After four it is still waiting, and the fifth runs it.
    frames(4);
    EXPECT_EQ(stateOf("t/b", "e"), "s");
    frames(1);
    EXPECT_EQ(stateOf("t/b", "e"), "later");
    EXPECT_FALSE(engine().isBusy());
}

}  // namespace
}  // namespace engine_test
