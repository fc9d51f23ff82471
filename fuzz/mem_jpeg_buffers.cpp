// Memory JPEG blocks through the video engine's libjpeg source and
// destination managers: the first input byte picks where the JPEG starts
// (a caller's header of 0 to 3 bytes before it) and the output colours; the
// picture is decoded into the reusable bitmap block (under a small pixel
// limit) and compressed again into a block with a reserved header.

#include <csetjmp>
#include <cstdlib>

#include "engine/video/bitmaps/mem_jpeg_buffers.h"
#include "fuzz/fuzz_target.h"
#include "platform/image/jpeg.h"
#include "platform/image/jpeg_error_exit.h"

namespace fuzz_mem_jpeg_buffers {

using namespace vidcraft::image;
using vidcraft::video::MemJpegDestination;
using vidcraft::video::MemJpegPicture;

namespace {

constexpr uint64_t kFuzzMaxPixels = uint64_t{1} << 20;

bool DecodeBlock(MemJpegPicture& pic, const uint8_t* data, int32_t size, int32_t start, bool grey) {
    jpeg_decompress_struct cinfo;
    JpegErrorExit err;
    jpeg_source_mgr manager;
    // libjpeg needs its error handler in place before the create call, which can already report
    // errors.
    InstallJpegErrorExit(err, reinterpret_cast<j_common_ptr>(&cinfo));
    jpeg_create_decompress(&cinfo);
    // A fatal libjpeg error jumps back here with a nonzero value, from any call below. Destroying
    // the decompressor frees what libjpeg allocated, and the caller sees a failed decode.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.client_data = &pic;
    pic.SetSource(data, size, start);
    pic.FillSourceManager(&manager);
    cinfo.src = &manager;
    bool ok = false;
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK &&
        uint64_t{cinfo.image_width} * cinfo.image_height <= kFuzzMaxPixels) {
        // libjpeg takes the output colours only between reading the header and starting; the bit
        // depth of the block must match them, 8 for grey and 24 for RGB.
        cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
        const uint16_t bits = grey ? 8 : 24;
        if (pic.AllocatePicture(int32_t(cinfo.image_width), int32_t(cinfo.image_height), 0, bits, 0)) {
            jpeg_start_decompress(&cinfo);
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW row = pic.GetRowPointer(int32_t(cinfo.output_scanline));
                // Leaving early keeps output_scanline below output_height, so the result is false.
                if (row == nullptr) break;
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
            ok = cinfo.output_scanline == cinfo.output_height;
            // Finishing before all rows are read is itself a libjpeg error, so an incomplete
            // picture goes straight to the destroy call.
            if (ok) jpeg_finish_decompress(&cinfo);
        }
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

void CompressBlock(MemJpegDestination& dest, MemJpegPicture& pic, bool grey) {
    jpeg_compress_struct cinfo;
    JpegErrorExit err;
    jpeg_destination_mgr manager;
    InstallJpegErrorExit(err, reinterpret_cast<j_common_ptr>(&cinfo));
    jpeg_create_compress(&cinfo);
    // An error while compressing only ends this step; FuzzOne then judges whatever GetData
    // reports.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return;
    }
    cinfo.client_data = &dest;
    dest.FillDestinationManager(&manager);
    cinfo.dest = &manager;
    cinfo.image_width = JDIMENSION(pic.pictureWidth);
    cinfo.image_height = JDIMENSION(pic.pictureHeight);
    // These must repeat the `grey` used for decoding, since the rows are read straight from that
    // block.
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; the quality comes after because
    // this call resets it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = pic.GetRowPointer(int32_t(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    // One byte is needed for the choices, and the 16 MiB ceiling keeps the casts to int32_t exact.
    if (size < 1 || size > (size_t{1} << 24)) return 0;
    // Bits 0 and 1 give the start and bit 2 the grey output: a first byte of 5 means start 1,
    // grey.
    const int32_t start = data[0] & 3;
    const bool grey = (data[0] & 4) != 0;
    MemJpegPicture pic;
    if (!DecodeBlock(pic, data + 1, int32_t(size - 1), start, grey)) return 0;
    MemJpegDestination dest;
    dest.reserve = 12;
    CompressBlock(dest, pic, grey);
    uint8_t* out = nullptr;
    int32_t length = 0;
    // The length includes the 12 reserved bytes, so 12 or less would mean success without any JPEG
    // data.
    if (dest.GetData(&out, &length) == 1 && length <= 12) std::abort();  // a picture has bytes after the reserve
    return 0;
}

// Pictures of the three samplings, behind headers of 0 to 3 bytes.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    int pick = 0;
    for (ChromaSampling sampling : {ChromaSampling::S420, ChromaSampling::S422, ChromaSampling::S444}) {
        Picture p;
        AllocatePicture(p, 37, 21, Layout::Bgr24, kDefaultMaxPixels);
        for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint8_t>(i * 7);
        std::vector<uint8_t> bytes;
        if (EncodeJpeg(p, JpegSaveOptions{60, sampling, true}, bytes) != Status::Ok) continue;
        const int start = pick % 4;
        // The seeds get first bytes 0, 5 and 2 when all three encode, so the second one takes the
        // grey path. The filler that follows is as long as the start says.
        std::string seed(1, char(start | (pick == 1 ? 4 : 0)));
        seed.append(size_t(start), '\x55');
        seed.append(bytes.begin(), bytes.end());
        seeds.push_back(seed);
        ++pick;
    }
    return seeds;
}

}  // namespace fuzz_mem_jpeg_buffers

VIDCRAFT_FUZZ_TARGET(mem_jpeg_buffers)
