/*
 * Loads a language's texts from XML into a table and looks them up by key, falling back to the
 * key.
 */
#include "infra/managers/LocaleManager.h"

#include <memory>

namespace {
// Strips blanks at both ends and keeps inner ones: "  ab " has first 2 and last 3, so 2 characters
// remain. Text of blanks alone gives an empty string.
std::string trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}
}  // namespace

LocaleManager& LocaleManager::instance() {
    return platform::Singleton<LocaleManager>::instance();
}

void LocaleManager::setLanguage(const pugi::xml_document& text_xml) {
    setLanguage(text_xml.document_element());
}

void LocaleManager::setLanguage(const pugi::xml_node& text_xml) {
    pugi::xml_node root = text_xml;
    if (root.type() == pugi::node_document)
        root = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    if (!root) return;
    // Filled apart and moved in at the end, so no entry of the previous language survives.
    std::map<std::string, std::string, std::less<>> table;
    for (pugi::xml_node entry : root.children()) {
        if (entry.type() != pugi::node_element) continue;
        table[entry.attribute("name").value()] = trimmed(entry.text().get());
    }
    table_ = std::move(table);
}

std::string LocaleManager::getText(std::string_view name_str) const {
    if (table_) {
        auto it = table_->find(name_str);
        if (it != table_->end()) return it->second;
    }
    return std::string(name_str);
}
