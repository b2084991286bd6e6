#include "tests/support/GameStart.h"

#include "Main.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlWindow.h"

namespace test_support {

void GameStart::start(platform::SdlApp& app) {
    Main::start({app.stagePtr(), static_cast<double>(app.window().pixelWidth()),
                 static_cast<double>(app.window().pixelHeight())});
}

}  // namespace test_support
