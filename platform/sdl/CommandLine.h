#pragma once

#include <string>
#include <vector>

#include "platform/sdl/SdlApp.h"

namespace platform {

// The executable's options. parse() never exits: it says what to do and the caller does it.
class CommandLine {
public:
    enum class Outcome { Run, Help, Error };
    struct Result {
        Outcome outcome = Outcome::Run;
        SdlApp::Options options;
        std::string error;  // for Outcome::Error
    };

    // args without the program name; defaultData is used when --data is not given.
    static Result parse(const std::vector<std::string>& args, const std::string& defaultData);
    static std::string usage(const std::string& program);
    // The folder that holds the running executable (with a trailing '/'), or "" when unknown.
    static std::string programFolder();
};

}  // namespace platform
