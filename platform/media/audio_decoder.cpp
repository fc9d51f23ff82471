#include "platform/media/audio_decoder.h"

#include <cstring>
#include <vector>

#include "platform/media/demux.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace plat::media {

namespace {
// The highest sample rate read or given (well above any real sound's).
constexpr int kMaxRate = 1'000'000;
// Sample numbers beyond this (about 2.9 million years at the highest rate)
// come only from damaged times.
constexpr int64_t kFarOut = int64_t(1) << 60;
}  // namespace

struct AudioDecoder::Impl {
    detail::StreamDecoder dec;
    AudioOptions options;
    std::unique_ptr<AVFrame, detail::FrameFree> frame{av_frame_alloc()};
    SwrContext* swr = nullptr;
    AVChannelLayout outLayout{};
    AVSampleFormat outFormat = AV_SAMPLE_FMT_FLT;
    int outRate = 0;
    int bytesPerFrame = 0;
    // Converted samples not yet read: buffer[offset, offset + count).
    std::vector<uint8_t> buffer;
    int offset = 0;
    int count = 0;
    int64_t position = 0;  // sample number of buffer[offset]
    bool flushed = false;
    // The decoder's own start: the encoder's delay it cuts (Opus's pre-skip,
    // Matroska's codec delay) and, for Vorbis, its first packet, which gives
    // nothing. A muxer that moved the times so that the first packet is at 0
    // labels the first sound with that length: that sound is sample 0, and
    // the times of frames found by later seeks count from its time. A first
    // sound later than that is a stream that starts later.
    int64_t firstFrameTime = 0;  // in output samples from the stream's start
    // Containers whose times after a seek cannot be trusted to the sample:
    // every seek decodes from the start and counts.
    bool countFromStart = false;
    // Times coarser than a sample (Matroska's milliseconds) place a landing
    // only to within a tick. Where every frame of the codec starts on a grid
    // of `grid` samples wider than two ticks (MP3's, AC-3's and AAC's fixed
    // frames, Vorbis's short-block quarters), the nearest grid point is the
    // exact one; `gridOffset` is where the grid lies after the first frame.
    int64_t grid = 0;
    int64_t gridOffset = 0;
    // Input the resampler was set up for.
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout inLayout{};

    ~Impl() {
        swr_free(&swr);
        av_channel_layout_uninit(&outLayout);
        av_channel_layout_uninit(&inLayout);
    }

    MediaError Resampler(const AVFrame* f) {
        AVChannelLayout layout{};
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || f->ch_layout.nb_channels == 0) {
            av_channel_layout_default(&layout, std::max(f->ch_layout.nb_channels, dec.Codec()->ch_layout.nb_channels));
        } else {
            av_channel_layout_copy(&layout, &f->ch_layout);
        }
        if (swr && f->sample_rate == inRate && f->format == inFormat && !av_channel_layout_compare(&layout, &inLayout)) {
            av_channel_layout_uninit(&layout);
            return {};
        }
        swr_free(&swr);
        av_channel_layout_uninit(&inLayout);
        inLayout = layout;
        inRate = f->sample_rate;
        inFormat = f->format;
        // A converter from an absurd rate takes seconds to build and a lot of
        // memory: such a rate is a damaged header, as it is for the output.
        if (inRate <= 0 || inRate > kMaxRate || inLayout.nb_channels <= 0) {
            return MakeMediaError(MediaErrc::Damaged, dec.Path(), "sound without a usable rate or channels");
        }
        if (swr_alloc_set_opts2(&swr, &outLayout, outFormat, outRate, &inLayout, static_cast<AVSampleFormat>(inFormat),
                                inRate, 0, nullptr) < 0) {
            return MakeMediaError(MediaErrc::Damaged, dec.Path(), "cannot convert this sound");
        }
        // Mono sound plays at full level on every speaker, as a mono file
        // sounds in any player, not 3 dB lower as a mixed-down centre.
        if (inLayout.nb_channels == 1) {
            const double ones[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
            swr_set_matrix(swr, ones, 1);
        }
        if (swr_init(swr) < 0) {
            swr_free(&swr);
            return MakeMediaError(MediaErrc::Damaged, dec.Path(), "cannot convert this sound");
        }
        return {};
    }

    enum class Landing {
        None,       // the next frame in order: it continues from the previous one's end
        FromStart,  // the first frame after a seek to the stream's start: sample 0
        Inside,     // the first frame after a seek into the stream: placed by its time
    };

    // Decodes and converts the next frame into the buffer (which must be empty).
    // A landing frame sets `position`; `known` tells whether it could (a
    // frame inside the stream without a time cannot be placed).
    MediaError Fill(Landing landing, bool* known = nullptr) {
        offset = count = 0;
        MediaError e = flushed ? MakeMediaError(MediaErrc::OutOfRange, dec.Path(), "end of stream")
                               : dec.Receive(frame.get());
        const bool end = e.code == MediaErrc::OutOfRange;
        if (e && !end) return e;
        if (end) {
            // What the resampler still holds.
            flushed = true;
            if (!swr) return e;
            const int room = swr_get_out_samples(swr, 0);
            if (room <= 0) return e;
            Reserve(room);
            uint8_t* out = buffer.data();
            const int n = swr_convert(swr, &out, room, nullptr, 0);
            if (n <= 0) return e;
            count = n;
            return {};
        }
        if (MediaError re = Resampler(frame.get())) return re;
        if (landing != Landing::None) {
            const AVStream* st = dec.Stream();
            const int64_t ts = frame->best_effort_timestamp;
            const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
            // The time in output samples from the start; INT64_MIN when the
            // frame has none (or one too far out to count with).
            int64_t rel = 0;
            int64_t at = INT64_MIN;
            if (ts != AV_NOPTS_VALUE && !__builtin_sub_overflow(ts, start, &rel)) {
                at = av_rescale_q_rnd(rel, st->time_base, {1, outRate}, AV_ROUND_NEAR_INF);
                if (at < -kFarOut || at > kFarOut) at = INT64_MIN;
            }
            if (landing == Landing::FromStart) {
                // A first frame whose start the decoder cut (the encoder's
                // delay) may keep its uncut time, before 0; one without a time
                // is the first. A later one is a stream that starts later.
                position = at == INT64_MIN ? 0 : std::max<int64_t>(at, 0);
                firstFrameTime = 0;
                if (position > 0 && position <= PrimingBound()) {
                    // The decoder's start is its stated delay plus whole grid steps.
                    const AVCodecParameters* p = st->codecpar;
                    const int64_t delay = av_rescale(std::max(p->initial_padding, 0), outRate,
                                                     p->sample_rate > 0 ? p->sample_rate : outRate);
                    firstFrameTime = grid > 0 ? Snap(position, delay % grid) : position;
                    position = 0;
                }
                if (grid > 0) gridOffset = (position + frame->nb_samples) % grid;
                if (known) *known = true;
            } else {
                position = at == INT64_MIN ? 0 : at - firstFrameTime;
                if (grid > 0 && at != INT64_MIN) position = Snap(position, gridOffset);
                if (known) *known = at != INT64_MIN && position >= 0;
            }
        }
        const int room = swr_get_out_samples(swr, frame->nb_samples);
        Reserve(room);
        uint8_t* out = buffer.data();
        const int n = swr_convert(swr, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        av_frame_unref(frame.get());
        if (n < 0) return MakeMediaError(MediaErrc::Damaged, dec.Path(), "conversion failed");
        count = n;
        return {};
    }

    // The most output samples a decoder's start can take: its stated delay,
    // a Vorbis decoder's first packet (at most half its largest block), and
    // one tick of the container's times.
    int64_t PrimingBound() const {
        const AVStream* st = dec.Stream();
        const AVCodecParameters* p = st->codecpar;
        const int rate = p->sample_rate > 0 ? p->sample_rate : outRate;
        int64_t in = std::max(p->initial_padding, 0);
        if (p->codec_id == AV_CODEC_ID_VORBIS) in += 4096;
        const int64_t tick = av_rescale_q_rnd(1, st->time_base, {1, outRate}, AV_ROUND_UP);
        return av_rescale(in, outRate, rate) + std::max<int64_t>(tick, 1);
    }

    // The point of the grid through `offset` nearest to `at`.
    int64_t Snap(int64_t at, int64_t offset) const {
        const int64_t from = at - offset;
        const int64_t steps = (from + (from >= 0 ? grid / 2 : -grid / 2)) / grid;
        return offset + steps * grid;
    }

    // The grid every frame of this stream starts on, when its times are too
    // coarse to place a frame by themselves and the grid is wide enough to
    // place it; 0 otherwise.
    int64_t FrameGrid() const {
        const AVStream* st = dec.Stream();
        const AVCodecParameters* p = st->codecpar;
        const int64_t tick = av_rescale_q_rnd(1, st->time_base, {1, outRate}, AV_ROUND_UP);
        if (tick <= 1 || p->sample_rate != outRate) return 0;
        int64_t g = 0;
        switch (p->codec_id) {
            case AV_CODEC_ID_MP2:
            case AV_CODEC_ID_MP3:
            case AV_CODEC_ID_AC3:
                g = p->frame_size;
                break;
            case AV_CODEC_ID_AAC:
                // Plain AAC: 1024 samples a frame (the extended profiles
                // double it at twice the rate).
                if (p->profile == FF_PROFILE_AAC_LOW && p->frame_size == 1024) g = 1024;
                break;
            case AV_CODEC_ID_VORBIS:
                g = VorbisShortBlock(p->extradata, p->extradata_size) / 4;
                break;
            case AV_CODEC_ID_OPUS:
                g = outRate / 400;  // every Opus frame lasts a whole number of 2.5 ms
                break;
            default:
                break;
        }
        return g > tick + 2 ? g : 0;
    }

    // The short block size of a Vorbis stream from its headers as FFmpeg
    // keeps them (Xiph lacing: a count, the first two sizes, the headers);
    // 0 when they are not whole.
    static int VorbisShortBlock(const uint8_t* x, int size) {
        if (!x || size < 1 || x[0] != 2) return 0;
        int pos = 1;
        int first = 0;
        while (pos < size && x[pos] == 255 && first < size) first += x[pos++];
        if (pos >= size) return 0;
        first += x[pos++];
        while (pos < size && x[pos] == 255) ++pos;  // the second header's size
        if (++pos > size) return 0;
        // Identification header: type 1, "vorbis", version, channels, rate,
        // three bit rates, then both block sizes' exponents in one byte.
        if (first < 30 || size - pos < 30 || x[pos] != 1 || std::memcmp(x + pos + 1, "vorbis", 6) != 0) return 0;
        const int shift = x[pos + 28] & 15;
        return shift >= 6 && shift <= 13 ? 1 << shift : 0;
    }

    void Reserve(int frames) {
        const size_t need = size_t(std::max(frames, 0)) * bytesPerFrame;
        if (buffer.size() < need) buffer.resize(need);
    }
};

AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

MediaError AudioDecoder::Open(const std::string& path, const AudioOptions& options) {
    impl_.reset();
    auto m = std::make_unique<Impl>();
    if (!m->frame) return MakeMediaError(MediaErrc::CannotRead, path, "out of memory");
    m->options = options;
    if (MediaError e = m->dec.Open(path, options.open, AVMEDIA_TYPE_AUDIO, options.stream, 1,
                                   options.maxPacketsWithoutFrame)) {
        return e;
    }
    const StreamInfo& s = m->dec.Facts();
    m->outRate = options.sampleRate > 0 ? options.sampleRate : s.sampleRate;
    const int channels = options.channels > 0 ? options.channels : s.channels;
    if (m->outRate <= 0 || m->outRate > kMaxRate || channels <= 0 || channels > 64) {
        return MakeMediaError(MediaErrc::Damaged, path, "sound without a usable rate or channel count");
    }
    av_channel_layout_default(&m->outLayout, channels);
    m->outFormat = options.layout == SampleLayout::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    m->bytesPerFrame = channels * av_get_bytes_per_sample(m->outFormat);
    impl_ = std::move(m);
    // A stream from the network is read as it comes (it may not seek at
    // all): the first sound must decode.
    Impl& d = *impl_;
    d.grid = d.FrameGrid();
    if (options.open.network) return d.Fill(Impl::Landing::FromStart);
    if (d.dec.Info().format == "ogg") {
        // FFmpeg's Ogg demuxer gives the packets of the first page read after
        // a seek the time the seek aimed at when it cannot work theirs out
        // (on the last page): leave them without a time instead, so that
        // such a landing is known to be unplaced.
        d.dec.Format()->flags |= AVFMT_FLAG_NOFILLIN;
        // For Vorbis it works them out from packet lengths it guesses across
        // block-size changes (hundreds of samples off): count from the start.
        d.countFromStart = d.dec.Stream()->codecpar->codec_id == AV_CODEC_ID_VORBIS;
    }
    // Numbers count from the stream's start even when its first packet is later.
    return SeekToSample(0);
}

const StreamInfo& AudioDecoder::Stream() const { return impl_->dec.Facts(); }
int AudioDecoder::SampleRate() const { return impl_->outRate; }
int AudioDecoder::Channels() const { return impl_->outLayout.nb_channels; }
int AudioDecoder::BytesPerFrame() const { return impl_->bytesPerFrame; }
int64_t AudioDecoder::Position() const { return impl_->position; }

MediaError AudioDecoder::SeekToSample(int64_t n) {
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    if (n < 0) return MakeMediaError(MediaErrc::OutOfRange, impl_->dec.Path(), "sample " + std::to_string(n));
    Impl& m = *impl_;
    const AVStream* st = m.dec.Stream();
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    const int64_t target = start + av_rescale_q(n, {1, m.outRate}, st->time_base);
    // Decoders of compressed sound need a little before the point (and
    // some demuxers find only coarse points): start early, then further back.
    // A landing that cannot be placed (its first frame has no time) goes
    // further back too, in the end to the start, where sample 0 is known.
    const double backSeconds[] = {0.2, 2, 20, -1};
    for (double back : backSeconds) {
        if (m.countFromStart) back = -1;
        int64_t ts = back < 0 ? INT64_MIN : target - av_rescale_q(int64_t(back * 1000), {1, 1000}, st->time_base);
        if (ts <= start) ts = INT64_MIN;
        // From the start the decoder is made anew, so that the sound is the
        // one a fresh open gives (a flush keeps some decoders' noise seeds, and
        // a new one cuts the encoder's delay again). Inside the stream it is
        // only emptied: a new one would cut that delay from the landing.
        if (MediaError e = m.dec.SeekBefore(ts, ts == INT64_MIN)) {
            if (ts != INT64_MIN) continue;
            return e;
        }
        // A fresh resampler, so no sound from before the seek comes out.
        swr_free(&m.swr);
        m.flushed = false;
        bool known = false;
        MediaError e = m.Fill(ts == INT64_MIN ? Impl::Landing::FromStart : Impl::Landing::Inside, &known);
        if (e.code == MediaErrc::OutOfRange && ts != INT64_MIN) continue;
        if (e) return e;
        if (!known) continue;                                // unplaced: further back
        if (m.position > n && ts != INT64_MIN) continue;     // landed too late
        // A stream whose first sound comes later than n starts there
        // (Position tells); there is nothing before it to give.
        if (m.position > n) return {};
        // Skip to n.
        while (m.position + m.count <= n) {
            m.position += m.count;
            if (MediaError fe = m.Fill(Impl::Landing::None)) {
                if (fe.code == MediaErrc::OutOfRange) fe.text += ", sample " + std::to_string(n);
                return fe;
            }
        }
        const int skip = static_cast<int>(n - m.position);
        m.offset = skip;
        m.count -= skip;
        m.position = n;
        return {};
    }
    return MakeMediaError(MediaErrc::Damaged, m.dec.Path(), "cannot reach sample " + std::to_string(n));
}

MediaError AudioDecoder::Read(void* out, int frames, int& got) {
    got = 0;
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "no file open");
    Impl& m = *impl_;
    auto* dst = static_cast<uint8_t*>(out);
    while (got < frames) {
        if (m.count == 0) {
            MediaError e = m.Fill(Impl::Landing::None);
            if (e.code == MediaErrc::OutOfRange && got > 0) break;
            if (e) return e;
            continue;
        }
        const int take = std::min(frames - got, m.count);
        std::memcpy(dst + size_t(got) * m.bytesPerFrame, m.buffer.data() + size_t(m.offset) * m.bytesPerFrame,
                    size_t(take) * m.bytesPerFrame);
        got += take;
        m.offset += take;
        m.count -= take;
        m.position += take;
    }
    return {};
}

}  // namespace plat::media
