/*
 * Reads video pictures from a decoding chain that a factory supplies, and answers for them as a
 * stream reader. Opening builds the chain, takes over its format and lengths and, for the MPEG-4,
 * transport and program stream files, checks the frame rate; reading must then be prepared before
 * pictures can be asked for. A position in milliseconds becomes a frame number or a media time,
 * and the reader repeats the last picture, reads forward or seeks to reach it. The pictures belong
 * to the chain unless a conversion was needed, and the last one is remembered for repeating and
 * sharing.
 */
#include "engine/video/readers/movie/dshow_stream.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/video/counters/performance_counters.h"
#include "engine/video/frames/frame_format_converter.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/stateless_reader.h"
#include "engine/video/readers/movie/sample_window.h"
#include "platform/base/media_subtypes.h"
#include "platform/media/media_probe.h"

namespace {

constexpr int64_t kUnitsPerSecond = 10'000'000;
// Media times count in steps of 100 ns, so 40 ms are 400,000 units.
constexpr int64_t kUnitsPerMs = 10'000;
// The states are bits: reading is added to open, so a stream being read has both set.
constexpr uint32_t kStreamStateOpen = 1;
constexpr uint32_t kStreamStateReading = 2;
// If the caller opens with one of these flags, reads work on single fields and the reported frame
// rate doubles.
constexpr uint32_t kStreamOpenFlags = VS_OPEN_FIELD | VS_OPEN_DEINTERLACE_SECOND | VS_OPEN_DEINTERLACE_FIRST;

// The unit in which the chain is positioned: frame numbers or 100 ns times. None holds while no
// stream is open.
enum class TimeFormat { None, Frame, MediaTime };

// What a file that did not open lacks (diagnostic items of IQZStatus).
enum DiagnosticItem : int32_t {
    // This item returns data; the others are answered yes or no from the bit of the same number in
    // missing_.
    kVideoFourCC = 1,
    kNoFile = 2,
    kNoVideoHeader = 3,
    kNoVideoFormat = 4,
    kNoIndex = 7,
};

// The reader's two program-wide counters: the wait for the chain's state and
// the seek ("FrameRead"), and taking a decoded picture ("Decompress").
constexpr int kFrameReadRow = PerformanceCounterRow("FrameRead");
constexpr int kDecompressRow = PerformanceCounterRow("Decompress");

// Times the enclosing block, early returns included. Copying is disabled because a copy would stop
// the counter a second time.
class CounterScope {
public:
    explicit CounterScope(int row) : handle_(PerformanceCounterTableHandle(row)) {
        StartPerformanceCounter(handle_, true, false);
    }
    ~CounterScope() { StopPerformanceCounter(handle_, false); }
    CounterScope(const CounterScope&) = delete;
    CounterScope& operator=(const CounterScope&) = delete;

private:
    PerformanceCounterHandle* handle_;
};

void ResetReaderCounters() {
    for (const int row : {kFrameReadRow, kDecompressRow}) {
        // The timer pointer may still be null, in which case there is nothing to reset.
        if (ProfileTimer* timer = PerformanceCounterTableHandle(row)->load(std::memory_order_acquire)) timer->Reset();
    }
}

// Packs the first four characters with the first in the lowest byte, in upper case and padded with
// spaces: "vp9" becomes 'V', 'P', '9', ' ', which is 0x20395056.
uint32_t FourCCOf(const std::string& codec) {
    uint32_t code = 0;
    for (size_t i = 0; i < 4; ++i) {
        const char c = i < codec.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(codec[i]))) : ' ';
        code |= static_cast<uint32_t>(static_cast<uint8_t>(c)) << (8 * i);
    }
    return code;
}

// Keeps one chain per open stream. missing_ and fourCC_ describe the last attempt to open and
// outlive Reset, so a failed open can still be explained.
class AviDsStream final : public StatelessVideoReader, public IQZSharedPicture {
public:
    explicit AviDsStream(GraphSourceFactory factory)
        : StatelessVideoReader("CAviDSStream"), factory_(std::move(factory)) {
        ResetReaderCounters();
        Reset();
    }

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out != nullptr && iid == IID_IQZSharedPicture) {
            *out = static_cast<IQZSharedPicture*>(this);
            AddRef();
            return S_OK;
        }
        return StatelessVideoReader::QueryInterface(iid, out);
    }
    // Both bases declare these two, and both must act on the one count kept by the stateless
    // reader.
    ULONG AddRef() override { return StatelessVideoReader::AddRef(); }
    ULONG Release() override { return StatelessVideoReader::Release(); }

    // The chain's own picture, when the last read handed it out unconverted.
    HRESULT SharePicture(const BitmapInfoHeader* picture, IQZVideoFrame** frame) override {
        if (frame == nullptr) return E_POINTER;
        *frame = nullptr;
        // Matches by address against the last picture the chain gave. A converted picture lies
        // elsewhere and gets S_FALSE, as does any pointer after a failed seek has dropped the last
        // picture.
        if (picture == nullptr || picture != lastPicture_ || !source_) return S_FALSE;
        *frame = source_->SharePicture(picture);
        return *frame != nullptr ? S_OK : S_FALSE;
    }

    HRESULT GetDiagnostic(int32_t item, void* data, int32_t size) override {
        if (item == kVideoFourCC) {
            if (fourCC_ == 0) return S_FALSE;
            if (data == nullptr || size < 4) return E_INVALIDARG;
            std::memcpy(data, &fourCC_, 4);
            return S_OK;
        }
        if (item < kNoFile || item > kNoIndex) return E_INVALIDARG;
        // S_OK means the named thing is missing; S_FALSE means it was not found to be the cause.
        return (missing_ & (1u << item)) != 0 ? S_OK : S_FALSE;
    }

    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        if (path == nullptr) return E_FAIL;
        if (IsMp4FamilyExtension(path) || IsTransportExtension(path) || IsProgramStreamExtension(path)) {
            // ".ts", ".mpg" and ".mpeg" name files of every kind: the head of
            // the file must be a stream's.
            if (IsShortTransportExtension(path) && !HasTransportStreamHead(path)) return S_FALSE;
            if (IsProgramStreamExtension(path) && !HasProgramStreamHead(path)) return S_FALSE;
            if (reserved != nullptr) *reserved = 0;
            if (kind != nullptr) *kind = 0;
            return S_OK;
        }
        // Anything else must be an AVI file whose video the chain takes.
        if (!IsAviExtension(path)) return S_FALSE;
        // Uses a chain of its own that is destroyed on return, so probing does not disturb a
        // stream that is already open.
        std::unique_ptr<GraphSource> test = factory_ ? factory_() : nullptr;
        if (!test || FAILED(test->Build(path, false))) return S_FALSE;
        if (reserved != nullptr) *reserved = 0;
        if (kind != nullptr) *kind = 0;
        return S_OK;
    }

    HRESULT OpenStream(const char* path, GUID subtype, uint32_t flags) override {
        if (path == nullptr) return E_POINTER;
        // Puts all values back to their defaults first; what the new format does not tell, such as
        // the time per frame, keeps them.
        CloseStream();
        missing_ = 0;
        fourCC_ = 0;
        mp4Family_ = IsMp4FamilyExtension(path) || IsTransportExtension(path) || IsProgramStreamExtension(path);
        source_ = factory_ ? factory_() : nullptr;
        if (!source_) return E_FAIL;
        const bool yuy2 = subtype == MEDIASUBTYPE_YUY2;
        if (const HRESULT hr = source_->Build(path, yuy2); FAILED(hr)) {
            // Reset must come before the explanation only in so far as it drops the chain; it
            // leaves missing_ and fourCC_ alone, so their order does not lose the answer.
            Reset();
            Explain(path);
            return hr;
        }
        timeFormat_ = TimeFormat::Frame;
        if (mp4Family_ && source_->PrefersMediaTime()) timeFormat_ = TimeFormat::MediaTime;
        // Both lengths are read: the end of the stream is asked for in
        // milliseconds whatever the time format.
        duration_ = source_->DurationMediaTime();
        frameCount_ = source_->FrameCount();
        source_->SetTimeFormat(timeFormat_ == TimeFormat::MediaTime);

        const GraphFormat& f = source_->Format();
        width_ = f.header.biWidth;
        // A negative height marks a picture stored top row first; only the number of lines is
        // wanted here.
        height_ = std::abs(f.header.biHeight);
        // Example: 333,667 units give about 29.97000003. If the chain reports 30000/1001, that
        // rate rounds to the same 333,667 units and is taken instead.
        if (f.avgTimePerFrame > 0) {
            frameRate_ = static_cast<double>(kUnitsPerSecond) / static_cast<double>(f.avgTimePerFrame);
            // The average time is the stream's exact rate rounded to 100 ns: take the exact one.
            if (f.upstreamRate > 0 &&
                std::llround(static_cast<double>(kUnitsPerSecond) / f.upstreamRate) == f.avgTimePerFrame)
                frameRate_ = f.upstreamRate;
        }
        // Must be set before the window's frame duration, which becomes 1 when pictures carry
        // their own times.
        ownTimes_ = f.ownTimes && timeFormat_ == TimeFormat::MediaTime;
        SetWindowFrameDuration(f.avgTimePerFrame);
        if (f.aspectX > 0 && f.aspectY > 0) aspect_ = static_cast<double>(f.aspectX) / f.aspectY;
        // Bit 1 clear gives 0, bits 1 and 4 together give 1, bit 1 alone gives 2; so flags 5 give
        // 1. A negative value leaves the mode at -1, and no field order is reported.
        if (f.interlaceFlags >= 0)
            interlaceMode_ = (f.interlaceFlags & 1) == 0 ? 0 : (f.interlaceFlags & 4) != 0 ? 1 : 2;
        rateAtOpen_ = frameRate_;
        graphFlags_ = f.graphFlags;
        fieldProcessing_ = (flags & kStreamOpenFlags) != 0;
        sourceHeader_ = f.header;
        targetHeader_ = f.header;
        rawYuy2_ = yuy2;
        // The chain delivers YUY2 but callers get 24-bit pictures. Rows are padded to 4 bytes: a
        // width of 322 needs 966 bytes and takes 968.
        if (yuy2) {
            targetHeader_.biBitCount = 24;
            targetHeader_.biCompression = 0;
            targetHeader_.biSizeImage = static_cast<uint32_t>(((width_ * 3 + 3) & ~3) * height_);
        }
        openFlags_ = flags;
        mediaKind_ = 1;
        state_ = kStreamStateOpen;
        window_.Reset(0);
        // Comes last because it works on the rate, the window and the chain set up above, and may
        // overwrite the first two.
        if (mp4Family_) CheckFrameRate();
        return S_OK;
    }

    HRESULT CloseStream() override {
        converter_.Reset();
        Reset();
        return S_OK;
    }

    HRESULT PrepareReading(int32_t, int32_t, int32_t) override {
        if ((state_ & kStreamStateOpen) == 0) return VS_E_WRONG_STATE;
        // A second call succeeds without starting the chain again.
        if ((state_ & kStreamStateReading) != 0) return S_OK;
        if (!source_) return E_FAIL;
        const HRESULT hr = source_->Run();
        // Only S_OK counts as running; another success code is returned but reading stays closed.
        if (hr == S_OK) state_ |= kStreamStateReading;
        return hr;
    }
    HRESULT EndReading() override {
        if ((state_ & kStreamStateReading) == 0) return VS_E_WRONG_STATE;
        source_->Stop();
        // The stream stays open, so reading can be prepared again without building a new chain.
        state_ &= ~kStreamStateReading;
        return S_OK;
    }
    // Whether the file carries sound the program can take.
    HRESULT QueryAudio() override {
        if ((state_ & kStreamStateOpen) == 0) return VS_E_WRONG_STATE;
        return source_->Format().hasAudio ? S_OK : S_FALSE;
    }

protected:
    // Protected, so that the object ends through its reference count and not by a delete from
    // outside.
    ~AviDsStream() override {
        if ((state_ & kStreamStateReading) != 0) EndReading();
        Reset();
    }

    HRESULT StreamInfoOf(StreamInfo* info) override {
        if ((state_ & kStreamStateOpen) == 0) return VS_E_WRONG_STATE;
        ClearStreamInfo(info);
        info->flags = 0x40F;
        // An aspect of 0 and an interlace mode of -1 stand for unknown; their flag bits are then
        // left off so that callers do not use the fields.
        if (aspect_ > 0) {
            info->flags |= kStreamInfoAspect;
            info->aspectRatio = aspect_;
        }
        if (interlaceMode_ >= 0) {
            info->flags |= kStreamInfoFieldOrder;
            info->fieldOrder = interlaceMode_;
        }
        info->mediaType = static_cast<uint32_t>(mediaKind_);
        info->formatFlags = graphFlags_;
        info->validRect = DibRect{0, 0, width_, height_};
        info->displayRect = info->validRect;
        info->width = width_;
        info->height = height_;
        info->durationMs = duration_ / kUnitsPerMs;
        // With field processing each frame yields two pictures, so a 25 fps file reports 50.
        info->frameRate = fieldProcessing_ ? frameRate_ * 2 : frameRate_;
        return S_OK;
    }

    HRESULT StreamTimeMs(int32_t kind, int64_t* time) override {
        if ((state_ & kStreamStateOpen) == 0) return VS_E_WRONG_STATE;
        if (kind == 1) *time = 0;
        if (kind == 2) *time = duration_ / kUnitsPerMs;
        return S_OK;
    }

    HRESULT ReadFrameMs(int64_t* position, int64_t* duration, BitmapInfoHeader** bitmap, int32_t value,
                        uint32_t flags) override {
        if (bitmap == nullptr || position == nullptr) return E_POINTER;
        // Kept because ReadBase overwrites *position with the start of the picture, while the
        // choice of the field below depends on the time asked for.
        const int64_t asked = *position;
        if ((flags & kReadRaw) != 0) return ReadBase(position, duration, bitmap, value, flags);
        const HRESULT hr = ReadBase(position, duration, bitmap, value, flags);
        if (FAILED(hr) || *bitmap == nullptr) return hr;
        // The picture may be shared with other threads by now: written only when it differs.
        if ((*bitmap)->biClrUsed != 0) (*bitmap)->biClrUsed = 0;
        const uint32_t field =
            fieldProcessing_ ? GetFieldConversionFlags(openFlags_, kTimeUnitMilliseconds, asked, frameRate_) : 0;
        // Pictures already in the delivered format go out as the chain gave them.
        if (field == 0 && !rawYuy2_) return hr;
        BitmapInfoHeader* out = nullptr;
        // The converter gets the chain's picture and leaves lastPicture_ pointing at it, so a
        // later repeat converts from the original again.
        const HRESULT converted = converter_.Convert(*bitmap, &targetHeader_, &out, field);
        *bitmap = SUCCEEDED(converted) ? out : nullptr;
        return converted;
    }

private:
    // What the file lacks, or the FourCC of a video no decoder here takes.
    void Explain(const char* path) {
        plat::media::MediaInfo info;
        if (plat::media::Probe(path, info)) {
            missing_ |= 1u << kNoFile;
        } else if (info.bestVideo < 0) {
            missing_ |= 1u << kNoVideoHeader;
        } else {
            const plat::media::StreamInfo& video = info.streams[static_cast<size_t>(info.bestVideo)];
            // Without a decoder the answer is the file's codec tag, or one made from the codec
            // name if the file has none. With a decoder the format is what the chain could not
            // take.
            if (!plat::media::HasDecoder(video.codec))
                fourCC_ = video.codecTag != 0 ? video.codecTag : FourCCOf(video.codec);
            else
                missing_ |= 1u << kNoVideoFormat;
        }
    }

    // Pictures with their own display times are placed exactly: the window
    // is not quantised to a frame duration that varies from picture to picture.
    void SetWindowFrameDuration(int64_t duration) {
        if (ownTimes_) duration = 1;
        // A duration that is zero or negative is ignored, and the window keeps what it had.
        if (duration > 0) window_.SetFrameDuration(duration);
    }

    // A position past the end shows the last frame: object lengths are
    // rounded up to whole samples and their ends still ask for a picture.
    int64_t LastFrameAtMost(int64_t frame) const { return frameCount_ > 0 ? std::min(frame, frameCount_ - 1) : frame; }
    // The end itself belongs to no picture: with a duration of 100,000,000 units the latest time
    // is 99,999,999. An unknown length of 0 sets no limit.
    int64_t LastTimeAtMost(int64_t time) const { return duration_ > 0 ? std::min(time, duration_ - 1) : time; }

    // A seek the chain refused (a damaged stretch of the file): the next
    // picture would be the one after the last read, not the one asked for,
    // so the read fails and nothing of the old position is kept.
    HRESULT SeekFailed(BitmapInfoHeader** bitmap) {
        *bitmap = nullptr;
        lastPicture_ = nullptr;
        lastFrame_ = -1;
        return E_FAIL;
    }

    // The picture-reading rules of the chain reader.
    HRESULT ReadBase(int64_t* position, int64_t* duration, BitmapInfoHeader** bitmap, int32_t /*value*/,
                     uint32_t flags) {
        // Finds the picture in one of two ways. Export reads go forward frame by frame so that
        // nothing is skipped; other reads may repeat the last picture, step or seek. Both leave
        // the picture in lastPicture_ and report its times in milliseconds.
        if ((state_ & kStreamStateReading) == 0) return VS_E_WRONG_STATE;
        if (!source_) return E_FAIL;
        const int64_t p = *position;
        const int64_t current = source_->CurrentPosition();
        // With kReadKeepPosition the target stays where the chain stands, and the next picture is
        // taken without a seek.
        int64_t target = current;
        bool seekNeeded = true;
        bool found = false;
        bool readOwn = false;
        int64_t sampleStart = 0;
        int64_t sampleEnd = 0;
        BitmapInfoHeader* result = nullptr;

        auto seekTo = [&](int64_t x) {
            const CounterScope timed(kFrameReadRow);
            return SUCCEEDED(source_->Seek(x));
        };
        auto readSample = [&](BitmapInfoHeader** picture) {
            int64_t s = 0, e = 0;
            const CounterScope timed(kDecompressRow);
            if (FAILED(source_->NextSample(picture, &s, &e)) || *picture == nullptr) return false;
            // The times are taken over only from a successful read; readOwn records that they
            // belong to a picture read in this call.
            sampleStart = s;
            sampleEnd = e;
            readOwn = true;
            return true;
        };
        // Forward reads inside the window's budget; true when the target was reached.
        auto stepTo = [&](int64_t x) {
            const std::optional<int64_t> budget = window_.ReadBudget(x, (flags & kReadUnlimited) != 0);
            // No budget means the target is not to be reached by stepping; seekNeeded stays true
            // and the caller seeks.
            if (!budget) return false;
            seekNeeded = false;
            // A window without a picture yet holds nothing to hand out.
            if (*budget == 0) return lastPicture_ != nullptr;
            for (int64_t reads = *budget; reads > 0 && x >= window_.End(); --reads) {
                BitmapInfoHeader* picture = nullptr;
                if (!readSample(&picture)) return false;
                const bool moved = window_.Advance(sampleStart, sampleEnd);
                lastPicture_ = picture;
                // The window runs from its start up to but not including its end, so a time on the
                // border belongs to the next picture.
                if (window_.Start() <= x && x < window_.End()) return true;
                if (!moved) break;
            }
            // Reads by a budget of whole windows always reach a target at a
            // constant rate; pictures of their own lengths may not, and then
            // the next one is not the target's: a seek finds it.
            if (ownTimes_) seekNeeded = true;
            return false;
        };

        if ((flags & kReadExport) != 0) {
            if (timeFormat_ == TimeFormat::Frame) {
                const int64_t n =
                    LastFrameAtMost(static_cast<int64_t>(std::floor(static_cast<double>(p) * frameRate_ / 1000.0 + 0.5)));
                // The first export read after another kind, and any step back, seeks. The last
                // frame is then set one before the target, so that the loop below reads exactly
                // one picture. Otherwise it reads on from the last frame: from 10 to 13 takes
                // three reads.
                if ((lastReadFlags_ & kReadExport) == 0 || n < lastFrame_) {
                    if (seekTo(n)) lastFrame_ = n - 1;
                }
                bool failed = false;
                while (lastFrame_ < n && !failed) {
                    BitmapInfoHeader* picture = nullptr;
                    if (!readSample(&picture)) {
                        failed = true;
                        break;
                    }
                    lastFrame_ += frameStep_;
                    lastPicture_ = picture;
                }
                // The frame was reached by reading up to it.
                found = !failed && lastFrame_ == n && lastPicture_ != nullptr;
            } else {
                // Frame numbers mean nothing in media time; -1 keeps a later comparison from using
                // an old one.
                lastFrame_ = -1;
                target = LastTimeAtMost(static_cast<int64_t>(static_cast<double>(p) * kUnitsPerMs));
                found = stepTo(target);
                // A window found by stepping tells no times of its own.
                if (found) readOwn = false;
            }
            if (found) {
                result = lastPicture_;
            } else if (flags != kReadKeepPosition && seekNeeded) {
                if (!seekTo(target)) return SeekFailed(bitmap);
                // The window must be moved to the target before the new sample is entered, as it
                // still describes the place before the seek.
                window_.Reset(target);
                BitmapInfoHeader* picture = nullptr;
                if (readSample(&picture)) {
                    window_.Advance(sampleStart, sampleEnd);
                    lastPicture_ = picture;
                    if (result == nullptr) result = lastPicture_;
                }
            }
            if (result == nullptr) {
                *bitmap = nullptr;
                return E_FAIL;
            }
        } else {
            if ((flags & kReadKeepPosition) == 0) {
                if (timeFormat_ == TimeFormat::Frame) {
                    // Cuts off where the export path rounds: at 25 fps, 39 ms is 0.975 frames and
                    // gives frame 0 here but frame 1 there.
                    target = LastFrameAtMost(static_cast<int64_t>(static_cast<double>(p) * frameRate_ / 1000.0));
                    // The chain already stands at the following frame, so no seek is needed: at 25
                    // fps, 400 ms is frame 10 and 440 ms is frame 11. The limits mean that frames
                    // 0 to 2 are still reached by a seek.
                    if (target == lastFrame_ + 1 && target > 1 && lastFrame_ > 1) seekNeeded = false;
                } else {
                    // The last read left a 100 ns time in this field. With -1 the comparison below
                    // cannot match it, and only found decides about a repeat.
                    lastFrame_ = -1;
                    target = LastTimeAtMost(static_cast<int64_t>(static_cast<double>(p) * kUnitsPerMs));
                    found = stepTo(target);
                }
            }
            // Repeats the last picture without touching the chain; *position and *duration then
            // stay as the caller passed them. A read that keeps the position wants the next
            // picture, and after one of those the last picture is not reused either.
            if ((target == lastFrame_ || found) && flags != kReadKeepPosition && lastReadFlags_ != kReadKeepPosition &&
                lastPicture_ != nullptr) {
                *bitmap = lastPicture_;
                return S_OK;
            }
            // Dropped before the chain is asked, so that a failure below leaves no old picture to
            // repeat or share.
            lastPicture_ = nullptr;
            bool running = false;
            {
                const CounterScope timed(kFrameReadRow);
                running = source_->IsRunning();
            }
            if (!running) {
                *bitmap = nullptr;
                return E_FAIL;
            }
            if (flags != kReadKeepPosition && seekNeeded) {
                if (!seekTo(target)) return SeekFailed(bitmap);
                window_.Reset(target);
            }
            BitmapInfoHeader* picture = nullptr;
            // Every wait ends: a chain that gives nothing twice fails the read.
            if (!readSample(&picture) && !readSample(&picture)) {
                *bitmap = nullptr;
                return E_FAIL;
            }
            window_.Advance(sampleStart, sampleEnd);
            // Set only after a successful read, so that the next call can recognise the same frame
            // or its successor.
            lastFrame_ = target;
            lastPicture_ = picture;
            result = picture;
        }
        lastReadFlags_ = flags;
        // Without a new sample there are no times to tell, and both position and duration come out
        // as 0.
        if (!readOwn) sampleStart = sampleEnd = 0;
        *position = sampleStart / kUnitsPerMs;
        // Subtracts the rounded milliseconds, so neighbouring pictures join without gaps: a sample
        // from 333,667 to 667,334 gives position 33 and duration 66 - 33 = 33.
        if (duration != nullptr) *duration = sampleEnd / kUnitsPerMs - *position;
        *bitmap = result;
        return S_OK;
    }

    // Corrects the frame rate of MPEG-4 family files from the decoder's
    // input and, failing that, from the times of three pictures.
    void CheckFrameRate() {
        // Without a rate from the decoder's input there is nothing to compare with, and the rate
        // found at opening stands.
        const double upstream = source_->Format().upstreamRate;
        if (upstream <= 0) return;
        // A difference below 0.01 is taken as rounding. A larger one is replaced only if the
        // input's rate matches a standard rate; the window follows, so that stepping counts in the
        // new frame length.
        if (std::fabs(upstream - frameRate_) >= 0.01) {
            if (const std::optional<double> standard = SnapFrameRate(upstream)) {
                frameRate_ = *standard;
                SetWindowFrameDuration(static_cast<int64_t>(kUnitsPerSecond / *standard));
                if (std::fabs(*standard - rateAtOpen_) < 1e-6) return;
            }
        }
        // The chain runs only for this measurement. The reading state is not set, so
        // PrepareReading starts it properly later.
        if (FAILED(source_->Run())) return;
        int64_t starts[3] = {};
        bool read = SUCCEEDED(source_->Seek(0));
        for (int i = 0; i < 3 && read; ++i) {
            BitmapInfoHeader* picture = nullptr;
            int64_t end = 0;
            read = SUCCEEDED(source_->NextSample(&picture, &starts[i], &end));
        }
        if (read) {
            const int64_t d1 = starts[1] - starts[0];
            const int64_t d2 = starts[2] - starts[1];
            // Takes the smaller gap if both are positive: starts at 0, 800,000 and 1,200,000 give
            // 400,000 units. A first gap of zero or less gives no measurement.
            int64_t frame = d1 > 0 ? d1 : 0;
            if (d2 > 0 && d2 < d1) frame = d2;
            if (frame > 0) {
                // Cuts to two decimals: 400,000 units give 25.00 and 333,667 give 29.97.
                measuredRate_ = std::trunc(static_cast<double>(kUnitsPerSecond) / static_cast<double>(frame) * 100) / 100;
                SetWindowFrameDuration(frame);
            }
        }
        // The measuring leaves the chain where a fresh one starts.
        (void)source_->Seek(0);
        source_->Stop();
        if (measuredRate_ > 0 && std::fabs(measuredRate_ - frameRate_) >= 1e-6) {
            // The measured value itself is never used as the rate; it only selects a standard
            // rate, and without a match the earlier rate remains.
            if (const std::optional<double> standard = SnapFrameRate(measuredRate_)) frameRate_ = *standard;
        }
    }

    void Reset() {
        // The chain is stopped while the state still says that it runs; after the state is cleared
        // that could no longer be told.
        if (source_ && (state_ & kStreamStateReading) != 0) source_->Stop();
        source_.reset();
        state_ = 0;
        mediaKind_ = 0;
        duration_ = 0;
        frameCount_ = 0;
        lastFrame_ = -1;
        frameRate_ = 25.0;
        rateAtOpen_ = 25.0;
        measuredRate_ = 0;
        window_ = SampleWindow();
        window_.Reset(0);
        lastReadFlags_ = 0;
        width_ = 320;
        height_ = 240;
        aspect_ = 0;
        frameStep_ = 1;
        // The picture belonged to the chain released above, so the pointer must not outlive it.
        lastPicture_ = nullptr;
        interlaceMode_ = -1;
        graphFlags_ = 0;
        mp4Family_ = false;
        ownTimes_ = false;
        timeFormat_ = TimeFormat::None;
        fieldProcessing_ = false;
        openFlags_ = 0;
        rawYuy2_ = false;
        sourceHeader_ = {};
    }

    GraphSourceFactory factory_;
    // Owns the pictures it hands out; lastPicture_ points into it.
    std::unique_ptr<GraphSource> source_;
    video_export::FrameFormatConverter converter_;
    SampleWindow window_;
    uint32_t state_ = 0;
    int32_t mediaKind_ = 0;
    int64_t duration_ = 0;
    int64_t frameCount_ = 0;
    double frameRate_ = 25.0;
    // The rate before any correction, against which CheckFrameRate decides whether measuring is
    // still needed.
    double rateAtOpen_ = 25.0;
    double measuredRate_ = 0;
    // The frame of the last picture, -1 for none. After a plain read in media time it holds that
    // read's target time instead.
    int64_t lastFrame_ = -1;
    int64_t frameStep_ = 1;
    // Lets the next read tell whether it continues an export or follows a read that kept the
    // position.
    uint32_t lastReadFlags_ = 0;
    BitmapInfoHeader* lastPicture_ = nullptr;
    TimeFormat timeFormat_ = TimeFormat::None;
    int32_t width_ = 320;
    int32_t height_ = 240;
    double aspect_ = 0;
    int32_t interlaceMode_ = -1;
    uint32_t graphFlags_ = 0;
    bool mp4Family_ = false;
    bool ownTimes_ = false;  // media time over pictures with their own display times
    bool fieldProcessing_ = false;
    uint32_t openFlags_ = 0;
    bool rawYuy2_ = false;
    BitmapInfoHeader sourceHeader_{};
    BitmapInfoHeader targetHeader_{};
    uint32_t missing_ = 0;
    uint32_t fourCC_ = 0;
};

}  // namespace

// The caller owns the reference taken here and must release it; null means that memory ran out.
// The class has two interface bases, so the cast names the one through which it is handed out.
IUnknown* CreateAviDsStreamReaderWith(GraphSourceFactory factory) {
    auto* reader = new (std::nothrow) AviDsStream(std::move(factory));
    if (reader == nullptr) return nullptr;
    reader->AddRef();
    return static_cast<IQZVideoStream*>(reader);
}

IUnknown* CreateAviDsStreamReader() { return CreateAviDsStreamReaderWith(MakeMediaGraphSource); }

void SetDVDecoderDisplay(IUnknown* /*filter*/, int /*sizeCode*/) {}
int GetDVDecoderDisplay(IUnknown* /*filter*/) { return 0; }
