#pragma once
// The threaded drawer: while the user drags the play cursor or an object the
// arranger asks for many pictures a second; one worker thread draws the
// newest requested position (DrawRealTimeBMPandAvi), and a request replaced
// before the worker picked it up is never drawn. The worker starts with the
// first request, ends itself after five idle minutes, and is stopped only
// cooperatively (the current draw ends, then the thread is joined). Menu
// commands sent to the user-interface thread wait for a running draw (at
// most two seconds) through a hook on that thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/base/event.h"

struct PlayListEntry;
struct ProjektInfo;

inline constexpr uint32_t kDrawerIdleMs = 300000;
inline constexpr uint32_t kDrawerReadyWaitMs = 2000;

class CThreadedDRBAA {
public:
    static CThreadedDRBAA& Instance();

    // Starts the worker when none runs (0 when it cannot), sets its priority
    // when it differs, hands over the request as one set and wakes the
    // worker: 1. With an object, that object's track is left out of the draw.
    int32_t Request(ProjektInfo* project, int32_t position, uint32_t flags, int32_t priority,
                    PlayListEntry* object);
    // With a worker: waits for the running draw to finish; false, traced, on time-out.
    bool WaitForReady(uint32_t timeoutMs = kDrawerReadyWaitMs);
    bool Start(int32_t priority);
    // Asks the worker to end after its current draw and joins it.
    void Stop();

    bool IsBusy() const { return busy_.load(); }
    bool HasWorker();
    // For tests: the idle time after which the worker ends itself.
    void SetIdleTimeout(uint32_t ms) { idleMs_.store(ms); }
    // For tests: called on the worker when its idle wait ran out, before it
    // decides to end (null: none).
    void SetIdleEndHook(void (*hook)()) { idleEndHook_.store(hook); }

    CThreadedDRBAA(const CThreadedDRBAA&) = delete;
    CThreadedDRBAA& operator=(const CThreadedDRBAA&) = delete;

private:
    CThreadedDRBAA() = default;
    bool StartLocked(int32_t priority);  // lock_ held
    void SetPriorityLocked(int32_t priority);
    void Run();

    std::mutex lock_;  // the request set, the thread and its state
    ProjektInfo* project_ = nullptr;
    int32_t position_ = 0;
    uint32_t flags_ = 0;
    PlayListEntry* object_ = nullptr;
    plat::Event requestEvent_{false, false};
    plat::Event readyEvent_{false, false};
    plat::Event quitEvent_{false, false};
    plat::Event endedEvent_{false, false};
    std::thread thread_;
    bool running_ = false;  // the worker has not decided to end
    std::atomic<int> threadId_{0};
    int32_t priority_ = 0;
    std::atomic<bool> busy_{false};
    std::atomic<uint32_t> idleMs_{kDrawerIdleMs};
    std::atomic<void (*)()> idleEndHook_{nullptr};
};

// Through the drawer when threaded arranger handling has bits 1 and 2 on,
// else drawn at once. The direct path ignores the object.
int32_t DrawRealTimeFrame(ProjektInfo* project, int32_t position, uint32_t flags);
int32_t DrawRealTimeFrameWithoutObject(ProjektInfo* project, int32_t position, uint32_t flags,
                                       PlayListEntry* object);

// The menu-command hook on the calling (user-interface) thread; counted, so
// several owners may install it. Remove after CThreadedDRBAA::Stop.
bool InstallDrawerMenuHook();
void RemoveDrawerMenuHook();
// How long a menu command waits for the running draw (kDrawerReadyWaitMs;
// tests on a loaded machine give it longer).
void SetDrawerMenuWaitMs(uint32_t milliseconds);
