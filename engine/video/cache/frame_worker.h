#pragma once
// Single frames of media files for the arranger's thumbnails, the object
// preview and picture preloading, read in the background. A request is
// answered from the picture cache when it can; otherwise a job goes to one of
// two frame workers (worker 0 reads thumbnails and full frames, worker 1
// loads pictures). A finished job comes back to the user-interface thread
// through the workers' hidden message window as a call of the requester's
// callback, after the picture was stored in the cache.
//
// Threads: requests, the message window and the callbacks belong to the
// user-interface thread (the thread of the first request). A worker touches
// only its queue (under the queue's lock) and the job it runs. A worker
// thread ends after 300,000 ms without work (by the program's clock, so a
// virtual clock moves it in tests); the next job starts a new one. Workers
// are only ever stopped by asking them and joining.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/video/cache/reader_params.h"
#include "platform/base/hresult.h"

struct BitmapInfoHeader;
struct PlayListEntry;
struct ProjektInfo;

// GetFrameThreaded's answers besides S_OK and errors.
inline constexpr HRESULT FRAME_JOB_PENDING = static_cast<HRESULT>(0x60000001);  // an equal job waits
inline constexpr HRESULT FRAME_JOB_QUEUED = static_cast<HRESULT>(0x60000002);

// Request flags.
inline constexpr uint32_t kRequestCallingThread = 0x1;  // never queue a job
inline constexpr uint32_t kRequestQueue = 0x2;          // queue a job when nothing is cached
inline constexpr uint32_t kRequestNearest = 0x4;        // accept the nearest cached picture at any distance

// Queue flags: thumbnails go ahead of pictures, full frames ahead of both,
// and a new full frame replaces the one waiting.
inline constexpr uint32_t kQueueAppend = 0;
inline constexpr uint32_t kQueueBeforePictures = 1;
inline constexpr uint32_t kQueueFirst = 2;
inline constexpr uint32_t kQueueReplaceFullFrame = 0x10000;

inline constexpr uint32_t kFrameWorkerIdleMs = 300000;
inline constexpr int kFrameWorkerCount = 2;

struct FrameRequest {
    ProjektInfo* project = nullptr;
    int64_t position = 0;  // milliseconds for video files
    uint32_t readFlags = 0;
    uint8_t option = 0;
    int64_t tolerance = 0;  // media frames
    IThreadedGetFrameCallback* callback = nullptr;
    uint32_t flags = 0;
    int32_t kind = 0;
    void* owner = nullptr;  // jobs can be cancelled by owner
    RequestedFormat format;
    PlayListEntry* object = nullptr;  // kind 2: the object whose picture is loaded
};

// Identity of a queued job: equal kind, position and material, and for a
// picture the same file (exact path), else the same media project.
struct FrameRequestKey {
    std::string path;
    int64_t position = 0;  // media frame; -1 for a picture
    int32_t kind = 0;
    ProjektInfo* project = nullptr;
    uint32_t material = 0;
    bool operator==(const FrameRequestKey& other) const;
};

// The picture (valid while the cache keeps it) or null in *out.
HRESULT GetFrameThreaded(BitmapInfoHeader** out, const FrameRequest* request);
// A request of the given values; E_POINTER without project.
HRESULT RequestFrameThreaded(BitmapInfoHeader** out, ProjektInfo* project, int64_t position, int64_t tolerance,
                             IThreadedGetFrameCallback* callback, uint32_t flags, int32_t kind, void* owner);

bool IsFrameJobPending(const FrameRequestKey& key);
// Drops the queued jobs of an owner, or all; the job being read finishes.
void CancelFrameJobs(void* owner, int worker);
void CancelAllFrameJobs(int worker);
// A paused worker finishes the job it reads and takes no other.
void PauseFrameWorker(bool paused, int worker);
// Stops both workers (asking, then joining), drops what is queued or on its
// way back without calling back, and frees the message window.
void ShutdownFrameWorkers();

// What the workers show while they work (the program's background-work
// display); called on the user-interface thread. None by default.
class IFrameWorkProgress {
public:
    virtual ~IFrameWorkProgress() = default;
    virtual void Open(int32_t value, int32_t low, int32_t high) = 0;
    virtual void Set(int32_t value) = 0;
    virtual void Close() = 0;
};
void SetFrameWorkProgress(IFrameWorkProgress* progress);

// For tests and the debug display.
bool IsFrameWorkerThreadRunning(int worker);
struct QueuedFrameJob {
    int32_t kind;
    uint32_t flags;
    int64_t position;  // milliseconds
    void* owner;
};
std::vector<QueuedFrameJob> FrameWorkerQueue(int worker);
// Called on the worker thread when it has been idle long enough, before it
// decides under the queue lock whether to end (null: none).
void SetFrameWorkerIdleHook(std::function<void(int worker)> hook);
// Threads started so far (a worker that ended and started again counts twice).
int FrameWorkerThreadStarts();
