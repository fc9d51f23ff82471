/*
 * Encodes a synthetic clip whose content is computed from frame and sample numbers, so a test can
 * work out which frame or sample it was handed back. WriteClip sets up to two encoders on one
 * muxer, writes the header, then takes turns between sound and pictures. FillAudio and FillPicture
 * draw into reused frames, and Drain passes each frame through its encoder into the file. Both
 * encoders must be flushed before the trailer is written. ReadStripes is the reverse of
 * FillPicture and must agree with its stripe layout, and SampleValue gives the expected sound.
 */
#pragma once
// Writes small test clips with FFmpeg's encoders and muxers: every video
// frame shows its number as eight vertical stripes (bit i of the number lit
// in stripe i), every audio sample's 16-bit value is (n % 20000) - 10000 for
// sample n, so a test can tell exactly which frame or sample it got.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace mediatest {

// WriteClip uses these values unchecked. Pictures are drawn as 4:2:0, so width and height should
// be even, and numbers repeat after 256 frames because only eight bits are shown.
struct ClipSpec {
    std::string container;            // muxer name ("mp4", "matroska", "avi", "vob", "dv", "wav")
    std::string videoCodec;           // encoder name; empty: no video
    int width = 320;
    int height = 240;
    AVRational rate{25, 1};
    int frames = 30;
    int gop = 12;
    int bFrames = 0;
    AVRational sampleAspect{0, 1};
    bool interlaced = false;          // top field first
    // When not empty it needs at least `frames` entries, since it is indexed by frame number, and
    // they must rise. `rate` still sets the sound's length and interleaving.
    std::vector<int64_t> vfrMillis;   // per-frame times in ms: a variable-rate clip
    std::string audioCodec;           // encoder name; empty: no audio
    int sampleRate = 48000;
    int channels = 2;
    int64_t samples = -1;             // -1: as long as the video (or 1 s)
    std::map<std::string, std::string> tags;
};

// A ramp that starts again every 20000 samples: sample 0 gives -10000, 19999 gives 9999, 20000
// gives -10000 again. A position is therefore only known modulo 20000.
inline int16_t SampleValue(int64_t n) { return static_cast<int16_t>(n % 20000 - 10000); }

// Number shown by a picture: stripe i is lit when its centre is bright.
// `pixel(x, y)` gives the brightness 0..255 at a point.
template <typename Pixel>
int ReadStripes(int width, int height, Pixel pixel) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Integer form of the stripe's centre: for width 720, bit 0 is read at x = 45 and bit 7 at
        // x = 675, far from edges that lossy coding blurs.
        const int x = (2 * bit + 1) * width / 16;
        if (pixel(x, height / 2) > 128) n |= 1 << bit;
    }
    return n;
}

namespace clipdetail {

// Owns the encoder but not the stream, which belongs to the muxer context. A null `c` also tells
// WriteClip that the clip has no such stream.
struct Enc {
    AVCodecContext* c = nullptr;
    AVStream* st = nullptr;
    ~Enc() { avcodec_free_context(&c); }
};

// Sends one frame, or null to flush, then writes every packet the encoder has ready. One frame may
// yield no packet or several, because encoders with B-frames or lookahead hold pictures back.
inline bool Drain(AVFormatContext* oc, Enc& e, AVFrame* frame, std::string& why) {
    int err = avcodec_send_frame(e.c, frame);
    if (err < 0 && err != AVERROR_EOF) {
        why = "send frame failed";
        return false;
    }
    AVPacket* pkt = av_packet_alloc();
    while ((err = avcodec_receive_packet(e.c, pkt)) >= 0) {
        // Writing the header may change the stream's time base, so times must be converted here.
        // With an encoder at 1/25 and a stream at 1/12800, pts 3 becomes 1536.
        av_packet_rescale_ts(pkt, e.c->time_base, e.st->time_base);
        pkt->stream_index = e.st->index;
        // The muxer takes over the packet's data and leaves `pkt` blank, so the same packet can
        // receive the next one.
        if (av_interleaved_write_frame(oc, pkt) < 0) {
            why = "write failed";
            av_packet_free(&pkt);
            return false;
        }
    }
    av_packet_free(&pkt);
    return true;
}

inline void FillPicture(AVFrame* f, int number) {
    const int w = f->width, h = f->height;
    // Every row alike: made once and copied, not computed for every pixel.
    std::vector<uint8_t> row(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        // Must match the centres used by ReadStripes. At width 320 each stripe is 40 pixels wide,
        // so x = 39 is still stripe 0 and x = 40 begins stripe 1.
        const int stripe = x * 8 / w;
        row[static_cast<size_t>(x)] = (number >> stripe) & 1 ? 235 : 16;
    }
    for (int y = 0; y < h; ++y) memcpy(f->data[0] + y * f->linesize[0], row.data(), row.size());
    // The chroma planes are half size both ways; 128 is neutral, so the picture is pure grey and
    // only luma carries the number.
    for (int y = 0; y < h / 2; ++y) {
        memset(f->data[1] + y * f->linesize[1], 128, w / 2);
        memset(f->data[2] + y * f->linesize[2], 128, w / 2);
    }
}

// Gives every channel the same value. Packed formats interleave channels in data[0], planar ones
// have a plane per channel. The cases here must cover each format PickSampleFormat can return, or
// the buffer would stay unfilled.
inline void FillAudio(AVFrame* f, int64_t first) {
    const int ch = f->ch_layout.nb_channels;
    for (int i = 0; i < f->nb_samples; ++i) {
        const int16_t v = SampleValue(first + i);
        const float fv = v / 32768.0f;
        for (int c = 0; c < ch; ++c) {
            switch (f->format) {
                // Keeps the upper eight bits and moves zero to 128: -10000 becomes -40 and is
                // stored as 88.
                case AV_SAMPLE_FMT_U8: f->data[0][i * ch + c] = static_cast<uint8_t>((v >> 8) + 128); break;
                case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(f->data[0])[i * ch + c] = v; break;
                case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(f->data[c])[i] = v; break;
                case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(f->data[0])[i * ch + c] = fv; break;
                case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(f->data[c])[i] = fv; break;
                // Moves the 16 bits to the top of the 32: -10000 becomes -655360000, which still
                // fits.
                case AV_SAMPLE_FMT_S32P: reinterpret_cast<int32_t*>(f->data[c])[i] = v * 65536; break;
                default: break;
            }
        }
    }
}

// Takes the first format in the encoder's own list that FillAudio can fill. An encoder without a
// list gets packed 16-bit.
inline AVSampleFormat PickSampleFormat(const AVCodec* codec) {
    if (!codec->sample_fmts) return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* p = codec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p) {
        if (*p == AV_SAMPLE_FMT_U8 || *p == AV_SAMPLE_FMT_S16 || *p == AV_SAMPLE_FMT_S16P || *p == AV_SAMPLE_FMT_FLT ||
            *p == AV_SAMPLE_FMT_FLTP || *p == AV_SAMPLE_FMT_S32P) {
            return *p;
        }
    }
    // Nothing fits: avcodec_open2 rejects a format outside the encoder's list, so WriteClip then
    // fails there.
    return AV_SAMPLE_FMT_NONE;
}

}  // namespace clipdetail

// Writes the clip; on failure returns false with a reason in `why`.
inline bool WriteClip(const std::string& path, const ClipSpec& spec, std::string* whyOut = nullptr) {
    using namespace clipdetail;
    std::string why;
    auto fail = [&](const std::string& w) {
        if (whyOut) *whyOut = w;
        return false;
    };
    // This level is global to the process and stays set after the function returns.
    av_log_set_level(AV_LOG_FATAL);
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, spec.container.c_str(), path.c_str()) < 0) {
        return fail("no muxer " + spec.container);
    }
    // Cleans up on every return path, closing the file only if it was opened. Being declared
    // before the two Enc objects, it is destroyed after them. A failed run leaves its partial file
    // on disk.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> ocHolder(oc, [](AVFormatContext* o) {
        if (o->pb) avio_closep(&o->pb);
        avformat_free_context(o);
    });
    for (const auto& [k, v] : spec.tags) av_dict_set(&oc->metadata, k.c_str(), v.c_str(), 0);

    Enc video, audio;
    const bool vfr = !spec.vfrMillis.empty();
    if (!spec.videoCodec.empty()) {
        const AVCodec* codec = avcodec_find_encoder_by_name(spec.videoCodec.c_str());
        if (!codec) return fail("no encoder " + spec.videoCodec);
        video.c = avcodec_alloc_context3(codec);
        video.c->width = spec.width;
        video.c->height = spec.height;
        // Sets what a pts means: milliseconds for a variable-rate clip, otherwise the plain frame
        // number.
        video.c->time_base = vfr ? AVRational{1, 1000} : av_inv_q(spec.rate);
        video.c->framerate = spec.rate;
        video.c->gop_size = spec.gop;
        video.c->max_b_frames = spec.bFrames;
        video.c->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        // DV with 480 lines is coded as 4:1:1, so the encoder's first listed format cannot simply
        // be used.
        if (spec.videoCodec == "dvvideo" && spec.height == 480) video.c->pix_fmt = AV_PIX_FMT_YUV411P;
        if (spec.videoCodec == "libx264") video.c->pix_fmt = AV_PIX_FMT_YUV420P;
        video.c->sample_aspect_ratio = spec.sampleAspect;
        video.c->bit_rate = 4'000'000;
        video.c->thread_count = 1;
        if (spec.interlaced) {
            video.c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
            video.c->field_order = AV_FIELD_TT;
        }
        if (spec.videoCodec == "libx264") {
            av_opt_set(video.c->priv_data, "preset", "veryfast", 0);
            av_opt_set(video.c->priv_data, "crf", "18", 0);
            av_opt_set(video.c->priv_data, "x264-params", "scenecut=0", 0);  // key frames exactly every gop frames
        } else if (spec.videoCodec != "dvvideo") {
            // A narrow range of low quantisers keeps the stripes clearly bright or dark after
            // coding.
            video.c->qmin = 2;
            video.c->qmax = 4;
            av_opt_set_int(video.c, "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);  // no extra key frames
        }
        // Has to be set before the encoder is opened, because opening is what produces the global
        // headers that such containers store once.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) video.c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(video.c, codec, nullptr) < 0) return fail("cannot open " + spec.videoCodec);
        video.st = avformat_new_stream(oc, nullptr);
        video.st->time_base = video.c->time_base;
        video.st->avg_frame_rate = spec.rate;
        video.st->sample_aspect_ratio = spec.sampleAspect;
        // Copied after opening, so that the encoder's extradata reaches the stream too.
        avcodec_parameters_from_context(video.st->codecpar, video.c);
    }
    if (!spec.audioCodec.empty()) {
        const AVCodec* codec = avcodec_find_encoder_by_name(spec.audioCodec.c_str());
        if (!codec) return fail("no encoder " + spec.audioCodec);
        audio.c = avcodec_alloc_context3(codec);
        audio.c->sample_rate = spec.sampleRate;
        av_channel_layout_default(&audio.c->ch_layout, spec.channels);
        audio.c->sample_fmt = PickSampleFormat(codec);
        // One tick per sample, so the pts of a sound frame is the number of its first sample.
        audio.c->time_base = {1, spec.sampleRate};
        if (spec.audioCodec != "libgsm_ms") audio.c->bit_rate = spec.audioCodec == "mp2" ? 192000 : 128000;
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) audio.c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(audio.c, codec, nullptr) < 0) return fail("cannot open " + spec.audioCodec);
        audio.st = avformat_new_stream(oc, nullptr);
        audio.st->time_base = audio.c->time_base;
        avcodec_parameters_from_context(audio.st->codecpar, audio.c);
    }
    if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot create " + path);
    // Needs both streams complete and the file open. From here on a stream's time base may differ
    // from its encoder's.
    if (avformat_write_header(oc, nullptr) < 0) return fail("header rejected");

    AVFrame* pic = av_frame_alloc();
    AVFrame* yuv = av_frame_alloc();
    AVFrame* snd = av_frame_alloc();
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> h1(pic, [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> h2(yuv, [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> h3(snd, [](AVFrame* f) { av_frame_free(&f); });
    SwsContext* sws = nullptr;
    if (video.c) {
        yuv->format = AV_PIX_FMT_YUV420P;
        yuv->width = spec.width;
        yuv->height = spec.height;
        av_frame_get_buffer(yuv, 0);
        pic->format = video.c->pix_fmt;
        pic->width = spec.width;
        pic->height = spec.height;
        av_frame_get_buffer(pic, 0);
        // FillPicture can only draw 4:2:0, so other encoder formats get a converted copy in `pic`.
        // The size stays the same, and point sampling does not smooth the stripe edges.
        if (pic->format != AV_PIX_FMT_YUV420P) {
            sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_YUV420P, spec.width, spec.height,
                                 video.c->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
        }
    }
    int64_t totalSamples = spec.samples;
    if (totalSamples < 0) {
        // 30 frames at 25 fps and 48000 Hz give 57600 samples; at 30000/1001 they give 48048.
        totalSamples = video.c ? av_rescale(spec.frames, int64_t(spec.sampleRate) * spec.rate.den, spec.rate.num)
                               : spec.sampleRate;
    }
    int frameSize = 1024;
    if (audio.c) {
        // Encoders with no fixed frame size, such as PCM, report 0 and keep the 1024 chosen above.
        if (audio.c->frame_size > 0) frameSize = audio.c->frame_size;
        snd->format = audio.c->sample_fmt;
        snd->sample_rate = spec.sampleRate;
        av_channel_layout_copy(&snd->ch_layout, &audio.c->ch_layout);
        snd->nb_samples = frameSize;
        av_frame_get_buffer(snd, 0);
    }
    const bool smallLast = audio.c && (audio.c->codec->capabilities &
                                       (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME));
    int64_t written = 0;
    const int videoFrames = video.c ? spec.frames : 0;
    // Runs one round more than there are pictures: the last round only writes the remaining sound.
    // A clip without video has just that round.
    for (int i = 0; i <= videoFrames; ++i) {
        // Audio up to the start of frame i (all of it after the last frame).
        if (audio.c) {
            const int64_t until = i < videoFrames
                ? av_rescale(i, int64_t(spec.sampleRate) * spec.rate.den, spec.rate.num)
                : totalSamples;
            while (written < until) {
                int n = static_cast<int>(std::min<int64_t>(frameSize, totalSamples - written));
                // An encoder that takes only whole frames loses the rest: with frames of 1536,
                // 57600 samples give 37 frames and the last 768 are not written.
                if (n < frameSize && !smallLast) break;
                // Sound never runs ahead of the next picture. With frames of 1024 and picture 1
                // starting at sample 1920, one frame is written and the second, ending at 2048,
                // waits.
                if (written + n > until && i < videoFrames) break;
                // The encoder may still hold a reference to the last buffer; filling it in place
                // would change sound not yet coded. The picture frames below need the same step.
                av_frame_make_writable(snd);
                snd->nb_samples = n;
                snd->pts = written;
                FillAudio(snd, written);
                if (!Drain(oc, audio, snd, why)) return fail(why);
                written += n;
            }
        }
        if (i == videoFrames) break;
        av_frame_make_writable(yuv);
        FillPicture(yuv, i);
        AVFrame* src = yuv;
        if (sws) {
            av_frame_make_writable(pic);
            sws_scale(sws, yuv->data, yuv->linesize, 0, spec.height, pic->data, pic->linesize);
            src = pic;
        }
        src->pts = vfr ? spec.vfrMillis[i] : i;
        src->interlaced_frame = spec.interlaced;
        src->top_field_first = spec.interlaced;
        if (!Drain(oc, video, src, why)) return fail(why);
    }
    sws_freeContext(sws);
    // Null starts the flush, which brings out pictures still held back. It must come after the
    // last frame and before the trailer.
    if (video.c && !Drain(oc, video, nullptr, why)) return fail(why);
    if (audio.c && !Drain(oc, audio, nullptr, why)) return fail(why);
    if (av_write_trailer(oc) < 0) return fail("trailer failed");
    return true;
}

}  // namespace mediatest
