#include "tests/support/GameStart.h"

#include "Main.h"
#include "core/GameEngine.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "interfaces/GameAssetsAir.h"
#include "interfaces/GameDataAir.h"
#include "interfaces/GiftizFake.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlWindow.h"

namespace test_support {

void GameStart::start(platform::SdlApp& app) {
    Main::start({app.stagePtr(), static_cast<double>(app.window().pixelWidth()),
                 static_cast<double>(app.window().pixelHeight())});
}

void GameStart::reset() {
    Main::resetForTests();
    GameEngine::resetForTests();
    GameDataAir::resetForTests();
    GameAssetsAir::resetForTests();
    GiftizFake::resetForTests();
    InterfaceFactory::resetForTests();
    LocaleManager::resetForTests();
    SoundManager::resetForTests();
    GameVars::resetForTests();
}

}  // namespace test_support
