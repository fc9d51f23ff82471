#include "engine/video/mixing/band_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/cpu.h"

namespace vidcraft::video::mixing {
namespace {

// Below this many pixels a region stays on the calling thread.
constexpr int64_t kMinBandPixels = 32 * 1024;
constexpr int kMaxBands = 8;
constexpr int kQueueSize = 64;

struct Task {
    BandFunction fn;
    void* context;
    int first, end;
    std::atomic<int>* left;
};

// A fixed ring of tasks under one lock; workers and waiting callers take from it.
class Workers {
public:
    Workers() {
        // The cores this process may run on (taskset, containers), not the machine's.
        const unsigned cores = plat::CpuCount();
        const int count = std::min<int>(kMaxBands, static_cast<int>(cores)) - 1;
        for (int i = 0; i < count; ++i) std::thread([this] { Loop(); }).detach();
        threads_ = count;
    }
    int Threads() const { return threads_; }

    // False when the ring is full (the caller runs the band itself).
    bool Push(const Task& t) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (count_ == kQueueSize) return false;
            ring_[(head_ + count_) % kQueueSize] = t;
            ++count_;
        }
        wake_.notify_one();
        return true;
    }

    bool TryRun() {
        Task t;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (count_ == 0) return false;
            t = Take();
        }
        Run(t);
        return true;
    }

    void WaitFor(std::atomic<int>& left) {
        while (left.load(std::memory_order_acquire) != 0) {
            if (TryRun()) continue;
            std::unique_lock<std::mutex> hold(lock_);
            done_.wait(hold, [&] { return left.load(std::memory_order_acquire) == 0 || count_ != 0; });
        }
    }

private:
    Task Take() {
        Task t = ring_[head_];
        head_ = (head_ + 1) % kQueueSize;
        --count_;
        return t;
    }

    void Run(const Task& t) {
        t.fn(t.context, t.first, t.end);
        if (t.left->fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Under the lock so a waiter between its test and its sleep cannot miss it.
            std::lock_guard<std::mutex> hold(lock_);
            done_.notify_all();
        }
    }

    void Loop() {
        for (;;) {
            Task t;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [&] { return count_ != 0; });
                t = Take();
            }
            Run(t);
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, done_;
    Task ring_[kQueueSize];
    int head_ = 0, count_ = 0;
    int threads_ = 0;
};

Workers& Pool() {
    static Workers* workers = new Workers();  // detached threads use it until exit
    return *workers;
}

std::atomic<int> g_bands{0};  // 0: not chosen yet

}  // namespace

void SetMixBands(int bands) { g_bands.store(std::clamp(bands, 0, kMaxBands)); }

int MixBands() {
    const int chosen = g_bands.load();
    if (chosen != 0) return chosen;
    return Pool().Threads() + 1;
}

namespace {
thread_local int t_threadBands = 0;  // 0: no limit of the thread's own
}  // namespace

ScopedThreadBands::ScopedThreadBands(int bands) : previous_(t_threadBands) { t_threadBands = std::max(bands, 0); }

ScopedThreadBands::~ScopedThreadBands() { t_threadBands = previous_; }

void RunBands(int rows, int64_t pixelsPerRow, BandFunction fn, void* context) {
    if (rows <= 0) return;
    const int64_t byWork = std::max<int64_t>(1, int64_t{rows} * pixelsPerRow / kMinBandPixels);
    const int most = t_threadBands > 0 ? std::min(t_threadBands, MixBands()) : MixBands();
    const int bands = static_cast<int>(std::min<int64_t>({most, byWork, rows}));
    if (bands <= 1) {
        fn(context, 0, rows);
        return;
    }
    Workers& pool = Pool();
    std::atomic<int> left{0};
    int ownEnd = rows;
    // Bands 1.. go to the workers; band 0 stays here.
    for (int b = bands - 1; b >= 1; --b) {
        const int first = static_cast<int>(int64_t{rows} * b / bands);
        const int end = static_cast<int>(int64_t{rows} * (b + 1) / bands);
        left.fetch_add(1, std::memory_order_relaxed);
        if (!pool.Push({fn, context, first, end, &left})) {
            left.fetch_sub(1, std::memory_order_relaxed);
            fn(context, first, end);
        }
        ownEnd = first;
    }
    fn(context, 0, ownEnd);
    pool.WaitFor(left);
}

}  // namespace vidcraft::video::mixing
