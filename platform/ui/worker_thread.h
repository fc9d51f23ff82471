// A thread that a user-interface thread can wait for without blocking the
// threads that send it messages: joining it keeps running the messages sent
// to the joining thread until the worker's function has returned. A worker
// that sends to a window of the thread stopping it therefore ends.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "platform/base/event.h"
#include "platform/base/wintypes.h"

namespace plat::ui {

class WorkerThread {
public:
    WorkerThread() = default;
    // Joins (running sent messages) a thread still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `body` on a new thread; false (nothing started) while an earlier
    // thread of this object has not been joined.
    bool Start(std::function<void()> body);
    // Waits at most timeoutMs of real time for the function to return while
    // running the messages other threads send to the calling thread, then
    // joins the thread. True when it has ended (also when none was started);
    // false on timeout, the thread still running. Posted messages stay queued.
    bool JoinDispatchingMessages(DWORD timeoutMs = INFINITE);
    bool IsRunning() const { return thread_.joinable(); }
    // The worker's thread id as the message functions use it (0 when none).
    DWORD ThreadId() const { return threadId_; }

private:
    std::thread thread_;
    std::unique_ptr<plat::Event> ended_;  // set as the function returns
    DWORD threadId_ = 0;
};

}  // namespace plat::ui
