/*
 * Pulls packets of one chosen stream out of a media file, feeds them to an FFmpeg codec and hands
 * back decoded frames one at a time. Open has to succeed before the other calls. SeekBefore moves
 * the demuxer, then flushes or replaces the codec and resets the draining flag, the wait for a key
 * packet and the packet counters that Receive works with. Receive loops until it has a frame, the
 * end of the stream or an error.
 */
#include "platform/media/demux.h"

#include <utility>

namespace plat::media::detail {

MediaError StreamDecoder::Open(const std::string& path, const OpenOptions& options, AVMediaType kind,
                               int index, int threads, int maxPacketsWithoutFrame) {
    if (MediaError e = input_.Open(path, options)) return e;
    AVFormatContext* f = input_.Format();
    Describe(f, info_);
    // A failed search returns a negative code, so the check below catches it together with a given
    // index that is out of range or of the other kind.
    if (index < 0) index = av_find_best_stream(f, kind, -1, -1, nullptr, 0);
    if (index < 0 || index >= static_cast<int>(f->nb_streams) || f->streams[index]->codecpar->codec_type != kind) {
        return MakeMediaError(MediaErrc::NoStream, path,
                              kind == AVMEDIA_TYPE_VIDEO ? "no video stream" : "no audio stream");
    }
    stream_ = f->streams[index];
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        f->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    // Asked for FFmpeg's choice (0), a video decoder takes its share of the
    // budget that the open video decoders split.
    threads_.Return();
    if (threads == 0 && kind == AVMEDIA_TYPE_VIDEO) threads = threads_.Take();
    if (MediaError e = OpenDecoder(input_, index, threads, codec_)) {
        threads_.Return();
        return e;
    }
    video_ = kind == AVMEDIA_TYPE_VIDEO;
    containerTimesPictures_ = info_.format != "avi";
    packet_.reset(av_packet_alloc());
    if (!packet_) return MakeMediaError(MediaErrc::CannotRead, path, "out of memory");
    // At least 1: with 0 the first packet would overrun the bound before its frame could be
    // received.
    maxPackets_ = std::max(maxPacketsWithoutFrame, 1);
    endOfStream_ = MakeMediaError(MediaErrc::OutOfRange, path, "end of stream");
    return {};
}

// The first call after Open or SeekBefore moves out the error prepared there; later calls build an
// equal one, so the end can be reported repeatedly.
MediaError StreamDecoder::EndOfStream() {
    if (endOfStream_) return std::exchange(endOfStream_, MediaError{});
    return MakeMediaError(MediaErrc::OutOfRange, Path(), "end of stream");
}

// Asks the decoder first and reads a packet only on EAGAIN, so the frames of one packet are taken
// before the next is sent.
MediaError StreamDecoder::Receive(AVFrame* frame) {
    AVFormatContext* f = input_.Format();
    for (;;) {
        int err = avcodec_receive_frame(codec_.get(), frame);
        if (err == 0) {
            // Pictures decoded after the key frame but shown before it may refer to pictures ahead
            // of the seek point. With the key at 100, pictures at 80 and 90 are dropped and 120 is
            // kept.
            const bool leading = containerTimesPictures_ && keyPts_ != AV_NOPTS_VALUE &&
                                 frame->pts != AV_NOPTS_VALUE && frame->pts < keyPts_;
            if (video_ && (leading || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0)) {
                av_frame_unref(frame);
                continue;
            }
            packetsWithoutFrame_ = 0;
            return {};
        }
        if (err == AVERROR_EOF || (draining_ && err == AVERROR(EAGAIN))) {
            return EndOfStream();
        }
        if (err != AVERROR(EAGAIN)) {
            // A frame the decoder could not rebuild; the next one may be fine.
            if (++packetsWithoutFrame_ > maxPackets_) {
                return MakeMediaError(MediaErrc::NoProgress, Path(), AvErrorText(err));
            }
            continue;
        }
        if (draining_) return EndOfStream();
        input_.Rearm();
        err = av_read_frame(f, packet_.get());
        if (err == AVERROR_EOF) {
            draining_ = true;
            // The null packet makes the decoder give out the frames it still holds; it takes no
            // new packets until SeekBefore flushes or replaces it.
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (err < 0) {
            // Some demuxers report a cut file as an I/O error: drain what is there.
            if (err == AVERROR(EIO) || err == AVERROR_INVALIDDATA) {
                draining_ = true;
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
            return MakeMediaError(MediaErrc::Damaged, Path(), AvErrorText(err));
        }
        if (packet_->stream_index != stream_->index) {
            av_packet_unref(packet_.get());
            continue;
        }
        // With a bound of 3, three packets without the key flag are skipped and the fourth is
        // decoded whatever its flag. keyPts_ then stays unset, so no picture counts as leading.
        if (waitForKey_) {
            // A stream that marks no key packets within the bound is decoded
            // as it comes (the decoder's own checks then hold back what it
            // cannot rebuild).
            if ((packet_->flags & AV_PKT_FLAG_KEY) == 0 && ++skippedForKey_ <= maxPackets_) {
                av_packet_unref(packet_.get());
                continue;
            }
            waitForKey_ = false;
            if ((packet_->flags & AV_PKT_FLAG_KEY) != 0) keyPts_ = packet_->pts;
        }
        err = avcodec_send_packet(codec_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (++packetsWithoutFrame_ > maxPackets_) {
            return MakeMediaError(MediaErrc::NoProgress, Path(),
                                  std::to_string(maxPackets_) + " packets without a frame");
        }
        (void)err;  // a rejected packet counts as a packet without a frame
    }
}

MediaError StreamDecoder::SeekBefore(int64_t ts, bool freshDecoder) {
    AVFormatContext* f = input_.Format();
    input_.Rearm();
    int err;
    if (ts == INT64_MIN) {
        err = avformat_seek_file(f, stream_->index, INT64_MIN, INT64_MIN, INT64_MIN, 0);
        // Some formats cannot seek by time; going back to byte 0 still reaches the start.
        if (err < 0) err = av_seek_frame(f, -1, 0, AVSEEK_FLAG_BYTE);
    } else {
        err = avformat_seek_file(f, stream_->index, INT64_MIN, ts, ts, 0);
    }
    if (freshDecoder) {
        // Opened into a local first, so that a failure leaves the old codec in place, flushed.
        std::unique_ptr<AVCodecContext, CodecCloser> fresh;
        if (MediaError e = OpenDecoder(input_, stream_->index, codec_->thread_count, fresh)) {
            avcodec_flush_buffers(codec_.get());
            return e;
        }
        codec_ = std::move(fresh);
    } else {
        avcodec_flush_buffers(codec_.get());
    }
    draining_ = false;
    waitForKey_ = video_ && ts != INT64_MIN;
    skippedForKey_ = 0;
    keyPts_ = AV_NOPTS_VALUE;
    packetsWithoutFrame_ = 0;
    if (!endOfStream_) endOfStream_ = MakeMediaError(MediaErrc::OutOfRange, Path(), "end of stream");
    // A failed seek is reported only now, after the codec and counters have been reset.
    if (err < 0) return MakeMediaError(MediaErrc::Damaged, Path(), "cannot seek: " + AvErrorText(err));
    return {};
}

}  // namespace plat::media::detail
