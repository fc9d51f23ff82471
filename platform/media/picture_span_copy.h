#pragma once
// Copies a span of pictures of a movie file into a writer of the same codec
// and shape without decoding what need not be: every group of pictures that
// lies wholly inside the span goes in as it lies in the file, B-frames and
// all, and only the pictures of a group that the span cuts are decoded and
// encoded again (and those of an open group, whose first B-frames refer to
// the group before it, when that group was not copied with it). MPEG
// pictures are placed by the temporal reference of their picture headers.
// The sound of the span is copied packet by packet beside them.
//
// The source is read from its start in file order, so that pictures are
// counted exactly also where the container gives no time for them.

#include <cstdint>
#include <string>

#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"
#include "platform/media/video_writer.h"

namespace plat::media {

// What a source holds, as a writer that takes its copies must be opened.
struct CopySourceFacts {
    std::string videoCodec;  // FFmpeg's codec name ("mpeg2video")
    int width = 0;
    int height = 0;
    Rational frameRate{0, 1};
    Rational sampleAspect{0, 1};  // {0, 1}: not given
    int64_t videoBitRate = 0;     // 0: not given
    std::string audioCodec;       // empty: no sound
    int sampleRate = 0;
    int channels = 0;
    int64_t audioBitRate = 0;
};
MediaError ReadCopySourceFacts(const std::string& path, CopySourceFacts* facts);

struct SpanCopyCounts {
    int64_t copiedPictures = 0;
    int64_t encodedPictures = 0;
    int64_t copiedSoundPackets = 0;
};

// Appends pictures first..last (0 the first picture of the file, both
// included) of `source` to `writer`, which must take planar 4:2:0 pictures
// of the source's size in the source's codec. With `withSound` the sound
// packets that start within the span (to half a packet) are copied into the
// writer's sound stream, which must be of the source's sound codec.
// OutOfRange when the file ends before `last`; a writer's error as it comes.
MediaError CopyPictureSpan(VideoWriter& writer, const std::string& source, int64_t first, int64_t last,
                           bool withSound, SpanCopyCounts* counts);

}  // namespace plat::media
