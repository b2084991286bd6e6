#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Created when missing.
    void setStorageDir(std::string dir);
    const std::string& installDir() const { return installDir_; }
    const std::string& storageDir() const { return storageDir_; }

    std::string installPath(std::string_view relative) const;
    std::string storagePath(std::string_view relative) const;

    // nullopt when the file is missing or cannot be read.
    static std::optional<std::string> readFile(const std::string& path);
    // Atomic replace; false (and a log line) when any step fails, the old file untouched.
    static bool writeFileAtomic(const std::string& path, std::string_view contents);
    // The two halves of an atomic write, for files that are replaced together: the temporary
    // of path written and synced; then renamed over path (the folder synced unless told not
    // to: syncFolder of the last one does it for all). Each false with a log line; a failed
    // half leaves no temporary. dropTemporary removes one that is not to be used.
    static bool writeTemporary(const std::string& path, std::string_view contents);
    static bool replaceWithTemporary(const std::string& path, bool keepFolderUnsynced);
    static void dropTemporary(const std::string& path);
    // Makes the renames in the folder of path durable.
    static void syncFolder(const std::string& path);
    static bool exists(const std::string& path);
    static bool remove(const std::string& path);
    // Renames a regular file over newPath (replacing a file there); false when there is no
    // such file or the rename fails (logged).
    static bool moveAside(const std::string& path, const std::string& newPath);
    // Renames a regular file to the first free name of "<path><suffix>", "<path><suffix>-2",
    // "<path><suffix>-3" ..., so that nothing already there is replaced; the new path, or
    // nullopt (logged when a rename failed or no name was free).
    static std::optional<std::string> moveAsideToFreeName(const std::string& path,
                                                          std::string_view suffix);

    // The temporary file that an atomic write of path goes through: "<path>.tmp-<process id>".
    static std::string temporaryPath(const std::string& path);
    // Removes from the storage folder the temporaries that writes of these file names left
    // ("<name>.tmp-<digits>", whatever process wrote them); other files are left alone. Call
    // before this process writes any of them. Returns how many were removed (each logged).
    int removeTemporariesOf(const std::vector<std::string>& fileNames) const;

    // Tests: called before and after each step that changes a file (a temporary opened,
    // written, renamed, a file removed), on the thread doing it; nullptr for none.
    static void setStepHook(void (*hook)());
    static void step();

private:
    std::string installDir_;
    std::string storageDir_;
};

}  // namespace platform
