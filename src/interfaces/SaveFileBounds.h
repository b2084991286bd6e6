#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>

// The limits within which a save file is read at all. The game writes gameVars.dat two levels
// deep and a game-state tree of a few hundred elements; a file past these bounds is damaged,
// and reading it on would cost the stack or unbounded memory on the next save.
class SaveFileBounds {
public:
    SaveFileBounds() = delete;

    static constexpr std::size_t MAX_FILE_BYTES = 8 * 1024 * 1024;
    static constexpr int MAX_JSON_DEPTH = 16;
    static constexpr int MAX_XML_DEPTH = 64;
    static constexpr std::size_t MAX_XML_NODES = 200000;

    // The deepest nesting of objects and arrays in a JSON text (strings skipped), counting up
    // only to limit + 1.
    static int jsonDepth(std::string_view text, int limit = MAX_JSON_DEPTH);

    // Empty when the tree below node stays within MAX_XML_DEPTH and MAX_XML_NODES; otherwise
    // the reason. Walks without recursion.
    static std::string xmlTreeProblem(const pugi::xml_node& node);
};
