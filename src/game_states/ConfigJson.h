#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace game_states {

// Reading members of the shipped configuration objects without throwing: a missing member or
// one of another type reads as empty.
class ConfigJson {
public:
    ConfigJson() = delete;

    // The member of that name, or an empty object.
    static const nlohmann::json& section(const nlohmann::json& config, const char* name) {
        static const nlohmann::json empty = nlohmann::json::object();
        if (!config.is_object()) return empty;
        auto it = config.find(name);
        return it != config.end() ? *it : empty;
    }

    // The text member of that name, or "".
    static std::string memberText(const nlohmann::json& section, const char* key) {
        if (!section.is_object()) return {};
        auto it = section.find(key);
        return it != section.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
};

}  // namespace game_states
