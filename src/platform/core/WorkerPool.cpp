#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <system_error>

namespace rf {

size_t WorkerPool::machineLanes() {
    const size_t cores = std::thread::hardware_concurrency();  // 0 when unknown
    return std::clamp<size_t>(cores, 1, kMaxMachineLanes);
}

WorkerPool::WorkerPool(size_t lanes) : lanes_(std::max<size_t>(lanes, 1)) {}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::start() {
    started_ = true;
    threads_.reserve(lanes_ - 1);
    for (size_t lane = 1; lane < lanes_; ++lane) {
        try {
            threads_.emplace_back([this, lane] { serve(lane); });
        } catch (const std::system_error&) {
            break;  // the lanes that started carry the jobs
        }
    }
}

void WorkerPool::dispatch(size_t count, size_t chunk, Task task, void* context) {
    if (count == 0) return;
    if (!started_ && lanes_ > 1) start();
    {
        const std::lock_guard lock(mutex_);
        task_ = task;
        context_ = context;
        count_ = count;
        chunk_ = std::max<size_t>(chunk, 1);
        next_.store(0, std::memory_order_relaxed);
        ++job_;
    }
    if (!threads_.empty()) wake_.notify_all();
    drain(0);
    // Only the workers that took part are waited for: one the system wakes late finds every
    // chunk taken and goes back to sleep, without holding the caller up.
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return joined_ == 0; });
}

void WorkerPool::serve(size_t lane) {
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return closing_ || job_ != seen; });
        if (closing_) return;
        seen = job_;
        // Once the caller has taken the last chunk nobody joins, so the caller's wait ends.
        if (next_.load(std::memory_order_relaxed) >= count_) continue;
        ++joined_;
        lock.unlock();
        drain(lane);
        lock.lock();
        if (--joined_ == 0) idle_.notify_one();
    }
}

void WorkerPool::drain(size_t lane) {
    for (;;) {
        const size_t begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
        if (begin >= count_) return;
        task_(context_, begin, std::min(begin + chunk_, count_), lane);
    }
}

}  // namespace rf
