#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A whole file to be written: its plain name inside a folder, and its contents.
struct FileWrite {
    std::string name;
    std::string contents;
};

// Files of one folder written so that they land together or not at all. The batch is first
// written whole into a journal file of the folder (atomically: the journal appears complete or
// not at all), then each file is replaced atomically, then the journal is removed. A process
// that ends on the way leaves either the old files or a journal, from which recover() finishes
// the batch; so a later start sees all the files of a batch as of the same moment.
class FileBatch {
public:
    FileBatch() = delete;

    static constexpr const char* JOURNAL = "batch.journal";
    // Past this a journal is not read (the batches of a save are far smaller).
    static constexpr std::size_t MAX_JOURNAL_BYTES = 64 * 1024 * 1024;

    struct Written {
        bool ok = false;
        std::vector<double> elapsedMs;  // each file's own write, in the batch's order
    };

    // One file goes without a journal. False (logged) when a step failed: before the journal
    // is in place the old files stay; after it, the next recover() finishes the batch.
    static Written write(const std::string& folder, const std::vector<FileWrite>& files);
    // Finishes the batch of a journal left in folder and removes the journal and the
    // temporaries of a journal being written; a journal that cannot be read is removed (logged)
    // and the files are left as they are. Call before anything reads or writes the files.
    static void recover(const std::string& folder);

    // The journal's text: a header line, then for each file a line "<name bytes> <contents
    // bytes>", the name, the contents and a line break, then a line "end <check>" over all
    // that comes before it.
    static std::string encode(const std::vector<FileWrite>& files);
    // nullopt for anything but a whole, well-formed journal of plain file names.
    static std::optional<std::vector<FileWrite>> decode(std::string_view text);
    // A name without folders that stays inside the folder: not empty, not "." or "..", only
    // letters, digits, '_', '-' and '.'.
    static bool isPlainFileName(std::string_view name);
};

}  // namespace platform
