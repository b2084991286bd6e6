#pragma once

#include <set>
#include <string>
#include <vector>

namespace lint {

// The scene-script commands the engine understands, with the argument names each one reads.
class CommandVocabulary {
public:
    struct Command {
        std::string name;
        std::set<std::string> args;
        bool needsEntity = false;       // acts on an entity receiver, not on the engine
        bool takesEntityProps = false;  // also takes any entity property as an argument
    };

    static const std::vector<Command>& all();
    // The command of that name (letter case counts), or nullptr.
    static const Command* find(const std::string& name);
    // Properties an entity exposes to "params", "initParams", setParams and tweenParams.
    static const std::set<std::string>& entityProperties();
    // The entity properties that hold numbers, the ones tweenParams can move.
    static const std::set<std::string>& numberProperties();
    // Properties of an entity's animated image that its "sprite" element may set.
    static const std::set<std::string>& imageProperties();
};

}  // namespace lint
