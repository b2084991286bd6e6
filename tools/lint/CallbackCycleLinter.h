#pragma once

#include "tools/lint/SceneContext.h"

namespace lint {

// Finds callbacks that fire themselves again through "triggerCallback", on their own entity or
// through others of the scene: once one of them fires, the engine stays busy for ever, and a
// command with more than one receiver on the way makes the queue grow without end.
class CallbackCycleLinter {
public:
    static void lint(const SceneContext& ctx);
};

}  // namespace lint
