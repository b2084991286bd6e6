#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

enum class AdNetwork { AdMob, Vungle, AdColony, Chartboost };

// Events of an ad network's extension.
namespace ad_event {
inline constexpr const char* kLoaded = "ad_loaded";
inline constexpr const char* kFailed = "ad_failed";  // data: the reason as text
inline constexpr const char* kShown = "ad_shown";
inline constexpr const char* kDismissed = "ad_dismissed";
inline constexpr const char* kCompleted = "ad_completed";
}  // namespace ad_event

// The stand-in for one advertising network's native extension ("admob", "vungle", "adcolony",
// "chartboost"). By default the network is not supported on this machine: init() returns false
// (it never throws), the extension stays uninitialised, loads and shows do nothing and nothing
// is ever ready. Tests switch a network to a scripted, simulated behaviour; its events then
// arrive on later loop passes. The network ids given to init() are not kept.
class AdNetworkExtension : public EventDispatcher,
                           public std::enable_shared_from_this<AdNetworkExtension> {
    struct Token {};

public:
    // A simulated network: how a load ends and how long a shown ad stays on screen.
    struct Script {
        bool loadSucceeds = true;
        double loadAfterMs = 0;
        double showMs = 0;
        bool completes = true;  // watched to the end: ad_completed comes before ad_dismissed
    };

    static AdNetworkExtension& instance(AdNetwork network);
    // nullptr for a name that is none of the four.
    static AdNetworkExtension* byName(std::string_view name);
    static void resetForTests();

    AdNetworkExtension(Token, AdNetwork network);
    ~AdNetworkExtension() override;

    AdNetwork network() const { return network_; }
    const std::string& name() const { return name_; }

    bool isSupported() const { return supported_; }
    // Sets the network up; false, and not initialised, when it is not supported.
    bool init(const std::vector<std::string>& ids);
    bool isInitialized() const { return initialized_; }

    // Starts one load (ignored while one is under way or the network is not set up); it ends
    // in ad_loaded or ad_failed after the script's delay.
    void load();
    bool isReady() const { return ready_; }
    // Shows the loaded ad: ad_shown on the next pass, then after the script's time on screen
    // ad_completed (when watched to the end) and ad_dismissed. False when nothing is ready.
    bool show();
    bool isShowing() const { return showing_; }

    // How often load() and show() were called, whatever the outcome.
    int loadRequests() const { return loadRequests_; }
    int showRequests() const { return showRequests_; }

    // Makes the network supported, with this behaviour.
    void scriptForTests(const Script& script);

protected:
    std::shared_ptr<void> keepAlive() override { return weak_from_this().lock(); }

private:
    // Posts fn to run after delayMs, only while this extension still exists.
    void later(double delayMs, std::function<void(AdNetworkExtension&)> fn);
    void send(const char* type, std::string data = {});

    AdNetwork network_;
    std::string name_;
    bool supported_ = false;
    bool initialized_ = false;
    bool loading_ = false;
    bool ready_ = false;
    bool showing_ = false;
    int loadRequests_ = 0;
    int showRequests_ = 0;
    Script script_;
    std::vector<TaskQueue::TaskId> pending_;
};

}  // namespace platform
