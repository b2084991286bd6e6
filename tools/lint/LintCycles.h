#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace lint {

// Every cycle of a directed graph, once each, turned to start at its least node; a node that
// leads to itself is a cycle of one. Depth first with an explicit stack.
template <class Node>
std::vector<std::vector<Node>> findCycles(const std::map<Node, std::vector<Node>>& next) {
    std::vector<std::vector<Node>> cycles;
    std::set<std::vector<Node>> found;
    std::set<Node> done;
    for (const auto& [start, unused] : next) {
        if (done.count(start)) continue;
        std::vector<std::pair<Node, std::size_t>> stack{{start, 0}};
        std::vector<Node> path{start};
        std::set<Node> onPath{start};
        while (!stack.empty()) {
            auto& [node, edge] = stack.back();
            const auto it = next.find(node);
            if (it == next.end() || edge >= it->second.size()) {
                done.insert(node);
                onPath.erase(node);
                path.pop_back();
                stack.pop_back();
                continue;
            }
            const Node to = it->second[edge++];
            if (onPath.count(to)) {
                std::vector<Node> cycle(std::find(path.begin(), path.end(), to), path.end());
                std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()),
                            cycle.end());
                if (found.insert(cycle).second) cycles.push_back(cycle);
            } else if (!done.count(to)) {
                path.push_back(to);
                onPath.insert(to);
                stack.push_back({to, 0});
            }
        }
    }
    return cycles;
}

}  // namespace lint
