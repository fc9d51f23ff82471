/*
 * Reads the pictures of MP4/MOV, AVI and MPEG transport files through the platform's video decoder
 * and hands them out as 24-bit bitmaps. Probing goes by content and is cached; opening collects
 * the stream's facts once, and from then on decoder_ being set is the sign that the reader is
 * open. A read turns milliseconds into a frame number, and Decode then either reads forward or
 * seeks, writing into a single picture that the next decoded frame overwrites. When opening fails,
 * the reason is kept for GetDiagnostic until the next attempt.
 */
#include "engine/video/streams/movie_stream.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/readers/file_answers.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/streams/stream_picture.h"
#include "model/media/file_kinds.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/media_subtypes.h"
#include "platform/media/media_probe.h"
#include "platform/media/video_decoder.h"

namespace {

namespace media = plat::media;

// A forward read from the next frame is cheaper than a seek up to this far.
constexpr int64_t kForwardReadLimit = 30;

// The containers this reader stands for in the import table (MP4/MOV/3GP,
// AVI, MPEG transport streams). FFmpeg recognises files by their content, so
// a picture of another kind named ".mp4" would otherwise reach decoders this
// reader was never meant to drive (and some of them crash on damaged input).
bool IsMovieContainer(const std::string& format) {
    // Compared as a whole: the long name is the single name FFmpeg gives its MOV and MP4 demuxer,
    // not a list to be split.
    return format == "mov,mp4,m4a,3gp,3g2,mj2" || format == "avi" || format == "mpegts";
}

// A file with a picture stream in one of the movie containers (bounded probing).
int32_t ProbeMovieFile(const char* path) {
    // Limits of 1 MiB, one second of analysis and two seconds in all keep a large or slow file
    // from holding up the import.
    media::OpenOptions bounds;
    bounds.probeBytes = 1 << 20;
    bounds.analyzeMicros = 1'000'000;
    bounds.timeoutMs = 2'000;
    media::MediaInfo info;
    // Probe reports an error as true, so the order matters: info is looked at only after a probe
    // that succeeded.
    return media::Probe(path, info, bounds) || info.bestVideo < 0 || !IsMovieContainer(info.format)
               ? 0
               : kFileKindImportModule;
}

class MovieStream final : public VideoStream, public IQZStatus {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out != nullptr && iid == IID_IQZStatus) {
            *out = static_cast<IQZStatus*>(this);
            // The caller receives a counted reference of its own and has to release it.
            AddRef();
            return S_OK;
        }
        return VideoStream::QueryInterface(iid, out);
    }
    // Both base classes declare the counting methods; sending them to VideoStream gives the object
    // one count, whichever interface is used.
    ULONG AddRef() override { return VideoStream::AddRef(); }
    ULONG Release() override { return VideoStream::Release(); }

    // The outputs are cleared before the path is checked, so they hold 0 on failure too. A file
    // that is not a movie gives S_FALSE, which is still a success code; callers have to compare
    // with S_OK or look at the kind.
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        if (reserved != nullptr) *reserved = 0;
        if (kind != nullptr) *kind = 0;
        if (path == nullptr) return E_POINTER;
        // The table asks each reader object about the same files: one answer for all.
        static FileAnswerCache answers(ProbeMovieFile);
        const int32_t found = answers.Get(path);
        if (kind != nullptr) *kind = found;
        return found != 0 ? S_OK : S_FALSE;
    }

    HRESULT OpenStream(const char* path, GUID subtype, uint32_t /*flags*/) override {
        // A null path leaves an open stream alone. From Close on, every failure leaves the reader
        // closed, and the two diagnostic fields describe this attempt only.
        if (path == nullptr) return E_POINTER;
        Close();
        missing_ = 0;
        fourCC_ = 0;
        // Pictures go out as 24-bit RGB; no other layout is offered.
        if (subtype != MEDIASUBTYPE_RGB24 && subtype != GUID_NULL) return E_INVALIDARG;
        // One open of the demuxer and decoder; the file is probed again only
        // to explain a failure (pooled readers are opened again and again).
        auto decoder = std::make_unique<media::VideoDecoder>();
        // The decoder delivers BGRA, which StoreFrameInStreamPicture puts into the outgoing
        // picture. Decode holds one decoded frame at a time.
        media::VideoOptions options;
        options.threads = 1;
        options.layout = media::PixelLayout::Bgra;
        options.poolFrames = 2;
        // The decoder is still a local here, so an early return destroys it and decoder_ stays
        // empty.
        if (const media::MediaError e = decoder->Open(path, options)) {
            Explain(path, e.code);
            return E_FAIL;
        }
        const media::MediaInfo& info = decoder->Info();
        // Checked before the first picture is decoded.
        if (!IsMovieContainer(info.format)) {
            missing_ |= 1u << kNoVideoFormat;
            return E_FAIL;
        }
        // Tested before MakeStreamPicture allocates a picture of this size.
        if (decoder->Stream().width > kMaxDibSide || decoder->Stream().height > kMaxDibSide) {
            missing_ |= 1u << kNoVideoFormat;
            return E_FAIL;
        }
        hasAudio_ = info.bestAudio >= 0;
        formatFlags_ = 0;
        if (decoder->Stream().codec == "h264" || decoder->Stream().codec == "mpeg4")
            formatFlags_ |= kFormatCodecKitDecoded;
        if (info.format == "mpegts") formatFlags_ |= kFormatTransportFile;
        const media::StreamInfo& s = decoder->Stream();
        width_ = s.width;
        height_ = s.height;
        // The fallbacks keep later divisions and conversions meaningful: 25 frames a second
        // without a valid rate, and square pixels without a display aspect.
        frameRate_ = s.frameRate.Valid() ? s.frameRate.Value() : 25.0;
        aspect_ = s.displayAspect.Valid() ? s.displayAspect.Value() : static_cast<double>(width_) / height_;
        durationMs_ = info.durationMicros > 0 ? info.durationMicros / 1000 : 0;
        // The video stream's own duration goes before that of the container, which may include
        // longer sound. 900000 units of 1/90000 s give 900000 * 1000 / 90000 = 10000 ms.
        if (s.duration > 0 && s.timeBase.Valid())
            durationMs_ = s.duration * 1000 * s.timeBase.num / s.timeBase.den;
        // Without a stored count it is estimated from the duration: 10000 ms at 25 frames a second
        // are 250 frames. Decode lowers the number when the stream turns out shorter.
        frameCount_ = s.frameCount > 0 ? s.frameCount
                                        : static_cast<int64_t>(std::llround(durationMs_ * frameRate_ / 1000.0));
        fieldOrder_ = s.fieldOrder == media::FieldOrder::TopFirst      ? 1
                      : s.fieldOrder == media::FieldOrder::BottomFirst ? 2
                                                                       : 0;
        picture_ = MakeStreamPicture(width_, height_);
        // Set only after all facts are filled in, because the other methods take a non-null
        // decoder_ as proof that those are valid.
        decoder_ = std::move(decoder);
        nextFrame_ = 0;
        shownFrame_ = -1;
        return S_OK;
    }
    HRESULT CloseStream() override {
        Close();
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t, int32_t) override { return decoder_ ? S_OK : VS_E_WRONG_STATE; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT QueryAudio() override {
        if (!decoder_) return VS_E_WRONG_STATE;
        return hasAudio_ ? S_OK : S_FALSE;
    }

    // The reader keeps no state worth restoring: its status block is empty.
    HRESULT GetStatus(void* /*block*/, int64_t* size) override {
        if (size == nullptr) return E_POINTER;
        *size = 0;
        return S_OK;
    }
    HRESULT SetStatus(const void*, int64_t) override { return S_OK; }
    // For the missing items S_OK means that the thing is lacking and S_FALSE that it is not. The
    // FourCC is different: it is copied out as four bytes, and only after an open that failed for
    // want of a decoder.
    HRESULT GetDiagnostic(int32_t item, void* data, int32_t size) override {
        if (item == kVideoFourCC) {
            if (fourCC_ == 0) return S_FALSE;
            if (data == nullptr || size < 4) return E_INVALIDARG;
            std::memcpy(data, &fourCC_, 4);
            return S_OK;
        }
        if (item < kNoFile || item > kNoIndex) return E_INVALIDARG;
        return (missing_ & (1u << item)) != 0 ? S_OK : S_FALSE;
    }

protected:
    Description Describe() const override {
        const VideoReaderDescription* d = FindVideoReaderDescription("CAviDSStream");
        return {d->classId, d->kind, d->extensions, d->displayName};
    }
    HRESULT StreamInfoOf(StreamInfo* info) override {
        if (!decoder_) return VS_E_WRONG_STATE;
        // cbSize belongs to the caller and has to survive the clearing of the structure.
        const uint32_t size = info->cbSize;
        std::memset(info, 0, sizeof *info);
        info->cbSize = size;
        info->flags = kStreamInfoValidRect | kStreamInfoFrameRate | kStreamInfoAspect |
                      (fieldOrder_ != 0 ? kStreamInfoFieldOrder : 0);
        info->mediaType = 1;
        info->validRect = DibRect{0, 0, width_, height_};
        info->fieldOrder = fieldOrder_;
        info->width = width_;
        info->height = height_;
        info->durationMs = durationMs_;
        info->aspectRatio = aspect_;
        info->frameRate = frameRate_;
        info->startMs = 0;
        info->flags |= kStreamInfoFormatFlags;
        info->displayRect = info->validRect;
        info->formatFlags = kFormatDisplaySize | formatFlags_;
        return S_OK;
    }
    HRESULT ReadFrameMs(int64_t* position, int64_t* /*second*/, BitmapInfoHeader** bitmap, int32_t /*value*/,
                        uint32_t /*flags*/) override {
        if (position == nullptr || bitmap == nullptr) return E_POINTER;
        *bitmap = nullptr;
        if (!decoder_) return VS_E_WRONG_STATE;
        if (*position < 0) return E_INVALIDARG;
        // The frame shown at the position; past the end the last one.
        int64_t wanted = static_cast<int64_t>(std::floor(static_cast<double>(*position) * frameRate_ / 1000.0 + 1e-6));
        // At 25 frames a second 401 ms gives 10.025 and so frame 10; the small addition above
        // keeps a product just under a whole number from slipping to the frame before. A count of
        // 0 means unknown and sets no upper limit.
        if (frameCount_ > 0) wanted = std::min(wanted, frameCount_ - 1);
        // Asking for the shown frame again costs no decoding. The bitmap handed out points into
        // picture_, so its content lasts only until another frame is decoded or the stream is
        // closed.
        if (wanted != shownFrame_ && !Decode(wanted)) return E_FAIL;
        *bitmap = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        return S_OK;
    }
    HRESULT StreamTimeMs(int32_t kind, int64_t* time) override {
        if (!decoder_) return VS_E_WRONG_STATE;
        if (kind == 1) *time = 0;
        else if (kind == 2) *time = durationMs_;
        else return E_INVALIDARG;
        return S_OK;
    }

private:
    // Apart from kVideoFourCC, which is answered from fourCC_, the values are bit numbers in
    // missing_ as well as the item numbers callers pass in.
    enum Item : int32_t {
        kVideoFourCC = 1,
        kNoFile = 2,
        kNoVideoHeader = 3,
        kNoVideoFormat = 4,
        kNoIndex = 7,
    };

    // Packs the first four letters in upper case with the first in the lowest byte: "h264" becomes
    // 0x34363248. Longer names are cut, so "mpeg4" becomes MPEG, and shorter ones are filled with
    // spaces.
    static uint32_t FourCCOf(const std::string& codec) {
        uint32_t code = 0;
        for (size_t i = 0; i < 4; ++i) {
            // The cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF.
            const char c = i < codec.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(codec[i]))) : ' ';
            code |= static_cast<uint32_t>(static_cast<uint8_t>(c)) << (8 * i);
        }
        return code;
    }

    // What the file lacks, or the FourCC of a video no decoder here takes.
    void Explain(const char* path, media::MediaErrc code) {
        // Only a missing decoder leads to a second probe, which finds the codec's tag. If that
        // probe fails as well, the case ends in the last branch and counts as a missing file.
        media::MediaInfo info;
        if (code == media::MediaErrc::NoStream) {
            missing_ |= 1u << kNoVideoHeader;
        } else if (code == media::MediaErrc::NoDecoder && !media::Probe(path, info) && info.bestVideo >= 0) {
            const media::StreamInfo& video = info.streams[static_cast<size_t>(info.bestVideo)];
            fourCC_ = video.codecTag != 0 ? video.codecTag : FourCCOf(video.codec);
        } else if (code == media::MediaErrc::Damaged || code == media::MediaErrc::NoProgress) {
            missing_ |= 1u << kNoVideoFormat;
        } else {
            missing_ |= 1u << kNoFile;
        }
    }

    // Sizes, rate and duration stay as they were; they are not handed out while decoder_ is empty.
    void Close() {
        decoder_.reset();
        picture_.clear();
        shownFrame_ = -1;
        nextFrame_ = 0;
    }

    // Decodes frame `n` (or the last one before the stream ends) into the picture.
    bool Decode(int64_t n) {
        // With nextFrame_ at 10, frames 10 to 40 are reached by reading on, while 9 or 41 need a
        // seek.
        if (n < nextFrame_ || n > nextFrame_ + kForwardReadLimit) {
            if (decoder_->SeekToFrame(n)) return false;
            nextFrame_ = n;
        }
        bool got = false;
        while (true) {
            media::VideoFrame frame;
            if (media::MediaError e = decoder_->NextFrame(frame)) {
                // A stream shorter than its container said: the last frame stands.
                if (e.code == media::MediaErrc::OutOfRange && (got || shownFrame_ >= 0)) {
                    // If the container promised 250 frames and the last one decoded was 247, the
                    // count becomes 248 and later requests are limited to frame 247. When this
                    // call decoded nothing, the true end is not known and the count stays.
                    frameCount_ = got ? shownFrame_ + 1 : frameCount_;
                    return true;
                }
                return false;
            }
            // Taken from the frame itself rather than counted up, since a seek or a gap in the
            // stream may deliver another number than expected.
            nextFrame_ = frame.Number() + 1;
            if (frame.Number() >= n || nextFrame_ > n) {
                StoreFrameInStreamPicture(frame, picture_);
                // Remembers the frame asked for, not the one delivered: if n is missing in the
                // stream, the following picture stands for it and a repeated request does not
                // decode again.
                shownFrame_ = n;
                return true;
            }
            // Frames on the way are stored too, because each of them may prove to be the last one
            // the stream has.
            StoreFrameInStreamPicture(frame, picture_);
            shownFrame_ = frame.Number();
            got = true;
        }
    }

    ~MovieStream() override = default;

    std::unique_ptr<media::VideoDecoder> decoder_;
    std::vector<uint8_t> picture_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t fieldOrder_ = 0;
    double frameRate_ = 25.0;
    double aspect_ = 0.0;
    int64_t durationMs_ = 0;
    int64_t frameCount_ = 0;
    // The number the decoder is expected to deliver next, whereas shownFrame_ names the content of
    // picture_, with -1 for none. After a seek the two need not be neighbours.
    int64_t nextFrame_ = 0;
    int64_t shownFrame_ = -1;
    bool hasAudio_ = false;
    uint32_t formatFlags_ = 0;
    uint32_t missing_ = 0;
    uint32_t fourCC_ = 0;
};

}  // namespace

// The caller gets the reader with one reference and must release it. The cast goes through
// IQZVideoStream to say which of the two bases supplies the IUnknown.
IUnknown* CreateMovieStreamReader() {
    auto* reader = new MovieStream;
    reader->AddRef();
    return static_cast<IQZVideoStream*>(reader);
}
