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

// DV in AVI as camcorders and editors exchange it: a "dvsd" video stream of
// 720 x 576 at 25 frames a second in 4:2:0 (PAL) or 720 x 480 at 30000/1001
// in 4:1:1 (NTSC), 4:3 or 16:9 (flagged in every frame), beside 16-bit PCM
// at 48 kHz stereo. The input is 24-bit BGR rows bottom row first, sound
// 16-bit interleaved stereo. Past 1 GiB the AVI muxer goes on in OpenDML
// extension chunks.
enum class DvStandard { Pal, Ntsc };
VideoWriteOptions MakeDvWriteOptions(DvStandard standard, bool wide, bool withAudio);
inline constexpr int kDvWidth = 720;
inline int DvHeight(DvStandard s) { return s == DvStandard::Pal ? 576 : 480; }
// Bytes of one coded DV frame: 144000 (PAL) and 120000 (NTSC).
inline int DvFrameBytes(DvStandard s) { return s == DvStandard::Pal ? 144000 : 120000; }

// Ok when the installed FFmpeg has the encoder, else NoEncoder with a text
// naming the codec ("Windows Media Video 9 (wmv3) is not available here").
MediaError CheckEncoder(const std::string& encoder);

// The lowest H.264 level (times ten: 31 for 3.1) whose frame size and
// macroblock rate hold pictures of this size and rate; 0 beyond level 6.2.
int H264LevelFor(int width, int height, Rational frameRate);

}  // namespace plat::media
