/*
 * Turns a command element into a runnable command and takes it through its life: init resolves the
 * operation and copies the arguments, tick counts the delay down, execute runs the operation,
 * dispose lets go of everything. The args handle is valid only while owner_xml_ keeps its document
 * alive, so the two are set and dropped together.
 */
#include "core/Command.h"

#include <algorithm>
#include <limits>

#include "common/GameUtils.h"
#include "core/Commands.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/NumberText.h"

namespace nt = platform::number_text;

std::vector<std::unique_ptr<Command>> Command::fromList(
    const std::vector<pugi::xml_node>& commands_xml, const std::shared_ptr<GameEntity>& invoker,
    const std::function<std::shared_ptr<IReceiver>(const std::string&)>& receiverNamed) {
    std::vector<std::unique_ptr<Command>> commands;
    for (const pugi::xml_node& command_xml : commands_xml) {
        pugi::xml_attribute receivers = command_xml.attribute("receiver");
        if (!receivers) continue;
        // A receiver of "door,lamp" gives two commands, each with its own copy of the arguments
        // and its own delay.
        for (const std::string& receiverName : GameUtils::split(receivers.value(), ',')) {
            auto command = std::make_unique<Command>();
            command->init(command_xml, invoker, receiverNamed(receiverName));
            commands.push_back(std::move(command));
        }
    }
    return commands;
}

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
        // append_copy returns the node inside the new document; moving the shared pointer
        // afterwards leaves that node where it is.
        args_xml_ = copy->append_copy(args);
        owner_xml_ = std::move(copy);
    }
}

void Command::tick(std::uint32_t, std::int32_t steps) {
    // The subtraction is done in 64 bits because a delay near the 32-bit minimum would overflow;
    // the result is then held at that minimum.
    const std::int64_t delay = std::int64_t{delayFrames_} - steps;
    delayFrames_ = static_cast<std::int32_t>(
        std::max<std::int64_t>(delay, std::numeric_limits<std::int32_t>::min()));
}

void Command::execute() {
    // A name without an operation leaves the function empty, and calling an empty std::function
    // would throw.
    if (command_fnc_) command_fnc_(*this);
}

void Command::executeGuardedAndDispose() {
    platform::ErrorHub::instance().guard("command " + commandName_str_, [this] { execute(); });
    // Runs after the guard has returned, so a failed command also drops its references.
    dispose();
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
