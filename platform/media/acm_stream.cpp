#include "platform/media/acm_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/media/demux.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace plat::media {

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }

AVCodecID CodecFor(const WaveFormat& f) {
    switch (f.formatTag) {
        case kWaveFormatPcm:
            if (f.bitsPerSample == 8) return AV_CODEC_ID_PCM_U8;
            if (f.bitsPerSample == 16) return AV_CODEC_ID_PCM_S16LE;
            if (f.bitsPerSample == 24) return AV_CODEC_ID_PCM_S24LE;
            if (f.bitsPerSample == 32) return AV_CODEC_ID_PCM_S32LE;
            return AV_CODEC_ID_NONE;
        case kWaveFormatIeeeFloat:
            if (f.bitsPerSample == 32) return AV_CODEC_ID_PCM_F32LE;
            if (f.bitsPerSample == 64) return AV_CODEC_ID_PCM_F64LE;
            return AV_CODEC_ID_NONE;
        case kWaveFormatMsAdpcm: return AV_CODEC_ID_ADPCM_MS;
        case kWaveFormatALaw: return AV_CODEC_ID_PCM_ALAW;
        case kWaveFormatMuLaw: return AV_CODEC_ID_PCM_MULAW;
        case kWaveFormatImaAdpcm: return AV_CODEC_ID_ADPCM_IMA_WAV;
        case kWaveFormatGsm610: return AV_CODEC_ID_GSM_MS;
        case kWaveFormatMpegLayer3: return AV_CODEC_ID_MP3;
        default: return AV_CODEC_ID_NONE;
    }
}

}  // namespace

bool ParseWaveFormat(const uint8_t* data, size_t size, WaveFormat& out) {
    if (!data || size < 16) return false;
    out = {};
    out.formatTag = Le16(data);
    out.channels = Le16(data + 2);
    out.samplesPerSec = Le32(data + 4);
    out.avgBytesPerSec = Le32(data + 8);
    out.blockAlign = Le16(data + 12);
    out.bitsPerSample = Le16(data + 14);
    if (size >= 18) {
        const size_t cb = Le16(data + 16);
        if (18 + cb > size) return false;
        out.extra.assign(data + 18, data + 18 + cb);
    }
    return true;
}

const char* WaveFormatTagName(uint16_t tag) {
    switch (tag) {
        case kWaveFormatPcm: return "PCM";
        case kWaveFormatIeeeFloat: return "IEEE Float";
        case kWaveFormatMsAdpcm: return "Microsoft ADPCM";
        case kWaveFormatALaw: return "CCITT A-Law";
        case kWaveFormatMuLaw: return "CCITT u-Law";
        case kWaveFormatImaAdpcm: return "IMA ADPCM";
        case kWaveFormatGsm610: return "GSM 6.10";
        case kWaveFormatMpegLayer3: return "MPEG Layer-3";
        default: return "Unknown";
    }
}

struct AcmStream::Impl {
    WaveFormat src, dst;
    std::unique_ptr<AVCodecContext, detail::CodecCloser> codec;
    std::unique_ptr<AVPacket, detail::PacketFree> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, detail::FrameFree> frame{av_frame_alloc()};
    AVCodecParserContext* parser = nullptr;  // MP3 only: frames have no fixed size
    SwrContext* swr = nullptr;
    int inChannels = 0, inRate = 0, inFormat = -1;  // what swr was made for
    AVChannelLayout outLayout{};
    AVSampleFormat outFormat = AV_SAMPLE_FMT_S16;
    int outBytesPerFrame = 0;
    size_t inBlock = 0;  // bytes of one source block
    std::vector<uint8_t> overflow;  // converted output that did not fit
    size_t overflowAt = 0;
    std::vector<uint8_t> scratch;

    ~Impl() {
        av_parser_close(parser);
        swr_free(&swr);
        av_channel_layout_uninit(&outLayout);
    }

    MediaError Emit(uint8_t*& dst, size_t& room, size_t& produced) {
        const AVFrame* f = frame.get();
        // A damaged stream can change its layout mid-way (an MP3 header that
        // says mono after stereo ones): the resampler is made anew for it.
        if (swr && (f->ch_layout.nb_channels != inChannels || f->sample_rate != inRate || f->format != inFormat))
            swr_free(&swr);
        if (!swr) {
            inChannels = f->ch_layout.nb_channels;
            inRate = f->sample_rate;
            inFormat = f->format;
            AVChannelLayout in{};
            av_channel_layout_default(&in, f->ch_layout.nb_channels);
            const int err = swr_alloc_set_opts2(&swr, &outLayout, outFormat, int(this->dst.samplesPerSec), &in,
                                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&in);
            if (err < 0 || swr_init(swr) < 0) return MakeMediaError(MediaErrc::Damaged, "", "cannot convert this sound");
        }
        const int cap = swr_get_out_samples(swr, f->nb_samples);
        scratch.resize(size_t(std::max(cap, 0)) * outBytesPerFrame);
        uint8_t* out = scratch.data();
        const int n = swr_convert(swr, &out, cap, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n < 0) return MakeMediaError(MediaErrc::Damaged, "", "conversion failed");
        const size_t bytes = size_t(n) * outBytesPerFrame;
        const size_t now = std::min(bytes, room);
        if (now) std::memcpy(dst, scratch.data(), now);
        dst += now;
        room -= now;
        produced += now;
        overflow.insert(overflow.end(), scratch.begin() + now, scratch.begin() + bytes);
        return {};
    }

    MediaError Drain(uint8_t*& dst, size_t& room, size_t& produced) {
        int err;
        while ((err = avcodec_receive_frame(codec.get(), frame.get())) == 0) {
            if (MediaError e = Emit(dst, room, produced)) return e;
            av_frame_unref(frame.get());
        }
        return {};
    }

    MediaError Send(const uint8_t* data, size_t size, uint8_t*& dst, size_t& room, size_t& produced) {
        packet->data = const_cast<uint8_t*>(data);
        packet->size = static_cast<int>(size);
        avcodec_send_packet(codec.get(), data ? packet.get() : nullptr);  // a bad block is skipped
        return Drain(dst, room, produced);
    }
};

AcmStream::AcmStream() = default;
AcmStream::~AcmStream() = default;

MediaError AcmStream::Open(const WaveFormat& src, const WaveFormat& dst) {
    impl_.reset();
    if (dst.formatTag != kWaveFormatPcm) {
        return MakeMediaError(MediaErrc::NotAvailable, "", std::string("encoding to ") + WaveFormatTagName(dst.formatTag));
    }
    if ((dst.bitsPerSample != 8 && dst.bitsPerSample != 16) || dst.channels == 0 || dst.channels > 8 ||
        dst.samplesPerSec == 0 || dst.samplesPerSec > 768000) {
        return MakeMediaError(MediaErrc::InvalidArgument, "", "destination must be 8- or 16-bit PCM");
    }
    if (src.channels == 0 || src.channels > 8 || src.samplesPerSec == 0 || src.samplesPerSec > 768000) {
        return MakeMediaError(MediaErrc::InvalidArgument, "", "source without a usable rate or channel count");
    }
    const AVCodecID id = CodecFor(src);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!codec) return MakeMediaError(MediaErrc::NoDecoder, "", WaveFormatTagName(src.formatTag));
    const bool blocks = id != AV_CODEC_ID_MP3;
    if (blocks && src.blockAlign == 0) return MakeMediaError(MediaErrc::InvalidArgument, "", "source block size 0");

    auto m = std::make_unique<Impl>();
    m->src = src;
    m->dst = dst;
    m->codec.reset(avcodec_alloc_context3(codec));
    if (!m->codec || !m->packet || !m->frame) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
    AVCodecContext* c = m->codec.get();
    c->sample_rate = int(src.samplesPerSec);
    av_channel_layout_default(&c->ch_layout, src.channels);
    c->block_align = src.blockAlign;
    c->bits_per_coded_sample = src.bitsPerSample;
    c->bit_rate = int64_t(src.avgBytesPerSec) * 8;
    if (!src.extra.empty()) {
        c->extradata = static_cast<uint8_t*>(av_mallocz(src.extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!c->extradata) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
        std::memcpy(c->extradata, src.extra.data(), src.extra.size());
        c->extradata_size = static_cast<int>(src.extra.size());
    }
    c->thread_count = 1;
    if (const int err = avcodec_open2(c, codec, nullptr); err < 0) {
        return MakeMediaError(MediaErrc::InvalidArgument, "", std::string(WaveFormatTagName(src.formatTag)) + ": " +
                                                                   detail::AvErrorText(err));
    }
    if (!blocks) {
        m->parser = av_parser_init(id);
        if (!m->parser) return MakeMediaError(MediaErrc::NoDecoder, "", "no MP3 frame parser");
        m->inBlock = 1;
    } else {
        // Uncompressed formats in blocks of many sample frames, not one by one.
        const bool pcmLike = id != AV_CODEC_ID_ADPCM_MS && id != AV_CODEC_ID_ADPCM_IMA_WAV && id != AV_CODEC_ID_GSM_MS;
        m->inBlock = pcmLike ? size_t(src.blockAlign) * 1024 : src.blockAlign;
    }
    av_channel_layout_default(&m->outLayout, dst.channels);
    m->outFormat = dst.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    m->outBytesPerFrame = dst.channels * (dst.bitsPerSample / 8);
    impl_ = std::move(m);
    return {};
}

size_t AcmStream::OutputSizeFor(size_t srcBytes) const {
    if (!impl_) return 0;
    const WaveFormat& s = impl_->src;
    const WaveFormat& d = impl_->dst;
    // Seconds of sound in the input, from its byte rate (for compressed
    // formats the rate the file declares), rounded up, plus a block's slack.
    const double bytesPerSec = s.avgBytesPerSec ? s.avgBytesPerSec : double(s.samplesPerSec) * s.blockAlign;
    const double seconds = bytesPerSec > 0 ? srcBytes / bytesPerSec : 0;
    const size_t frames = size_t(seconds * d.samplesPerSec * 1.01) + 4096;
    return frames * impl_->outBytesPerFrame + impl_->overflow.size() - impl_->overflowAt;
}

MediaError AcmStream::Convert(const uint8_t* src, size_t srcBytes, uint8_t* dst, size_t dstCapacity, bool end,
                              size_t& used, size_t& produced) {
    used = produced = 0;
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, "", "stream not open");
    Impl& m = *impl_;
    size_t room = dstCapacity;
    // First what an earlier call could not hand over.
    const size_t held = std::min(m.overflow.size() - m.overflowAt, room);
    if (held) std::memcpy(dst, m.overflow.data() + m.overflowAt, held);
    m.overflowAt += held;
    dst += held;
    room -= held;
    produced += held;
    if (m.overflowAt == m.overflow.size()) {
        m.overflow.clear();
        m.overflowAt = 0;
    }
    if (!m.overflow.empty()) return {};  // the caller must make room first

    if (m.parser) {
        while (used < srcBytes || end) {
            uint8_t* out = nullptr;
            int outSize = 0;
            const int n = av_parser_parse2(m.parser, m.codec.get(), &out, &outSize, src ? src + used : nullptr,
                                           static_cast<int>(srcBytes - used), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (n < 0) break;
            used += size_t(n);
            if (outSize > 0) {
                if (MediaError e = m.Send(out, size_t(outSize), dst, room, produced)) return e;
            } else if (used >= srcBytes) {
                if (!end) break;
                end = false;  // the parser gave out what it held
            }
        }
    } else {
        while (srcBytes - used >= m.inBlock || (end && used < srcBytes)) {
            size_t n = std::min(m.inBlock, srcBytes - used);
            if (n < m.inBlock) n -= n % std::max<size_t>(m.src.blockAlign, 1);
            if (n == 0) {
                used = srcBytes;  // a part block at the very end holds no whole sample
                break;
            }
            if (MediaError e = m.Send(src + used, n, dst, room, produced)) return e;
            used += n;
        }
    }
    if (end && m.swr) {
        // What the resampler still holds.
        const int cap = swr_get_out_samples(m.swr, 0);
        if (cap > 0) {
            m.scratch.resize(size_t(cap) * m.outBytesPerFrame);
            uint8_t* out = m.scratch.data();
            const int n = swr_convert(m.swr, &out, cap, nullptr, 0);
            if (n > 0) {
                const size_t bytes = size_t(n) * m.outBytesPerFrame;
                const size_t now = std::min(bytes, room);
                if (now) std::memcpy(dst, m.scratch.data(), now);
                produced += now;
                m.overflow.insert(m.overflow.end(), m.scratch.begin() + now, m.scratch.begin() + bytes);
            }
        }
    }
    return {};
}

}  // namespace plat::media
