/*
 * Writes container files through FFmpeg under a partial name and gives them their real name only
 * once they are complete. An Output is set up by Choose, then streams, tags, chapters and options
 * are added, Begin writes the header, Encode and Copy add packets, and End finishes and renames.
 * Sound takes a longer path: samples are resampled into a queue, cut into encoder frames, stamped
 * by a running sample count and handed to Encode. Write errors go through Fail, which drops the
 * context and deletes the partial file, so stream pointers are dead afterwards.
 */
#include "platform/media/mux.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/fs/folders.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace plat::media::detail {

namespace {

// Searches a zero-terminated list as FFmpeg's codecs keep them. A null list means the codec states
// no restriction, so each value passes.
bool Contains(const int* list, int value) {
    if (!list) return true;
    for (; *list; ++list)
        if (*list == value) return true;
    return false;
}

}  // namespace

// Expects FFmpeg's negated error form; a plain errno has to go through AVERROR first, as Rename
// does.
bool IsDiskFull(int averror) {
    return averror == AVERROR(ENOSPC) || averror == AVERROR(EDQUOT) || averror == AVERROR(EFBIG);
}

// Also deletes a complete file that is still waiting for a name. The option dictionary is not part
// of the context and has to be freed separately.
Output::~Output() {
    Abandon();
    av_dict_free(&muxerOptions_);
}

// avformat_free_context does not close the file, so it is closed first or the descriptor would
// leak. After a normal End, pb is already null.
void OutputCloser::operator()(AVFormatContext* f) const {
    if (f->pb) avio_closep(&f->pb);
    avformat_free_context(f);
}

// Has to come first, since the other steps use the muxer and context set here. Nothing is created
// on disk yet; that waits for Begin.
MediaError Output::Choose(const std::string& path, const std::string& container) {
    QuietFfmpegLog();
    path_ = path;
    temp_ = path + ".part";
    if (path.empty()) return MakeMediaError(MediaErrc::InvalidArgument, path, "no file name");
    // Only one of the two hints is passed, so an explicit container wins over the extension: "mp4"
    // with a path ending in ".avi" gives MP4.
    muxer_ = av_guess_format(container.empty() ? nullptr : container.c_str(),
                             container.empty() ? path.c_str() : nullptr, nullptr);
    if (!muxer_) return MakeMediaError(MediaErrc::InvalidArgument, path, "unknown container \"" + container + "\"");
    AVFormatContext* f = nullptr;
    if (avformat_alloc_output_context2(&f, muxer_, nullptr, nullptr) < 0 || !f)
        return MakeMediaError(MediaErrc::InvalidArgument, path, "container");
    format_.reset(f);
    return {};
}

MediaError Output::CheckFits(const AVCodec* encoder) const {
    // A muxer that cannot tell takes only its own default codecs.
    const int fits = avformat_query_codec(muxer_, encoder->id, FF_COMPLIANCE_NORMAL);
    // MPEG program streams carry AC-3 as DVDs do, though their muxers cannot say so.
    const std::string name = muxer_->name;
    if (encoder->id == AV_CODEC_ID_AC3 && (name == "vob" || name == "dvd" || name == "mpeg")) return {};
    // Zero is a clear no. A negative answer means the muxer cannot tell, and then only its default
    // audio or video codec passes.
    if (fits == 0 || (fits < 0 && encoder->id != muxer_->audio_codec && encoder->id != muxer_->video_codec))
        return MakeMediaError(MediaErrc::InvalidArgument, path_,
                              std::string("container ") + muxer_->name + " cannot hold " + encoder->name);
    return {};
}

// The dictionary copies both strings. Call it before Begin, because the tags go out with the
// header.
void Output::SetTags(const std::map<std::string, std::string>& tags) {
    for (const auto& [key, value] : tags) av_dict_set(&format_->metadata, key.c_str(), value.c_str(), 0);
}

// Chapters are appended one at a time, and nb_chapters grows only once an entry is filled in, so
// the context can be freed after a failure at any point. A chapter of zero length is accepted.
MediaError Output::SetChapters(const std::vector<WriteChapter>& chapters) {
    for (const WriteChapter& c : chapters) {
        if (c.startMicros < 0 || c.endMicros < c.startMicros)
            return MakeMediaError(MediaErrc::InvalidArgument, path_, "a chapter that ends before it starts");
        auto* grown = static_cast<AVChapter**>(
            av_realloc_array(format_->chapters, format_->nb_chapters + 1, sizeof(AVChapter*)));
        if (!grown) return MakeMediaError(MediaErrc::CannotWrite, path_, "out of memory");
        // Stored at once, because the reallocation may have moved the array and freed the old
        // block.
        format_->chapters = grown;
        auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!chapter) return MakeMediaError(MediaErrc::CannotWrite, path_, "out of memory");
        // The context owns it from here (freed with its chapters).
        grown[format_->nb_chapters++] = chapter;
        // The count has already been raised, so ids start at 1.
        chapter->id = static_cast<int64_t>(format_->nb_chapters);
        // Chapter times are in microseconds, so a start of 1.5 s is 1500000.
        chapter->time_base = {1, 1000000};
        chapter->start = c.startMicros;
        chapter->end = c.endMicros;
        if (!c.title.empty()) av_dict_set(&chapter->metadata, "title", c.title.c_str(), 0);
    }
    return {};
}

void Output::SetMuxerOption(const char* key, const char* value) { av_dict_set(&muxerOptions_, key, value, 0); }

// The encoder must already be open, so that the parameters copied here include what opening it
// filled in. The context owns the returned stream, and the pointer dies with it.
AVStream* Output::AddStream(AVCodecContext* codec) {
    AVStream* s = avformat_new_stream(format_.get(), nullptr);
    if (!s) return nullptr;
    // Only a wish: the muxer may pick another time base when the header is written, which is why
    // Encode and Copy rescale to the stream's own.
    s->time_base = codec->time_base;
    // Assumes one tick per picture: a time base of 1001/30000 gives a rate of 30000/1001.
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO) s->avg_frame_rate = av_inv_q(codec->time_base);
    avcodec_parameters_from_context(s->codecpar, codec);
    return s;
}

MediaError Output::Begin() {
    // A plain file only: the name is never read as another protocol. The
    // muxer reopens it by this name (moving the index to the front).
    const std::string url = "file:" + temp_;
    // Allocated with FFmpeg's allocator because the context frees it.
    format_->url = av_strdup(url.c_str());
    if (!format_->url) return Fail(MediaErrc::CannotWrite, "out of memory");
    if (int err = avio_open(&format_->pb, url.c_str(), AVIO_FLAG_WRITE); err < 0) {
        format_.reset();  // nothing was created
        return MakeMediaError(IsDiskFull(err) ? MediaErrc::DiskFull : MediaErrc::CannotWrite, path_, AvErrorText(err));
    }
    AVDictionary* options = nullptr;
    // Writing the header consumes the entries it recognises, so it gets a copy and muxerOptions_
    // stays whole.
    av_dict_copy(&options, muxerOptions_, 0);
    const int err = avformat_write_header(format_.get(), &options);
    av_dict_free(&options);
    if (err < 0) return FailWrite(err, "container header");
    open_ = true;
    return {};
}

// Takes out every packet that is ready before returning, so the encoder has room for the next
// frame. Any error here abandons the whole output.
MediaError Output::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int err = avcodec_send_frame(codec, frame);
    if (err < 0) return Fail(MediaErrc::CannotWrite, "encoder: " + AvErrorText(err));
    while ((err = avcodec_receive_packet(codec, packet_.get())) == 0) {
        // A picture lasts one frame of the nominal rate unless the encoder says
        // otherwise: a variable-rate file's last picture needs its length too.
        if (packet_->duration <= 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->framerate.num > 0)
            packet_->duration = av_rescale_q(1, av_inv_q(codec->framerate), codec->time_base);
        // Converts pts, dts and duration together, so the duration has to be set before this, in
        // codec units. With a codec base of 1/25 and a stream base of 1/12800, pts 3 becomes 1536.
        av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        err = av_interleaved_write_frame(format_.get(), packet_.get());
        if (err < 0) return FailWrite(err, "packet");
    }
    // EAGAIN means the encoder wants more input and EOF that it is drained after the null frame;
    // both are normal ends of the loop.
    if (err != AVERROR(EAGAIN) && err != AVERROR_EOF) return Fail(MediaErrc::CannotWrite, "encoder: " + AvErrorText(err));
    return {};
}

MediaError Output::Copy(AVStream* stream, AVRational timeBase, const uint8_t* data, size_t size, int64_t pts,
                        int64_t dts, int64_t duration, bool key) {
    // These two refusals leave the output usable; only a failed write below abandons it.
    if (!open_ || !stream) return MakeMediaError(MediaErrc::InvalidArgument, path_, "output is not open");
    if (size > size_t(INT32_MAX)) return MakeMediaError(MediaErrc::InvalidArgument, path_, "packet too large");
    AVPacket* p = copied_.get();
    av_packet_unref(p);
    // Not reference-counted: the muxer makes its own copy of the bytes.
    p->data = const_cast<uint8_t*>(data);
    p->size = static_cast<int>(size);
    p->pts = pts;
    p->dts = dts;
    p->duration = duration;
    p->flags = key ? AV_PKT_FLAG_KEY : 0;
    p->stream_index = stream->index;
    av_packet_rescale_ts(p, timeBase, stream->time_base);
    const int err = av_interleaved_write_frame(format_.get(), p);
    // The bytes belong to the caller, so the reused packet must not keep pointing at them after
    // the return.
    p->data = nullptr;
    p->size = 0;
    if (err < 0) return FailWrite(err, "packet");
    return {};
}

// The order matters: the trailer goes out, buffered bytes are flushed and checked, the file is
// closed, and only then is it renamed. A write error found late therefore never leaves a broken
// file under the real name.
MediaError Output::End(bool replace) {
    if (int err = av_write_trailer(format_.get()); err < 0) return FailWrite(err, "trailer");
    // A buffered write's error stays in the context until it is asked.
    avio_flush(format_->pb);
    if (format_->pb->error < 0) return FailWrite(format_->pb->error, "trailer");
    // Closing clears pb even when it fails, so Abandon could not tell from pb that a file exists.
    if (int err = avio_closep(&format_->pb); err < 0) {
        format_.reset();
        complete_ = true;  // the file is there without its context: removed as a complete one
        return FailWrite(err, "close");
    }
    format_.reset();
    open_ = false;
    complete_ = true;
    struct stat st;
    // Measured before the rename, while the file still has its partial name. BytesWritten reports
    // this once the context is gone.
    finalBytes_ = ::stat(temp_.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
    return Rename(path_, replace);
}

// On FileExists the complete file is kept and the call can be repeated with another name or with
// replace. Any other failure, an empty name included, deletes it.
MediaError Output::Rename(const std::string& path, bool replace) {
    if (!complete_) return MakeMediaError(MediaErrc::InvalidArgument, path, "no complete file to name");
    int err = 0;
    if (path.empty() || !plat::RenamePath(temp_, path, replace, &err)) {
        if (err == EEXIST) return MakeMediaError(MediaErrc::FileExists, path);
        const MediaError e = MakeMediaError(IsDiskFull(AVERROR(err)) ? MediaErrc::DiskFull : MediaErrc::CannotWrite, path,
                                            "cannot rename: " + AvErrorText(AVERROR(err)));
        Abandon();
        return e;
    }
    // From here the file is no longer this object's to delete: with complete_ cleared, Abandon and
    // the destructor leave it alone.
    path_ = path;
    complete_ = false;
    return {};
}

MediaError Output::Fail(MediaErrc code, const std::string& detail) {
    Abandon();
    return MakeMediaError(code, path_, detail);
}

MediaError Output::FailWrite(int err, const std::string& what) {
    return Fail(IsDiskFull(err) ? MediaErrc::DiskFull : MediaErrc::CannotWrite, what + ": " + AvErrorText(err));
}

// Can be called repeatedly and in any state. It deletes only a file this output opened or
// completed, so a ".part" file left by someone else survives a failed open.
void Output::Abandon() {
    if (format_) {
        // Read before the reset, which closes the file and destroys pb; the file is then removed
        // only after it is closed.
        const bool created = format_->pb != nullptr;
        format_.reset();
        if (created) std::remove(temp_.c_str());
    }
    if (complete_) std::remove(temp_.c_str());
    complete_ = false;
    open_ = false;
}

int64_t Output::BytesWritten() const {
    if (format_ && format_->pb) return avio_tell(format_->pb);
    return finalBytes_;
}

// Call it between Choose and Begin. Refused settings leave the output untouched, since the stream
// is added last.
MediaError AudioEncoderStream::Open(Output& out, const AudioWriteOptions& o) {
    const std::string& path = out.Path();
    auto refuse = [&](const std::string& why) { return MakeMediaError(MediaErrc::InvalidArgument, path, why); };
    if (o.sampleRate <= 0 || o.sampleRate > 768000) return refuse("sample rate " + std::to_string(o.sampleRate));
    if (o.channels <= 0 || o.channels > 8) return refuse(std::to_string(o.channels) + " channels");
    // Zero means the input has the output's rate; the channel count below follows the same rule.
    const int inRate = o.inputRate ? o.inputRate : o.sampleRate;
    inputChannels_ = o.inputChannels ? o.inputChannels : o.channels;
    if (inRate <= 0 || inRate > 768000) return refuse("input sample rate " + std::to_string(inRate));
    if (inputChannels_ <= 0 || inputChannels_ > 8) return refuse(std::to_string(inputChannels_) + " input channels");
    if (o.bitRate < 0) return refuse("negative bit rate");
    const AVCodec* enc = avcodec_find_encoder_by_name(o.codec.c_str());
    if (!enc || enc->type != AVMEDIA_TYPE_AUDIO)
        return MakeMediaError(MediaErrc::NoEncoder, path, "audio encoder \"" + o.codec + "\"");
    if (MediaError e = out.CheckFits(enc)) return e;
    if (!Contains(enc->supported_samplerates, o.sampleRate))
        return refuse(std::string(enc->name) + " does not take " + std::to_string(o.sampleRate) + " Hz");

    const AVSampleFormat inFormat = o.input == SampleLayout::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    // Starts from the encoder's first format and prefers one with the input's sample type, packed
    // or planar. Float input to an encoder that lists only planar float gives planar float, which
    // the resampler then produces.
    AVSampleFormat encFormat = enc->sample_fmts ? enc->sample_fmts[0] : inFormat;
    for (const AVSampleFormat* f = enc->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == inFormat || *f == av_get_planar_sample_fmt(inFormat)) encFormat = *f;

    codec_.reset(avcodec_alloc_context3(enc));
    AVCodecContext* c = codec_.get();
    c->sample_rate = o.sampleRate;
    c->sample_fmt = encFormat;
    c->bit_rate = o.bitRate;
    // One tick per sample, which lets pts_ be a plain sample count.
    c->time_base = {1, o.sampleRate};
    av_channel_layout_default(&c->ch_layout, o.channels);
    // Some containers, MP4 among them, keep codec headers apart from the packets. The flag has to
    // be set before the encoder is opened.
    if (out.Muxer()->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int err = avcodec_open2(c, enc, nullptr); err < 0)
        return refuse(std::string(enc->name) + " refuses the settings: " + AvErrorText(err));
    // Encoders with a fixed frame size need exactly that many samples, 1024 for common AAC. PCM
    // has no frame size and gets 4096.
    chunk_ = (enc->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || c->frame_size <= 0 ? 4096 : c->frame_size;

    SwrContext* swr = nullptr;
    AVChannelLayout inLayout{};
    av_channel_layout_default(&inLayout, inputChannels_);
    const int set =
        swr_alloc_set_opts2(&swr, &c->ch_layout, encFormat, o.sampleRate, &inLayout, inFormat, inRate, 0, nullptr);
    // The resampler holds its own copy of the layout by now.
    av_channel_layout_uninit(&inLayout);
    if (set < 0 || swr_init(swr) < 0) {
        swr_free(&swr);
        return refuse("no sample conversion to " + std::string(av_get_sample_fmt_name(encFormat)));
    }
    swr_.reset(swr);
    fifo_.reset(av_audio_fifo_alloc(encFormat, o.channels, chunk_));
    stream_ = out.AddStream(c);
    if (!fifo_ || !stream_) return out.Fail(MediaErrc::CannotWrite, "out of memory");
    return {};
}

MediaError AudioEncoderStream::Write(Output& out, const void* samples, int frames) {
    if (frames < 0 || (frames > 0 && !samples)) return MakeMediaError(MediaErrc::InvalidArgument, out.Path(), "no samples");
    if (frames == 0) return {};
    // Set even if the samples only reach the queue, because Copy must then check for sound held
    // back.
    encoded_ = true;
    if (MediaError e = Queue(out, static_cast<const uint8_t*>(samples), frames)) return e;
    return Drain(out, false);
}

MediaError AudioEncoderStream::Copy(Output& out, const uint8_t* data, size_t size, int frames) {
    if (!data || size == 0 || frames <= 0) return MakeMediaError(MediaErrc::InvalidArgument, out.Path(), "no coded sound");
    // Held sound would come out later with times before the copied packet. Delay, initial padding
    // and a queued rest are the three places it can sit.
    if (encoded_ && ((codec_->codec->capabilities & AV_CODEC_CAP_DELAY) || codec_->initial_padding > 0 ||
                     av_audio_fifo_size(fifo_.get()) > 0))
        return MakeMediaError(MediaErrc::InvalidArgument, out.Path(),
                              std::string(codec_->codec->name) + " holds sound back: no copy after its own");
    // Sound is not reordered, so pts and dts are equal. Packets of 1536 samples get times 0, 1536
    // and 3072, on the same counter Drain uses.
    const MediaError e = out.Copy(stream_, codec_->time_base, data, size, pts_, pts_, frames, true);
    if (!e) pts_ += frames;
    return e;
}

MediaError AudioEncoderStream::Queue(Output& out, const uint8_t* in, int frames) {
    // An upper bound that includes samples the resampler still holds; the real count is what
    // swr_convert returns.
    const int room = swr_get_out_samples(swr_.get(), frames);
    if (room < 0) return out.Fail(MediaErrc::CannotWrite, "sample conversion");
    if (room == 0) return {};
    AVFrame* conv = converted_.get();
    // Here nb_samples is the buffer's capacity, not the number of samples last converted.
    if (conv->nb_samples < room) {
        // Grows to the largest call and stays: no allocation per call after that.
        av_frame_unref(conv);
        conv->nb_samples = room;
        conv->format = codec_->sample_fmt;
        av_channel_layout_copy(&conv->ch_layout, &codec_->ch_layout);
        if (av_frame_get_buffer(conv, 0) < 0) return out.Fail(MediaErrc::CannotWrite, "out of memory");
    }
    const uint8_t** src = in ? &in : nullptr;
    const int got = swr_convert(swr_.get(), conv->data, room, src, in ? frames : 0);
    if (got < 0 || av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(conv->data), got) < got)
        return out.Fail(MediaErrc::CannotWrite, "sample conversion");
    return {};
}

// Runs from input to output: resampler, queue, encoder. Each stage can still feed the next, so
// another order would lose the end of the sound. Call it before Output::End.
MediaError AudioEncoderStream::Flush(Output& out) {
    if (MediaError e = Queue(out, nullptr, 0)) return e;  // the resampler's tail
    if (MediaError e = Drain(out, true)) return e;
    return out.Encode(codec_.get(), stream_, nullptr);
}

// With a chunk of 1024 and 2500 samples queued, two frames go out and 452 samples stay; with `all`
// they follow as a short third frame.
MediaError AudioEncoderStream::Drain(Output& out, bool all) {
    while (av_audio_fifo_size(fifo_.get()) >= chunk_ || (all && av_audio_fifo_size(fifo_.get()) > 0)) {
        const int n = std::min(chunk_, av_audio_fifo_size(fifo_.get()));
        AVFrame* f = frame_.get();
        // The encoder may still hold a reference to the last frame's samples, so each frame gets a
        // fresh buffer.
        av_frame_unref(f);
        f->nb_samples = n;
        f->format = codec_->sample_fmt;
        f->sample_rate = codec_->sample_rate;
        av_channel_layout_copy(&f->ch_layout, &codec_->ch_layout);
        if (av_frame_get_buffer(f, 0) < 0) return out.Fail(MediaErrc::CannotWrite, "out of memory");
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(f->data), n);
        f->pts = pts_;
        pts_ += n;
        if (MediaError e = out.Encode(codec_.get(), stream_, f)) return e;
    }
    return {};
}

}  // namespace plat::media::detail
