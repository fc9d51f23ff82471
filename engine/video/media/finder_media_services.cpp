/*
 * Converts a compressed audio file to a 16-bit PCM wave by moving blocks from a decoder to a
 * writer. The media calls return an error value that tests true on failure, so success is the
 * negated result, and only a completed Finish reports true.
 */
#include "engine/video/media/finder_media_services.h"

#include <vector>

#include "core/log/logger.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/audio_writer.h"

bool MediaFinderServices::DecodeCompressedAudio(const std::string& original, const std::string& wave) {
    plat::media::AudioDecoder decoder;
    plat::media::AudioOptions in;
    in.layout = plat::media::SampleLayout::Int16;
    if (decoder.Open(original, in) || decoder.SampleRate() <= 0 || decoder.Channels() <= 0) {
        TraceLevel(5, "DecodeCompressedAudio: \"%s\" has no audio to decode\n", original.c_str());
        return false;
    }
    plat::media::AudioWriteOptions out;
    out.container = "wav";
    out.codec = "pcm_s16le";
    out.sampleRate = decoder.SampleRate();
    out.channels = decoder.Channels();
    out.input = plat::media::SampleLayout::Int16;
    // The writer keeps the file under a temporary name until Finish: a
    // failure below leaves nothing at `wave`.
    plat::media::AudioWriter writer;
    if (writer.Open(wave, out)) return false;
    constexpr int kFrames = 8192;
    // Read counts frames, the buffer counts samples: stereo needs 8192 * 2 = 16384 values.
    std::vector<int16_t> block(static_cast<size_t>(kFrames) * static_cast<size_t>(decoder.Channels()));
    for (;;) {
        int got = 0;
        const plat::media::MediaError e = decoder.Read(block.data(), kFrames, got);
        // Written before the error is examined, so frames delivered together with the end of the
        // stream are kept.
        if (got > 0 && writer.Write(block.data(), got)) return false;
        // OutOfRange marks the end of the stream and is the only way out of the loop that leads to
        // Finish.
        if (e.code == plat::media::MediaErrc::OutOfRange) break;
        if (e) {
            TraceLevel(5, "DecodeCompressedAudio: \"%s\" failed while decoding\n", original.c_str());
            return false;
        }
    }
    return !writer.Finish();
}

MediaFinderServices& MediaFinder() {
    static MediaFinderServices services;
    return services;
}
