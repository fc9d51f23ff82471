/*
 * Turns a choice of output format into settings for the audio and video writers, from a fixed
 * table of containers, codecs, rates and size rules. The video settings are built from the table
 * row and the picture's shape, with an H.264 level worked out where needed, and take their sound
 * part from the audio function. Missing encoders and unsuitable shapes are refused before a file
 * is opened. DV has its own function, because its standard fixes nearly everything.
 */
#include "platform/media/output_formats.h"

#include <array>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace plat::media {

namespace {

// clang-format off
constexpr std::array<OutputFormat, 7> kFormats = {{
    // id                        name      ext     muxer  video         audio         v-bits    q   rate   ch a-bits   size
    {OutputFormatId::Mp4,       "MP4",    ".mp4", "mp4", "libx264",    "aac",        0,        20, 48000, 2, 192000, 2},
    {OutputFormatId::Mov,       "MOV",    ".mov", "mov", "libx264",    "aac",        0,        20, 48000, 2, 192000, 2},
    {OutputFormatId::MpegPs,    "MPEG-2", ".mpg", "vob", "mpeg2video", "mp2",        6000000,  -1, 48000, 2, 224000, 2},
    {OutputFormatId::Avi,       "AVI",    ".avi", "avi", "mpeg4",      "libmp3lame", 0,        4,  48000, 2, 192000, 2},
    {OutputFormatId::Asf,       "WMV",    ".wmv", "asf", "wmv2",       "wmav2",      4000000,  -1, 48000, 2, 192000, 2},
    {OutputFormatId::Mp3,       "MP3",    ".mp3", "mp3", "",           "libmp3lame", 0,        -1, 48000, 2, 192000, 0},
    {OutputFormatId::RealMedia, "Real",   ".rm",  "rm",  "rv20",       "ac3",        2000000,  -1, 48000, 2, 192000, 4},
}};
// clang-format on

struct CodecName {
    const char* encoder;
    const char* name;
};
// Codecs that presets of other systems name and Debian's FFmpeg cannot write.
constexpr CodecName kKnownCodecs[] = {
    {"wmv3", "Windows Media Video 9"},   {"vc1", "Windows Media Video 9 Advanced Profile"},
    {"wmapro", "Windows Media Audio Pro"}, {"wmalossless", "Windows Media Audio Lossless"},
    {"wmavoice", "Windows Media Audio Voice"}, {"rv20", "RealVideo 2.0"},
    {"rv30", "RealVideo 3.0"}, {"rv40", "RealVideo 4.0"}, {"cook", "RealAudio Cook"},
    {"libx264", "H.264"}, {"aac", "AAC"}, {"libmp3lame", "MP3"}, {"wmv2", "Windows Media Video 8"},
    {"wmav2", "Windows Media Audio 2"},
};

// H.264's limits per level: the largest frame and the macroblocks a second.
struct LevelLimit {
    // Ten times the level's usual number: 31 is level 3.1.
    int level;
    int64_t frameMacroblocks;
    int64_t macroblocksPerSecond;
};
// Kept in rising order, because H264LevelFor takes the first row that fits.
constexpr LevelLimit kLevels[] = {
    {10, 99, 1485},       {11, 396, 3000},      {12, 396, 6000},       {13, 396, 11880},
    {20, 396, 11880},     {21, 792, 19800},     {22, 1620, 20250},     {30, 1620, 40500},
    {31, 3600, 108000},   {32, 5120, 216000},   {40, 8192, 245760},    {42, 8704, 522240},
    {50, 22080, 589824},  {51, 36864, 983040},  {52, 36864, 2073600},  {60, 139264, 4177920},
    {61, 139264, 8355840}, {62, 139264, 16711680},
};

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kFormats; }

// The id is used directly as the row number, so the table's rows must stay in the order of the
// OutputFormatId values. There is no range check.
const OutputFormat& GetOutputFormat(OutputFormatId id) { return kFormats[static_cast<size_t>(id)]; }

// FFmpeg alone decides; the list of names only makes the message readable and bars nothing, so
// "libx264" passes when it is installed. A missing "wmv3" is reported as "Windows Media Video 9
// (wmv3)".
MediaError CheckEncoder(const std::string& encoder) {
    if (!encoder.empty() && avcodec_find_encoder_by_name(encoder.c_str())) return {};
    std::string name = encoder;
    for (const CodecName& known : kKnownCodecs)
        if (encoder == known.encoder) name = std::string(known.name) + " (" + encoder + ")";
    return {MediaErrc::NoEncoder, name + " is not available here: the installed FFmpeg has no encoder for it"};
}

// Returns the lowest level that holds the picture, or 0 for invalid input or when none does.
// 1920x1080 at 30 is 120 x 68 = 8160 macroblocks and 244800 a second, which gives 40; at 60 the
// 489600 a second need 42.
int H264LevelFor(int width, int height, Rational frameRate) {
    if (width <= 0 || height <= 0 || !frameRate.Valid()) return 0;
    // Rounded up, since a partly filled macroblock counts in full: 1080 rows make 68, not 67.5.
    const int64_t across = (width + 15) / 16;
    const int64_t down = (height + 15) / 16;
    const int64_t frame = across * down;
    const double perSecond = double(frame) * frameRate.Value();
    for (const LevelLimit& l : kLevels) {
        // Neither side may be longer than the square root of eight frames.
        const double side = std::sqrt(8.0 * double(l.frameMacroblocks));
        if (frame <= l.frameMacroblocks && across <= side && down <= side && perSecond <= double(l.macroblocksPerSecond))
            return l.level;
    }
    return 0;
}

// Builds the settings in a local and moves them out at the end, so `*options` is unchanged on any
// error.
MediaError MakeAudioWriteOptions(OutputFormatId id, AudioWriteOptions* options) {
    const OutputFormat& f = GetOutputFormat(id);
    if (!options) return MakeMediaError(MediaErrc::InvalidArgument, {}, "no settings to fill");
    if (MediaError e = CheckEncoder(f.audioCodec)) return e;
    AudioWriteOptions a;
    a.container = f.container;
    a.codec = f.audioCodec;
    a.sampleRate = f.sampleRate;
    a.channels = f.channels;
    a.bitRate = f.audioBitRate;
    // The caller must then pass interleaved floats: AudioEncoderStream::Write takes an untyped
    // pointer and cannot notice a mismatch.
    a.input = SampleLayout::Float;
    *options = std::move(a);
    return {};
}

// Cannot fail and does not ask whether the encoder is installed.
VideoWriteOptions MakeDvWriteOptions(DvStandard standard, bool wide, bool withAudio) {
    VideoWriteOptions o;
    o.container = "avi";
    o.codec = "dvvideo";
    o.width = kDvWidth;
    o.height = DvHeight(standard);
    o.frameRate = standard == DvStandard::Pal ? Rational{25, 1} : Rational{30000, 1001};
    // Both shapes use the same pixel dimensions; only the declared aspect differs.
    o.displayAspect = wide ? Rational{16, 9} : Rational{4, 3};
    o.colour = ColourStandard::Bt601;
    o.input = PixelLayout::Bgr24;
    o.rowsBottomUp = true;
    o.copiesPictures = true;  // unchanged source frames go in between
    o.withAudio = withAudio;
    o.audio.codec = "pcm_s16le";
    o.audio.sampleRate = 48000;
    o.audio.channels = 2;
    // Matches the 16-bit PCM codec, so the sample type needs no conversion.
    o.audio.input = SampleLayout::Int16;
    return o;
}

// Checks everything before touching `*options`, which is written only on success.
MediaError MakeVideoWriteOptions(OutputFormatId id, const PictureShape& shape, VideoWriteOptions* options) {
    const OutputFormat& f = GetOutputFormat(id);
    auto refuse = [&](const std::string& why) {
        return MediaError{MediaErrc::InvalidArgument, std::string(f.name) + ": " + why};
    };
    if (!options) return refuse("no settings to fill");
    // A sound-only row such as MP3 has an empty video codec name.
    if (!*f.videoCodec) return refuse("the format holds sound only");
    if (MediaError e = CheckEncoder(f.videoCodec)) return e;
    if (shape.width <= 0 || shape.height <= 0)
        return refuse("picture size " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
    // The multiple depends on the format: 854x480 passes for MP4, which needs 2, but not for
    // RealMedia, which needs 4, as 854 leaves a remainder of 2.
    if (shape.width % f.sizeMultiple || shape.height % f.sizeMultiple)
        return refuse("the picture size " + std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                      " must be a multiple of " + std::to_string(f.sizeMultiple) + " both ways");
    if (!shape.frameRate.Valid()) return refuse("no frame rate");
    VideoWriteOptions o;
    o.container = f.container;
    o.codec = f.videoCodec;
    o.width = shape.width;
    o.height = shape.height;
    o.frameRate = shape.frameRate;
    // Each video row steers by one of these two: MP4 has bit rate 0 and quality 20, WMV has
    // 4000000 and -1.
    o.bitRate = f.videoBitRate;
    o.quality = f.quality;
    o.fieldOrder = shape.fieldOrder;
    o.displayAspect = shape.displayAspect;
    o.colour = ColourStandard::Auto;
    if (std::strcmp(f.videoCodec, "libx264") == 0) {
        o.profile = "high";
        // Depends on size and rate together, so changing either in the finished options calls for
        // a new level.
        o.level = H264LevelFor(shape.width, shape.height, shape.frameRate);
        if (o.level == 0) return refuse("no H.264 level holds this size and rate");
    }
    o.fastStart = id == OutputFormatId::Mp4 || id == OutputFormatId::Mov;
    o.withAudio = true;
    // A missing audio encoder fails the whole call, even for a caller that means to switch sound
    // off afterwards.
    if (MediaError e = MakeAudioWriteOptions(id, &o.audio)) return e;
    *options = std::move(o);
    return {};
}

}  // namespace plat::media
