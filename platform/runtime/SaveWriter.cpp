/*
 * Passes batches of files from the main thread to a writing thread and their results back.
 * submit() queues a batch and starts the thread when needed; run() takes batches from the front,
 * writes them unlocked and leaves the results in reports_. A polling task or flush() then calls
 * the reports on the main thread. The queue, the results and the writing and stopping flags are
 * shared under mutex_, while pollScheduled_ belongs to the main thread alone.
 */
#include "platform/runtime/SaveWriter.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

namespace {
// How often the main thread looks for finished batches while one is being written.
constexpr double POLL_MS = 5;
}  // namespace

SaveWriter& SaveWriter::instance() {
    return Singleton<SaveWriter>::instance();
}

// The flag is set under the lock so that the thread cannot miss it between testing its condition
// and going to sleep. Joining waits for the queue to drain; reports still undelivered are dropped.
SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SaveWriter::submit(std::string folder, std::vector<FileWrite> files, Report report) {
    if (files.empty()) return;
    {
        std::lock_guard lock(mutex_);
        // Joining is limited to the last batch, which keeps the order between folders: with A and
        // B waiting, another A becomes a third batch.
        if (!queue_.empty() && queue_.back().folder == folder) {
            Batch& waiting = queue_.back();
            for (FileWrite& file : files) {
                auto same = std::find_if(waiting.files.begin(), waiting.files.end(),
                                         [&](const FileWrite& w) { return w.name == file.name; });
                if (same != waiting.files.end()) {
                    same->contents = std::move(file.contents);
                } else {
                    waiting.files.push_back(std::move(file));
                }
            }
            // A joined batch reports once, through the newest report that is not null.
            if (report) waiting.report = report;
        } else {
            queue_.push_back({std::move(folder), std::move(files), report});
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
    schedulePoll();
}

void SaveWriter::schedulePoll() {
    if (pollScheduled_) return;
    pollScheduled_ = true;
    TaskQueue::main().postAt(Clocks::monotonic().nowMs() + POLL_MS, [] {
        // The writer is looked up again because it may be gone when the task runs; find() does not
        // make a new one.
        SaveWriter* writer = Singleton<SaveWriter>::find();
        if (!writer) return;
        writer->pollScheduled_ = false;
        writer->deliverReports();
        if (writer->busy()) writer->schedulePoll();
    });
}

void SaveWriter::flush() {
    {
        std::unique_lock lock(mutex_);
        // Both tests are needed, since run() takes a batch off the queue before writing it.
        done_.wait(lock, [this] { return queue_.empty() && !writing_; });
    }
    deliverReports();
}

bool SaveWriter::busy() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty() || writing_;
}

void SaveWriter::deliverReports() {
    std::vector<std::pair<Report, Result>> due;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the reports run without the lock; one that calls submit() would
        // otherwise deadlock.
        due.swap(reports_);
    }
    for (const auto& [report, result] : due) {
        if (report) report(result);
    }
}

void SaveWriter::run() {
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and everything queued is written
            batch = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop, so busy() cannot see an idle moment between
            // them.
            writing_ = true;
        }
        Result result;
        setThreadLogBuffer(&result.logLines);
        FileBatch::Written written = FileBatch::write(batch.folder, batch.files);
        // The buffer points into result, so it is taken away before result is moved.
        setThreadLogBuffer(nullptr);
        result.folder = batch.folder;
        for (const FileWrite& file : batch.files) result.names.push_back(file.name);
        result.ok = written.ok;
        result.elapsedMs = std::move(written.elapsedMs);
        {
            std::lock_guard lock(mutex_);
            reports_.emplace_back(batch.report, std::move(result));
            // Cleared together with storing the report, so a flush() that wakes up finds it there.
            writing_ = false;
        }
        done_.notify_all();
    }
}

}  // namespace platform
