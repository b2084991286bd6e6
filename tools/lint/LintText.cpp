/*
 * Splits lists, reads numbers and names elements for the checks; numbers() builds on split(), so
 * both treat empty parts alike.
 */
#include "tools/lint/LintText.h"

#include <sstream>

namespace lint {

std::vector<std::string> LintText::split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    // getline() yields no empty part after a final separator, so it is added here; an empty text
    // still gives no parts.
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

std::vector<double> LintText::numbers(const std::string& text) {
    std::vector<double> values;
    for (const auto& part : split(text, ',')) {
        try {
            values.push_back(std::stod(part));
        } catch (const std::exception&) {
            // The placeholder keeps later values in position: "1,,3" gives {1, -1, 3}. Numbers out
            // of range also end here.
            values.push_back(-1);
        }
    }
    return values;
}

// A name wins over a type; with neither, only the tag is shown.
std::string LintText::describe(const pugi::xml_node& node) {
    std::string text = "<" + std::string(node.name());
    if (const auto name = node.attribute("name")) {
        text += " name=\"" + std::string(name.value()) + "\"";
    } else if (const auto type = node.attribute("type")) {
        text += " type=\"" + std::string(type.value()) + "\"";
    }
    return text + ">";
}

}  // namespace lint
