#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace rf {

// A few threads that share one job at a time with the thread that hands it over: the items
// 0 .. count - 1, cut into chunks, each chunk run exactly once by whichever lane claims it.
// Lane 0 is the calling thread, which works too and returns when every chunk is done. Which
// lane runs a chunk varies from run to run, so a job's result must not depend on it: each item
// writes only its own output, and a lane's scratch serves one chunk at a time.
//
// The threads start at the first run that needs them and are joined by the destructor. One
// owner calls run(), from one thread, never from inside a job.
class WorkerPool {
public:
    // The most lanes a pool sized from the machine gets: beyond this the jobs we hand out
    // (batches of queries of a few milliseconds) stop getting faster.
    static constexpr size_t kMaxMachineLanes = 8;

    // The machine's cores, at least 1 and at most kMaxMachineLanes.
    static size_t machineLanes();

    // `lanes` counts the calling thread: 1 runs every job on it alone.
    explicit WorkerPool(size_t lanes);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Lanes asked for; fewer run when the system would not start every thread.
    size_t lanes() const { return lanes_; }

    // Calls work(begin, end, lane) for consecutive chunks of at most `chunk` items covering
    // [0, count), each once, with lane < lanes().
    template <class Work>
    void run(size_t count, size_t chunk, Work& work) {
        const Task task = [](void* context, size_t begin, size_t end, size_t lane) {
            (*static_cast<Work*>(context))(begin, end, lane);
        };
        dispatch(count, chunk, task, &work);
    }

private:
    using Task = void (*)(void* context, size_t begin, size_t end, size_t lane);

    void dispatch(size_t count, size_t chunk, Task task, void* context);
    void start();
    void serve(size_t lane);
    void drain(size_t lane);

    size_t lanes_;
    bool started_ = false;
    std::vector<std::thread> threads_;  // lanes 1, 2, ...

    std::mutex mutex_;
    std::condition_variable wake_;  // a job was handed out, or the pool is closing
    std::condition_variable idle_;  // the last worker that joined the job left it
    uint64_t job_ = 0;              // counts the jobs handed out
    size_t joined_ = 0;             // workers inside the current job
    bool closing_ = false;

    // The current job; written before job_ moves on, under the mutex.
    Task task_ = nullptr;
    void* context_ = nullptr;
    size_t count_ = 0;
    size_t chunk_ = 1;
    std::atomic<size_t> next_{0};  // the first item no lane has claimed
};

}  // namespace rf
