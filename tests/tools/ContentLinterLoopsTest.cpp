// The linter and the game agree: scripts that run for ever, folders that are missing, hints the
// map never offers and map cells the map does not read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lint/ContentLinter.h"

namespace {

namespace fs = std::filesystem;

// Puts the findings on one line each as "file: element: message", so that a test can search for a
// part that runs from one field into the next. No findings give an empty string.
std::string joined(const std::vector<lint::LintFinding>& findings) {
    std::string text;
    for (const auto& finding : findings) {
        text += finding.file + ": " + finding.element + ": " + finding.message + "\n";
    }
    return text;
}

// A data folder of a few files of the test's own, gone with the test.
class LintFolder : public testing::Test {
protected:
    // Only names the folder and clears what an earlier run may have left there; the process id and
    // the test name keep tests that run side by side apart. The folder is not created here but by
    // the first write(), and AMissingFolderIsAFindingNotAnAbort relies on that.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lint_loops_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Creates the parent folders as needed. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before lintAll() reads it.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    // A new linter for each call, so that it sees files written since the call before.
    std::string lintAll() { return joined(lint::ContentLinter(dir).lintAll()); }

    fs::path dir;
};

// One entity with the single state "default" and no sprite; callbacks goes in as raw XML.
std::string entity(const std::string& name, const std::string& callbacks) {
    return "<entity name=\"" + name + "\"><params pos=\"0,0\"/><states><state name=\"default\">" +
           callbacks + "</state></states></entity>";
}

std::string sceneOf(const std::string& entities) {
    return "<scene><sprites/><entities>" + entities + "</entities></scene>";
}

std::string callback(const std::string& name, const std::string& commands) {
    return "<callback name=\"" + name + "\">" + commands + "</callback>";
}

// The receiver may be a comma-separated list, and "this" is the entity that holds the command.
// "this,this" fires the callback twice.
std::string trigger(const std::string& receiver, const std::string& fired) {
    return "<command name=\"triggerCallback\" receiver=\"" + receiver + "\"><args callback=\"" +
           fired + "\"/></command>";
}

std::string load(const std::string& scene) {
    return "<command name=\"loadScene\" receiver=\"gameEngine\"><args scene=\"" + scene +
           "\"/></command>";
}

// Each case is linted as a scene in memory. The expected text tells two kinds of ring apart: one
// that runs "for ever", and one whose queue grows because each round fires the callback more than
// once.
TEST(ContentLinterLoops, CallbacksThatFireOneAnotherForEverAreReported) {
    struct Case {
        const char* label;
        std::string entities;
        const char* expected;  // empty: no such finding
    };
    // In the ping-pong case a.ping fires b.pong, which fires a.ping again. In the last case a.one
    // fires b.two, which fires "three" on a; a has no such callback, so the chain stops there.
    const Case cases[] = {
        {"itself", entity("e", callback("again", trigger("this", "again"))),
         "for ever: e.again -> e.again"},
        {"itself on two receivers", entity("e", callback("again", trigger("this,this", "again"))),
         "so the queue grows without end: e.again -> e.again"},
        {"ping-pong",
         entity("a", callback("ping", trigger("b", "pong"))) +
             entity("b", callback("pong", trigger("a", "ping"))),
         "for ever: a.ping -> b.pong -> a.ping"},
        {"a chain that ends",
         entity("a", callback("one", trigger("b", "two"))) +
             entity("b", callback("two", trigger("a", "three"))),
         ""},
    };
    const fs::path data = ADVENTURE_SOURCE_DATA;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(sceneOf(c.entities).c_str()));
        const std::string found = joined(lint::ContentLinter(data).lintScene("t/x", doc));
        const std::string part = "fire one another through \"triggerCallback\"";
        // Only this one message is looked for, so findings of another kind neither fail nor
        // satisfy a case.
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(found.find(part), std::string::npos) << found;
        } else {
            EXPECT_NE(found.find(part), std::string::npos) << found;
            EXPECT_NE(found.find(c.expected), std::string::npos) << found;
        }
    }
}

// Covers a scene that loads itself through a callback its initCb fires, and two scenes that load
// each other. The third pair is no ring: t/rest goes back to t/intro from actCb, which entering
// the scene does not run.
TEST_F(LintFolder, ScenesThatLoadOneAnotherAsTheyAreEnteredAreReported) {
    write("game_data/scenes/t/self.xml",
          sceneOf(entity(
              "e", callback("initCb", trigger("this", "go")) + callback("go", load("t/self")))));
    write("game_data/scenes/t/ping.xml", sceneOf(entity("e", callback("initCb", load("t/pong")))));
    write("game_data/scenes/t/pong.xml", sceneOf(entity("f", callback("initCb", load("t/ping")))));
    // Entered, it moves on, and the next one stays.
    write("game_data/scenes/t/intro.xml", sceneOf(entity("e", callback("initCb", load("t/rest")))));
    write("game_data/scenes/t/rest.xml", sceneOf(entity("e", callback("actCb", load("t/intro")))));
    const std::string found = lintAll();
    const std::string part = "loads scenes without end through \"initCb\": ";
    EXPECT_NE(found.find("t/self.xml: scene: entering the scene " + part + "t/self -> t/self"),
              std::string::npos)
        << found;
    EXPECT_NE(found.find(part + "t/ping -> t/pong -> t/ping"), std::string::npos) << found;
    // A ring through t/intro would hold this text whichever of the two scenes it were told from.
    EXPECT_EQ(found.find("t/intro ->"), std::string::npos) << found;
}

// Nothing has been written at first, so the data folder itself is missing.
TEST_F(LintFolder, AMissingFolderIsAFindingNotAnAbort) {
    std::string found;
    ASSERT_NO_THROW(found = lintAll());
    EXPECT_NE(found.find(dir.string() + ": data folder: no such folder"), std::string::npos)
        << found;
    // This write also creates the data folder and game_data, which leaves game_data/scenes as the
    // next folder missing.
    write("game_data/gameState.xml", "<gameState/>");
    ASSERT_NO_THROW(found = lintAll());
    EXPECT_NE(found.find("game_data/scenes: scenes: no such folder"), std::string::npos) << found;
}

// A hint counts as offered when its own isVisited is "false" and so is that of the hint around it.
// Under a visited hint, or one without the flag, the inner hint is not reported although its own
// flag is "false".
TEST_F(LintFolder, OnlyHintsTheMapOffersAreSaidToBeOfferedForEver) {
    write("game_data/gameState.xml", R"(<gameState><hints>
        <hint message="offered" isVisited="false"><hint message="offeredInside" isVisited="false"/></hint>
        <hint message="done" isVisited="true"><hint message="insideDone" isVisited="false"/></hint>
        <hint message="noFlag"><hint message="insideNoFlag" isVisited="false"/></hint>
      </hints><scenes>
        <scene name="t/wide" isVisited="false" mapPos="1234567,1" type="scene"/>
        <scene name="t/fits" isVisited="false" mapPos="123456,654321" type="scene"/>
      </scenes></gameState>)");
    const std::string found = lintAll();
    // The brackets make the match exact: "[offered]" is not found in "[offeredInside]".
    auto saysForever = [&](const std::string& message) {
        return found.find("[" + message + "]: no scene script marks this hint visited") !=
               std::string::npos;
    };
    EXPECT_TRUE(saysForever("offered")) << found;
    EXPECT_TRUE(saysForever("offeredInside")) << found;
    for (const char* never : {"done", "insideDone", "noFlag", "insideNoFlag"}) {
        EXPECT_FALSE(saysForever(never)) << never << "\n" << found;
    }
    // 1234567 has seven digits, one too many, while 123456 and 654321 have six each and pass.
    EXPECT_NE(found.find("<scene name=\"t/wide\">: mapPos is not two whole numbers of at most 6"),
              std::string::npos)
        << found;
    EXPECT_EQ(found.find("<scene name=\"t/fits\">: mapPos"), std::string::npos) << found;
}

}  // namespace
