#pragma once
// PNG pictures through libpng: every colour type and bit depth read into the
// picture layouts, written losslessly.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/picture.h"

namespace vidcraft::image {

Status DecodePng(std::span<const uint8_t> png, const LoadOptions& options, Picture& out);

// Bgr24 as 8-bit RGB, Bgra32 and Bgra32Premul as RGBA (straight alpha), Grey8 as grey.
Status EncodePng(const Picture& picture, std::vector<uint8_t>& out);

}  // namespace vidcraft::image
