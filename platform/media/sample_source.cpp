/*
 * Serves one stream of a media file as timed, uncompressed samples: pictures as bottom-up 24-bit
 * BGR or packed YUY2, sound as 16-bit PCM. Open picks the decoder and works out the whole sample
 * format. NextSample then decodes into one buffer that is reused from call to call, while
 * NextPictureInto puts a picture, header in front, into memory the caller gives. Seek moves the
 * decoder and records the position as the zero point from which later samples' times are counted.
 * Format, Stream and Info read the open source directly and so need a successful Open first.
 */
#include "platform/media/sample_source.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include "platform/media/audio_decoder.h"
#include "platform/media/video_decoder.h"

namespace plat::media {

namespace {

constexpr int64_t kUnitsPerSecond = 10'000'000;  // 100-ns units
constexpr int kAudioChunk = 4096;                // sample frames per audio sample
// Two times below this limit can be added or subtracted in 64 bits without overflow.
constexpr int64_t kUnitsLimit = int64_t{1} << 60;  // beyond any file's times (3650 years)

// Appends the lowest bytes of v, low byte first: 40 in 4 bytes gives 40, 0, 0, 0. At most 4 bytes,
// since a 32-bit value cannot be shifted by 32.
void PutLe(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A 40-byte bitmap header: size, width, height, planes, bit count,
// compression, image size, resolution and colour counts (0).
std::vector<uint8_t> BitmapHeader(int width, int height, int bits, uint32_t compression, size_t imageSize) {
    std::vector<uint8_t> b;
    PutLe(b, 40, 4);
    PutLe(b, uint32_t(width), 4);
    // A positive height means bottom row first for RGB, which is why NextPictureInto fills those
    // rows upwards.
    PutLe(b, uint32_t(height), 4);
    PutLe(b, 1, 2);
    PutLe(b, uint32_t(bits), 2);
    PutLe(b, compression, 4);
    PutLe(b, uint32_t(imageSize), 4);
    // The fields above take 24 bytes; the remaining 16 are filled with zeros.
    b.resize(40, 0);
    return b;
}

// Greatest common divisor by Euclid's method: (720, 576) goes to (576, 144), then (144, 0), and
// gives 144.
int64_t Reduce(int64_t a, int64_t b) { return b ? Reduce(b, a % b) : a; }

}  // namespace

// Exists only after a successful Open. Just one of the two decoders is opened, as `video` says,
// and Facts reads from that one.
struct SampleSource::Impl {
    SampleFormat format;
    TimeFormat timeFormat = TimeFormat::MediaTime;
    bool video = true;
    VideoDecoder videoDec;
    AudioDecoder audioDec;
    // Empty until the first sample is asked for. The next NextSample overwrites it, so a caller
    // must be done with a sample's data by then.
    std::vector<uint8_t> buffer;  // the sample handed out last (a picture after its header)
    MediaInfo info;
    // Subtracted from the times of each sample, whichever time format is set.
    int64_t base = 0;             // 100-ns time of the last seek
    size_t rowBytes = 0;
    size_t headerBytes = 0;

    const StreamInfo& Facts() const { return video ? videoDec.Stream() : audioDec.Stream(); }
    // Falls back to 25 pictures a second, so that the time sums never divide by a missing rate.
    Rational Rate() const {
        const Rational r = Facts().frameRate;
        return r.Valid() ? r : Rational{25, 1};
    }
    // Scaled from the picture's number rather than by adding up rounded frame times, so nothing
    // drifts: at 30000/1001 picture 3 starts at 1001000, where three times 333667 would give
    // 1001001.
    int64_t FrameTime(int64_t n) const {
        const Rational r = Rate();
        return av_rescale(n, kUnitsPerSecond * r.den, r.num);
    }
    // Whether pictures are placed by their own times: a variable-rate stream.
    bool OwnTimes() const { return video && Facts().variableFrameRate && Facts().timeBase.Valid(); }
    // 100-ns units from the stream's start of a time in the stream's time
    // base; false for a time no file of sane length holds.
    bool UnitsOf(int64_t pts, int64_t& units) const {
        const StreamInfo& s = Facts();
        int64_t ticks = 0;
        // Both times come from the file, so the subtraction is checked for overflow.
        if (pts == AV_NOPTS_VALUE || __builtin_sub_overflow(pts, s.startTime, &ticks)) return false;
        // With a time base of 1/90000, 3003 ticks become 333667 units. The value may be written
        // even when the answer is false, so callers must test the answer before using it.
        units = av_rescale(ticks, kUnitsPerSecond * s.timeBase.num, s.timeBase.den);
        return units > -kUnitsLimit && units < kUnitsLimit;
    }
    bool MakeBuffer() {
        // Called before every sample but allocates only once. After a failed allocation the buffer
        // is still empty, and the next call tries again.
        if (!buffer.empty()) return true;
        try {
            buffer.resize(headerBytes + format.sampleSize);
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::copy(format.bitmapHeader.begin(), format.bitmapHeader.end(), buffer.begin());
        return true;
    }
};

SampleSource::SampleSource() = default;
SampleSource::~SampleSource() = default;

MediaError SampleSource::Open(const std::string& path, StreamKind kind, SampleSubtype subtype,
                              const OpenOptions& options) {
    // The old source goes first and the new one is stored only at the very end, so a failed Open
    // leaves no file open.
    impl_.reset();
    const bool video = kind == StreamKind::Video;
    // Pcm16 goes with sound and every other subtype with pictures; equal truth values here mean a
    // mismatch.
    if ((kind != StreamKind::Video && kind != StreamKind::Audio) || video == (subtype == SampleSubtype::Pcm16))
        return MakeMediaError(MediaErrc::InvalidArgument, path, "subtype does not suit the stream");
    auto m = std::make_unique<Impl>();
    m->video = video;
    SampleFormat& f = m->format;
    f.subtype = subtype;
    if (video) {
        VideoOptions o;
        o.open = options;
        o.layout = subtype == SampleSubtype::Rgb24 ? PixelLayout::Bgr24 : PixelLayout::Yuv420;
        o.poolFrames = 1;  // each picture is copied out at once
        if (MediaError e = m->videoDec.Open(path, o)) return e;
        const StreamInfo& s = m->videoDec.Stream();
        f.width = s.width;
        f.height = s.height;
        if (s.frameRate.Valid()) f.avgTimePerFrame = m->FrameTime(1);  // rounded: 333667 for NTSC
        if (s.displayAspect.Valid()) {
            f.aspectX = s.displayAspect.num;
            f.aspectY = s.displayAspect.den;
        } else {
            // Without a stated aspect the pixels count as square and the size itself is reduced:
            // 720 x 576 gives 5:4.
            const int64_t g = Reduce(s.width, s.height);
            f.aspectX = int(s.width / g);
            f.aspectY = int(s.height / g);
        }
        // 0x1 is set for both interlaced orders, 0x4 is added when the top field comes first, and
        // -1 stands for an unknown order.
        switch (s.fieldOrder) {
            case FieldOrder::Progressive: f.interlaceFlags = 0; break;
            case FieldOrder::TopFirst: f.interlaceFlags = 0x1 | 0x4; break;
            case FieldOrder::BottomFirst: f.interlaceFlags = 0x1; break;
            case FieldOrder::Unknown: f.interlaceFlags = -1; break;
        }
        if (subtype == SampleSubtype::Rgb24) {
            // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
            m->rowBytes = (size_t(f.width) * 3 + 3) & ~size_t(3);
            f.sampleSize = m->rowBytes * f.height;
            f.bitmapHeader = BitmapHeader(f.width, f.height, 24, 0, f.sampleSize);
        } else {
            // Two pixels share 4 bytes, and an odd width is rounded up to a full pair: 5 pixels
            // take 12 bytes.
            m->rowBytes = size_t((f.width + 1) / 2) * 4;
            f.sampleSize = m->rowBytes * f.height;
            f.bitmapHeader = BitmapHeader(f.width, f.height, 16, 0x32595559 /* "YUY2" */, f.sampleSize);
        }
    } else {
        AudioOptions o;
        o.open = options;
        o.layout = SampleLayout::Int16;
        if (MediaError e = m->audioDec.Open(path, o)) return e;
        const int ch = m->audioDec.Channels();
        const int rate = m->audioDec.SampleRate();
        f.wave = {kWaveFormatPcm, uint16_t(ch), uint32_t(rate), uint32_t(rate * ch * 2), uint16_t(ch * 2), 16, {}};
        // The size of a full block, 16384 bytes for stereo; a shorter read is reported by the
        // sample's own size.
        f.sampleSize = size_t(kAudioChunk) * ch * 2;
    }
    // The sample buffer is made with the first sample (a file that claims a
    // large picture and holds none costs nothing), then kept: no allocation
    // per sample. Pictures keep their header in front.
    m->info = video ? m->videoDec.Info() : MediaInfo{};
    // sampleSize leaves the header out, so MakeBuffer adds the two. For sound this stays 0.
    if (video) m->headerBytes = f.bitmapHeader.size();
    impl_ = std::move(m);
    return {};
}

const SampleFormat& SampleSource::Format() const { return impl_->format; }
const StreamInfo& SampleSource::Stream() const { return impl_->Facts(); }
const MediaInfo& SampleSource::Info() const { return impl_->info; }

bool SampleSource::IsFormatSupported(TimeFormat format) const {
    return format == TimeFormat::MediaTime || (impl_ && impl_->video);
}

// Changes how Seek reads its position and what Duration answers for pictures; sample times stay in
// 100-ns units.
MediaError SampleSource::SetTimeFormat(TimeFormat format) {
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    if (!IsFormatSupported(format)) return MakeMediaError(MediaErrc::InvalidArgument, "", "sound has no frames");
    impl_->timeFormat = format;
    return {};
}

TimeFormat SampleSource::GetTimeFormat() const { return impl_ ? impl_->timeFormat : TimeFormat::MediaTime; }

int64_t SampleSource::Duration() const {
    if (!impl_) return 0;
    const StreamInfo& s = impl_->Facts();
    if (impl_->video && impl_->timeFormat == TimeFormat::Frame) return s.frameCount;
    // The stream's own duration is preferred; a frame count times the rate stands in for it, and 0
    // means neither is known.
    if (s.duration > 0 && s.timeBase.Valid()) return av_rescale(s.duration, kUnitsPerSecond * s.timeBase.num, s.timeBase.den);
    if (impl_->video && s.frameCount > 0) return impl_->FrameTime(s.frameCount);
    return 0;
}

MediaError SampleSource::Seek(int64_t position) {
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    Impl& m = *impl_;
    if (position < 0) return MakeMediaError(MediaErrc::OutOfRange, "", "position " + std::to_string(position));
    if (m.video && m.timeFormat == TimeFormat::MediaTime && m.OwnTimes()) {
        // The picture whose display time covers the position.
        const StreamInfo& s = m.Facts();
        int64_t pts = 0;
        // The reverse of UnitsOf, checked because a large position on top of the start time could
        // overflow.
        if (__builtin_add_overflow(s.startTime, av_rescale(position, s.timeBase.den, kUnitsPerSecond * s.timeBase.num),
                                   &pts))
            return MakeMediaError(MediaErrc::OutOfRange, "", "position " + std::to_string(position));
        if (MediaError e = m.videoDec.SeekToTime(pts)) return e;
        m.base = position;
        return {};
    }
    if (m.video) {
        const int64_t frame = m.timeFormat == TimeFormat::Frame
                                  ? position
                                  : av_rescale_rnd(position, m.Rate().num, kUnitsPerSecond * m.Rate().den,
                                                   AV_ROUND_DOWN);  // the frame showing then
        if (MediaError e = m.videoDec.SeekToFrame(frame)) return e;
        // The base is the position asked for, not the picture's start, so the first sample may
        // begin below zero: at 25 a second, 500000 falls in picture 1, which then runs from
        // -100000 to 300000.
        m.base = m.timeFormat == TimeFormat::Frame ? m.FrameTime(position) : position;
        return {};
    }
    // Rounded down to the sample sounding then: at 48 kHz position 1000 is sample 4.8, so reading
    // starts at 4.
    const int64_t sample = av_rescale_rnd(position, m.audioDec.SampleRate(), kUnitsPerSecond, AV_ROUND_DOWN);
    if (MediaError e = m.audioDec.SeekToSample(sample)) return e;
    m.base = position;
    return {};
}

MediaError SampleSource::NextSample(MediaSample& out) {
    out = {};
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    Impl& m = *impl_;
    if (!m.MakeBuffer()) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
    if (!m.video) {
        const int rate = m.audioDec.SampleRate();
        // Taken before Read, so that it marks where this block begins.
        const int64_t first = m.audioDec.Position();
        int got = 0;
        if (MediaError e = m.audioDec.Read(m.buffer.data(), kAudioChunk, got)) return e;
        out.data = m.buffer.data();
        out.size = size_t(got) * m.format.wave.blockAlign;
        out.start = av_rescale_rnd(first, kUnitsPerSecond, rate, AV_ROUND_DOWN) - m.base;
        // Worked out from the running sample count with the same rounding as a start, so a block
        // ends exactly where one starting at that sample begins.
        out.end = av_rescale_rnd(first + got, kUnitsPerSecond, rate, AV_ROUND_DOWN) - m.base;
        return {};
    }
    return NextPictureInto(m.buffer.data(), out);
}

// `packed` must have room for the header and sampleSize bytes. `out.data` points past the header
// into that memory, so the caller's buffer must outlive the sample.
MediaError SampleSource::NextPictureInto(uint8_t* packed, MediaSample& out) {
    out = {};
    if (!impl_ || !impl_->video) return MakeMediaError(MediaErrc::InvalidArgument, "", "no picture source open");
    Impl& m = *impl_;
    const int w = m.format.width, h = m.format.height;
    uint8_t* dst = packed + m.headerBytes;
    int64_t number = 0, pts = 0;
    VideoFrame frame;
    if (m.format.subtype == SampleSubtype::Rgb24) {
        // Converted straight into the bottom-up rows: the top row is the last one.
        if (MediaError e = m.videoDec.NextFrameInto(dst + size_t(h - 1) * m.rowBytes, -static_cast<int>(m.rowBytes),
                                                    number, pts))
            return e;
    } else {
        if (MediaError e = m.videoDec.NextFrame(frame)) return e;
        number = frame.Number();
        pts = frame.Pts();
        for (int y = 0; y < h; ++y) {
            const uint8_t* py = frame.Plane(0) + size_t(y) * frame.Stride(0);
            // The source has one chroma row for two picture rows, so rows 0 and 1 both take chroma
            // row 0.
            const uint8_t* pu = frame.Plane(1) + size_t(y / 2) * frame.Stride(1);
            const uint8_t* pv = frame.Plane(2) + size_t(y / 2) * frame.Stride(2);
            uint8_t* d = dst + size_t(y) * m.rowBytes;
            for (int x = 0; x < w; x += 2, d += 4) {
                d[0] = py[x];
                d[1] = pu[x / 2];
                // In an odd width the last pair repeats the last pixel's luma instead of reading
                // past it.
                d[2] = py[std::min(x + 1, w - 1)];
                d[3] = pv[x / 2];
            }
        }
    }
    // The source's own buffer got its header in MakeBuffer; other memory needs it with each
    // picture.
    if (packed != m.buffer.data()) std::copy(m.format.bitmapHeader.begin(), m.format.bitmapHeader.end(), packed);
    // By its number at a constant rate (AVI's chunk times are not picture
    // times), by its own time in a variable-rate file, where it lasts until
    // the next picture starts (or the stream ends).
    const StreamInfo& s = m.Facts();
    const int64_t frameTime = m.format.avgTimePerFrame ? m.format.avgTimePerFrame : m.FrameTime(1);
    int64_t start = m.FrameTime(number), end = start + frameTime, own = 0;
    // A picture whose own time is missing or out of range keeps the times from its number.
    if (m.OwnTimes() && m.UnitsOf(pts, own)) {
        start = own;
        end = start + frameTime;
        int64_t next = 0, units = 0;
        // An empty error means the next picture's time is known. It is used only if later than
        // this one's, so a sample never ends before it starts; otherwise the nominal frame time
        // stays.
        if (!m.videoDec.PeekTime(next)) {
            if (next > pts && m.UnitsOf(next, units)) end = units;
        } else if (s.duration > 0 && m.UnitsOf(s.startTime + s.duration, units) && units > start) {
            end = units;  // the last picture shows to the stream's end
        }
    }
    out.data = dst;
    out.size = m.format.sampleSize;
    out.start = start - m.base;
    out.end = end - m.base;
    return {};
}

}  // namespace plat::media
