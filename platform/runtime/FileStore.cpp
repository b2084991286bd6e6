/*
 * Locates files under two root folders and replaces them so that a reader meets either the old
 * contents or the new. A write goes to a sibling of the target whose name ends in the process id,
 * is synced to disk, and is then renamed over the target. Setting the storage folder reads those
 * names back to delete leftovers of processes that are gone. Reading, writing and moving take a
 * path as given and add no root.
 */
#include "platform/runtime/FileStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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
    // With no root set the name stays relative to the working directory: "/a.txt" gives "a.txt".
    if (root.empty()) return std::string(relative);
    std::string out = root;
    if (out.back() != '/') out += '/';
    out += relative;
    return out;
}

// The reason arrives as finished text, so the unlink cannot disturb the errno it was made from. An
// empty tempPath means that no temporary was created.
bool fail(const std::string& path, const std::string& tempPath, const std::string& reason) {
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    logLine("file store: cannot write " + path + ": " + reason);
    return false;
}

// Makes a finished rename durable; a folder that cannot be synced is no failure of the write.
void syncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path; its folder is the working directory.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
constexpr std::string_view TEMP_MARK = ".tmp-";

// The process id of a temporary file of ours ("name.tmp-PID"), or 0 for any other name.
long tempFileOwner(const std::string& fileName) {
    // The last mark counts, so "a.tmp-b.tmp-42" gives 42. A mark at position 0 has no target name
    // before it and is refused.
    const std::size_t mark = fileName.rfind(TEMP_MARK);
    if (mark == std::string::npos || mark == 0) return 0;
    const char* first = fileName.data() + mark + TEMP_MARK.size();
    const char* last = fileName.data() + fileName.size();
    long pid = 0;
    auto [end, error] = std::from_chars(first, last, pid);
    // The digits must fill the rest of the name: "save.tmp-12x" stops at the x and gives 0, as
    // does an id too large for a long.
    if (error != std::errc() || end != last || first == last || pid <= 0) return 0;
    return pid;
}

bool processRuns(long pid) {
    // Signal 0 delivers nothing and only tests for the process. Any error but ESRCH, such as EPERM
    // for another user's process, counts as running, so in doubt the file stays.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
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
    if (ec) {
        logLine("file store: cannot create " + storageDir_ + ": " + ec.message());
        return;
    }
    removeStaleTemporaries();
}

void FileStore::removeStaleTemporaries() const {
    std::error_code ec;
    // Looks at the folder itself, not at its subfolders; an iteration error ends the sweep without
    // a log line.
    for (std::filesystem::directory_iterator it(storageDir_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long pid = tempFileOwner(name);
        // A file with the id of this or another live process may belong to a save still in
        // progress.
        if (pid == 0 || pid == ::getpid() || processRuns(pid)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) {
            logLine("file store: removed " + name + ", left by an interrupted save");
        }
    }
}

std::string FileStore::installPath(std::string_view relative) const {
    return join(installDir_, relative);
}

std::string FileStore::storagePath(std::string_view relative) const {
    return join(storageDir_, relative);
}

std::optional<std::string> FileStore::readFile(const std::string& path) {
    std::error_code ec;
    // On Linux fopen can open a folder for reading, so folders are turned away first.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string contents;
    char buffer[16384];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, n);
    // fread returns 0 both at the end and on an error; without this test a half-read file would
    // pass as complete. It must come before fclose, which ends the use of the handle.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return contents;
}

bool FileStore::writeFileAtomic(const std::string& path, std::string_view contents) {
    if (path.empty()) return fail(path, "", "empty path");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail(path, "", "is a folder");
    // For "save.dat" in process 42 this is "save.dat.tmp-42". Staying in the target's folder keeps
    // the rename within one file system.
    const std::string tempPath = path + std::string(TEMP_MARK) + std::to_string(::getpid());
    std::FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (!file) return fail(path, "", std::strerror(errno));
    bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    int error = written ? 0 : errno;
    if (written && std::fflush(file) != 0) {
        written = false;
        error = errno;
    }
    // Contents must be on disk before the rename; otherwise a power cut could leave the new name
    // with missing data. fflush comes first because fsync does not see what stdio still buffers.
    if (written && ::fsync(::fileno(file)) != 0) {
        written = false;
        error = errno;
    }
    // Closes the file even after a failed step, but keeps the first error as the reason.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return fail(path, tempPath, error ? std::strerror(error) : "write failed");
    if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
        return fail(path, tempPath, std::strerror(errno));
    }
    syncFolderOf(path);
    return true;
}

bool FileStore::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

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

// True when a file was removed; a missing file or one that cannot be removed gives false.
bool FileStore::remove(const std::string& path) {
    std::error_code ec;
    // std::filesystem::remove would also delete an empty folder, so folders are refused here.
    if (std::filesystem::is_directory(path, ec)) return false;
    return std::filesystem::remove(path, ec) && !ec;
}

}  // namespace platform
