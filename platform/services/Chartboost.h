#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Singleton.h"
#include "platform/services/AdExtension.h"

namespace platform {

// Load errors of the Chartboost extension.
enum class CBLoadError { Internal = 0, NoAdFound = 1, NoConnection = 2 };

// What a Chartboost delegate is called with; fields that its name does not use stay at 0.
struct ChartboostDelegateArgs {
    std::string location;
    CBLoadError error = CBLoadError::Internal;  // didFailToLoadRewardedVideo
    int reward = 0;                             // didCompleteRewardedVideo
};

// Stand-in of the Chartboost extension: a shared instance started with the app id and
// signature, that caches, answers for and shows rewarded videos by location and reports to
// delegate functions registered by name ("didCacheRewardedVideo", "didFailToLoadRewardedVideo",
// "shouldDisplayRewardedVideo", "didDisplayRewardedVideo", "didCloseRewardedVideo",
// "didClickRewardedVideo", "didCompleteRewardedVideo"). A display goes ahead only when
// "shouldDisplayRewardedVideo" answers true or is not registered. Not supported by default:
// startWith raises an error and nothing is cached.
class Chartboost final : public AdExtension {
public:
    using Delegate = std::function<bool(const ChartboostDelegateArgs&)>;

    explicit Chartboost(Singleton<Chartboost>::Token) {}
    static Chartboost& getInstance();

    void startWith(const std::string& appId, const std::string& appSignature);
    // One function per name; a later one replaces it.
    void addDelegateEvent(const std::string& name, Delegate fn);
    void cacheRewardedVideo(const std::string& location);
    bool hasRewardedVideo(const std::string& location);
    void showRewardedVideo(const std::string& location);

    bool hasDelegate(const std::string& name) const { return delegates_.count(name) > 0; }
    // Calls the delegate of that name at once; nullopt when none is registered.
    std::optional<bool> delegateForTests(const std::string& name,
                                         const ChartboostDelegateArgs& args);

private:
    std::optional<bool> call(const std::string& name, const ChartboostDelegateArgs& args);

    std::map<std::string, Delegate> delegates_;
    std::map<std::string, bool> cached_;
    std::map<std::string, bool> caching_;
    bool started_ = false;
};

}  // namespace platform
