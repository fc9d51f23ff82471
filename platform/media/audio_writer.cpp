#include "platform/media/audio_writer.h"

#include <cstdio>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/media/demux.h"

namespace plat::media {

namespace {

struct OutputCloser {
    void operator()(AVFormatContext* f) const {
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

bool Contains(const int* list, int value) {
    if (!list) return true;
    for (; *list; ++list)
        if (*list == value) return true;
    return false;
}

}  // namespace

struct AudioWriter::Impl {
    std::string path;
    std::string temp;
    std::unique_ptr<AVFormatContext, OutputCloser> format;
    std::unique_ptr<AVCodecContext, detail::CodecCloser> codec;
    std::unique_ptr<SwrContext, SwrFree> swr;
    std::unique_ptr<AVAudioFifo, FifoFree> fifo;
    std::unique_ptr<AVFrame, detail::FrameFree> frame{av_frame_alloc()};
    std::unique_ptr<AVFrame, detail::FrameFree> converted{av_frame_alloc()};
    std::unique_ptr<AVPacket, detail::PacketFree> packet{av_packet_alloc()};
    AVStream* stream = nullptr;
    int channels = 0;
    int chunk = 0;          // samples per encoded frame
    int bytesPerFrame = 0;  // of the input
    int64_t pts = 0;
    bool open = false;

    ~Impl() { Abandon(); }

    void Abandon() {
        if (format) {
            format.reset();
            std::remove(temp.c_str());
        }
        open = false;
    }

    MediaError Fail(MediaErrc code, const std::string& detail) {
        Abandon();
        return MakeMediaError(code, path, detail);
    }

    MediaError Encode(AVFrame* f) {
        int err = avcodec_send_frame(codec.get(), f);
        if (err < 0) return Fail(MediaErrc::CannotWrite, "encoder: " + detail::AvErrorText(err));
        while ((err = avcodec_receive_packet(codec.get(), packet.get())) == 0) {
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            err = av_interleaved_write_frame(format.get(), packet.get());
            if (err < 0) return Fail(MediaErrc::CannotWrite, detail::AvErrorText(err));
        }
        if (err != AVERROR(EAGAIN) && err != AVERROR_EOF)
            return Fail(MediaErrc::CannotWrite, "encoder: " + detail::AvErrorText(err));
        return {};
    }

    // Encodes whole frames from the queue; with `all`, the short rest too.
    MediaError Drain(bool all) {
        while (av_audio_fifo_size(fifo.get()) >= chunk || (all && av_audio_fifo_size(fifo.get()) > 0)) {
            const int n = std::min(chunk, av_audio_fifo_size(fifo.get()));
            av_frame_unref(frame.get());
            frame->nb_samples = n;
            frame->format = codec->sample_fmt;
            frame->sample_rate = codec->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
            if (av_frame_get_buffer(frame.get(), 0) < 0) return Fail(MediaErrc::CannotWrite, "out of memory");
            av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), n);
            frame->pts = pts;
            pts += n;
            if (MediaError e = Encode(frame.get())) return e;
        }
        return {};
    }
};

AudioWriter::AudioWriter() = default;
AudioWriter::~AudioWriter() = default;

MediaError AudioWriter::Open(const std::string& path, const AudioWriteOptions& o) {
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.path = path;
    m.temp = path + ".part";
    auto refuse = [&](const std::string& why) { return MakeMediaError(MediaErrc::InvalidArgument, path, why); };
    if (path.empty()) return refuse("no file name");
    if (o.sampleRate <= 0 || o.sampleRate > 768000) return refuse("sample rate " + std::to_string(o.sampleRate));
    if (o.channels <= 0 || o.channels > 8) return refuse(std::to_string(o.channels) + " channels");
    if (o.bitRate < 0) return refuse("negative bit rate");

    const AVCodec* enc = avcodec_find_encoder_by_name(o.codec.c_str());
    if (!enc || enc->type != AVMEDIA_TYPE_AUDIO)
        return MakeMediaError(MediaErrc::NoEncoder, path, "audio encoder \"" + o.codec + "\"");
    const AVOutputFormat* muxer = av_guess_format(o.container.empty() ? nullptr : o.container.c_str(),
                                                  o.container.empty() ? path.c_str() : nullptr, nullptr);
    if (!muxer) return refuse("unknown container \"" + o.container + "\"");
    // A muxer that cannot tell takes only its own default codec.
    const int fits = avformat_query_codec(muxer, enc->id, FF_COMPLIANCE_NORMAL);
    if (fits == 0 || (fits < 0 && enc->id != muxer->audio_codec))
        return refuse(std::string("container ") + muxer->name + " cannot hold " + enc->name);
    if (!Contains(enc->supported_samplerates, o.sampleRate))
        return refuse(std::string(enc->name) + " does not take " + std::to_string(o.sampleRate) + " Hz");

    const AVSampleFormat inFormat = o.input == SampleLayout::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    AVSampleFormat encFormat = enc->sample_fmts ? enc->sample_fmts[0] : inFormat;
    for (const AVSampleFormat* f = enc->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == inFormat || *f == av_get_planar_sample_fmt(inFormat)) encFormat = *f;

    m.codec.reset(avcodec_alloc_context3(enc));
    AVCodecContext* c = m.codec.get();
    c->sample_rate = o.sampleRate;
    c->sample_fmt = encFormat;
    c->bit_rate = o.bitRate;
    c->time_base = {1, o.sampleRate};
    av_channel_layout_default(&c->ch_layout, o.channels);
    if (muxer->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int err = avcodec_open2(c, enc, nullptr); err < 0)
        return refuse(std::string(enc->name) + " refuses the settings: " + detail::AvErrorText(err));
    m.channels = o.channels;
    m.chunk = (enc->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || c->frame_size <= 0 ? 4096 : c->frame_size;
    m.bytesPerFrame = o.channels * av_get_bytes_per_sample(inFormat);

    SwrContext* swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &c->ch_layout, encFormat, o.sampleRate, &c->ch_layout, inFormat, o.sampleRate, 0,
                            nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return refuse("no sample conversion to " + std::string(av_get_sample_fmt_name(encFormat)));
    }
    m.swr.reset(swr);
    m.fifo.reset(av_audio_fifo_alloc(encFormat, o.channels, m.chunk));

    AVFormatContext* f = nullptr;
    if (avformat_alloc_output_context2(&f, muxer, nullptr, nullptr) < 0 || !f) return refuse("container");
    m.format.reset(f);
    m.stream = avformat_new_stream(f, nullptr);
    if (!m.stream) return m.Fail(MediaErrc::CannotWrite, "out of memory");
    m.stream->time_base = c->time_base;
    avcodec_parameters_from_context(m.stream->codecpar, c);
    // A plain file only: the name is never read as another protocol.
    if (int err = avio_open(&f->pb, ("file:" + m.temp).c_str(), AVIO_FLAG_WRITE); err < 0) {
        m.format.reset();  // nothing was created
        return MakeMediaError(MediaErrc::CannotWrite, path, detail::AvErrorText(err));
    }
    if (int err = avformat_write_header(f, nullptr); err < 0)
        return m.Fail(MediaErrc::CannotWrite, "container header: " + detail::AvErrorText(err));
    m.open = true;
    return {};
}

MediaError AudioWriter::Write(const void* samples, int frames) {
    if (!impl_ || !impl_->open) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    if (frames < 0 || (frames > 0 && !samples)) return MakeMediaError(MediaErrc::InvalidArgument, m.path, "no samples");
    if (frames == 0) return {};
    AVFrame* conv = m.converted.get();
    if (conv->nb_samples < frames) {
        av_frame_unref(conv);
        conv->nb_samples = frames;
        conv->format = m.codec->sample_fmt;
        av_channel_layout_copy(&conv->ch_layout, &m.codec->ch_layout);
        if (av_frame_get_buffer(conv, 0) < 0) return m.Fail(MediaErrc::CannotWrite, "out of memory");
    }
    const uint8_t* in = static_cast<const uint8_t*>(samples);
    const int got = swr_convert(m.swr.get(), conv->data, frames, &in, frames);
    if (got < 0 || av_audio_fifo_write(m.fifo.get(), reinterpret_cast<void**>(conv->data), got) < got)
        return m.Fail(MediaErrc::CannotWrite, "sample conversion");
    return m.Drain(false);
}

MediaError AudioWriter::Finish() {
    if (!impl_ || !impl_->open) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    Impl& m = *impl_;
    if (MediaError e = m.Drain(true)) return e;
    if (MediaError e = m.Encode(nullptr)) return e;
    if (int err = av_write_trailer(m.format.get()); err < 0)
        return m.Fail(MediaErrc::CannotWrite, detail::AvErrorText(err));
    if (int err = avio_closep(&m.format->pb); err < 0) return m.Fail(MediaErrc::CannotWrite, detail::AvErrorText(err));
    if (std::rename(m.temp.c_str(), m.path.c_str()) != 0) return m.Fail(MediaErrc::CannotWrite, "cannot rename");
    m.format.reset();
    m.open = false;
    return {};
}

}  // namespace plat::media
