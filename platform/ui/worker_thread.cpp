#include "platform/ui/worker_thread.h"

#include "platform/ui/message_queue.h"

namespace plat::ui {

WorkerThread::~WorkerThread() { JoinDispatchingMessages(INFINITE); }

bool WorkerThread::Start(std::function<void()> body) {
    if (thread_.joinable()) return false;
    ended_ = std::make_unique<plat::Event>(true, false);
    plat::Event started(true, false);
    thread_ = std::thread([this, &started, body = std::move(body), ended = ended_.get()] {
        threadId_ = CurrentThreadId();
        started.Set();
        struct Signal {
            plat::Event* ended;
            ~Signal() { ended->Set(); }  // also when the function throws
        } signal{ended};
        body();
    });
    started.Wait();  // so ThreadId() is right as soon as Start returns
    return true;
}

bool WorkerThread::JoinDispatchingMessages(DWORD timeoutMs) {
    if (!thread_.joinable()) return true;
    if (!WaitDispatchingMessages(*ended_, timeoutMs)) return false;
    thread_.join();
    return true;
}

}  // namespace plat::ui
