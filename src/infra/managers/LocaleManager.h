#pragma once

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "platform/runtime/Singleton.h"

// The text table of the current language: key to text, replaced whole by setLanguage. A key
// without an entry reads as the key itself. One shared instance.
class LocaleManager {
public:
    explicit LocaleManager(platform::Singleton<LocaleManager>::Token) {}
    static LocaleManager& instance();

    // Replaces the table with the entries of a text document (each child of the root: the
    // `name` attribute is the key, the trimmed text content the text; a later duplicate wins).
    // An empty document changes nothing.
    void setLanguage(const pugi::xml_document& text_xml);
    void setLanguage(const pugi::xml_node& text_xml);

    std::string getText(std::string_view name_str) const;

private:
    std::optional<std::map<std::string, std::string, std::less<>>> table_;
};
