#include "platform/media/video_writer.h"

#include <algorithm>
#include <array>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/media/mux.h"

namespace plat::media {

// Named (not file-local): the writer's implementation record holds one.
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

namespace {

// The input's own layout where the encoder takes it (lossless codecs stay
// exact), else the other of BGRA and 4:2:0, else the encoder's first format.
AVPixelFormat PickPixelFormat(const AVCodec* enc, PixelLayout input) {
    if (!enc->pix_fmts) return AV_PIX_FMT_YUV420P;
    // Motion JPEG takes limited-range 4:2:0 only as a non-standard extension.
    const AVPixelFormat yuv = enc->id == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    const bool bgraFirst = input == PixelLayout::Bgra;
    for (AVPixelFormat want : {bgraFirst ? AV_PIX_FMT_BGRA : yuv, bgraFirst ? yuv : AV_PIX_FMT_BGRA})
        for (const AVPixelFormat* f = enc->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == want) return want;
    return enc->pix_fmts[0];
}

// Encoders whose quality is a fixed quantiser (1 best, 31 worst).
bool HasQuantiserScale(AVCodecID id) {
    switch (id) {
        case AV_CODEC_ID_MPEG1VIDEO:
        case AV_CODEC_ID_MPEG2VIDEO:
        case AV_CODEC_ID_MPEG4:
        case AV_CODEC_ID_MJPEG:
        case AV_CODEC_ID_MSMPEG4V2:
        case AV_CODEC_ID_MSMPEG4V3: return true;
        default: return false;
    }
}

bool HasPrivateOption(const AVCodec* enc, const char* name) {
    const AVClass* cls = enc->priv_class;
    return cls && av_opt_find(&cls, name, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
}

constexpr std::array kX264Presets = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                     "medium",    "slow",      "slower",   "veryslow", "placebo"};

}  // namespace

struct VideoWriter::Impl {
    detail::Output out;
    std::unique_ptr<AVCodecContext, detail::CodecCloser> codec;
    std::unique_ptr<SwsContext, SwsFree> sws;
    std::unique_ptr<AVFrame, detail::FrameFree> frame{av_frame_alloc()};
    AVStream* stream = nullptr;
    bool withAudio = false;
    detail::AudioEncoderStream audio;
    PixelLayout input = PixelLayout::Bgra;
    bool variableRate = false;
    int quantiser = 0;       // fixed quantiser given to every picture; 0: none
    int64_t next = 0;        // the next picture's time in the encoder's time base

    MediaError OpenVideo(const VideoWriteOptions& o) {
        const std::string& path = out.Path();
        auto refuse = [&](const std::string& why) { return MakeMediaError(MediaErrc::InvalidArgument, path, why); };
        if (o.width <= 0 || o.height <= 0 || o.width > 16384 || o.height > 16384)
            return refuse("picture size " + std::to_string(o.width) + "x" + std::to_string(o.height));
        if (!o.frameRate.Valid() || o.frameRate.Value() > 1000)
            return refuse("frame rate " + std::to_string(o.frameRate.num) + "/" + std::to_string(o.frameRate.den));
        if (o.bitRate < 0 || o.keyFrameInterval < 0 || o.threads < 0) return refuse("negative setting");
        const AVCodec* enc = avcodec_find_encoder_by_name(o.codec.c_str());
        if (!enc || enc->type != AVMEDIA_TYPE_VIDEO)
            return MakeMediaError(MediaErrc::NoEncoder, path, "video encoder \"" + o.codec + "\"");
        if (MediaError e = out.CheckFits(enc)) return e;
        const bool crf = HasPrivateOption(enc, "crf");
        if (o.quality != -1) {
            if (!crf && !HasQuantiserScale(enc->id)) return refuse(std::string(enc->name) + " has no quality setting");
            const bool inRange = crf ? o.quality >= 0 && o.quality <= 51 : o.quality >= 1 && o.quality <= 31;
            if (!inRange) return refuse(std::string(enc->name) + " quality " + std::to_string(o.quality));
        }
        if (!o.preset.empty()) {
            if (!HasPrivateOption(enc, "preset")) return refuse(std::string(enc->name) + " has no presets");
            if (enc->id == AV_CODEC_ID_H264 && std::string(enc->name).starts_with("libx264") &&
                std::find(kX264Presets.begin(), kX264Presets.end(), o.preset) == kX264Presets.end())
                return refuse("no preset \"" + o.preset + "\"");
        }
        // AVI times its pictures by their count alone.
        if (o.variableRate && (out.Muxer()->flags & AVFMT_NOTIMESTAMPS || std::string(out.Muxer()->name) == "avi"))
            return refuse(std::string("container ") + out.Muxer()->name + " has a constant frame rate");

        if (o.input == PixelLayout::Bgr24) return refuse("24-bit pictures are not taken; give BGRA or 4:2:0");
        const AVPixelFormat pix = PickPixelFormat(enc, o.input);
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(pix);
        if ((o.width & ((1 << d->log2_chroma_w) - 1)) || (o.height & ((1 << d->log2_chroma_h) - 1)))
            return refuse(std::string(enc->name) + " needs an even picture size");
        codec.reset(avcodec_alloc_context3(enc));
        AVCodecContext* c = codec.get();
        c->width = o.width;
        c->height = o.height;
        c->pix_fmt = pix;
        // Own times in a fine clock (MPEG-4 part 2 counts in 16 bits).
        c->time_base = !o.variableRate ? AVRational{o.frameRate.den, o.frameRate.num}
                       : enc->id == AV_CODEC_ID_MPEG4 ? AVRational{1, 1000}
                                                      : AVRational{1, 90000};
        c->framerate = AVRational{o.frameRate.num, o.frameRate.den};
        c->bit_rate = o.bitRate;
        if (o.keyFrameInterval > 0) c->gop_size = o.keyFrameInterval;
        c->thread_count = o.threads;
        if (out.Muxer()->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (o.quality != -1 && crf) {
            av_opt_set_int(c->priv_data, "crf", o.quality, 0);
        } else if (o.quality != -1) {
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * o.quality;
            c->qmin = std::min(c->qmin, o.quality);
            quantiser = o.quality;
        }
        if (!o.preset.empty()) av_opt_set(c->priv_data, "preset", o.preset.c_str(), 0);
        if (o.fieldOrder == FieldOrder::TopFirst || o.fieldOrder == FieldOrder::BottomFirst) {
            c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
            c->field_order = o.fieldOrder == FieldOrder::TopFirst ? AV_FIELD_TT : AV_FIELD_BB;
            frame->interlaced_frame = 1;
            frame->top_field_first = o.fieldOrder == FieldOrder::TopFirst;
        } else if (o.fieldOrder == FieldOrder::Progressive) {
            c->field_order = AV_FIELD_PROGRESSIVE;
        }
        if (int err = avcodec_open2(c, enc, nullptr); err < 0)
            return refuse(std::string(enc->name) + " refuses the settings: " + detail::AvErrorText(err));
        input = o.input;
        variableRate = o.variableRate;
        const AVPixelFormat from = input == PixelLayout::Bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_YUV420P;
        sws.reset(sws_getContext(o.width, o.height, from, o.width, o.height, pix, SWS_BICUBIC, nullptr, nullptr,
                                 nullptr));
        frame->format = pix;
        frame->width = o.width;
        frame->height = o.height;
        stream = out.AddStream(c);
        if (!sws || !stream || av_frame_get_buffer(frame.get(), 0) < 0)
            return out.Fail(MediaErrc::CannotWrite, "out of memory");
        if (variableRate) stream->avg_frame_rate = {0, 1};  // no constant rate to claim
        return {};
    }
};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

MediaError VideoWriter::Open(const std::string& path, const VideoWriteOptions& o) {
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    if (MediaError e = m.out.Choose(path, o.container)) return e;
    if (MediaError e = m.OpenVideo(o)) return e;
    m.withAudio = o.withAudio;
    if (o.withAudio)
        if (MediaError e = m.audio.Open(m.out, o.audio)) return e;
    m.out.SetTags(o.tags);
    return m.out.Begin();
}

MediaError VideoWriter::WritePicture(const Picture& p) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    const int w = m.codec->width;
    const bool yuv = m.input == PixelLayout::Yuv420;
    const bool planesOk = yuv ? p.planes[0] && p.planes[1] && p.planes[2] && p.strides[0] >= w &&
                                    p.strides[1] >= (w + 1) / 2 && p.strides[2] >= (w + 1) / 2
                              : p.planes[0] && p.strides[0] >= 4 * w;
    if (!planesOk) return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(), "picture");
    int64_t pts = m.next;
    if (m.variableRate) {
        pts = av_rescale_q(p.timeMicros, {1, 1000000}, m.codec->time_base);
        if (p.timeMicros < 0 || pts < m.next)
            return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(),
                                  "picture time " + std::to_string(p.timeMicros) + " us is not after the one before");
    }
    // The encoder may still hold the last picture: give it a fresh buffer then.
    if (av_frame_make_writable(m.frame.get()) < 0) return m.out.Fail(MediaErrc::CannotWrite, "out of memory");
    sws_scale(m.sws.get(), p.planes, p.strides, 0, m.codec->height, m.frame->data, m.frame->linesize);
    m.frame->pts = pts;
    m.frame->quality = m.quantiser * FF_QP2LAMBDA;
    m.next = pts + 1;
    return m.out.Encode(m.codec.get(), m.stream, m.frame.get());
}

MediaError VideoWriter::WriteFrame(const uint8_t* bgra, int stride) {
    if (impl_ && impl_->input != PixelLayout::Bgra)
        return MakeMediaError(MediaErrc::InvalidArgument, impl_->out.Path(), "the writer takes YUV pictures");
    Picture p;
    p.planes[0] = bgra;
    p.strides[0] = stride;
    return WritePicture(p);
}

MediaError VideoWriter::WriteAudio(const void* samples, int frames) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    if (!impl_->withAudio) return MakeMediaError(MediaErrc::InvalidArgument, impl_->out.Path(), "no sound stream");
    return impl_->audio.Write(impl_->out, samples, frames);
}

MediaError VideoWriter::Finish() {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    if (MediaError e = m.out.Encode(m.codec.get(), m.stream, nullptr)) return e;
    if (m.withAudio)
        if (MediaError e = m.audio.Flush(m.out)) return e;
    return m.out.End();
}

}  // namespace plat::media
