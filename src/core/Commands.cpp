#include "core/Commands.h"

#include <map>
#include <memory>
#include <string>

#include "GameUtils.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Properties.h"

namespace {

// The receiver when it is an entity; commands on entities do nothing otherwise.
std::shared_ptr<GameEntity> entityReceiver(Command& command) {
    return std::dynamic_pointer_cast<GameEntity>(command.receiver());
}

void loadScene(Command& command) {
    platform::PropertyRecord args{{"scene", std::string()},
                                  {"trans", std::string(GameEngine::TRANS_TYPE_CROSS_FADE)},
                                  {"transArgs", std::string("256,192")}};
    if (command.args_xml()) GameUtils::setProperties(args, command.args_xml());
    GameEngine::instance()->loadScene(args.text("scene"), args.text("trans"),
                                      GameUtils::split(args.text("transArgs"), ','));
}

void playSfx(Command& command) {
    std::string sfx = command.arg("sfx");
    if (sfx.empty()) return;
    std::string volume = command.arg("volume");
    GameEngine::instance()->playSfx(sfx,
                                    volume.empty() ? 1.0 : platform::number_text::toNumber(volume));
}

void updateState(Command& command) {
    GameEngine::instance()->updateState(command.arg("scene"), command.arg("entity"),
                                        command.arg("state"));
}

void writeState(Command& command) {
    GameEngine::instance()->writeState(command.arg("scene"), command.arg("entity"),
                                       command.arg("state"));
}

void triggerCallback(Command& command) {
    if (auto target = entityReceiver(command)) {
        target->triggerCallback(command.arg("callback"), command.invoker());
    }
}

void setState(Command& command) {
    if (auto target = entityReceiver(command)) target->setState(command.arg("state"), true);
}

const std::map<std::string, Command::Fn, std::less<>>& table() {
    static const std::map<std::string, Command::Fn, std::less<>> commands = {
        {"loadScene", loadScene},
        {"playSfx", playSfx},
        {"updateState", updateState},
        {"writeState", writeState},
        {"triggerCallback", triggerCallback},
        {"setState", setState},
    };
    return commands;
}

}  // namespace

Command::Fn Commands::getCommand(std::string_view commandName_str) {
    auto it = table().find(commandName_str);
    return it == table().end() ? Command::Fn() : it->second;
}
