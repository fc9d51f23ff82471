/*
 * Reads one network stream through the FFmpeg decoders, either as sound or as pictures, chosen by
 * the open flags. Pictures are pulled: each frame call decodes forward, or seeks back, to the
 * wanted frame and returns a bitmap owned by the reader. Sound is pushed: after an audio open and
 * a call-back are in place, a delivery thread decodes chunks and writes them to that call-back.
 * The thread uses the decoder and call-back without the lock, so `Stop` must join it before either
 * is taken away.
 */
#include "engine/video/readers/streams/web_inner_reader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/video/readers/stream_picture.h"
#include "engine/video/readers/streams/web_stream.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/video_decoder.h"

namespace {

namespace media = plat::media;

// Shared by all readers and read at each open, so a change affects later opens and not streams
// already open.
std::atomic<int> g_timeoutMs{10'000};
// One text per thread, so opens running in parallel do not overwrite each other's message. It must
// be asked for on the thread that made the failed open.
thread_local std::string t_lastError;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;
// The delivery stays this far ahead of the pump, then waits.
constexpr uint32_t kAheadBytes = 4 * kWebAudioQueueBytes;
// A stream that tells no length (a live broadcast) lasts a day for the pump.
constexpr int64_t kUnknownLengthMs = 24 * 3600 * 1000LL;

// Prefers the stream's own duration, converted from its time base: 900000 units of 1/90000 second
// give 10000 ms. Otherwise the container's microseconds are used, and 0 stands for an unknown
// length.
int64_t DurationMs(const media::StreamInfo& s, int64_t containerMicros) {
    if (s.duration > 0 && s.timeBase.Valid()) return s.duration * 1000 * s.timeBase.num / s.timeBase.den;
    return containerMicros > 0 ? containerMicros / 1000 : 0;
}

// Holds a sound decoder or a picture decoder, never both, and the calls test which one is there.
// After a failed open both are empty. Lifetime is by reference count across the two faces.
class FfmpegWebInnerReader final : public IQZVideoStream, public IQZAudioStream {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // `IUnknown` is answered with the video face each time, since COM compares that pointer to
        // tell whether two faces belong to one object.
        if (iid == IID_IUnknown || iid == IID_IQZVideoStream)
            *out = static_cast<IQZVideoStream*>(this);
        else if (iid == IID_IQZAudioStream)
            *out = static_cast<IQZAudioStream*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        // The count is kept in a local because the member no longer exists once the object has
        // deleted itself.
        const int32_t left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT OpenStream(const char* address, GUID /*subtype*/, uint32_t flags) override {
        if (address == nullptr) return E_POINTER;
        // The delivery thread reads `audio_` without the lock, so it has to be finished before the
        // decoders are reset below.
        Stop();
        std::lock_guard<std::mutex> hold(lock_);
        audio_.reset();
        video_.reset();
        t_lastError.clear();
        media::OpenOptions open;
        open.network = true;
        open.timeoutMs = g_timeoutMs.load();
        open.probeBytes = 1 << 20;
        open.analyzeMicros = 2'000'000;
        if ((flags & kWebOpenAudio) != 0) {
            auto decoder = std::make_unique<media::AudioDecoder>();
            media::AudioOptions options;
            options.open = open;
            // Rate, channels and sample layout must match what `GetFormat` reports and the frame
            // size `Deliver` uses to turn frames into bytes.
            options.sampleRate = kRate;
            options.channels = kChannels;
            options.layout = media::SampleLayout::Int16;
            if (const media::MediaError e = decoder->Open(address, options)) return Fail(e);
            durationMs_ = DurationMs(decoder->Stream(), 0);
            audio_ = std::move(decoder);
            status_ = kWebStatusBuffering;
            return S_OK;
        }
        auto decoder = std::make_unique<media::VideoDecoder>();
        media::VideoOptions options;
        options.open = open;
        options.threads = 1;
        options.poolFrames = 2;
        if (const media::MediaError e = decoder->Open(address, options)) return Fail(e);
        const media::StreamInfo& s = decoder->Stream();
        if (s.width <= 0 || s.height <= 0 || s.width > kMaxDibSide || s.height > kMaxDibSide) {
            t_lastError = std::string(address) + ": no picture size";
            return E_FAIL;
        }
        width_ = s.width;
        height_ = s.height;
        frameRate_ = s.frameRate.Valid() ? s.frameRate.Value() : 25.0;
        durationMs_ = DurationMs(s, decoder->Info().durationMicros);
        picture_ = MakeStreamPicture(width_, height_);
        video_ = std::move(decoder);
        // `nextFrame_` is the number the decoder is expected to give next. `shownFrame_` at -1
        // says that nothing has been decoded into the picture yet.
        nextFrame_ = 0;
        shownFrame_ = -1;
        return S_OK;
    }
    HRESULT CloseStream() override {
        Stop();
        std::lock_guard<std::mutex> hold(lock_);
        audio_.reset();
        video_.reset();
        status_ = kWebStatusNone;
        return S_OK;
    }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        if (info == nullptr) return E_POINTER;
        // The caller must fill in `cbSize` beforehand; the structure is cleared and written only
        // when the size agrees.
        if (info->cbSize != sizeof(StreamInfo)) return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(lock_);
        if (!audio_ && !video_) return E_FAIL;
        std::memset(info, 0, sizeof *info);
        info->cbSize = sizeof(StreamInfo);
        info->durationMs = durationMs_;
        if (video_) {
            info->flags = kStreamInfoValidRect | kStreamInfoFrameRate;
            info->mediaType = 1;
            info->validRect = DibRect{0, 0, width_, height_};
            info->width = width_;
            info->height = height_;
            info->frameRate = frameRate_;
            info->aspectRatio = static_cast<double>(width_) / height_;
        }
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT ReadFrame(int32_t unit, int64_t* position, int64_t* /*second*/, BitmapInfoHeader** bitmap,
                      int32_t /*value*/, uint32_t /*flags*/) override {
        if (position == nullptr || bitmap == nullptr) return E_POINTER;
        if (unit != 2) return static_cast<HRESULT>(0x80040003);
        std::lock_guard<std::mutex> hold(lock_);
        if (!video_) return E_FAIL;
        // Unit 2 counts in milliseconds: at 25 frames a second, position 1000 asks for frame 25.
        // Negative positions become frame 0.
        const int64_t wanted = std::max<int64_t>(0, std::llround(static_cast<double>(*position) * frameRate_ / 1000.0));
        // Asking again for the frame already shown returns the stored picture without touching the
        // decoder.
        if (wanted != shownFrame_) {
            // A stream is read forwards; going back asks the server to seek.
            if (wanted < nextFrame_ && video_->SeekToFrame(wanted)) return E_FAIL;
            if (wanted < nextFrame_) nextFrame_ = wanted;
            media::VideoFrame frame;
            // Decodes up to the wanted frame. With frame 10 shown and 15 wanted, frames 11 to 15
            // are read in turn; with 5 wanted, the seek above comes first. Frames numbered below
            // the target, as may follow a seek, are passed over.
            do {
                frame.Reset();
                if (video_->NextFrame(frame)) {
                    // With no earlier picture there is nothing to fall back on, so the call fails.
                    if (shownFrame_ < 0) return E_FAIL;
                    break;  // past the end: the last picture stays
                }
                nextFrame_ = frame.Number() + 1;
                StoreFrameInStreamPicture(frame, picture_);
                shownFrame_ = frame.Number();
            } while (frame.Number() < wanted);
        }
        *bitmap = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        return S_OK;
    }
    HRESULT QueryAudio() override { return audio_ ? S_OK : S_FALSE; }
    HRESULT GetStreamTime(int32_t kind, int32_t unit, int64_t* time) override {
        if (time == nullptr) return E_POINTER;
        if (unit != 2) return static_cast<HRESULT>(0x80040003);
        std::lock_guard<std::mutex> hold(lock_);
        if (!audio_ && !video_) return E_FAIL;
        if (kind == 1) *time = 0;
        else if (kind == 2) *time = durationMs_ > 0 ? durationMs_ : kUnknownLengthMs;
        else return E_FAIL;
        return S_OK;
    }

    // -- the sound face --
    HRESULT GetFormat(StreamWaveFormat* format) override {
        // The answer is fixed and needs no open stream, because the decoder is told to convert to
        // it: 44100 frames of 4 bytes make 176400 bytes a second.
        if (format == nullptr) return E_POINTER;
        *format = StreamWaveFormat{1, kChannels, kRate, kRate * kBytesPerFrame, kBytesPerFrame, 16, 0};
        return S_OK;
    }
    HRESULT StartDelivery() override {
        std::lock_guard<std::mutex> hold(lock_);
        if (!audio_ || callback_ == nullptr) return E_FAIL;
        // A thread that has run to its end still counts as joinable until `Stop` joins it, so a
        // second start without a stop in between does nothing.
        if (worker_.joinable()) return S_OK;
        // Cleared before the thread starts; a flag left set by an earlier `Stop` would end
        // `Deliver` at once.
        stop_ = false;
        worker_ = std::thread([this] { Deliver(); });
        return S_OK;
    }
    HRESULT GetStatus(uint32_t* status) override {
        if (status == nullptr) return E_POINTER;
        *status = status_.load();
        return S_OK;
    }
    HRESULT SetCallback(IQZStreamingBufferCallback* callback) override {
        // The delivery ends before its call-back goes.
        if (callback == nullptr) Stop();
        std::lock_guard<std::mutex> hold(lock_);
        // Only the pointer is stored and no reference is taken, so the owner passes null here
        // before the call-back object goes away.
        callback_ = callback;
        return S_OK;
    }

private:
    // Private, so deletion goes through `Release`. The thread must be joined here, as destroying a
    // joinable `std::thread` terminates the program.
    ~FfmpegWebInnerReader() { Stop(); }

    HRESULT Fail(const media::MediaError& e) {
        t_lastError = e.text.empty() ? "the stream does not open" : e.text;
        status_ = kWebStatusFailed;
        return E_FAIL;
    }

    // Waits for the delivery loop to notice the flag, which it does after its current sleep, read
    // or write. Must not run on the delivery thread, for instance from within the call-back, since
    // a thread cannot join itself.
    void Stop() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }

    // The delivery thread: decode, write, stay a few seconds ahead.
    void Deliver() {
        // Room for 4410 frames, a tenth of a second or 17640 bytes, matching the count passed to
        // `Read`.
        std::vector<uint8_t> chunk(4410 * kBytesPerFrame);
        status_ = kWebStatusRunning;
        while (!stop_) {
            uint32_t queued = 0;
            callback_->GetQueuedBytes(&queued);
            if (queued >= kAheadBytes) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            int got = 0;
            const media::MediaError e = audio_->Read(chunk.data(), 4410, got);
            // Written before the error is looked at, because a read may return the last frames
            // together with the end of the stream.
            if (got > 0) callback_->WriteBuffer(0, 0, 0, 0, chunk.data(), static_cast<uint32_t>(got * kBytesPerFrame));
            if (e) {
                // Out of range is how the decoder reports the end of the stream; other errors
                // count as a failure.
                status_ = e.code == media::MediaErrc::OutOfRange ? kWebStatusEnded : kWebStatusFailed;
                return;
            }
        }
    }

    std::atomic<int32_t> refs_{0};
    std::mutex lock_;
    std::unique_ptr<media::AudioDecoder> audio_;
    std::unique_ptr<media::VideoDecoder> video_;
    IQZStreamingBufferCallback* callback_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> status_{kWebStatusNone};
    int64_t durationMs_ = 0;
    int32_t width_ = 0, height_ = 0;
    double frameRate_ = 25.0;
    std::vector<uint8_t> picture_;
    int64_t nextFrame_ = 0;
    int64_t shownFrame_ = -1;
};

}  // namespace

// Returns null when memory runs out; otherwise the caller owns the one reference taken here.
IQZVideoStream* CreateFfmpegWebInnerReader() {
    auto* reader = new (std::nothrow) FfmpegWebInnerReader;
    if (reader == nullptr) return nullptr;
    reader->AddRef();
    return reader;
}

// Zero or a negative value puts the default of ten seconds back.
void SetWebStreamTimeoutMs(int ms) { g_timeoutMs.store(ms > 0 ? ms : 10'000); }
int WebStreamTimeoutMs() { return g_timeoutMs.load(); }
std::string LastWebStreamError() { return t_lastError; }
