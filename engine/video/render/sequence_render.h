#pragma once
// The frames of an arrangement at a run of positions (an export, a preview
// rendering ahead), rendered on a pool of worker threads, several whole
// frames at once, and handed out in the order of the run. Each frame is
// the one GetVIPVideoFrame renders at its position, byte for byte.
//
// Frames read their layers' pictures in the order of the run (a reader
// decodes forward), each in its turn, taking them shared with the reader
// or as copies, so no reader lock is held past the turn and none while a
// reader decodes; then the frame mixes while the next one reads. At most
// `ahead` frames are rendered or waiting to be taken at any time, which
// bounds the memory the run holds.
//
// The run holds the arrangement render from its start to its end: any
// other render (GetVIPVideoFrame on another thread) is refused meanwhile,
// and a run cannot start while another render runs (Started() is false,
// Next gives nothing).
//
// Threads: Next and Cancel belong to one consumer thread; the workers (the
// engine's render workers, render_workers.h, which outlive the run) touch
// only the run's state under its lock and the frame they render.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/render/render_workers.h"
#include "engine/video/render/spare_vector.h"

struct ProjektInfo;

struct SequenceRenderOptions {
    // Worker threads; 0: one fewer than the processors this process may run
    // on (all of them when fewer than three), at most 8.
    int workers = 0;
    // Frames rendered ahead of the consumer; 0 or fewer than workers + 1: workers + 1.
    int ahead = 0;
};

class SequenceRender {
public:
    // The pool given (null: the default one) serves every frame of the run.
    SequenceRender(ProjektInfo* project, const VideoFrameFormat& format, IQZVideoAllocator* allocator,
                   std::vector<int32_t> positions, SequenceRenderOptions options = {});
    // The `count` positions at `positions` (copied): once the thread has run
    // as long a run before, its start allocates nothing.
    SequenceRender(ProjektInfo* project, const VideoFrameFormat& format, IQZVideoAllocator* allocator,
                   const int32_t* positions, size_t count, SequenceRenderOptions options = {});
    // Cancels what is left, waits for the workers and releases every frame not taken.
    ~SequenceRender();
    SequenceRender(const SequenceRender&) = delete;
    SequenceRender& operator=(const SequenceRender&) = delete;

    // False when the run could not start (another render ran, no project,
    // an invalid format, no pool).
    bool Started() const { return started_; }
    int Workers() const { return static_cast<int>(workerCount_); }

    // The next frame of the run in order: true with the frame (one reference,
    // the caller's; null when GetVIPVideoFrame would give none there), false
    // once every frame was taken or the run was cancelled.
    bool Next(IQZVideoFrame** frame);
    // Stops the run: frames being rendered finish and are released, no more
    // start, and Next gives nothing more.
    void Cancel();

    // Frames rendered and not taken yet (for tests and the benchmark).
    int Waiting();
    // The most frames the run held at once, rendered or rendering.
    int MostInFlight();

private:
    class Turn;
    void Work();
    int32_t Ring(size_t index) const { return static_cast<int32_t>(index % ring_->size()); }

    ProjektInfo* project_;
    VideoFrameFormat format_;
    IQZVideoAllocator* allocator_ = nullptr;
    struct PositionsKind;
    struct RingKind;
    SpareVector<int32_t, PositionsKind> positions_;
    bool started_ = false;

    std::mutex lock_;
    std::condition_variable changed_;
    struct Slot {
        bool done = false;
        IQZVideoFrame* frame = nullptr;
    };
    SpareVector<Slot, RingKind> ring_;  // frame i at i % size
    size_t nextToRender_ = 0;
    size_t nextToTake_ = 0;
    size_t readTurn_ = 0;  // the frame whose layers may be read now
    int inFlight_ = 0;     // taken by a worker and not yet handed out
    int mostInFlight_ = 0;
    bool cancelled_ = false;
    size_t workerCount_ = 0;  // set before the first worker starts
    std::optional<vidcraft::video::render::RenderWorkerTeam> workers_;
};
