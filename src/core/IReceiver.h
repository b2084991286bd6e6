#pragma once

#include <memory>

class Command;

// Anything a scripted command can be addressed to: the engine and the entities.
class IReceiver {
public:
    virtual ~IReceiver() = default;

    // Takes ownership of the command.
    virtual void addCommand(std::unique_ptr<Command> command) = 0;
};
