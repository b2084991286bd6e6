#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace lint {

// Small text helpers that the content checks share.
class LintText {
public:
    // "a,b," -> {"a", "b", ""}.
    static std::vector<std::string> split(const std::string& text, char separator);
    // "1,2.5,x" -> {1, 2.5, -1}: a part that is no number reads as -1.
    static std::vector<double> numbers(const std::string& text);
    // An element as the findings name it: <entity name="door">, <sprite type="door">.
    static std::string describe(const pugi::xml_node& node);
};

}  // namespace lint
