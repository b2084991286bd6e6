// Damaged and hostile save files through the real boot: each start reaches a playable first
// scene, keeps a damaged file beside as "<name>.damaged" (or the first free name after it),
// writes nothing outside the save folder, and plays on: the map picked up from the barrel is
// saved in both files alike.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "core/GameScene.h"
#include "game_states/GameStateMenu.h"
#include "game_states/GameStatePlay.h"
#include "infra/managers/SoundManager.h"
#include "interfaces/IGameData.h"
#include "tests/game/game_states/ScreensFixture.h"

namespace {

namespace fs = std::filesystem;
using game_states::GameStateMenu;
using game_states::GameStatePlay;

std::string readAll(const fs::path& path) {
    if (!fs::is_regular_file(path)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts all openings before all closings, so the text stays balanced at any depth: nested("<a>",
// "</a>", 2) gives "<a><a></a></a>". The parser then meets depth alone, not a syntax error.
std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// The shipped tree, as the game would have saved it, with the current scene replaced.
std::string savedTree(const std::string& currentScene) {
    std::string tree = readAll(ADVENTURE_SOURCE_DATA "/game_data/gameState.xml");
    const std::string shipped = "currentScene=\"village/square\"";
    // If the shipped tree stops naming this scene, find gives npos and replace throws
    // std::out_of_range, so no row can run on a tree that was left unchanged by mistake.
    tree.replace(tree.find(shipped), shipped.size(), "currentScene=\"" + currentScene + "\"");
    return tree;
}

// Volume 0.3 and flag 1 both differ from the 0.4 and 0 that rows expect after a reset, which lets
// the test tell a kept half from a reset one.
const std::string kVars = R"({"perInstall":{"game_var_version":"1","game_var_music_volume":0.3},)"
                          R"("perSession":{"game_var_is_map_picked_up":1}})";

// A damaged save file and the name it is expected to be kept beside under.
struct Kept {
    std::string file;
    std::string as = file + ".damaged";
};

struct Row {
    const char* name = "";
    std::string vars = {};           // gameVars.dat; empty: none
    std::string state = {};          // gameState.dat; empty: none
    std::vector<Kept> damaged = {};  // files expected beside
    std::function<void(const fs::path& saves)> prepare = {};
    double musicVolume = 0.3;  // after the boot
    double mapPickedUp = 0;
    const char* scene = "village/square";  // the scene that plays
    bool canSave = true;
    std::function<void(const fs::path& saves)> check = {};  // after the play
};

// At namespace scope so that the captureless lambda in rows() can use it. The folder made there
// holds "x", so a plain remove cannot clear it.
constexpr const char* vars_dat = "gameVars.dat";

std::vector<Row> rows() {
    const Kept vars{"gameVars.dat"}, state{"gameState.dat"};
    const std::string deepVars =
        R"({"perInstall":{"game_var_version":"1","game_var_music_volume":0.3},"perSession":{"x":)" +
        nested("[", "]", 100000) + "}}";
    return {
        // A damaged gameVars.dat leaves no settings to keep: everything starts again.
        {.name = "VarsNestedDeep",
         .vars = deepVars,
         .state = savedTree("woods/pond"),
         .damaged = {vars},
         .musicVolume = 0.4},
        {.name = "TreeNestedDeep",
         .vars = kVars,
         .state = "<gameState>" + nested("<a>", "</a>", 10000) + "</gameState>",
         .damaged = {state}},
        {.name = "HugeCurrentScene",
         .vars = kVars,
         .state = savedTree(std::string(40000, 'x')),
         .mapPickedUp = 1},
        {.name = "UnknownCurrentScene",
         .vars = kVars,
         .state = savedTree("woods/no_such_scene"),
         .mapPickedUp = 1},
        {.name = "TruncatedVars",
         .vars = kVars.substr(0, kVars.size() / 2),
         .state = savedTree("woods/pond"),
         .damaged = {vars},
         .musicVolume = 0.4},
        // The progress halves go together: the map is no longer held once the tree is reset.
        {.name = "DamagedTreeWithTheMapPickedUp",
         .vars = kVars,
         .state = savedTree("woods/pond").substr(0, 300),
         .damaged = {state}},
        {.name = "SettingsWithoutProgress",
         .vars = R"({"perInstall":{"game_var_version":"1","game_var_music_volume":0.3}})",
         .state = savedTree("woods/pond"),
         .damaged = {vars}},
        {.name = "EmptyFiles",
         .vars = " ",
         .state = " ",
         .damaged = {vars, state},
         .musicVolume = 0.4},
        {.name = "Binary",
         .vars = std::string("\x89PNG\r\n\x1a\n\0\xff\xfe", 11),
         .state = std::string("\0\x01<\xff", 4),
         .damaged = {vars, state},
         .musicVolume = 0.4},
        // A tree that is not the game-state tree is as damaged as one that does not parse.
        {.name = "WrongTypes",
         .vars = R"({"perInstall":[1,2],"perSession":"x"})",
         .state = "<scenes><scene name=\"a\"/></scenes>",
         .damaged = {vars, state},
         .musicVolume = 0.4},
        {.name = "ForeignRoot", .vars = kVars, .state = "<foo/>", .damaged = {state}},
        {.name = "ScenesAsRoot",
         .vars = kVars,
         .state = "<scenes currentScene=\"woods/pond\"><scene name=\"woods/pond\"/></scenes>",
         .damaged = {state}},
        {.name = "NoScenes",
         .vars = kVars,
         .state = "<gameState currentScene=\"woods/pond\"><hints/></gameState>",
         .damaged = {state}},
        // The inventory's items are no scene to play.
        {.name = "InventoryAsCurrentScene",
         .vars = kVars,
         .state = savedTree("_inventory"),
         .mapPickedUp = 1},
        // Settings without a version beside a lost tree: the progress starts again under the
        // application's version, so that the next start keeps what is played now.
        {.name = "SettingsWithoutVersionBesideADamagedTree",
         .vars = R"({"perInstall":{"game_var_music_volume":0.3},)"
                 R"("perSession":{"game_var_is_map_picked_up":1}})",
         .state = "<foo/>",
         .damaged = {state}},
        {.name = "SettingsWithoutVersionWithoutATree",
         .vars = R"({"perInstall":{"game_var_music_volume":0.3},)"
                 R"("perSession":{"game_var_is_map_picked_up":1}})"},
        // Older damaged copies, and a folder of that name, stay as they are.
        {.name = "DamagedCopiesInTheWay",
         .vars = kVars.substr(0, 20),
         .state = "<foo/>",
         .damaged = {{"gameVars.dat", "gameVars.dat.damaged-2"},
                     {"gameState.dat", "gameState.dat.damaged-3"}},
         .prepare =
             [](const fs::path& saves) {
                 fs::create_directories(saves / "gameVars.dat.damaged" / "x");
                 std::ofstream(saves / "gameState.dat.damaged") << "older";
                 std::ofstream(saves / "gameState.dat.damaged-2") << "oldest";
             },
         .musicVolume = 0.4,
         .check =
             [](const fs::path& saves) {
                 EXPECT_TRUE(fs::is_directory(saves / "gameVars.dat.damaged" / "x"));
                 EXPECT_EQ(readAll(saves / "gameState.dat.damaged"), "older");
                 EXPECT_EQ(readAll(saves / "gameState.dat.damaged-2"), "oldest");
             }},
        // The temporaries of the game's own files are left-overs whatever their id; those of
        // other names are not the game's.
        {.name = "LeftoverTemporaries",
         .vars = kVars,
         .state = savedTree("village/square"),
         .prepare =
             [](const fs::path& saves) {
                 for (const std::string& name : {std::string("gameVars.dat.tmp-1"),
                                                 "gameState.dat.tmp-" + std::to_string(::getpid()),
                                                 std::string("notes.tmp-12")}) {
                     std::ofstream(saves / name) << "x";
                 }
             },
         .mapPickedUp = 1,
         .check =
             [](const fs::path& saves) {
                 EXPECT_FALSE(fs::exists(saves / "gameVars.dat.tmp-1"));
                 EXPECT_FALSE(
                     fs::exists(saves / ("gameState.dat.tmp-" + std::to_string(::getpid()))));
                 EXPECT_TRUE(fs::exists(saves / "notes.tmp-12"));
             }},
        {.name = "HugeNumbers",
         .vars = R"({"perInstall":{"game_var_version":"1","game_var_music_volume":1e308,)"
                 R"("game_var_sfx_volume":-1e308,"game_var_language_type":1e300},)"
                 R"("perSession":{"game_var_is_map_picked_up":1e308}})",
         .state = savedTree("village/square"),
         .musicVolume = 2,
         .mapPickedUp = 1e308},
        {.name = "FolderInPlaceOfTheVars",
         .state = savedTree("woods/pond"),
         .prepare = [](const fs::path& saves) { fs::create_directories(saves / vars_dat / "x"); },
         .musicVolume = 0.4,
         .canSave = false},
        {.name = "ReadOnlySaveFolder",
         .vars = kVars,
         .state = savedTree("village/square"),
         .prepare = [](const fs::path& saves) { ::chmod(saves.c_str(), 0555); },
         .mapPickedUp = 1},
    };
}

class DamagedSavesTest : public screens_test::ScreensFixture,
                         public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable string. The fresh parent
        // starts empty, which lets the test treat whatever appears beside "saves" as written by
        // the game.
        std::string pattern = (fs::temp_directory_path() / "damaged_saves_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        parent = pattern;
        saves = parent / "saves";
        fs::create_directories(saves);
        const Row& row = GetParam();
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the boot reads it.
        if (!row.vars.empty()) std::ofstream(saves / "gameVars.dat", std::ios::binary) << row.vars;
        if (!row.state.empty()) {
            std::ofstream(saves / "gameState.dat", std::ios::binary) << row.state;
        }
        // Must come after the files are written, since the read-only row forbids creating them,
        // and before the harness starts on the folder.
        if (row.prepare) row.prepare(saves);
        startHarness({}, saves.string());
    }
    // The mode is restored before the removal, because entries cannot be deleted from a folder
    // without write permission. The error code keeps a failed clean-up from throwing.
    void TearDown() override {
        ScreensFixture::TearDown();
        ::chmod(saves.c_str(), 0755);
        std::error_code ec;
        fs::remove_all(parent, ec);
    }

    fs::path parent;
    fs::path saves;
};

TEST_P(DamagedSavesTest, BootsToAPlayableFirstSceneKeepingTheDamagedFileBeside) {
    const Row& row = GetParam();
    bootToPrompt();
    harness->tap(256, 100);
    ASSERT_TRUE(stateAs<GameStateMenu>());
    harness->step(31);
    harness->tap(256, 192);
    ASSERT_TRUE(stepUntil(
        [this] {
            auto* play = stateAs<GameStatePlay>();
            return play && play->parent() && GameEngine::instance()->scene();
        },
        600));
    EXPECT_EQ(GameEngine::instance()->scene()->sceneName_str(), row.scene);
    for (const Kept& kept : row.damaged) {
        SCOPED_TRACE(kept.as);
        const std::string original = kept.file == "gameVars.dat" ? row.vars : row.state;
        EXPECT_EQ(readAll(saves / kept.as), original);
        EXPECT_TRUE(countLines("GameDataAir: the damaged " + kept.file + " is kept as " + kept.as));
    }
    if (row.damaged.empty()) {
        for (const auto& entry : fs::directory_iterator(saves)) {
            EXPECT_NE(entry.path().extension(), ".damaged") << entry.path();
        }
    }
    // Settings and progress as the save allowed.
    EXPECT_EQ(Main::instance()->musicManager()->masterVolume(), row.musicVolume);
    EXPECT_EQ(GameVars::instance().getNumber(Enums::GAME_VAR_IS_MAP_PICKED_UP), row.mapPickedUp);
    // Nothing was written beside the save folder.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(parent)) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"saves"});

    // Play on: the map in the barrel is picked up, and saved in both files alike.
    const std::string varsBefore = readAll(saves / "gameVars.dat");
    const std::string stateBefore = readAll(saves / "gameState.dat");
    ASSERT_TRUE(stepUntil([] { return !GameEngine::instance()->isBusy(); }, 600));
    harness->step(40);  // the scene has moved in
    harness->tap(436, 236);
    ASSERT_TRUE(stepUntil(
        [] {
            auto engine = GameEngine::instance();
            auto barrel = engine->getEntityByName("barrel");
            return !engine->isBusy() && barrel && barrel->stateName() == "empty";
        },
        600));
    harness->step(1);
    const std::optional<std::string> varsText = harness->savedFile("gameVars.dat");
    const std::optional<std::string> stateText = harness->savedFile("gameState.dat");
    // A folder made read-only is still written by a user who may write anywhere.
    if (!row.canSave || ::access(saves.c_str(), W_OK) != 0) {
        EXPECT_EQ(varsText.value_or(""), varsBefore);
        EXPECT_EQ(stateText.value_or(""), stateBefore);
        EXPECT_TRUE(countLines("save gameVars.dat, gameState.dat failed"));
    } else {
        ASSERT_TRUE(varsText && stateText);
        const nlohmann::json savedVars = nlohmann::json::parse(*varsText, nullptr, false);
        EXPECT_EQ(savedVars["perSession"]["game_var_is_map_picked_up"], 1) << *varsText;
        // The version of the save, or the application's: the next start keeps this play.
        EXPECT_EQ(savedVars["perInstall"]["game_var_version"], "1") << *varsText;
        pugi::xml_document tree;
        ASSERT_TRUE(tree.load_string(stateText->c_str()));
        EXPECT_STREQ(tree.select_node("//scene[@name='village/square']/entity[@name='barrel']")
                         .node()
                         .attribute("state")
                         .value(),
                     "empty");
        EXPECT_STRNE(tree.select_node("//scene[@name='_inventory']/entity[@name='invMap']")
                         .node()
                         .attribute("state")
                         .value(),
                     "off");
    }
    if (row.check) row.check(saves);
}

// Names each case after its row instead of its index. GoogleTest needs these names unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Saves, DamagedSavesTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
