#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "core/GameScene.h"
#include "infra/data/GameVars.h"
#include "infra/managers/SoundManager.h"
#include "interfaces/IGameData.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Stage.h"
#include "platform/media/Sound.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/services/BackendService.h"
#include "platform/services/RatePrompt.h"
#include "tests/support/EngineTestBase.h"
#include "tests/support/FakeAudioDevice.h"

namespace commands_test {

using test_support::FakeGameData;

// The tree every engine test starts from.
inline constexpr const char* kGameState = R"(<gameState>
  <hints>
    <hint message="solve_box" isVisited="false">
      <hint message="find_hint_box" isVisited="false"/>
    </hint>
    <hint message="find_hint_box" isVisited="false"/>
  </hints>
  <scenes currentScene="test/room" lastVisited="test/room">
    <scene name="test/room" isVisited="true" mapPos="0,0">
      <entity name="box" state="s0"/>
    </scene>
    <scene name="test/other" isVisited="false" mapPos="1,0"/>
    <scene name="test/clue_clue" isVisited="false" mapPos="2,0"/>
    <scene name="test/closeup"/>
    <scene name="_inventory">
      <entity name="invSword" state="off"><args numUses="0"/></entity>
      <entity name="invKey" state="off"><args numUses="0"/></entity>
      <entity name="invMasterKey" state="off"><args numUses="0"/></entity>
    </scene>
  </scenes>
</gameState>)";

// Callback names whose firing the tests observe: each sets the game variable "fired_" + name.
inline const std::vector<std::string>& observedCallbacks() {
    static const std::vector<std::string> names = {
        "succeededCb", "failedCb", "nullCb", "invSwordCb", "openSucceededCb", "openFailedCb",
        "customCb",    "cbA",      "cbB",    "goodCb",     "badCb",           "initCb"};
    return names;
}

inline std::string callbacksXml(const std::vector<std::string>& names) {
    std::string xml;
    for (const std::string& name : names) {
        xml += "<callback name=\"" + name + "\"><command name=\"setGameVar\" " +
               "receiver=\"gameEngine\"><args key=\"fired_" + name +
               "\" val=\"1\"/></command></callback>";
    }
    return xml;
}

// A scene with four entities in the states s0..s3 of the "box" entity's list.
inline std::string roomXml() {
    std::string box =
        "<entity name=\"box\"><params pos=\"10,20\" hit=\"0,0,40,40\"/>"
        "<sprite type=\"s\"/><states>"
        "<state name=\"s0\"><initParams anim=\"a\"/>" +
        callbacksXml(observedCallbacks()) +
        "<callback name=\"delayedCb\"><command name=\"setGameVar\" "
        "receiver=\"gameEngine\" delay=\"3\"><args key=\"delayed\" "
        "val=\"1\"/></command></callback>"
        "<callback name=\"chainCb\"><command name=\"triggerCallback\" "
        "receiver=\"this\"><args callback=\"delayedCb\"/></command></callback>"
        "<feedback name=\"invSwordCb\" anim=\"b\"/></state>"
        "<state name=\"s1\"/><state name=\"s2\"/>"
        "<state name=\"s3\"><initParams prevState=\"s1\"/></state>"
        "</states></entity>";
    std::string digits;
    for (int i = 1; i <= 3; ++i) {
        digits += "<entity name=\"digit" + std::to_string(i) +
                  "\"><params pos=\"0,0\"/><sprite type=\"s\"/><states>"
                  "<state name=\"s0\"/><state name=\"s1\"/><state name=\"s2\"/></states>"
                  "</entity>";
    }
    return "<scene><sprites><sprite type=\"s\"><texture atlas=\"ui\" subTexture=\"none\" "
           "sourceRect=\"0,0,64,32\" frameSize=\"32,32\"/><anims><anim name=\"a\" frame=\"0\"/>"
           "<anim name=\"b\" frame=\"1\"/></anims></sprite></sprites><entities>" +
           box + digits + "</entities></scene>";
}

inline constexpr const char* kInventory = R"(<scene><sprites>
  <sprite type="item"><texture atlas="inventory" subTexture="none" sourceRect="0,0,64,64"
    frameSize="64,64"/><anims><anim name="unselected"/><anim name="selected"/></anims></sprite>
</sprites><entities>
  <entity name="invSword"><params label="sword"/><sprite type="item"/><states>
    <state name="unselected"/><state name="selected"/><state name="off"/></states></entity>
  <entity name="invKey"><params label="key"/><sprite type="item"/><states>
    <state name="unselected"/><state name="selected"/><state name="off"/></states></entity>
  <entity name="invMasterKey"><params label="master"/><sprite type="item"/><states>
    <state name="unselected"/><state name="selected"/><state name="off"/></states></entity>
</entities></scene>)";

// A started engine on the test host's stage, on a virtual clock, with an in-memory save service,
// a fake audio device, an install folder of its own with the scene files "test/room" and
// "test/other", and the scene "test/room" shown. Every global is put back in TearDown.
class EngineFixture : public test_support::EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        writeScene("test/room", roomXml());
        writeScene("test/other", roomXml());

        ASSERT_TRUE(data.tree.load_string(kGameState));
        auto inventory = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(inventory->load_string(kInventory));
        assets.addXml("_inventory", inventory);
        sfx.addSound("chimes", platform::Sound::fromBytes("RIFF chimes", device));

        engine = GameEngine::instance();
        engine->setServices({&assets, &sfx, &data, {}});
        engine->init();
        host->stage().addChild(engine);
        loadAndShow("test/room");
        data.saves.clear();
        fired();
    }

    void TearDown() override {
        engine->removeFromParent();
        engine->dispose();
        engine.reset();
        sfx.dispose();
        EngineTestBase::TearDown();
    }

    // Loop passes of the host: due tasks, then the display frame (touches, the engine's pass
    // while it plays and every other enter-frame listener, tweens, drawing).
    void pass(int n = 1) { host->step(n); }

    void loadAndShow(const std::string& name) {
        engine->loadScene(name, GameEngine::TRANS_TYPE_CROSS_FADE, {"256", "192"});
        for (int i = 0; i < 20 && !(engine->isPlaying() && engine->scene() &&
                                    engine->scene()->sceneName_str() == name);
             ++i) {
            pass();
        }
        ASSERT_TRUE(engine->scene());
        ASSERT_EQ(engine->scene()->sceneName_str(), name);
        pass(40);  // initCb commands and the transition
    }

    std::shared_ptr<GameEntity> entity(const std::string& name) {
        return engine->getEntityByName(name);
    }

    // Makes a command from XML text, as fireCommands does, with the entity as receiver
    // ("gameEngine": the engine) and invoker.
    std::unique_ptr<Command> make(const std::string& commandXml, const std::string& receiver,
                                  const std::string& invoker = "box") {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(commandXml.c_str())) << commandXml;
        auto command = std::make_unique<Command>();
        std::shared_ptr<IReceiver> target;
        if (receiver == "gameEngine") {
            target = engine;
        } else if (!receiver.empty()) {
            target = entity(receiver);
        }
        command->init(doc.child("command"), entity(invoker), target);
        return command;
    }

    // Runs a command at once, then lets the callbacks it fired run.
    void run(const std::string& commandXml, const std::string& receiver = "box",
             const std::string& invoker = "box") {
        make(commandXml, receiver, invoker)->execute();
        pass();
    }

    // Fires the "command" elements of the XML as one callback of the box would, then passes
    // until the engine falls idle again.
    void batch(const std::string& commandsXml) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(("<callback>" + commandsXml + "</callback>").c_str()));
        std::vector<pugi::xml_node> commands;
        for (pugi::xml_node command : doc.child("callback").children("command")) {
            commands.push_back(command);
        }
        engine->fireCommands(commands, entity("box"), entity("box"));
        for (int i = 0; i < 600 && engine->isBusy(); ++i) pass();
        ASSERT_FALSE(engine->isBusy());
    }

    // The observed callbacks that fired since the last call (and forgets them).
    std::set<std::string> fired() {
        std::set<std::string> names;
        for (const std::string& name : observedCallbacks()) {
            std::string key = "fired_" + name;
            if (GameVars::instance().getNumber(key) == 1) names.insert(name);
            GameVars::instance().setVar(key, 0.0);
        }
        return names;
    }

    std::string sceneAttr(const char* scene, const char* name) {
        return data.tree.select_node((std::string("//scene[@name='") + scene + "']").c_str())
            .node()
            .attribute(name)
            .value();
    }
    std::string scenesAttr(const char* name) {
        return data.tree.child("gameState").child("scenes").attribute(name).value();
    }
    // The isVisited attribute of the scene of that name in the tree.
    std::string sceneVisited(const std::string& scene) {
        return data.tree.select_node(("//scene[@name='" + scene + "']").c_str())
            .node()
            .attribute("isVisited")
            .value();
    }

    std::vector<std::string>& log = logs;  // the name the suites of this fixture use
    platform::AssetManager assets{2};
    std::shared_ptr<platform::FakeAudioDevice> device =
        std::make_shared<platform::FakeAudioDevice>(8);
    SoundManager sfx;
    std::shared_ptr<GameEngine> engine;
};

}  // namespace commands_test
