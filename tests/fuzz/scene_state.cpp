// A scene file with a saved game-state tree: the scene, then "\n----\n", then the tree.

#include "FuzzTarget.h"
#include "SceneFuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::SceneFuzzEngine engine;
    const auto [scene, tree] = fuzz::split(fuzz::text(data, size));
    engine.play(scene, tree);
    return 0;
}
