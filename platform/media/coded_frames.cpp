/*
 * Hands out the undecoded packets of one video stream by picture number. Open fills the stream
 * facts and expects picture 0 first; ReadAt turns a time into a number and passes it to ReadFrame,
 * which seeks when that number is not the expected one and then reads packets until the numbers
 * match. The bytes handed out lie in the one packet Impl holds, so the next read or Close ends
 * their life. ReadDvFrameHeader keeps no state and just examines the bytes it is given.
 */
#include "platform/media/coded_frames.h"

#include <cmath>

#include "platform/media/demux.h"

namespace plat::media {

DvFrameHeader ReadDvFrameHeader(const uint8_t* data, size_t size) {
    DvFrameHeader h;
    // Both sizes are whole 80-byte blocks (1500 or 1800), so the fixed offsets read below stay
    // inside the buffer.
    if (!data || (size != 120000 && size != 144000)) return h;
    // The first block of the frame is its header block (section type 0), with
    // the 50-field bit in its fourth byte.
    if ((data[0] >> 5) != 0) return h;
    const bool pal = (data[3] & 0x80) != 0;
    // Flag and size must agree: a set bit in a 120000-byte frame leaves the header invalid.
    if (pal != (size == 144000)) return h;
    h.valid = true;
    h.pal = pal;
    // The video control pack (0x61) in the video auxiliary blocks: its
    // display mode 2 is 16:9, and mode 7 too in a frame without a set type.
    const uint8_t* vsc = data + 80 * 5 + 48 + 5;
    const unsigned appliedType = data[4] & 0x07;
    // Without the 0x61 pack the header is still valid and wide stays false.
    if (vsc[0] == 0x61) h.wide = (vsc[2] & 0x07) == 0x02 || (appliedType == 0 && (vsc[2] & 0x07) == 0x07);
    return h;
}

struct CodedFrameReader::Impl {
    std::unique_ptr<detail::Input> input = std::make_unique<detail::Input>();
    detail::Input& in() { return *input; }
    const detail::Input& in() const { return *input; }
    std::unique_ptr<AVPacket, detail::PacketFree> packet{av_packet_alloc()};
    CodedStreamFacts facts;
    int stream = -1;
    int64_t next = -1;  // the index the next packet in the file has; -1: unknown
    bool open = false;

    // Rounds to the nearest picture because a coarse time base cuts times short: at 30000/1001
    // pictures a second and a 1/1000 base, picture 1 may carry 33, which is 0.989 pictures and
    // must give 1. A packet with neither time gives -1.
    int64_t IndexOf(const AVPacket* p) const {
        const int64_t t = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        if (t == AV_NOPTS_VALUE) return -1;
        const AVStream* s = in().Format()->streams[stream];
        const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        return av_rescale_q_rnd(t - start, s->time_base, AVRational{facts.frameRate.den, facts.frameRate.num},
                                AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }

    // The next packet of the video stream; false at the end or on an error.
    MediaError NextPacket() {
        for (;;) {
            av_packet_unref(packet.get());
            // Each packet gets the full time bound, so passing over many packets of other streams
            // does not use it up.
            in().Rearm();
            const int err = av_read_frame(in().Format(), packet.get());
            if (err == AVERROR_EOF) return MakeMediaError(MediaErrc::OutOfRange, in().Path(), "past the last picture");
            if (err < 0) return MakeMediaError(MediaErrc::Damaged, in().Path(), detail::AvErrorText(err));
            if (packet->stream_index == stream) return {};
        }
    }
};

CodedFrameReader::CodedFrameReader() : impl_(std::make_unique<Impl>()) {}
CodedFrameReader::~CodedFrameReader() = default;

MediaError CodedFrameReader::Open(const std::string& path, const OpenOptions& options) {
    // Closing first means a failed Open leaves the reader closed, even if another file was open
    // before.
    Close();
    Impl& m = *impl_;
    if (MediaError e = m.in().Open(path, options)) return e;
    AVFormatContext* f = m.in().Format();
    m.stream = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m.stream < 0) return MakeMediaError(MediaErrc::NoStream, path, "no video stream");
    const AVStream* s = f->streams[m.stream];
    const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    // ReadAt divides by this rate and the seek uses its inverse as a time base, so neither part
    // may be zero or negative.
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 1000)
        return MakeMediaError(MediaErrc::Damaged, path, "no usable frame rate");
    CodedStreamFacts& facts = m.facts;
    facts.codec = avcodec_get_name(s->codecpar->codec_id);
    facts.width = s->codecpar->width;
    facts.height = s->codecpar->height;
    facts.frameRate = {rate.num, rate.den};
    facts.sampleAspect = {s->codecpar->sample_aspect_ratio.num, s->codecpar->sample_aspect_ratio.den};
    if (facts.sampleAspect.den == 0) facts.sampleAspect = {0, 1};
    // With 0 here ReadFrame has no upper limit to check and finds the end by reaching the end of
    // the file.
    facts.frames = s->nb_frames > 0 ? s->nb_frames : 0;
    const AVCodecDescriptor* d = avcodec_descriptor_get(s->codecpar->codec_id);
    facts.allKeyFrames = d && (d->props & AV_CODEC_PROP_INTRA_ONLY);
    m.next = 0;
    m.open = true;
    return {};
}

void CodedFrameReader::Close() {
    Impl& m = *impl_;
    // Input cannot be assigned, so it is replaced whole; destroying the old one closes its file.
    m.input = std::make_unique<detail::Input>();
    av_packet_unref(m.packet.get());
    m.facts = {};
    m.stream = -1;
    m.next = -1;
    m.open = false;
}

bool CodedFrameReader::IsOpen() const { return impl_->open; }
const std::string& CodedFrameReader::Path() const { return impl_->in().Path(); }
const CodedStreamFacts& CodedFrameReader::Facts() const { return impl_->facts; }

MediaError CodedFrameReader::ReadAt(int64_t millis, const uint8_t** data, size_t* size) {
    if (!impl_->open) return MakeMediaError(MediaErrc::InvalidArgument, {}, "no file is open");
    if (millis < 0) return MakeMediaError(MediaErrc::OutOfRange, Path(), "before the first picture");
    const Rational r = impl_->facts.frameRate;
    // A time cut to whole milliseconds still finds its own picture.
    const double index = std::floor(double(millis + 1) * r.num / (1000.0 * r.den));
    // Converting a double beyond the range of int64_t is undefined, so huge times stop here.
    if (index > 1e15) return MakeMediaError(MediaErrc::OutOfRange, Path(), "past the last picture");
    return ReadFrame(int64_t(index), data, size);
}

MediaError CodedFrameReader::ReadFrame(int64_t index, const uint8_t** data, size_t* size) {
    Impl& m = *impl_;
    if (!m.open) return MakeMediaError(MediaErrc::InvalidArgument, {}, "no file is open");
    if (!data || !size) return MakeMediaError(MediaErrc::InvalidArgument, Path(), "nowhere to put the picture");
    *data = nullptr;
    *size = 0;
    if (index < 0) return MakeMediaError(MediaErrc::OutOfRange, Path(), "before the first picture");
    if (m.facts.frames > 0 && index >= m.facts.frames)
        return MakeMediaError(MediaErrc::OutOfRange, Path(), "past the last picture");
    // An unknown position is -1, which no valid index equals, so it always leads to a seek.
    if (index != m.next) {
        AVStream* s = m.in().Format()->streams[m.stream];
        const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        const int64_t ts = start + av_rescale_q(index, AVRational{m.facts.frameRate.den, m.facts.frameRate.num}, s->time_base);
        m.in().Rearm();
        // Landing on a non-key packet is fine because nothing is decoded here; the backward flag
        // asks for a place at or before the target, from which the loop can step forward.
        if (av_seek_frame(m.in().Format(), m.stream, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return MakeMediaError(MediaErrc::OutOfRange, Path(), "cannot seek to picture " + std::to_string(index));
        // After a seek the number has to come from the packet's own time.
        m.next = -1;
    }
    // At most a group's worth of pictures before the one asked for.
    for (int skipped = 0; skipped < 1024; ++skipped) {
        if (MediaError e = m.NextPacket()) {
            m.next = -1;
            return e;
        }
        // Once one packet has been numbered, the following ones are counted up from it and their
        // times are not consulted.
        const int64_t got = m.next >= 0 ? m.next : m.IndexOf(m.packet.get());
        m.next = got >= 0 ? got + 1 : -1;
        if (got < 0) continue;
        // Numbers only grow from here, so the picture can no longer turn up.
        if (got > index) break;
        if (got == index) {
            *data = m.packet->data;
            *size = size_t(m.packet->size);
            return {};
        }
    }
    // Forgetting the position makes the next request seek afresh.
    m.next = -1;
    return MakeMediaError(MediaErrc::Damaged, Path(), "picture " + std::to_string(index) + " is not in the file");
}

}  // namespace plat::media
