#include "core/Command.h"

#include "core/Commands.h"
#include "platform/runtime/NumberText.h"

namespace nt = platform::number_text;

void Command::init(const pugi::xml_node& command_xml, const std::shared_ptr<GameEntity>& invoker,
                   const std::shared_ptr<IReceiver>& receiver,
                   std::shared_ptr<const pugi::xml_document> owner_xml) {
    owner_xml_ = std::move(owner_xml);
    invoker_ = invoker;
    receiver_ = receiver;
    commandName_str_ = command_xml.attribute("name").value();
    command_fnc_ = Commands::getCommand(commandName_str_);
    delayFrames_ = nt::toInt32(nt::toNumber(command_xml.attribute("delay").value()));
    // The arguments are copied: the scene's XML they come from is freed when the scene is
    // recycled, while the command may still wait in a queue.
    args_xml_ = pugi::xml_node();
    if (pugi::xml_node args = command_xml.child("args")) {
        auto copy = std::make_shared<pugi::xml_document>();
        args_xml_ = copy->append_copy(args);
        owner_xml_ = std::move(copy);
    }
}

void Command::tick(std::uint32_t) {
    --delayFrames_;
}

void Command::execute() {
    if (command_fnc_) command_fnc_(*this);
}

void Command::dispose() {
    receiver_.reset();
    invoker_.reset();
    args_xml_ = pugi::xml_node();
    commandName_str_.clear();
    command_fnc_ = nullptr;
    owner_xml_.reset();
}

std::string Command::arg(const char* name) const {
    return args_xml_.attribute(name).value();
}
