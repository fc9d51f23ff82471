#pragma once
// A GIF of a few bytes that claims a canvas of any size: its logical screen
// is width × height, and it holds `frames` pictures of one pixel (white, the
// second colour of a two-colour table), each 0.1 s. Hostile-input tests make
// it to show that a claimed size costs nothing until pictures are decoded.

#include <cstdint>
#include <vector>

#include "platform/base/byte_order.h"

namespace testing_gif {

inline std::vector<uint8_t> CanvasGif(uint16_t width, uint16_t height, int frames = 1) {
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    plat::AppendLe16(b, width);
    plat::AppendLe16(b, height);
    b.insert(b.end(), {0x80, 0, 0});                 // a global table of two colours
    b.insert(b.end(), {0, 0, 0, 0xFF, 0xFF, 0xFF});  // black, white
    for (int i = 0; i < frames; ++i) {
        b.insert(b.end(), {0x21, 0xF9, 0x04, 0x00});  // graphic control: no disposal
        plat::AppendLe16(b, 10);                      // 10 hundredths of a second
        b.insert(b.end(), {0x00, 0x00});
        b.push_back(0x2C);                            // the picture at 0, 0, one pixel
        plat::AppendLe16(b, 0);
        plat::AppendLe16(b, 0);
        plat::AppendLe16(b, 1);
        plat::AppendLe16(b, 1);
        b.push_back(0);
        b.insert(b.end(), {0x02, 0x02, 0x4C, 0x01, 0x00});  // LZW: clear, index 1, end
    }
    b.push_back(0x3B);
    return b;
}

}  // namespace testing_gif
