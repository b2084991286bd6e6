#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "core/GameEngine.h"
#include "core/GameScene.h"
#include "platform/runtime/Singleton.h"
#include "tests/support/GameStart.h"
#include "tests/support/Harness.h"
#include "tools/lint/ContentLinter.h"

namespace {

namespace fs = std::filesystem;

// Plays into the demo and shows each of its scenes in turn: every scene file builds with all of
// its entities. With ADVENTURE_SCENE_SHOTS set to a folder, a screenshot of each scene is
// written there (area_scene.png) for looking at the art as the game draws it.
TEST(SceneShots, EveryDemoSceneBuildsWithAllItsEntities) {
    auto harness = test_support::GameStart::harness();
    ASSERT_TRUE(harness->ok());
    const char* shots = std::getenv("ADVENTURE_SCENE_SHOTS");
    harness->step(300);
    harness->tap(256, 192);  // the start prompt
    harness->step(120);
    harness->tap(256, 192);  // play
    harness->step(240);
    auto engine = GameEngine::instance();
    ASSERT_TRUE(engine->scene()) << "the play screen shows no scene";
    lint::ContentLinter linter(ADVENTURE_SOURCE_DATA);
    for (const auto& name : linter.sceneNames()) {
        SCOPED_TRACE(name);
        engine->loadScene(name, "", {});
        harness->step(120);
        ASSERT_TRUE(engine->scene());
        EXPECT_EQ(engine->scene()->sceneName_str(), name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(
            (fs::path(ADVENTURE_SOURCE_DATA) / "game_data/scenes" / (name + ".xml")).c_str()));
        for (const auto& entity : doc.child("scene").child("entities").children("entity")) {
            EXPECT_TRUE(engine->scene()->getEntityByName(entity.attribute("name").value()))
                << entity.attribute("name").value();
        }
        if (shots != nullptr) {
            std::string file = name;
            file[file.find('/')] = '_';
            EXPECT_TRUE(harness->screenshot((fs::path(shots) / (file + ".png")).string()));
        }
    }
    harness.reset();
    platform::Singletons::resetForTests();
}
}  // namespace
