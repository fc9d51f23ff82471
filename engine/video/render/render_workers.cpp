/*
 * Keeps one process-wide pool of threads that take tasks from a shared list. A team's constructor
 * queues its job and adds threads where free ones are short; a thread runs its task outside the
 * lock and then lowers the team's running count, and Join sleeps until that count is zero. The one
 * lock guards the list, the busy count and the teams' counts.
 */
#include "engine/video/render/render_workers.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vidcraft::video::render {

class RenderWorkerPool {
public:
    ~RenderWorkerPool() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        work_.notify_all();
        // A thread leaves its loop only once the list is empty, so tasks still queued run before
        // these joins return.
        for (std::thread& thread : threads_) thread.join();
    }

    // With 4 threads, 3 of them busy, and 2 tasks pending, 1 free thread is less than 2, so the
    // loop starts one more.
    void Start(RenderWorkerTeam& team, int count, RenderJob job, void* context) {
        std::lock_guard<std::mutex> hold(lock_);
        team.running_ = count;
        for (int i = 0; i < count; ++i) pending_.push_back({job, context, &team});
        // Every thread not running a job takes one of the pending ones.
        while (threads_.size() - busy_ < pending_.size()) threads_.emplace_back([this] { Serve(); });
        work_.notify_all();
    }

    void Join(RenderWorkerTeam& team) {
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [&] { return team.running_ == 0; });
    }

    int Threads() {
        std::lock_guard<std::mutex> hold(lock_);
        return static_cast<int>(threads_.size());
    }

private:
    struct Task {
        RenderJob job;
        void* context;
        RenderWorkerTeam* team;
    };

    void Serve() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            work_.wait(hold, [&] { return stop_ || !pending_.empty(); });
            if (pending_.empty()) break;  // stopping, and nothing left to run
            const Task task = pending_.back();
            pending_.pop_back();
            ++busy_;
            hold.unlock();
            task.job(task.context);
            hold.lock();
            --busy_;
            // The team may be destroyed as soon as the lock is released after this, so it is not
            // touched again. All joiners wake because the teams share done_.
            if (--task.team->running_ == 0) done_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<Task> pending_;  // keeps its capacity: a warm start allocates nothing
    std::vector<std::thread> threads_;
    size_t busy_ = 0;
    bool stop_ = false;
};

namespace {
RenderWorkerPool& Pool() {
    static RenderWorkerPool pool;
    return pool;
}
}  // namespace

RenderWorkerTeam::RenderWorkerTeam(int count, RenderJob job, void* context) {
    Pool().Start(*this, count < 1 ? 1 : count, job, context);
}

RenderWorkerTeam::~RenderWorkerTeam() { Join(); }

void RenderWorkerTeam::Join() {
    if (joined_) return;
    Pool().Join(*this);
    joined_ = true;
}

int RenderWorkerThreads() { return Pool().Threads(); }

}  // namespace vidcraft::video::render
