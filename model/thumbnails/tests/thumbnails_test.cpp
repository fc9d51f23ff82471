// Thumbnails of pictures and videos: packed bitmap sizes, BMP and JPEG
// loading with the stored orientation, the side cache's file layout and its
// defence against damaged files, the stored thumbnail's size and validity,
// the frame position of video thumbnails and the device bitmap placement.

#include "model/thumbnails/thumbnails.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "model/thumbnails/thumbnails_cache.h"
#include "model/thumbnails/thumbnails_cache_file.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "platform/base/sanitizers.h"
#include "platform/base/tests/file_bytes.h"

namespace {

// --- Fixtures --------------------------------------------------------------------

std::vector<uint8_t> ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes<std::vector<uint8_t>>(path);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

template <typename T>
void Put(std::vector<uint8_t>& v, size_t at, T value) {
    if (v.size() < at + sizeof value) v.resize(at + sizeof value);
    std::memcpy(v.data() + at, &value, sizeof value);
}

// A packed bitmap whose pixel (x, y) (top-down) has blue x, green y, red 7.
struct Dib {
    void* block = nullptr;
    int64_t size = 0;
    Dib() = default;
    Dib(int w, int h, int bits = 24) {
        block = CreateFilledPackedDIB(w, h, bits, kThumbnailMemType, 0, &size);
    }
    ~Dib() { FreePackedDIB(block, size); }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    const BitmapInfoHeader& H() const { return *static_cast<const BitmapInfoHeader*>(block); }
};

void Paint(Dib& d) {
    const auto& h = d.H();
    const int64_t row = DibRowBytes(h.biWidth, 24);
    for (int y = 0; y < h.biHeight; ++y)
        for (int x = 0; x < h.biWidth; ++x) {
            uint8_t* p = DibPixels(d.block) + (h.biHeight - 1 - y) * row + 3 * x;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
        }
}

const uint8_t* PixelAt(const void* dib, int x, int y) {
    const auto& h = *static_cast<const BitmapInfoHeader*>(dib);
    return DibPixels(dib) + (h.biHeight - 1 - y) * DibRowBytes(h.biWidth, 24) + 3 * x;
}

std::vector<uint8_t> BmpFile(int w, int h, bool topDown = false) {
    Dib d(w, h);
    Paint(d);
    if (topDown) {
        // The same picture with its rows stored from the top.
        auto* header = static_cast<BitmapInfoHeader*>(d.block);
        const int64_t row = DibRowBytes(w, 24);
        std::vector<uint8_t> rows(DibPixels(d.block), DibPixels(d.block) + row * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(DibPixels(d.block) + y * row, rows.data() + (h - 1 - y) * row,
                        static_cast<size_t>(row));
        header->biHeight = -h;
    }
    std::vector<uint8_t> file(14);
    file[0] = 'B';
    file[1] = 'M';
    Put<uint32_t>(file, 2, static_cast<uint32_t>(14 + d.size));
    Put<uint32_t>(file, 10, 54);
    const auto* bytes = static_cast<const uint8_t*>(d.block);
    file.insert(file.end(), bytes, bytes + d.size);
    return file;
}

std::vector<uint8_t> JpegFile(int w, int h, int orientation) {
    Dib d(w, h);
    Paint(d);
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(PackedDibToJpeg(d.block, d.size, 90, jpeg));
    if (orientation == 0) return jpeg;
    // An Exif block with one IFD entry: orientation (0x0112), SHORT.
    std::vector<uint8_t> exif = {'E', 'x',  'i',  'f', 0,
                                 0,   'I',  'I',  42,  0,
                                 8,   0,    0,    0,   1,
                                 0,   0x12, 0x01, 3,   0,
                                 1,   0,    0,    0,   static_cast<uint8_t>(orientation),
                                 0,   0,    0,    0,   0,
                                 0,   0};
    std::vector<uint8_t> segment = {0xFF, 0xE1, 0, static_cast<uint8_t>(exif.size() + 2)};
    segment.insert(segment.end(), exif.begin(), exif.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// The stream with the width and height of its baseline frame header (SOF0)
// replaced, as a damaged or hostile file may state them.
std::vector<uint8_t> WithJpegFrameSize(std::vector<uint8_t> jpeg, uint16_t width,
                                       uint16_t height) {
    size_t at = 2;
    while (at + 9 <= jpeg.size() && jpeg[at] == 0xFF) {
        if (jpeg[at + 1] == 0xC0) {
            jpeg[at + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<uint8_t>(height);
            jpeg[at + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<uint8_t>(width);
            return jpeg;
        }
        at += 2 + static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

// A BMP file whose header states another width and height than its pixels have.
std::vector<uint8_t> WithBmpFrameSize(std::vector<uint8_t> bmp, int32_t width, int32_t height) {
    Put<int32_t>(bmp, 18, width);
    Put<int32_t>(bmp, 22, height);
    return bmp;
}

// The largest block the heap handed out while fn ran, to show that a refused
// picture was refused before memory was taken for it; -1 where the heap
// cannot be watched (builds without AddressSanitizer).
#if VIDCRAFT_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, size_t), void (*onFree)(const volatile void*));

// Only blocks of the watching thread count: the logger's writer thread and
// others allocate at any moment.
thread_local bool t_watchingHeap = false;
std::atomic<size_t> g_largestBlock{0};

void NoteBlock(const volatile void*, size_t size) {
    if (!t_watchingHeap) return;
    size_t seen = g_largestBlock.load(std::memory_order_relaxed);
    while (size > seen && !g_largestBlock.compare_exchange_weak(seen, size)) {
    }
}
void IgnoreFree(const volatile void*) {}

template <typename F>
int64_t LargestBlockDuring(F fn) {
    static const bool watched =
        __sanitizer_install_malloc_and_free_hooks(NoteBlock, IgnoreFree) != 0;
    g_largestBlock = 0;
    t_watchingHeap = true;
    fn();
    t_watchingHeap = false;
    return watched ? static_cast<int64_t>(g_largestBlock.load()) : -1;
}
#else
template <typename F>
int64_t LargestBlockDuring(F fn) {
    fn();
    return -1;
}
#endif
constexpr int64_t kSmallBlock = 1 << 20;

class FakeReader : public IThumbnailVideoReader {
public:
    FakeReader(int64_t duration, std::vector<int64_t>* asked, double aspect, size_t frameBytes,
               int bits)
        : duration_(duration),
          asked_(asked),
          aspect_(aspect),
          frameBytes_(frameBytes),
          bits_(bits) {}
    bool Start() override { return true; }
    int64_t Duration() override { return duration_; }
    bool GetFrameRGB24(int64_t position, std::vector<uint8_t>& frame) override {
        asked_->push_back(position);
        Dib d(320, 240);
        Paint(d);
        const auto* bytes = static_cast<const uint8_t*>(d.block);
        frame.assign(bytes, bytes + std::min(static_cast<size_t>(d.size), frameBytes_));
        if (frame.size() >= 40) {
            auto* header = reinterpret_cast<BitmapInfoHeader*>(frame.data());
            header->biBitCount = static_cast<uint16_t>(bits_);
            if (statedWidth != 0) header->biWidth = statedWidth;
            if (statedHeight != 0) header->biHeight = statedHeight;
        }
        return true;
    }
    bool GetAspectRatio(double& aspect) override {
        aspect = aspect_;
        return aspect_ > 0;
    }
    void Stop() override {}

    int32_t statedWidth = 0, statedHeight = 0;  // the frame header's size when not 0

private:
    int64_t duration_;
    std::vector<int64_t>* asked_;
    double aspect_;
    size_t frameBytes_;
    int bits_;
};

class FakeThumbnailServices : public IThumbnailServices {
public:
    ThumbnailCacheSettings settings;
    bool hasReader = true;
    size_t frameBytes = SIZE_MAX;  // frames cut after this many bytes
    int frameBits = 24;
    int32_t frameWidth = 0, frameHeight = 0;  // stated in the frame header when not 0
    int64_t duration = 5000;
    double aspect = 0;
    int readersOpened = 0;
    std::vector<int64_t> asked;
    DrawingRect lastDest{};
    int lastWidth = 0, lastHeight = 0;

    std::unique_ptr<IThumbnailVideoReader> OpenVideoReader(const std::string&,
                                                           const VideoReaderArguments&) override {
        if (!hasReader) return nullptr;
        ++readersOpened;
        auto reader = std::make_unique<FakeReader>(duration, &asked, aspect, frameBytes, frameBits);
        reader->statedWidth = frameWidth;
        reader->statedHeight = frameHeight;
        return reader;
    }
    ThumbnailBitmap CreateBitmapFromDIB(ThumbnailWindow, const void* dib, int64_t size, int w,
                                        int h, COLORREF, const DrawingRect& dest) override {
        if (CheckPackedDib(dib, size) == nullptr) return 0;
        lastDest = dest;
        lastWidth = w;
        lastHeight = h;
        return 0x1234;
    }
    ThumbnailCacheSettings CacheSettings() override { return settings; }
};

class ThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ =
            (std::filesystem::temp_directory_path() / "thumbnails-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder_ = templ + "/";
        services_.settings.format = kThumbnailFormatRaw;
        services_.settings.size = 160;
        SetThumbnailServices(&services_);
        bytesBefore_ = MemTypeBytes[kThumbnailMemType].load();
    }
    void TearDown() override {
        ExitThumbnailCache();
        SetThumbnailServices(nullptr);
        EXPECT_EQ(MemTypeBytes[kThumbnailMemType].load(), bytesBefore_)
            << "a thumbnail was not freed";
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string Path(const std::string& name) const { return folder_ + name; }
    // Makes (and stores) a picture's thumbnail and frees it.
    void Touch(const std::string& path) {
        int64_t size = 0;
        void* dib = GetPictureThumbnail(path.c_str(), &size, false);
        FreeThumbnail(dib, size);
    }
    std::string CacheFile() const { return folder_ + "qzfilerelatedcache.qzc2"; }

    // The cached thumbnail's width and height; 0, 0 when there is none.
    std::pair<int, int> CachedSize(const std::string& path) {
        int64_t size = 0;
        void* dib = GetCachedThumbnail(path.c_str(), &size);
        if (dib == nullptr) return {0, 0};
        const auto* h = static_cast<const BitmapInfoHeader*>(dib);
        std::pair<int, int> wh{h->biWidth, h->biHeight};
        FreeThumbnail(dib, size);
        return wh;
    }

    std::string folder_;
    FakeThumbnailServices services_;
    int64_t bytesBefore_ = 0;
};

// --- Packed bitmaps ------------------------------------------------------------------

TEST(PackedDib, SizesCountTheFullPaletteOfPaletteBitmaps) {
    BitmapInfoHeader h{};
    h.biWidth = 10;
    h.biHeight = 4;
    h.biBitCount = 8;
    EXPECT_EQ(DibColourTableBytes(h), 1024);  // colours used 0: all 256
    EXPECT_EQ(PackedDibSize(h), 40 + 1024 + 12 * 4);
    h.biBitCount = 4;
    EXPECT_EQ(PackedDibSize(h), 40 + 64 + 8 * 4);
    h.biClrUsed = 3;
    EXPECT_EQ(DibColourTableBytes(h), 12);
    h.biBitCount = 24;
    h.biClrUsed = 0;
    h.biSize = 40;
    EXPECT_EQ(PackedDibSize(h), 40 + 32 * 4);
    h.biBitCount = 32;
    h.biCompression = kBiBitfields;
    EXPECT_EQ(PackedDibSize(h), 40 + 12 + 40 * 4);

    Dib d8(10, 4, 8);
    ASSERT_NE(d8.block, nullptr);
    EXPECT_EQ(d8.size, 40 + 1024 + 48);
    EXPECT_NE(CheckPackedDib(d8.block, d8.size), nullptr);
}

TEST(PackedDib, DamagedHeadersAreRefused) {
    Dib d(16, 8);
    ASSERT_NE(CheckPackedDib(d.block, d.size), nullptr);
    EXPECT_EQ(CheckPackedDib(d.block, d.size - 1), nullptr);  // last row cut
    EXPECT_EQ(CheckPackedDib(d.block, 39), nullptr);
    EXPECT_EQ(CheckPackedDib(nullptr, d.size), nullptr);
    struct Case {
        const char* what;
        void (*spoil)(BitmapInfoHeader&);
    } cases[] = {
        {"no width", [](BitmapInfoHeader& h) { h.biWidth = 0; }},
        {"negative width", [](BitmapInfoHeader& h) { h.biWidth = -16; }},
        {"huge height", [](BitmapInfoHeader& h) { h.biHeight = 0x7FFFFFFF; }},
        {"bit count 7", [](BitmapInfoHeader& h) { h.biBitCount = 7; }},
        {"compressed", [](BitmapInfoHeader& h) { h.biCompression = 1; }},
        {"image size too small", [](BitmapInfoHeader& h) { h.biSizeImage = 10; }},
        {"palette of 24 bits", [](BitmapInfoHeader& h) { h.biClrUsed = 1000; }},
        {"header size 12", [](BitmapInfoHeader& h) { h.biSize = 12; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> copy(static_cast<const uint8_t*>(d.block),
                                  static_cast<const uint8_t*>(d.block) + d.size);
        c.spoil(*reinterpret_cast<BitmapInfoHeader*>(copy.data()));
        EXPECT_EQ(CheckPackedDib(copy.data(), static_cast<int64_t>(copy.size())), nullptr)
            << c.what;
    }
}

TEST(PackedDib, SizesAreComputedIn64BitsAndCappedBeforeAllocating) {
    struct Case {
        const char* what;
        int32_t width, height;
        int bits;
        int64_t total;  // -1: refused
    } cases[] = {
        {"one pixel", 1, 1, 24, 44},
        {"top-down rows", 5, -3, 24, 40 + 16 * 3},
        {"just under the cap", 9074, 39440, 24, 40 + int64_t{27224} * 39440},
        {"at the cap", 9074, 39441, 24, kMaxPackedDibBytes},
        {"one row over the cap", 9074, 39442, 24, -1},
        {"palette picture at the cap", 20389, 52655, 8, kMaxPackedDibBytes},
        {"palette picture one row over", 20389, 52656, 8, -1},
        {"4.7 GB that wrap to 382 MB in 32 bits", 65472, 23811, 24, -1},
        {"4 GB that wrap to 64 bytes in 32 bits", 22189, 64520, 24, -1},
        {"the largest sides", 65535, 65535, 32, -1},
        {"wider than a side may be", 65536, 1, 24, -1},
        {"no width", 0, 5, 24, -1},
        {"no height", 5, 0, 24, -1},
        {"the most negative height", 5, INT32_MIN, 24, -1},
    };
    for (const Case& c : cases) {
        BitmapInfoHeader h{};
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biBitCount = static_cast<uint16_t>(c.bits);
        int64_t total = -1;
        const bool sized = SizePackedDib(h, &total);
        EXPECT_EQ(sized ? total : -1, c.total) << c.what;
        if (sized) {
            EXPECT_EQ(PackedDibSize(h), c.total) << c.what;
            continue;
        }
        EXPECT_EQ(h.biSizeImage, 0u) << c.what;
        int64_t size = 7;
        void* block = nullptr;
        const int64_t largest = LargestBlockDuring(
            [&] { block = CreatePackedDIB(c.width, c.height, c.bits, kThumbnailMemType, &size); });
        EXPECT_EQ(block, nullptr) << c.what;
        EXPECT_EQ(size, 0) << c.what;
        if (largest >= 0) {
            EXPECT_LT(largest, kSmallBlock) << c.what;
        }
        FreePackedDIB(block, size);
    }
    // A bit count that is 24 only once cut to the header's 16 bits is none.
    int64_t size = 7;
    EXPECT_EQ(CreatePackedDIB(4, 4, 65536 + 24, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(DibRowBytes(INT64_MAX / 8, 32), -1);
    EXPECT_EQ(DibImageBytes(60000, INT64_MAX / 1000, 32), -1);
    EXPECT_EQ(DibImageBytes(5, 3, 24), 48);
}

TEST(PackedDib, StretchAveragesAndReadsPalettes) {
    Dib src(4, 2);
    Paint(src);
    Dib dst(2, 1);
    ASSERT_TRUE(
        StretchCopyDIBRect(src.block, src.size, {0, 0, 4, 2}, dst.block, dst.size, {0, 0, 2, 1}));
    const uint8_t* p = PixelAt(dst.block, 1, 0);
    EXPECT_EQ(p[0], 3);  // blue of x 2 and 3, rounded: 2.5 -> 3
    EXPECT_EQ(p[1], 1);  // green of y 0 and 1: 0.5 -> 1
    EXPECT_EQ(p[2], 7);

    Dib pal(2, 2, 8);  // grey palette, index 255 = white
    DibPixels(pal.block)[0] = 255;
    Dib out(2, 2);
    ASSERT_TRUE(
        StretchCopyDIBRect(pal.block, pal.size, {0, 0, 2, 2}, out.block, out.size, {0, 0, 2, 2}));
    EXPECT_EQ(PixelAt(out.block, 0, 1)[0], 255);  // bottom-up: first stored row is the last line
    EXPECT_EQ(PixelAt(out.block, 0, 0)[0], 0);

    EXPECT_FALSE(
        StretchCopyDIBRect(src.block, src.size, {0, 0, 5, 2}, dst.block, dst.size, {0, 0, 2, 1}));
    EXPECT_FALSE(
        StretchCopyDIBRect(src.block, src.size, {0, 0, 4, 2}, dst.block, dst.size, {1, 0, 1, 1}));
    EXPECT_FALSE(
        StretchCopyDIBRect(src.block, src.size, {0, 0, 4, 2}, pal.block, pal.size, {0, 0, 2, 2}));
}

// --- Pictures ----------------------------------------------------------------------------

// The colour bitmap of a picture file, null when it does not load.
void* LoadThumbTestPicture(const char* path, uint32_t flags, int64_t* size) {
    void* dib = nullptr;
    return LoadPictureAsDIB(&dib, size, nullptr, nullptr, path, &flags) ? dib : nullptr;
}

TEST_F(ThumbnailsTest, PicturesLoadFromBmpAndJpegAndDamagedOnesDoNot) {
    WriteFile(Path("a.bmp"), BmpFile(30, 20));
    int64_t size = 0;
    void* dib = LoadThumbTestPicture(Path("a.bmp").c_str(), LOADPIC_QUIET_OPEN, &size);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(size, PackedDibSize(*static_cast<BitmapInfoHeader*>(dib)));
    EXPECT_EQ(PixelAt(dib, 5, 3)[0], 5);
    EXPECT_EQ(PixelAt(dib, 5, 3)[1], 3);
    FreeThumbnail(dib, size);

    WriteFile(Path("b.jpg"), JpegFile(32, 16, 0));
    dib = LoadThumbTestPicture(Path("b.jpg").c_str(), LOADPIC_QUIET_OPEN, &size);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(dib)->biWidth, 32);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(dib)->biBitCount, 24);
    EXPECT_NEAR(PixelAt(dib, 20, 8)[0], 20, 6);
    FreeThumbnail(dib, size);

    const std::vector<uint8_t> bmp = BmpFile(30, 20), jpeg = JpegFile(32, 16, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"bmp cut in the pixels", std::vector<uint8_t>(bmp.begin(), bmp.end() - 100)},
        {"bmp cut in the header", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 30)},
        {"jpeg cut in the header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40)},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"empty", {}},
    };
    std::vector<uint8_t> badOffset = bmp;
    Put<uint32_t>(badOffset, 10, 0xFFFFFF00u);
    std::vector<uint8_t> badInfo = bmp;
    Put<uint32_t>(badInfo, 14, 0x7FFFFFFF);
    for (const Case& c : cases) {
        WriteFile(Path("bad"), c.bytes);
        EXPECT_EQ(LoadThumbTestPicture(Path("bad").c_str(), LOADPIC_QUICK | LOADPIC_QUIET_OPEN, &size), nullptr) << c.what;
        EXPECT_EQ(size, 0);
    }
    for (const auto* bytes : {&badOffset, &badInfo}) {
        WriteFile(Path("bad"), *bytes);
        EXPECT_EQ(LoadThumbTestPicture(Path("bad").c_str(), LOADPIC_QUICK | LOADPIC_QUIET_OPEN, &size), nullptr);
    }
    EXPECT_EQ(LoadThumbTestPicture(Path("missing.bmp").c_str(), LOADPIC_QUICK | LOADPIC_QUIET_OPEN, &size), nullptr);
    // A cut JPEG stream still decodes what it has: libjpeg fills the rest.
    WriteFile(Path("cut.jpg"), std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 20));
    dib = LoadThumbTestPicture(Path("cut.jpg").c_str(), LOADPIC_QUICK | LOADPIC_QUIET_OPEN, &size);
    EXPECT_NE(dib, nullptr);
    FreeThumbnail(dib, size);
}

TEST_F(ThumbnailsTest, PicturesStatingHostileSizesAreRefusedBeforeMemoryIsTaken) {
    services_.settings.enabled = false;
    const std::vector<uint8_t> jpeg = JpegFile(5, 3, 0), bmp = BmpFile(5, 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t width, height;  // of the loaded picture; 0, 0: refused
    } cases[] = {
        {"jpeg of 4.7 GB", WithJpegFrameSize(jpeg, 65472, 23811), 0, 0},
        {"jpeg without height", WithJpegFrameSize(jpeg, 5, 0), 0, 0},
        // Within the largest picture (1 GB), but far more blocks than the data has bits.
        {"jpeg of 1 GB from a few hundred bytes", WithJpegFrameSize(jpeg, 15107, 23304), 0, 0},
        {"jpeg stating a larger frame that fits", WithJpegFrameSize(jpeg, 64, 48), 64, 48},
        {"bmp of 4.7 GB", WithBmpFrameSize(bmp, 65472, 23811), 0, 0},
        {"bmp of 4 GB that wrap to 64 bytes", WithBmpFrameSize(BmpFile(8, 8), 22189, 64520), 0, 0},
        {"bmp with the most negative height", WithBmpFrameSize(bmp, 5, INT32_MIN), 0, 0},
        {"bmp a row beyond the tallest top-down", WithBmpFrameSize(bmp, 5, -65536), 0, 0},
        {"bmp without width", WithBmpFrameSize(bmp, 0, 3), 0, 0},
        {"bmp without height", WithBmpFrameSize(bmp, 5, 0), 0, 0},
        {"top-down bmp", BmpFile(5, 3, true), 5, 3},
    };
    for (const Case& c : cases) {
        WriteFile(Path("p"), c.bytes);
        int64_t size = 7;
        void* dib = nullptr;
        const int64_t largest = LargestBlockDuring(
            [&] { dib = LoadThumbTestPicture(Path("p").c_str(), LOADPIC_QUIET_OPEN, &size); });
        if (c.width == 0) {
            EXPECT_EQ(dib, nullptr) << c.what;
            EXPECT_EQ(size, 0) << c.what;
            if (largest >= 0) {
                EXPECT_LT(largest, kSmallBlock) << c.what;
            }
            FreeThumbnail(dib, size);
            continue;
        }
        ASSERT_NE(dib, nullptr) << c.what;
        const auto* h = static_cast<const BitmapInfoHeader*>(dib);
        EXPECT_EQ(h->biWidth, c.width) << c.what;
        EXPECT_EQ(h->biHeight, c.height) << c.what;
        EXPECT_NE(CheckPackedDib(dib, size), nullptr) << c.what;
        FreeThumbnail(dib, size);
    }
    // Top-down rows are turned bottom-up: the last row in memory is the picture's top line.
    WriteFile(Path("top.bmp"), BmpFile(5, 3, true));
    int64_t size = 0;
    void* dib = LoadThumbTestPicture(Path("top.bmp").c_str(), LOADPIC_QUICK | LOADPIC_QUIET_OPEN, &size);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(DibPixels(dib)[2 * DibRowBytes(5, 24) + 3 * 4], 4);
    EXPECT_EQ(DibPixels(dib)[2 * DibRowBytes(5, 24) + 3 * 4 + 1], 0);
    FreeThumbnail(dib, size);
    // Where the user meets it: the thumbnail of such a file.
    WriteFile(Path("huge.jpg"), WithJpegFrameSize(jpeg, 65472, 23811));
    EXPECT_EQ(GetPictureThumbnail(Path("huge.jpg").c_str(), &size, true), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(ThumbnailsTest, PicturesAreTurnedUprightByTheirOrientation) {
    EXPECT_EQ(PictureOrientationFromBytes(JpegFile(8, 4, 6).data(), JpegFile(8, 4, 6).size()), 6);
    EXPECT_EQ(PictureOrientationFromBytes(JpegFile(8, 4, 0).data(), JpegFile(8, 4, 0).size()), 0);
    std::vector<uint8_t> broken = JpegFile(8, 4, 6);
    broken[3] = 0xFF;  // segment length beyond the file
    EXPECT_EQ(PictureOrientationFromBytes(broken.data(), 12), 0);

    services_.settings.enabled = false;
    WriteFile(Path("turned.jpg"), JpegFile(40, 20, 6));
    int64_t size = 0;
    void* dib = GetPictureThumbnail(Path("turned.jpg").c_str(), &size, false);
    ASSERT_NE(dib, nullptr);
    const auto* h = static_cast<BitmapInfoHeader*>(dib);
    EXPECT_EQ(h->biWidth, 20);
    EXPECT_EQ(h->biHeight, 40);
    // Turned clockwise: the source's bottom-left corner (x 0, y 19) is now the top-left one.
    EXPECT_NEAR(PixelAt(dib, 0, 0)[1], 19, 6);
    EXPECT_NEAR(PixelAt(dib, 0, 39)[0], 39, 6);
    FreeThumbnail(dib, size);
}

TEST(PictureOrientation, EveryOrientationTurnsUpright) {
    // a b c
    // d e f   as blue values 'a'..'f'
    Dib src(3, 2);
    const char* rows[2] = {"abc", "def"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            const_cast<uint8_t*>(PixelAt(src.block, x, y))[0] = static_cast<uint8_t>(rows[y][x]);
    struct Case {
        int orientation;
        int width;
        const char* upright;  // rows top-down
    } cases[] = {
        {2, 3,
         "cba"
         "fed"},
        {3, 3,
         "fed"
         "cba"},
        {4, 3,
         "def"
         "abc"},
        {5, 2,
         "ad"
         "be"
         "cf"},
        {6, 2,
         "da"
         "eb"
         "fc"},
        {7, 2,
         "fc"
         "eb"
         "da"},
        {8, 2,
         "cf"
         "be"
         "ad"},
    };
    for (const Case& c : cases) {
        int64_t size = 0;
        void* turned = RotateBitmapToOrientation(src.block, src.size, c.orientation, &size);
        ASSERT_NE(turned, nullptr) << c.orientation;
        const auto& h = *static_cast<const BitmapInfoHeader*>(turned);
        ASSERT_EQ(h.biWidth, c.width);
        std::string got;
        for (int y = 0; y < h.biHeight; ++y)
            for (int x = 0; x < h.biWidth; ++x) got += static_cast<char>(PixelAt(turned, x, y)[0]);
        EXPECT_EQ(got, c.upright) << c.orientation;
        FreeThumbnail(turned, size);
    }
    int64_t size = 0;
    EXPECT_EQ(RotateBitmapToOrientation(src.block, src.size, 1, &size), nullptr);
    EXPECT_EQ(RotateBitmapToOrientation(src.block, src.size, 9, &size), nullptr);
    Dib deep(3, 2, 32);
    EXPECT_EQ(RotateBitmapToOrientation(deep.block, deep.size, 6, &size), nullptr);
}

// --- Thumbnails in the cache ---------------------------------------------------------

TEST_F(ThumbnailsTest, PictureThumbnailsAreStoredScaledToTheCacheSize) {
    WriteFile(Path("big.bmp"), BmpFile(800, 600));
    WriteFile(Path("wide.bmp"), BmpFile(160, 90));
    int64_t size = 0;
    void* dib = GetPictureThumbnail(Path("big.bmp").c_str(), &size, false);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(dib)->biWidth, 800);  // the whole picture is returned
    FreeThumbnail(dib, size);
    EXPECT_EQ(CachedSize(Path("big.bmp")), std::make_pair(160, 120));

    dib = GetPictureThumbnail(Path("wide.bmp").c_str(), &size, false);
    FreeThumbnail(dib, size);
    int64_t cachedSize = 0;
    void* cached = GetCachedThumbnail(Path("wide.bmp").c_str(), &cachedSize);
    ASSERT_NE(cached, nullptr);
    // Stored as it is: the same pixels.
    Dib original(160, 90);
    Paint(original);
    ASSERT_EQ(cachedSize, original.size);
    EXPECT_EQ(std::memcmp(DibPixels(cached), DibPixels(original.block), 160 * 3 * 90), 0);
    FreeThumbnail(cached, cachedSize);

    // A picture stored from the top is kept bottom-up, so it is found again.
    WriteFile(Path("top.bmp"), BmpFile(160, 90, true));
    Touch(Path("top.bmp"));
    cached = GetCachedThumbnail(Path("top.bmp").c_str(), &cachedSize);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(cached)->biHeight, 90);
    EXPECT_EQ(PixelAt(cached, 7, 5)[0], 7);
    EXPECT_EQ(PixelAt(cached, 7, 5)[1], 5);
    FreeThumbnail(cached, cachedSize);

    // The next request takes the cached thumbnail instead of the picture.
    dib = GetPictureThumbnail(Path("big.bmp").c_str(), &size, false);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(dib)->biWidth, 160);
    FreeThumbnail(dib, size);
}

TEST_F(ThumbnailsTest, PaletteAndJpegThumbnailsRoundTrip) {
    services_.settings.format = kThumbnailFormatJpeg;
    services_.settings.size = 48;
    WriteFile(Path("p.jpg"), JpegFile(96, 64, 0));
    int64_t size = 0;
    void* dib = GetPictureThumbnail(Path("p.jpg").c_str(), &size, true);
    FreeThumbnail(dib, size);
    EXPECT_EQ(CachedSize(Path("p.jpg")), std::make_pair(48, 32));

    // A cache written in another format or size counts as empty.
    services_.settings.format = kThumbnailFormatRaw;
    EXPECT_EQ(CachedSize(Path("p.jpg")), std::make_pair(0, 0));
    services_.settings.format = kThumbnailFormatJpeg;
    services_.settings.size = 64;
    EXPECT_EQ(CachedSize(Path("p.jpg")), std::make_pair(0, 0));

    // An 8-bit picture of the exact size is kept in true colour.
    services_.settings.size = 48;
    services_.settings.format = kThumbnailFormatRaw;
    CFileRelatedCacheObject cache;
    CQzStretchedExtendedThumbnailInfoObject entry(&cache, services_.settings);
    WriteFile(Path("grey.bmp"), BmpFile(4, 4));
    ASSERT_EQ(entry.SetFile(Path("grey.bmp").c_str()), 1);
    Dib grey(48, 20, 8);
    EXPECT_EQ(StoreStretchedThumbnail(entry, grey.block, grey.size, kThumbnailKeepAspect), 1);
    int64_t storedSize = 0;
    void* stored = entry.ReadCachedThumbnail(&storedSize);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(stored)->biBitCount, 24);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(stored)->biHeight, 20);
    FreeThumbnail(stored, storedSize);
}

TEST_F(ThumbnailsTest, ChangedFilesInvalidateAndSwitchedOffCachingStoresNothing) {
    WriteFile(Path("c.bmp"), BmpFile(320, 200));
    int64_t size = 0;
    Touch(Path("c.bmp"));
    EXPECT_EQ(CachedSize(Path("c.bmp")), std::make_pair(160, 100));

    // An image-effect file beside the picture changes its stamp.
    WriteFile(Path("c.jpx"), {1, 2, 3});
    EXPECT_EQ(CachedSize(Path("c.bmp")), std::make_pair(0, 0));
    Touch(Path("c.bmp"));
    EXPECT_EQ(CachedSize(Path("c.bmp")), std::make_pair(160, 100));
    // So does writing the picture anew.
    WriteFile(Path("c.bmp"), BmpFile(100, 200));
    EXPECT_EQ(CachedSize(Path("c.bmp")), std::make_pair(0, 0));

    services_.settings.enabled = false;
    std::filesystem::remove(CacheFile());
    void* dib = GetPictureThumbnail(Path("c.bmp").c_str(), &size, false);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(dib)->biWidth, 100);
    FreeThumbnail(dib, size);
    WriteFile(Path("c.bmp"), BmpFile(120, 200));
    dib = GetPictureThumbnail(Path("c.bmp").c_str(), &size, false);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(dib)->biWidth, 120);  // loaded again
    FreeThumbnail(dib, size);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));

    services_.settings.enabled = true;
    services_.settings.size = 0;  // no thumbnail size: nothing stored
    Touch(Path("c.bmp"));
    services_.settings.size = 160;
    EXPECT_EQ(CachedSize(Path("c.bmp")), std::make_pair(0, 0));
}

// --- Videos ----------------------------------------------------------------------------------

TEST_F(ThumbnailsTest, VideoFramesAreTakenAtOneSecondOrHalfTheDuration) {
    WriteFile(Path("clip.avi"), {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
    struct Case {
        int64_t duration;
        int64_t position;
    } cases[] = {{1500, 750}, {5000, 1000}, {2001, 1000}, {2002, 1000}, {int64_t{1} << 33, 1000},
                 {0, 0}};
    VideoReaderArguments args;
    for (const Case& c : cases) {
        services_.asked.clear();
        services_.duration = c.duration;
        std::filesystem::remove(CacheFile());
        ExitThumbnailCache();
        int64_t size = 0;
        void* dib = GetVideoThumbnail(Path("clip.avi").c_str(), &size, args, nullptr);
        ASSERT_NE(dib, nullptr) << c.duration;
        EXPECT_EQ(services_.asked, std::vector<int64_t>{c.position}) << c.duration;
        EXPECT_EQ(static_cast<BitmapInfoHeader*>(dib)->biWidth, 320);
        EXPECT_EQ(PixelAt(dib, 10, 20)[1], 20);
        FreeThumbnail(dib, size);
    }
    // The stored copy; then the cache answers without a reader.
    EXPECT_EQ(CachedSize(Path("clip.avi")), std::make_pair(160, 120));
    services_.hasReader = false;
    int64_t size = 0;
    void* dib = GetVideoThumbnail(Path("clip.avi").c_str(), &size, args, nullptr);
    ASSERT_NE(dib, nullptr);
    FreeThumbnail(dib, size);

    std::filesystem::remove(CacheFile());
    ExitThumbnailCache();
    EXPECT_EQ(GetVideoThumbnail(Path("clip.avi").c_str(), &size, args, nullptr), nullptr);

    // Not a video: no reader is asked.
    services_.hasReader = true;
    const int opened = services_.readersOpened;
    WriteFile(Path("still.bmp"), BmpFile(20, 20));
    EXPECT_EQ(GetVideoThumbnail(Path("still.bmp").c_str(), &size, args, nullptr), nullptr);
    EXPECT_EQ(services_.readersOpened, opened);
}

TEST_F(ThumbnailsTest, ShortOrOddFramesNeverReadPastTheFrame) {
    WriteFile(Path("odd.avi"), {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
    services_.settings.enabled = false;
    int64_t size = 0;
    services_.frameBytes = 40 + 960 * 10 + 5;  // ten rows and a bit
    void* dib = GetVideoThumbnail(Path("odd.avi").c_str(), &size, VideoReaderArguments{}, nullptr);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(dib)->biHeight, 240);
    EXPECT_EQ(PixelAt(dib, 4, 239)[0], 4);  // the first stored row is the last line
    FreeThumbnail(dib, size);
    for (const auto& [bytes, bits] :
         {std::pair<size_t, int>{20, 24}, {SIZE_MAX, 8}, {SIZE_MAX, 0}}) {
        services_.frameBytes = bytes;
        services_.frameBits = bits;
        EXPECT_EQ(
            GetVideoThumbnail(Path("odd.avi").c_str(), &size, VideoReaderArguments{}, nullptr),
            nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST_F(ThumbnailsTest, FramesStatingHostileSizesGiveNoThumbnail) {
    WriteFile(Path("odd.avi"), {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
    services_.settings.enabled = false;
    for (const auto& [width, height] : {std::pair<int32_t, int32_t>{320, INT32_MIN},
                                        {65472, 23811},
                                        {65472, -23811},
                                        {65536, 1}}) {
        services_.frameWidth = width;
        services_.frameHeight = height;
        int64_t size = 7;
        void* dib = nullptr;
        const int64_t largest = LargestBlockDuring([&] {
            dib = GetVideoThumbnail(Path("odd.avi").c_str(), &size, VideoReaderArguments{},
                                    nullptr);
        });
        EXPECT_EQ(dib, nullptr) << width << " x " << height;
        EXPECT_EQ(size, 0);
        if (largest >= 0) {
            EXPECT_LT(largest, kSmallBlock) << width << " x " << height;
        }
        FreeThumbnail(dib, size);
    }
}

TEST_F(ThumbnailsTest, VideoAspectRatioShapesTheStoredCopyAndTheBitmap) {
    WriteFile(Path("wide.avi"), {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
    services_.aspect = 16.0 / 9.0;
    const ThumbnailBitmap bitmap =
        GetVideoThumbnailBitmap(Path("wide.avi").c_str(), VideoReaderArguments{}, 0, 100, 100, 0);
    EXPECT_EQ(bitmap, 0x1234u);
    EXPECT_EQ(services_.lastDest.left, 0);
    EXPECT_EQ(services_.lastDest.top, 22);
    EXPECT_EQ(services_.lastDest.right, 100);
    EXPECT_EQ(services_.lastDest.bottom, 78);
    EXPECT_EQ(CachedSize(Path("wide.avi")), std::make_pair(160, 90));
}

// --- Device bitmaps -------------------------------------------------------------------------

TEST_F(ThumbnailsTest, BitmapsFitTheThumbnailCentred) {
    Dib d(160, 120);
    EXPECT_EQ(MakeThumbnailBitmap(d.block, d.size, 0, 100, 100, 0, kThumbnailKeepAspect), 0x1234u);
    EXPECT_EQ(services_.lastDest.left, 0);
    EXPECT_EQ(services_.lastDest.top, 12);
    EXPECT_EQ(services_.lastDest.right, 100);
    EXPECT_EQ(services_.lastDest.bottom, 87);
    EXPECT_EQ(MakeThumbnailBitmap(nullptr, 0, 0, 100, 100, 0, kThumbnailKeepAspect), 0u);
    EXPECT_EQ(MakeThumbnailBitmap(d.block, d.size, 0, 0, 100, 0, kThumbnailKeepAspect), 0u);
    const DrawingRect tall = FitThumbnailRect(100, 100, 30, 60, kThumbnailKeepAspect);
    EXPECT_EQ(tall.left, 25);
    EXPECT_EQ(tall.right, 75);
    const DrawingRect bad =
        FitThumbnailRect(100, 100, 30, 60, 0.0);  // empty fit: the picture's own ratio
    EXPECT_EQ(bad.left, 25);

    WriteFile(Path("pic.bmp"), BmpFile(200, 100));
    EXPECT_EQ(GetPictureThumbnailBitmap(Path("pic.bmp").c_str(), false, 0, 80, 80, 0), 0x1234u);
    EXPECT_EQ(services_.lastDest.top, 20);
    EXPECT_EQ(services_.lastDest.bottom, 60);
    EXPECT_EQ(GetCachedThumbnailBitmap(Path("none.bmp").c_str(), 0, 80, 80, 0), 0u);
    SetThumbnailServices(nullptr);  // no drawing service: no bitmap
    EXPECT_EQ(MakeThumbnailBitmap(d.block, d.size, 0, 100, 100, 0, kThumbnailKeepAspect), 0u);
    SetThumbnailServices(&services_);
}

// --- The side cache file ------------------------------------------------------------------

std::vector<int32_t> Words(const std::vector<uint8_t>& bytes, size_t at, size_t count) {
    std::vector<int32_t> w(count);
    std::memcpy(w.data(), bytes.data() + at, count * 4);
    return w;
}

TEST_F(ThumbnailsTest, CacheFileLayoutOfEntriesAndObjects) {
    CFileRelatedCacheObject cache;
    ASSERT_EQ(cache.SetFile(Path("one.jpg").c_str()), 1);
    EXPECT_EQ(cache.CacheFilePath(), CacheFile());
    EXPECT_TRUE(cache.IsNewEntry());
    std::vector<uint8_t> file = ReadBytes(CacheFile());
    ASSERT_EQ(file.size(), 16u);
    EXPECT_EQ(Words(file, 0, 4), (std::vector<int32_t>{16, 1, 0, -1}));

    const char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    ASSERT_EQ(cache.WriteObject(1, data, 10, 0, 10), 1);
    file = ReadBytes(CacheFile());
    ASSERT_EQ(file.size(), 16u + 268 + 12 + 10);
    EXPECT_EQ(Words(file, 12, 1)[0], 16);
    EXPECT_EQ(Words(file, 16, 2), (std::vector<int32_t>{-1, 0}));
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + 24), "one.jpg");
    EXPECT_EQ(Words(file, 284, 3), (std::vector<int32_t>{-1, 1, 10}));

    // Clipped writes and reads.
    ASSERT_EQ(cache.WriteObject(1, "abcd", 4, 8, 10), 1);
    char back[10] = {};
    ASSERT_EQ(cache.ReadObject(1, back, 10, 0), 1);
    EXPECT_EQ(std::string(back, 10), "01234567ab");
    char untouched[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(cache.ReadObject(1, untouched, 4, 20), 1);
    EXPECT_EQ(untouched[0], 'x');
    EXPECT_EQ(cache.ReadObject(9, back, 4, 0), 0);
    EXPECT_EQ(cache.GetObjectSize(9), 0);

    // A second object, then the first grows: it moves to the end, intact.
    ASSERT_EQ(cache.WriteObject(2, "zz", 2, 0, 2), 1);
    ASSERT_EQ(cache.WriteObject(1, "!", 1, 15, 16), 1);
    EXPECT_EQ(cache.DeadBytes(), 22);
    char grown[16] = {};
    ASSERT_EQ(cache.ReadObject(1, grown, 16, 0), 1);
    EXPECT_EQ(std::string(grown, 10), "01234567ab");
    EXPECT_EQ(grown[15], '!');
    char two[2] = {};
    ASSERT_EQ(cache.ReadObject(2, two, 2, 0), 1);
    EXPECT_EQ(std::string(two, 2), "zz");
    // Shrinking stays in place.
    const size_t length = ReadBytes(CacheFile()).size();
    ASSERT_EQ(cache.WriteObject(1, "s", 1, 0, 4), 1);
    EXPECT_EQ(ReadBytes(CacheFile()).size(), length);
    EXPECT_EQ(cache.GetObjectSize(1), 4);

    // A second cache object (as another process would) sees the same entries.
    CFileRelatedCacheObject other;
    ASSERT_EQ(other.SetFile(Path("one.jpg").c_str()), 1);
    EXPECT_FALSE(other.IsNewEntry());
    EXPECT_EQ(other.GetObjectSize(2), 2);
    // Names are exact: another case is another file.
    ASSERT_EQ(other.SetFile(Path("ONE.jpg").c_str()), 1);
    EXPECT_TRUE(other.IsNewEntry());
}

TEST_F(ThumbnailsTest, CacheEntriesRelinkWhenRemovedAndDeadSpaceIsReclaimed) {
    CFileRelatedCacheObject cache;
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_EQ(cache.SetFile(Path(name).c_str()), 1);
        ASSERT_EQ(cache.WriteObject(1, name, 1, 0, 100), 1);
    }
    // Removing the last makes "b" the tail; a new entry links after it.
    EXPECT_EQ(cache.DeleteEntry(Path("c").c_str()), 1);
    ASSERT_EQ(cache.SetFile(Path("d").c_str()), 1);
    ASSERT_EQ(cache.WriteObject(1, "d", 1, 0, 100), 1);
    CFileRelatedCacheObject reader;
    for (const char* name : {"a", "b", "d"}) {
        ASSERT_EQ(reader.SetFile(Path(name).c_str()), 1);
        char c = 0;
        EXPECT_EQ(reader.ReadObject(1, &c, 1, 0), 1) << name;
        EXPECT_EQ(c, name[0]);
    }
    ASSERT_EQ(reader.SetFile(Path("c").c_str()), 1);
    EXPECT_TRUE(reader.IsNewEntry());

    // Growing every object leaves more than a quarter dead: the file is compacted.
    for (const char* name : {"a", "b", "d"}) {
        ASSERT_EQ(cache.SetFile(Path(name).c_str()), 1);
        ASSERT_EQ(cache.WriteObject(1, name, 1, 0, 400), 1);
    }
    EXPECT_LT(cache.DeadBytes(), static_cast<int32_t>(ReadBytes(CacheFile()).size()) / 4);
    for (const char* name : {"a", "b", "d"}) {
        ASSERT_EQ(reader.SetFile(Path(name).c_str()), 1);
        EXPECT_EQ(reader.GetObjectSize(1), 400) << name;
    }
    // Removing every entry empties the chain.
    for (const char* name : {"a", "b", "d"}) EXPECT_EQ(cache.DeleteEntry(Path(name).c_str()), 1);
    EXPECT_EQ(Words(ReadBytes(CacheFile()), 12, 1)[0], -1);
}

TEST_F(ThumbnailsTest, ADamagedDeadByteCountNeitherWrapsNorStopsReclaiming) {
    CFileRelatedCacheObject cache;
    ASSERT_EQ(cache.SetFile(Path("m.bmp").c_str()), 1);
    ASSERT_EQ(cache.WriteObject(1, "hello", 5, 0, 5), 1);
    auto spoil = [&] {
        std::vector<uint8_t> file = ReadBytes(CacheFile());
        Put<int32_t>(file, 8, INT32_MAX - 2);
        WriteFile(CacheFile(), file);
    };
    // A growing object leaves its old place behind as dead bytes.
    spoil();
    ASSERT_EQ(cache.WriteObject(1, "hello again", 11, 0, 11), 1);
    char buffer[12] = {};
    ASSERT_EQ(cache.ReadObject(1, buffer, 11, 0), 1);
    EXPECT_STREQ(buffer, "hello again");
    // The count said more than the file holds: the file was compacted.
    EXPECT_EQ(cache.DeadBytes(), 0);
    // So does a removed entry.
    spoil();
    ASSERT_EQ(cache.DeleteEntry(Path("m.bmp").c_str()), 1);
    EXPECT_EQ(cache.DeadBytes(), 0);
    EXPECT_EQ(cache.GetObjectSize(1), 0);
}

TEST_F(ThumbnailsTest, DiscMediaKeepTheirCacheInTheCdCacheFolder) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    std::string path;
    CFileRelatedCacheObjectForCDMedia program;
    ASSERT_TRUE(program.GetCDCacheFilePath(path, "CD-1234"));
    EXPECT_EQ(path, folder_ + "Tovek/Common/CD-Cache/cd-1234.qzc2");
    EXPECT_TRUE(std::filesystem::is_directory(folder_ + "Tovek/Common/CD-Cache"));
    CFileRelatedCacheObject plain;
    EXPECT_FALSE(plain.GetCDCacheFilePath(path, "CD-1234"));
    EXPECT_TRUE(path.empty());
    if (old != nullptr) {
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }

    // Names of media in a folder: the cache file beside them, the key its name.
    std::string file, key;
    ASSERT_TRUE(plain.MakeCacheNames((folder_ + "Clip.MOV").c_str(), nullptr, file, key));
    EXPECT_EQ(file, CacheFile());
    EXPECT_EQ(key, "Clip.MOV");
    ASSERT_TRUE(
        plain.MakeCacheNames("films\\a.avi", nullptr, file, key));  // written on another system
    EXPECT_EQ(file, "films/qzfilerelatedcache.qzc2");
    EXPECT_EQ(key, "a.avi");
    EXPECT_FALSE(
        plain.MakeCacheNames((folder_ + std::string(260, 'n')).c_str(), nullptr, file, key));
    EXPECT_FALSE(plain.MakeCacheNames(folder_.c_str(), nullptr, file, key));
    EXPECT_FALSE(plain.MakeCacheNames("", nullptr, file, key));
}

TEST_F(ThumbnailsTest, AMediaFileWithoutCacheNeverWritesIntoAnotherOnesEntry) {
    WriteFile(Path("first.bmp"), BmpFile(200, 100));
    CFileRelatedCacheObject cache;
    ASSERT_EQ(cache.SetFile(Path("first.bmp").c_str()), 1);
    ASSERT_EQ(cache.WriteObject(1, "first", 5, 0, 5), 1);
    // A path that names no file has no cache; the entry before is no longer addressed.
    EXPECT_EQ(cache.SetFile(folder_.c_str()), 0);
    EXPECT_EQ(cache.WriteObject(1, "other", 5, 0, 5), 0);
    EXPECT_EQ(cache.GetObjectSize(1), 0);
    ASSERT_EQ(cache.SetFile(Path("first.bmp").c_str()), 1);
    char back[5] = {};
    ASSERT_EQ(cache.ReadObject(1, back, 5, 0), 1);
    EXPECT_EQ(std::string(back, 5), "first");

    CQzStretchedExtendedThumbnailInfoObject entry(&cache, services_.settings);
    EXPECT_EQ(entry.SetFile(folder_.c_str()), 0);
    EXPECT_FALSE(entry.IsDataSourceReady());
    Dib thumb(160, 80);
    EXPECT_EQ(StoreStretchedThumbnail(entry, thumb.block, thumb.size, kThumbnailKeepAspect), 0);

    // Deep folders keep their cache too.
    std::string deep = folder_;
    for (int i = 0; i < 3; ++i) {
        deep += std::string(120, 'd') + "/";
        std::filesystem::create_directory(deep);
    }
    WriteFile(deep + "p.bmp", BmpFile(320, 160));
    Touch(deep + "p.bmp");
    EXPECT_EQ(CachedSize(deep + "p.bmp"), std::make_pair(160, 80));
}

TEST_F(ThumbnailsTest, DamagedCacheFilesAreEmptiedNotFollowed) {
    // A valid file with one entry and one object to spoil.
    std::vector<uint8_t> good;
    {
        CFileRelatedCacheObject cache;
        ASSERT_EQ(cache.SetFile(Path("m.bmp").c_str()), 1);
        ASSERT_EQ(cache.WriteObject(1, "hello", 5, 0, 5), 1);
        good = ReadBytes(CacheFile());
    }
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
    } cases[] = {
        {"truncated header", [](std::vector<uint8_t>& f) { f.resize(8); }},
        {"empty file", [](std::vector<uint8_t>& f) { f.clear(); }},
        {"first entry past the end", [](std::vector<uint8_t>& f) { Put<int32_t>(f, 12, 100000); }},
        {"first entry inside the header", [](std::vector<uint8_t>& f) { Put<int32_t>(f, 12, 4); }},
        {"entry chain loops", [](std::vector<uint8_t>& f) { Put<int32_t>(f, 16, -268); }},
        {"entry cut", [](std::vector<uint8_t>& f) { f.resize(200); }},
        {"key without end", [](std::vector<uint8_t>& f) { std::memset(f.data() + 24, 'k', 260); }},
        {"object past the end", [](std::vector<uint8_t>& f) { Put<int32_t>(f, 20, 5000); }},
        {"object chain loops",
         [](std::vector<uint8_t>& f) {
             Put<int32_t>(f, 16 + 268, -12);
             Put<int32_t>(f, 16 + 268 + 4, 7);
         }},
        {"object size negative",
         [](std::vector<uint8_t>& f) { Put<int32_t>(f, 16 + 268 + 8, -50); }},
        {"object size beyond the file",
         [](std::vector<uint8_t>& f) { Put<int32_t>(f, 16 + 268 + 8, 0x7FFFFFF0); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        WriteFile(CacheFile(), bad);
        CFileRelatedCacheObject cache;
        ASSERT_EQ(cache.SetFile(Path("m.bmp").c_str()), 1) << c.what;
        char buffer[8] = {};
        const int read = cache.ReadObject(1, buffer, 5, 0);
        if (read == 1) {
            EXPECT_EQ(std::string(buffer, 5), "hello") << c.what;
        }
        // Writing works again afterwards, on a sound file.
        ASSERT_EQ(cache.WriteObject(1, "again", 5, 0, 5), 1) << c.what;
        ASSERT_EQ(cache.ReadObject(1, buffer, 5, 0), 1) << c.what;
        EXPECT_EQ(std::string(buffer, 5), "again") << c.what;
        CFileRelatedCacheObject check;
        ASSERT_EQ(check.SetFile(Path("m.bmp").c_str()), 1) << c.what;
        EXPECT_EQ(check.GetObjectSize(1), 5) << c.what;
    }
}

TEST_F(ThumbnailsTest, CacheFilesAreNeverReachedThroughLinks) {
    WriteFile(Path("precious"), {'k', 'e', 'e', 'p'});
    ASSERT_EQ(symlink(Path("precious").c_str(), CacheFile().c_str()), 0);
    CFileRelatedCacheObject cache;
    EXPECT_EQ(cache.SetFile(Path("a.bmp").c_str()), 0);
    EXPECT_EQ(ReadBytes(Path("precious")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    std::filesystem::remove(CacheFile());
    std::filesystem::create_directory(CacheFile());
    EXPECT_EQ(cache.SetFile(Path("a.bmp").c_str()), 0);
    EXPECT_EQ(cache.WriteObject(1, "x", 1, 0, 1), 0);
}

TEST_F(ThumbnailsTest, DamagedThumbnailObjectsGiveNoThumbnail) {
    WriteFile(Path("t.bmp"), BmpFile(8, 8));
    CFileRelatedCacheObject cache;
    CQzStretchedExtendedThumbnailInfoObject entry(&cache, services_.settings);
    ASSERT_EQ(entry.SetFile(Path("t.bmp").c_str()), 1);
    Dib thumb(160, 160);
    ASSERT_EQ(entry.StoreThumbnail(thumb.block, thumb.size), 1);
    EXPECT_TRUE(entry.IsCachedThumbnailValid());

    int32_t raw = kThumbnailFormatRaw;
    BitmapInfoHeader lying = thumb.H();
    lying.biHeight = 30000;  // more rows than the object holds
    struct Case {
        const char* what;
        std::vector<uint8_t> object;
    } cases[] = {
        {"format word only", {1, 0, 0, 0}},
        {"unknown format", {9, 0, 0, 0, 1, 2, 3}},
        {"header cut", {1, 0, 0, 0, 40, 0, 0, 0, 160}},
        {"jpeg garbage", {2, 0, 0, 0, 0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3}},
    };
    std::vector<uint8_t> lyingObject(4 + 40 + 100);
    std::memcpy(lyingObject.data(), &raw, 4);
    std::memcpy(lyingObject.data() + 4, &lying, 40);
    // Larger than any thumbnail of the cache's size: not read into memory.
    std::vector<uint8_t> hugeObject(4 + 40 + 2 * kSmallBlock);
    std::memcpy(hugeObject.data(), &raw, 4);
    std::memcpy(hugeObject.data() + 4, &lying, 40);
    // A sound 32-bit picture of the right size: not a stored thumbnail.
    std::vector<uint8_t> wideObject(4 + 40 + 160 * 160 * 4);
    BitmapInfoHeader wide = thumb.H();
    wide.biBitCount = 32;
    wide.biSizeImage = 160 * 160 * 4;
    std::memcpy(wideObject.data(), &raw, 4);
    std::memcpy(wideObject.data() + 4, &wide, 40);
    // A compressed thumbnail whose frame header states 4.7 GB.
    std::vector<uint8_t> hugeJpeg = {2, 0, 0, 0};
    const std::vector<uint8_t> stream = WithJpegFrameSize(JpegFile(160, 120, 0), 65472, 23811);
    hugeJpeg.insert(hugeJpeg.end(), stream.begin(), stream.end());
    for (const auto& object : {cases[0].object, cases[1].object, cases[2].object, cases[3].object,
                               lyingObject, hugeObject, hugeJpeg, wideObject}) {
        ASSERT_EQ(cache.WriteObject(1, object.data(), static_cast<int32_t>(object.size()), 0,
                                    static_cast<int32_t>(object.size())),
                  1);
        ThumbnailCacheSettings s = services_.settings;
        s.format = object[0] == 2 ? kThumbnailFormatJpeg : kThumbnailFormatRaw;
        CQzStretchedExtendedThumbnailInfoObject reader(&cache, s);
        ASSERT_EQ(reader.SetFile(Path("t.bmp").c_str()), 1);
        int64_t size = 7;
        void* dib = nullptr;
        const int64_t largest = LargestBlockDuring([&] { dib = reader.ReadCachedThumbnail(&size); });
        EXPECT_EQ(dib, nullptr);
        EXPECT_EQ(size, 0);
        if (largest >= 0) {
            EXPECT_LT(largest, kSmallBlock) << object.size();
        }
        FreeThumbnail(dib, size);
    }
    // A damaged stamp makes the thumbnail invalid.
    ASSERT_EQ(cache.WriteObject(2, "short", 5, 0, 5), 1);
    CQzStretchedExtendedThumbnailInfoObject again(&cache, services_.settings);
    ASSERT_EQ(again.SetFile(Path("t.bmp").c_str()), 1);
    EXPECT_FALSE(again.IsCachedThumbnailValid());
}

TEST_F(ThumbnailsTest, TwoProcessesShareTheCacheFile) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    auto writeEntries = [&](const char* prefix) {
        CFileRelatedCacheObject cache;
        bool ok = true;
        for (int i = 0; i < 25; ++i) {
            const std::string name = prefix + std::to_string(i);
            ok = ok && cache.SetFile(Path(name).c_str()) == 1;
            ok = ok && cache.WriteObject(1, name.c_str(), static_cast<int32_t>(name.size()), 0,
                                         40 + i) == 1;
            // Growing an object moves it and relinks the chain while the other process writes too.
            ok = ok && cache.WriteObject(2, "stamp", 5, 0, 5) == 1 &&
                 cache.WriteObject(1, "!", 1, 60, 64) == 1;
        }
        return ok;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        char c;
        const bool started = read(go[0], &c, 1) == 1;
        _exit(started && writeEntries("child") ? 0 : 1);
    }
    close(go[0]);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    const bool parentOk = writeEntries("parent");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(parentOk);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    CFileRelatedCacheObject reader;
    for (const char* prefix : {"parent", "child"}) {
        for (int i = 0; i < 25; ++i) {
            const std::string name = prefix + std::to_string(i);
            ASSERT_EQ(reader.SetFile(Path(name).c_str()), 1);
            EXPECT_FALSE(reader.IsNewEntry()) << name;
            EXPECT_EQ(reader.GetObjectSize(1), 64) << name;
            std::string back(name.size(), ' ');
            EXPECT_EQ(reader.ReadObject(1, back.data(), static_cast<int32_t>(back.size()), 0), 1);
            EXPECT_EQ(back, name);
            EXPECT_EQ(reader.GetObjectSize(2), 5) << name;
        }
    }
}

TEST_F(ThumbnailsTest, TwoThreadsShareTheCache) {
    for (int i = 0; i < 6; ++i)
        WriteFile(Path("p" + std::to_string(i) + ".bmp"), BmpFile(200 + 10 * i, 100));
    auto work = [&] {
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 6; ++i) {
                int64_t size = 0;
                void* dib = GetPictureThumbnail(Path("p" + std::to_string(i) + ".bmp").c_str(),
                                                &size, true);
                EXPECT_NE(dib, nullptr);
                FreeThumbnail(dib, size);
            }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    for (int i = 0; i < 6; ++i) {
        const auto wh = CachedSize(Path("p" + std::to_string(i) + ".bmp"));
        EXPECT_EQ(wh.first, 160) << i;
        EXPECT_EQ(wh.second, (160 * 100 * 2 + 200 + 10 * i) / (2 * (200 + 10 * i))) << i;
    }
}

}  // namespace
