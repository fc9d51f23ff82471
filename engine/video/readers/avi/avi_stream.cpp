/*
 * Serves the pictures of an AVI file by time position. OpenStream probes the file, picks the video
 * stream, opens a decoder and a sample index on it and decodes one frame as proof. PrepareReading
 * then admits ReadFrameMs, which turns milliseconds into a sample number through the index, lets
 * Decode bring that sample into picture_ and may send it through the field converter. All reads
 * share the one picture buffer, so a returned bitmap holds only until the next read or the
 * closing. ProbeFile needs no open stream and answers from a cache common to all reader objects.
 */
#include "engine/video/readers/avi/avi_stream.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/video/frames/frame_format_converter.h"
#include "engine/video/readers/media_frame_rates.h"
#include "engine/video/readers/file_answers.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/stateless_reader.h"
#include "engine/video/readers/stream_picture.h"
#include "model/records/sample_memory_playback.h"
#include "platform/base/media_subtypes.h"
#include "platform/media/media_probe.h"
#include "platform/media/stream_index.h"
#include "platform/media/video_decoder.h"

namespace {

namespace media = plat::media;

// Bits of state_: reading is set on top of open, and CloseStream clears both.
constexpr uint32_t kStateOpen = 1;
constexpr uint32_t kStateReading = 2;
constexpr uint32_t kReadKeyFrame = 4;
constexpr int kProbeFrames = 100;
// Any one of these open flags asks for field processing.
constexpr uint32_t kFieldOpenFlags = VS_OPEN_FIELD | VS_OPEN_DEINTERLACE_SECOND | VS_OPEN_DEINTERLACE_FIRST;

// Decoding of all AVI readers is serialised, as their decoders once were shared.
std::mutex g_aviLock;

// The first character goes into the lowest byte, as the tag lies in the file: "UYVY" gives
// 0x59565955. The casts to uint8_t keep characters above 0x7F from spreading their sign into the
// higher bytes.
uint32_t FourCC(const char* text) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

bool IsDvTag(uint32_t tag) {
    return tag == FourCC("dvsd") || tag == FourCC("dvhd") || tag == FourCC("dvsl") || tag == FourCC("DVSD");
}

// The open failure in the words of the file library's errors.
void TraceOpenFailure(const media::MediaError& e) {
    switch (e.code) {
        case media::MediaErrc::NotMedia:
        case media::MediaErrc::Damaged:
        case media::MediaErrc::NoProgress: ReaderTrace("corrupt avi file or unrecognized format\n"); break;
        case media::MediaErrc::NoDecoder: ReaderTrace("avi file type doesn\xC2\xB4t have a registered handler\n"); break;
        case media::MediaErrc::FileNotFound: ReaderTrace("avi file open: disk error while opening\n"); break;
        case media::MediaErrc::CannotRead:
            // One error code covers both failures, so only its text tells lack of memory from a
            // disk error.
            if (e.text.find("memory") != std::string::npos)
                ReaderTrace("avi file open: insufficient memory\n");
            else
                ReaderTrace("avi file open: disk error while reading\n");
            break;
        default: break;
    }
}

// The answers of the file check, stored as their place in this list plus one.
constexpr HRESULT kCheckResults[] = {S_OK, S_FALSE, kAviCheckDvFile, kAviCheckUyvyFile};

int32_t AnswerOf(HRESULT result) {
    for (size_t i = 0; i < std::size(kCheckResults); ++i) {
        if (kCheckResults[i] == result) return static_cast<int32_t>(i + 1);
    }
    // A result outside the list counts as S_FALSE, the second entry.
    return 2;
}

// An AVI file of one or two streams, one of them video, neither DV nor
// UYVY (bounded probing: the table asks this of every AVI file).
int32_t CheckAviFile(const char* path) {
    media::OpenOptions bounds;
    bounds.probeBytes = 1 << 20;
    bounds.analyzeMicros = 1'000'000;
    bounds.timeoutMs = 2'000;
    media::MediaInfo info;
    if (media::Probe(path, info, bounds) || info.format != "avi") return AnswerOf(S_FALSE);
    bool video = false;
    // Looks as far as a third stream only to refuse the file for having one. A DV or UYVY tag in
    // the first two streams returns earlier and so wins over the stream count.
    for (size_t i = 0; i < info.streams.size() && i < 3; ++i) {
        if (i == 2) return AnswerOf(S_FALSE);
        const media::StreamInfo& s = info.streams[i];
        if (s.kind == media::StreamKind::Video) video = true;
        if (IsDvTag(s.codecTag)) return AnswerOf(kAviCheckDvFile);
        if (s.codecTag == FourCC("UYVY")) return AnswerOf(kAviCheckUyvyFile);
    }
    return AnswerOf(video ? S_OK : S_FALSE);
}

class AviStream final : public StatelessVideoReader {
public:
    // The project is taken once, at construction; OpenStream asks it for the frame rate of plug-in
    // clips.
    AviStream() : StatelessVideoReader("CAVIStream"), project_(GetPlayingProject()) {}

    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        if (reserved != nullptr) *reserved = 0;
        if (kind != nullptr) *kind = 0;
        if (path == nullptr) return S_FALSE;
        // The table asks each reader object about the same files: one answer for all.
        static FileAnswerCache answers(CheckAviFile);
        const int32_t answer = answers.Get(path);
        // The cache's 0 for a missing or irregular file falls outside the range and becomes
        // S_FALSE.
        return answer > 0 && answer <= static_cast<int32_t>(std::size(kCheckResults)) ? kCheckResults[answer - 1]
                                                                                        : S_FALSE;
    }

    HRESULT OpenStream(const char* path, GUID subtype, uint32_t flags) override {
        if (path == nullptr) return E_POINTER;
        if (subtype != MEDIASUBTYPE_RGB24 && subtype != GUID_NULL) return E_FAIL;
        // Reopening starts from the closed state, so no field of an earlier file survives a
        // failure below. From here on, exits that may leave something set go through Fail, which
        // closes again.
        CloseStream();
        media::MediaInfo info;
        if (media::MediaError e = media::Probe(path, info)) {
            TraceOpenFailure(e);
            return E_FAIL;
        }
        // Only AVI files: a file of another kind under the name never reaches a decoder.
        if (info.format != "avi") {
            ReaderTrace("corrupt avi file or unrecognized format\n");
            return E_FAIL;
        }
        // The first two streams; the video one (the second when both are).
        int video = -1;
        for (size_t i = 0; i < info.streams.size() && i < 2; ++i) {
            // No break here: a second video stream overwrites the first. Streams after the second
            // are ignored, unlike in CheckAviFile, which refuses such files.
            if (info.streams[i].kind == media::StreamKind::Video) video = static_cast<int>(i);
            if (info.streams[i].kind == media::StreamKind::Audio) audio_ = true;
        }
        streams_ = static_cast<int>(std::min<size_t>(info.streams.size(), 2));
        if (video < 0) return Fail();
        const media::StreamInfo& s = info.streams[static_cast<size_t>(video)];
        // A targetRate_ above 0 makes the clip run frame for frame at that rate instead of its
        // own; reported times, durations and read positions are then all converted.
        if (IsPlugInClip(path)) targetRate_ = GetHighestVideoFrameRate(project_);

        auto decoder = std::make_unique<media::VideoDecoder>();
        media::VideoOptions options;
        options.stream = s.index;
        options.poolFrames = 1;
        if (media::MediaError e = decoder->Open(path, options)) {
            TraceOpenFailure(e);
            return Fail();
        }
        auto index = std::make_unique<media::StreamIndex>();
        if (index->Open(path, media::StreamKind::Video, s.index)) return Fail();
        // Checked before the picture is allocated, since the sizes come from the file.
        if (s.width <= 0 || s.height <= 0 || s.width > kMaxDibSide || s.height > kMaxDibSide) return Fail();
        decoder_ = std::move(decoder);
        index_ = std::move(index);
        width_ = s.width;
        height_ = s.height;
        rate_ = s.frameRate;
        picture_ = MakeStreamPicture(width_, height_);
        // The new decoder stands at frame 0, so the first Decode reads on without a seek.
        next_ = 0;

        // The first of the frames 0 to 99 that decodes proves the stream.
        bool decoded = false;
        // A frame that fails makes the next attempt seek, so a damaged start does not stop the
        // search. The frame found stays in the picture, and asking for it first costs no decoding.
        for (int64_t n = 0; n < kProbeFrames && n < index_->Length() && !decoded; ++n) decoded = Decode(n);
        if (!decoded) return Fail();
        fieldProcessing_ = (flags & kFieldOpenFlags) != 0 && height_ >= 480;
        // -1 marks an unknown rate; ReadFrameMs and StreamTimeMs then leave times unscaled.
        nativeRate_ = rate_.Valid() ? rate_.Value() : -1.0;
        openFlags_ = flags;
        state_ = kStateOpen;
        return S_OK;
    }

    HRESULT CloseStream() override {
        converter_.Reset();
        decoder_.reset();
        index_.reset();
        // Ends the life of bitmaps that ReadFrameMs handed out from this buffer.
        picture_.clear();
        state_ = 0;
        streams_ = 0;
        audio_ = false;
        nativeRate_ = -1.0;
        targetRate_ = 0;
        fieldProcessing_ = false;
        next_ = 0;
        shown_ = -1;
        return S_OK;
    }

    HRESULT PrepareReading(int32_t, int32_t, int32_t) override {
        if ((state_ & kStateOpen) == 0) return VS_E_WRONG_STATE;
        state_ |= kStateReading;
        return S_OK;
    }
    HRESULT EndReading() override {
        if ((state_ & kStateReading) == 0) return VS_E_WRONG_STATE;
        // Only the reading bit goes: the stream stays open and PrepareReading can be called again.
        state_ &= ~kStateReading;
        return S_OK;
    }
    HRESULT QueryAudio() override {
        if ((state_ & kStateOpen) == 0) return VS_E_WRONG_STATE;
        return audio_ ? S_OK : E_FAIL;
    }

protected:
    ~AviStream() override {
        if ((state_ & kStateReading) != 0) EndReading();
        CloseStream();
    }

    HRESULT StreamInfoOf(StreamInfo* info) override {
        if ((state_ & kStateOpen) == 0) return VS_E_WRONG_STATE;
        ClearStreamInfo(info);
        info->flags = 0x41F;
        info->mediaType = 1;
        info->formatFlags = audio_ ? 0 : 4;
        info->validRect = DibRect{0, 0, width_, height_};
        info->displayRect = info->validRect;
        info->width = width_;
        info->height = height_;
        // Each frame counts as two when fields are processed; a target rate, where set, replaces
        // the result either way.
        double rate = fieldProcessing_ ? nativeRate_ * 2 : nativeRate_;
        if (targetRate_ > 0 && rate != 0) rate = targetRate_;
        info->frameRate = rate;
        info->fieldOrder = 0;
        int64_t end = 0;
        // Gives the end already scaled to the target rate, so the duration agrees with the frame
        // rate above.
        StreamTimeMs(2, &end);
        info->durationMs = end;
        return S_OK;
    }

    // Kind 1 is the start of the stream and kind 2 its end; for any other kind the call succeeds
    // and leaves *time as it was.
    HRESULT StreamTimeMs(int32_t kind, int64_t* time) override {
        if ((state_ & kStateOpen) == 0) return VS_E_WRONG_STATE;
        int64_t t = 0;
        if (kind == 1)
            t = index_->SampleToTime(index_->Start());
        else if (kind == 2)
            t = index_->SampleToTime(index_->Start() + index_->Length());
        else
            return S_OK;
        // The number of frames stays and their length changes: 10000 ms at 25 frames per second
        // become 5000 ms at a target rate of 50.
        if (targetRate_ > 0 && nativeRate_ > 0) t = static_cast<int64_t>(nativeRate_ * static_cast<double>(t) / targetRate_);
        *time = t;
        return S_OK;
    }

    HRESULT ReadFrameMs(int64_t* position, int64_t* duration, BitmapInfoHeader** bitmap, int32_t /*value*/,
                        uint32_t flags) override {
        if (bitmap == nullptr || position == nullptr) return E_POINTER;
        if ((state_ & kStateReading) == 0) return VS_E_WRONG_STATE;
        *bitmap = nullptr;
        const int64_t asked = *position;
        bool decoded = false;
        {
            std::lock_guard<std::mutex> hold(g_aviLock);
            int64_t p = asked;
            if (targetRate_ > 0 && nativeRate_ > -1.0) {
                // Finds the frame number at the target rate, then that frame's time in the file.
                // With target 50 and native 25, 100 ms is frame 5, which gives 5 × 40 + 1 = 201
                // ms. The added millisecond guards against truncation: at 30 frames per second
                // frame 1 starts at 33.3 ms, and 33 would still be frame 0.
                const auto n = static_cast<int64_t>(static_cast<double>(p) * targetRate_ / 1000.0);
                p = static_cast<int64_t>(static_cast<double>(n) * 1000.0 / nativeRate_ + 1.0);
            }
            // A negative number means no sample at this time. For a position of 0 or more the last
            // one is taken; a negative position stays without a sample and ends in E_FAIL.
            int64_t sample = index_->TimeToSample(p);
            // Past the end the last frame shows: object lengths are rounded up.
            if (sample < 0 && p >= 0) sample = index_->Length() - 1;
            if ((flags & kReadKeyFrame) != 0 && sample >= 0) {
                // Steps back to the key frame at or before the sample, so the picture may be
                // earlier than the position asked for.
                const int64_t key = index_->KeyFrame(sample, media::KeySearch::Previous);
                ReaderTrace("Requested sample: %9ld, Nearest key sample: %9ld\n", static_cast<long>(sample),
                            static_cast<long>(key));
                sample = key;
            }
            decoded = sample >= 0 && Decode(sample);
        }
        if (!decoded) return E_FAIL;
        // The buffer begins with its bitmap header, so the caller gets a pointer into picture_,
        // not a copy.
        auto* frame = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        const uint32_t field =
            fieldProcessing_ ? GetFieldConversionFlags(openFlags_, kTimeUnitMilliseconds, asked, nativeRate_) : 0;
        if (field != 0) {
            BitmapInfoHeader* out = nullptr;
            if (FAILED(converter_.Convert(frame, frame, &out, field))) return E_FAIL;
            frame = out;
        }
        *bitmap = frame;
        // Whole-number division: 30000/1001 counts as 29 frames per second and gives 34 ms.
        // Without a target rate, a rate that is unknown or below 1 leaves *duration unchanged.
        if (duration != nullptr) {
            if (targetRate_ > 0) {
                *duration = static_cast<int64_t>(1000.0 / targetRate_);
            } else if (rate_.num > 0 && rate_.den > 0 && rate_.num / rate_.den > 0) {
                *duration = 1000 / (rate_.num / rate_.den);
            }
        }
        return S_OK;
    }

private:
    HRESULT Fail() {
        CloseStream();
        return E_FAIL;
    }

    // Decodes sample `n` into the picture: the next one by reading on,
    // another by a seek (back to its key frame, decoding up to it).
    bool Decode(int64_t n) {
        // shown_ is the sample now in the picture and next_ the one the decoder delivers next, -1
        // standing for none or unknown. Reading 10, 11, 11, 5 in turn seeks at most for 10 and 5,
        // reads on for 11 and does nothing for its repeat.
        if (n == shown_ && !picture_.empty() && shown_ >= 0) return true;
        if (n != next_ && decoder_->SeekToFrame(n)) return false;
        next_ = n;
        media::VideoFrame frame;
        if (decoder_->NextFrame(frame)) {
            // Forgetting the shown sample too makes a later request for it decode again.
            shown_ = -1;
            next_ = -1;  // unknown: the next read seeks
            return false;
        }
        StoreFrameInStreamPicture(frame, picture_);
        shown_ = n;
        next_ = n + 1;
        return true;
    }

    ProjektInfo* project_ = nullptr;
    std::unique_ptr<media::VideoDecoder> decoder_;
    std::unique_ptr<media::StreamIndex> index_;
    video_export::FrameFormatConverter converter_;
    std::vector<uint8_t> picture_;
    uint32_t state_ = 0;
    int streams_ = 0;
    bool audio_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    media::Rational rate_;
    double nativeRate_ = -1.0;
    double targetRate_ = 0;
    bool fieldProcessing_ = false;
    uint32_t openFlags_ = 0;
    int64_t next_ = 0;
    int64_t shown_ = -1;
};

}  // namespace

IUnknown* CreateAviStreamReader() {
    auto* reader = new (std::nothrow) AviStream;
    if (reader == nullptr) return nullptr;
    // This reference belongs to the caller, who gives it back with Release.
    reader->AddRef();
    return static_cast<IQZVideoStream*>(reader);
}
