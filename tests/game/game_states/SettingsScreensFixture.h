#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "game_states/GameStateMenu.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "tests/game/game_states/ScreensFixture.h"

namespace screens_test {

// The game booted to the menu, with the stage positions of the controls on the harness's
// 1024 x 600 window (px = 0, py = 84) and helpers to change the saved game under a screen.
class SettingsScreensFixture : public ScreensFixture {
protected:
    static constexpr double CORNER_Y = 384 - 42 - 24;
    static constexpr double HOME_X = 512 - 24;
    static constexpr double SETTINGS_X = 512 - 24;
    static constexpr double INFO_X = 512 - 72;
    static constexpr double ADMIN_X = 512 - 72;

    void toMenu() {
        bootToPrompt();
        harness->tap(256, 100);
        ASSERT_TRUE(stateAs<game_states::GameStateMenu>());
        settle();
    }
    // Steps past a 30-frame move.
    void settle() {
        harness->step(31);
        ASSERT_EQ(machine()->outgoingState(), nullptr);
    }
    template <class T>
    void tapTo(double x, double y) {
        harness->tap(x, y);
        ASSERT_TRUE(stateAs<T>());
        settle();
    }

    IGameData& gameData() { return InterfaceFactory::instance().getGameData(); }
    // Replaces the hints of the live game-state tree.
    void setHints(const char* hintsXml) {
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_string(hintsXml));
        pugi::xml_node root = gameData().gameState_xml().document_element();
        root.remove_child("hints");
        root.prepend_copy(parsed.document_element());
    }
    std::string hintsText() {
        std::ostringstream out;
        gameData().gameState_xml().document_element().child("hints").print(out);
        return out.str();
    }
    void deleteSaves() {
        std::filesystem::remove(harness->saveDir() + "/gameVars.dat");
        std::filesystem::remove(harness->saveDir() + "/gameState.dat");
    }
    bool savesWritten() const {
        return harness->savedFile("gameVars.dat") && harness->savedFile("gameState.dat");
    }
    bool anySaveWritten() const {
        return harness->savedFile("gameVars.dat") || harness->savedFile("gameState.dat");
    }
};

}  // namespace screens_test
