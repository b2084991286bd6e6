/*
 * Completes a set of services: fillFrom copies just the fields still empty, so earlier choices
 * win, and resolve fetches missing save data.
 */
#include "core/EngineServices.h"

#include "interfaces/InterfaceFactory.h"

void EngineServices::fillFrom(const EngineServices& other) {
    if (!assetManager) assetManager = other.assetManager;
    if (!sfxManager) sfxManager = other.sfxManager;
    if (!gameData) gameData = other.gameData;
    if (!gameTimeMs) gameTimeMs = other.gameTimeMs;
}

void EngineServices::resolve() {
    if (!gameData) gameData = &InterfaceFactory::instance().getGameData();
}
