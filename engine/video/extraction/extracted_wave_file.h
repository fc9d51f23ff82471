#pragma once
// The wave files that audio extraction writes: 16-bit PCM (the extensible
// form for more than two channels) with a small "xsrc" chunk before the
// sound that names the media file it was decoded from (its path, size and
// modification time). A wave file whose sizes agree with its length and
// whose "xsrc" names the media as it is now is a finished extraction of that
// media; any other file of the name is the user's or stale, and is left alone.

#include <cstdint>
#include <string>
#include <vector>

namespace extraction {

// What identifies a media file: its path as given, its size and its
// modification time in nanoseconds. False when the file cannot be examined.
struct MediaIdentity {
    std::string path;
    int64_t size = 0;
    int64_t modifiedNs = 0;
};
bool IdentifyMediaFile(const std::string& path, MediaIdentity& out);

// The bytes before the sound: "RIFF", "WAVE", "fmt ", "xsrc" and the "data"
// chunk head, with the sizes for `dataBytes` bytes of sound. Empty when the
// sizes do not fit the 32-bit fields.
std::vector<uint8_t> MakeExtractedWaveHeader(int channels, int sampleRate, const MediaIdentity& source,
                                             uint64_t dataBytes);

// Whether the file is a finished extraction of the media (see above). Reads
// only the chunk heads and the "xsrc" chunk, bounded by the file's length.
bool IsFinishedExtractionOf(const std::string& wavePath, const MediaIdentity& media);

// The first path of "<title>.WAV", "<title> (2).WAV", "<title> (3).WAV" ...
// in the path's folder that is either free or a finished extraction of the
// media; empty when the first thousand are all taken.
std::string ChooseExtractionPath(const std::string& wavePath, const MediaIdentity& media);

}  // namespace extraction
