/*
 * Reads, replaces, moves and removes files, and resolves names against an install and a storage
 * folder. A write goes to a temporary beside the target, is flushed to disk and then renamed over
 * it, so readers find either the old or the new contents. FileBatch uses the two halves,
 * writeTemporary and replaceWithTemporary, separately to prepare several files before replacing
 * any. Failures are mostly logged and returned as false or nullopt rather than thrown.
 */
#include "platform/runtime/FileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/runtime/Log.h"

namespace platform {

namespace {
// Joins a relative name onto a root; leading slashes of the name never escape the root.
std::string join(const std::string& root, std::string_view relative) {
    while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
    // With no root set the result is relative to the working directory: "/a/b" becomes "a/b".
    if (root.empty()) return std::string(relative);
    std::string out = root;
    if (out.back() != '/') out += '/';
    out += relative;
    return out;
}

// Returns false so that callers can log, clean up and return in one statement. An empty tempPath
// means there is no temporary to delete. The reason is already a copied text, so unlink may change
// errno freely.
bool fail(const std::string& path, const std::string& tempPath, const std::string& reason) {
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    logLine("file store: cannot write " + path + ": " + reason);
    return false;
}

// Makes a finished rename durable; a folder that cannot be synced is no failure of the write.
void syncFolderOf(const std::string& path) {
    // A bare file name has an empty parent path, which stands for the working directory and is
    // opened as ".".
    const std::string folder = std::filesystem::path(path).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
// FileBatch::recover spells this mark out itself to find temporaries of the journal, so both must
// change together.
constexpr std::string_view TEMP_MARK = ".tmp-";
constexpr int MAX_FREE_NAME_TRIES = 1000;

// Atomic, so the hook can be set while another thread is writing; null means that step() does
// nothing.
std::atomic<void (*)()> stepHook{nullptr};

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

FileStore& FileStore::instance() {
    return Singleton<FileStore>::instance();
}

void FileStore::setInstallDir(std::string dir) {
    installDir_ = std::move(dir);
}

void FileStore::setStorageDir(std::string dir) {
    storageDir_ = std::move(dir);
    if (storageDir_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(storageDir_, ec);
    // A failure is just logged and the folder stays set, so later writes into it report their own
    // errors.
    if (ec) {
        logLine("file store: cannot create " + storageDir_ + ": " + ec.message());
        return;
    }
}

// The temporary shares the target's folder because rename cannot cross file systems. With process
// id 42, "save.json" gives "save.json.tmp-42". Two writes of the same path within one process
// share this name and must not overlap.
std::string FileStore::temporaryPath(const std::string& path) {
    return path + std::string(TEMP_MARK) + std::to_string(::getpid());
}

// Looks in the storage folder itself, not in subfolders. For "save.json" it takes
// "save.json.tmp-42" but not "save.json.tmp-x". The process id is not compared, so call it before
// any write is under way, or a temporary still in use is deleted.
int FileStore::removeTemporariesOf(const std::vector<std::string>& fileNames) const {
    if (storageDir_.empty()) return 0;
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(storageDir_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool ours = std::any_of(fileNames.begin(), fileNames.end(), [&](const auto& file) {
            const std::string prefix = file + std::string(TEMP_MARK);
            return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                   isDigits(std::string_view(name).substr(prefix.size()));
        });
        if (!ours) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) {
            logLine("file store: removed " + name + ", left by an interrupted save");
            ++removed;
        }
    }
    return removed;
}

void FileStore::setStepHook(void (*hook)()) {
    stepHook.store(hook);
}

// Called between the stages of a write, a replacement and a removal, so a hook can observe or
// interrupt the work at those points.
void FileStore::step() {
    if (auto hook = stepHook.load()) hook();
}

std::string FileStore::installPath(std::string_view relative) const {
    return join(installDir_, relative);
}

std::string FileStore::storagePath(std::string_view relative) const {
    return join(storageDir_, relative);
}

std::optional<std::string> FileStore::readFile(const std::string& path) {
    std::error_code ec;
    // Opening a folder for reading can succeed on POSIX systems, so anything but a regular file is
    // turned away first. An empty file gives an empty string, not nullopt.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string contents;
    char buffer[16384];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, n);
    // The error flag must be read before fclose, which ends the stream's life. It separates a read
    // error from the normal end of the file.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return contents;
}

// The rename is attempted only once the temporary is complete and synced; a failure in either half
// leaves the old file in place.
bool FileStore::writeFileAtomic(const std::string& path, std::string_view contents) {
    return writeTemporary(path, contents) && replaceWithTemporary(path, false);
}

bool FileStore::writeTemporary(const std::string& path, std::string_view contents) {
    if (path.empty()) return fail(path, "", "empty path");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail(path, "", "is a folder");
    const std::string tempPath = temporaryPath(path);
    step();
    std::FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (!file) return fail(path, "", std::strerror(errno));
    bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    int error = written ? 0 : errno;
    // fflush hands the buffered bytes to the system and fsync puts them on disk. Both must precede
    // the rename, or a power loss could leave the final name on incomplete contents. errno is
    // saved at once because later calls may overwrite it.
    if (written && std::fflush(file) != 0) {
        written = false;
        error = errno;
    }
    if (written && ::fsync(::fileno(file)) != 0) {
        written = false;
        error = errno;
    }
    // fclose comes first in the condition so that the file is closed on every path; its error
    // counts only if nothing failed earlier.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return fail(path, tempPath, error ? std::strerror(error) : "write failed");
    step();
    return true;
}

// Needs a finished writeTemporary for the same path in this process. With keepFolderUnsynced the
// caller must call syncFolder later to make the rename durable.
bool FileStore::replaceWithTemporary(const std::string& path, bool keepFolderUnsynced) {
    const std::string tempPath = temporaryPath(path);
    if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
        return fail(path, tempPath, std::strerror(errno));
    }
    step();
    if (!keepFolderUnsynced) syncFolderOf(path);
    return true;
}

void FileStore::dropTemporary(const std::string& path) {
    ::unlink(temporaryPath(path).c_str());
}

// Takes the path of a file and syncs the folder that contains it, not the path itself.
void FileStore::syncFolder(const std::string& path) {
    syncFolderOf(path);
}

bool FileStore::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// An existing regular file at newPath is replaced by the rename; moveAsideToFreeName looks for an
// unused name first to avoid that.
bool FileStore::moveAside(const std::string& path, const std::string& newPath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    if (std::filesystem::is_directory(newPath, ec)) return false;
    std::filesystem::rename(path, newPath, ec);
    if (ec) {
        logLine("file store: cannot move " + path + " to " + newPath + ": " + ec.message());
        return false;
    }
    syncFolderOf(newPath);
    return true;
}

std::optional<std::string> FileStore::moveAsideToFreeName(const std::string& path,
                                                          std::string_view suffix) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    for (int i = 1; i <= MAX_FREE_NAME_TRIES; ++i) {
        // With the suffix ".old", "save.json" tries "save.json.old", then "save.json.old-2", up to
        // "-1000". A candidate whose status cannot be determined counts as taken.
        std::string candidate = path + std::string(suffix);
        if (i > 1) candidate += "-" + std::to_string(i);
        // Taken by anything, a dangling link included.
        if (std::filesystem::symlink_status(candidate, ec).type() !=
                std::filesystem::file_type::not_found ||
            (ec && ec != std::errc::no_such_file_or_directory)) {
            continue;
        }
        // A failed move ends the search, since another name is tried only when a candidate is
        // taken.
        if (!moveAside(path, candidate)) return std::nullopt;
        return candidate;
    }
    logLine("file store: no free name to keep " + path + " beside as " + path +
            std::string(suffix));
    return std::nullopt;
}

// True when a file was removed; a missing file or one that cannot be removed gives false.
bool FileStore::remove(const std::string& path) {
    std::error_code ec;
    // std::filesystem::remove would also delete an empty folder, so folders are refused
    // beforehand.
    if (std::filesystem::is_directory(path, ec)) return false;
    step();
    const bool removed = std::filesystem::remove(path, ec) && !ec;
    step();
    return removed;
}

}  // namespace platform
