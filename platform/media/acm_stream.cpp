/*
 * Converts sound between WAV formats with FFmpeg. The destination decides the direction in Open:
 * PCM means decoding, anything else goes to OpenEncoding. Decoding cuts the source into blocks, or
 * lets the MP3 parser find the frames, and runs decoder, then resampler; encoding resamples first,
 * queues the samples and codes them block by block. Both directions end in Put, which keeps the
 * bytes that do not fit the caller's buffer, and Convert hands those over before it takes new
 * input. SuggestWaveFormat opens the same encoder as the encoding path to learn what header a
 * format needs.
 */
#include "platform/media/acm_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/media/demux.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace plat::media {

namespace {

// PCM and float need the bit depth to pick a decoder; for the other tags the tag alone decides. An
// unlisted tag or depth gives AV_CODEC_ID_NONE, which Open turns into a NoDecoder error.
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

// These are packed (interleaved) formats, matching how a WAV file lays out its samples, so Queue
// can pass the source as a single plane.
AVSampleFormat PcmSampleFormat(uint16_t bits) {
    switch (bits) {
        case 8: return AV_SAMPLE_FMT_U8;
        case 16: return AV_SAMPLE_FMT_S16;
        case 32: return AV_SAMPLE_FMT_S32;
        default: return AV_SAMPLE_FMT_NONE;  // 24-bit is widened first
    }
}

// PCM and float have no entry: a PCM destination is decoded to in Open and does not get here, and
// a float one is refused by OpenEncoder as not available.
AVCodecID EncoderFor(uint16_t tag) {
    switch (tag) {
        case kWaveFormatMsAdpcm: return AV_CODEC_ID_ADPCM_MS;
        case kWaveFormatALaw: return AV_CODEC_ID_PCM_ALAW;
        case kWaveFormatMuLaw: return AV_CODEC_ID_PCM_MULAW;
        case kWaveFormatImaAdpcm: return AV_CODEC_ID_ADPCM_IMA_WAV;
        case kWaveFormatGsm610: return AV_CODEC_ID_GSM_MS;
        case kWaveFormatMpegLayer3: return AV_CODEC_ID_MP3;
        default: return AV_CODEC_ID_NONE;
    }
}

// Zero is refused because rates and block sizes built from these values are used as divisors
// later; the upper limit keeps the rate well inside the int that FFmpeg's sample_rate takes.
bool ValidShape(const WaveFormat& f) {
    return f.channels > 0 && f.channels <= 8 && f.samplesPerSec > 0 && f.samplesPerSec <= 768000;
}

// The extra format bytes a WAV file gives the encoder's blocks: its own
// (MS ADPCM's coefficients), else the samples per block (IMA ADPCM, GSM).
std::vector<uint8_t> ExtraFor(const AVCodecContext* c) {
    // The encoder's own bytes come first, so the cases below apply only where it made none. The
    // context must already be open, since extradata and frame_size are filled in by avcodec_open2.
    if (c->extradata_size > 0) return {c->extradata, c->extradata + c->extradata_size};
    if (c->codec_id == AV_CODEC_ID_MP3) {
        // The MPEG layer-3 record: ID 1 (MPEG), padding as the standard has
        // it, the mean frame size, one frame a block, the usual coder delay.
        const int64_t frameBytes = (c->sample_rate >= 32000 ? 144 : 72) * c->bit_rate / c->sample_rate;
        // At 44100 Hz and 128000 bit/s the mean frame is 144 * 128000 / 44100 = 417 bytes, rounded
        // down. Each pair below is a value and its width in bytes, written low byte first, which
        // makes 12 bytes in all.
        std::vector<uint8_t> b;
        for (auto [v, n] : {std::pair<uint32_t, int>{1, 2}, {0, 4}, {uint32_t(frameBytes), 2}, {1, 2}, {1393, 2}})
            for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return b;
    }
    // The samples per block as a 16-bit number, low byte first: a frame_size of 320 gives the
    // bytes 64 and 1.
    if (c->codec_id == AV_CODEC_ID_ADPCM_IMA_WAV || c->codec_id == AV_CODEC_ID_GSM_MS)
        return {uint8_t(c->frame_size), uint8_t(c->frame_size >> 8)};
    return {};
}

// Opens the encoder for the compressed format `dst` (its block size where the
// format has a choice; 0: the encoder's own).
MediaError OpenEncoder(const WaveFormat& dst, std::unique_ptr<AVCodecContext, detail::CodecCloser>& out) {
    // On failure `out` may already hold a context that is allocated but not usable. Both callers
    // keep it in an object that is destroyed when they return the error.
    const AVCodecID id = EncoderFor(dst.formatTag);
    const AVCodec* enc = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    if (!enc) {
        return MakeMediaError(MediaErrc::NotAvailable, "", std::string("encoding to ") + WaveFormatTagName(dst.formatTag));
    }
    if (!ValidShape(dst)) return MakeMediaError(MediaErrc::InvalidArgument, "", "destination without a usable rate or channel count");
    out.reset(avcodec_alloc_context3(enc));
    AVCodecContext* c = out.get();
    if (!c) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
    c->sample_rate = int(dst.samplesPerSec);
    av_channel_layout_default(&c->ch_layout, dst.channels);
    // The encoder's first listed sample format is taken, whatever the source holds; the resampler
    // set up in OpenEncoding converts to it.
    c->sample_fmt = enc->sample_fmts ? enc->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // One tick is one sample, so EncodeQueued can number its frames by simply counting samples.
    c->time_base = {1, c->sample_rate};
    c->thread_count = 1;
    const bool adpcm = id == AV_CODEC_ID_ADPCM_MS || id == AV_CODEC_ID_ADPCM_IMA_WAV;
    // The result is not looked at here. If the encoder did not take up the wanted size, the
    // comparison with block_align after opening finds it.
    if (adpcm && dst.blockAlign) av_opt_set_int(c->priv_data, "block_size", dst.blockAlign, 0);
    if (id == AV_CODEC_ID_MP3) {
        // MP3 in WAV is a byte stream (block size 1) at the declared byte rate.
        if (dst.blockAlign > 1) return MakeMediaError(MediaErrc::InvalidArgument, "", "MPEG Layer-3 blocks are single bytes");
        // A declared 16000 bytes per second becomes 128000 bit/s. Without a declared rate it is
        // 128000 for two or more channels and 64000 for one.
        c->bit_rate = dst.avgBytesPerSec ? int64_t(dst.avgBytesPerSec) * 8 : dst.channels > 1 ? 128000 : 64000;
    }
    if (int err = avcodec_open2(c, enc, nullptr); err < 0) {
        return MakeMediaError(MediaErrc::InvalidArgument, "", std::string(WaveFormatTagName(dst.formatTag)) + " at " +
                                                                  std::to_string(dst.samplesPerSec) + " Hz, " +
                                                                  std::to_string(dst.channels) + " channels: " +
                                                                  detail::AvErrorText(err));
    }
    // Compared only when both sides name a size: a caller's 0 leaves the choice to the encoder,
    // and an encoder that reports 0 has no fixed block to compare.
    if (dst.blockAlign && c->block_align && dst.blockAlign != c->block_align) {
        return MakeMediaError(MediaErrc::InvalidArgument, "", std::string(WaveFormatTagName(dst.formatTag)) +
                                                                  " cannot make blocks of " +
                                                                  std::to_string(dst.blockAlign) + " bytes");
    }
    // The extra bytes describe the blocks (samples per block, coefficients).
    if (!dst.extra.empty() && id != AV_CODEC_ID_MP3 && dst.extra != ExtraFor(c)) {
        // Reached only when the caller supplied extra bytes; empty ones are accepted, and
        // SuggestWaveFormat is the way to get the matching ones. The MP3 record is not compared.
        return MakeMediaError(MediaErrc::InvalidArgument, "", std::string(WaveFormatTagName(dst.formatTag)) +
                                                                  ": extra format bytes do not match the blocks");
    }
    return {};
}

}  // namespace

// Writes the fields low byte first, in the order ParseWaveFormat reads them. Plain PCM gives 16
// bytes; other formats, or PCM with extra bytes, add a 2-byte length and the extra bytes, so an
// IMA ADPCM header with 2 extra bytes is 20 long.
std::vector<uint8_t> WaveFormatBytes(const WaveFormat& f) {
    std::vector<uint8_t> b;
    auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    le(f.formatTag, 2);
    le(f.channels, 2);
    le(f.samplesPerSec, 4);
    le(f.avgBytesPerSec, 4);
    le(f.blockAlign, 2);
    le(f.bitsPerSample, 2);
    if (f.formatTag != kWaveFormatPcm || !f.extra.empty()) {
        le(uint32_t(f.extra.size()), 2);
        b.insert(b.end(), f.extra.begin(), f.extra.end());
    }
    return b;
}

// Finds the header by opening a real encoder with the source's rate and channels and reading back
// what it settled on. `out` is assigned only on success. A blockAlign of 0 leaves the block size
// to the encoder.
MediaError SuggestWaveFormat(const WaveFormat& src, uint16_t tag, WaveFormat& out, uint16_t blockAlign) {
    if (!ValidShape(src)) return MakeMediaError(MediaErrc::InvalidArgument, "", "source without a usable rate or channel count");
    WaveFormat f;
    f.formatTag = tag;
    f.channels = src.channels;
    f.samplesPerSec = src.samplesPerSec;
    if (tag == kWaveFormatGsm610) {
        f.channels = 1;  // GSM 6.10 is telephone sound only
        f.samplesPerSec = 8000;
    }
    f.blockAlign = blockAlign;
    std::unique_ptr<AVCodecContext, detail::CodecCloser> c;
    if (MediaError e = OpenEncoder(f, c)) return e;
    // True when the encoder insists on a fixed number of samples per packet; only then does
    // frame_size relate samples to block bytes.
    const bool blocks = c->frame_size > 1 && !(c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    const bool mp3 = tag == kWaveFormatMpegLayer3;
    // An encoder that reports no block size is taken as one byte per channel and sample frame.
    f.blockAlign = uint16_t(mp3 ? 1 : c->block_align > 0 ? c->block_align : f.channels);
    f.bitsPerSample = uint16_t(mp3 ? 0 : c->bits_per_coded_sample);
    // For fixed blocks the rate is sample rate times block bytes over samples per block: 8000 Hz
    // with 65-byte blocks of 320 samples gives 1625. That product is taken in 64 bits, since 96000
    // * 65535 would not fit in 32.
    f.avgBytesPerSec = mp3      ? uint32_t(c->bit_rate / 8)
                       : blocks ? uint32_t(uint64_t(f.samplesPerSec) * f.blockAlign / c->frame_size)
                                : f.samplesPerSec * f.blockAlign;
    f.extra = ExtraFor(c.get());
    out = std::move(f);
    return {};
}

// Needs at least the 16 bytes of fixed fields. `out` is overwritten before the extra bytes are
// checked, so after a false result its content must not be used.
bool ParseWaveFormat(const uint8_t* data, size_t size, WaveFormat& out) {
    if (!data || size < 16) return false;
    out = {};
    out.formatTag = plat::LoadLe16(data);
    out.channels = plat::LoadLe16(data + 2);
    out.samplesPerSec = plat::LoadLe32(data + 4);
    out.avgBytesPerSec = plat::LoadLe32(data + 8);
    out.blockAlign = plat::LoadLe16(data + 12);
    out.bitsPerSample = plat::LoadLe16(data + 14);
    if (size >= 18) {
        const size_t cb = plat::LoadLe16(data + 16);
        // The declared length must fit the data: with 20 bytes in all, 2 extra bytes are accepted
        // and 4 are refused. Bytes beyond the declared length are ignored.
        if (18 + cb > size) return false;
        out.extra.assign(data + 18, data + 18 + cb);
    }
    return true;
}

// Gives a string for any tag, not null, so the error messages can build on it directly.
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

// The state of one open stream in either direction. Open or OpenEncoding fills it completely
// before storing it in impl_, so Convert does not meet a half-built one.
struct AcmStream::Impl {
    WaveFormat src, dst;
    std::unique_ptr<AVCodecContext, detail::CodecCloser> codec;
    std::unique_ptr<AVPacket, detail::PacketFree> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, detail::FrameFree> frame{av_frame_alloc()};
    AVCodecParserContext* parser = nullptr;  // MP3 only: frames have no fixed size
    // When encoding it is made at opening, because the PCM input is known then. When decoding it
    // stays null until Emit sees the first decoded frame.
    SwrContext* swr = nullptr;
    int inChannels = 0, inRate = 0, inFormat = -1;  // what swr was made for
    AVChannelLayout outLayout{};
    AVSampleFormat outFormat = AV_SAMPLE_FMT_S16;
    int outBytesPerFrame = 0;
    size_t inBlock = 0;  // bytes of one source block
    std::vector<uint8_t> overflow;  // converted output that did not fit
    // Bytes of overflow before this index have already been handed over. Convert clears the vector
    // and resets this to 0 once the two meet.
    size_t overflowAt = 0;
    // Interleaved output of the resampler when decoding, before Put shares it between the caller's
    // buffer and overflow.
    std::vector<uint8_t> scratch;
    std::vector<uint8_t> padded;  // the parser's zero-padded copy of a piece of the source

    // Encoding: PCM converted to the encoder's samples, queued, cut into blocks.
    bool encode = false;
    AVAudioFifo* fifo = nullptr;
    std::unique_ptr<AVFrame, detail::FrameFree> converted{av_frame_alloc()};
    int blockSamples = 0;  // samples per coded block; 0: any count
    // Samples handed to the encoder so far, the added silence included.
    int64_t pts = 0;
    std::vector<int32_t> widened;  // 24-bit source samples as 32-bit

    // A failed open destroys an Impl with some of these still null or empty, which the calls
    // accept. The codec context, packet and frames are freed by their own pointers afterwards.
    ~Impl() {
        av_parser_close(parser);
        swr_free(&swr);
        av_audio_fifo_free(fifo);
        av_channel_layout_uninit(&outLayout);
    }

    // Hands `n` bytes to the caller's buffer; what does not fit waits.
    void Put(const uint8_t* bytes, size_t n, uint8_t*& dst, size_t& room, size_t& produced) {
        // With 10 bytes and room for 4, 4 are copied and 6 go to overflow. From then on room is 0,
        // so later output is appended behind them and the order of the bytes is kept.
        const size_t now = std::min(n, room);
        if (now) std::memcpy(dst, bytes, now);
        dst += now;
        room -= now;
        produced += now;
        overflow.insert(overflow.end(), bytes + now, bytes + n);
    }

    // Queues `frames` source frames (null: the resampler's tail) as encoder samples.
    MediaError Queue(const uint8_t* in, int frames) {
        // An upper bound that counts what the resampler already holds, so the buffer below can
        // take everything one call produces.
        const int cap = swr_get_out_samples(swr, frames);
        if (cap <= 0) return {};
        AVFrame* conv = converted.get();
        // Here nb_samples records the capacity of the reused frame, not its content; the real
        // count is `n` below. The buffer is remade only when a larger one is needed.
        if (conv->nb_samples < cap) {
            av_frame_unref(conv);
            conv->nb_samples = cap;
            conv->format = codec->sample_fmt;
            av_channel_layout_copy(&conv->ch_layout, &codec->ch_layout);
            if (av_frame_get_buffer(conv, 0) < 0) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
        }
        // The source is interleaved, so one plane pointer is enough. A null input with a count of
        // 0 tells the resampler to give out its tail.
        const uint8_t** srcPlanes = in ? &in : nullptr;
        const int n = swr_convert(swr, conv->data, cap, srcPlanes, in ? frames : 0);
        if (n < 0 || av_audio_fifo_write(fifo, reinterpret_cast<void**>(conv->data), n) < n)
            return MakeMediaError(MediaErrc::CannotRead, "", "conversion failed");
        return {};
    }

    // Codes whole blocks from the queue (and with `end` the short rest,
    // filled with silence, then the encoder's tail).
    MediaError EncodeQueued(bool end, uint8_t*& dst, size_t& room, size_t& produced) {
        // An encoder that accepts any count is fed at most 4096 samples at a time.
        const int block = blockSamples ? blockSamples : 4096;
        // For example, with blocks of 2041 samples and 5000 queued at the end, two whole blocks
        // are coded, then the last 918 samples with 1123 of silence. Without `end` those 918 would
        // stay queued for the next call.
        while (av_audio_fifo_size(fifo) >= block || (end && av_audio_fifo_size(fifo) > 0)) {
            const int n = std::min(block, av_audio_fifo_size(fifo));
            AVFrame* f = frame.get();
            av_frame_unref(f);
            // For fixed blocks the frame always has full length, even if fewer samples remain. For
            // an encoder that takes any count it is exactly `n`, so no silence is added.
            f->nb_samples = blockSamples ? blockSamples : n;
            f->format = codec->sample_fmt;
            f->sample_rate = codec->sample_rate;
            av_channel_layout_copy(&f->ch_layout, &codec->ch_layout);
            if (av_frame_get_buffer(f, 0) < 0) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(f->data), n);
            if (n < f->nb_samples)
                av_samples_set_silence(f->data, n, f->nb_samples - n, f->ch_layout.nb_channels,
                                       static_cast<AVSampleFormat>(f->format));
            f->pts = pts;
            pts += f->nb_samples;
            if (MediaError e = SendFrame(f, dst, room, produced)) return e;
        }
        // A null frame tells the encoder that no more sound follows, and it then gives out the
        // packets it held back.
        if (end) return SendFrame(nullptr, dst, room, produced);
        return {};
    }

    MediaError SendFrame(AVFrame* f, uint8_t*& dst, size_t& room, size_t& produced) {
        // End of file is the encoder's answer once it has been told to finish. It is not an error
        // here, because a caller may call Convert with `end` again to collect output that did not
        // fit.
        if (int err = avcodec_send_frame(codec.get(), f); err < 0 && err != AVERROR_EOF)
            return MakeMediaError(MediaErrc::InvalidArgument, "", "encoder: " + detail::AvErrorText(err));
        // One frame may give no packet or several, so packets are taken until the encoder has none
        // ready.
        while (avcodec_receive_packet(codec.get(), packet.get()) == 0) {
            Put(packet->data, size_t(packet->size), dst, room, produced);
            av_packet_unref(packet.get());
        }
        return {};
    }

    // Turns the decoded frame into the destination's PCM and hands it to Put. The parameter `dst`
    // hides the member of the same name, hence this->dst for the wanted rate.
    MediaError Emit(uint8_t*& dst, size_t& room, size_t& produced) {
        const AVFrame* f = frame.get();
        // A damaged stream can change its layout mid-way (an MP3 header that
        // says mono after stereo ones): the resampler is made anew for it.
        if (swr && (f->ch_layout.nb_channels != inChannels || f->sample_rate != inRate || f->format != inFormat))
            swr_free(&swr);
        // The resampler is set up from what the decoder really produced, not from the header,
        // whose rate or channel count may differ.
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
        // The destination formats are interleaved, so one buffer of frames times bytes per frame
        // holds the result. It is sized for the upper bound, and only the `n` frames actually made
        // are passed on.
        scratch.resize(size_t(std::max(cap, 0)) * outBytesPerFrame);
        uint8_t* out = scratch.data();
        const int n = swr_convert(swr, &out, cap, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n < 0) return MakeMediaError(MediaErrc::Damaged, "", "conversion failed");
        Put(scratch.data(), size_t(n) * outBytesPerFrame, dst, room, produced);
        return {};
    }

    // Takes frames until the decoder has no more to give. Any non-zero answer ends the loop as
    // success, a decoding error included, so only a failed conversion in Emit stops the stream.
    MediaError Drain(uint8_t*& dst, size_t& room, size_t& produced) {
        int err;
        while ((err = avcodec_receive_frame(codec.get(), frame.get())) == 0) {
            if (MediaError e = Emit(dst, room, produced)) return e;
            av_frame_unref(frame.get());
        }
        return {};
    }

    // The packet only borrows the bytes; nothing here owns or frees them. The decoder is emptied
    // after every packet, so it is ready to take the next one.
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
    // The earlier stream is dropped first, so a failed Open leaves this object closed rather than
    // on its old formats.
    impl_.reset();
    if (dst.formatTag != kWaveFormatPcm) return OpenEncoding(src, dst);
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
    // Block formats are cut by blockAlign, so 0 would give no step size. MP3 frames are found by
    // the parser and do not need it.
    if (blocks && src.blockAlign == 0) return MakeMediaError(MediaErrc::InvalidArgument, "", "source block size 0");

    auto m = std::make_unique<Impl>();
    m->src = src;
    m->dst = dst;
    m->codec.reset(avcodec_alloc_context3(codec));
    if (!m->codec || !m->packet || !m->frame) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
    AVCodecContext* c = m->codec.get();
    // No demuxer is involved, so the facts a decoder would get from one are copied from the wave
    // header by hand.
    c->sample_rate = int(src.samplesPerSec);
    av_channel_layout_default(&c->ch_layout, src.channels);
    c->block_align = src.blockAlign;
    c->bits_per_coded_sample = src.bitsPerSample;
    c->bit_rate = int64_t(src.avgBytesPerSec) * 8;
    if (!src.extra.empty()) {
        // Allocated with FFmpeg's allocator because the codec context owns and frees it. The
        // zeroed padding behind the data is required, since FFmpeg's readers may read past the
        // end.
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
        // For 16-bit stereo with a blockAlign of 4 this makes packets of 4096 bytes, or 1024
        // sample frames. ADPCM and GSM blocks are coded units, so they are sent one at a time.
        m->inBlock = pcmLike ? size_t(src.blockAlign) * 1024 : src.blockAlign;
    }
    av_channel_layout_default(&m->outLayout, dst.channels);
    m->outFormat = dst.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    m->outBytesPerFrame = dst.channels * (dst.bitsPerSample / 8);
    impl_ = std::move(m);
    return {};
}

MediaError AcmStream::OpenEncoding(const WaveFormat& src, const WaveFormat& dst) {
    const bool pcm = src.formatTag == kWaveFormatPcm && (src.bitsPerSample == 8 || src.bitsPerSample == 16 ||
                                                         src.bitsPerSample == 24 || src.bitsPerSample == 32);
    // The block size must be exactly one packed sample frame, such as 6 bytes for 24-bit stereo,
    // because Convert counts frames by it and passes the bytes on without unpacking.
    if (!pcm || !ValidShape(src) || src.blockAlign != src.channels * src.bitsPerSample / 8)
        return MakeMediaError(MediaErrc::InvalidArgument, "", "encoding takes 8-, 16-, 24- or 32-bit PCM");
    auto m = std::make_unique<Impl>();
    if (!m->packet || !m->frame || !m->converted) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
    if (MediaError e = OpenEncoder(dst, m->codec)) return e;
    AVCodecContext* c = m->codec.get();
    m->encode = true;
    m->src = src;
    m->dst = dst;
    // A frame_size of 0 or 1 sets no real block either, so it counts as an encoder that takes any
    // number of samples.
    const bool anyCount = (c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || c->frame_size <= 1;
    m->blockSamples = anyCount ? 0 : c->frame_size;
    AVChannelLayout in{};
    av_channel_layout_default(&in, src.channels);
    // 24-bit sound is announced as 32-bit because Convert widens it before it is queued.
    const AVSampleFormat inFormat = PcmSampleFormat(src.bitsPerSample == 24 ? 32 : src.bitsPerSample);
    const int err = swr_alloc_set_opts2(&m->swr, &c->ch_layout, c->sample_fmt, c->sample_rate, &in, inFormat,
                                        int(src.samplesPerSec), 0, nullptr);
    av_channel_layout_uninit(&in);
    if (err < 0 || swr_init(m->swr) < 0) return MakeMediaError(MediaErrc::InvalidArgument, "", "cannot convert this sound");
    // Only the starting size; the FIFO grows when more is written.
    m->fifo = av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, std::max(c->frame_size, 4096));
    if (!m->fifo) return MakeMediaError(MediaErrc::CannotRead, "", "out of memory");
    m->inBlock = src.blockAlign;
    impl_ = std::move(m);
    return {};
}

// An estimate for sizing the caller's buffer, 0 when nothing is open. If it falls short no sound
// is lost, since Put keeps the rest for the next call.
size_t AcmStream::OutputSizeFor(size_t srcBytes) const {
    if (!impl_) return 0;
    const WaveFormat& s = impl_->src;
    const WaveFormat& d = impl_->dst;
    if (impl_->encode) {
        // Whole blocks for the source's sound at the destination rate, plus
        // the block that is still being filled and what waits to be handed over.
        const double frames = double(srcBytes / s.blockAlign) * d.samplesPerSec / s.samplesPerSec + 64;
        const int per = std::max(impl_->blockSamples, 1);
        // A byte stream of frames (MP3): the byte rate's share of a frame, one
        // byte of padding, and the frames the coder holds back.
        const bool stream = d.blockAlign <= 1 && per > 1;
        // A frame of 1152 samples at 16000 bytes per second and 44100 Hz takes 417 bytes, counted
        // as 419 with the 2 added. Other formats use their block size as it is.
        const size_t blockBytes = stream ? size_t(int64_t(per) * d.avgBytesPerSec / d.samplesPerSec) + 2 : d.blockAlign;
        // 8000 source frames at an unchanged rate count as 8064 with the allowance; blocks of 320
        // samples give 25 whole ones plus 2, so 27 when the queue holds less than a block.
        const size_t blocks = size_t(frames / per) + (stream ? 4 : 2) + size_t(av_audio_fifo_size(impl_->fifo) / per);
        return blocks * blockBytes + impl_->overflow.size() - impl_->overflowAt;
    }
    // Seconds of sound in the input, from its byte rate (for compressed
    // formats the rate the file declares), rounded up, plus a block's slack.
    const double bytesPerSec = s.avgBytesPerSec ? s.avgBytesPerSec : double(s.samplesPerSec) * s.blockAlign;
    const double seconds = bytesPerSec > 0 ? srcBytes / bytesPerSec : 0;
    // One percent and 4096 frames are added for inexact declared rates and for sound still held
    // inside. One second at 22050 Hz becomes 22270 + 4096 = 26366 frames, or 52732 bytes for
    // 16-bit mono.
    const size_t frames = size_t(seconds * d.samplesPerSec * 1.01) + 4096;
    return frames * impl_->outBytesPerFrame + impl_->overflow.size() - impl_->overflowAt;
}

// `used` tells how many source bytes were taken and `produced` how many bytes were written to
// `dst`. The caller passes the untaken bytes again with the next call, and sets `end` when no more
// source follows.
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
    // With 100 bytes waiting and room for 40, 40 are handed over and `used` stays 0. Taking new
    // input here would only make the overflow grow.
    if (!m.overflow.empty()) return {};  // the caller must make room first

    if (m.encode) {
        // In pieces, so the conversion buffers stay small whatever the caller hands in.
        constexpr size_t kPiece = 1 << 16;
        // Only whole sample frames are taken: of 10 bytes at 4 per frame 8 are used, and the other
        // 2 are left for the caller to pass again.
        while (srcBytes - used >= m.inBlock) {
            // The piece size counts sample frames, not bytes, so at most 65536 frames are
            // converted in one round.
            const size_t frames = std::min((srcBytes - used) / m.inBlock, kPiece);
            const uint8_t* in = src + used;
            if (m.src.bitsPerSample == 24) {
                // Widened to 32-bit: the resampler has no packed 24-bit input.
                m.widened.resize(frames * m.src.channels);
                // The three bytes go into the upper 24 bits, so the sign bit lands in its place
                // and the level is kept: the sample 0x123456 becomes 0x12345600.
                for (size_t i = 0; i < m.widened.size(); ++i)
                    m.widened[i] = int32_t(uint32_t(in[3 * i]) << 8 | uint32_t(in[3 * i + 1]) << 16 |
                                           uint32_t(in[3 * i + 2]) << 24);
                in = reinterpret_cast<const uint8_t*>(m.widened.data());
            }
            if (MediaError e = m.Queue(in, int(frames))) return e;
            // Counted before coding, because the queue already holds this sound; passing it again
            // after an encoder error would repeat it.
            used += frames * m.inBlock;
            if (MediaError e = m.EncodeQueued(false, dst, room, produced)) return e;
        }
        if (!end) return {};
        used = srcBytes;  // a part sample frame at the very end holds nothing
        // The resampler's tail must be queued before the last blocks are cut, or the silence that
        // fills the final block would come ahead of it.
        if (MediaError e = m.Queue(nullptr, 0)) return e;
        return m.EncodeQueued(true, dst, room, produced);
    }

    if (m.parser) {
        // The parser reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past
        // the bytes it is handed, so it parses a zero-padded copy, a piece
        // at a time; a frame it gives out points into that copy or into its
        // own buffer and is sent before the copy is refilled.
        constexpr size_t kParsePiece = size_t{1} << 16;
        bool stopped = false;
        while (!stopped && src != nullptr && used < srcBytes) {
            const size_t piece = std::min(srcBytes - used, kParsePiece);
            m.padded.assign(src + used, src + used + piece);
            m.padded.resize(piece + AV_INPUT_BUFFER_PADDING_SIZE, 0);
            size_t at = 0;
            while (at < piece) {
                uint8_t* out = nullptr;
                int outSize = 0;
                // The result is the number of bytes taken. A frame may take several calls to
                // complete, and a call may give one out while taking no bytes, so both values are
                // checked.
                const int n = av_parser_parse2(m.parser, m.codec.get(), &out, &outSize, m.padded.data() + at,
                                               static_cast<int>(piece - at), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
                if (n < 0 || (n == 0 && outSize <= 0)) {
                    stopped = true;  // refused, or nothing taken and nothing given
                    break;
                }
                // Moved on before sending, so that on an error `used` already covers the bytes the
                // parser took.
                at += size_t(n);
                if (outSize > 0) {
                    if (MediaError e = m.Send(out, size_t(outSize), dst, room, produced)) {
                        used += at;
                        return e;
                    }
                }
            }
            used += at;
        }
        // At the end the parser is asked with no bytes until it gives out
        // nothing more: a frame cut short by the end of the data is only
        // handed over then (the decoder takes what it holds of it).
        while (end && !stopped && (src == nullptr || used >= srcBytes)) {
            uint8_t* out = nullptr;
            int outSize = 0;
            const int n = av_parser_parse2(m.parser, m.codec.get(), &out, &outSize, nullptr, 0, AV_NOPTS_VALUE,
                                           AV_NOPTS_VALUE, 0);
            // An empty answer means the parser has given out its last frame, which ends the loop.
            if (n < 0 || outSize <= 0) break;
            if (MediaError e = m.Send(out, size_t(outSize), dst, room, produced)) return e;
        }
    } else {
        while (srcBytes - used >= m.inBlock || (end && used < srcBytes)) {
            size_t n = std::min(m.inBlock, srcBytes - used);
            // With 4-byte sample frames a rest of 1030 bytes is sent as 1028; the next round trims
            // the remaining 2 to 0 and drops them. For ADPCM and GSM the rest is shorter than one
            // block, so it becomes 0 at once.
            if (n < m.inBlock) n -= n % std::max<size_t>(m.src.blockAlign, 1);
            if (n == 0) {
                used = srcBytes;  // a part block at the very end holds no whole sample
                break;
            }
            if (MediaError e = m.Send(src + used, n, dst, room, produced)) return e;
            used += n;
        }
    }
    // This comes after the last block is decoded, so the tail follows all other sound. If no frame
    // was decoded there is no resampler and nothing to fetch.
    if (end && m.swr) {
        // What the resampler still holds.
        const int cap = swr_get_out_samples(m.swr, 0);
        if (cap > 0) {
            m.scratch.resize(size_t(cap) * m.outBytesPerFrame);
            uint8_t* out = m.scratch.data();
            const int n = swr_convert(m.swr, &out, cap, nullptr, 0);
            if (n > 0) m.Put(m.scratch.data(), size_t(n) * m.outBytesPerFrame, dst, room, produced);
        }
    }
    return {};
}

}  // namespace plat::media
