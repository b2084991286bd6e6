#pragma once

#include "core/GameEngine.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "platform/media/AudioDevice.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/services/BackendService.h"
#include "platform/services/RatePrompt.h"
#include "platform/tween/TweenRunner.h"

namespace test_support {

// Fresh singletons for everything an engine on the test host reaches; the engine tests and the
// scene fuzz targets call it before and after each run.
inline void resetEngineSingletons() {
    GameEngine::resetForTests();
    platform::TweenRunner::resetForTests();
    platform::TaskQueue::resetForTests();
    platform::AudioDevice::resetForTests();
    platform::BackendService::resetForTests();
    platform::RatePrompt::resetForTests();
    platform::ErrorHub::resetForTests();
    GameVars::resetForTests();
    LocaleManager::resetForTests();
    platform::FileStore::resetForTests();
}

}  // namespace test_support
