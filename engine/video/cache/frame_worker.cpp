/*
 * Reads single media frames on background threads and hands the results back on the user-interface
 * thread. GetFrameThreaded looks in the picture cache first, then queues a job through
 * QueueFrameJob or reads at once. A worker's Run loop waits for work and calls ProcessQueue, which
 * reads each job and posts it to the worker's message window, where Deliver calls the requester's
 * callback. Jobs are reference counted: the queue or the running read holds one reference, a
 * posted message another. queueLock_ must not be held while sending to the window, because the
 * send waits for the user-interface thread, which may itself want the lock.
 */
#include "engine/video/cache/frame_worker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/threading_settings.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/base/clock.h"
#include "platform/base/event.h"
#include "platform/base/thread_priority.h"
#include "platform/base/trace.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

constexpr UINT kMsgJobDone = WM_USER + 1;
constexpr UINT kMsgProgress = WM_USER + 2;
constexpr WPARAM kProgressOpen = 1;
constexpr WPARAM kProgressSet = 2;
constexpr WPARAM kProgressClose = 3;
constexpr LPARAM kProgressRange = 0x03E80000;  // 0 to 1000

std::atomic<uint64_t> g_serial{0};
std::atomic<int> g_threadStarts{0};
std::atomic<IFrameWorkProgress*> g_progress{nullptr};
std::mutex g_hookLock;  // guards g_idleHook
std::function<void(int)> g_idleHook;

// One queued job: its parameters and callback (one reference each).
class CThreadCacheElement final : public CReleasable {
public:
    // Takes its own references, so the caller still has to release the ones it holds. The owner is
    // only compared when jobs are cancelled and never dereferenced.
    CThreadCacheElement(CReaderParams* params, IThreadedGetFrameCallback* callback, uint32_t flags, void* owner,
                        int32_t kind, FrameRequestKey key)
        : params(params), callback(callback), flags(flags), owner(owner), kind(kind), key(std::move(key)),
          serial(++g_serial) {
        params->AddRef();
        if (callback != nullptr) callback->AddRef();
    }
    CReaderParams* const params;
    IThreadedGetFrameCallback* const callback;
    const uint32_t flags;
    void* const owner;
    const int32_t kind;
    const FrameRequestKey key;
    const uint64_t serial;

private:
    ~CThreadCacheElement() override {
        params->Release();
        if (callback != nullptr) callback->Release();
    }
};

// Runs on the user-interface thread for each job whose read succeeded. The job's reference
// travelled in the message and ends here, whatever the callback answers.
void Deliver(CThreadCacheElement* job) {
    CReaderParams* params = job->params;
    IUnknown* reader = params->reader();
    BitmapInfoHeader* result = params->result();
    if (reader != nullptr && job->callback != nullptr) {
        IQZVideoFrame* frame =
            result != nullptr ? CreateVideoFrameFromDIB(result, nullptr, -1, 0, false, kVideoMemType) : nullptr;
        // The callback takes the position as two halves: 0x100000005 ms arrives as low 5 and high
        // 1.
        const uint64_t position = static_cast<uint64_t>(params->positionMs());
        const HRESULT hr = job->callback->FrameArrived(frame, reader, static_cast<uint32_t>(position & 0xFFFFFFFF),
                                                       static_cast<int32_t>(position >> 32));
        if (frame != nullptr) frame->Release();
        // S_OK from the callback means that the picture is no longer the job's to free, so the
        // params only forget it; with any other answer they release it.
        if (hr == S_OK)
            params->ForgetResult();
        else
            params->ReleaseResult();
    }
    job->Release();  // the reference that came with the message
}

// Unpacks what the worker packed into one message value: for an opening, the low word is the lower
// bound and the high word the upper. The display is looked up for each message, so one installed
// during a run gets only the remaining calls.
void Progress(WPARAM what, LPARAM value) {
    IFrameWorkProgress* progress = g_progress.load();
    if (progress == nullptr) return;
    if (what == kProgressOpen)
        progress->Open(0, static_cast<int32_t>(value & 0xFFFF), static_cast<int32_t>((value >> 16) & 0xFFFF));
    else if (what == kProgressSet)
        progress->Set(static_cast<int32_t>(value & 0xFFFF));
    else if (what == kProgressClose)
        progress->Close();
}

// One worker with its queue, thread and message window. The thread comes and goes with the work,
// while the object, its window and its queue stay until shutdown.
class FrameCacheWorker {
public:
    explicit FrameCacheWorker(int index) : index_(index) {
        // A moved clock wakes the thread, so that it measures its idle time again instead of
        // sleeping out a wait computed from the old time.
        clockListener_ = plat::clock::AddListener([this] { tick_.Set(); });
    }
    ~FrameCacheWorker() {
        // The order matters. The thread has to be gone before the posted results are collected, or
        // it could post another; and they have to be collected before the window goes, because
        // each message carries a job reference that would otherwise be lost.
        Stop();
        plat::clock::RemoveListener(clockListener_);
        DropDelivered();
        if (window_ != nullptr) DestroyWindow(window_);
    }

    HRESULT Queue(CReaderParams* params, IThreadedGetFrameCallback* callback, int32_t kind, uint32_t flags,
                  void* owner, int32_t priority, const FrameRequestKey& key);
    bool IsPending(const FrameRequestKey& key);
    void Cancel(void* owner, bool all);
    // Returns at once without waiting for the worker, which looks at run_ before it takes each
    // job.
    void Pause(bool paused) {
        paused_ = paused;
        if (paused)
            run_.Reset();
        else
            run_.Set();
    }
    bool ThreadRunning() {
        std::lock_guard hold(queueLock_);
        return alive_;
    }
    std::vector<QueuedFrameJob> Snapshot();

private:
    bool MakeWindow();
    void Run();
    void ProcessQueue();
    void ApplyPriority();
    // Blocks the worker until the user-interface thread has handled the message. That thread must
    // therefore never wait for a working thread without dispatching messages.
    void Send(WPARAM what, LPARAM value) { SendMessage(window_, kMsgProgress, what, value); }
    void Stop();
    void DropDelivered();

    const int index_;
    std::thread thread_;  // user-interface thread only
    plat::Event done_{false, false};
    plat::Event quit_{false, false};
    plat::Event work_{false, false};
    plat::Event run_{true, true};
    plat::Event tick_{false, false};  // the program's clock moved (virtual clock)
    uint64_t clockListener_ = 0;
    HWND window_ = nullptr;
    std::mutex queueLock_;
    std::list<CThreadCacheElement*> queue_;  // guarded by queueLock_
    bool alive_ = false;                     // guarded by queueLock_: a thread will look at the queue again
    std::atomic<bool> stopping_{false};
    std::atomic<bool> paused_{false};
    std::atomic<int32_t> priority_{0};
    int32_t applied_ = 0;  // worker thread only
};

FrameCacheWorker* g_frameWorkers[kFrameWorkerCount] = {};  // user-interface thread only

// The window belongs to the thread that creates it, and its messages arrive there. This is why the
// first request decides which thread gets the callbacks.
bool FrameCacheWorker::MakeWindow() {
    if (window_ != nullptr) return true;
    window_ = plat::ui::CreateMessageWindow(
        [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == kMsgJobDone) {
                Deliver(reinterpret_cast<CThreadCacheElement*>(lParam));
                return 1;
            }
            if (message == kMsgProgress) {
                Progress(wParam, lParam);
                return 1;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        },
        "QzCacheThreadMsgWindow");
    return window_ != nullptr;
}

// Puts a job into the queue by rank and makes sure that a thread will see it. An equal waiting job
// answers FRAME_JOB_PENDING; the new callback is then dropped and only the waiting job's will be
// called.
HRESULT FrameCacheWorker::Queue(CReaderParams* params, IThreadedGetFrameCallback* callback, int32_t kind,
                                uint32_t flags, void* owner, int32_t priority, const FrameRequestKey& key) {
    if (params == nullptr) return E_POINTER;
    if (!MakeWindow()) return E_UNEXPECTED;
    priority_ = priority;
    auto* job = new CThreadCacheElement(params, callback, flags, owner, kind, key);
    std::vector<CThreadCacheElement*> dropped;
    bool start = false;
    {
        std::lock_guard hold(queueLock_);
        for (CThreadCacheElement* queued : queue_) {
            if (queued->key == key) {
                job->Release();
                return FRAME_JOB_PENDING;
            }
        }
        if ((flags & kQueueReplaceFullFrame) != 0) {
            // Only the newest full-frame job waits.
            std::erase_if(queue_, [&](CThreadCacheElement* queued) {
                if ((queued->flags & kQueueReplaceFullFrame) == 0) return false;
                // Released after the lock is given up, since the last release also lets go of the
                // params and the callback. The callback of a replaced job is not called.
                dropped.push_back(queued);
                return true;
            });
        }
        const uint32_t place = flags & ~kQueueReplaceFullFrame;
        auto before = queue_.end();
        if (place == kQueueBeforePictures || place == kQueueFirst) {
            // Finds the first job of lower rank, so jobs of equal rank keep their order. With a
            // thumbnail and a picture waiting, a second thumbnail goes between them and a full
            // frame goes to the front.
            before = std::find_if(queue_.begin(), queue_.end(), [&](CThreadCacheElement* queued) {
                const uint32_t other = queued->flags & ~kQueueReplaceFullFrame;
                return other == kQueueAppend || (place == kQueueFirst && other == kQueueBeforePictures);
            });
        }
        queue_.insert(before, job);
        // The thread decides to end under this lock, so a job queued here is
        // either seen by a running thread or starts a new one.
        if (!alive_) start = alive_ = true;
    }
    for (CThreadCacheElement* old : dropped) old->Release();
    if (start) {
        // Joining here does not dispatch messages. It cannot block on a progress message, because
        // a thread that has cleared alive_ sends none.
        if (thread_.joinable()) thread_.join();  // it ended: it only signals done after deciding
        done_.Reset();                           // that thread's, not the new one's
        stopping_ = false;
        try {
            thread_ = std::thread([this] { Run(); });
            ++g_threadStarts;
        } catch (const std::system_error&) {
            // No thread will come for this job, so it is taken out again and alive_ is cleared;
            // the next request can then try to start one.
            std::lock_guard hold(queueLock_);
            alive_ = false;
            queue_.remove(job);
            job->Release();
            return E_UNEXPECTED;
        }
    }
    // One signal may stand for several jobs, since ProcessQueue goes on until the queue is empty.
    work_.Set();
    return FRAME_JOB_QUEUED;
}

// Looks only at waiting jobs. The one being read has already left the queue, so an equal request
// can be queued again during the read.
bool FrameCacheWorker::IsPending(const FrameRequestKey& key) {
    std::lock_guard hold(queueLock_);
    return std::any_of(queue_.begin(), queue_.end(), [&](CThreadCacheElement* job) { return job->key == key; });
}

// Dropped jobs end without a callback. The releases happen outside the lock, as in Queue.
void FrameCacheWorker::Cancel(void* owner, bool all) {
    std::vector<CThreadCacheElement*> dropped;
    {
        std::lock_guard hold(queueLock_);
        std::erase_if(queue_, [&](CThreadCacheElement* job) {
            if (!all && job->owner != owner) return false;
            dropped.push_back(job);
            return true;
        });
    }
    for (CThreadCacheElement* job : dropped) job->Release();
}

std::vector<QueuedFrameJob> FrameCacheWorker::Snapshot() {
    std::lock_guard hold(queueLock_);
    std::vector<QueuedFrameJob> jobs;
    for (CThreadCacheElement* job : queue_)
        jobs.push_back({job->kind, job->flags, job->params->positionMs(), job->owner});
    return jobs;
}

// A thread can change only its own priority here, so Queue just stores the wanted value and the
// worker picks it up before its next job.
void FrameCacheWorker::ApplyPriority() {
    const int32_t wanted = priority_.load();
    if (wanted == applied_) return;
    plat::SetCurrentThreadPriority(wanted);  // a refusal is traced once and ignored
    applied_ = wanted;
}

// The thread's life: wait for work, drain the queue, and end once it has been idle for
// kFrameWorkerIdleMs. Work restarts the idle time; a clock tick only has it measured again.
void FrameCacheWorker::Run() {
    applied_ = 0;  // a new thread starts at normal priority
    ApplyPriority();
    DWORD idleSince = plat::clock::TickCount();
    for (;;) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. After 100000 idle ms, 200000 are left to wait.
        const DWORD idle = plat::clock::TickCount() - idleSince;
        const DWORD left = idle >= kFrameWorkerIdleMs ? 0 : kFrameWorkerIdleMs - idle;
        const int which = plat::WaitAny({&done_, &quit_, &work_, &tick_}, left);
        if (which == 1 || stopping_) break;
        if (which == 2) {
            ProcessQueue();
            idleSince = plat::clock::TickCount();
            continue;
        }
        if (plat::clock::TickCount() - idleSince < kFrameWorkerIdleMs) continue;
        {
            std::function<void(int)> hook;
            {
                std::lock_guard hold(g_hookLock);
                // Copied so that the hook runs without the lock and may itself install another
                // hook or wait for a job to be queued.
                hook = g_idleHook;
            }
            if (hook) hook(index_);
        }
        bool end = false;
        {
            std::lock_guard hold(queueLock_);
            // From here on Queue may start a successor and join this thread without dispatching
            // messages, so nothing after this point may send to the window.
            if (queue_.empty()) end = true, alive_ = false;
        }
        if (end) break;
        ProcessQueue();  // a job came at the moment of ending
        idleSince = plat::clock::TickCount();
    }
    done_.Set();
}

// Drains the queue on the worker thread. Reads run without the lock, so requests and cancellations
// do not wait for a file.
void FrameCacheWorker::ProcessQueue() {
    size_t most = 0;
    {
        std::lock_guard hold(queueLock_);
        most = queue_.size();
    }
    Send(kProgressOpen, kProgressRange);
    int64_t posted = 0;
    for (;;) {
        // While paused the progress display is closed, and it opens again when work resumes.
        if (!run_.Wait(1)) {
            Send(kProgressClose, 0);
            run_.Wait(INFINITE);
            Send(kProgressOpen, kProgressRange);
        }
        // Checked after the pause, because Stop also wakes a paused worker, which must then leave
        // without taking a job.
        if (stopping_) break;
        CThreadCacheElement* job = nullptr;
        {
            std::lock_guard hold(queueLock_);
            if (queue_.empty()) break;
            // The largest queue length seen is the base of the progress share, so it grows when
            // jobs arrive during the run.
            most = std::max(most, queue_.size());
            job = queue_.front();
            queue_.pop_front();
        }
        ApplyPriority();
        if (SUCCEEDED(job->params->Read())) {
            // The message gets a reference of its own, which Deliver or DropDelivered releases; if
            // the post fails it is given back here. A failed read posts nothing, so its callback
            // is never called.
            job->AddRef();
            if (PostMessage(window_, kMsgJobDone, 0, reinterpret_cast<LPARAM>(job)) == FALSE) job->Release();
            // Counts the results posted before this one: four waiting jobs that all succeed show
            // 0, 250, 500 and 750 of 1000.
            const int64_t share = std::llround(static_cast<double>(posted) * 1000.0 /
                                               static_cast<double>(std::max<size_t>(most, 1)));
            Send(kProgressSet, static_cast<LPARAM>(share & 0xFFFF));
            ++posted;
        }
        job->Release();
    }
    Send(kProgressClose, 0);
}

// Empties the queue first, so at most the job being read is still to finish. The thread is asked
// to end and never killed.
void FrameCacheWorker::Stop() {
    Cancel(nullptr, true);
    if (!thread_.joinable()) return;
    // Set before the two events, so that a worker woken by either of them already sees it.
    stopping_ = true;
    paused_ = false;
    run_.Set();
    quit_.Set();
    // The worker may be sending progress to this thread: answer while waiting.
    while (!plat::ui::WaitDispatchingMessages(done_, 300))
        plat::PlatformTrace("frame worker %d: still reading, waiting for it to finish\n", index_);
    thread_.join();
    std::lock_guard hold(queueLock_);
    alive_ = false;
}

// Results already on their way back are dropped without their callbacks.
void FrameCacheWorker::DropDelivered() {
    // Without a window no job was ever accepted, so no message can be waiting.
    if (window_ == nullptr) return;
    MSG msg;
    while (PeekMessage(&msg, window_, kMsgJobDone, kMsgJobDone, PM_REMOVE))
        reinterpret_cast<CThreadCacheElement*>(msg.lParam)->Release();
}

// Workers are made on first need. With create false, null means that the worker has never been
// used or the index is out of range, and callers treat both as nothing queued.
FrameCacheWorker* Worker(int index, bool create) {
    if (index < 0 || index >= kFrameWorkerCount) return nullptr;
    if (g_frameWorkers[index] == nullptr && create) g_frameWorkers[index] = new FrameCacheWorker(index);
    return g_frameWorkers[index];
}

// Only picture loads go to worker 1, so a slow picture does not hold up thumbnails or full frames.
int WorkerOfKind(int32_t kind) { return kind == kPictureBitmap ? 1 : 0; }

std::string ProjektPath(const ProjektInfo* project) {
    return std::string(project->pi_DirName) + project->pi_FileName;
}

FrameRequestKey MakeKey(const FrameRequest& r, int64_t frame) {
    FrameRequestKey key;
    key.path = ProjektPath(r.project);
    key.position = frame;
    key.kind = r.kind;
    key.project = r.project;
    key.material = GetProjektSampleFlags(r.project);
    return key;
}

// Builds the job's params and callback for the kind and queues them. Both references made here are
// released after Queue, which took its own if it accepted the job.
HRESULT QueueFrameJob(const FrameRequest& r, int64_t frame, IUnknown* reader) {
    IThreadedGetFrameCallback* callback = nullptr;
    if (r.kind == kPictureBitmap) {
        // A picture job uses the requester's callback directly, without the wrapper, so it cannot
        // do without one.
        if (r.callback == nullptr) return E_OUTOFMEMORY;
        callback = r.callback;
        callback->AddRef();
    } else {
        callback = new CWrapperCallbackDynamicCache(r.callback, r.kind);
    }
    CReaderParams* params = nullptr;
    uint32_t flags = kQueueAppend;
    switch (r.kind) {
        case kPictureThumbnail:
            params = new CThumbReaderParams(reader, r.position, 0, 0);
            flags = kQueueBeforePictures;
            break;
        case kPictureFullFrame:
            params = new CVideoEngineReaderParams(reader, r.position, r.readFlags, r.option);
            flags = kQueueReplaceFullFrame | kQueueFirst;
            break;
        default:
            params = new CBitmapReaderParams(r.object);
            break;
    }
    // A bitmapSize of 0 means that no format was asked for; the params then keep their own
    // setting.
    if (r.format.bitmapSize != 0) params->requested = r.format;
    const int index = WorkerOfKind(r.kind);
    const int32_t priority = ThreadingPriority(index == 1 ? 2 : 1);
    HRESULT hr = Worker(index, true)->Queue(params, callback, r.kind, flags, r.owner, priority, MakeKey(r, frame));
    params->Release();
    callback->Release();
    return hr;
}

bool ThreadedFor(int32_t kind) {
    switch (kind) {
        case kPictureThumbnail: return IsThreadingFor(kThreadingThumbnails);
        case kPictureFullFrame: return IsThreadingFor(kThreadingPreview);
        case kPictureBitmap: return IsThreadingFor(kThreadingPreload);
        // A kind not listed is not threaded, so its request is read on the calling thread.
        default: return false;
    }
}

}  // namespace

bool FrameRequestKey::operator==(const FrameRequestKey& other) const {
    if (kind != other.kind || position != other.position || material != other.material) return false;
    // File identity is exact: two paths that differ by case are two files.
    if ((material & SI_FLAG_PICTURE) != 0) return path == other.path;
    return project == other.project;
}

// Answers from the cache, from a queued job or from a direct read, in that order. The FRAME_JOB_
// answers are positive, so they pass SUCCEEDED without a picture; only S_OK says that there is
// one.
HRESULT GetFrameThreaded(BitmapInfoHeader** out, const FrameRequest* request) {
    if (out != nullptr) *out = nullptr;
    if (request == nullptr) return E_POINTER;
    if (request->project == nullptr) return E_INVALIDARG;
    const FrameRequest& r = *request;
    const uint32_t material = GetProjektSampleFlags(r.project);
    // Stays -1 for a picture, which has no frames; for video the reader turns the position into a
    // media frame, the unit of the cache lookup and the job key.
    int64_t frame = -1;
    IUnknown* reader = nullptr;
    if ((material & SI_FLAG_VIDEO) != 0) {
        reader = GetProjektReader(r.project);
        if (reader == nullptr || !MediaFrameOfPosition(reader, r.position, &frame)) return E_INVALIDARG;
        reader->AddRef();  // held until the answer
    } else if ((material & SI_FLAG_PICTURE) == 0) {
        return E_INVALIDARG;
    }

    HRESULT result = E_FAIL;
    BitmapInfoHeader* picture = FindCachedPicture(r.project, frame, r.tolerance, r.kind);
    if (picture != nullptr) {
        result = S_OK;
    } else if ((r.flags & kRequestNearest) != 0) {
        // The result stays E_FAIL even when a near picture is found, so the wanted frame is still
        // read below.
        picture = FindCachedPicture(r.project, frame, -1, r.kind);
    } else if ((r.flags & kRequestQueue) == 0) {
        // Without kRequestQueue or kRequestNearest the call only looks: it tells whether an equal
        // job waits, and does not create a worker to find out.
        FrameCacheWorker* worker = Worker(WorkerOfKind(r.kind), false);
        result = worker != nullptr && worker->IsPending(MakeKey(r, frame)) ? FRAME_JOB_PENDING : E_FAIL;
        if (reader != nullptr) reader->Release();
        return result;
    }

    if (result < 0 && (r.flags & kRequestCallingThread) == 0 && ThreadedFor(r.kind)) {
        result = QueueFrameJob(r, frame, reader);
        if (picture != nullptr) {
            *out = picture;
            // The near picture serves until the job delivers the wanted one, so the caller gets
            // S_OK instead of the queue's answer.
            result = S_OK;
        }
        if (reader != nullptr) reader->Release();
        return result;
    }
    if (result < 0) {
        // Reached when the request forbids queueing or threading is off for the kind. The read
        // blocks the caller, and its result replaces a near picture found above.
        picture = ReadThumbnailNow(r.project, r.position, r.kind);
        if (picture != nullptr) result = S_OK;
    }
    if (result == S_OK && out != nullptr) *out = picture;
    if (reader != nullptr) reader->Release();
    return result;
}

HRESULT RequestFrameThreaded(BitmapInfoHeader** out, ProjektInfo* project, int64_t position, int64_t tolerance,
                             IThreadedGetFrameCallback* callback, uint32_t flags, int32_t kind, void* owner) {
    if (project == nullptr) return E_POINTER;
    // The read flags, option, format and object keep their defaults; a request that needs them has
    // to fill a FrameRequest itself.
    FrameRequest r;
    r.project = project;
    r.position = position;
    r.tolerance = tolerance;
    r.callback = callback;
    r.flags = flags;
    r.kind = kind;
    r.owner = owner;
    return GetFrameThreaded(out, &r);
}

bool IsFrameJobPending(const FrameRequestKey& key) {
    FrameCacheWorker* worker = Worker(WorkerOfKind(key.kind), false);
    return worker != nullptr && worker->IsPending(key);
}

void CancelFrameJobs(void* owner, int worker) {
    if (FrameCacheWorker* w = Worker(worker, false)) w->Cancel(owner, false);
}

void CancelAllFrameJobs(int worker) {
    if (FrameCacheWorker* w = Worker(worker, false)) w->Cancel(nullptr, true);
}

void PauseFrameWorker(bool paused, int worker) {
    // Creates the worker if needed, so that a pause set before the first job already holds.
    if (FrameCacheWorker* w = Worker(worker, true)) w->Pause(paused);
}

void ShutdownFrameWorkers() {
    for (FrameCacheWorker*& worker : g_frameWorkers) {
        delete worker;
        // Cleared so that a later request makes a new worker instead of using the deleted one.
        worker = nullptr;
    }
}

void SetFrameWorkProgress(IFrameWorkProgress* progress) { g_progress.store(progress); }

bool IsFrameWorkerThreadRunning(int worker) {
    FrameCacheWorker* w = Worker(worker, false);
    return w != nullptr && w->ThreadRunning();
}

std::vector<QueuedFrameJob> FrameWorkerQueue(int worker) {
    FrameCacheWorker* w = Worker(worker, false);
    return w != nullptr ? w->Snapshot() : std::vector<QueuedFrameJob>{};
}

void SetFrameWorkerIdleHook(std::function<void(int)> hook) {
    std::lock_guard hold(g_hookLock);
    g_idleHook = std::move(hook);
}

int FrameWorkerThreadStarts() { return g_threadStarts.load(); }
