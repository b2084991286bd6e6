// Both save files through the save-data service: a start (which finishes a save left in a
// journal), load, save, load again, reset and save. The input is gameVars.dat, then
// "\n----\n", then gameState.dat, then optionally "\n----\n" and the journal of a save that a
// kill interrupted.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "infra/data/GameVars.h"
#include "interfaces/GameDataAir.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/FileBatch.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds what is costly to prepare and the same for each input: the save folder and the parsed
// shipped defaults. It is a function static below, so the folder is removed at normal process
// exit.
struct Setup {
    // In memory where the machine has it: every save syncs its file and folder.
    fs::path folder =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("fuzz_saves_" + std::to_string(::getpid()));
    platform::AssetManager assets;

    Setup() {
        platform::setLogSink([](std::string_view) {});
        fs::create_directories(folder);
        const fs::path data = ADVENTURE_SOURCE_DATA "/game_data";
        assets.addObject("gameVars", std::make_shared<nlohmann::json>(
                                         nlohmann::json::parse(readAll(data / "gameVars.json"))));
        auto state = std::make_shared<pugi::xml_document>();
        state->load_file((data / "gameState.xml").c_str());
        assets.addXml("gameState", state);
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

void write(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(setup.folder, ec)) fs::remove_all(entry, ec);
    platform::FileStore::instance().setStorageDir(setup.folder.string());

    const auto [vars, rest] = fuzz::split(fuzz::text(data, size));
    const auto [state, journal] = fuzz::split(rest);
    write(setup.folder / GameDataAir::GAME_VARS_FILE, vars);
    if (!state.empty()) write(setup.folder / GameDataAir::GAME_STATE_FILE, state);
    if (!journal.empty()) write(setup.folder / platform::FileBatch::JOURNAL, journal);

    GameDataAir& saves = GameDataAir::instance();
    saves.init(&setup.assets);
    saves.loadGameVars();
    saves.loadGameState();
    // A tree taken as readable is one the game can play on.
    const pugi::xml_node root = saves.gameState_xml().document_element();
    if (root && (std::string_view(root.name()) != "gameState" || !root.child("scenes"))) {
        __builtin_trap();
    }
    saves.saveGameData();
    saves.finishSaves();
    // What the game wrote reads back whole, and nothing of the save is left beside.
    if (fs::exists(setup.folder / platform::FileBatch::JOURNAL)) __builtin_trap();
    saves.loadGameVars();
    saves.loadGameState();
    if ((fs::exists(setup.folder / GameDataAir::GAME_VARS_FILE) && saves.gameVarsDamaged()) ||
        (fs::exists(setup.folder / GameDataAir::GAME_STATE_FILE) && saves.gameStateDamaged())) {
        __builtin_trap();
    }
    saves.resetGameVars(1);
    saves.resetGameState(1);
    saves.saveGameVars();
    saves.saveGameState();
    saves.finishSaves();

    platform::Singletons::resetForTests();
    return 0;
}
