#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Singleton.h"

namespace platform {

// The two folders the program reads and writes: the install folder (read-only data) and the
// private storage folder (save files, logs of the service stand-ins). Relative names are joined
// onto those roots. Reads are synchronous; writes are atomic (temporary file in the same
// folder, flushed and synced, renamed over the old one), so a failed write keeps the old file.
class FileStore {
public:
    explicit FileStore(Singleton<FileStore>::Token) {}
    static FileStore& instance();

    void setInstallDir(std::string dir);
    // Created when missing. Temporary files that an interrupted save of an earlier run left
    // there ("name.tmp-PID" of a process that no longer runs) are removed.
    void setStorageDir(std::string dir);
    const std::string& installDir() const { return installDir_; }
    const std::string& storageDir() const { return storageDir_; }

    std::string installPath(std::string_view relative) const;
    std::string storagePath(std::string_view relative) const;

    // nullopt when the file is missing or cannot be read.
    static std::optional<std::string> readFile(const std::string& path);
    // Atomic replace; false (and a log line) when any step fails, the old file untouched.
    static bool writeFileAtomic(const std::string& path, std::string_view contents);
    static bool exists(const std::string& path);
    static bool remove(const std::string& path);
    // Renames a regular file over newPath (replacing a file there); false when there is no
    // such file or the rename fails (logged).
    static bool moveAside(const std::string& path, const std::string& newPath);

private:
    void removeStaleTemporaries() const;
    std::string installDir_;
    std::string storageDir_;
};

}  // namespace platform
