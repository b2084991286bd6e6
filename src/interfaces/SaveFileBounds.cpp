/*
 * Measures how deeply a save file's JSON text or parsed XML tree nests, using loops and counters
 * instead of recursion so that deep input cannot exhaust the call stack.
 */
#include "interfaces/SaveFileBounds.h"

#include <vector>

int SaveFileBounds::jsonDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so an escaped quote does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest) deepest = depth;
            // With limit 16, the 17th open bracket returns 17 and the rest goes unread.
            if (deepest > limit) return deepest;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::string SaveFileBounds::xmlTreeProblem(const pugi::xml_node& node) {
    std::size_t nodes = 0;
    std::vector<pugi::xml_node> path;  // the elements from node down to the current one
    pugi::xml_node current = node.first_child();
    int depth = 1;
    while (current) {
        if (++nodes > MAX_XML_NODES) {
            return "more than " + std::to_string(MAX_XML_NODES) + " nodes";
        }
        if (depth > MAX_XML_DEPTH) {
            return "nested deeper than " + std::to_string(MAX_XML_DEPTH) + " levels";
        }
        if (current.first_child()) {
            path.push_back(current);
            current = current.first_child();
            ++depth;
            continue;
        }
        // Climbs to the nearest ancestor with a sibling left. The path never holds node itself, so
        // the walk stays below it and ends on a null sibling.
        while (!current.next_sibling() && !path.empty()) {
            current = path.back();
            path.pop_back();
            --depth;
        }
        current = current.next_sibling();
    }
    return {};
}
