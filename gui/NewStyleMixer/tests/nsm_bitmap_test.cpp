/*
 * Builds BMP files byte by byte, has the kit load them and reads the drawn pixels back one at a
 * time. A test writes a changed BmpSpec into a TempFolder, loads it into a record and draws it on
 * a Surface whose fill colour marks the pixels left untouched. BoxRecorder takes the kit's
 * messages meanwhile, so it has to exist before the first load. The draw zoom and both message
 * services are globals shared by all tests, which is why small scope objects set them and put them
 * back. Other tests cover the pool, the 24-bit scaler, quoted text and the warning text.
 */
#include "gui/NewStyleMixer/nsm_bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "core/messages/message_box_ui.h"
#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
#include "gui/NewStyleMixer/tests/bmp_fixture.h"



namespace nsm_bitmap_test {
namespace fs = std::filesystem;

// Records what the kit shows: warning boxes and the skinned box.
struct BoxRecorder : IMixerKitServices, IMessageBoxUi {
    // A file refused for its content lands in warnings, a file that cannot be opened in skinned,
    // so a test can tell the two failures apart.
    std::vector<std::string> warnings, skinned;
    BoxRecorder() {
        // Both services are global pointers to this object. The destructor sets them to null and
        // does not bring back an earlier recorder, so only one may live at a time.
        SetMixerKitServices(this);
        SetMessageBoxUi(this);
    }
    ~BoxRecorder() override {
        SetMixerKitServices(nullptr);
        SetMessageBoxUi(nullptr);
    }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    // Plain boxes are answered but not recorded, so expectations can cover only the other two
    // kinds.
    int ShowPlainMessageBox(const std::string&, const std::string&, unsigned) override { return 1; }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        skinned.push_back(text);
        return 1;
    }
};

// Owns a fresh directory for one test and deletes it with its contents at the end of the scope.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "nsm_bitmap_XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable string. The path
        // copies the result before that local string goes.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The error_code overload reports a failure without throwing, and an exception leaving a
        // destructor would end the whole test program.
        std::error_code e;
        fs::remove_all(path, e);
    }
    // The name may contain folders, such as "c/knob.bmp", and these are created first. The check
    // is an EXPECT because gtest's ASSERT macros need a function that returns void.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const fs::path file = path / name;
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(WriteBytes(file.string(), bytes));
        return file.string();
    }
};

// An off-screen picture of w × h pixels, prefilled with one colour. It owns its DC and bitmap, so
// a copy would release both twice.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    int w, h;
    Surface(int width, int height, COLORREF fill = RGB(1, 2, 3)) : w(width), h(height) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // The bitmap is made to match the screen DC. A new memory DC holds a 1 × 1 monochrome
        // bitmap, and matching that would lose the colours.
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Surface() {
        // The old bitmap goes back first, because GDI does not delete a bitmap properly while it
        // is selected into a DC.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Coordinates must lie inside w × h. GetPixel returns CLR_INVALID elsewhere, which would
    // satisfy an EXPECT_NE against the fill colour.
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

// Sets the global zoom for one block. It ends at 1.0 and not at the earlier zoom, so scopes must
// not be nested.
struct ZoomScope {
    ZoomScope(double x, double y) { NsmZoomX = x, NsmZoomY = y; }
    ~ZoomScope() { NsmZoomX = NsmZoomY = 1.0; }
};

// The colour expected at column x and row y from the top of a Gradient24 picture: (2, 1) gives 90,
// 80, 99. The casts wrap from x = 7 and y = 4 on, so colours repeat in larger pictures.
COLORREF GradientAt(int x, int y) { return RGB(static_cast<uint8_t>(40 * x + 10), static_cast<uint8_t>(60 * y + 20), 99); }

// An indexed picture whose pixel (x, y from the top) is index (x + 2y) mod colours.
BmpSpec Indexed(int w, int h, uint16_t bits, uint32_t headerSize) {
    BmpSpec s;
    s.headerSize = headerSize;
    s.width = w;
    s.height = h;
    s.bits = bits;
    const int colours = 1 << bits;
    // Entries are 0x00RRGGBB, so index 5 is red 65, green 250, blue 35. Green differs for each
    // index, so a wrongly decoded index shows as a wrong colour.
    for (int c = 0; c < colours; ++c) s.table.push_back(static_cast<uint32_t>((c * 13 % 256) << 16 | (255 - c) << 8 | (c * 7 % 256)));
    // BMP rows are padded to whole 4-byte units: 7 pixels of 8 bits are 56 bits, and (56 + 31) /
    // 32 = 2 units make 8 bytes.
    const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    s.pixels.assign(stride * static_cast<size_t>(h), 0);
    for (int row = 0; row < h; ++row) {
        // Rows are stored from the bottom up, so stored row 0 is the picture's last row.
        const int y = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const int index = (x + 2 * y) % colours;
            const size_t bit = static_cast<size_t>(x) * bits;
            uint8_t& b = s.pixels[stride * static_cast<size_t>(row) + bit / 8];
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1
            // by 0. OR keeps the neighbours already packed into the byte.
            b = static_cast<uint8_t>(b | index << (8 - bits - bit % 8));
        }
    }
    return s;
}

// Turns a 0x00RRGGBB table entry into a COLORREF, which has red in the low byte. The index is not
// checked and must lie inside the table.
COLORREF TableColour(const BmpSpec& s, int index) {
    const uint32_t c = s.table[static_cast<size_t>(index)];
    return RGB(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
}

// Drops the load's return code and hands back the record even after a failure, so callers look at
// kind. The caller releases the record with Free.
NsmBitmap* Load(const std::string& path) {
    NsmBitmap* b = NsmBitmapNew();
    NsmBitmapLoadFile(b, path.c_str());
    return b;
}

// Clear empties the record but leaves it usable, as PartsAndTiles relies on. Deleting it is a
// separate step and has to come second.
void Free(NsmBitmap* b) {
    NsmBitmapClear(b);
    delete b;
}

// Run-length pictures 4 × 2 and the indices they decode to, top row first.
BmpSpec Rle8() {
    BmpSpec s = Indexed(4, 2, 8, 40);
    s.compression = 1;
    // A run of four 5s, an end of row, four literal indices and the end of the picture. The first
    // row stored is the bottom one, so the 5s come second in kRle8Indices.
    s.pixels = {4, 5, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1};
    return s;
}
BmpSpec Rle4() {
    BmpSpec s = Indexed(4, 2, 4, 40);
    s.compression = 2;
    // A 4-bit run alternates the two halves of its byte, so 4, 0x12 gives 1, 2, 1, 2. The four
    // literal indices fill just two bytes.
    s.pixels = {4, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 1};
    return s;
}
const int kRle8Indices[2][4] = {{1, 2, 3, 4}, {5, 5, 5, 5}};
const int kRle4Indices[2][4] = {{3, 4, 5, 6}, {1, 2, 1, 2}};


// Every depth in both header forms, top-down rows and both run-length kinds
// load and draw unscaled to the colours written.
TEST(NsmBitmap, EveryDepthAndHeaderLoadsAndDrawsItsColours) {
    BoxRecorder boxes;
    TempFolder folder;
    for (uint32_t header : {12u, 40u}) {
        for (bool topDown : {false, true}) {
            // The 12-byte header stores its height unsigned, so it cannot express top-down rows
            // through a negative height.
            if (header == 12 && topDown) continue;
            NsmBitmap* b = Load(folder.Write("g.bmp", MakeBmp(Gradient24(5, 3, header, topDown))));
            ASSERT_EQ(b->kind, NSM_DIB) << header;
            EXPECT_EQ(b->width, 5);
            EXPECT_EQ(b->height, 3);
            // The surface is larger than the picture, which is drawn one pixel in, so the corner
            // (0, 0) must keep the fill colour.
            Surface s(8, 5);
            NsmDraw(b, s.dc, 1, 1, nullptr, kNsmUnscaled);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) EXPECT_EQ(s.At(1 + x, 1 + y), GradientAt(x, y)) << header << topDown << x << y;
            EXPECT_EQ(s.At(0, 0), RGB(1, 2, 3));
            Free(b);
        }
        for (uint16_t bits : {1, 4, 8}) {
            // Seven pixels leave padding at the end of a row at each of the three depths, so a
            // wrong row length would shift the rows above the bottom one.
            const BmpSpec spec = Indexed(7, 3, bits, header);
            NsmBitmap* b = Load(folder.Write("i.bmp", MakeBmp(spec)));
            ASSERT_EQ(b->kind, NSM_DIB) << header << " " << bits;
            Surface s(7, 3);
            NsmDraw(b, s.dc, 0, 0, nullptr, kNsmUnscaled);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 7; ++x)
                    EXPECT_EQ(s.At(x, y), TableColour(spec, (x + 2 * y) % (1 << bits))) << bits << " " << x << y;
            Free(b);
        }
    }
    const struct { BmpSpec spec; const int (*indices)[4]; } runs[] = {{Rle8(), kRle8Indices}, {Rle4(), kRle4Indices}};
    for (const auto& r : runs) {
        NsmBitmap* b = Load(folder.Write("r.bmp", MakeBmp(r.spec)));
        ASSERT_EQ(b->kind, NSM_DIB);
        Surface s(4, 2);
        NsmDraw(b, s.dc, 0, 0, nullptr, kNsmUnscaled);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(s.At(x, y), TableColour(r.spec, r.indices[y][x])) << x << y;
        Free(b);
    }
    EXPECT_TRUE(boxes.warnings.empty());
}

// Hostile headers are refused with the warning and leave the record empty;
// none of them reads or writes outside its buffers.
TEST(NsmBitmap, HostileHeadersAreRefused) {
    BoxRecorder boxes;
    TempFolder folder;
    // Starts from a new valid picture for each case, so a refusal can come only from the one
    // changed field.
    auto with = [](auto change) {
        BmpSpec s = Gradient24(64, 64);
        change(s);
        return s;
    };
    // The 64 × 64 picture needs 64 × 3 × 64 = 12288 bytes, far more than the 10 claimed in the
    // first case. Huge heights come with both signs, so that a negative one cannot slip past a
    // size limit.
    const struct { const char* what; BmpSpec spec; } cases[] = {
        {"image size 10 for 64 x 64 x 24", with([](BmpSpec& s) { s.sizeImage = 10; })},
        {"colour count 1000", with([](BmpSpec& s) { s.colourCount = 1000; })},
        {"8-bit with 257 colours", [] { BmpSpec s = Indexed(4, 2, 8, 40); s.colourCount = 257; return s; }()},
        {"4-bit with 17 colours", [] { BmpSpec s = Indexed(4, 2, 4, 40); s.colourCount = 17; return s; }()},
        {"width 0", with([](BmpSpec& s) { s.width = 0; })},
        {"width -4", with([](BmpSpec& s) { s.width = -4; })},
        {"height 0", with([](BmpSpec& s) { s.height = 0; })},
        {"huge height", with([](BmpSpec& s) { s.height = 40000; })},
        {"huge top-down height", with([](BmpSpec& s) { s.height = -40000; })},
        {"16 bits", with([](BmpSpec& s) { s.bits = 16; })},
        {"32 bits", with([](BmpSpec& s) { s.bits = 32; })},
        {"bit fields", with([](BmpSpec& s) { s.compression = 3; })},
        {"RLE8 on 24 bits", with([](BmpSpec& s) { s.compression = 1; })},
        {"header 64", with([](BmpSpec& s) { s.headerSize = 64; })},
        {"header 0", with([](BmpSpec& s) { s.headerSize = 0; })},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the count of 1 below means exactly one warning for this file.
        boxes.warnings.clear();
        const std::string path = folder.Write("h.bmp", MakeBmp(c.spec));
        NsmBitmap* b = NsmBitmapNew();
        EXPECT_EQ(NsmBitmapLoadFile(b, path.c_str()), 0) << c.what;
        EXPECT_EQ(b->kind, NSM_EMPTY) << c.what;
        ASSERT_EQ(boxes.warnings.size(), 1u) << c.what;
        EXPECT_EQ(boxes.warnings[0], path + " is not a Legitimate DIB File!") << c.what;
        Free(b);
    }
}

// Run-length data that runs past the picture stays inside it; run data the
// file does not hold reports "Could not load RLE!" and empties the record;
// uncompressed pixels the file lacks leave kind 1 that draws nothing.
TEST(NsmBitmap, ShortAndOverlongPixelData) {
    BoxRecorder boxes;
    TempFolder folder;
    BmpSpec past = Rle8();
    // The nine literal bytes carry a pad byte to make their count even. No end marker follows, so
    // decoding has to stop where the data ends.
    past.pixels = {255, 7, 0, 2, 200, 200, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0};  // runs, a delta and a literal beyond the edges
    NsmBitmap* b = Load(folder.Write("past.bmp", MakeBmp(past)));
    EXPECT_EQ(b->kind, NSM_DIB);
    // Two columns wider than the picture, so pixel (4, 1) shows that the run of 255 was cut at
    // width 4.
    Surface s(6, 3);
    NsmDraw(b, s.dc, 0, 0, nullptr, kNsmUnscaled);
    EXPECT_EQ(s.At(3, 1), TableColour(past, 7));  // bottom row filled by the first run
    EXPECT_EQ(s.At(4, 1), RGB(1, 2, 3));
    Free(b);

    BmpSpec cut = Rle8();
    // The header claims 400 bytes where the file has 12. The header itself is accepted, and the
    // failure comes only when the run data is read.
    cut.sizeImage = 400;  // more run data than the file holds
    b = Load(folder.Write("cut.bmp", MakeBmp(cut)));
    EXPECT_EQ(b->kind, NSM_EMPTY);
    EXPECT_EQ(b->dib, nullptr);
    ASSERT_EQ(boxes.warnings.size(), 1u);
    EXPECT_EQ(boxes.warnings[0], "Could not load RLE!");

    std::vector<uint8_t> shortFile = MakeBmp(Gradient24(8, 8));
    // Cuts into the 192 bytes of pixels and leaves the headers whole, so the load still returns 1.
    shortFile.resize(shortFile.size() - 10);
    NsmBitmap* noPixels = NsmBitmapNew();
    EXPECT_EQ(NsmBitmapLoadFile(noPixels, folder.Write("short.bmp", shortFile).c_str()), 1);
    EXPECT_EQ(noPixels->kind, NSM_DIB);
    Surface t(8, 8);
    NsmDraw(noPixels, t.dc, 0, 0, nullptr, kNsmUnscaled);
    NsmDraw(noPixels, t.dc, 0, 0, nullptr, 0);
    EXPECT_EQ(t.At(3, 3), RGB(1, 2, 3));
    // Still the one warning from the cut run data: missing uncompressed pixels are not reported.
    EXPECT_EQ(boxes.warnings.size(), 1u);
    Free(b);
    Free(noPixels);

    // A missing file is reported through the skinned box and not as a warning. The record stays
    // allocated and still has to be freed.
    EXPECT_EQ(NsmBitmapLoadFile(b = NsmBitmapNew(), (folder.path / "missing.bmp").c_str()), 0);
    ASSERT_EQ(boxes.skinned.size(), 1u);
    EXPECT_EQ(boxes.skinned[0], "Can't open bitmapfile " + (folder.path / "missing.bmp").string());
    Free(b);
}

// Every prefix of every fixture and a fixed-seed run of mutations load to a
// record that is empty or whole, and draw at zoom 1 and 0.5 within bounds.
TEST(NsmBitmap, TruncationSweepAndMutationsStayBounded) {
    BoxRecorder boxes;
    TempFolder folder;
    const std::vector<std::vector<uint8_t>> fixtures = {
        MakeBmp(Gradient24(5, 3)), MakeBmp(Gradient24(3, 2, 12)), MakeBmp(Gradient24(4, 3, 40, true)),
        MakeBmp(Indexed(9, 2, 1, 40)), MakeBmp(Indexed(5, 3, 4, 12)), MakeBmp(Indexed(3, 3, 8, 40)),
        MakeBmp(Rle8()), MakeBmp(Rle4())};
    Surface s(12, 8);
    const std::string path = (folder.path / "x.bmp").string();
    auto exercise = [&](const std::vector<uint8_t>& bytes) {
        // ASSERT leaves only this lambda, so the sweep goes on with the next file.
        ASSERT_TRUE(WriteBytes(path, bytes));
        NsmBitmap* b = Load(path);
        EXPECT_TRUE(b->kind == NSM_EMPTY || b->kind == NSM_DIB);
        NsmDraw(b, s.dc, 0, 0, nullptr, kNsmUnscaled);
        // RGB(10, 20, 99) is GradientAt(0, 0), so the gradient pictures really contain the key.
        // The kind check comes before this call because setting a key can change kind.
        NsmSetKeyColour(b, RGB(10, 20, 99));
        NsmDraw(b, s.dc, 0, 0, nullptr, kNsmGrey);
        {
            ZoomScope zoom(0.5, 0.5);
            NsmDraw(b, s.dc, 1, 1, nullptr, 0);
            const RECT part{1, 1, 3, 2};
            NsmDrawPart(b, s.dc, 1, 1, &part, 0);
        }
        Free(b);
    };
    // The prefixes start with an empty file and stop one byte short of the whole one.
    for (const auto& f : fixtures)
        for (size_t n = 0; n < f.size(); ++n) exercise(std::vector<uint8_t>(f.begin(), f.begin() + static_cast<long>(n)));
    // The raw output of mt19937 is fixed by the C++ standard, so a failing round repeats with any
    // library. The 400 rounds give each of the eight fixtures 50 turns.
    std::mt19937 random(116);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes = fixtures[static_cast<size_t>(round) % fixtures.size()];
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        exercise(bytes);
    }
}

// The pool finds a name once: the second search does not look at the disk.
// Folders are taken in order, "/" or "\" ends a folder, long folders are
// found whole and names over 259 bytes are not found.
TEST(NsmBitmapPool, SearchPathAndOneLoadPerName) {
    BoxRecorder boxes;
    TempFolder folder;
    const std::string c = folder.Write("c/knob.bmp", MakeBmp(Gradient24(2, 2)));
    fs::create_directories(folder.path / "a");
    fs::create_directories(folder.path / "b");
    NsmBitmapPool pool;
    // Folders a and b exist but lack the file, so the search must go on to the third. Its closing
    // "/" must not be doubled, as the result is compared with c exactly.
    const std::string path = (folder.path / "a").string() + ";" + (folder.path / "b").string() + ";" +
                             (folder.path / "c").string() + "/";
    NsmPoolInit(&pool, path.c_str());
    EXPECT_EQ(NsmFindCandidate(pool.searchPath, "knob.bmp"), c);
    NsmBitmap* first = NsmPoolFind(&pool, "knob.bmp", 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, NSM_DIB);
    EXPECT_EQ(first->userWord, 7);
    // With the file gone, the second search can succeed only from memory.
    fs::remove(c);
    EXPECT_EQ(NsmPoolFind(&pool, "knob.bmp", 0), first);
    EXPECT_EQ(pool.count, 1);
    EXPECT_EQ(NsmPoolFind(&pool, "Knob.bmp", 0), nullptr);  // exact names in memory and outside program data

    // Windows-style folder ends; a 300-character folder is found whole.
    std::string deep = folder.path.string();
    while (deep.size() < 300) deep += "/" + std::string(40, 'd');
    // The folder is built from 40-character names, so the whole path passes 300 characters while
    // each part stays within the usual limit for one name.
    const std::string far = (fs::path(deep) / "far.bmp").string();
    fs::create_directories(deep);
    ASSERT_TRUE(WriteBytes(far, MakeBmp(Gradient24(2, 2))));
    EXPECT_EQ(NsmFindCandidate("nowhere;" + deep, "far.bmp"), far);
    std::string backslashed = deep + "\\";
    EXPECT_EQ(NsmFindCandidate(backslashed, "far.bmp"), far);
    // Too long a name or candidate: not found, never cut.
    EXPECT_EQ(NsmFindCandidate(deep, std::string(260, 'n').c_str()), "");
    EXPECT_EQ(NsmFindCandidate(deep + "/" + std::string(5000, 'x'), "far.bmp"), "");

    // A failed entry stays and is not tried again.
    folder.Write("a/bad.bmp", {1, 2, 3});
    NsmBitmap* bad = NsmPoolFind(&pool, "bad.bmp", 0);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->kind, NSM_EMPTY);
    EXPECT_EQ(boxes.warnings.size(), 1u);
    EXPECT_EQ(NsmPoolFind(&pool, "bad.bmp", 0), bad);
    EXPECT_EQ(boxes.warnings.size(), 1u);
    // Only knob.bmp and bad.bmp are counted: a name that is not found adds no entry, a file that
    // fails to load does.
    EXPECT_EQ(pool.count, 2);
    // The pool owns its records, so the test does not call Free on them, and first and bad must
    // not be used after this.
    NsmPoolFreeAll(&pool);
    EXPECT_EQ(pool.count, 0);
    EXPECT_EQ(NsmPoolFind(nullptr, "x", 0), nullptr);
}

// Keyed and grey pictures draw pixel by pixel at zoom 1; scaled they draw
// opaque through the scaler; kind 4 ANDs.
TEST(NsmBitmap, KeyedGreyScaledAndAndDrawing) {
    BoxRecorder boxes;
    TempFolder folder;
    BmpSpec spec = Gradient24(4, 4);
    // The bytes of a pixel are stored blue, green, red, and the first three belong to the bottom
    // row's left end.
    spec.pixels[0] = 0xFF, spec.pixels[1] = 0x00, spec.pixels[2] = 0xFF;  // bottom-left pixel magenta
    NsmBitmap* b = NsmSetKeyColour(Load(folder.Write("k.bmp", MakeBmp(spec))), static_cast<COLORREF>(-1));
    EXPECT_EQ(b->kind, NSM_DIB_KEYED);
    {
        Surface s(4, 4);
        NsmDraw(b, s.dc, 0, 0, nullptr, 0);
        EXPECT_EQ(s.At(0, 3), RGB(1, 2, 3));  // key left the destination
        EXPECT_EQ(s.At(1, 3), GradientAt(1, 3));
        NsmDraw(b, s.dc, 0, 0, nullptr, kNsmGrey);
        const COLORREF g = GradientAt(2, 1);
        // The three channels are averaged and rounded down: (90 + 80 + 99) / 3 = 89.
        const auto v = static_cast<uint8_t>(((g & 0xFF) + (g >> 8 & 0xFF) + (g >> 16 & 0xFF)) / 3);
        EXPECT_EQ(s.At(2, 1), RGB(v, v, v));
    }
    {
        ZoomScope zoom(0.5, 0.5);
        Surface s(4, 4);
        NsmDraw(b, s.dc, 0, 0, nullptr, 0);
        EXPECT_NE(s.At(0, 1), RGB(1, 2, 3));  // drawn opaque: even the key corner
        EXPECT_EQ(s.At(2, 2), RGB(1, 2, 3));  // 2 × 2 target only
        // Target row 0 is the second from the bottom of two rows, so it takes source row 2 counted
        // from the bottom, which is y = 1. Column 1 takes column 2.
        EXPECT_EQ(s.At(1, 0), GradientAt(2, 1));  // rows scale from the bottom row up
    }
    // The kind is switched by hand on the record already loaded.
    b->kind = NSM_DIB_AND;
    {
        ZoomScope zoom(2.0, 2.0);
        // The fill keeps red's high half, green's low half and all of blue. The source 50, 80, 99
        // becomes 48, 0, 99, which differs from both a plain copy and the fill.
        Surface s(8, 8, RGB(0xF0, 0x0F, 0xFF));
        NsmDraw(b, s.dc, 0, 0, nullptr, 0);
        const COLORREF g = GradientAt(1, 1);
        EXPECT_EQ(s.At(2, 2), (g & RGB(0xF0, 0x0F, 0xFF)));
    }
    Free(b);
    NsmDraw(nullptr, nullptr, 0, 0, nullptr, 0);
    EXPECT_EQ(NsmSetKeyColour(nullptr, 0), nullptr);
}

// Parts: clipped to the picture, nothing for a negative edge or a zoom
// below 0.1, scaled parts meeting without gaps; tiles cut at their end.
TEST(NsmBitmap, PartsAndTiles) {
    BoxRecorder boxes;
    TempFolder folder;
    NsmBitmap* b = Load(folder.Write("p.bmp", MakeBmp(Gradient24(4, 3))));
    {
        Surface s(10, 10);
        // Clipped to the 4 × 3 picture this leaves columns 1 to 3 and rows 1 to 2. Their last
        // pixel lands at (2, 1), and column 3 and row 2 of the surface stay untouched.
        const RECT big{1, 1, 20, 20};
        NsmDrawPart(b, s.dc, 0, 0, &big, kNsmUnscaled);
        EXPECT_EQ(s.At(0, 0), GradientAt(1, 1));
        EXPECT_EQ(s.At(2, 1), GradientAt(3, 2));
        EXPECT_EQ(s.At(3, 0), RGB(1, 2, 3));
        EXPECT_EQ(s.At(0, 2), RGB(1, 2, 3));
        const RECT negative{-1, 0, 2, 2};
        Surface t(10, 10);
        NsmDrawPart(b, t.dc, 0, 0, &negative, kNsmUnscaled);
        EXPECT_EQ(t.At(0, 0), RGB(1, 2, 3));
        // One axis below 0.1 is enough to suppress the draw, although the other is at 1.0.
        ZoomScope zoom(0.09, 1.0);
        NsmDrawPart(b, t.dc, 0, 0, &big, 0);
        EXPECT_EQ(t.At(0, 0), RGB(1, 2, 3));
    }
    {
        ZoomScope zoom(1.5, 1.5);
        Surface s(12, 6);
        const RECT left{0, 0, 1, 3};
        const RECT right{1, 0, 4, 3};
        // If only the width were scaled, 1 × 1.5 cut to 1 would leave column 2 empty between the
        // two parts.
        NsmDrawPart(b, s.dc, 1, 0, &left, 0);   // 1.5 .. 3 → columns 1 and 2
        NsmDrawPart(b, s.dc, 2, 0, &right, 0);  // 3 .. 7.5 → columns 3 to 6
        EXPECT_EQ(s.At(0, 0), RGB(1, 2, 3));
        for (int x = 1; x < 7; ++x) EXPECT_NE(s.At(x, 0), RGB(1, 2, 3)) << x;
        EXPECT_EQ(s.At(7, 0), RGB(1, 2, 3));
    }
    // The same record is loaded again below, so its first picture has to be released here.
    NsmBitmapClear(b);
    BmpSpec ten = Gradient24(5, 1);
    ten.width = 10;
    ten.pixels.assign(32, 0);
    // Only the red byte is set, to the column number plus one, so a drawn pixel tells which column
    // of the tile it came from.
    for (int x = 0; x < 10; ++x) ten.pixels[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(x + 1);
    NsmBitmapLoadFile(b, folder.Write("t.bmp", MakeBmp(ten)).c_str());
    Surface s(30, 1);
    // Tiles start at columns 0, 10 and 20. The third is cut after five columns, so column 24 shows
    // red 5 and column 25 keeps the fill.
    NsmTile(b, s.dc, 0, 25, 0, nullptr);
    EXPECT_EQ(s.At(0, 0), RGB(1, 0, 0));
    EXPECT_EQ(s.At(10, 0), RGB(1, 0, 0));
    EXPECT_EQ(s.At(20, 0), RGB(1, 0, 0));
    EXPECT_EQ(s.At(24, 0), RGB(5, 0, 0));
    EXPECT_EQ(s.At(25, 0), RGB(1, 2, 3));
    NsmTile(b, s.dc, 5, 5, 0, nullptr);
    Free(b);
}

// The scaler refuses what it cannot read and scales 24-bit rows bilinearly;
// 1:1 copies rows exactly.
TEST(NsmBitmap, ScalerRefusalsAndGoldens) {
    BITMAPINFOHEADER src{};
    const RECT r2{0, 0, 2, 1};
    NsmDib24HeaderForRect(&r2, &src);
    // Two pixels take 6 bytes, padded to a row of 8.
    uint8_t srcBits[8] = {0, 0, 0, 100, 200, 40, 0, 0};
    BITMAPINFOHEADER dst{};
    uint8_t* out = NsmNewDib24(&dst, 4, 1);
    ASSERT_NE(out, nullptr);
    BITMAPINFOHEADER core = src;
    core.biSize = 12;
    BITMAPINFOHEADER rle = src;
    rle.biCompression = 1;
    EXPECT_EQ(NsmScaleDib24(&core, srcBits, &dst, out, 0, 0, 4, 1, 0), 0);
    EXPECT_EQ(NsmScaleDib24(&rle, srcBits, &dst, out, 0, 0, 4, 1, 0), 0);
    EXPECT_EQ(NsmScaleDib24(&src, srcBits, &dst, out, 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(NsmScaleDib24(&src, srcBits, &dst, out, 0, 0, 4, 0, 0), 0);
    BITMAPINFOHEADER eight = src;
    eight.biBitCount = 8;
    // Runs before the first real scaling, which sets out[3] to 50 and would hide that nothing was
    // drawn here.
    EXPECT_EQ(NsmScaleDib24(&eight, srcBits, &dst, out, 0, 0, 4, 1, 0), 1);
    EXPECT_EQ(out[3], 0);  // accepted, not drawn
    ASSERT_EQ(NsmScaleDib24(&src, srcBits, &dst, out, 0, 0, 4, 1, 0), 1);
    // Four target pixels sample the source at 0, 0.5, 1 and 1.5. The second is the halfway mix 50,
    // 100, 20, and the last repeats the edge pixel, as nothing lies beyond it.
    const uint8_t golden[12] = {0, 0, 0, 50, 100, 20, 100, 200, 40, 100, 200, 40};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], golden[i]) << i;
    // Placement beyond the target is cut, never written outside.
    EXPECT_EQ(NsmScaleDib24(&src, srcBits, &dst, out, 3, 0, 4, 1, 0), 1);
    // Rows -5 to 3 are asked for and only row 0 exists in the target.
    EXPECT_EQ(NsmScaleDib24(&src, srcBits, &dst, out, 0, -5, 4, 9, 0), 1);
    CountedFree(out);
    EXPECT_EQ(NsmNewDib24(&dst, 0, 3), nullptr);
}

// The count covers leading blanks, both quotes and one character after the closing quote, if there
// is one: two blanks, four characters of "ab" with quotes and a space make 7. An unclosed text
// counts up to its end, and without a quote the result is 0.
TEST(NsmBitmap, QuotedTextNeverCountsPastTheEnd) {
    const struct { const char* text; int consumed; const char* copied; } cases[] = {
        {"\"Name\"", 6, "Name"},        {"\"Name\",next", 7, "Name"}, {"  \"ab\" x", 7, "ab"},
        {"\"unclosed", 9, "unclosed"}, {"no quote", 0, ""},           {"\"\"", 2, ""},
    };
    for (const auto& c : cases) {
        // Prefilled, so the empty results prove that the buffer is ended even when nothing is
        // copied.
        char buffer[16] = "junk";
        EXPECT_EQ(ReadQuotedText(c.text, buffer, sizeof buffer), c.consumed) << c.text;
        EXPECT_STREQ(buffer, c.copied) << c.text;
    }
    char small[4];
    // A small buffer shortens only the copy, to three characters and the terminator. The count
    // still covers all 8 characters, so a caller can continue behind the text.
    EXPECT_EQ(ReadQuotedText("\"abcdef\"", small, sizeof small), 8);
    EXPECT_STREQ(small, "abc");
}

// The warning box's text is cut to 127 bytes at a character boundary.
TEST(NsmBitmap, WarningTextIsCutAtACharacter) {
    BoxRecorder boxes;
    std::string path(125, 'p');
    path += "\xC3\xA4\xC3\xA4";  // "ää" across byte 127
    MixerWarningBox("%s is not a Legitimate DIB File!", path.c_str());
    ASSERT_EQ(boxes.warnings.size(), 1u);
    // 125 + 2 = 127 bytes, so the first two-byte letter fits whole, and the second is dropped
    // along with the rest of the message.
    EXPECT_EQ(boxes.warnings[0], std::string(125, 'p') + "\xC3\xA4");
}

}  // namespace nsm_bitmap_test
