/*
 * Encodes pictures, and optionally sound, into one media file. Open checks the settings and makes
 * the encoder and the colour converters; WritePicture then converts each picture into one reused
 * frame and hands it to the encoder, while CopyPicture passes on pictures that are coded already.
 * Both place their picture on the same running clock, so written and copied pictures can follow
 * one another. EndEncodedRun drains the encoder and replaces it, so that copies may follow even
 * from an encoder that holds pictures back. Finish drains what video and sound still hold and ends
 * the file.
 */
#include "platform/media/video_writer.h"

#include <algorithm>
#include <array>
#include <vector>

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

AVPixelFormat InputPixelFormat(PixelLayout input) {
    switch (input) {
        case PixelLayout::Bgra: return AV_PIX_FMT_BGRA;
        case PixelLayout::Bgr24: return AV_PIX_FMT_BGR24;
        case PixelLayout::Yuy2: return AV_PIX_FMT_YUYV422;
        // Falls through to the return below, which also takes any value without a case: a new
        // layout needs its own case or it is read as planar 4:2:0.
        case PixelLayout::Yuv420: break;
    }
    return AV_PIX_FMT_YUV420P;
}

// Decides two things in OpenVideo: whether rows may come bottom first, and whether the converter
// needs an RGB to YUV matrix.
bool IsRgb(PixelLayout input) { return input == PixelLayout::Bgra || input == PixelLayout::Bgr24; }

// The input's own layout where the encoder takes it (lossless codecs stay
// exact), else 4:2:0, else BGRA, else the encoder's first format.
AVPixelFormat PickPixelFormat(const AVCodec* enc, PixelLayout input, int height) {
    // A null list means the encoder does not state its formats.
    if (!enc->pix_fmts) return AV_PIX_FMT_YUV420P;
    // DV's sampling is fixed by its standard: 4:1:1 in 525-line (480) pictures.
    if (enc->id == AV_CODEC_ID_DVVIDEO && height == 480) return AV_PIX_FMT_YUV411P;
    // Motion JPEG takes limited-range 4:2:0 only as a non-standard extension.
    const AVPixelFormat yuv = enc->id == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    // Planar input has no format of its own for Motion JPEG: it goes in as the full-range variant
    // chosen above.
    const AVPixelFormat own = input == PixelLayout::Yuv420 ? yuv : InputPixelFormat(input);
    // The outer loop sets the preference and the inner one searches the encoder's list, so the
    // encoder's own order counts only in the fallback below. BGRA for libx264, which lists no
    // BGRA, ends at 4:2:0.
    for (AVPixelFormat want : {own, yuv, AV_PIX_FMT_BGRA})
        for (const AVPixelFormat* f = enc->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == want) return want;
    return enc->pix_fmts[0];
}

// The standard a picture of this size is made in: HD above 576 lines or
// 1024 columns, else the SD standard of its line count.
ColourStandard StandardFor(ColourStandard wanted, int width, int height) {
    // An explicit choice, None included, passes unchanged, so the result is never Auto.
    if (wanted != ColourStandard::Auto) return wanted;
    // Both limits still count as SD: 1024x576 gives Bt601, 1280x720 gives Bt709.
    return height > 576 || width > 1024 ? ColourStandard::Bt709 : ColourStandard::Bt601;
}

// Writes only the description of the colours; the matrix that converts the samples is set in
// OpenVideo from the same standard, and the two must agree. The context's height must be set
// before the call.
void TagColours(AVCodecContext* c, ColourStandard standard) {
    if (standard == ColourStandard::None) return;
    c->color_range = AVCOL_RANGE_MPEG;
    if (standard == ColourStandard::Bt709) {
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        c->colorspace = AVCOL_SPC_BT709;
    } else if (c->height == 576 || c->height == 288) {  // 625-line systems
        c->color_primaries = AVCOL_PRI_BT470BG;
        c->color_trc = AVCOL_TRC_BT709;
        c->colorspace = AVCOL_SPC_BT470BG;
    } else {
        // Any other height lands here, not just 480: 360 lines get these tags too, and so does a
        // larger picture for which Bt601 was asked.
        c->color_primaries = AVCOL_PRI_SMPTE170M;
        c->color_trc = AVCOL_TRC_SMPTE170M;
        c->colorspace = AVCOL_SPC_SMPTE170M;
    }
}

// Encoders whose quality is a fixed quantiser (1 best, 31 worst).
bool HasQuantiserScale(AVCodecID id) {
    // Consulted for encoders without a crf option; a new entry must accept the quality range 1 to
    // 31 that OpenVideo checks.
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

// The fake-object search looks through an option class without an instance, which is why the
// address of the class pointer is passed. Options can so be checked before any encoder context
// exists. An encoder without a private class has no such options.
bool HasPrivateOption(const AVCodec* enc, const char* name) {
    const AVClass* cls = enc->priv_class;
    return cls && av_opt_find(&cls, name, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
}

// The speed presets of x264, fastest first. OpenVideo refuses any other name for the libx264
// encoders.
constexpr std::array kX264Presets = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                     "medium",    "slow",      "slower",   "veryslow", "placebo"};

}  // namespace

struct VideoWriter::Impl {
    detail::Output out;
    std::unique_ptr<AVCodecContext, detail::CodecCloser> codec;
    std::unique_ptr<SwsContext, SwsFree> sws;
    // BGRA on its way to 4:2:0 is repacked to 24-bit BGR first: swscale has
    // a direct converter from that, and the two steps cost less than half of
    // its general path. The buffer is made once.
    std::unique_ptr<SwsContext, SwsFree> repack;
    // Rows of exactly three bytes a pixel without padding; stays empty when no repacking is
    // needed.
    std::vector<uint8_t> packed;
    // One frame serves every picture, so properties set on it once in OpenVideo, such as the field
    // order, hold for the whole file.
    std::unique_ptr<AVFrame, detail::FrameFree> frame{av_frame_alloc()};
    // Borrowed from the output; nothing here frees it.
    AVStream* stream = nullptr;
    bool withAudio = false;
    detail::AudioEncoderStream audio;
    PixelLayout input = PixelLayout::Bgra;
    bool bottomUp = false;
    bool byFields = false;   // interlaced 4:2:0 from another layout: each field converted alone
    bool variableRate = false;
    int quantiser = 0;       // fixed quantiser given to every picture; 0: none
    // At a constant rate one tick is one picture, so this is also the next picture's number; at
    // 30000/1001 a tick lasts 1001/30000 s. In a variable-rate file it is the earliest time the
    // next picture may have.
    int64_t next = 0;        // the next picture's time in the encoder's time base
    // Counts from the last start of the encoder, not of the file: EndEncodedRun sets it back to 0,
    // and CopyPicture relies on that.
    int64_t encoded = 0;     // pictures given to the encoder
    int copyDecodeLead = 0;  // pictures a copied picture is decoded before its place

    // The output must have chosen its container already, since many checks ask the muxer. Bad
    // settings are mostly refused before the encoder is allocated; the encoder is then configured
    // and opened, and the converters, the frame buffer and the stream come last, because they
    // depend on the settled format.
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
        // Here -1 means that no quality was asked for. An encoder with a crf option takes 0 to 51,
        // one with a fixed quantiser 1 to 31, so 0 passes for libx264 and is refused for MPEG-4.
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

        // Each pair of pixels shares one U and one V, so an odd width would cut a pair in half.
        if (o.input == PixelLayout::Yuy2 && (o.width & 1))
            return refuse("packed 4:2:2 pictures need an even width, not " + std::to_string(o.width));
        // WritePicture turns over the first plane only; planar chroma would stay the other way up.
        if (o.rowsBottomUp && !IsRgb(o.input)) return refuse("only BGRA and BGR pictures come bottom row first");
        // A numerator of 0 means no aspect was given.
        if (o.displayAspect.num != 0 && (!o.displayAspect.Valid() || o.displayAspect.Value() < 0.1 ||
                                         o.displayAspect.Value() > 10))
            return refuse("display aspect " + std::to_string(o.displayAspect.num) + ":" +
                          std::to_string(o.displayAspect.den));
        if (o.level < 0 || o.level > 62) return refuse("level " + std::to_string(o.level));
        if (!o.profile.empty() && !HasPrivateOption(enc, "profile"))
            return refuse(std::string(enc->name) + " has no profiles");
        // Moving the index to the front is a movflags setting, so a muxer without that option
        // cannot do it.
        const AVClass* muxerClass = out.Muxer()->priv_class;
        if (o.fastStart && !(muxerClass && av_opt_find(&muxerClass, "movflags", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ)))
            return refuse(std::string("container ") + out.Muxer()->name + " has no index to move to the front");
        const AVPixelFormat pix = PickPixelFormat(enc, o.input, o.height);
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(pix);
        // The masks come from the chroma subsampling: 4:2:0 gives 1 both ways, so a width of 639
        // is refused. 4:1:1 gives 3 across and 0 down, so its width must divide by 4; 720 passes.
        if ((o.width & ((1 << d->log2_chroma_w) - 1)) || (o.height & ((1 << d->log2_chroma_h) - 1)))
            return refuse(std::string(enc->name) + " needs an even picture size, not " + std::to_string(o.width) +
                          "x" + std::to_string(o.height));
        const bool interlaced = o.fieldOrder == FieldOrder::TopFirst || o.fieldOrder == FieldOrder::BottomFirst;
        // Fields matter only where chroma is halved vertically during the conversion. Planar input
        // brings its chroma ready made and is taken whole.
        byFields = interlaced && d->log2_chroma_h > 0 && o.input != PixelLayout::Yuv420;
        // Each field has half the rows, and its chroma half of those again: 480 gives 240 and 120,
        // while 486 gives 243, which cannot be halved.
        if (byFields && (o.height & 3))
            return refuse("interlaced 4:2:0 pictures need a height divisible by 4, not " + std::to_string(o.height));
        codec.reset(avcodec_alloc_context3(enc));
        AVCodecContext* c = codec.get();
        c->width = o.width;
        c->height = o.height;
        c->pix_fmt = pix;
        // Own times in a fine clock (MPEG-4 part 2 counts in 16 bits).
        c->time_base = !o.variableRate ? AVRational{o.frameRate.den, o.frameRate.num}
                       : enc->id == AV_CODEC_ID_MPEG4 ? AVRational{1, 1000}
                                                      : AVRational{1, 90000};
        // Set for variable-rate files too, where the time base no longer tells the nominal rate.
        c->framerate = AVRational{o.frameRate.num, o.frameRate.den};
        c->bit_rate = o.bitRate;
        // With 0 the encoder keeps its own default interval.
        if (o.keyFrameInterval > 0) c->gop_size = o.keyFrameInterval;
        c->thread_count = o.threads;
        if (o.copiesPictures) {
            // No picture held back for another: no B-frames either.
            c->thread_type = FF_THREAD_SLICE;
            c->max_b_frames = 0;
            // MPEG-1 and -2 decode each picture a picture before they show it,
            // and so do the copies: groups with B-frames fit in between then.
            if (enc->id == AV_CODEC_ID_MPEG1VIDEO || enc->id == AV_CODEC_ID_MPEG2VIDEO) copyDecodeLead = 1;
        }
        // Containers such as MP4 keep the codec headers once in the file instead of in the stream.
        // The flag has to be set before the encoder opens, which is when the headers are made.
        if (out.Muxer()->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (o.quality != -1 && crf) {
            av_opt_set_int(c->priv_data, "crf", o.quality, 0);
        } else if (o.quality != -1) {
            c->flags |= AV_CODEC_FLAG_QSCALE;
            // The library counts quality in lambda units, 118 to a quantiser step, so quality 5
            // becomes 590.
            c->global_quality = FF_QP2LAMBDA * o.quality;
            // The usual lower bound of the quantiser is 2, which would keep quality 1 from being
            // reached.
            c->qmin = std::min(c->qmin, o.quality);
            quantiser = o.quality;
        }
        if (!o.preset.empty()) av_opt_set(c->priv_data, "preset", o.preset.c_str(), 0);
        // An encoder with a fixed list of profiles refuses an unknown name here; where the option
        // is free text, the name is judged only when the encoder opens.
        if (!o.profile.empty() && av_opt_set(c->priv_data, "profile", o.profile.c_str(), 0) < 0)
            return refuse(std::string(enc->name) + " has no profile \"" + o.profile + "\"");
        if (o.level > 0) c->level = o.level;
        // Pixel shape is display shape times height over width: 16:9 at 720x576 gives 9216:6480,
        // reduced to 64:45. The products are formed in 64 bits, and terms above 2^20 are
        // approximated.
        if (o.displayAspect.num != 0)
            av_reduce(&c->sample_aspect_ratio.num, &c->sample_aspect_ratio.den,
                      int64_t{o.displayAspect.num} * o.height, int64_t{o.displayAspect.den} * o.width, 1 << 20);
        const ColourStandard standard = StandardFor(o.colour, o.width, o.height);
        TagColours(c, standard);
        if (o.fieldOrder == FieldOrder::TopFirst || o.fieldOrder == FieldOrder::BottomFirst) {
            c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
            c->field_order = o.fieldOrder == FieldOrder::TopFirst ? AV_FIELD_TT : AV_FIELD_BB;
            frame->interlaced_frame = 1;
            frame->top_field_first = o.fieldOrder == FieldOrder::TopFirst;
        } else if (o.fieldOrder == FieldOrder::Progressive) {
            c->field_order = AV_FIELD_PROGRESSIVE;
        }
        if (std::string(enc->name) == "libx264") {
            // x264 takes a profile as a ceiling only: the fastest preset drops
            // the 8x8 transform and with it High. And the field order of the
            // pictures does not reach its stream: both are said outright.
            std::string params;
            if (o.profile == "high") params = "8x8dct=1";
            // Entries are joined by a colon: the high profile with the top field first gives
            // 8x8dct=1:tff=1.
            if (interlaced) params += std::string(params.empty() ? "" : ":") + (o.fieldOrder == FieldOrder::TopFirst ? "tff=1" : "bff=1");
            if (!params.empty()) av_opt_set(c->priv_data, "x264-params", params.c_str(), 0);
        }
        // Opening fixes the configuration, so every encoder setting has to be made above this
        // call.
        if (int err = avcodec_open2(c, enc, nullptr); err < 0)
            return refuse(std::string(enc->name) + " refuses the settings: " + detail::AvErrorText(err));
        input = o.input;
        bottomUp = o.rowsBottomUp;
        variableRate = o.variableRate;
        // The converter is built for the rows of one call: WritePicture runs it twice a picture,
        // once for each field, when fields are converted alone.
        const int rows = byFields ? o.height / 2 : o.height;
        AVPixelFormat from = InputPixelFormat(input);
        if (input == PixelLayout::Bgra && pix == AV_PIX_FMT_YUV420P) {
            // Both sizes are equal, so no filtering is needed and the cheapest scaler will do.
            repack.reset(sws_getContext(o.width, o.height, AV_PIX_FMT_BGRA, o.width, o.height, AV_PIX_FMT_BGR24,
                                        SWS_POINT, nullptr, nullptr, nullptr));
            if (!repack) return out.Fail(MediaErrc::CannotWrite, "out of memory");
            // For 1920x1080 this is 6,220,800 bytes.
            packed.resize(size_t(o.width) * 3 * o.height);
            from = AV_PIX_FMT_BGR24;
        }
        sws.reset(sws_getContext(o.width, rows, from, o.width, rows, pix, SWS_BICUBIC, nullptr, nullptr, nullptr));
        // YUV input keeps its samples as they are; the standard then only describes them.
        if (sws && IsRgb(input) && standard != ColourStandard::None && !(d->flags & AV_PIX_FMT_FLAG_RGB)) {
            // BGR to YUV with the standard's matrix, into limited range.
            const int* matrix = sws_getCoefficients(standard == ColourStandard::Bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
            // The source range is 1 for full, the target range 0 for limited. Brightness stays at
            // 0, and contrast and saturation at 1.0, which is 1 << 16 in this fixed-point form.
            sws_setColorspaceDetails(sws.get(), matrix, 1, matrix, 0, 0, 1 << 16, 1 << 16);
        }
        // Format and size must be on the frame before its buffer is requested, since they
        // determine the planes.
        frame->format = pix;
        frame->width = o.width;
        frame->height = o.height;
        stream = out.AddStream(c);
        if (!sws || !stream || av_frame_get_buffer(frame.get(), 0) < 0)
            return out.Fail(MediaErrc::CannotWrite, "out of memory");
        stream->sample_aspect_ratio = c->sample_aspect_ratio;
        if (o.fastStart) out.SetMuxerOption("movflags", "+faststart");
        if (variableRate) stream->avg_frame_rate = {0, 1};  // no constant rate to claim
        return {};
    }
};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

// A second call discards the previous writer's state first. Both streams and all tags and chapters
// are in place before Begin, so nothing can be added to the file's layout afterwards.
MediaError VideoWriter::Open(const std::string& path, const VideoWriteOptions& o) {
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    if (MediaError e = m.out.Choose(path, o.container)) return e;
    if (MediaError e = m.OpenVideo(o)) return e;
    m.withAudio = o.withAudio;
    if (o.withAudio)
        if (MediaError e = m.audio.Open(m.out, o.audio)) return e;
    m.out.SetTags(o.tags);
    if (MediaError e = m.out.SetChapters(o.chapters)) return e;
    return m.out.Begin();
}

// Checks come first, so a refused picture leaves the clock untouched. The source is then turned
// over, repacked and converted as needed, in that order, since each step works on the pointers the
// one before left.
MediaError VideoWriter::WritePicture(const Picture& p) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    const int w = m.codec->width;
    const int h = m.codec->height;
    const bool yuv = m.input == PixelLayout::Yuv420;
    const int rowBytes = m.input == PixelLayout::Bgra ? 4 * w : m.input == PixelLayout::Bgr24 ? 3 * w : 2 * w;
    // A negative stride fails here: bottom-up pictures are announced once by rowsBottomUp and
    // passed with a positive stride.
    const bool planesOk = yuv ? p.planes[0] && p.planes[1] && p.planes[2] && p.strides[0] >= w &&
                                    p.strides[1] >= (w + 1) / 2 && p.strides[2] >= (w + 1) / 2
                              : p.planes[0] && p.strides[0] >= rowBytes;
    if (!planesOk) return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(), "picture");
    int64_t pts = m.next;
    if (m.variableRate) {
        // In 1/90000 s, 40000 us becomes 3600. In the coarser MPEG-4 clock of 1/1000 s, 40000 and
        // 40300 us both become 40, and the second is refused because at least 41 is needed.
        pts = av_rescale_q(p.timeMicros, {1, 1000000}, m.codec->time_base);
        if (p.timeMicros < 0 || pts < m.next)
            return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(),
                                  "picture time " + std::to_string(p.timeMicros) + " us is not after the one before");
    }
    // The encoder may still hold the last picture: give it a fresh buffer then.
    if (av_frame_make_writable(m.frame.get()) < 0) return m.out.Fail(MediaErrc::CannotWrite, "out of memory");
    const uint8_t* src[4] = {p.planes[0], p.planes[1], p.planes[2], nullptr};
    int srcStride[4] = {p.strides[0], p.strides[1], p.strides[2], 0};
    if (m.bottomUp) {  // the top row is the last in memory
        // With 1080 rows of 7680 bytes the start moves on by 8,286,720 bytes, and the rows are
        // then read backwards.
        src[0] += ptrdiff_t(h - 1) * p.strides[0];
        srcStride[0] = -p.strides[0];
    }
    if (m.repack) {
        uint8_t* const to[4] = {m.packed.data(), nullptr, nullptr, nullptr};
        const int toStride[4] = {w * 3, 0, 0, 0};
        sws_scale(m.repack.get(), src, srcStride, 0, h, to, toStride);
        // The packed copy is already top row first, so its positive stride replaces the reversed
        // one.
        src[0] = m.packed.data();
        srcStride[0] = w * 3;
    }
    if (!m.byFields) {
        sws_scale(m.sws.get(), src, srcStride, 0, h, m.frame->data, m.frame->linesize);
    } else {
        // Each field alone, so that no chroma sample mixes the two.
        for (int field = 0; field < 2; ++field) {
            // Field 0 starts at the top row and field 1 a row below, both stepping two rows. The
            // signed stride makes this hold for a reversed picture too. Input is one plane here,
            // as planar pictures never go by fields.
            const uint8_t* fsrc[4] = {src[0] + ptrdiff_t(field) * srcStride[0], nullptr, nullptr, nullptr};
            const int fsrcStride[4] = {srcStride[0] * 2, 0, 0, 0};
            uint8_t* dst[4] = {};
            int dstStride[4] = {};
            for (int i = 0; i < 3; ++i) {
                dst[i] = m.frame->data[i] + ptrdiff_t(field) * m.frame->linesize[i];
                dstStride[i] = m.frame->linesize[i] * 2;
            }
            sws_scale(m.sws.get(), fsrc, fsrcStride, 0, h / 2, dst, dstStride);
        }
    }
    m.frame->pts = pts;
    // Under the fixed-quantiser flag the encoder reads the quality from each frame, so the global
    // setting alone is not enough. It is 0 when no quantiser was fixed.
    m.frame->quality = m.quantiser * FF_QP2LAMBDA;
    // The place is used up before the encoder answers, so a failed picture still advances the
    // clock. The extra tick keeps times strictly rising.
    m.next = pts + 1;
    ++m.encoded;
    return m.out.Encode(m.codec.get(), m.stream, m.frame.get());
}

MediaError VideoWriter::CopyPicture(const EncodedPicture& p) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    if (!p.data || p.size == 0) return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(), "no coded picture");
    if (m.variableRate)
        return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(), "coded pictures go into constant-rate files");
    // An encoder that holds pictures back would put its own after the copy.
    if (m.encoded > 0 &&
        ((m.codec->codec->capabilities & AV_CODEC_CAP_DELAY) || m.codec->active_thread_type == FF_THREAD_FRAME))
        return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(),
                              std::string(m.codec->codec->name) + " holds pictures back: no copy between its own");
    // A smaller offset would give a presentation time before the decoding time.
    if (p.ptsOffset < -m.copyDecodeLead)
        return MakeMediaError(MediaErrc::InvalidArgument, m.out.Path(), "a coded picture shown before it is decoded");
    // Pictures come in decoding order. With a lead of 1 and the clock at 10, a P and two B
    // pictures with offsets 2, -1 and -1 are decoded at 9, 10 and 11 and shown at 12, 10 and 11.
    const int64_t pts = m.next + p.ptsOffset;
    const int64_t dts = m.next - m.copyDecodeLead;
    m.next += 1;
    return m.out.Copy(m.stream, m.codec->time_base, p.data, p.size, pts, dts, 1, p.key);
}

// The clock, stream, converters and frame live on across the change of encoder, so later pictures
// continue where the run ended. Without encoded pictures there is nothing to drain, and the
// present encoder stays.
MediaError VideoWriter::EndEncodedRun() {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    if (m.encoded == 0) return {};
    if (MediaError e = m.out.Encode(m.codec.get(), m.stream, nullptr)) return e;
    // A drained encoder takes no more pictures: a new one of the same class and settings.
    AVCodecContext* old = m.codec.get();
    std::unique_ptr<AVCodecContext, detail::CodecCloser> fresh(avcodec_alloc_context3(old->codec));
    if (!fresh) return m.out.Fail(MediaErrc::CannotWrite, "out of memory");
    AVCodecContext* c = fresh.get();
    // Copies options only, first the general ones, then the encoder's own, such as crf and preset.
    // A plain field that OpenVideo sets has to be carried over by hand below, or the new encoder
    // starts without it.
    if (av_opt_copy(c, old) < 0 || (old->priv_data && c->priv_data && av_opt_copy(c->priv_data, old->priv_data) < 0))
        return m.out.Fail(MediaErrc::CannotWrite, "encoder settings cannot be copied");
    c->width = old->width;
    c->height = old->height;
    c->pix_fmt = old->pix_fmt;
    c->time_base = old->time_base;
    c->framerate = old->framerate;
    c->sample_aspect_ratio = old->sample_aspect_ratio;
    c->color_range = old->color_range;
    c->color_primaries = old->color_primaries;
    c->color_trc = old->color_trc;
    c->colorspace = old->colorspace;
    c->field_order = old->field_order;
    if (int err = avcodec_open2(c, old->codec, nullptr); err < 0)
        return m.out.Fail(MediaErrc::CannotWrite, std::string(old->codec->name) + " cannot start again: " +
                                                      detail::AvErrorText(err));
    // Swapped in only once it has opened; on the failures above, the unopened one is freed on
    // return.
    m.codec = std::move(fresh);
    m.encoded = 0;
    return {};
}

MediaError VideoWriter::WriteFrame(const uint8_t* pixels, int stride) {
    // A single pointer cannot describe three planes. A writer that was never opened passes this
    // test and is reported by WritePicture.
    if (impl_ && impl_->input == PixelLayout::Yuv420)
        return MakeMediaError(MediaErrc::InvalidArgument, impl_->out.Path(), "the writer takes planar YUV pictures");
    Picture p;
    p.planes[0] = pixels;
    p.strides[0] = stride;
    return WritePicture(p);
}

MediaError VideoWriter::WriteAudio(const void* samples, int frames) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    if (!impl_->withAudio) return MakeMediaError(MediaErrc::InvalidArgument, impl_->out.Path(), "no sound stream");
    return impl_->audio.Write(impl_->out, samples, frames);
}

MediaError VideoWriter::CopyAudio(const uint8_t* data, size_t size, int frames) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    if (!impl_->withAudio) return MakeMediaError(MediaErrc::InvalidArgument, impl_->out.Path(), "no sound stream");
    return impl_->audio.Copy(impl_->out, data, size, frames);
}

MediaError VideoWriter::Finish(bool replace) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    // A null frame asks the encoder for everything it still holds, which has to reach the file
    // before it is ended.
    if (MediaError e = m.out.Encode(m.codec.get(), m.stream, nullptr)) return e;
    if (m.withAudio)
        if (MediaError e = m.audio.Flush(m.out)) return e;
    return m.out.End(replace);
}

MediaError VideoWriter::Rename(const std::string& path, bool replace) {
    // Asks only whether Open was ever called, not whether the output is still open, since naming
    // comes after Finish.
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, path, "no complete file to name");
    return impl_->out.Rename(path, replace);
}

void VideoWriter::Abort() {
    // The state itself stays, so the byte count can still be asked for afterwards.
    if (impl_) impl_->out.Abandon();
}

int64_t VideoWriter::BytesWritten() const { return impl_ ? impl_->out.BytesWritten() : 0; }

}  // namespace plat::media
