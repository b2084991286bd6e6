#pragma once

#include <string_view>

#include "core/Command.h"

// The vocabulary of scripted commands: one operation per command name. Every operation takes
// the command, reads its arguments from the command's "args" element and acts on the engine or
// on the receiving entity. A name that is not in the table has no operation.
class Commands {
public:
    Commands() = delete;

    // The operation of exactly that name (letter case counts), or an empty function.
    static Command::Fn getCommand(std::string_view commandName_str);
};
