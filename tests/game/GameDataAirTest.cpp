/*
 * Checks how GameDataAir loads, resets and saves gameVars.dat and gameState.dat, with real files
 * in a temporary folder for each test. The fixture supplies small shipped defaults through an
 * AssetManager and collects log lines and uncaught errors, while handled errors are read from
 * BackendService. A save call only asks for the write, so a test must let finishSaves() run,
 * usually through readText(), before it looks at a file. Resetting the GameDataAir and GameVars
 * singletons stands for a restart of the game: what is loaded next can come only from disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "infra/data/GameVars.h"
#include "interfaces/GameDataAir.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/services/BackendService.h"

namespace {

namespace fs = std::filesystem;

// Holds a string, a fraction, integers and a null, so a round trip meets each of these kinds. A
// reset treats the two halves differently: perInstall values survive it, perSession values return
// to these.
const char* kShippedVars = R"({
  "perInstall": {"game_var_version": "0.0", "game_var_music_volume": 0.4,
                 "game_var_ad_networks_type": 124},
  "perSession": {"game_var_is_map_picked_up": 0, "game_var_play_time_ms": 0,
                 "game_var_hint": null}
})";

// The declaration and the comments are here to be missed: the save test expects none of them in
// the written file.
const char* kShippedState = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- shipped comment -->
<gameState><hints><hint message="pickup_invRope" isVisited="false"/></hints>
<!-- scenes --><scenes currentScene="a/b"><scene name="a/b" isVisited="true"/></scenes></gameState>)";

class GameDataAirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and a random number keep tests that run in parallel from sharing a
        // folder.
        dir = fs::temp_directory_path() / ("shell_save_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(std::random_device{}()));
        platform::FileStore::instance().setStorageDir(dir.string());
        assets.addObject("gameVars",
                         std::make_shared<nlohmann::json>(nlohmann::json::parse(kShippedVars)));
        auto doc = std::make_shared<pugi::xml_document>();
        // pugixml drops comments and the declaration by default. The extra flags keep them in the
        // shipped document, so their absence from a saved file is the work of the save and not of
        // this parse.
        doc->load_string(kShippedState,
                         pugi::parse_default | pugi::parse_comments | pugi::parse_declaration);
        assets.addXml("gameState", doc);
        data().init(&assets);
        // This sink and the subscriber below capture the fixture, so neither may outlive it;
        // TearDown replaces the sink and resets the singletons.
        platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
        platform::ErrorHub::instance().subscribe(
            [this](const std::string& message) { uncaught.push_back(message); });
    }
    void TearDown() override {
        platform::setLogSink({});
        // GameDataAir was given a pointer to the assets member, so it is dropped here, while that
        // member still exists.
        platform::Singletons::resetForTests();
        fs::remove_all(dir);
    }

    static GameDataAir& data() { return GameDataAir::instance(); }
    static GameVars& vars() { return GameVars::instance(); }
    fs::path file(const std::string& name) const { return dir / name; }
    // Once every save asked for is written.
    std::string readText(const std::string& name) const {
        // Without this wait the file could still hold the text of an earlier save. It also means
        // that failures of the writer are logged by the time readText() returns.
        data().finishSaves();
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeText(const std::string& name, const std::string& text) const {
        // Goes round the service, to plant a file as an earlier run would have left it. The stream
        // closes at the end of the statement, so a load may follow at once.
        std::ofstream(file(name), std::ios::binary) << text;
    }
    bool logged(const std::string& start) const {
        for (const auto& line : log) {
            // With a start position of 0, rfind can match only at the beginning of the line, so
            // this is a prefix test: "save gameVars.dat, time = " matches whatever time follows.
            if (line.rfind(start, 0) == 0) return true;
        }
        return false;
    }

    // The backend's error log: where the handled cases go.
    const std::vector<std::string>& errors() const {
        // The list belongs to the singleton, so resetting BackendService starts an empty one;
        // fetch it anew after a reset.
        return platform::BackendService::instance().loggedErrors();
    }

    fs::path dir;
    platform::AssetManager assets{2};
    std::vector<std::string> log;
    std::vector<std::string> uncaught;  // reported to the hub of uncaught errors
};

// A missing file is no damage, so nothing is logged. With neither a load nor a reset to supply
// data, the saves have nothing to write and return false.
TEST_F(GameDataAirTest, FirstStartReadsNothingAndWritesNothing) {
    EXPECT_TRUE(data().loadGameVars().is_null());
    EXPECT_FALSE(data().loadGameState().document_element());
    EXPECT_FALSE(data().saveGameVars());
    EXPECT_FALSE(data().saveGameState());
    EXPECT_FALSE(fs::exists(file("gameVars.dat")));
    EXPECT_FALSE(fs::exists(file("gameState.dat")));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(GameDataAirTest, GameVarsRoundTripThroughTheFile) {
    data().resetGameVars();
    // As a double this is 0.30000000000000004, which takes 17 significant digits. A writer that
    // rounded to fewer would read back another number and fail the bitwise comparison below.
    const double fraction = 0.1 + 0.2;
    vars().setVar("game_var_music_volume", fraction);
    vars().setVar("game_var_play_time_ms", 60000.0);
    vars().setVar("game_var_scale_factor", 2.0);  // runtime only
    ASSERT_TRUE(data().saveGameVars());
    const std::string text = readText("gameVars.dat");
    EXPECT_TRUE(logged("save gameVars.dat, time = "));
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
    EXPECT_NE(text.find("\"game_var_ad_networks_type\":124,"), std::string::npos) << text;
    // Whole doubles are written without a fraction. The closing brace matches because
    // nlohmann::json sorts its keys, which puts this one last in perSession.
    EXPECT_NE(text.find("\"game_var_play_time_ms\":60000}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"game_var_hint\":null"), std::string::npos) << text;
    EXPECT_EQ(text.find("game_var_scale_factor"), std::string::npos) << text;

    // The new GameDataAir is not given the assets again, so the values below come from the file
    // and not from the shipped defaults.
    platform::Singleton<GameDataAir>::reset();
    platform::Singleton<GameVars>::reset();
    nlohmann::json& loaded = data().loadGameVars();
    EXPECT_EQ(loaded["perSession"]["game_var_play_time_ms"], 60000);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(vars().getNumber("game_var_music_volume")),
              std::bit_cast<std::uint64_t>(fraction));
    // A variable holding null is still present, as a monostate; one that was never saved is
    // absent, as game_var_scale_factor shows.
    ASSERT_TRUE(vars().getVar("game_var_hint").has_value());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*vars().getVar("game_var_hint")));
    EXPECT_FALSE(vars().hasVar("game_var_scale_factor"));

    // Keys that the game variables lack keep the object's values.
    platform::Singleton<GameVars>::reset();
    // Only GameVars was reset, so GameDataAir still holds the loaded object. The save lays the one
    // variable set here over it: 5 replaces 60000, and the volume stays.
    vars().setVar("game_var_play_time_ms", 5.0);
    ASSERT_TRUE(data().saveGameVars());
    auto saved = nlohmann::json::parse(readText("gameVars.dat"));
    EXPECT_EQ(saved["perSession"]["game_var_play_time_ms"], 5);
    EXPECT_EQ(saved["perInstall"]["game_var_music_volume"].get<double>(), fraction);
}

// Follows one set of values through repeated resets, each starting from the object the one before
// left behind.
TEST_F(GameDataAirTest, ResetKeepsPerInstallAndRestoresPerSession) {
    writeText("gameVars.dat",
              R"({"perInstall":{"game_var_version":"1.0","game_var_music_volume":1.5,)"
              R"("old_install_key":"x"},"perSession":{"game_var_is_map_picked_up":1,)"
              R"("old_session_key":3}})");
    data().loadGameVars();
    vars().setVar("game_var_music_volume", 1.25);  // changed since the load

    struct Case {
        double version;
        const char* text;
    } cases[] = {{1.2, "1.2"}, {2, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        nlohmann::json& object = data().resetGameVars(c.version);
        EXPECT_EQ(object["perInstall"]["game_var_version"], c.text);
        // The live variable wins: 1.25 is neither the 1.5 of the file nor the shipped 0.4.
        EXPECT_EQ(object["perInstall"]["game_var_music_volume"], 1.25);
        EXPECT_EQ(object["perInstall"]["old_install_key"], "x");
        EXPECT_EQ(object["perInstall"]["game_var_ad_networks_type"], 124);  // default added
        EXPECT_EQ(object["perSession"]["game_var_is_map_picked_up"], 0);
        EXPECT_FALSE(object["perSession"].contains("old_session_key"));
        EXPECT_EQ(vars().getNumber("game_var_is_map_picked_up"), 0);
        EXPECT_EQ(vars().getText("game_var_version"), c.text);
    }
    // Without an argument the version stays what the last reset made it.
    EXPECT_EQ(data().resetGameVars()["perInstall"]["game_var_version"], "2");
    // A reset changes memory only; the file keeps its old version until a save is asked for.
    EXPECT_EQ(nlohmann::json::parse(readText("gameVars.dat"))["perInstall"]["game_var_version"],
              "1.0");
}

TEST_F(GameDataAirTest, UnreadableSavesReadAsNoSave) {
    // Covers broken syntax, valid JSON of the wrong shape, bytes that are no text, and empty
    // files. An empty file counts as damaged, unlike a missing one.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"gameVars.dat", "{\"perInstall\":{"},
        {"gameVars.dat", "[1,2]"},
        {"gameVars.dat", "{\"perInstall\":3,\"perSession\":{}}"},
        {"gameVars.dat", "{\"perSession\":{}}"},
        {"gameVars.dat", ""},
        {"gameVars.dat", "\x89PNG\r\n\x1a\n\x01\xff"},
        {"gameState.dat", "<gameState><scenes></gameState>"},
        {"gameState.dat", "just text"},
        {"gameState.dat", ""},
    };
    // Gives the service data before the damaged loads, which must then leave it in place. The hint
    // set below is looked up again at the end to prove that the variables were not touched either.
    data().resetGameVars();
    data().resetGameState();
    vars().setVar("game_var_hint", "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh backend and an empty log let the counts below speak for this case alone.
        platform::Singleton<platform::BackendService>::reset();
        log.clear();
        writeText(c.name, c.text);
        const bool isVars = std::string(c.name) == "gameVars.dat";
        if (isVars) {
            EXPECT_TRUE(data().loadGameVars()["perSession"].contains("game_var_hint"));
            EXPECT_TRUE(data().gameVarsDamaged());
        } else {
            EXPECT_STREQ(data().loadGameState().document_element().name(), "gameState");
            EXPECT_TRUE(data().gameStateDamaged());
        }
        EXPECT_TRUE(logged("Can't load, error: "));
        // Handled: one log line and the backend's error log, nothing reported as uncaught.
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_TRUE(uncaught.empty());
        EXPECT_FALSE(logged("uncaught error"));
        // The damaged file is kept beside, byte for byte, and no longer in the way.
        EXPECT_FALSE(fs::exists(file(c.name)));
        EXPECT_EQ(readText(std::string(c.name) + ".damaged"), c.text);
        // Frees the name for the next case; with the copy still there, the next one would get a
        // numbered name.
        fs::remove(file(std::string(c.name) + ".damaged"));
    }
    // The damaged files have been moved away, so these loads find no file, and that clears both
    // flags.
    data().loadGameVars();
    data().loadGameState();
    EXPECT_FALSE(data().gameVarsDamaged());
    EXPECT_FALSE(data().gameStateDamaged());
    EXPECT_EQ(vars().getText("game_var_hint"), "kept");
}

// The cases share a folder on purpose and clean nothing up, so the second damaged file has to take
// the name ending in -2.
TEST_F(GameDataAirTest, AReadableSettingsHalfIsKeptWhenTheProgressHalfIsLost) {
    struct Case {
        const char* text;
        const char* keptAs;  // an older damaged copy is not replaced
    } cases[] = {
        {R"({"perInstall":{"game_var_music_volume":1.5},"perSession":3})", "gameVars.dat.damaged"},
        {R"({"perInstall":{"game_var_music_volume":1.5}})", "gameVars.dat.damaged-2"}};
    for (const auto& [text, keptAs] : cases) {
        SCOPED_TRACE(text);
        // Drops the volume left by the previous case, so the 1.5 checked below comes from this
        // load.
        platform::Singleton<GameVars>::reset();
        writeText("gameVars.dat", text);
        nlohmann::json& loaded = data().loadGameVars();
        EXPECT_TRUE(data().gameVarsDamaged());
        EXPECT_EQ(loaded["perInstall"]["game_var_music_volume"], 1.5);
        // The lost half comes back as an object, so code that looks up keys in it keeps working,
        // though the file is flagged as damaged.
        EXPECT_TRUE(loaded["perSession"].is_object());
        EXPECT_EQ(vars().getNumber("game_var_music_volume"), 1.5);
        EXPECT_EQ(readText(keptAs), text);
        EXPECT_TRUE(logged(std::string("GameDataAir: the damaged gameVars.dat is kept as ") +
                           fs::path(keptAs).filename().string()));
    }
}

TEST_F(GameDataAirTest, SavesPastTheBoundsAreDamaged) {
    // Opens all levels and then closes them: nested("[", "]", 3) gives "[[[]]]".
    auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    data().resetGameVars();
    data().resetGameState();
    // The accepted cases mark what must not be refused: brackets inside a JSON string are no
    // nesting, and a state tree may hold elements 60 deep beside its scenes.
    struct Case {
        const char* name;
        std::string text;
        bool damaged;
    } cases[] = {
        {"gameVars.dat",
         R"({"perInstall":{},"perSession":{"deep":)" + nested("[", "]", 100000) + "}}", true},
        {"gameVars.dat",
         R"({"perInstall":{},"perSession":{"s":")" + nested("[", "]", 100) + R"("}})", false},
        {"gameState.dat", "<gameState>" + nested("<a>", "</a>", 10000) + "</gameState>", true},
        {"gameState.dat", "<gameState>" + nested("<a>", "</a>", 200000) + "</gameState>", true},
        {"gameState.dat", "<gameState><scenes/>" + nested("<a>", "</a>", 60) + "</gameState>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.text.size()) + " bytes");
        writeText(c.name, c.text);
        const bool isVars = std::string(c.name) == "gameVars.dat";
        if (isVars) {
            data().loadGameVars();
            EXPECT_EQ(data().gameVarsDamaged(), c.damaged);
            ASSERT_TRUE(data().saveGameVars());
        } else {
            data().loadGameState();
            EXPECT_EQ(data().gameStateDamaged(), c.damaged);
            ASSERT_TRUE(data().saveGameState());
        }
        // What is saved after a damaged file is the size of what the game writes.
        data().finishSaves();
        if (c.damaged) {
            // The damaged texts run from 70000 bytes (10000 times the 7 of "<a></a>") upwards, so
            // a file under 4096 shows that none of that nesting was written back.
            EXPECT_LT(fs::file_size(file(c.name)), 4096u);
        }
        // The accepted cases leave no such copy; removing a file that is not there just returns
        // false.
        fs::remove(file(std::string(c.name) + ".damaged"));
    }
}

TEST_F(GameDataAirTest, GameStateIsSavedWithoutDeclarationOrCommentsAndReadBack) {
    data().resetGameState();
    // Edits the service's own tree in place, so the save below has to pick up the change.
    data().gameState_xml().child("gameState").child("scenes").attribute("currentScene") = "c/d";
    ASSERT_TRUE(data().saveGameState());
    EXPECT_EQ(readText("gameState.dat"),
              "<gameState>\n"
              "  <hints>\n"
              "    <hint message=\"pickup_invRope\" isVisited=\"false\" />\n"
              "  </hints>\n"
              "  <scenes currentScene=\"c/d\">\n"
              "    <scene name=\"a/b\" isVisited=\"true\" />\n"
              "  </scenes>\n"
              "</gameState>\n");
    // Drops the tree in memory, so "c/d" can come back only from the file.
    platform::Singleton<GameDataAir>::reset();
    EXPECT_STREQ(
        data().loadGameState().child("gameState").child("scenes").attribute("currentScene").value(),
        "c/d");
    // The shipped tree is copied, not shared.
    EXPECT_STREQ(assets.getXml("gameState")
                     ->child("gameState")
                     .child("scenes")
                     .attribute("currentScene")
                     .value(),
                 "a/b");
}

TEST_F(GameDataAirTest, AFailedWriteKeepsTheOldFileAndIsReported) {
    data().resetGameVars();
    ASSERT_TRUE(data().saveGameVars());
    const std::string before = readText("gameVars.dat");
    // A folder where the temporary file would go makes the write fail even for root.
    fs::create_directory(dir / ("gameVars.dat.tmp-" + std::to_string(::getpid())));
    // The first save logged its success, which would spoil the check below that no such line
    // appears.
    log.clear();
    vars().setVar("game_var_play_time_ms", 99.0);
    EXPECT_TRUE(data().saveGameVars());  // asked for; the writer fails it
    // Reading first also finishes the failed write, so the log and error checks must stay below
    // this line.
    EXPECT_EQ(readText("gameVars.dat"), before);
    EXPECT_TRUE(logged("save gameVars.dat failed"));
    EXPECT_FALSE(logged("save gameVars.dat, time = "));
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(uncaught.empty());
}
}  // namespace
