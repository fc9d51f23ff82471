#pragma once
// The picture a stream reader hands out: a bottom-up 24-bit DIB of the
// stream's size with its header in front, filled from decoded 32-bit frames.

#include <cstdint>
#include <vector>

namespace plat::media {
class VideoFrame;
}

// A black picture of `width` x `height` (sides already bounded by the caller).
std::vector<uint8_t> MakeStreamPicture(int32_t width, int32_t height);
// Copies a decoded four-byte-a-pixel frame into the picture, turned bottom-up,
// as far as both reach.
void StoreFrameInStreamPicture(const plat::media::VideoFrame& frame, std::vector<uint8_t>& picture);
