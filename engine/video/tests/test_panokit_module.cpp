// A small panorama library for the tests: it joins the pictures it is given
// side by side (cut to the lowest height) and hands the result out row by
// row, top row first, through the program's row callback.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/video/phototools/panorama_library.h"
#include "platform/base/byte_order.h"

namespace {

struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bgr;  // top row first, unpadded
};

// InitPano sets this and Exit clears it. AddImage and Render use it without a null test, so they
// may run only between those two calls.
PanoInterface* g_host = nullptr;
std::vector<Image> g_images;
std::vector<std::string> g_texts;

bool ReadBmp(const char* path, Image* out) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    // A BMP file header of 14 bytes and an info header of 40 make 54, so this length check keeps
    // the fixed offsets read below inside the data. Byte 28 is the low byte of the bit depth, and
    // only 24-bit pictures are taken.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24) return false;
    const uint32_t offset = plat::LoadLe32(&bytes[10]);
    const int32_t w = int32_t(plat::LoadLe32(&bytes[18])), h = int32_t(plat::LoadLe32(&bytes[22]));
    if (w <= 0 || h <= 0) return false;
    // Rows in the file are padded to a multiple of four bytes: a width of 5 gives 15 bytes of
    // pixels and a stride of 16.
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    if (bytes.size() < offset + stride * size_t(h)) return false;
    out->width = w;
    out->height = h;
    out->bgr.resize(size_t(w) * 3 * size_t(h));
    // The file holds its bottom row first, so row 0 of the result comes from file row h - 1, and
    // the padding is left behind.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(&out->bgr[size_t(y) * w * 3], &bytes[offset + size_t(h - 1 - y) * stride], size_t(w) * 3);
    return true;
}

void SetText(int32_t id, const char* text) { g_texts.push_back(std::to_string(id) + ":" + text); }

int32_t AddImage(const char* path) {
    // The program's temporary folder holds every picture it hands over.
    const std::string folder = g_host->getTempFolder();
    // The slash belongs to the prefix: with the folder "/tmp/a", a path in "/tmp/ab" must not
    // match.
    if (folder.empty() || std::string(path).rfind(folder + "/", 0) != 0) return 0;
    Image image;
    if (!ReadBmp(path, &image)) return 0;
    g_images.push_back(std::move(image));
    return 1;
}

int32_t Compute(int32_t* width, int32_t* height) {
    // A panorama needs at least two pictures; with fewer, the outputs are left untouched.
    if (g_images.size() < 2) return 0;
    int32_t w = 0, h = g_images[0].height;
    for (const Image& i : g_images) {
        w += i.width;
        h = std::min(h, i.height);
    }
    *width = w;
    *height = h;
    return 1;
}

int32_t Render(void*, PanoRowCallback rows) {
    int32_t w = 0, h = 0;
    if (Compute(&w, &h) == 0) return 0;
    for (int32_t y = 0; y < h; ++y) {
        g_host->progressStep(y, h);
        uint8_t* out = rows(y);
        if (out == nullptr) return 0;
        int32_t x0 = 0;
        for (const Image& i : g_images) {
            // Source pixels have three bytes and output pixels four. After a first picture 2 wide,
            // pixel 1 of the second one lands at byte (2 + 1) * 4 = 12.
            for (int32_t x = 0; x < i.width; ++x) {
                std::memcpy(out + size_t(x0 + x) * 4, &i.bgr[(size_t(y) * i.width + x) * 3], 3);
                out[size_t(x0 + x) * 4 + 3] = 0xEE;
            }
            x0 += i.width;
        }
    }
    g_host->progressEnd();
    return 1;
}

// The texts stay after this call, so PanoTextCount can still be asked; the next InitPano clears
// them.
void Exit() {
    g_images.clear();
    g_host = nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t InitPano(PanoInterface* record) {
    g_host = record;
    g_images.clear();
    g_texts.clear();
    record->setText = &SetText;
    record->addImage = &AddImage;
    record->compute = &Compute;
    record->render = &Render;
    record->exit = &Exit;
    return 1;
}

// The texts the program handed over (for the tests).
extern "C" __attribute__((visibility("default"))) int32_t PanoTextCount() { return int32_t(g_texts.size()); }
