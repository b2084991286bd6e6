// Damaged and hostile save files through the real boot: each start reaches a playable first
// scene, keeps a damaged file beside as "<name>.damaged" and writes nothing outside the save
// folder.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "core/GameEngine.h"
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
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
    tree.replace(tree.find(shipped), shipped.size(), "currentScene=\"" + currentScene + "\"");
    return tree;
}

const std::string kVars = R"({"perInstall":{"game_var_version":"1","game_var_music_volume":0.3},)"
                          R"("perSession":{"game_var_is_map_picked_up":1}})";

struct Row {
    const char* name = "";
    std::string vars = {};                  // gameVars.dat; empty: none
    std::string state = {};                 // gameState.dat; empty: none
    std::vector<std::string> damaged = {};  // files expected beside as <name>.damaged
    std::function<void(const fs::path& saves)> prepare = {};
    double musicVolume = 0.3;  // after the boot
    double mapPickedUp = 0;
    const char* scene = "village/square";  // the scene that plays
};

constexpr const char* vars_dat = "gameVars.dat";

std::vector<Row> rows() {
    const std::string vars = "gameVars.dat", state = "gameState.dat";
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
        {.name = "WrongTypes",
         .vars = R"({"perInstall":[1,2],"perSession":"x"})",
         .state = "<scenes><scene name=\"a\"/></scenes>",
         .damaged = {vars},
         .musicVolume = 0.4},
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
         .musicVolume = 0.4},
        {.name = "ReadOnlySaveFolder",
         .vars = kVars,
         .state = savedTree("woods/pond"),
         .prepare = [](const fs::path& saves) { ::chmod(saves.c_str(), 0555); },
         .mapPickedUp = 1,
         .scene = "woods/pond"},
    };
}

class DamagedSavesTest : public screens_test::ScreensFixture,
                         public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "damaged_saves_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        parent = pattern;
        saves = parent / "saves";
        fs::create_directories(saves);
        const Row& row = GetParam();
        if (!row.vars.empty()) std::ofstream(saves / "gameVars.dat", std::ios::binary) << row.vars;
        if (!row.state.empty()) {
            std::ofstream(saves / "gameState.dat", std::ios::binary) << row.state;
        }
        if (row.prepare) row.prepare(saves);
        startHarness({}, saves.string());
    }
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
    for (const std::string& name : row.damaged) {
        SCOPED_TRACE(name);
        const std::string original = name == "gameVars.dat" ? row.vars : row.state;
        EXPECT_EQ(readAll(saves / (name + ".damaged")), original);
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
}

INSTANTIATE_TEST_SUITE_P(Saves, DamagedSavesTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
