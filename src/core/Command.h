#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

class GameEntity;
class IReceiver;

// One scripted command: its name, the operation of that name, the receiver it acts on, the
// entity on whose behalf it was fired, its "args" element and a delay in display frames. The
// receiver and the invoker are held weakly; the "args" element is a copy that the command
// owns, so it never points into a scene's XML.
class Command {
public:
    using Fn = std::function<void(Command&)>;

    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Reads the element: "name" (looked up in Commands, letter case counts), "delay" (whole
    // frames; missing, empty or not a number: 0; a fraction is cut towards zero) and the first
    // "args" child.
    void init(const pugi::xml_node& command_xml, const std::shared_ptr<GameEntity>& invoker,
              const std::shared_ptr<IReceiver>& receiver,
              std::shared_ptr<const pugi::xml_document> owner_xml = nullptr);

    // One command for every receiver named in each element's "receiver" (names separated by
    // commas), in order; an element without the attribute gives none. receiverNamed answers
    // the receiver of a name, or null.
    static std::vector<std::unique_ptr<Command>> fromList(
        const std::vector<pugi::xml_node>& commands_xml, const std::shared_ptr<GameEntity>& invoker,
        const std::function<std::shared_ptr<IReceiver>(const std::string&)>& receiverNamed);

    // The delay drops by the number of steps (by 1 a frame), no lower than the least delay
    // there is; the frame number is not used.
    void tick(std::uint32_t frame, std::int32_t steps = 1);
    // Runs the operation with this command; a command without one does nothing.
    void execute();
    void dispose();
    // Executes under the error hub's guard (an error is reported as "command <name>" and stops
    // there), then disposes: what every list does with a command that has come due.
    void executeGuardedAndDispose();

    std::shared_ptr<IReceiver> receiver() const { return receiver_.lock(); }
    std::shared_ptr<GameEntity> invoker() const { return invoker_.lock(); }
    const pugi::xml_node& args_xml() const { return args_xml_; }
    const std::string& commandName_str() const { return commandName_str_; }
    const Fn& command_fnc() const { return command_fnc_; }
    std::int32_t delayFrames() const { return delayFrames_; }
    std::int32_t index() const { return index_; }
    void setIndex(std::int32_t index) { index_ = index; }

    // An argument of "args" as text; a missing attribute or element reads as "".
    std::string arg(const char* name) const;

private:
    std::weak_ptr<IReceiver> receiver_;
    std::weak_ptr<GameEntity> invoker_;
    pugi::xml_node args_xml_;
    std::string commandName_str_;
    Fn command_fnc_;
    std::int32_t delayFrames_ = 0;
    std::int32_t index_ = -1;
    std::shared_ptr<const pugi::xml_document> owner_xml_;
};
