/*
 * Looks up the services that are still null, so that those set by the caller beforehand are kept.
 */
#include "core/EngineServices.h"

#include "Main.h"
#include "interfaces/InterfaceFactory.h"

void EngineServices::resolve() {
    IMainBase* app = Main::instance();
    if (!assetManager && app) assetManager = app->assetManager();
    if (!sfxManager && app) sfxManager = app->sfxManager();
    if (!gameData) gameData = &InterfaceFactory::instance().getGameData();
}
