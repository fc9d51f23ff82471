#include "platform/media/video_writer.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/media/mux.h"

namespace plat::media {

namespace {

struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// BGRA itself where the encoder takes it (lossless codecs stay exact),
// else 4:2:0 where offered, else the encoder's first format.
AVPixelFormat PickPixelFormat(const AVCodec* enc) {
    if (!enc->pix_fmts) return AV_PIX_FMT_YUV420P;
    // Motion JPEG takes limited-range 4:2:0 only as a non-standard extension.
    const AVPixelFormat yuv = enc->id == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    for (AVPixelFormat want : {AV_PIX_FMT_BGRA, yuv})
        for (const AVPixelFormat* f = enc->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == want) return want;
    return enc->pix_fmts[0];
}

}  // namespace

struct VideoWriter::Impl {
    detail::Output out;
    std::unique_ptr<AVCodecContext, detail::CodecCloser> codec;
    std::unique_ptr<SwsContext, SwsFree> sws;
    std::unique_ptr<AVFrame, detail::FrameFree> frame{av_frame_alloc()};
    AVStream* stream = nullptr;
    bool withAudio = false;
    detail::AudioEncoderStream audio;
    int64_t next = 0;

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

        const AVPixelFormat pix = PickPixelFormat(enc);
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(pix);
        if ((o.width & ((1 << d->log2_chroma_w) - 1)) || (o.height & ((1 << d->log2_chroma_h) - 1)))
            return refuse(std::string(enc->name) + " needs an even picture size");
        codec.reset(avcodec_alloc_context3(enc));
        AVCodecContext* c = codec.get();
        c->width = o.width;
        c->height = o.height;
        c->pix_fmt = pix;
        c->time_base = AVRational{o.frameRate.den, o.frameRate.num};
        c->framerate = AVRational{o.frameRate.num, o.frameRate.den};
        c->bit_rate = o.bitRate;
        if (o.keyFrameInterval > 0) c->gop_size = o.keyFrameInterval;
        c->thread_count = o.threads;
        if (out.Muxer()->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int err = avcodec_open2(c, enc, nullptr); err < 0)
            return refuse(std::string(enc->name) + " refuses the settings: " + detail::AvErrorText(err));
        sws.reset(sws_getContext(o.width, o.height, AV_PIX_FMT_BGRA, o.width, o.height, pix, SWS_BICUBIC, nullptr,
                                 nullptr, nullptr));
        frame->format = pix;
        frame->width = o.width;
        frame->height = o.height;
        stream = out.AddStream(c);
        if (!sws || !stream || av_frame_get_buffer(frame.get(), 0) < 0)
            return out.Fail(MediaErrc::CannotWrite, "out of memory");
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
    return m.out.Begin();
}

MediaError VideoWriter::WriteFrame(const uint8_t* bgra, int stride) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    if (!bgra || stride < 4 * m.codec->width) return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(), "picture");
    // The encoder may still hold the last picture: give it a fresh buffer then.
    if (av_frame_make_writable(m.frame.get()) < 0) return m.out.Fail(MediaErrc::CannotWrite, "out of memory");
    const uint8_t* src[1] = {bgra};
    const int srcStride[1] = {stride};
    sws_scale(m.sws.get(), src, srcStride, 0, m.codec->height, m.frame->data, m.frame->linesize);
    m.frame->pts = m.next++;
    return m.out.Encode(m.codec.get(), m.stream, m.frame.get());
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
