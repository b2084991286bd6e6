/*
 * Runs posted work on a fixed set of threads. Both posting calls go through add, which puts the
 * work at one end of a deque guarded by mutex_, and each thread's run loop takes from the front.
 */
#include "platform/assets/AssetWorkers.h"

#include <algorithm>

namespace platform {

AssetWorkers::AssetWorkers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

AssetWorkers::~AssetWorkers() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker that has just found the deque empty cannot miss the
        // wake-up and leave join waiting.
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

AssetWorkers& AssetWorkers::shared() {
    // One core: no threads, the main thread decodes. Beyond eight, decoding waits on reading.
    static AssetWorkers workers(
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 8));
    return workers;
}

bool AssetWorkers::post(std::function<void()> work) {
    return add(std::move(work), false);
}

bool AssetWorkers::postFirst(std::function<void()> work) {
    return add(std::move(work), true);
}

bool AssetWorkers::add(std::function<void()> work, bool first) {
    if (threads_.empty()) return false;
    {
        std::lock_guard lock(mutex_);
        if (first) {
            work_.push_front(std::move(work));
        } else {
            work_.push_back(std::move(work));
        }
    }
    wake_.notify_one();
    return true;
}

void AssetWorkers::run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            if (stopping_) return;  // work not started is dropped
            work = std::move(work_.front());
            work_.pop_front();
        }
        // Called with the lock released, so other threads can take work meanwhile and the work may
        // itself post more.
        work();
    }
}

}  // namespace platform
