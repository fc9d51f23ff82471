/*
 * Opens a media file or address through FFmpeg under bounds on time, probing and picture size, and
 * turns what the demuxer found into plain stream facts. Input::Open checks the name and the file
 * or passes an address to OpenAddress; both end in Finish, which takes ownership of the format
 * context and reads the stream facts. Describe and OpenDecoder then work on the opened input, and
 * Probe joins opening and describing in one call. FFmpeg watches the deadline inside Input through
 * a raw pointer, so it must be armed before blocking work.
 */
#include "platform/media/media_probe.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/media/demux.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

namespace plat::media {

// FFmpeg checks the list for nested layers too, so tls and tcp must stand beside https, which runs
// on them.
const char* const kNetworkProtocols = "file,http,https,tcp,tls,crypto,httpproxy,mmsh,mmst";
const char* const kNetworkFormats = "wav,asf,mp3,ogg,aac,flac,mov,matroska,mpegts";

namespace detail {

namespace {

// Returning 1 makes the blocking FFmpeg call give up with AVERROR_EXIT, which Finish reports as a
// time-out when it ends the open. The deadline is read anew at each call, so arming it again takes
// effect at once.
int InterruptWhenLate(void* opaque) {
    const auto* d = static_cast<const Deadline*>(opaque);
    return std::chrono::steady_clock::now() > d->until ? 1 : 0;
}

// Passing the last entry back in continues the walk behind it. A key that occurs twice keeps its
// last value, and a null dictionary gives an empty map.
std::map<std::string, std::string> Tags(const AVDictionary* d) {
    std::map<std::string, std::string> out;
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX))) out[e->key] = e->value;
    return out;
}

Rational ToRational(AVRational r) { return {r.num, r.den}; }

// True within 0.1 percent: 24.99 is near 25, 24 is not. The callers check first that both rates
// are positive, as b is a divisor.
bool Near(AVRational a, AVRational b) {
    return std::fabs(av_q2d(a) / av_q2d(b) - 1.0) < 0.001;
}

}  // namespace

// FFmpeg reports every damaged packet and encoder statistics on stderr; the
// caller gets our errors.
void QuietFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Any level other than FFmpeg's default is left alone.
        if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_FATAL);
    });
}

std::string AvErrorText(int err) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

MediaError Input::Open(const std::string& path, const OpenOptions& options) {
    QuietFfmpegLog();
    path_ = path;
    // The old input closes before any check, so Format() is null after a failed open and never
    // shows the previous file.
    format_.reset();
    if (path.empty()) return MakeMediaError(MediaErrc::InvalidArgument, path, "empty file name");
    if (options.network) return OpenAddress(path, options);
    struct stat st {};
    // Looking at the file first gives a missing file, a directory and an empty file their own
    // errors. Of the failures of stat, just EACCES counts as unreadable; the rest count as not
    // found.
    if (::stat(path.c_str(), &st) != 0) {
        return MakeMediaError(errno == EACCES ? MediaErrc::CannotRead : MediaErrc::FileNotFound, path);
    }
    if (!S_ISREG(st.st_mode)) return MakeMediaError(MediaErrc::FileNotFound, path, "not a regular file");
    if (st.st_size == 0) return MakeMediaError(MediaErrc::NotMedia, path, "empty file");

    AVFormatContext* f = avformat_alloc_context();
    if (!f) return MakeMediaError(MediaErrc::CannotRead, path, "out of memory");
    timeoutMs_ = options.timeoutMs;
    maxPixels_ = std::max<int64_t>(options.maxPixels, 1);
    // Must come before avformat_open_input: an unarmed deadline holds the clock's epoch, and the
    // callback would stop the open at once. There is no value for "no limit"; a bound of 0 has run
    // out by the next clock tick.
    deadline_.Arm(timeoutMs_);
    f->interrupt_callback = {&InterruptWhenLate, &deadline_};

    AVDictionary* opts = nullptr;
    // Only the file protocol: "http:x" or "a:b" is a file of that name.
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    // 32 is the smallest probe size FFmpeg accepts.
    av_dict_set_int(&opts, "probesize", std::max<int64_t>(options.probeBytes, 32), 0);
    // Guessing the format is held to 1 MiB however large the probe is: with probeBytes at 5000000
    // this passes 1048576.
    av_dict_set_int(&opts, "formatprobesize", std::min<int64_t>(options.probeBytes, 1 << 20), 0);
    av_dict_set_int(&opts, "analyzeduration", std::max<int64_t>(options.analyzeMicros, 0), 0);
    const std::string url = "file:" + path;
    int err = avformat_open_input(&f, url.c_str(), nullptr, &opts);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed after success and
    // failure alike.
    av_dict_free(&opts);
    return Finish(f, err);
}

// Relies on Open having set path_, which Finish uses in its messages, and having closed the old
// input.
MediaError Input::OpenAddress(const std::string& address, const OpenOptions& options) {
    static std::once_flag network;
    std::call_once(network, [] { avformat_network_init(); });
    AVFormatContext* f = avformat_alloc_context();
    if (!f) return MakeMediaError(MediaErrc::CannotRead, address, "out of memory");
    timeoutMs_ = options.timeoutMs;
    maxPixels_ = std::max<int64_t>(options.maxPixels, 1);
    deadline_.Arm(timeoutMs_);
    f->interrupt_callback = {&InterruptWhenLate, &deadline_};
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", kNetworkProtocols, 0);
    av_dict_set(&opts, "format_whitelist", kNetworkFormats, 0);
    av_dict_set_int(&opts, "probesize", std::max<int64_t>(options.probeBytes, 32), 0);
    av_dict_set_int(&opts, "formatprobesize", std::min<int64_t>(options.probeBytes, 1 << 20), 0);
    av_dict_set_int(&opts, "analyzeduration", std::max<int64_t>(options.analyzeMicros, 0), 0);
    // Socket reads and writes give up with the same bound (microseconds).
    av_dict_set_int(&opts, "rw_timeout", static_cast<int64_t>(std::max(options.timeoutMs, 1)) * 1000, 0);
    // A bare name is a file of that name, never an address of another protocol.
    const std::string url = address.find("://") != std::string::npos || address.rfind("file:", 0) == 0
                                ? address
                                : "file:" + address;
    // By now "a:b" has become "file:a:b", while text containing "://" goes through unchanged,
    // subject to the protocol list.
    const int err = avformat_open_input(&f, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    return Finish(f, err);
}

MediaError Input::Finish(AVFormatContext* f, int err) {
    const std::string& path = path_;
    if (err < 0) {  // f is freed by FFmpeg
        // Errors not singled out below count as content FFmpeg does not recognise.
        MediaErrc code = MediaErrc::NotMedia;
        if (err == AVERROR(ENOENT)) code = MediaErrc::FileNotFound;
        else if (err == AVERROR(EACCES) || err == AVERROR(EIO)) code = MediaErrc::CannotRead;
        else if (err == AVERROR_EXIT) code = MediaErrc::Damaged;
        // The interrupt is our wall-clock bound.
        if (err == AVERROR_EXIT || err == AVERROR(ETIMEDOUT))
            return MakeMediaError(code, path, "no answer within " + std::to_string(timeoutMs_) + " ms");
        return MakeMediaError(code, path, AvErrorText(err));
    }
    // From here format_ owns f, and each failure below resets it so that no half-opened input
    // remains.
    format_.reset(f);
    // A picture size the header claims beyond the bound is refused before any
    // decoder makes such a picture (a few bytes may claim any size).
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVCodecParameters* p = f->streams[i]->codecpar;
        // The product is taken in 64 bits, since 65536 x 65536 does not fit an int. A size not yet
        // known (0) passes here.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && p->width > 0 && p->height > 0 &&
            int64_t{p->width} * p->height > maxPixels_) {
            // The text is built before the reset because p points into the context that the reset
            // frees.
            const std::string size = std::to_string(p->width) + "x" + std::to_string(p->height);
            format_.reset();
            return MakeMediaError(MediaErrc::Damaged, path,
                                  "picture size " + size + " is beyond the bound of " + std::to_string(maxPixels_) +
                                      " pixels");
        }
    }
    // The stream search gets a full bound of its own, whatever the open used up.
    deadline_.Arm(timeoutMs_);
    // The decoders the stream search opens are held to the picture bound too.
    std::vector<AVDictionary*> decoderOptions(f->nb_streams, nullptr);
    // FFmpeg takes one dictionary per stream; INT_MAX is the largest value this option accepts.
    for (AVDictionary*& d : decoderOptions) av_dict_set_int(&d, "max_pixels", std::min<int64_t>(maxPixels_, INT_MAX), 0);
    err = avformat_find_stream_info(f, decoderOptions.empty() ? nullptr : decoderOptions.data());
    // The vector keeps the stream count from before the search, which can add streams in formats
    // without a full header; f->nb_streams is therefore no bound for this loop.
    for (AVDictionary*& d : decoderOptions) av_dict_free(&d);
    if (err < 0) {
        format_.reset();
        return MakeMediaError(MediaErrc::Damaged, path, AvErrorText(err));
    }
    if (f->nb_streams == 0) {
        format_.reset();
        return MakeMediaError(MediaErrc::NoStream, path, "the file holds no streams");
    }
    // Leaves the caller a full bound for its first read.
    deadline_.Arm(timeoutMs_);
    return {};
}

void Describe(AVFormatContext* f, MediaInfo& info) {
    info = {};
    info.format = f->iformat->name;
    info.formatLongName = f->iformat->long_name ? f->iformat->long_name : "";
    // FFmpeg marks an unknown duration with a negative value, which becomes 0 here.
    info.durationMicros = f->duration > 0 ? f->duration : 0;
    info.bitRate = f->bit_rate;
    info.tags = Tags(f->metadata);
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* st = f->streams[i];
        const AVCodecParameters* p = st->codecpar;
        StreamInfo s;
        s.index = static_cast<int>(i);
        switch (p->codec_type) {
            case AVMEDIA_TYPE_VIDEO: s.kind = StreamKind::Video; break;
            case AVMEDIA_TYPE_AUDIO: s.kind = StreamKind::Audio; break;
            case AVMEDIA_TYPE_SUBTITLE: s.kind = StreamKind::Subtitle; break;
            case AVMEDIA_TYPE_DATA: s.kind = StreamKind::Data; break;
            default: s.kind = StreamKind::Other; break;
        }
        s.codec = avcodec_get_name(p->codec_id);
        if (const AVCodecDescriptor* d = avcodec_descriptor_get(p->codec_id)) s.codecLongName = d->long_name;
        s.codecTag = p->codec_tag;
        s.timeBase = ToRational(st->time_base);
        s.startTime = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        if (st->duration > 0) {
            s.duration = st->duration;
        } else if (f->duration > 0) {
            // The container counts in microseconds: 2000000 becomes 50 in a stream with time base
            // 1/25.
            s.duration = av_rescale_q(f->duration, AV_TIME_BASE_Q, st->time_base);
        }
        s.bitRate = p->bit_rate;
        s.tags = Tags(st->metadata);

        if (s.kind == StreamKind::Video) {
            const AVRational r = st->r_frame_rate, avg = st->avg_frame_rate;
            const bool rOk = r.num > 0 && r.den > 0, avgOk = avg.num > 0 && avg.den > 0;
            // The nominal rate wins when the average agrees with it, because an average is often
            // slightly off: 24.99 beside 25 gives 25. With 20 beside 30 the average 20 is taken
            // and the stream counts as variable. If neither rate is usable, frameRate keeps its
            // default.
            if (rOk && (!avgOk || Near(avg, r))) s.frameRate = ToRational(r);
            else if (avgOk) s.frameRate = ToRational(avg);
            s.variableFrameRate = rOk && avgOk && !Near(avg, r);
            if (st->nb_frames > 0) {
                s.frameCount = st->nb_frames;
            } else if (s.duration > 0 && s.frameRate.Valid()) {
                // An estimate from the duration, rounded to the nearest picture: 10 seconds at 25
                // pictures a second give 250.
                s.frameCount = av_rescale_q_rnd(s.duration, st->time_base,
                                                av_inv_q({s.frameRate.num, s.frameRate.den}),
                                                AV_ROUND_NEAR_INF);
            }
            s.width = p->width;
            s.height = p->height;
            AVRational sar = p->sample_aspect_ratio;
            // A ratio set on the stream goes before the one in the codec parameters.
            if (st->sample_aspect_ratio.num > 0) sar = st->sample_aspect_ratio;
            // An unknown ratio leaves sampleAspect at its default and counts as square just for
            // the display shape below.
            if (sar.num > 0 && sar.den > 0) s.sampleAspect = ToRational(sar);
            else sar = {1, 1};
            if (p->width > 0 && p->height > 0) {
                AVRational dar;
                // For 720x576 with 16:15 samples this reduces 11520:8640 to 4:3.
                av_reduce(&dar.num, &dar.den, int64_t(p->width) * sar.num, int64_t(p->height) * sar.den,
                          1 << 30);
                s.displayAspect = ToRational(dar);
            }
            // In FFmpeg's names the first letter is the field stored first and the second the
            // field shown first. The shown order decides here, so TB is bottom first.
            switch (p->field_order) {
                case AV_FIELD_PROGRESSIVE: s.fieldOrder = FieldOrder::Progressive; break;
                case AV_FIELD_TT:
                case AV_FIELD_BT: s.fieldOrder = FieldOrder::TopFirst; break;
                case AV_FIELD_BB:
                case AV_FIELD_TB: s.fieldOrder = FieldOrder::BottomFirst; break;
                default: s.fieldOrder = FieldOrder::Unknown; break;
            }
            if (const char* n = av_get_pix_fmt_name(static_cast<AVPixelFormat>(p->format))) s.pixelFormat = n;
        } else if (s.kind == StreamKind::Audio) {
            s.sampleRate = p->sample_rate;
            s.channels = p->ch_layout.nb_channels;
            // Plain WAVEFORMATEX and AVI give a count only; the usual order for
            // that count is what every player assumes.
            AVChannelLayout known{};
            // Two channels without a stated order thus become stereo.
            if (p->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&known, s.channels);
            else av_channel_layout_copy(&known, &p->ch_layout);
            char layout[128] = {};
            if (av_channel_layout_describe(&known, layout, sizeof layout) > 0) s.channelLayout = layout;
            // A copied layout may own memory for a custom channel map.
            av_channel_layout_uninit(&known);
            if (const char* n = av_get_sample_fmt_name(static_cast<AVSampleFormat>(p->format))) s.sampleFormat = n;
            s.blockAlign = p->block_align;
        }
        // One entry is added per stream, in order, so an entry's position equals its stream index;
        // StreamDecoder::Facts looks entries up that way.
        info.streams.push_back(std::move(s));
    }
    info.bestVideo = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    info.bestAudio = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // FFmpeg answers "none found" with various negative codes; callers see just -1.
    if (info.bestVideo < 0) info.bestVideo = -1;
    if (info.bestAudio < 0) info.bestAudio = -1;
}

// Sets `out` as the last step, so a failed call leaves the caller's decoder as it was, and the
// unique_ptr frees the unfinished one.
MediaError OpenDecoder(const Input& in, int index, int threads,
                       std::unique_ptr<AVCodecContext, CodecCloser>& out) {
    AVFormatContext* f = in.Format();
    if (!f || index < 0 || index >= static_cast<int>(f->nb_streams)) {
        return MakeMediaError(MediaErrc::NoStream, in.Path());
    }
    const AVStream* st = f->streams[index];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return MakeMediaError(MediaErrc::NoDecoder, in.Path(), avcodec_get_name(st->codecpar->codec_id));
    std::unique_ptr<AVCodecContext, CodecCloser> c(avcodec_alloc_context3(codec));
    if (!c) return MakeMediaError(MediaErrc::CannotRead, in.Path(), "out of memory");
    int err = avcodec_parameters_to_context(c.get(), st->codecpar);
    if (err < 0) return MakeMediaError(MediaErrc::Damaged, in.Path(), AvErrorText(err));
    // Tells the decoder the unit of the packet times; like the fields below, it must be set before
    // avcodec_open2.
    c->pkt_timebase = st->time_base;
    // Negative counts become 0, which leaves the choice to FFmpeg.
    c->thread_count = std::max(threads, 0);
    c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (c->codec_type == AVMEDIA_TYPE_VIDEO) c->max_pixels = std::min<int64_t>(in.MaxPixels(), INT_MAX);
    // FFmpeg's H.264 decoder drops the last pictures after a seek to an open
    // GOP's key frame (those it holds back when the stream ends): it hands
    // them out with this flag, which marks the pictures that truly lack
    // their references instead of dropping them; the stream decoder drops those.
    if (c->codec_id == AV_CODEC_ID_H264) c->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT;
    err = avcodec_open2(c.get(), codec, nullptr);
    if (err < 0) return MakeMediaError(MediaErrc::Damaged, in.Path(), AvErrorText(err));
    out = std::move(c);
    return {};
}

}  // namespace detail

// Clears `info` first, so a failed probe leaves no facts from an earlier file. The input closes on
// return.
MediaError Probe(const std::string& path, MediaInfo& info, const OpenOptions& options) {
    info = {};
    detail::Input in;
    if (MediaError e = in.Open(path, options)) return e;
    detail::Describe(in.Format(), info);
    return {};
}

// Accepts a decoder's own name ("libdav1d") or a codec's name ("av1"); the second lookup finds any
// decoder for that codec.
bool HasDecoder(const std::string& codec) {
    if (avcodec_find_decoder_by_name(codec.c_str())) return true;
    const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(codec.c_str());
    return d && avcodec_find_decoder(d->id);
}

// Tells whether the installed FFmpeg contains such an encoder, by encoder name ("libx264") or
// codec name ("h264"). Opening it can still fail, for instance when a hardware encoder finds no
// device.
bool HasEncoder(const std::string& codec) {
    if (avcodec_find_encoder_by_name(codec.c_str())) return true;
    const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(codec.c_str());
    return d && avcodec_find_encoder(d->id);
}

}  // namespace plat::media
