#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/runtime/Singleton.h"

namespace platform {

// The picture files that were refused once (too large to decode), each with the size and the
// time of change it had then: such a file is not read again while it stays as it was. Asked
// from any thread; the shared object is taken on the main thread.
class RefusedPictures {
public:
    explicit RefusedPictures(Singleton<RefusedPictures>::Token) {}
    static std::shared_ptr<RefusedPictures> shared();

    // Whether the file was refused and has not changed since.
    bool isRefused(const std::string& path) const;
    void refuse(const std::string& path);

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(const std::string& path);

    mutable std::mutex mutex_;
    std::map<std::string, Stamp> refused_;
};

}  // namespace platform
