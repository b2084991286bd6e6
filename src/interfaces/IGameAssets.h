#pragma once

#include "platform/runtime/EventDispatcher.h"

namespace platform {
class AssetManager;
}

// The lists of files that the boot screen has the asset manager load: the configuration first,
// then the asset folders. Each call only queues; the caller loads the queue.
class IGameAssets : public platform::EventDispatcher {
public:
    virtual void dispose() = 0;
    virtual void init() = 0;
    virtual void enqueueConfig(platform::AssetManager& assetManager) = 0;
    virtual void enqueueAssets(platform::AssetManager& assetManager) = 0;
};
