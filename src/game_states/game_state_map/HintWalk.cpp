#include "game_states/game_state_map/HintWalk.h"

#include <cstring>

namespace game_states {

void HintWalk::getUnvisitedHints(const pugi::xml_node& node,
                                 std::vector<pugi::xml_node>& hints_vec) {
    // An explicit stack keeps a deeply nested tree from exhausting the call stack. Each frame is
    // a node whose children are being walked and the next child to look at.
    struct Frame {
        pugi::xml_node parent;
        pugi::xml_node next;
    };
    auto enters = [](const pugi::xml_node& n) {
        return n.first_child() && std::strcmp(n.attribute("isVisited").value(), "true") != 0;
    };
    if (!enters(node)) {
        return;
    }
    std::vector<Frame> stack{{node, node.first_child()}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (!top.next) {
            pugi::xml_node done = top.parent;
            stack.pop_back();
            if (!stack.empty()) {
                hints_vec.push_back(done);
            }
            continue;
        }
        pugi::xml_node child = top.next;
        top.next = child.next_sibling();
        if (child.type() != pugi::node_element ||
            std::strcmp(child.attribute("isVisited").value(), "false") != 0) {
            continue;
        }
        if (child.first_child()) {
            stack.push_back({child, child.first_child()});
        } else {
            hints_vec.push_back(child);
        }
    }
}

pugi::xml_node HintWalk::getNextHint(const pugi::xml_node& hints_xml) {
    std::vector<pugi::xml_node> hints_vec;
    getUnvisitedHints(hints_xml, hints_vec);
    return hints_vec.empty() ? pugi::xml_node() : hints_vec.front();
}

}  // namespace game_states
