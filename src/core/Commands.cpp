#include "core/Commands.h"

Command::Fn Commands::getCommand(std::string_view) { return {}; }
