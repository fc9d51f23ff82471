#pragma once
// The picture a take (".TAK") carries for the media browser: a video's frame
// at the object's start, an audio file's own ".jpg" (else the program's
// audio take picture), or the program's title picture; 48 x 36 pixels at 24
// bits, written as "tmbi" (bitmap header) and "tmbd" (pixels).

#include <cstdint>
#include <vector>

#include "platform/riff/mmio_file.h"

struct PlayListEntry;

inline constexpr int32_t kTakeThumbnailWidth = 48;
inline constexpr int32_t kTakeThumbnailHeight = 36;

// The object's picture as a 40-byte bitmap header followed by its pixels;
// empty when its media gives none (no reader, no picture file, or one that
// does not load).
std::vector<uint8_t> TakeThumbnailPicture(const PlayListEntry* ple);
// Writes the object's picture into the open form; true also when there is
// none (nothing written), false when a chunk could not be written.
bool WriteTakeThumbnail(plat::MmioFile& file, const PlayListEntry* ple);
