/*
 * Saves several files of a folder as one unit and completes a save that was cut short. write()
 * prepares a temporary per file, puts a journal with all contents in place, renames the
 * temporaries over the files and removes the journal. recover() replays a remaining journal from
 * its own contents, so it does not need those temporaries. encode() and decode() must agree byte
 * for byte, since decode() refuses whatever deviates from the format.
 */
#include "platform/runtime/FileBatch.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace {

constexpr std::string_view HEADER = "file batch 1\n";
constexpr std::string_view END = "end ";

// Every byte and its position affect the result, and unsigned overflow simply wraps. Reading the
// text as unsigned char keeps the value the same whether plain char is signed or not.
std::uint64_t checkOf(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Zero padding makes the result exactly 16 characters, which decode() relies on when it checks the
// length of the last line; the 17th byte of the buffer holds the terminator.
std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string pathIn(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

// Reads "<digits>" up to the character stop from text at pos; nullopt when malformed.
std::optional<std::size_t> readCount(std::string_view text, std::size_t& pos, char stop) {
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    std::size_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // A sign, a leading space, an overflowing number, a missing number or another stop character
    // all fail. With "5 2\n", pos 0 and stop ' ', the result is 5 and pos becomes 2, just past the
    // stop.
    if (error != std::errc() || end == first || end == last || *end != stop) return std::nullopt;
    pos = static_cast<std::size_t>(end - text.data()) + 1;
    return value;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

// Without '/' in the permitted characters a name cannot reach another folder. decode() applies
// this test to names from the journal before recover() builds paths from them.
bool FileBatch::isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

std::string FileBatch::encode(const std::vector<FileWrite>& files) {
    std::string text(HEADER);
    for (const FileWrite& file : files) {
        // The byte counts let contents hold anything, even line breaks or "end ". A file "a.txt"
        // containing "hi" becomes "5 2\na.txthi\n".
        text +=
            std::to_string(file.name.size()) + " " + std::to_string(file.contents.size()) + "\n";
        text += file.name;
        text += file.contents;
        text += "\n";
    }
    // The right side is computed before anything is appended, so the check covers the header and
    // all files but not the "end " line itself.
    text += std::string(END) + hex(checkOf(text)) + "\n";
    return text;
}

std::optional<std::vector<FileWrite>> FileBatch::decode(std::string_view text) {
    if (text.size() > MAX_JOURNAL_BYTES || text.substr(0, HEADER.size()) != HEADER) {
        return std::nullopt;
    }
    std::vector<FileWrite> files;
    std::set<std::string, std::less<>> names;
    std::size_t pos = HEADER.size();
    // A file entry begins with a digit, so it cannot be taken for the end line. If the text runs
    // out first, substr gives an empty view and readCount fails.
    while (text.substr(pos, END.size()) != END) {
        auto nameBytes = readCount(text, pos, ' ');
        if (!nameBytes) return std::nullopt;
        auto contentBytes = readCount(text, pos, '\n');
        if (!contentBytes) return std::nullopt;
        const std::size_t left = text.size() - pos;
        // Subtracting step by step avoids the overflow that adding two huge counts could cause.
        // The last test reserves one byte for the line break: with 8 bytes left, counts 5 and 2
        // leave exactly 1.
        if (*nameBytes > left || *contentBytes > left - *nameBytes ||
            left - *nameBytes - *contentBytes < 1) {
            return std::nullopt;
        }
        std::string_view name = text.substr(pos, *nameBytes);
        if (!isPlainFileName(name) || !names.emplace(name).second) return std::nullopt;
        pos += *nameBytes;
        files.push_back({std::string(name), std::string(text.substr(pos, *contentBytes))});
        pos += *contentBytes;
        if (text[pos] != '\n') return std::nullopt;
        ++pos;
    }
    const std::size_t checked = pos;
    pos += END.size();
    // 17 is the 16 digits of the check plus the line break, so trailing bytes are refused too. A
    // journal without files is also refused.
    if (files.empty() || text.size() - pos != 17 || text.back() != '\n' ||
        text.substr(pos, 16) != hex(checkOf(text.substr(0, checked)))) {
        return std::nullopt;
    }
    return files;
}

// Names must be plain and distinct, because decode() rejects a journal with any other names and
// recover() could then not finish the batch.
FileBatch::Written FileBatch::write(const std::string& folder,
                                    const std::vector<FileWrite>& files) {
    Written written;
    if (files.size() == 1) {
        const auto start = std::chrono::steady_clock::now();
        written.ok = FileStore::writeFileAtomic(pathIn(folder, files[0].name), files[0].contents);
        written.elapsedMs.push_back(msSince(start));
        return written;
    }
    // Every file is written beside first: a file that cannot be means no file changes.
    std::vector<std::string> paths;
    for (const FileWrite& file : files) {
        const auto start = std::chrono::steady_clock::now();
        const std::string path = pathIn(folder, file.name);
        if (!FileStore::writeTemporary(path, file.contents)) {
            // writeTemporary removes its own failed temporary, so just the earlier ones need
            // dropping. No target has been replaced yet.
            for (const std::string& done : paths) FileStore::dropTemporary(done);
            return written;
        }
        paths.push_back(path);
        written.elapsedMs.push_back(msSince(start));
    }
    // The journal in place is the moment the batch counts as written.
    const std::string journal = pathIn(folder, JOURNAL);
    if (!FileStore::writeFileAtomic(journal, encode(files))) {
        for (const std::string& done : paths) FileStore::dropTemporary(done);
        return written;
    }
    written.ok = true;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        // The loop goes on after a failure so that the other files still get their new contents.
        // The failed file's contents remain in the journal. Passing true postpones the folder sync
        // to the single one below.
        if (!FileStore::replaceWithTemporary(paths[i], true)) written.ok = false;
        written.elapsedMs[i] += msSince(start);
    }
    // The renames must be durable before the journal goes; otherwise a power loss could keep the
    // removal but lose a rename.
    FileStore::syncFolder(journal);
    // A file that could not be replaced keeps the journal: the next start tries again.
    if (written.ok) FileStore::remove(journal);
    return written;
}

void FileBatch::recover(const std::string& folder) {
    const std::string journal = pathIn(folder, JOURNAL);
    std::error_code ec;
    // Matches the names that writeFileAtomic gives the journal's temporary, whatever process id
    // follows. These exist when a save ended before its journal was in place, so they are cleared
    // before the check for a journal.
    const std::string tempPrefix = std::string(JOURNAL) + ".tmp-";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A separate error code keeps a failed type query on one entry from ending the loop, which
        // stops when ec is set.
        std::error_code typeError;
        if (name.compare(0, tempPrefix.size(), tempPrefix) == 0 && it->is_regular_file(typeError)) {
            FileStore::remove(it->path().string());
        }
    }
    if (!FileStore::exists(journal)) return;
    std::optional<std::string> text;
    // The size is checked before reading, so an oversized journal is never loaded into memory.
    if (std::filesystem::is_regular_file(journal, ec) &&
        std::filesystem::file_size(journal, ec) <= MAX_JOURNAL_BYTES && !ec) {
        text = FileStore::readFile(journal);
    }
    std::optional<std::vector<FileWrite>> files = text ? decode(*text) : std::nullopt;
    if (!files) {
        logLine("file store: the journal " + journal +
                " of an interrupted save cannot be read; removed, the files are kept as they are");
        FileStore::remove(journal);
        return;
    }
    std::string names;
    bool ok = true;
    for (const FileWrite& file : *files) {
        // The write stands before "&& ok" so that it runs for each file even after an earlier one
        // failed.
        ok = FileStore::writeFileAtomic(pathIn(folder, file.name), file.contents) && ok;
        names += (names.empty() ? "" : ", ") + file.name;
    }
    if (!ok) {
        logLine("file store: cannot finish the interrupted save of " + names);
        // The journal stays for another attempt. Repeating is harmless to files already written,
        // since each gets the same whole contents again.
        return;
    }
    logLine("file store: finished the interrupted save of " + names);
    FileStore::remove(journal);
}

}  // namespace platform
