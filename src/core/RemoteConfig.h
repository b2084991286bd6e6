#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

// The remote configuration record "config" of the hosted backend: when the device last heard
// from the server and the advertising networks to use, as bit masks of InterfaceFactory's
// network types.
class RemoteConfig {
public:
    RemoteConfig() = default;
    // Fills the properties by name from a stored record. A member that is missing or not a
    // number reads 0 (for a mask: no network).
    static RemoteConfig fromRecord(const nlohmann::json& record);

    // Wall-clock milliseconds.
    double lastServerCallTimeMs() const { return lastServerCallTimeMs_; }
    void setLastServerCallTimeMs(double value) { lastServerCallTimeMs_ = value; }
    std::int32_t adNetworksType() const { return adNetworksType_; }
    void setAdNetworksType(std::int32_t value) { adNetworksType_ = value; }
    std::int32_t adNetworksFallbackType() const { return adNetworksFallbackType_; }
    void setAdNetworksFallbackType(std::int32_t value) { adNetworksFallbackType_ = value; }

private:
    double lastServerCallTimeMs_ = 0;
    std::int32_t adNetworksType_ = 0;
    std::int32_t adNetworksFallbackType_ = 0;
};
