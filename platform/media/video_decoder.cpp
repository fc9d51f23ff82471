#include "platform/media/video_decoder.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/media/demux.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace plat::media {
namespace detail {

// Fixed picture buffers, each allocated the first time a decoded picture
// needs it; a slot is taken by a VideoFrame and given back when the frame is
// dropped (possibly on another thread). Only the decoding thread takes slots
// and allocates.
struct FramePool {
    struct Slot {
        std::unique_ptr<uint8_t, void (*)(void*)> memory{nullptr, av_free};
        uint8_t* planes[3] = {};
        int strides[3] = {};
        std::atomic<bool> used{false};
    };
    std::vector<Slot> slots;
    int strides[3] = {};
    int heights[3] = {};
    size_t total = 0;
    std::atomic<size_t> bytes{0};

    FramePool(int count, int width, int height, PixelLayout layout) : slots(std::max(count, 1)) {
        auto align = [](int n) { return (n + 63) & ~63; };
        if (layout == PixelLayout::Bgra || layout == PixelLayout::Bgr24) {
            strides[0] = align(width * (layout == PixelLayout::Bgra ? 4 : 3));
            heights[0] = height;
        } else {
            strides[0] = align(width);
            strides[1] = strides[2] = align((width + 1) / 2);
            heights[0] = height;
            heights[1] = heights[2] = (height + 1) / 2;
        }
        for (int i = 0; i < 3; ++i) total += size_t(strides[i]) * heights[i];
    }
    // A free slot with its buffer; -1 while every slot is held, -2 when its
    // buffer cannot be had.
    int Take() {
        for (size_t i = 0; i < slots.size(); ++i) {
            bool expected = false;
            if (!slots[i].used.compare_exchange_strong(expected, true)) continue;
            Slot& s = slots[i];
            if (!s.memory) {
                // Room for the scaler's vector writes past the last row.
                s.memory.reset(static_cast<uint8_t*>(av_mallocz(total + 64)));
                if (!s.memory) {
                    Give(static_cast<int>(i));
                    return -2;
                }
                bytes += total + 64;
                uint8_t* p = s.memory.get();
                for (int k = 0; k < 3; ++k) {
                    s.planes[k] = strides[k] ? p : nullptr;
                    s.strides[k] = strides[k];
                    p += size_t(strides[k]) * heights[k];
                }
            }
            return static_cast<int>(i);
        }
        return -1;
    }
    void Give(int i) { slots[i].used.store(false); }
};

// Rows of a 4:2:0 picture converted by one call of the scaler.
constexpr int kBandRows = 16;

// Asks for the bytes [at, at + bytes) ahead of their use (for writing when `write`).
void Prefetch(const uint8_t* at, size_t bytes, bool write) {
    for (size_t i = 0; i < bytes; i += 64) {
        if (write)
            __builtin_prefetch(at + i, 1);
        else
            __builtin_prefetch(at + i, 0);
    }
}

// The frame converted into the target planes whole, or a 4:2:0 picture of
// its stream's own even size in bands of rows, each band's successor (its
// source rows and target rows) asked for from memory while the band
// converts: the target rows are a pool frame's that no cache holds any
// more. The scaler converts a picture of its own size row pair by row pair,
// so the bands give the bytes of one whole call.
void ConvertInBands(SwsContext* sws, const AVFrame* f, const StreamInfo& s, uint8_t* const planes[4],
                    const int strides[4]) {
    const bool planar420 = f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P;
    if (!planar420 || f->width != s.width || f->height != s.height || f->height % 2 != 0 || strides[1] != 0 ||
        f->height <= kBandRows) {
        sws_scale(sws, f->data, f->linesize, 0, f->height, planes, strides);
        return;
    }
    const size_t targetBytes = size_t(f->width) * 3;
    for (int y = 0; y < f->height; y += kBandRows) {
        const int rows = std::min(kBandRows, f->height - y);
        const int next = y + rows;
        if (next < f->height) {
            const int nextRows = std::min(kBandRows, f->height - next);
            for (int r = next; r < next + nextRows; ++r) {
                Prefetch(planes[0] + ptrdiff_t{r} * strides[0], targetBytes, true);
                Prefetch(f->data[0] + ptrdiff_t{r} * f->linesize[0], size_t(f->width), false);
            }
            for (int r = next / 2; r < (next + nextRows) / 2; ++r) {
                Prefetch(f->data[1] + ptrdiff_t{r} * f->linesize[1], size_t(f->width + 1) / 2, false);
                Prefetch(f->data[2] + ptrdiff_t{r} * f->linesize[2], size_t(f->width + 1) / 2, false);
            }
        }
        const uint8_t* band[4] = {f->data[0] + ptrdiff_t{y} * f->linesize[0],
                                  f->data[1] + ptrdiff_t{y / 2} * f->linesize[1],
                                  f->data[2] + ptrdiff_t{y / 2} * f->linesize[2], nullptr};
        sws_scale(sws, band, f->linesize, y, rows, planes, strides);
    }
}

}  // namespace detail

VideoFrame::VideoFrame(VideoFrame&& other) noexcept { *this = std::move(other); }

VideoFrame& VideoFrame::operator=(VideoFrame&& other) noexcept {
    if (this != &other) {
        Reset();
        pool_ = std::move(other.pool_);
        slot_ = other.slot_;
        number_ = other.number_;
        pts_ = other.pts_;
        width_ = other.width_;
        height_ = other.height_;
        layout_ = other.layout_;
        for (int i = 0; i < 3; ++i) {
            planes_[i] = other.planes_[i];
            strides_[i] = other.strides_[i];
        }
        other.slot_ = -1;
    }
    return *this;
}

void VideoFrame::Reset() {
    if (pool_) pool_->Give(slot_);
    pool_.reset();
    slot_ = -1;
}

struct VideoDecoder::Impl {
    detail::StreamDecoder dec;
    VideoOptions options;
    std::shared_ptr<detail::FramePool> pool;
    std::unique_ptr<AVFrame, detail::FrameFree> frame{av_frame_alloc()};
    std::unique_ptr<AVFrame, detail::FrameFree> queued{av_frame_alloc()};
    SwsContext* sws = nullptr;
    bool pending = false;      // `frame` holds the next frame to deliver
    bool hasQueued = false;    // `queued` holds the one after it (decoded by a seek by time)
    int64_t lastNumber = -1;
    AVRational frameDuration{1, 25};  // one frame in the stream's time base units
    int64_t start = 0;
    bool chunkTimes = false;  // the container has decode times only
    // Whether lastNumber is known: after a seek into the stream a frame
    // without any time cannot be numbered until one with a time has come.
    bool anchored = true;

    ~Impl() { sws_freeContext(sws); }

    // The converter from the pending frame to the output layout; on failure
    // the frame is dropped.
    MediaError PrepareScaler() {
        AVFrame* f = frame.get();
        const StreamInfo& s = dec.Facts();
        const AVPixelFormat dst = options.layout == PixelLayout::Bgra    ? AV_PIX_FMT_BGRA
                                  : options.layout == PixelLayout::Bgr24 ? AV_PIX_FMT_BGR24
                                                                          : AV_PIX_FMT_YUV420P;
        sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), s.width, s.height,
                                   dst, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (sws) return {};
        av_frame_unref(f);
        pending = false;
        return MakeMediaError(MediaErrc::Damaged, dec.Path(), "unsupported picture format");
    }

    int64_t NumberOf(const AVFrame* f) {
        // A frame's own time where it has one: FFmpeg's guess prefers
        // decode times for a while after a seek.
        const int64_t ts = f->pts != AV_NOPTS_VALUE ? f->pts : f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) return lastNumber + 1;
        anchored = true;
        // AVI times its chunks, not pictures: with B-frames every picture's
        // time is as many frames late as the decoder holds back for reordering.
        if (chunkTimes) return Number(ts) - dec.Codec()->has_b_frames;
        return Number(ts);
    }
    int64_t Number(int64_t ts) const {
        return av_rescale_q_rnd(ts - start, dec.Stream()->time_base, frameDuration, AV_ROUND_NEAR_INF);
    }

    // Decodes the next frame into `frame` and numbers it (once: a frame
    // without a time is numbered from the one before).
    MediaError Decode() {
        if (hasQueued) {
            av_frame_move_ref(frame.get(), queued.get());
            hasQueued = false;
        } else if (MediaError e = dec.Receive(frame.get())) {
            return e;
        }
        pending = true;
        lastNumber = NumberOf(frame.get());
        return {};
    }
    // Forgets every decoded frame (before a seek).
    void Drop() {
        av_frame_unref(frame.get());
        av_frame_unref(queued.get());
        pending = hasQueued = false;
    }
    static int64_t TimeOf(const AVFrame* f) { return f->pts != AV_NOPTS_VALUE ? f->pts : f->best_effort_timestamp; }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

MediaError VideoDecoder::Open(const std::string& path, const VideoOptions& options) {
    impl_.reset();
    auto impl = std::make_unique<Impl>();
    if (!impl->frame || !impl->queued) return MakeMediaError(MediaErrc::CannotRead, path, "out of memory");
    impl->options = options;
    if (options.layout == PixelLayout::Yuy2)
        return MakeMediaError(MediaErrc::InvalidArgument, path, "packed 4:2:2 is a layout for writing only");
    if (MediaError e = impl->dec.Open(path, options.open, AVMEDIA_TYPE_VIDEO, options.stream, options.threads,
                                      options.maxPacketsWithoutFrame)) {
        return e;
    }
    const StreamInfo& s = impl->dec.Facts();
    if (s.width <= 0 || s.height <= 0 || s.width > 16384 || s.height > 16384 ||
        int64_t{s.width} * s.height > options.open.maxPixels) {
        return MakeMediaError(MediaErrc::Damaged, path,
                              "picture size " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    const Rational rate = s.frameRate.Valid() ? s.frameRate : Rational{25, 1};
    impl->frameDuration = {rate.den, rate.num};
    impl->start = s.startTime;
    impl->chunkTimes = impl->dec.Info().format == "avi";
    impl->pool = std::make_shared<detail::FramePool>(options.poolFrames, s.width, s.height, options.layout);
    impl_ = std::move(impl);
    return {};
}

const StreamInfo& VideoDecoder::Stream() const { return impl_->dec.Facts(); }
size_t VideoDecoder::PoolBytes() const { return impl_ ? impl_->pool->bytes.load() : 0; }
const MediaInfo& VideoDecoder::Info() const { return impl_->dec.Info(); }

MediaError VideoDecoder::SeekToFrame(int64_t n) {
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    if (n < 0) return MakeMediaError(MediaErrc::OutOfRange, impl_->dec.Path(), "frame " + std::to_string(n));
    Impl& m = *impl_;
    const AVRational tb = m.dec.Stream()->time_base;
    const int64_t target = m.start + av_rescale_q(n, m.frameDuration, tb);
    // A key point found by time may still be too late (B-frames shown before
    // it, open GOPs, coarse indexes): then start further back.
    const int64_t backSeconds[] = {0, 1, 5, 30, -1};
    for (int64_t back : backSeconds) {
        const int64_t ts = back < 0 ? INT64_MIN : target - av_rescale_q(back, {1, 1}, tb);
        if (MediaError e = m.dec.SeekBefore(ts)) {
            if (back >= 0) continue;
            return e;
        }
        m.Drop();
        m.anchored = back < 0;  // from the start frames count from 0
        if (back < 0) m.lastNumber = -1;
        bool first = true;
        for (;;) {
            MediaError e = m.Decode();
            // No frame at all after the key point, or none with a time: it
            // may have been too late for a frame to be rebuilt (a coarse
            // index), or the stream ended first, so start further back.
            if (e.code == MediaErrc::OutOfRange && (first || !m.anchored) && back >= 0) break;
            if (e) {
                if (e.code == MediaErrc::OutOfRange) e.text += ", frame " + std::to_string(n);
                return e;
            }
            if (!m.anchored) {
                av_frame_unref(m.frame.get());  // shown before a known time: its number is unknown
                m.pending = false;
                continue;
            }
            const int64_t number = m.lastNumber;
            if (first && number > n && back >= 0) break;  // landed too late
            first = false;
            if (number >= n) return {};
            av_frame_unref(m.frame.get());
            m.pending = false;
        }
    }
    return MakeMediaError(MediaErrc::Damaged, m.dec.Path(), "cannot reach frame " + std::to_string(n));
}

MediaError VideoDecoder::SeekToTime(int64_t pts) {
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    Impl& m = *impl_;
    const StreamInfo& s = m.dec.Facts();
    const std::string at = "time " + std::to_string(pts);
    if (s.duration > 0 && pts >= m.start + s.duration) return MakeMediaError(MediaErrc::OutOfRange, m.dec.Path(), at);
    const AVRational tb = m.dec.Stream()->time_base;
    AVFrame* candidate = m.frame.get();
    AVFrame* next = m.queued.get();
    // The key point found by the time may come too late (leading pictures
    // shown before it, coarse indexes): then start further back.
    const int64_t backSeconds[] = {0, 1, 5, 30, -1};
    for (int64_t back : backSeconds) {
        const int64_t ts = back < 0 ? INT64_MIN : pts - av_rescale_q(back, {1, 1}, tb);
        if (MediaError e = m.dec.SeekBefore(ts)) {
            if (back >= 0) continue;
            return e;
        }
        m.Drop();
        m.anchored = back < 0;
        if (back < 0) m.lastNumber = -1;
        // The first picture with a time: at or before the wanted time, or the
        // stream's first one.
        MediaError e;
        while (!(e = m.dec.Receive(candidate)) && Impl::TimeOf(candidate) == AV_NOPTS_VALUE) av_frame_unref(candidate);
        if (e.code == MediaErrc::OutOfRange && back >= 0) continue;
        if (e) return e;
        if (Impl::TimeOf(candidate) > pts && back >= 0) {
            av_frame_unref(candidate);
            continue;  // landed too late
        }
        // Later pictures take its place while they start at or before the time.
        for (;;) {
            e = m.dec.Receive(next);
            if (e.code == MediaErrc::OutOfRange) break;  // the last picture shows on to the end
            if (e) {
                m.Drop();
                return e;
            }
            const int64_t t = Impl::TimeOf(next);
            if (t != AV_NOPTS_VALUE && t > pts) {
                m.hasQueued = true;
                break;
            }
            av_frame_unref(candidate);
            av_frame_move_ref(candidate, next);
        }
        m.pending = true;
        m.lastNumber = m.NumberOf(candidate);
        return {};
    }
    return MakeMediaError(MediaErrc::Damaged, m.dec.Path(), "cannot reach " + at);
}

MediaError VideoDecoder::PeekTime(int64_t& pts) {
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    Impl& m = *impl_;
    if (!m.pending) {
        if (MediaError e = m.Decode()) return e;
    }
    pts = Impl::TimeOf(m.frame.get());
    return {};
}

MediaError VideoDecoder::NextFrame(VideoFrame& out) {
    out.Reset();
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    Impl& m = *impl_;
    const int slot = m.pool->Take();
    if (slot == -2) return MakeMediaError(MediaErrc::CannotRead, m.dec.Path(), "out of memory");
    if (slot < 0) return MakeMediaError(MediaErrc::PoolExhausted, m.dec.Path());
    if (!m.pending) {
        if (MediaError e = m.Decode()) {
            m.pool->Give(slot);
            return e;
        }
    }
    AVFrame* f = m.frame.get();
    const StreamInfo& s = m.dec.Facts();
    if (MediaError e = m.PrepareScaler()) {
        m.pool->Give(slot);
        return e;
    }
    detail::FramePool::Slot& sl = m.pool->slots[slot];
    sws_scale(m.sws, f->data, f->linesize, 0, f->height, sl.planes, sl.strides);

    out.pool_ = m.pool;
    out.slot_ = slot;
    out.number_ = m.lastNumber;
    out.pts_ = f->pts != AV_NOPTS_VALUE ? f->pts : f->best_effort_timestamp;
    out.width_ = s.width;
    out.height_ = s.height;
    out.layout_ = m.options.layout;
    for (int i = 0; i < 3; ++i) {
        out.planes_[i] = sl.planes[i];
        out.strides_[i] = sl.strides[i];
    }
    av_frame_unref(f);
    m.pending = false;
    return {};
}

MediaError VideoDecoder::NextFrameInto(uint8_t* topRow, int stride, int64_t& number, int64_t& pts) {
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    Impl& m = *impl_;
    if (m.options.layout != PixelLayout::Bgr24 || topRow == nullptr)
        return MakeMediaError(MediaErrc::InvalidArgument, m.dec.Path(), "pictures are converted into 24-bit rows only");
    if (!m.pending) {
        if (MediaError e = m.Decode()) return e;
    }
    if (MediaError e = m.PrepareScaler()) return e;
    AVFrame* f = m.frame.get();
    uint8_t* planes[4] = {topRow, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    detail::ConvertInBands(m.sws, f, m.dec.Facts(), planes, strides);
    number = m.lastNumber;
    pts = f->pts != AV_NOPTS_VALUE ? f->pts : f->best_effort_timestamp;
    av_frame_unref(f);
    m.pending = false;
    return {};
}

}  // namespace plat::media
