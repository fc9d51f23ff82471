// The movie reader's chain over FFmpeg: the platform's sample source demuxes,
// decodes and converts; this adapter adds the chain's checks by extension,
// the graph flags and the time bookkeeping. While the chain runs, a streaming
// thread decodes ahead of the reader into a small queue of pictures from a
// fixed pool (each picture is written once, straight into its pool slot) and
// waits while the queue is full; a seek stops it, flushes the queue and
// starts it again from the new position. After a seek it decodes only what
// the reader asks for, and reads ahead once the reader has taken two pictures
// in a row: a reader jumping about pays for no picture it never sees.
// RGB24 pictures are decoded into frames of the frame allocator, a fresh one
// for each picture, so that the reader can share the picture it holds
// (SharePicture) instead of copying it: a shared frame lives on after the
// chain lets go of it, and returns to the allocator when its last holder
// releases it.

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/video/frames/frame_allocator.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/movie/graph_source.h"
#include "platform/media/sample_source.h"

namespace {

namespace media = plat::media;

constexpr int64_t kGraphUnitsPerSecond = 10'000'000;
// Pictures decoded ahead of the reader (plus the one it holds).
constexpr int kQueuedPictures = 3;
constexpr int kSlots = kQueuedPictures + 1;

// The decoded slots in order: a ring as long as there are slots, so that
// queueing a picture never allocates (a deque takes a new block every few
// hundred pictures).
class SlotQueue {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return static_cast<size_t>(count_); }
    int front() const { return items_[static_cast<size_t>(head_)]; }
    int at(int i) const { return items_[static_cast<size_t>((head_ + i) % kSlots)]; }
    void push_back(int slot) {
        items_[static_cast<size_t>((head_ + count_) % kSlots)] = slot;
        ++count_;
    }
    void pop_front() {
        head_ = (head_ + 1) % kSlots;
        --count_;
    }
    void clear() { head_ = count_ = 0; }

private:
    std::array<int, kSlots> items_{};
    int head_ = 0;
    int count_ = 0;
};

std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

bool ExtensionIn(const std::string& path, std::initializer_list<const char*> list) {
    const std::string ext = ExtensionOf(path);
    for (const char* item : list) {
        if (strcasecmp(ext.c_str(), item) == 0) return true;
    }
    return false;
}

class MediaGraphSource final : public GraphSource {
public:
    HRESULT Build(const std::string& path, bool yuy2) override {
        const HRESULT hr = BuildChain(path, yuy2);
        ReaderTrace(SUCCEEDED(hr) ? "vids_dshow reader using successfully.\n" : "vids_dshow reader using failed.\n");
        return hr;
    }
    const GraphFormat& Format() const override { return format_; }
    bool PrefersMediaTime() const override { return source_.Stream().variableFrameRate; }
    void SetTimeFormat(bool mediaTime) override {
        mediaTime_ = mediaTime;
        (void)source_.SetTimeFormat(mediaTime ? media::TimeFormat::MediaTime : media::TimeFormat::Frame);
        position_ = seekPosition_ = 0;
        shift_ = 0;
    }
    int64_t DurationMediaTime() const override { return duration_; }
    int64_t FrameCount() const override { return frames_; }

    ~MediaGraphSource() override {
        StopWorker();
        ReleaseSlotFrames();
    }

    HRESULT Run() override {
        if (!built_) return E_FAIL;
        if (!running_) StartWorker();
        running_ = true;
        return S_OK;
    }
    void Stop() override {
        StopWorker();
        running_ = false;
    }
    bool IsRunning() const override { return running_; }

    HRESULT Seek(int64_t position) override {
        if (!built_) return E_FAIL;
        StopWorker();
        Flush();
        const bool ok = !source_.Seek(position);
        if (ok) {
            position_ = seekPosition_ = position;
            // Media-time pictures count from the start of the frame that shows
            // at the position, so that whole frame durations stay aligned.
            shift_ = 0;
            if (mediaTime_ && frameTime_ > 0 && !format_.ownTimes)
                shift_ = position - position / frameTime_ * frameTime_;
        }
        if (running_) StartWorker();
        return ok ? S_OK : E_FAIL;
    }
    int64_t CurrentPosition() const override { return position_; }

    HRESULT NextSample(BitmapInfoHeader** picture, int64_t* start, int64_t* end) override {
        *picture = nullptr;
        if (!built_ || !running_) return E_FAIL;
        std::unique_lock<std::mutex> hold(lock_);
        if (held_ >= 0) {
            FreeSlot(held_);
            held_ = -1;
            changed_.notify_all();
        }
        // Nothing decoded ahead and no read-ahead wanted (a seek came): the
        // picture is decoded here, without a hand-over between threads.
        if (ready_.empty() && !decoding_ && ahead_ == 0 && !workerDone_ && !free_.empty()) {
            const int index = free_.back();
            free_.pop_back();
            decoding_ = true;
            hold.unlock();
            const bool got = Decode(slots_[static_cast<size_t>(index)]);
            hold.lock();
            decoding_ = false;
            if (got) {
                ready_.push_back(index);
            } else {
                FreeSlot(index);
                workerDone_ = true;
            }
        }
        // The worker always ends: at the stream's end or its first error.
        waiting_ = true;
        changed_.notify_all();
        changed_.wait(hold, [&] { return !ready_.empty() || workerDone_; });
        waiting_ = false;
        if (ready_.empty()) return E_FAIL;
        held_ = ready_.front();
        ready_.pop_front();
        if (++takenSinceSeek_ >= 2) ahead_ = kQueuedPictures;
        changed_.notify_all();
        const Slot& slot = slots_[static_cast<size_t>(held_)];
        *picture = slot.frame != nullptr
                       ? slot.frame->GetBitmapInfoHeader()
                       : reinterpret_cast<BitmapInfoHeader*>(const_cast<uint8_t*>(slot.packed.data()));
        *start = slot.start + shift_;
        *end = slot.end + shift_;
        position_ = mediaTime_ ? seekPosition_ + slot.end : position_ + 1;
        return S_OK;
    }

    IQZVideoFrame* SharePicture(const BitmapInfoHeader* picture) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (held_ < 0 || picture == nullptr) return nullptr;
        IQZVideoFrame* frame = slots_[static_cast<size_t>(held_)].frame;
        if (frame == nullptr || frame->GetBitmapInfoHeader() != picture) return nullptr;
        frame->AddRef();
        return frame;
    }

private:
    struct Slot {
        std::vector<uint8_t> packed;     // header and pixels, when the pictures are not framed
        IQZVideoFrame* frame = nullptr;  // the picture's frame, when they are
        int64_t start = 0;
        int64_t end = 0;
    };

    // Back to the free slots (under the lock); the chain's reference to the
    // slot's frame goes, so the next picture takes a fresh frame.
    void FreeSlot(int index) {
        Slot& slot = slots_[static_cast<size_t>(index)];
        if (slot.frame != nullptr) slot.frame->Release();
        slot.frame = nullptr;
        free_.push_back(index);
    }
    void ReleaseSlotFrames() {
        for (Slot& slot : slots_) {
            if (slot.frame != nullptr) slot.frame->Release();
            slot.frame = nullptr;
        }
    }
    // Whether the chain's pictures can be decoded into allocator frames: a
    // bottom-up RGB24 picture whose frame has the chain's header and layout.
    bool CanFramePictures(const media::SampleFormat& f) {
        const BitmapInfoHeader& h = format_.header;
        if (f.bitmapHeader.size() != sizeof(BitmapInfoHeader) || h.biBitCount != 24 || h.biCompression != kBiRgb ||
            h.biHeight <= 0 || h.biWidth <= 0)
            return false;
        const double aspect = format_.aspectX > 0 && format_.aspectY > 0
                                  ? static_cast<double>(format_.aspectX) / format_.aspectY
                                  : -1.0;
        frameFormat_.FromBitmapInfo(&h, aspect, h.biWidth);
        IQZVideoFrame* probe = AllocVideoFrame(frameFormat_, 0, "MovieReader");
        if (probe == nullptr) return false;
        const auto* head = reinterpret_cast<const uint8_t*>(probe->GetBitmapInfoHeader());
        const bool same = probe->GetBits() == head + f.bitmapHeader.size() &&
                          probe->GetSize() >= static_cast<int64_t>(f.bitmapHeader.size() + f.sampleSize) &&
                          std::memcmp(head, f.bitmapHeader.data(), f.bitmapHeader.size()) == 0;
        probe->Release();
        return same;
    }

    void StartWorker() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopWorker_ = false;
            workerDone_ = false;
        }
        worker_ = std::thread([this] { Produce(); });
    }
    void StopWorker() {
        if (!worker_.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopWorker_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    // Drops the pictures decoded ahead (the worker is stopped).
    void Flush() {
        std::lock_guard<std::mutex> hold(lock_);
        for (int i = 0; i < static_cast<int>(ready_.size()); ++i) FreeSlot(ready_.at(i));
        ready_.clear();
        workerDone_ = false;
        ahead_ = 0;
        takenSinceSeek_ = 0;
    }
    // The next picture into a slot (by whichever thread holds `decoding_`);
    // a slot's memory is made with its first picture, a framed slot's frame
    // with each picture.
    bool Decode(Slot& slot) {
        if (framed_) {
            slot.frame = AllocVideoFrame(frameFormat_, 0, "MovieReader");
            if (slot.frame == nullptr) return false;
            media::MediaSample sample;
            if (source_.NextPictureInto(reinterpret_cast<uint8_t*>(slot.frame->GetBitmapInfoHeader()), sample))
                return false;
            slot.frame->SetFlags(FRAME_FLAG_CACHED | FRAME_FLAG_READER | FRAME_FLAG_SHARED_PICTURE);
            slot.start = sample.start;
            slot.end = sample.end;
            return true;
        }
        if (slot.packed.empty()) {
            const media::SampleFormat& f = source_.Format();
            try {
                slot.packed.resize(f.bitmapHeader.size() + f.sampleSize);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        media::MediaSample sample;
        if (source_.NextPictureInto(slot.packed.data(), sample)) return false;
        slot.start = sample.start;
        slot.end = sample.end;
        return true;
    }
    void Produce() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            changed_.wait(hold, [&] {
                return stopWorker_ || (!decoding_ && !free_.empty() &&
                                       static_cast<int>(ready_.size()) < ahead_ + (waiting_ ? 1 : 0));
            });
            if (stopWorker_) break;
            const int index = free_.back();
            free_.pop_back();
            decoding_ = true;
            hold.unlock();
            const bool got = Decode(slots_[static_cast<size_t>(index)]);
            hold.lock();
            decoding_ = false;
            if (!got) {
                FreeSlot(index);
                break;
            }
            ready_.push_back(index);
            changed_.notify_all();
        }
        workerDone_ = true;
        changed_.notify_all();
    }

private:
    HRESULT BuildChain(const std::string& path, bool yuy2) {
        StopWorker();
        running_ = false;
        built_ = false;
        const bool mp4 = IsMp4FamilyExtension(path);
        const bool transport = IsTransportExtension(path);
        const bool program = IsProgramStreamExtension(path);
        const bool avi = IsAviExtension(path);
        if (!mp4 && !transport && !program && !avi) return E_FAIL;
        if (source_.Open(path, media::StreamKind::Video, yuy2 ? media::SampleSubtype::Yuy2 : media::SampleSubtype::Rgb24))
            return E_FAIL;
        // The demultiplexer of the extension must take the file: a picture or
        // another container under a movie's name never reaches a decoder.
        const std::string& container = source_.Info().format;
        if ((mp4 && container != "mov,mp4,m4a,3gp,3g2,mj2") || (transport && container != "mpegts") ||
            (program && container != "mpeg") || (avi && container != "avi"))
            return E_FAIL;
        const media::SampleFormat& f = source_.Format();
        const media::StreamInfo& s = source_.Stream();
        format_ = {};
        std::memcpy(&format_.header, f.bitmapHeader.data(), sizeof format_.header);
        format_.avgTimePerFrame = f.avgTimePerFrame;
        format_.aspectX = f.aspectX;
        format_.aspectY = f.aspectY;
        format_.interlaceFlags = f.interlaceFlags;
        format_.hasAudio = source_.Info().bestAudio >= 0;
        format_.upstreamRate = s.frameRate.Valid() ? s.frameRate.Value() : 0.0;
        format_.ownTimes = s.variableFrameRate;
        const bool avc = s.codec == "h264";
        if (!avi && (avc || s.codec == "mpeg4")) format_.graphFlags |= kGraphDecodedMpeg4OrAvc;
        if (avc && transport) format_.graphFlags |= kGraphAvcTransportFile;
        frameTime_ = f.avgTimePerFrame;
        (void)source_.SetTimeFormat(media::TimeFormat::Frame);
        frames_ = source_.Duration();
        (void)source_.SetTimeFormat(media::TimeFormat::MediaTime);
        duration_ = source_.Duration();
        mediaTime_ = true;
        position_ = 0;
        running_ = false;
        ReleaseSlotFrames();
        framed_ = CanFramePictures(f);
        slots_.assign(kSlots, Slot{});
        free_.clear();
        ready_.clear();
        held_ = -1;
        ahead_ = 0;
        takenSinceSeek_ = 0;
        free_.reserve(kSlots);  // kept: freeing a slot never allocates
        for (int i = 0; i < kSlots; ++i) free_.push_back(i);
        built_ = true;
        return S_OK;
    }

    media::SampleSource source_;
    GraphFormat format_;
    bool built_ = false;
    bool running_ = false;
    bool mediaTime_ = true;
    int64_t frameTime_ = 0;
    int64_t duration_ = 0;
    int64_t frames_ = 0;
    int64_t position_ = 0;
    int64_t seekPosition_ = 0;
    int64_t shift_ = 0;

    bool framed_ = false;  // pictures go into allocator frames of this format
    VideoFrameFormat frameFormat_{};
    std::vector<Slot> slots_;
    std::mutex lock_;
    std::condition_variable changed_;
    SlotQueue ready_;        // decoded, in order
    std::vector<int> free_;
    int held_ = -1;          // the picture the reader holds
    std::thread worker_;
    bool stopWorker_ = false;
    bool workerDone_ = false;
    bool waiting_ = false;     // the reader waits for a picture
    bool decoding_ = false;    // a thread is decoding into a slot
    int ahead_ = 0;            // pictures to decode beyond what the reader asked for
    int takenSinceSeek_ = 0;
};

}  // namespace

std::unique_ptr<GraphSource> MakeMediaGraphSource() { return std::make_unique<MediaGraphSource>(); }

bool IsMp4FamilyExtension(const std::string& path) {
    return ExtensionIn(path, {"MP4", "MPEG4", "MPEG-4", "M4V", "3GP", "3G2"});
}
bool IsTransportExtension(const std::string& path) { return ExtensionIn(path, {"M2TS", "MTS", "TS"}); }
bool IsShortTransportExtension(const std::string& path) { return ExtensionIn(path, {"TS"}); }
bool IsProgramStreamExtension(const std::string& path) { return ExtensionIn(path, {"MPG", "MPEG"}); }
bool IsAviExtension(const std::string& path) { return ExtensionIn(path, {"AVI"}); }

namespace {

// The first bytes of a regular file (fewer when it is shorter).
std::vector<uint8_t> FileHead(const std::string& path, size_t n) {
    std::vector<uint8_t> head;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return head;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(n);
        const ssize_t got = ::pread(fd, head.data(), n, 0);
        head.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    ::close(fd);
    return head;
}

}  // namespace

bool HasTransportStreamHead(const std::string& path) {
    const std::vector<uint8_t> head = FileHead(path, 3 * 192);
    // Every packet of the head starts with the sync byte; two at least.
    for (const size_t packet : {size_t{188}, size_t{192}}) {
        size_t found = 0;
        size_t at = packet - 188;
        for (; at < head.size() && head[at] == 0x47; at += packet) ++found;
        if (at >= head.size() && found >= 2) return true;
    }
    return false;
}

bool HasProgramStreamHead(const std::string& path) {
    const std::vector<uint8_t> head = FileHead(path, 4);
    return head.size() == 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0xBA;
}
