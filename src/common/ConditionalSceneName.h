#pragma once

#include <optional>
#include <string>
#include <string_view>

// The parts of a conditional scene name "var==1?area/scene:area/scene": the first stretch of
// the text of that form. Parsed in one forward scan, so a long name costs linear time and no
// stack; names longer than MAX_LENGTH are not parsed at all.
struct ConditionalSceneName {
    static constexpr std::size_t MAX_LENGTH = 255;

    std::string_view variable;
    std::string_view op;  // "<", ">", "<=", ">=", "==", "||" or "&&"
    std::string_view number;
    std::string_view firstPair;
    std::string_view secondPair;

    // The first stretch of that form in text, or none. The views point into text.
    static std::optional<ConditionalSceneName> find(std::string_view text);
};
