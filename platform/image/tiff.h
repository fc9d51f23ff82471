#pragma once
// TIFF pictures through libtiff: the first page, any photometric kind libtiff
// turns into RGBA, read from memory.

#include <cstdint>
#include <span>

#include "platform/image/picture.h"

namespace vidcraft::image {

Status DecodeTiff(std::span<const uint8_t> tiff, const LoadOptions& options, Picture& out);

}  // namespace vidcraft::image
