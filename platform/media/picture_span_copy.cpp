#include "platform/media/picture_span_copy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/media/demux.h"
#include "platform/media/video_decoder.h"

namespace plat::media {

namespace {

struct HeldPacket {
    std::vector<uint8_t> bytes;
    int64_t display = 0;  // the picture's place in display order
    int64_t decode = 0;   // its place in the file
    int order = -1;       // its place in its group's display order as its picture header says; -1: not said
    bool key = false;
};

// The temporal reference of the first MPEG-1/2 picture header in a coded
// picture: its place in display order within its group; -1 when none.
int TemporalReference(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 5 < size; ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0)
            return (data[i + 4] << 2) | (data[i + 5] >> 6);
    return -1;
}

struct HeldSound {
    std::vector<uint8_t> bytes;
    int frames = 0;
};

// The pictures of a span that are not copied: decoded from the source in
// display order and encoded by the writer.
class Reencoder {
public:
    Reencoder(VideoWriter& writer, const std::string& source) : writer_(writer), source_(source) {}

    MediaError Write(int64_t n) {
        if (!open_) {
            VideoOptions options;
            options.layout = PixelLayout::Yuv420;
            options.poolFrames = 2;
            if (MediaError e = decoder_.Open(source_, options)) return e;
            open_ = true;
        }
        if (n != next_) {
            if (MediaError e = decoder_.SeekToFrame(n)) return e;
        }
        if (MediaError e = decoder_.NextFrame(frame_)) return e;
        next_ = n + 1;
        VideoWriter::Picture p;
        for (int i = 0; i < 3; ++i) {
            p.planes[i] = frame_.Plane(i);
            p.strides[i] = frame_.Stride(i);
        }
        return writer_.WritePicture(p);
    }

private:
    VideoWriter& writer_;
    std::string source_;
    VideoDecoder decoder_;
    VideoFrame frame_;
    bool open_ = false;
    int64_t next_ = -1;
};

}  // namespace

MediaError ReadCopySourceFacts(const std::string& path, CopySourceFacts* facts) {
    if (!facts) return MakeMediaError(MediaErrc::InvalidArgument, path, "nowhere to put the facts");
    *facts = {};
    detail::Input in;
    if (MediaError e = in.Open(path, {})) return e;
    AVFormatContext* f = in.Format();
    const int v = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v < 0) return MakeMediaError(MediaErrc::NoStream, path, "no video stream");
    const AVStream* vs = f->streams[v];
    const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return MakeMediaError(MediaErrc::Damaged, path, "no usable frame rate");
    facts->videoCodec = avcodec_get_name(vs->codecpar->codec_id);
    facts->width = vs->codecpar->width;
    facts->height = vs->codecpar->height;
    facts->frameRate = {rate.num, rate.den};
    if (vs->codecpar->sample_aspect_ratio.num > 0 && vs->codecpar->sample_aspect_ratio.den > 0)
        facts->sampleAspect = {vs->codecpar->sample_aspect_ratio.num, vs->codecpar->sample_aspect_ratio.den};
    facts->videoBitRate = vs->codecpar->bit_rate;
    const int a = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, v, nullptr, 0);
    if (a >= 0) {
        const AVCodecParameters* ap = f->streams[a]->codecpar;
        facts->audioCodec = avcodec_get_name(ap->codec_id);
        facts->sampleRate = ap->sample_rate;
        facts->channels = ap->ch_layout.nb_channels;
        facts->audioBitRate = ap->bit_rate;
    }
    return {};
}

MediaError CopyPictureSpan(VideoWriter& writer, const std::string& source, int64_t first, int64_t last,
                           bool withSound, SpanCopyCounts* counts) {
    SpanCopyCounts local;
    SpanCopyCounts& count = counts ? *counts : local;
    if (first < 0 || last < first)
        return MakeMediaError(MediaErrc::InvalidArgument, source,
                              "pictures " + std::to_string(first) + "-" + std::to_string(last));
    detail::Input in;
    if (MediaError e = in.Open(source, {})) return e;
    AVFormatContext* f = in.Format();
    const int v = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v < 0) return MakeMediaError(MediaErrc::NoStream, source, "no video stream");
    const AVStream* vs = f->streams[v];
    const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return MakeMediaError(MediaErrc::Damaged, source, "no usable frame rate");
    const int a = withSound ? av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, v, nullptr, 0) : -1;
    if (withSound && a < 0) return MakeMediaError(MediaErrc::NoStream, source, "no sound to copy");
    const AVStream* as = a >= 0 ? f->streams[a] : nullptr;
    if (as != nullptr && (as->codecpar->sample_rate <= 0 || as->time_base.num <= 0 || as->time_base.den <= 0))
        return MakeMediaError(MediaErrc::Damaged, source, "no usable sample rate");

    const double frameSeconds = av_q2d(av_inv_q(rate));
    const double spanStart = double(first) * frameSeconds;
    const double spanEnd = double(last + 1) * frameSeconds;
    int64_t videoStart = vs->start_time;  // the first picture's time: the origin of both streams
    double origin = videoStart != AV_NOPTS_VALUE ? double(videoStart) * av_q2d(vs->time_base) : 0.0;
    bool originKnown = videoStart != AV_NOPTS_VALUE;

    Reencoder reencoder(writer, source);
    // The group and the sound waiting for it; their buffers are kept from
    // one group to the next, so that a long copy allocates only at its start.
    std::vector<HeldPacket> group;
    std::vector<HeldSound> sound;
    size_t held = 0, soundHeld = 0;
    int64_t decoded = 0;   // video packets read so far
    int64_t nextOut = first;  // the next picture of the span to be written
    bool copying = false;  // the last picture written was a copy
    const bool mpeg = vs->codecpar->codec_id == AV_CODEC_ID_MPEG1VIDEO || vs->codecpar->codec_id == AV_CODEC_ID_MPEG2VIDEO;
    int64_t groupBase = 0;  // pictures of the groups before the one held

    auto writeSound = [&]() -> MediaError {
        for (size_t k = 0; k < soundHeld; ++k) {
            if (MediaError e = writer.CopyAudio(sound[k].bytes.data(), sound[k].bytes.size(), sound[k].frames)) return e;
            ++count.copiedSoundPackets;
        }
        soundHeld = 0;
        return {};
    };
    auto encodeUpTo = [&](int64_t upTo) -> MediaError {
        for (; nextOut <= upTo && nextOut <= last; ++nextOut) {
            if (MediaError e = reencoder.Write(nextOut)) return e;
            ++count.encodedPictures;
            copying = false;
        }
        return {};
    };
    // A whole group inside the span that starts where the span goes on is
    // copied: its key picture first in the file, each picture at most one
    // place before it is shown (B-frames), and its pictures referring to
    // nothing before it, unless that is the group copied just before it.
    // The span's pictures of any other group are encoded.
    auto flushGroup = [&]() -> MediaError {
        if (held == 0) return {};
        // MPEG pictures say their place in the group; the groups follow each
        // other in display order. (Their times are not all in the file.)
        bool ordered = mpeg;
        for (size_t k = 0; ordered && k < held; ++k) ordered = group[k].order >= 0 && group[k].order < int(held);
        if (ordered)
            for (size_t k = 0; k < held; ++k) group[k].display = groupBase + group[k].order;
        groupBase += int64_t(held);
        int64_t low = group.front().display, high = low;
        for (size_t k = 0; k < held; ++k) {
            low = std::min(low, group[k].display);
            high = std::max(high, group[k].display);
        }
        bool whole = group.front().key && high - low + 1 == int64_t(held);
        for (size_t k = 0; whole && k < held; ++k) whole = group[k].display - low >= int64_t(k) - 1;
        const bool closed = group.front().display == low;
        if (whole && (closed || copying) && low == nextOut && high <= last) {
            if (!copying)
                if (MediaError e = writer.EndEncodedRun()) return e;
            for (size_t k = 0; k < held; ++k) {
                const HeldPacket& p = group[k];
                VideoWriter::EncodedPicture picture;
                picture.data = p.bytes.data();
                picture.size = p.bytes.size();
                picture.key = p.key;
                picture.ptsOffset = int(p.display - low - int64_t(k));
                if (MediaError e = writer.CopyPicture(picture)) return e;
                ++count.copiedPictures;
            }
            nextOut = high + 1;
            copying = true;
        } else if (high >= nextOut) {
            if (MediaError e = encodeUpTo(high)) return e;
        }
        held = 0;
        return writeSound();
    };

    std::unique_ptr<AVPacket, detail::PacketFree> packet(av_packet_alloc());
    if (!packet) return MakeMediaError(MediaErrc::CannotWrite, source, "out of memory");
    bool videoDone = false, soundDone = as == nullptr;
    while (!(videoDone && soundDone)) {
        av_packet_unref(packet.get());
        in.Rearm();
        const int err = av_read_frame(f, packet.get());
        if (err == AVERROR_EOF) break;
        if (err < 0) return MakeMediaError(MediaErrc::Damaged, source, detail::AvErrorText(err));
        if (packet->stream_index == v && !videoDone) {
            int64_t display = decoded;
            if (packet->pts != AV_NOPTS_VALUE) {
                if (!originKnown) {
                    videoStart = packet->pts;
                    origin = double(videoStart) * av_q2d(vs->time_base);
                    originKnown = true;
                }
                display = av_rescale_q_rnd(packet->pts - videoStart, vs->time_base, av_inv_q(rate),
                                           AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
            }
            const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            if (key) {
                if (MediaError e = flushGroup()) return e;
                // The span is written: the group that begins now is after it.
                if (nextOut > last) videoDone = true;
            }
            if (!videoDone) {
                if (held == group.size()) group.emplace_back();
                HeldPacket& p = group[held++];
                p.bytes.assign(packet->data, packet->data + packet->size);
                p.display = display;
                p.decode = decoded;
                p.order = mpeg ? TemporalReference(packet->data, size_t(packet->size)) : -1;
                p.key = key;
            }
            ++decoded;
        } else if (as != nullptr && packet->stream_index == a && !soundDone && packet->pts != AV_NOPTS_VALUE) {
            const int64_t duration = packet->duration > 0
                                         ? packet->duration
                                         : av_rescale_q(as->codecpar->frame_size, {1, as->codecpar->sample_rate},
                                                        as->time_base);
            const double start = double(packet->pts) * av_q2d(as->time_base) - origin;
            const double middle = start + double(duration) * av_q2d(as->time_base) / 2;
            if (middle >= spanEnd) {
                soundDone = true;
            } else if (middle >= spanStart) {
                if (soundHeld == sound.size()) sound.emplace_back();
                HeldSound& s = sound[soundHeld++];
                s.bytes.assign(packet->data, packet->data + packet->size);
                // A damaged packet's length cannot wrap the frame count the writer is told.
                s.frames = int(std::clamp<int64_t>(av_rescale_q(duration, as->time_base, {1, as->codecpar->sample_rate}),
                                                   0, INT32_MAX));
            }
        }
    }
    if (MediaError e = flushGroup()) return e;
    if (nextOut <= last)
        if (MediaError e = encodeUpTo(last)) return e;
    return writeSound();
}

}  // namespace plat::media
