// A scene file into a running engine: built, shown, tapped and stepped.

#include "FuzzTarget.h"
#include "SceneFuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::SceneFuzzEngine engine;
    engine.play(fuzz::text(data, size), {});
    return 0;
}
