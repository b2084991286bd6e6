#pragma once

#include <pugixml.hpp>
#include <vector>

namespace game_states {

// The walk over the hints tree that lists the hints still to give, prerequisites first. The map's
// hint picker takes the first entry; the settings screen counts them for its progress.
class HintWalk {
public:
    HintWalk() = delete;

    // Appends to hints_vec, in post-order, every child of node (at any depth) whose "isVisited"
    // is exactly "false", walking into it before appending it. A node without children, or whose
    // "isVisited" is "true", adds nothing; a child whose flag is anything but "false" (missing
    // included) is skipped with everything nested in it.
    static void getUnvisitedHints(const pugi::xml_node& node,
                                  std::vector<pugi::xml_node>& hints_vec);

    // The first entry of the walk from the hints node, or an empty node when none is left.
    static pugi::xml_node getNextHint(const pugi::xml_node& hints_xml);
};

}  // namespace game_states
