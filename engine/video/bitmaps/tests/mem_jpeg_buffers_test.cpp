/*
 * Runs the JPEG library against memory blocks: MemJpegDestination receives compressed data and
 * MemJpegPicture both supplies the source bytes and holds the decoded rows. Compress and Decode
 * wire the managers of these objects into the library and turn its error exit into a plain result
 * through setjmp. Gradient and Noise make the input, and MaxError bounds what compression lost.
 * Around these helpers the tests check when blocks are kept, grown or refused, and what happens
 * with cut, forged or misplaced data.
 */
#include "engine/video/bitmaps/mem_jpeg_buffers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/image/jpeg_error_exit.h"

namespace mem_jpeg_buffers_test {

using vidcraft::image::InstallJpegErrorExit;
using vidcraft::image::JpegErrorExit;
using vidcraft::video::MemJpegCode;
using vidcraft::video::MemJpegDestination;
using vidcraft::video::MemJpegPicture;

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // top row first, 3 bytes a pixel, unpadded
};

// Smooth ramps lose little in compression, so the decoded picture can be held to a small error.
// Red at x = 31 of 32 is 31 * 255 / 32 = 247. Blue does not wrap at the sizes used here: the
// largest sum is 127 + 127 = 254.
Rgb Gradient(int w, int h) {
    Rgb p{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p.pixels[(size_t(y) * w + x) * 3];
            q[0] = uint8_t(x * 255 / w), q[1] = uint8_t(y * 255 / h), q[2] = uint8_t((x + y) & 0xFF);
        }
    return p;
}

// The generator's sequence is fixed by the standard, so a seed gives the same picture on each run.
// Random samples leave the compressor almost nothing to save.
Rgb Noise(int w, int h, unsigned seed) {
    Rgb p{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
    std::mt19937 rng(seed);
    for (uint8_t& b : p.pixels) b = uint8_t(rng());
    return p;
}

// Compresses through the destination's manager; false when the library
// ended through the error exit. Nothing with a destructor lives across the
// jump.
bool Compress(MemJpegDestination& dest, const Rgb& picture, int quality, bool fullChroma = false) {
    jpeg_compress_struct cinfo;
    JpegErrorExit err;
    jpeg_destination_mgr manager;
    // Creating the compressor clears the struct but keeps its error manager, so the handler goes
    // in first and the picture's fields follow afterwards.
    InstallJpegErrorExit(err, reinterpret_cast<j_common_ptr>(&cinfo));
    jpeg_create_compress(&cinfo);
    // A library error jumps back to this point. Destroying the compressor frees the library's own
    // memory; the destination belongs to the caller, who can still inspect its block.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    // The manager's callbacks receive only the library's struct, so client_data is what leads them
    // to the destination.
    cinfo.client_data = &dest;
    dest.FillDestinationManager(&manager);
    cinfo.dest = &manager;
    cinfo.image_width = JDIMENSION(picture.width);
    cinfo.image_height = JDIMENSION(picture.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite quality and sampling, so the colour
    // space is set before this call and the other two after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The default gives brightness 2 x 2 samples for each chroma sample; setting its factors to 1
    // keeps chroma at full resolution and makes the output larger.
    if (fullChroma) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library's row type is not const, but compression only reads the row. Rows are
        // unpadded, so row n starts at n * width * 3.
        JSAMPROW row = const_cast<uint8_t*>(picture.pixels.data()) + size_t(cinfo.next_scanline) * picture.width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// ok and ranOut are independent: a stream cut after its header can still decode to the end with
// both set, while an error exit leaves ok false and ranOut tells whether the data had run out.
struct Decoded {
    bool ok = false;
    bool ranOut = false;
    bool refused = false;  // the picture's size was not accepted
};

// Decodes into a 24-bit picture of the data's own size, top row in row 0.
Decoded Decode(MemJpegPicture& pic, const uint8_t* data, int32_t length, int32_t start = 0) {
    jpeg_decompress_struct cinfo;
    JpegErrorExit err;
    jpeg_source_mgr manager;
    // Not changed between setjmp and a possible jump, so its value is still defined when the error
    // branch fills it in.
    Decoded result;
    InstallJpegErrorExit(err, reinterpret_cast<j_common_ptr>(&cinfo));
    jpeg_create_decompress(&cinfo);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        result.ranOut = err.ran_out;
        return result;
    }
    cinfo.client_data = &pic;
    // The result is not checked here: a bad offset or length shows up as a failure while the
    // header is read.
    pic.SetSource(data, length, start);
    pic.FillSourceManager(&manager);
    cinfo.src = &manager;
    jpeg_read_header(&cinfo, TRUE);
    // Samples come out in R, G, B order, the order of Rgb, so that MaxError can compare byte by
    // byte.
    cinfo.out_color_space = JCS_RGB;
    // The header has given the size, but no row has been decoded yet, so a refused size ends here
    // without any output block.
    if (!pic.AllocatePicture(int32_t(cinfo.image_width), int32_t(cinfo.image_height), 0, 24, 0)) {
        jpeg_destroy_decompress(&cinfo);
        result.refused = true;
        return result;
    }
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pic.GetRowPointer(int32_t(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    result.ok = true;
    result.ranOut = err.ran_out;
    return result;
}

// Largest difference of any sample between the decoded picture and the original.
int MaxError(const MemJpegPicture& pic, const Rgb& original, int rows) {
    int worst = 0;
    for (int y = 0; y < rows; ++y) {
        // Rows are fetched one at a time because the block may pad them while the original does
        // not; only width * 3 bytes are compared.
        const uint8_t* row = pic.GetRowPointer(y);
        for (int i = 0; i < original.width * 3; ++i)
            worst = std::max(worst, std::abs(row[i] - original.pixels[size_t(y) * original.width * 3 + i]));
    }
    return worst;
}

// Returns a copy of the bytes, so the result does not depend on the local destination's block.
std::vector<uint8_t> Jpeg(const Rgb& picture, int quality) {
    MemJpegDestination dest;
    EXPECT_TRUE(Compress(dest, picture, quality));
    uint8_t* data = nullptr;
    int32_t length = 0;
    EXPECT_EQ(dest.GetData(&data, &length), 1);
    return {data, data + length};
}

TEST(MemJpegBuffers, ReservedHeaderSurvivesEveryGrowthOfTheBlock) {
    MemJpegDestination dest;
    dest.reserve = 16;
    ASSERT_TRUE(Compress(dest, Gradient(32, 24), 80));
    // The block starts at the raw picture size plus the reserve: 32 * 24 * 3 + 16 = 2320 bytes.
    EXPECT_EQ(dest.capacity, 32 * 24 * 3 + 16);
    uint8_t* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(dest.GetData(&data, &length), 1);
    EXPECT_EQ(data, dest.buffer);
    // The stream begins right after the reserve with the start marker FF D8 and ends with FF D9;
    // the reported length includes the 16 reserved bytes.
    EXPECT_EQ(data[16], 0xFF);
    EXPECT_EQ(data[17], 0xD8);
    EXPECT_EQ(data[length - 2], 0xFF);
    EXPECT_EQ(data[length - 1], 0xD9);
    const std::vector<uint8_t> alone = Jpeg(Gradient(32, 24), 80);
    EXPECT_EQ(length, int32_t(alone.size()) + 16);
    EXPECT_EQ(std::memcmp(data + 16, alone.data(), alone.size()), 0);

    // Known bytes are put into the reserve now, so that both later compressions have to carry them
    // over into their new blocks.
    const uint8_t header[16] = {'0', '0', 'd', 'c', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::memcpy(dest.buffer, header, 16);
    // A larger frame: the block is replaced when compression starts.
    const Rgb larger = Gradient(96, 64);
    ASSERT_TRUE(Compress(dest, larger, 80));
    EXPECT_EQ(dest.capacity, 96 * 64 * 3 + 16);
    EXPECT_EQ(std::memcmp(dest.buffer, header, 16), 0);
    // Noise at quality 100 with full chroma compresses worse than raw: the
    // block grows while compressing (ASan watches its end).
    const Rgb noise = Noise(96, 64, 3);
    ASSERT_TRUE(Compress(dest, noise, 100, true));
    ASSERT_EQ(dest.GetData(&data, &length), 1);
    EXPECT_GT(length, 96 * 64 * 3 + 16);
    EXPECT_GE(dest.capacity, length);
    EXPECT_EQ(std::memcmp(dest.buffer, header, 16), 0);
    MemJpegPicture pic;
    // Decoding from offset 16 skips the reserve. It shows that the grown block holds a whole
    // stream and not only the right length.
    const Decoded d = Decode(pic, data, length, 16);
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.ranOut);
    // At quality 100 the quantiser steps are 1, so mostly rounding in the colour conversion and
    // the transform remains.
    EXPECT_LE(MaxError(pic, noise, 64), 6);
}

TEST(MemJpegBuffers, EqualFramesKeepTheirBlocks) {
    const Rgb frame = Gradient(80, 60);
    MemJpegDestination dest;
    MemJpegPicture pic;
    ASSERT_TRUE(Compress(dest, frame, 75));
    // Copied because the next compression writes into the same block.
    const std::vector<uint8_t> jpeg(dest.buffer, dest.buffer + dest.length);
    ASSERT_TRUE(Decode(pic, jpeg.data(), int32_t(jpeg.size())).ok);
    // The addresses are remembered before three more rounds; if a block of equal size were
    // allocated again, the comparison after the loop could fail.
    const uint8_t *out = dest.buffer, *in = pic.picture;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Compress(dest, frame, 75));
        ASSERT_TRUE(Decode(pic, jpeg.data(), int32_t(jpeg.size())).ok);
    }
    EXPECT_EQ(dest.buffer, out);
    EXPECT_EQ(pic.picture, in);
    EXPECT_LE(MaxError(pic, frame, 60), 12);
    EXPECT_EQ(pic.data, nullptr);  // the source is forgotten when decoding ends
}

TEST(MemJpegBuffers, CutStreamsDecodeToTheirEnd) {
    const Rgb frame = Gradient(128, 128);
    const std::vector<uint8_t> jpeg = Jpeg(frame, 90);
    MemJpegPicture whole;
    ASSERT_TRUE(Decode(whole, jpeg.data(), int32_t(jpeg.size())).ok);
    for (double part : {0.95, 0.6, 0.35}) {
        SCOPED_TRACE(part);
        const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + ptrdiff_t(jpeg.size() * part));
        MemJpegPicture pic;
        const Decoded d = Decode(pic, cut.data(), int32_t(cut.size()));
        ASSERT_TRUE(d.ok);
        // Running out of data is no error here: decoding finishes at the height the header gave,
        // and only ranOut tells that the end was missing.
        EXPECT_TRUE(d.ranOut);
        EXPECT_EQ(pic.pictureHeight, 128);
        // The rows whose data arrived are the whole picture's rows (a third of
        // this file is tables: the shortest cut ends inside the first rows).
        if (part > 0.5) {
            // Compares the first 16 rows in one go, which works because 128 * 3 = 384 bytes is a
            // multiple of 4 and the rows have no padding between them.
            EXPECT_EQ(std::memcmp(pic.GetRowPointer(0), whole.GetRowPointer(0), 128 * 3 * 16), 0);
        }
    }
    // A stream ending inside the marker scan: the end marker is handed over
    // once and the library stops (asking for more data never repeats bytes).
    const uint8_t scan[] = {0xFF, 0xD8, 0x00, 0x12, 0xFF};
    MemJpegPicture stops;
    EXPECT_FALSE(Decode(stops, scan, int32_t(sizeof scan)).ok);
    // Without the picture's header nothing is decoded, and nothing lost.
    for (size_t keep : {size_t{0}, size_t{2}, size_t{20}}) {
        // The kept lengths are nothing, the start marker alone, and the start marker plus the
        // 18-byte JFIF block; none reaches the frame header, so AllocatePicture is not called.
        MemJpegPicture pic;
        EXPECT_FALSE(Decode(pic, jpeg.data(), int32_t(keep)).ok) << keep;
        EXPECT_EQ(pic.picture, nullptr);
    }
}

TEST(MemJpegBuffers, ForgedHugeHeaderIsRefusedBeforeAnyBlock) {
    std::vector<uint8_t> jpeg = Jpeg(Gradient(16, 16), 75);
    // The frame header: FF C0, length, precision, height, width.
    size_t sof = 2;
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, jpeg.size());
    // Height sits at offset 5 and width at 7, both with the high byte first: 0xEA60 is 60000. At 3
    // bytes a pixel that asks for 10.8 GB.
    for (int i : {5, 7}) jpeg[sof + i] = 0xEA, jpeg[sof + i + 1] = 0x60;  // 60000 × 60000
    MemJpegPicture pic;
    const Decoded d = Decode(pic, jpeg.data(), int32_t(jpeg.size()));
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(d.refused);
    EXPECT_EQ(pic.picture, nullptr);
}

TEST(MemJpegBuffers, CompressionThatCannotHaveItsBlockFailsCleanly) {
    MemJpegDestination dest;
    dest.reserve = 8;
    ASSERT_TRUE(Compress(dest, Gradient(8, 8), 75));
    // This block comes from a compression that worked; the failing one below must neither free nor
    // replace it.
    uint8_t* before = dest.buffer;
    // The compressor is set up by hand because Compress would need the whole raw picture in
    // memory. The failure comes at the start, before any row is asked for.
    jpeg_compress_struct cinfo;
    JpegErrorExit err;
    jpeg_destination_mgr manager;
    InstallJpegErrorExit(err, reinterpret_cast<j_common_ptr>(&cinfo));
    jpeg_create_compress(&cinfo);
    bool failed = false;
    if (setjmp(err.jump)) {
        failed = true;
    } else {
        cinfo.client_data = &dest;
        dest.FillDestinationManager(&manager);
        cinfo.dest = &manager;
        cinfo.image_width = cinfo.image_height = 30000;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        // 30000 * 30000 * 3 = 2,700,000,000 is above the 2,147,483,647 of a signed 32-bit size,
        // while 30000 is still a dimension the library accepts.
        jpeg_start_compress(&cinfo, TRUE);  // 2.7 GB of raw picture: beyond the block's sizes
    }
    jpeg_destroy_compress(&cinfo);
    EXPECT_TRUE(failed);
    EXPECT_EQ(dest.buffer, before);
    uint8_t* data = nullptr;
    int32_t length = 0;
    // The old block still exists, but after a failed compression its earlier contents are not
    // handed out as a result.
    EXPECT_EQ(dest.GetData(&data, &length), 0);
    dest.Free();
    EXPECT_EQ(dest.GetData(&data, &length), 0);
    EXPECT_EQ(dest.state, MemJpegDestination::kIdle);
}

TEST(MemJpegBuffers, SourceStartsAtItsOffsetAndNeedsData) {
    const Rgb frame = Gradient(24, 16);
    // Five bytes that are no JPEG stand in front, so decoding works only if the start offset is
    // honoured.
    std::vector<uint8_t> jpeg(5, 0xAB);
    const std::vector<uint8_t> body = Jpeg(frame, 90);
    jpeg.insert(jpeg.end(), body.begin(), body.end());
    MemJpegPicture pic;
    ASSERT_TRUE(Decode(pic, jpeg.data(), int32_t(jpeg.size()), 5).ok);
    EXPECT_LE(MaxError(pic, frame, 16), 16);
    // Stays set after decoding, although the data pointer itself is dropped by then.
    EXPECT_EQ(pic.sourceSet, 1);
    // Offsets outside the data read nothing.
    EXPECT_FALSE(Decode(pic, jpeg.data(), int32_t(jpeg.size()), int32_t(jpeg.size()) + 100).ok);
    EXPECT_FALSE(Decode(pic, jpeg.data(), int32_t(jpeg.size()), -3).ok);
    EXPECT_FALSE(Decode(pic, jpeg.data(), -40).ok);
    MemJpegPicture empty;
    // A null pointer is refused even with a positive length, and the picture does not count as
    // having a source.
    EXPECT_EQ(empty.SetSource(nullptr, 10, 0), 0);
    EXPECT_EQ(empty.sourceSet, 0);
}

TEST(MemJpegBuffers, PictureBlocksHoldHeaderTableAndRows) {
    const uint32_t rgba = MemJpegCode('R', 'G', 'B', 'A'), yuy2 = MemJpegCode('Y', 'U', 'Y', '2');
    const uint32_t yv12 = MemJpegCode('Y', 'V', '1', '2');
    // The expected capacity is the 40-byte header, then the palette or masks, then the larger of
    // image and minimum. Ten pixels of 24 bits are 30 bytes, padded to 32; four rows make 128 and
    // the block 168.
    const struct {
        int32_t width, height;
        uint32_t compression;
        uint16_t bits;
        uint32_t minimum;
        int32_t capacity, sizeImage, rowLength;
    } cases[] = {
        {10, 4, 0, 24, 0, 40 + 32 * 4, 32 * 4, 32},          // rows padded to 4 bytes
        {10, 4, 0, 8, 0, 40 + 1024 + 12 * 4, 12 * 4, 12},   // 256-entry palette
        {10, -4, 0, 24, 0, 40 + 32 * 4, 32 * 4, 32},         // top-down
        {10, 4, 3, 32, 0, 40 + 12 + 160, 160, 40},           // bit masks
        {10, 4, rgba, 32, 0, 40 + 16 + 160, 160, 40},
        {10, 4, yuy2, 16, 0, 40 + 80, 80, 20},
        {16, 4, yv12, 12, 0, 40 + 96, 96, 0},                // planar: every row at the start
        {10, 4, 0, 24, 1000, 40 + 1000, 32 * 4, 32},          // minimum beyond the image
        {0, 4, 0, 24, 0, 40, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.compression << " " << c.bits);
        MemJpegPicture pic;
        ASSERT_EQ(pic.AllocatePicture(c.width, c.height, c.compression, c.bits, c.minimum), 1);
        EXPECT_EQ(pic.pictureCapacity, c.capacity);
        const BitmapInfoHeader& h = *pic.Header();
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biSizeImage, uint32_t(c.sizeImage));
        EXPECT_EQ(h.biClrUsed, 0u);
        // Row offsets count down the block in storage order, so a negative height gives the same
        // addresses as a positive one.
        if (c.height != 0 && c.width > 0) {
            EXPECT_EQ(pic.GetRowPointer(0), pic.picture + 40);
            EXPECT_EQ(pic.GetRowPointer(3), pic.picture + 40 + 3 * c.rowLength);
        }
        // The same or a smaller picture keeps the block.
        uint8_t* block = pic.picture;
        // Asks for the same picture, then one half as wide with two rows and no minimum. The
        // address must not change although the recorded width does.
        ASSERT_EQ(pic.AllocatePicture(c.width, c.height, c.compression, c.bits, c.minimum), 1);
        ASSERT_EQ(pic.AllocatePicture(c.width / 2, 2, c.compression, c.bits, 0), 1);
        EXPECT_EQ(pic.picture, block);
        EXPECT_EQ(pic.pictureWidth, c.width / 2);
    }
}

TEST(MemJpegBuffers, PictureSizesOutsideTheLimitsAreRefused) {
    MemJpegPicture pic;
    EXPECT_EQ(pic.GetRowPointer(0), nullptr);
    ASSERT_EQ(pic.AllocatePicture(8, 8, 0, 24, 0), 1);
    uint8_t* block = pic.picture;
    EXPECT_EQ(pic.GetRowPointer(8), nullptr);
    EXPECT_EQ(pic.GetRowPointer(-1), nullptr);
    // Bit depths 0 and 33 are out of range, and the two largest sizes exceed 32 bits. 16384 x
    // 16385 at one byte is only about 268 MB, so the limit lies well below the integer range. The
    // last entry asks for a minimum no signed 32-bit capacity can hold.
    const struct {
        int32_t width, height;
        uint16_t bits;
        uint32_t minimum;
    } bad[] = {{8, 8, 0, 0},           {8, 8, 33, 0},           {65535, 65535, 24, 0}, {INT32_MAX, 2, 24, 0},
               {16384, -16385, 8, 0}, {8, 8, 24, 0xFFFFFFFFu}};
    for (const auto& b : bad) {
        EXPECT_EQ(pic.AllocatePicture(b.width, b.height, 0, b.bits, b.minimum), 0) << b.width << "x" << b.height;
        // A refusal leaves the earlier block in place.
        EXPECT_EQ(pic.picture, block);
    }
    pic.Free();
    EXPECT_EQ(pic.picture, nullptr);
    EXPECT_EQ(pic.pictureCapacity, 0);
}

}  // namespace mem_jpeg_buffers_test
