#pragma once
// TIFF pictures through libtiff: the first page, any photometric kind libtiff
// turns into RGBA, read from memory.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/picture.h"

namespace vidcraft::image {

Status DecodeTiff(std::span<const uint8_t> tiff, const LoadOptions& options, Picture& out);

// Lossless (LZW) strips, top row first: Bgr24 as RGB, Bgra32 as RGBA with
// unassociated alpha, Bgra32Premul as RGBA with associated alpha (as held),
// Grey8 as 8-bit grey. An empty picture or one whose pixels are shorter than
// its stride and height say: Status::Corrupt, nothing written.
Status EncodeTiff(const Picture& picture, std::vector<uint8_t>& out);

}  // namespace vidcraft::image
