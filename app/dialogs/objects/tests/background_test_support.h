#pragma once
// Shared by the background tests: a real JPEG picture of 40 x 30 pixels.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image/jpeg.h"
#include "platform/image/picture.h"

namespace background_test {

// Writes the picture to the path and answers the path.
inline std::string WriteJpeg(const std::string& path) {
    namespace img = vidcraft::image;
    img::Picture p;
    EXPECT_EQ(img::AllocatePicture(p, 40, 30, img::Layout::Bgr24, img::kDefaultMaxPixels), img::Status::Ok);
    for (int y = 0; y < 30; ++y) std::memset(p.Row(y), 40 + 5 * y, 40 * 3);
    std::vector<uint8_t> out;
    EXPECT_EQ(img::EncodeJpeg(p, {90, img::ChromaSampling::S444, true}, out), img::Status::Ok);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return path;
}

}  // namespace background_test
