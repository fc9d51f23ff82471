/*
 * Renders a list of positions on several workers and hands the frames out in list order. A worker
 * claims the next index, renders it under a Turn that keeps the reads in order, and stores the
 * result in that index's ring slot; Next waits for the oldest slot, takes its frame and so makes
 * room for another index. One lock and one condition variable serve the read turn, the window, the
 * slots and cancelling. The arrangement render is held until the workers are joined.
 */
#include "engine/video/render/sequence_render.h"

#include <algorithm>
#include <utility>

#include "engine/video/frames/engine_traces.h"
#include "engine/video/mixing/band_workers.h"
#include "engine/video/render/render_turn.h"
#include "platform/base/cpu.h"

namespace {
constexpr int kMostWorkers = 8;
}  // namespace

// A frame's turn at reading, under the run's lock.
class SequenceRender::Turn final : public RenderTurn {
public:
    Turn(SequenceRender& run, size_t index) : run_(run), index_(index) {}
    bool BeginReads() override {
        begun_ = true;
        std::unique_lock<std::mutex> hold(run_.lock_);
        run_.changed_.wait(hold, [&] { return run_.cancelled_ || run_.readTurn_ == index_; });
        return !run_.cancelled_;
    }
    void EndReads() override {
        std::lock_guard<std::mutex> hold(run_.lock_);
        // Finish calls this again after a render that ended its reads itself; a second pass would
        // set readTurn_ back while later frames are already reading.
        if (ended_) return;
        ended_ = true;
        run_.readTurn_ = index_ + 1;
        run_.changed_.notify_all();
    }
    void BeforeMix() override {
        // One worker alone would wait for itself. With more, the lowest frame
        // waiting here always finds its successor read, so the run goes on.
        if (run_.workerCount_ < 2) return;
        std::unique_lock<std::mutex> hold(run_.lock_);
        // Frame 3 goes on once readTurn_ is 5, so once frame 4 has ended its reads. The last frame
        // has no successor and does not wait.
        run_.changed_.wait(hold, [&] {
            return run_.cancelled_ || run_.readTurn_ > index_ + 1 || index_ + 1 >= run_.positions_->size();
        });
    }
    // The turn passes on, in order, whatever the render did (it may have
    // returned before its turn came).
    void Finish() {
        // If frame 5 failed early and passed the turn on while frame 3 was reading, frame 3 would
        // set it back to 4, and after frame 4 it would stay at 5 with nobody left to advance it.
        if (!begun_) BeginReads();
        EndReads();
    }

private:
    SequenceRender& run_;
    size_t index_;
    bool begun_ = false;
    bool ended_ = false;
};

SequenceRender::SequenceRender(ProjektInfo* project, const VideoFrameFormat& format, IQZVideoAllocator* allocator,
                               std::vector<int32_t> positions, SequenceRenderOptions options)
    : SequenceRender(project, format, allocator, positions.data(), positions.size(), options) {}

// Each early return leaves started_ false: no worker runs and Next answers false at once.
SequenceRender::SequenceRender(ProjektInfo* project, const VideoFrameFormat& format, IQZVideoAllocator* allocator,
                               const int32_t* positions, size_t count, SequenceRenderOptions options)
    : project_(project), format_(format) {
    if (positions != nullptr) positions_->assign(positions, positions + count);
    if (project_ == nullptr || !format_.IsValid()) return;
    if (allocator != nullptr) allocator->AddRef();
    allocator_ = allocator != nullptr ? allocator : GetDefaultVideoAllocator();
    if (allocator_ == nullptr) return;
    if (!TakeArrangementRender()) {
        VideoEngineTrace("%s(%d) SequenceRender ERROR: another arrangement render runs\n", __FILE__, __LINE__);
        return;
    }
    started_ = true;
    // By default one core is left to the readers' decoders: with a worker on
    // every core, frames mixing side by side only crowd each other's caches.
    const int cores = static_cast<int>(plat::CpuCount());
    int workers = options.workers > 0 ? options.workers : cores >= 3 ? cores - 1 : cores;
    workers = std::clamp(workers, 1, kMostWorkers);
    // By default 8 cores give 7 workers, 16 are capped at 8, and 3 positions use at most 3. An
    // empty list still gets one, which finds nothing to do and leaves.
    workers = std::max(1, std::min<int>(workers, static_cast<int>(positions_->size())));
    // A frame waiting in BeforeMix needs its successor started, so the ring must have room beyond
    // the frames being rendered; 4 workers get at least 5 slots.
    const int ahead = std::max(options.ahead, workers + 1);
    ring_->resize(static_cast<size_t>(ahead));
    workerCount_ = static_cast<size_t>(workers);
    // Comes last, because the workers start at once and read the ring and workerCount_.
    workers_.emplace(workers, [](void* run) { static_cast<SequenceRender*>(run)->Work(); }, this);
}

SequenceRender::~SequenceRender() {
    Cancel();
    if (workers_) workers_->Join();
    // Workers that were rendering when the run was cancelled released their frames.
    for (Slot& slot : *ring_) {
        if (slot.frame != nullptr) slot.frame->Release();
        slot = {};
    }
    if (started_) GiveBackArrangementRender();
    if (allocator_ != nullptr) allocator_->Release();
}

void SequenceRender::Work() {
    // Frames side by side keep the cores busy: each mixes on its own thread alone.
    const vidcraft::video::mixing::ScopedThreadBands alone(workerCount_ > 1 ? 1 : 0);
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        // With 5 slots and nextToTake_ at 2, indices 2 to 6 may start; 7 waits until Next takes
        // frame 2, whose slot is still needed.
        changed_.wait(hold, [&] {
            return cancelled_ || nextToRender_ >= positions_->size() || nextToRender_ < nextToTake_ + ring_->size();
        });
        if (cancelled_ || nextToRender_ >= positions_->size()) break;
        const size_t index = nextToRender_++;
        // A frame counts as in flight from here until Next takes it or cancelling drops it, so
        // finished frames in the ring are included.
        mostInFlight_ = std::max(mostInFlight_, ++inFlight_);
        hold.unlock();
        Turn turn(*this, index);
        IQZVideoFrame* frame = RenderFrameInTurn(project_, (*positions_)[index], format_, allocator_, turn);
        turn.Finish();
        hold.lock();
        if (cancelled_) {
            --inFlight_;
            if (frame != nullptr) frame->Release();
            changed_.notify_all();
            continue;
        }
        (*ring_)[static_cast<size_t>(Ring(index))] = {true, frame};
        changed_.notify_all();
    }
}

// True with a null frame means that this position could not be rendered; false means the end, a
// cancelled run or one that never started. The caller owns the frame. The slot is picked before
// the wait, so only one thread may call this at a time.
bool SequenceRender::Next(IQZVideoFrame** frame) {
    if (frame == nullptr) return false;
    *frame = nullptr;
    if (!started_) return false;
    std::unique_lock<std::mutex> hold(lock_);
    if (cancelled_ || nextToTake_ >= positions_->size()) return false;
    Slot& slot = (*ring_)[static_cast<size_t>(Ring(nextToTake_))];
    changed_.wait(hold, [&] { return cancelled_ || slot.done; });
    if (cancelled_) return false;
    *frame = std::exchange(slot.frame, nullptr);
    slot.done = false;
    ++nextToTake_;
    --inFlight_;
    changed_.notify_all();
    return true;
}

// Drops the finished frames only; a worker still rendering sees cancelled_ afterwards and releases
// its own frame.
void SequenceRender::Cancel() {
    std::lock_guard<std::mutex> hold(lock_);
    if (cancelled_) return;
    cancelled_ = true;
    for (Slot& slot : *ring_) {
        if (!slot.done) continue;
        if (slot.frame != nullptr) slot.frame->Release();
        slot = {};
        --inFlight_;
    }
    changed_.notify_all();
}

int SequenceRender::Waiting() {
    std::lock_guard<std::mutex> hold(lock_);
    int waiting = 0;
    for (const Slot& slot : *ring_) waiting += slot.done ? 1 : 0;
    return waiting;
}

int SequenceRender::MostInFlight() {
    std::lock_guard<std::mutex> hold(lock_);
    return mostInFlight_;
}
