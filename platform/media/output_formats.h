#pragma once
// The file formats the program writes movies and sound into: one row each
// with its container, its codecs and the settings that play everywhere (for
// MP4: H.264 High at the level its size and rate need in 4:2:0, the index at
// the front, AAC-LC 48 kHz stereo at 192 kbit/s, colours tagged as BT.709 for
// HD and BT.601 for SD, the display aspect as the pixels' shape). A row whose
// encoder the installed FFmpeg lacks answers NoEncoder with the codec's name.

#include <cstdint>
#include <span>
#include <string>

#include "platform/media/audio_writer.h"
#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"
#include "platform/media/video_writer.h"

namespace plat::media {

enum class OutputFormatId { Mp4, Mov, MpegPs, Avi, Asf, Mp3, RealMedia };

struct OutputFormat {
    OutputFormatId id;
    const char* name;          // "MP4"
    const char* extension;     // ".mp4"
    const char* container;     // FFmpeg's muxer
    const char* videoCodec;    // FFmpeg's encoder; empty: a sound-only format
    const char* audioCodec;
    int64_t videoBitRate;      // 0: constant quality
    int quality;               // the encoder's quality scale (CRF, quantiser); -1: by bit rate
    int sampleRate;
    int channels;
    int64_t audioBitRate;
    int sizeMultiple;          // width and height a multiple of this
};

// Every row, in the order of OutputFormatId.
std::span<const OutputFormat> OutputFormats();
const OutputFormat& GetOutputFormat(OutputFormatId id);

struct PictureShape {
    int width = 0;
    int height = 0;
    Rational frameRate{25, 1};
    Rational displayAspect{0, 1};  // {0, 1}: square pixels
    FieldOrder fieldOrder = FieldOrder::Progressive;
};

// The row's settings for pictures of `shape` (BGRA input, sound from float
// samples at the row's rate and channels). NoEncoder when FFmpeg lacks a
// codec of the row, InvalidArgument for a size the row cannot hold (odd
// sizes for 4:2:0) or a sound-only row; `options` is left alone then.
MediaError MakeVideoWriteOptions(OutputFormatId id, const PictureShape& shape, VideoWriteOptions* options);
// The row's sound settings, for the sound-only row or a movie's sound stream.
MediaError MakeAudioWriteOptions(OutputFormatId id, AudioWriteOptions* options);

// Ok when the installed FFmpeg has the encoder, else NoEncoder with a text
// naming the codec ("Windows Media Video 9 (wmv3) is not available here").
MediaError CheckEncoder(const std::string& encoder);

// The lowest H.264 level (times ten: 31 for 3.1) whose frame size and
// macroblock rate hold pictures of this size and rate; 0 beyond level 6.2.
int H264LevelFor(int width, int height, Rational frameRate);

}  // namespace plat::media
