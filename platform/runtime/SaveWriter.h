#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/FileBatch.h"
#include "platform/runtime/Singleton.h"

namespace platform {

// Writes batches of files (FileBatch) on a thread of its own, in the order they were
// submitted, so that a slow disk never holds up the main thread. A batch submitted while an
// earlier one of the same folder still waits joins it: the newest contents of each file win,
// and the files of both land together. The writing thread never calls into other singletons;
// the results come back to the main thread (the reports, each with the lines the writing
// logged) on a later pass of its task queue, or in flush(). Dropping the writer writes what
// is still queued first.
class SaveWriter {
public:
    struct Result {
        std::string folder;
        std::vector<std::string> names;  // the files of the batch, in order
        bool ok = false;
        std::vector<double> elapsedMs;  // for each file
        std::vector<std::string> logLines;
    };
    // Runs on the main thread; a plain function, so that it holds nothing that may be gone.
    using Report = void (*)(const Result&);

    explicit SaveWriter(Singleton<SaveWriter>::Token) {}
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    static SaveWriter& instance();

    // Main thread. The files are plain names inside folder.
    void submit(std::string folder, std::vector<FileWrite> files, Report report);
    // Main thread: waits until every submitted batch is written, then runs the reports that
    // are due.
    void flush();
    // Main thread: runs the reports of the batches written so far.
    void deliverReports();
    // Whether a batch is queued or being written.
    bool busy() const;

private:
    struct Batch {
        std::string folder;
        std::vector<FileWrite> files;
        Report report = nullptr;
    };
    void run();
    void schedulePoll();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Batch> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    bool pollScheduled_ = false;
    std::vector<std::pair<Report, Result>> reports_;
    std::thread thread_;
};

}  // namespace platform
