/*
 * Turns a loosely typed JSON record into a RemoteConfig, reading each member on its own so that
 * one bad value leaves the others intact. A record of {"adNetworksType": 5} gives mask 5, with the
 * time and the fallback mask at 0.
 */
#include "core/RemoteConfig.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/NumberText.h"

namespace {

// A member as a number through the conversion module; absent, null or not a number give 0.
double memberNumber(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return 0;
    auto it = record.find(key);
    if (it == record.end()) return 0;
    double value = 0;
    if (it->is_number()) {
        value = it->get<double>();
    } else if (it->is_string()) {
        value = platform::number_text::toNumber(it->get<std::string>());
    }
    // Text can convert to a value that is not finite; it becomes 0 here, before the masks are
    // narrowed to 32 bits.
    return std::isfinite(value) ? value : 0;
}

}  // namespace

RemoteConfig RemoteConfig::fromRecord(const nlohmann::json& record) {
    RemoteConfig config;
    config.setLastServerCallTimeMs(memberNumber(record, "lastServerCallTimeMs"));
    config.setAdNetworksType(
        platform::number_text::toInt32(memberNumber(record, "adNetworksType")));
    config.setAdNetworksFallbackType(
        platform::number_text::toInt32(memberNumber(record, "adNetworksFallbackType")));
    return config;
}
