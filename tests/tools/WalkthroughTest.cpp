#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>

#include "core/GameEngine.h"
#include "tests/support/GameStart.h"
#include "tests/support/Harness.h"

namespace {

// The walkthrough of content/ (timed taps) finishes the story in the running game: the bell
// rings, every hint is done and the village wakes at dawn. It guards the scene scripts, the
// game-state tree and the art's touch rectangles together.
TEST(Walkthrough, FinishesTheStory) {
    GameEngine::resetForTests();
    test_support::Harness::Options options;
    options.scriptFile = std::string(ADVENTURE_SOURCE_DIR) + "/content/walkthrough.txt";
    options.start = [](platform::SdlApp& app) { test_support::GameStart::start(app); };
    auto harness = std::make_unique<test_support::Harness>(options);
    ASSERT_TRUE(harness->ok());
    harness->step(12300);  // the last tap comes at frame 11900

    const auto vars = harness->savedFile("gameVars.dat");
    ASSERT_TRUE(vars);
    const auto json = nlohmann::json::parse(*vars);
    EXPECT_EQ(json["perSession"]["game_var_hex_broken"], 1);
    EXPECT_EQ(json["perSession"]["game_var_is_map_picked_up"], 1);

    const auto state = harness->savedFile("gameState.dat");
    ASSERT_TRUE(state);
    pugi::xml_document tree;
    ASSERT_TRUE(tree.load_string(state->c_str()));
    std::string open;
    for (const auto& hint : tree.select_nodes("//hint[@isVisited='false']")) {
        open += std::string(" ") + hint.node().attribute("message").value();
    }
    EXPECT_TRUE(open.empty()) << "hints still open:" << open;
    const auto scenes = tree.child("gameState").child("scenes");
    EXPECT_STREQ(scenes.attribute("currentScene").value(),
                 "game_var_hex_broken==1?village/square_dawn:village/square");
    const auto dawn = scenes.find_child_by_attribute("scene", "name", "village/square_dawn");
    EXPECT_STREQ(
        dawn.find_child_by_attribute("entity", "name", "ending").attribute("state").value(),
        "done");
    harness.reset();
    test_support::GameStart::reset();
    GameEngine::resetForTests();  // the engine keeps the services of the game it played
}

}  // namespace
