/*
 * Remembers refused picture files by path, each with a stamp of size and change time that a lookup
 * compares with a fresh one.
 */
#include "platform/assets/RefusedPictures.h"

#include <system_error>

namespace platform {

std::shared_ptr<RefusedPictures> RefusedPictures::shared() {
    return Singleton<RefusedPictures>::shared();
}

std::optional<RefusedPictures::Stamp> RefusedPictures::stampOf(const std::string& path) {
    std::error_code error;
    Stamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    stamp.changed = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return stamp;
}

bool RefusedPictures::isRefused(const std::string& path) const {
    std::optional<Stamp> now = stampOf(path);
    if (!now) return false;
    // Locked only after the stamp is taken, so slow file system calls do not hold up other
    // threads.
    std::lock_guard lock(mutex_);
    auto it = refused_.find(path);
    return it != refused_.end() && it->second == *now;
}

void RefusedPictures::refuse(const std::string& path) {
    std::optional<Stamp> now = stampOf(path);
    if (!now) return;
    std::lock_guard lock(mutex_);
    // Replaces an older stamp, so a changed file refused again matches its new state.
    refused_[path] = *now;
}

}  // namespace platform
