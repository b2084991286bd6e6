#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Singleton.h"
#include "platform/services/AdExtension.h"

namespace platform {

// Orientation flags of the Vungle extension's displayAd.
struct VungleOrientation {
    static constexpr int AUTO_ROTATE = 1;
    static constexpr int ANDROID_MATCH_VIDEO = 16;
};

// Stand-in of the Vungle extension: create sets it up with the app ids, after which the shared
// instance vungle() caches videos on its own and answers isAdAvailable; there is no load call
// and no load report. Its reports are events named AD_STARTED, AD_FINISHED and AD_VIEWED. Not
// supported by default: create raises an error and vungle() stays null.
class Vungle final : public AdExtension {
public:
    static constexpr const char* AD_STARTED = "AD_STARTED";
    static constexpr const char* AD_FINISHED = "AD_FINISHED";
    static constexpr const char* AD_VIEWED = "AD_VIEWED";

    explicit Vungle(Singleton<Vungle>::Token) {}
    // The network, for tests to script and read; the game reaches it through create and vungle.
    static Vungle& device();

    // appIds: [iOS id, Android id]. Raises an error where the network is not supported.
    static void create(const std::vector<std::string>& appIds);
    // The instance that create made, or null.
    static Vungle* vungle();

    bool isAdAvailable();
    void displayAd(bool showClose, int orientation);

    // Sends a report at once, whatever the state.
    void reportForTests(const std::string& type);

private:
    void cache();

    bool created_ = false;
    bool available_ = false;
};

}  // namespace platform
