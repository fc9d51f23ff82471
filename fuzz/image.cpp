// The picture readers of platform/image: detection by content, then BMP (the
// file reader and the DIB conversions' later headers), JPEG (whole, quick,
// filled when cut, its Exif thumbnail and planar 4:2:0), PNG, TIFF and every
// frame of a GIF, all under a small pixel limit.

#include "fuzz/fuzz_target.h"
#include "platform/image/bmp.h"
#include "platform/image/exif.h"
#include "platform/image/gif.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture_file.h"
#include "platform/image/png.h"
#include "platform/image/tiff.h"

namespace fuzz_image {

using namespace vidcraft::image;

namespace {

// Small enough that every input stays quick, large enough for the seeds.
constexpr uint64_t kFuzzMaxPixels = uint64_t{1} << 20;

LoadOptions Options(Layout layout) {
    LoadOptions options;
    options.layout = layout;
    options.max_pixels = kFuzzMaxPixels;
    return options;
}

void DecodeJpegWays(std::span<const uint8_t> bytes) {
    JpegInfo info;
    (void)ReadJpegInfo(bytes, info);
    (void)ReadExif(bytes);
    LoadOptions quick = Options(Layout::Bgr24);
    quick.quick = true;
    quick.fill_truncated = true;
    Picture picture;
    (void)DecodeJpeg(bytes, quick, picture);
    Picture thumbnail;
    (void)DecodeJpegThumbnail(bytes, Options(Layout::Bgra32), thumbnail);
    JpegYuv420 planes;
    (void)DecodeJpegYuv420(bytes, Options(Layout::Bgr24), planes);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // The detecting entry point in a bottom-up and in a straight-alpha layout,
    // the second turned upright as the Exif tag says.
    Picture plain;
    (void)DecodePicture(bytes, Options(Layout::Bgr24), plain);
    LoadOptions upright = Options(Layout::Bgra32Premul);
    upright.apply_orientation = true;
    Picture turned;
    (void)DecodePicture(bytes, upright, turned);

    switch (DetectFormat(bytes)) {
        case Format::Bmp: {
            BmpOptions options;
            options.load = Options(Layout::Grey8);
            options.later_headers = true;
            Picture picture;
            (void)DecodeBmp(bytes, options, picture);
            break;
        }
        case Format::Jpeg: DecodeJpegWays(bytes); break;
        case Format::Gif: {
            GifAnimation animation;
            (void)DecodeGif(bytes, Options(Layout::Bgra32), animation);
            break;
        }
        case Format::Png: {
            Picture picture;
            (void)DecodePng(bytes, Options(Layout::Grey8), picture);
            break;
        }
        case Format::Tiff: {
            Picture picture;
            (void)DecodeTiff(bytes, Options(Layout::Grey8), picture);
            break;
        }
        case Format::None: break;
    }
    return 0;
}

namespace {

// A 7 × 5 straight-alpha picture with every byte varying (alpha too).
Picture Pattern(Layout layout) {
    Picture p;
    AllocatePicture(p, 7, 5, Layout::Bgra32, kDefaultMaxPixels);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint8_t>(i * 37 + (i >> 2) * 11);
    p.has_alpha = true;
    return layout == Layout::Bgra32 ? p : ConvertLayout(p, layout);
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 4-frame animation: frames of their own size and place, palettes of 2 to
// 16 entries, transparency, every disposal, looping.
std::string Animation() {
    GifAnimation animation;
    animation.screen_width = 9;
    animation.screen_height = 6;
    animation.loop_count = 0;
    for (int i = 0; i < 4; ++i) {
        GifFrame frame;
        frame.left = i;
        frame.top = i / 2;
        frame.width = 9 - 2 * i;
        frame.height = 6 - i;
        frame.palette_size = 2 << i;
        for (int c = 0; c < frame.palette_size; ++c) {
            frame.palette[static_cast<size_t>(c) * 4] = static_cast<uint8_t>(c * 16);
            frame.palette[static_cast<size_t>(c) * 4 + 1] = static_cast<uint8_t>(255 - c * 9);
        }
        for (int k = 0; k < frame.width * frame.height; ++k)
            frame.indices.push_back(static_cast<uint8_t>((k * 7 + i) % frame.palette_size));
        frame.delay_ms = 40 * (i + 1);
        frame.disposal = i;
        frame.transparent = i % 2 == 1;
        frame.transparent_index = 1;
        animation.frames.push_back(std::move(frame));
    }
    std::vector<uint8_t> out;
    return EncodeGif(animation, out) == Status::Ok ? Bytes(out) : std::string();
}

}  // namespace

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    auto add = [&seeds](Status status, const std::vector<uint8_t>& bytes) {
        if (status == Status::Ok && !bytes.empty()) seeds.push_back(Bytes(bytes));
    };
    for (Layout layout : {Layout::Bgr24, Layout::Bgra32, Layout::Grey8}) {
        const Picture picture = Pattern(layout);
        add(Status::Ok, EncodeBmp(picture));
        std::vector<uint8_t> png, tiff, gif;
        add(EncodePng(picture, png), png);
        add(EncodeTiff(picture, tiff), tiff);
        add(EncodeGifPicture(picture, GifPaletteOptions{false, true}, gif), gif);
    }
    const Picture colour = Pattern(Layout::Bgr24);
    for (ChromaSampling sampling : {ChromaSampling::S420, ChromaSampling::S422, ChromaSampling::S444}) {
        std::vector<uint8_t> jpeg;
        add(EncodeJpeg(colour, JpegSaveOptions{60, sampling, sampling != ChromaSampling::S444}, jpeg), jpeg);
    }
    JpegYuv420 planes;
    planes.width = 6;
    planes.height = 4;
    planes.y.assign(24, 90);
    planes.cb.assign(6, 100);
    planes.cr.assign(6, 160);
    std::vector<uint8_t> yuv;
    add(EncodeJpegYuv420(planes, 80, yuv), yuv);
    const std::string animation = Animation();
    if (!animation.empty()) seeds.push_back(animation);
    return seeds;
}

}  // namespace fuzz_image

VIDCRAFT_FUZZ_TARGET(image)
