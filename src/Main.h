#pragma once

#include <memory>
#include <string>

#include "MainBase.h"
#include "platform/runtime/Singleton.h"

// The application object of this build, reached from everywhere through instance().
class Main final : public MainBase {
public:
    // Holds the game: the reset of every singleton in tests drops it before the others.
    using Instance = platform::Singleton<Main, true>;

    static constexpr bool IS_PRODUCTION_VERSION = false;
    static constexpr bool IS_DEBUG = false;
    static constexpr double STATE_W = 512;
    static constexpr double STATE_H = 384;
    static constexpr double TEXTURES_SCALE_FACTOR = 2;
    static constexpr bool USE_THUMB_TEXTURES = false;
    static constexpr const char* DATA_PATH = "/../data/";
    static constexpr int PLATFORM_TYPE = 3;

    Main(Instance::Token, Host host) : MainBase(std::move(host)) {}

    // Creates the application object; instance() is set once its construction has finished.
    // Called once by the window layer's start hook.
    static void start(Host host);
    // The application object, or null before start() has returned and after destroy().
    static IMainBase* instance();
    static Main* application();
    // Disposes the application object (saving both files) and drops it; call before the
    // window layer goes.
    static void destroy();
};
