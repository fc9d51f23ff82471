/*
 * Turns Vorbis packets into planar float samples through one libavcodec context. Open packs the
 * header packets into a single block that the context then owns; Decode copies each packet into a
 * reused padded buffer, sends it and takes at most one frame back. The planes handed out point
 * into the reused frame, so the next Decode invalidates them. A null codec pointer means closed,
 * and a failed Open leaves it so.
 */
#include "platform/media/vorbis_packet_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

#include <cstring>
#include <string>

#include "platform/media/demux.h"

namespace plat::media {

namespace {

// The header packets in Xiph lacing, the form FFmpeg's Vorbis decoder takes as
// its extra data: 2, the first two lengths laced, then the three packets.
uint8_t* XiphHeaders(const uint8_t* const headers[3], const size_t sizes[3], int& size) {
    // A length takes one byte of 255 for each full 255 in it, plus a last byte below 255. Headers
    // of 30 and 600 bytes give 2, 30, 255, 255, 90: five bytes before the packets.
    size_t total = 1 + sizes[0] / 255 + 1 + sizes[1] / 255 + 1 + sizes[0] + sizes[1] + sizes[2];
    // Keeps the total within int, the type of extradata_size.
    if (total > (1u << 30)) return nullptr;
    // The context frees its extradata with FFmpeg's allocator, so it must come from there;
    // decoders may read past the end, hence the zeroed padding.
    auto* out = static_cast<uint8_t*>(av_mallocz(total + AV_INPUT_BUFFER_PADDING_SIZE));
    if (out == nullptr) return nullptr;
    size_t at = 0;
    out[at++] = 2;
    for (int i = 0; i < 2; ++i) {
        size_t n = sizes[i];
        // A length of exactly 255 must still end with a smaller byte: 255, 0.
        for (; n >= 255; n -= 255) out[at++] = 255;
        out[at++] = static_cast<uint8_t>(n);
    }
    for (int i = 0; i < 3; ++i) {
        if (sizes[i] != 0) std::memcpy(out + at, headers[i], sizes[i]);
        at += sizes[i];
    }
    size = static_cast<int>(at);
    return out;
}

}  // namespace

struct VorbisPacketDecoder::Impl {
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // The packet's bytes with FFmpeg's padding, grown only for a larger packet.
    AVBufferRef* bytes = nullptr;
    const float* planes[2] = {nullptr, nullptr};

    ~Impl() { Clear(); }
    // Each of these calls accepts null and nulls the pointer, so Clear works on a half-opened
    // decoder and may run twice.
    void Clear() {
        avcodec_free_context(&codec);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_buffer_unref(&bytes);
    }
};

VorbisPacketDecoder::VorbisPacketDecoder() : impl_(std::make_unique<Impl>()) {}
VorbisPacketDecoder::~VorbisPacketDecoder() = default;

MediaError VorbisPacketDecoder::Open(const uint8_t* const headers[3], const size_t sizes[3]) {
    detail::QuietFfmpegLog();  // a damaged header is ours to report
    impl_->Clear();
    const AVCodec* vorbis = avcodec_find_decoder(AV_CODEC_ID_VORBIS);
    if (vorbis == nullptr) return MakeMediaError(MediaErrc::NoDecoder, {}, "no Vorbis decoder");
    Impl& m = *impl_;
    m.codec = avcodec_alloc_context3(vorbis);
    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    int extra = 0;
    // Built only when the context exists, so a null result stands for either failure.
    uint8_t* extradata = m.codec != nullptr ? XiphHeaders(headers, sizes, extra) : nullptr;
    if (m.packet == nullptr || m.frame == nullptr || extradata == nullptr) {
        // The context does not own the block yet, so it is freed separately here.
        av_free(extradata);
        impl_->Clear();
        return MakeMediaError(MediaErrc::CannotRead, {}, "out of memory");
    }
    m.codec->extradata = extradata;  // freed with the context
    m.codec->extradata_size = extra;
    // Decode asks for a packet's samples right after sending it, so no frame threading may delay
    // them.
    m.codec->thread_count = 1;
    if (const int err = avcodec_open2(m.codec, vorbis, nullptr); err < 0) {
        impl_->Clear();
        return MakeMediaError(MediaErrc::Damaged, {}, "Vorbis headers refused: " + detail::AvErrorText(err));
    }
    return {};
}

bool VorbisPacketDecoder::IsOpen() const { return impl_->codec != nullptr; }
int VorbisPacketDecoder::Channels() const { return impl_->codec != nullptr ? impl_->codec->ch_layout.nb_channels : 0; }
int VorbisPacketDecoder::SampleRate() const { return impl_->codec != nullptr ? impl_->codec->sample_rate : 0; }

void VorbisPacketDecoder::Reset() {
    // Drops the overlap but keeps the headers, so decoding goes on without another Open.
    if (impl_->codec != nullptr) avcodec_flush_buffers(impl_->codec);
}

MediaError VorbisPacketDecoder::Decode(const uint8_t* data, size_t size, const float* const*& planes, int& frames) {
    Impl& m = *impl_;
    frames = 0;
    planes = m.planes;
    if (m.codec == nullptr) return MakeMediaError(MediaErrc::InvalidArgument, {}, "decoder not open");
    // The upper limit, 16 MiB, also lets the size fit the packet's int field.
    if (size == 0 || size > (1u << 24)) return MakeMediaError(MediaErrc::Damaged, {}, "bad Vorbis packet size");
    const size_t need = size + AV_INPUT_BUFFER_PADDING_SIZE;
    // A buffer FFmpeg still holds (not writable) or too small is replaced.
    if (m.bytes == nullptr || static_cast<size_t>(m.bytes->size) < need || !av_buffer_is_writable(m.bytes)) {
        // Gives up only our reference; a buffer FFmpeg still holds lives on until it lets go.
        av_buffer_unref(&m.bytes);
        m.bytes = av_buffer_alloc(need < 8192 ? 8192 : need);
        if (m.bytes == nullptr) return MakeMediaError(MediaErrc::CannotRead, {}, "out of memory");
    }
    std::memcpy(m.bytes->data, data, size);
    // A reused buffer has an older packet's bytes here, so the padding is cleared each time.
    std::memset(m.bytes->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    m.packet->buf = m.bytes;  // lent: FFmpeg takes a reference of its own
    m.packet->data = m.bytes->data;
    m.packet->size = static_cast<int>(size);
    int err = avcodec_send_packet(m.codec, m.packet);
    // Ends the loan: with buf still set, freeing the packet would release the reference that bytes
    // owns.
    m.packet->buf = nullptr;
    m.packet->data = nullptr;
    m.packet->size = 0;
    if (err < 0 && err != AVERROR(EAGAIN)) return MakeMediaError(MediaErrc::Damaged, {}, "Vorbis packet: " + detail::AvErrorText(err));
    av_frame_unref(m.frame);
    err = avcodec_receive_frame(m.codec, m.frame);
    if (err == AVERROR(EAGAIN)) return {};  // the overlap packet
    if (err < 0) return MakeMediaError(MediaErrc::Damaged, {}, "Vorbis packet: " + detail::AvErrorText(err));
    // Guards the cast to float and the two entries of planes.
    if (m.frame->format != AV_SAMPLE_FMT_FLTP || m.frame->ch_layout.nb_channels < 1 ||
        m.frame->ch_layout.nb_channels > 2) {
        av_frame_unref(m.frame);
        return MakeMediaError(MediaErrc::Damaged, {}, "unexpected Vorbis frame layout");
    }
    for (int c = 0; c < m.frame->ch_layout.nb_channels; ++c)
        m.planes[c] = reinterpret_cast<const float*>(m.frame->extended_data[c]);
    frames = m.frame->nb_samples;
    return {};
}

}  // namespace plat::media
