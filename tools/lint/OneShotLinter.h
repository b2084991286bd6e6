#pragma once

#include <pugixml.hpp>

#include "tools/lint/SceneContext.h"

namespace lint {

// Finds effects meant to happen once that the scene repeats each time it is built. A scene fires
// the "initCb" of every entity's current state when it is built, so for an entity whose state is
// kept in the game-state tree, the commands of that state's "initCb" run again on every visit,
// on every return from an overlay and on every resume. Reported, unless the "initCb" moves its
// entity on to another state (the one-shot form: "new" -> "done"):
// - a message (`showMessage`, `visitClue`), a sound (`playSfx`) or a shake;
// - a `setState` that turns on an entity of the scene in a state that gives an item
//   (`pickUpItem`), which the player may already hold.
// Feedbacks of "initCb" are not reported: they are how a state looks and sounds on every visit
// (a page's text as the book opens on it).
class OneShotLinter {
public:
    // sceneNode: the scene's node in the game-state tree (empty when it has none).
    static void lint(const SceneContext& ctx, const pugi::xml_node& sceneNode);
};

}  // namespace lint
