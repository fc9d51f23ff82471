#include "platform/media/stream_index.h"

#include <algorithm>

#include "platform/media/demux.h"

namespace plat::media {

struct StreamIndex::Impl {
    detail::Input input;
    MediaInfo info;
    AVStream* stream = nullptr;
    bool audio = false;
    AVRational msPerTick{};        // stream time base in milliseconds
    // Video: each picture's start in stream ticks from the stream's start,
    // in presentation order, and whether it is a key frame.
    std::vector<int64_t> times;
    std::vector<int64_t> keys;     // sample numbers of the key frames, ascending
    int64_t endTicks = 0;          // the end of the last picture or sample
    int64_t audioSamples = 0;

    int64_t TicksToMsUp(int64_t ticks) const {
        return av_rescale_rnd(ticks, int64_t(msPerTick.num), msPerTick.den, AV_ROUND_UP);
    }
};

StreamIndex::StreamIndex() = default;
StreamIndex::~StreamIndex() = default;

MediaError StreamIndex::Open(const std::string& path, StreamKind kind, int index, const OpenOptions& options,
                             int64_t maxSamples) {
    impl_.reset();
    if (kind != StreamKind::Video && kind != StreamKind::Audio)
        return MakeMediaError(MediaErrc::InvalidArgument, path, "only video and audio streams have samples");
    auto m = std::make_unique<Impl>();
    if (MediaError e = m->input.Open(path, options)) return e;
    AVFormatContext* f = m->input.Format();
    detail::Describe(f, m->info);
    const AVMediaType type = kind == StreamKind::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    if (index < 0) index = av_find_best_stream(f, type, -1, -1, nullptr, 0);
    if (index < 0 || index >= int(f->nb_streams) || f->streams[index]->codecpar->codec_type != type)
        return MakeMediaError(MediaErrc::NoStream, path, kind == StreamKind::Video ? "no video stream" : "no audio stream");
    m->stream = f->streams[index];
    for (unsigned i = 0; i < f->nb_streams; ++i) f->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    m->audio = kind == StreamKind::Audio;
    const AVRational tb = m->stream->time_base;
    m->msPerTick = av_mul_q(tb, {1000, 1});
    if (m->audio && m->stream->codecpar->sample_rate <= 0)
        return MakeMediaError(MediaErrc::Damaged, path, "audio stream without a sample rate");

    const StreamInfo& facts = m->info.streams[index];
    const Rational rate = facts.frameRate.Valid() ? facts.frameRate : Rational{25, 1};
    const int64_t frameTicks = std::max<int64_t>(av_rescale_q(1, {rate.den, rate.num}, tb), 1);
    auto tooMany = [&] {
        return MakeMediaError(MediaErrc::OutOfRange, path, "more than " + std::to_string(maxSamples) + " packets");
    };

    // Every packet of the stream once: its time, its length and its key flag.
    struct Entry {
        int64_t time, dts, duration;
        bool key;
    };
    std::vector<Entry> entries;
    const bool chunkOrder = !m->audio && m->info.format == "avi";  // AVI counts chunks, its times are chunk numbers
    // The demuxer's own index where it lists every picture in presentation
    // order (AVI's chunk index; an MP4 sample table without reordering)
    // spares reading the whole file.
    const int indexed = avformat_index_get_entries_count(m->stream);
    const bool mp4 = m->info.format.starts_with("mov,");
    if (!m->audio && indexed > 0 && (chunkOrder || (mp4 && m->stream->codecpar->video_delay == 0))) {
        if (indexed > maxSamples) return tooMany();
        for (int i = 0; i < indexed; ++i) {
            const AVIndexEntry* e = avformat_index_get_entry(m->stream, i);
            if (!e || (e->flags & AVINDEX_DISCARD_FRAME)) {
                entries.clear();  // not a plain list of pictures: read the packets
                break;
            }
            entries.push_back({chunkOrder ? i * frameTicks : e->timestamp, e->timestamp, 0,
                               (e->flags & AVINDEX_KEYFRAME) != 0});
        }
    }
    const bool fromIndex = !entries.empty();
    std::unique_ptr<AVPacket, detail::PacketFree> pkt(av_packet_alloc());
    if (!pkt) return MakeMediaError(MediaErrc::CannotRead, path, "out of memory");
    while (!fromIndex) {
        m->input.Rearm();
        const int err = av_read_frame(f, pkt.get());
        if (err == AVERROR_EOF || err == AVERROR(EIO) || err == AVERROR_INVALIDDATA) break;  // a cut file ends here
        if (err < 0) return MakeMediaError(MediaErrc::Damaged, path, detail::AvErrorText(err));
        if (pkt->stream_index == index) {
            if (int64_t(entries.size()) >= maxSamples) return tooMany();
            int64_t t = pkt->pts;
            if (chunkOrder) t = entries.empty() ? 0 : entries.back().time + std::max<int64_t>(entries.back().duration, 1);
            entries.push_back({t, pkt->dts, pkt->duration, (pkt->flags & AV_PKT_FLAG_KEY) != 0});
        }
        av_packet_unref(pkt.get());
    }
    if (entries.empty()) return MakeMediaError(MediaErrc::Damaged, path, "the stream holds no packets");
    const bool missing = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.time == AV_NOPTS_VALUE; });
    if (missing) {
        // Program streams time only some pictures (the reordered reference
        // pictures go without). At a constant rate every picture has its own
        // slot: those without a time take the free slots in decode order, as
        // reference pictures show in the order they are decoded.
        int64_t first = INT64_MAX;
        for (const Entry& e : entries)
            if (e.time != AV_NOPTS_VALUE) first = std::min(first, e.time);
        std::vector<char> taken(entries.size());
        bool fits = first != INT64_MAX && !facts.variableFrameRate;
        for (const Entry& e : entries) {
            if (!fits || e.time == AV_NOPTS_VALUE) continue;
            const int64_t slot = (e.time - first + frameTicks / 2) / frameTicks;
            fits = slot >= 0 && slot < int64_t(taken.size()) && !taken[size_t(slot)];
            if (fits) taken[size_t(slot)] = 1;
        }
        size_t free = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            if (e.time != AV_NOPTS_VALUE) continue;
            if (fits) {
                while (taken[free]) ++free;
                taken[free] = 1;
                e.time = first + int64_t(free) * frameTicks;
            } else {
                // No grid to fill: decode times, else one frame after the one before.
                e.time = e.dts != AV_NOPTS_VALUE ? e.dts : i ? entries[i - 1].time + frameTicks : 0;
            }
        }
    }

    if (!chunkOrder)
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    const int64_t start = chunkOrder ? 0 : m->stream->start_time != AV_NOPTS_VALUE ? std::min(m->stream->start_time, entries.front().time)
                                                                              : entries.front().time;
    const Entry& last = entries.back();
    int64_t lastDuration = last.duration;
    if (lastDuration <= 0 && !m->audio) lastDuration = frameTicks;  // one frame of the stream's rate
    m->endTicks = last.time + std::max<int64_t>(lastDuration, 0) - start;
    if (m->audio) {
        m->audioSamples = av_rescale_q(m->endTicks, tb, {1, m->stream->codecpar->sample_rate});
    } else {
        m->times.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            m->times.push_back(entries[i].time - start);
            if (entries[i].key) m->keys.push_back(int64_t(i));
        }
    }
    impl_ = std::move(m);
    return {};
}

const StreamInfo& StreamIndex::Stream() const { return impl_->info.streams[impl_->stream->index]; }

int64_t StreamIndex::Length() const {
    if (!impl_) return 0;
    return impl_->audio ? impl_->audioSamples : int64_t(impl_->times.size());
}

Rational StreamIndex::Rate() const {
    if (!impl_) return {};
    if (impl_->audio) return {impl_->stream->codecpar->sample_rate, 1};
    const StreamInfo& s = Stream();
    return s.frameRate.Valid() ? s.frameRate : Rational{25, 1};
}

int64_t StreamIndex::SampleToTime(int64_t n) const {
    if (!impl_ || n < 0 || n > Length()) return -1;
    const Impl& m = *impl_;
    if (m.audio) return av_rescale_rnd(n, 1000, m.stream->codecpar->sample_rate, AV_ROUND_UP);
    return m.TicksToMsUp(n == Length() ? m.endTicks : m.times[size_t(n)]);
}

int64_t StreamIndex::TimeToSample(int64_t ms) const {
    if (!impl_ || ms < 0) return -1;
    const Impl& m = *impl_;
    if (m.audio) {
        const int64_t n = av_rescale_rnd(ms, m.stream->codecpar->sample_rate, 1000, AV_ROUND_DOWN);
        return n < m.audioSamples ? n : -1;
    }
    // The last picture starting at or before the time: a picture's start is
    // compared in whole milliseconds as SampleToTime gives it.
    const auto after = std::upper_bound(m.times.begin(), m.times.end(), ms,
                                        [&](int64_t t, int64_t tick) { return t < m.TicksToMsUp(tick); });
    if (after == m.times.begin() || ms >= m.TicksToMsUp(m.endTicks)) return -1;
    return int64_t(after - m.times.begin()) - 1;
}

bool StreamIndex::IsKeyFrame(int64_t n) const {
    if (!impl_ || n < 0 || n >= Length()) return false;
    return impl_->audio || std::binary_search(impl_->keys.begin(), impl_->keys.end(), n);
}

int64_t StreamIndex::KeyFrame(int64_t n, KeySearch how) const {
    if (!impl_ || n < 0 || n >= Length()) return -1;
    if (impl_->audio) return n;
    const std::vector<int64_t>& keys = impl_->keys;
    const auto next = std::lower_bound(keys.begin(), keys.end(), n);
    const int64_t after = next == keys.end() ? -1 : *next;
    const int64_t before = after == n ? n : next == keys.begin() ? -1 : *(next - 1);
    switch (how) {
        case KeySearch::Previous: return before;
        case KeySearch::Next: return after;
        case KeySearch::Nearest:
            if (before < 0) return after;
            if (after < 0) return before;
            return after - n < n - before ? after : before;
    }
    return -1;
}

}  // namespace plat::media
