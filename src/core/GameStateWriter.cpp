/*
 * Finds nodes in the game-state tree by name and changes their attributes in place. Every public
 * write except writeSceneNames first looks up its node through findScene, findMessage or readState
 * and returns false if there is none. The attribute helpers add a missing attribute but leave
 * elements alone. Nothing is saved to a file here.
 */
#include "core/GameStateWriter.h"

#include "platform/runtime/NumberText.h"

namespace {

// An absent "name" reads as empty text, so a nameless node equals an empty name.
bool hasName(const pugi::xml_node& node, std::string_view name) {
    return std::string_view(node.attribute("name").value()) == name;
}

// Searches depth first: an element is tested before its descendants, and those before its next
// sibling. A match nested in the first child therefore wins over one in the second child itself.
// The parent is not tested.
pugi::xml_node findMessage(const pugi::xml_node& parent, std::string_view key) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.attribute("message").value()) == key) return child;
        if (pugi::xml_node found = findMessage(child, key)) return found;
    }
    return {};
}

void setAttribute(pugi::xml_node node, const char* name, std::string_view value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    // A string_view need not end in a zero, which set_value requires, hence the copy.
    attribute.set_value(std::string(value).c_str());
}

std::optional<std::string> attributeText(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute attribute = node.attribute(name);
    // Keeps an absent attribute apart from one that is present but empty, so that setAttributeText
    // can restore either.
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

void setAttributeText(pugi::xml_node node, const char* name,
                      const std::optional<std::string>& text) {
    if (!node) return;
    if (text) {
        setAttribute(node, name, *text);
    } else {
        node.remove_attribute(name);
    }
}

}  // namespace

GameStateWriter::SceneNames GameStateWriter::readSceneNames(const pugi::xml_node& scenes) {
    return {attributeText(scenes, "currentScene"), attributeText(scenes, "lastVisited")};
}

// Undoes later changes when given the result of readSceneNames: a name that was absent then is
// removed again, not left as empty text.
void GameStateWriter::writeSceneNames(pugi::xml_node scenes, const SceneNames& names) {
    setAttributeText(scenes, "currentScene", names.current);
    setAttributeText(scenes, "lastVisited", names.last);
}

pugi::xml_node GameStateWriter::findScene(const pugi::xml_node& scenes,
                                          std::string_view sceneName) {
    // Needed because hasName would match a scene without a name.
    if (sceneName.empty()) return {};
    for (pugi::xml_node scene : scenes.children("scene")) {
        if (hasName(scene, sceneName)) return scene;
    }
    return {};
}

bool GameStateWriter::visitScene(pugi::xml_node scenes, std::string_view sceneName, bool asLast) {
    pugi::xml_node scene = findScene(scenes, sceneName);
    pugi::xml_attribute isVisited = scene.attribute("isVisited");
    // One test covers both cases, as a null scene yields a null attribute. The attribute is not
    // added here, and "lastVisited" stays as it was too.
    if (!isVisited) return false;
    isVisited.set_value("true");
    if (asLast) setAttribute(scenes, "lastVisited", sceneName);
    return true;
}

bool GameStateWriter::visitHint(const pugi::xml_node& hints, std::string_view hintKey) {
    pugi::xml_node hint = findMessage(hints, hintKey);
    if (!hint) return false;
    // Unlike a scene's, a hint's "isVisited" is added when missing.
    setAttribute(hint, "isVisited", "true");
    return true;
}

bool GameStateWriter::visitSceneHint(const pugi::xml_node& scenes, std::string_view sceneName,
                                     std::string_view hintLevel) {
    pugi::xml_node scene = findScene(scenes, sceneName);
    if (!scene) return false;
    setAttribute(scene, "hintLevel", hintLevel);
    return true;
}

pugi::xml_node GameStateWriter::readState(const pugi::xml_node& scenes, std::string_view sceneName,
                                          std::string_view entityName) {
    // The entity is sought among this scene's direct children, so equal entity names in different
    // scenes do not clash.
    pugi::xml_node scene = findScene(scenes, sceneName);
    if (!scene) return {};
    for (pugi::xml_node entity : scene.children("entity")) {
        if (hasName(entity, entityName)) return entity;
    }
    return {};
}

bool GameStateWriter::writeState(const pugi::xml_node& scenes, std::string_view sceneName,
                                 std::string_view entityName, std::string_view stateName,
                                 const HeldUsesFn& heldUses) {
    pugi::xml_node entity = readState(scenes, sceneName, entityName);
    if (!entity) return false;
    setAttribute(entity, "state", stateName);
    pugi::xml_node args = entity.child("args");
    // The state is already written, so an entity without "args" still counts as a success.
    if (!args) return true;
    // An empty function is treated like an item that is not held. The lookup goes by entity name,
    // whatever the scene.
    std::optional<int> uses = heldUses ? heldUses(std::string(entityName)) : std::nullopt;
    if (uses) {
        setAttribute(args, "numUses", platform::number_text::toText(*uses));
    } else if (sceneName == INVENTORY_SCENE_NAME) {
        // For an item held with 3 uses, "numUses" becomes "3". If it is not held, its inventory
        // entry gets "0", while an entity in another scene keeps its old value.
        setAttribute(args, "numUses", "0");
    }
    return true;
}
