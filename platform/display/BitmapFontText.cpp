/*
 * Turns a line-based font description into a pugixml tree. toXml cuts the text at newlines, takes
 * the first word of a line as its tag, picks or makes the element for it and lets readPairs write
 * the rest of the line into that element's attributes. Values stay text and nothing is validated:
 * a malformed line yields fewer or odd attributes, not an error.
 */
#include "platform/display/BitmapFontText.h"

#include <pugixml.hpp>
#include <string>

namespace platform {

namespace {

// Carriage return counts as space so that a CRLF line does not leave it at the end of the last
// unquoted value. Newline is absent because toXml has already cut the lines there.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view skipBom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

// The element that a tag's lines go into, made on first use.
pugi::xml_node childOnce(pugi::xml_node parent, const char* name) {
    pugi::xml_node node = parent.child(name);
    return node ? node : parent.append_child(name);
}

// Reads the key=value pairs of one line into node's attributes.
void readPairs(std::string_view line, pugi::xml_node node) {
    // For example, face="My Font" size=32 gives face the value My Font and size the value 32.
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at])) ++at;
        std::size_t keyStart = at;
        while (at < line.size() && !isSpace(line[at]) && line[at] != '=') ++at;
        std::string key(line.substr(keyStart, at - keyStart));
        std::string value;
        if (at < line.size() && line[at] == '=') {
            ++at;
            if (at < line.size() && line[at] == '"') {
                std::size_t close = line.find('"', at + 1);
                // An unclosed quote takes the rest of the line. Position at then ends one past the
                // line's size, which is why the loops test with < and not !=.
                if (close == std::string_view::npos) close = line.size();
                value = line.substr(at + 1, close - at - 1);
                at = close + 1;
            } else {
                std::size_t valueStart = at;
                while (at < line.size() && !isSpace(line[at])) ++at;
                value = line.substr(valueStart, at - valueStart);
            }
        }
        // The first value of a repeated key wins. Trailing blanks or a stray = give an empty key,
        // which is dropped; a key without = gets an empty value.
        if (!key.empty() && !node.attribute(key.c_str())) {
            node.append_attribute(key.c_str()).set_value(value.c_str());
        }
    }
}

}  // namespace

bool BitmapFontText::isTextForm(std::string_view text) {
    text = skipBom(text);
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    std::size_t end = text.find_first_of(" \t\r\n");
    std::string_view word = text.substr(0, end);
    return word == "info" || word == "common";
}

std::unique_ptr<pugi::xml_document> BitmapFontText::toXml(std::string_view text) {
    auto doc = std::make_unique<pugi::xml_document>();
    // Made before any line is read, so even empty text gives a document with a font element.
    pugi::xml_node font = doc->append_child("font");
    text = skipBom(text);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::size_t start = 0;
        while (start < line.size() && isSpace(line[start])) ++start;
        std::size_t tagEnd = start;
        while (tagEnd < line.size() && !isSpace(line[tagEnd])) ++tagEnd;
        const std::string_view tag = line.substr(start, tagEnd - start);
        const std::string_view pairs = line.substr(tagEnd);
        if (tag == "info" || tag == "common") {
            readPairs(pairs, childOnce(font, std::string(tag).c_str()));
        } else if (tag == "page") {
            readPairs(pairs, childOnce(font, "pages").append_child("page"));
        } else if (tag == "chars" || tag == "kernings") {
            // The later char and kerning lines go into this same element, because childOnce finds
            // it again.
            readPairs(pairs, childOnce(font, std::string(tag).c_str()));
        } else if (tag == "char") {
            readPairs(pairs, childOnce(font, "chars").append_child("char"));
        } else if (tag == "kerning") {
            readPairs(pairs, childOnce(font, "kernings").append_child("kerning"));
        }
    }
    return doc;
}

}  // namespace platform
