#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// A few threads that read and decode asset files for the asset managers, in the order the
// work was posted. Work posted here never calls into game code and never logs (see
// setThreadLogBuffer); the main thread picks the results up. With no threads (a machine of one
// core), the caller does the work itself.
class AssetWorkers {
public:
    explicit AssetWorkers(int threads);
    ~AssetWorkers();
    AssetWorkers(const AssetWorkers&) = delete;
    AssetWorkers& operator=(const AssetWorkers&) = delete;

    // The pool the asset managers share, started on first use.
    static AssetWorkers& shared();

    int threadCount() const { return static_cast<int>(threads_.size()); }
    // Runs work on one of the threads; false (work not kept) when there are none.
    bool post(std::function<void()> work);
    // The same, ahead of the work waiting (short work that frees memory sooner).
    bool postFirst(std::function<void()> work);

private:
    bool add(std::function<void()> work, bool first);
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace platform
