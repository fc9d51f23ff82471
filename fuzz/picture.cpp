// Picture decoding for thumbnails: BMP of every header form, JPEG, the Exif
// orientation and turning the bitmap upright, from memory and from a file.

#include "fuzz/fuzz_target.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "platform/base/byte_order.h"

namespace fuzz_picture {

namespace {

// Takes over the bitmap: frees it with its own size, and also the turned copy if there is one. A
// null bitmap is accepted, so a failed decode can be passed straight in, but the caller must not
// use the pointer afterwards.
void Upright(void* dib, int64_t size, int orientation) {
    if (dib == nullptr) return;
    int64_t turnedSize = 0;
    void* turned = RotateBitmapToOrientation(dib, size, orientation, &turnedSize);
    if (turned != nullptr) FreePackedDIB(turned, turnedSize);
    FreePackedDIB(dib, size);
}

}  // namespace

// Sends the same bytes through the memory decoders and then, as a file, through the loader. Every
// bitmap received is released within the pass that made it.
static int FuzzOne(const uint8_t* data, size_t size) {
    const int orientation = PictureOrientationFromBytes(data, size);
    for (uint32_t options : {0u, LOADPIC_QUICK}) {
        int64_t dibSize = 0;
        void* dib = DecodePictureAsDIB(data, size, options, &dibSize);
        // An orientation of 0 is replaced by 6, so inputs without a usable one still reach the
        // turning code.
        Upright(dib, dibSize, orientation == 0 ? 6 : orientation);
    }
    int64_t jpegSize = 0;
    void* jpeg = JpegToPackedDib(data, size, true, &jpegSize, 2048);
    Upright(jpeg, jpegSize, 8);

    const std::string path = fuzz::WriteTempFile("picture.jpg", data, size);
    (void)GetPictureOrientation(path.c_str());
    for (uint32_t flags : {0u, LOADPIC_THUMBNAIL, LOADPIC_HEADER_ONLY}) {
        int64_t fileSize = 0, alphaSize = 0;
        void* loaded = nullptr;
        void* alpha = nullptr;
        // The loader gets the address of the flags, so each pass works on its own copy and the
        // test after the call sees what the loader left there.
        flags |= LOADPIC_QUIET_OPEN;
        // A header-only result is freed without turning, as there are no pixels to turn. All other
        // outcomes, a failed load included, go to Upright, which accepts null.
        if (LoadPictureAsDIB(&loaded, &fileSize, &alpha, &alphaSize, path.c_str(), &flags) &&
            (flags & LOADPIC_HEADER_ONLY) != 0)
            FreePackedDIB(loaded, fileSize);
        else
            Upright(loaded, fileSize, 3);
        FreePackedDIB(alpha, alphaSize);
    }
    return 0;
}

namespace {

// A BMP file of 3 x 2 pixels with the given header size (12: the core
// header, 40, 108, 124) and depth; a palette for depths up to 8.
std::string Bmp(uint32_t headerSize, int bits, uint32_t compression = 0) {
    const int width = 3;
    const int height = 2;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits and take 12 bytes, 3 pixels of 1
    // bit take 4.
    const uint32_t row = ((width * bits + 31) / 32) * 4;
    const uint32_t colours = bits <= 8 ? (1u << bits) : 0;
    // Palette entries after the core header are three bytes; the later headers add a fourth.
    const uint32_t entry = headerSize == 12 ? 3 : 4;
    // Only the 40-byte header is followed by separate colour masks; the longer ones hold them
    // inside. A 16-bit picture with masks has its pixels at 14 + 40 + 12 = 66.
    const uint32_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const uint32_t offset = 14 + headerSize + masks + colours * entry;
    std::string out = "BM";
    plat::AppendLe32(out, offset + row * height);
    plat::AppendLe32(out, 0);
    plat::AppendLe32(out, offset);
    plat::AppendLe32(out, headerSize);
    // The core header stores width and height in 16 bits and ends after the depth.
    if (headerSize == 12) {
        plat::AppendLe16(out, width);
        plat::AppendLe16(out, height);
        plat::AppendLe16(out, 1);
        plat::AppendLe16(out, static_cast<uint32_t>(bits));
    } else {
        plat::AppendLe32(out, width);
        plat::AppendLe32(out, height);
        plat::AppendLe16(out, 1);
        plat::AppendLe16(out, static_cast<uint32_t>(bits));
        plat::AppendLe32(out, compression);
        plat::AppendLe32(out, row * height);
        plat::AppendLe32(out, 2835);
        plat::AppendLe32(out, 2835);
        // Zero colours used means the full palette for the depth, which is what gets written
        // below.
        plat::AppendLe32(out, 0);
        plat::AppendLe32(out, 0);
        // Masks for 5 red, 6 green and 5 blue bits. The fill after them brings the 108 and 124
        // byte headers to full length and adds nothing to a 40-byte one.
        if (compression == 3) {
            plat::AppendLe32(out, 0xF800);
            plat::AppendLe32(out, 0x07E0);
            plat::AppendLe32(out, 0x001F);
        }
        while (out.size() < 14 + headerSize) out.push_back('\0');
    }
    for (uint32_t i = 0; i < colours; ++i) {
        out.push_back(static_cast<char>(i * 40));
        out.push_back(static_cast<char>(i * 20));
        out.push_back(static_cast<char>(255 - i));
        if (entry == 4) out.push_back('\0');
    }
    // Varied bytes, row padding included, so that turned or misread rows differ from each other.
    for (uint32_t i = 0; i < row * height; ++i) out.push_back(static_cast<char>(i * 37 + 1));
    return out;
}

// An Exif APP1 segment (little-endian TIFF) with the orientation, put in
// front of the JPEG's own segments.
std::string WithExif(const std::string& jpeg, int orientation) {
    // Byte order mark, the number 42 and the offset 8 of the first directory, which starts right
    // after this head.
    std::string tiff = "II";
    plat::AppendLe16(tiff, 42);
    plat::AppendLe32(tiff, 8);
    // One entry: the orientation tag, type 3 (16-bit), count 1. Its value fills two of the four
    // value bytes, so two zero bytes follow, and the last zero says there is no further directory.
    plat::AppendLe16(tiff, 1);
    plat::AppendLe16(tiff, 0x0112);
    plat::AppendLe16(tiff, 3);
    plat::AppendLe32(tiff, 1);
    plat::AppendLe16(tiff, static_cast<uint32_t>(orientation));
    plat::AppendLe16(tiff, 0);
    plat::AppendLe32(tiff, 0);
    // The length 6 is given because the text ends in two zero bytes that a plain conversion would
    // drop.
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // The start marker has to stay the first two bytes of the file, so the segment goes in after
    // it.
    std::string out = jpeg.substr(0, 2);
    out += "\xFF\xE1";
    // The length is big-endian and counts its own two bytes: 6 + 26 + 2 = 34, written as 00 22.
    out.push_back(static_cast<char>((body.size() + 2) >> 8));
    out.push_back(static_cast<char>((body.size() + 2) & 0xFF));
    out += body;
    out += jpeg.substr(2);
    return out;
}

}  // namespace

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds = {Bmp(12, 24), Bmp(12, 8), Bmp(40, 24), Bmp(40, 8),  Bmp(40, 4),
                                      Bmp(40, 1),  Bmp(40, 32), Bmp(40, 16, 3), Bmp(108, 24), Bmp(124, 8)};
    // A 24-bit picture coded by the thumbnail writer.
    const std::string bmp = Bmp(40, 24);
    // Without the 14-byte file header the rest is a packed bitmap, the form the JPEG writer takes.
    const std::string dib = bmp.substr(14);
    std::vector<uint8_t> jpeg;
    // If the writer fails, the BMP seeds are still returned.
    if (PackedDibToJpeg(dib.data(), static_cast<int64_t>(dib.size()), 75, jpeg)) {
        const std::string plain(jpeg.begin(), jpeg.end());
        seeds.push_back(plain);
        seeds.push_back(WithExif(plain, 6));
    }
    return seeds;
}

}  // namespace fuzz_picture

VIDCRAFT_FUZZ_TARGET(picture)
