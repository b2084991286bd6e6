#pragma once

#include "tools/lint/SceneContext.h"

namespace lint {

// Finds states whose "initCb" enters, by itself, a state whose "initCb" leads back to the first:
// such a scene keeps the engine busy for ever once one of them is entered. Follows the commands
// of an "initCb" that name their state (`setState` on an entity of the scene) or step from the
// state itself (`setNextState` and `setPrevState` on "this").
class StateCycleLinter {
public:
    static void lint(const SceneContext& ctx);
};

}  // namespace lint
