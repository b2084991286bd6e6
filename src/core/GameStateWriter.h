#pragma once

#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

// Reads and writes the player's progress in the game-state tree: scene visits, hint visits,
// hint levels and saved entity states. Works on the tree's "scenes" and "hints" nodes in place
// and never adds or removes an element: a name without a node changes nothing. Lookups take
// the first match in document order. Holds no state of its own.
class GameStateWriter {
public:
    // The number of uses of the inventory item of that name, or nullopt when it is not held.
    using HeldUsesFn = std::function<std::optional<int>(const std::string& itemName)>;

    static constexpr const char* INVENTORY_SCENE_NAME = "_inventory";

    // The scenes' "currentScene" and "lastVisited"; none for an attribute that is absent.
    struct SceneNames {
        std::optional<std::string> current;
        std::optional<std::string> last;
    };

    GameStateWriter() = delete;

    // The first "scene" child of scenes whose "name" equals the name, or none.
    static pugi::xml_node findScene(const pugi::xml_node& scenes, std::string_view sceneName);

    static SceneNames readSceneNames(const pugi::xml_node& scenes);
    // Sets both attributes, or removes one whose name is none.
    static void writeSceneNames(pugi::xml_node scenes, const SceneNames& names);

    // A node with "isVisited" gets "true" and, as last, becomes the scenes' "lastVisited".
    // Returns false when nothing changed (no node, or a node that the map does not show).
    static bool visitScene(pugi::xml_node scenes, std::string_view sceneName, bool asLast);
    // The first element below hints, at any depth, whose "message" is the key gets "isVisited"
    // "true". Returns false when none matches.
    static bool visitHint(const pugi::xml_node& hints, std::string_view hintKey);
    static bool visitSceneHint(const pugi::xml_node& scenes, std::string_view sceneName,
                               std::string_view hintLevel);

    // The entity node of that scene and entity, or none.
    static pugi::xml_node readState(const pugi::xml_node& scenes, std::string_view sceneName,
                                    std::string_view entityName);
    // Sets the entity node's "state". When the node has an "args" child its "numUses" follows
    // the inventory: the held item's uses, or "0" for an item of the inventory scene that has
    // left the bar (so that a later pick-up starts from nothing). Returns false when there is
    // no such node.
    static bool writeState(const pugi::xml_node& scenes, std::string_view sceneName,
                           std::string_view entityName, std::string_view stateName,
                           const HeldUsesFn& heldUses);
};
