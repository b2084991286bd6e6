#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tools/lint/LintFinding.h"

namespace lint {

// The file that a check reports on, and for a scene file what it defines so far.
struct SceneContext {
    std::string file;
    std::string sceneName;
    bool isInventory = false;
    pugi::xml_node root;
    std::map<std::string, pugi::xml_node> sprites;   // type -> sprite
    std::map<std::string, pugi::xml_node> entities;  // name -> first entity
    std::vector<LintFinding>* out = nullptr;
    void add(const std::string& element, const std::string& message) const {
        out->push_back({file, element, message});
    }
};

}  // namespace lint
