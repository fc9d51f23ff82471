/*
 * Checks the video mixes byte for byte, against each other and against values worked out by hand.
 * A scene of random bitmaps is copied twice, one mix runs on both copies under two settings (plain
 * or vector rows, one band or eight), and the two scenes must come out equal. Other tests give the
 * mixes or the dispatcher chosen pixels, volumes, regions and flags, then look at the return code,
 * the trace lines and the pixels that must stay. The row variant, the band count and the trace
 * sink outlast a single call, so the tests that set them also put them back. The last test reads
 * and switches mix modes without touching pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/kernels/pixel_kernels.h"
#include "engine/video/mixing/band_workers.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/mixing/mix_primitives.h"
#include "engine/video/mixing/mix_rows.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "platform/pixels/vector_kernels.h"

namespace {

using vidcraft::video::kernels::ForceKernelVariant;
using vidcraft::video::kernels::KernelVariant;

// A bottom-up bitmap with its own pixels.
struct MixBitmap {
    BitmapInfoHeader h{};
    std::vector<uint8_t> bits;
    MixBitmap() = default;
    MixBitmap(int w, int rows, int bitCount, uint32_t seed) {
        // The positive height is what makes the rows bottom-up. The image size field stays 0, so
        // the buffer length comes from the width, the bit count and the rows.
        h = BitmapInfoHeader{40, w, rows, 1, static_cast<uint16_t>(bitCount), kBiRgb, 0, 0, 0, 0, 0};
        // Rows are padded to four bytes: 37 pixels of 24 bits are 888 bits, (888 + 31) / 32 * 4 =
        // 112 bytes, of which the last one is padding.
        bits.resize(static_cast<size_t>((w * bitCount + 31) / 32 * 4) * rows);
        std::mt19937 rng(seed);
        // The padding is filled too. Since scenes are compared by whole buffers, a mix that writes
        // past the end of a row changes a compared byte.
        for (auto& b : bits) b = static_cast<uint8_t>(rng());
    }
    size_t Row() const { return static_cast<size_t>((h.biWidth * h.biBitCount + 31) / 32 * 4); }
    // Pixel (x, y) in top-down coordinates.
    uint8_t* At(int x, int y) { return bits.data() + (h.biHeight - 1 - y) * Row() + x * h.biBitCount / 8; }
    // The cast only reaches the address arithmetic of the overload above, which writes nothing
    // itself.
    const uint8_t* At(int x, int y) const { return const_cast<MixBitmap*>(this)->At(x, y); }
};

// Every bitmap one case may touch: colours, alphas, a matte and a 32-bit source.
struct MixScene {
    // The constructor gives these bitmaps consecutive seeds, so no two of them start from the same
    // random stream. The 8-bit plane is the destination of the cases that write a single channel.
    MixBitmap d, s, a, da, matte, rgba, mask, plane;
    // Handed to the cross-fade as its "destination alpha is valid" flag. The mix may set it, so it
    // counts as output in the comparison below.
    bool flag = false;
    MixScene(int w, int rows, uint32_t seed)
        : d(w, rows, 24, seed), s(w, rows, 24, seed + 1), a(w, rows, 8, seed + 2), da(w, rows, 8, seed + 3),
          matte(w, rows, 24, seed + 4), rgba(w, rows, 32, seed + 5), mask(w, rows, 8, seed + 6),
          plane(w, rows, 8, seed + 7) {
        // Grey sources and saturated colours reach every branch of the keys.
        std::mt19937 rng(seed + 8);
        // About three pixels in four are overwritten; the default branch leaves the noise. Bytes
        // are in blue, green, red order, so case 1 gives nearly pure blue and case 2 nearly pure
        // green, with the other two channels equal and below 40.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = s.At(x, y);
                switch (rng() % 4) {
                    case 0: p[0] = p[1] = p[2] = static_cast<uint8_t>(rng()); break;
                    case 1: p[0] = 255, p[1] = p[2] = static_cast<uint8_t>(rng() % 40); break;
                    case 2: p[1] = 250, p[0] = p[2] = static_cast<uint8_t>(rng() % 40); break;
                    default: break;
                }
            }
    }
    // Compares the bitmaps that the cases write. The source is among them because the relief case
    // also passes it as the place for its result rows. The alpha, matte, 32-bit source and mask
    // are inputs and are left out.
    bool operator==(const MixScene& o) const {
        return d.bits == o.d.bits && s.bits == o.s.bits && da.bits == o.da.bits && plane.bits == o.plane.bits &&
               flag == o.flag;
    }
};

// Keying parameters: transparent range, blue, black, white, green, alpha, relief.
const int32_t kMixParams[18] = {20, 90, 10, 200, 30, 120, 50, 10, 90, 80, 100, 70, 30, 0, 20, 80, 40, 2};
// The same values with the first eight pairs swapped, so 20..90 becomes 90..20. The keys then meet
// bounds in both orders; the last pair, 40 and 2, stays as it is.
const int32_t kMixParamsReversed[18] = {90, 20, 200, 10, 120, 30, 10, 50, 80, 90, 70, 100, 0, 30, 80, 20, 40, 2};

using MixCase = std::function<void(MixScene&, const DibRect&, int32_t level)>;

// The name only serves the failure message. The two parameter sets of a key mode share one name.
struct NamedMixCase {
    const char* name;
    MixCase run;
};

// Turns one level into two volumes. Level 0 gives 255 and 0, level 128 gives 192 and 128, level
// 256 gives 128 and 255. Sums above 256, such as 192 + 128 = 320, reach the branch that scales
// both volumes down. The caps at 255 matter because a volume of 256 makes the cross-fade return
// early with S_FALSE.
HRESULT FadeCase(MixScene& c, const DibRect& r, int32_t level, bool sourceAlpha, bool destAlpha, bool flag) {
    // Set before the call, so that both copies of a scene enter the mix with the same flag
    // whatever an earlier case left there.
    c.flag = flag;
    const uint32_t n = static_cast<uint32_t>(std::min(255, 256 - level / 2)), m = static_cast<uint32_t>(std::min(255, level));
    // An absent alpha is passed as a null header together with null bits, never as one without the
    // other.
    return CrossFade(&c.d.h, c.d.bits.data(), r, destAlpha ? &c.da.h : nullptr, destAlpha ? c.da.bits.data() : nullptr,
                     &c.flag, n, &c.s.h, c.s.bits.data(), r, sourceAlpha ? &c.a.h : nullptr,
                     sourceAlpha ? c.a.bits.data() : nullptr, m);
}

// Builds the list that the vector test and the band test share, so a mix added here is covered by
// both. The level is folded into whatever a mix takes: the relief threshold is level % 60, so 256
// gives 16. The matte, ghost and water cases ignore the region and work on the whole frame. The
// relief case may pass the source as its own output because the result rows are finished in
// scratch memory before they are copied out.
std::vector<NamedMixCase> MixCases() {
    std::vector<NamedMixCase> cases = {
        {"stamp", [](MixScene& c, const DibRect& r, int32_t l) { StampMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), r, l); }},
        {"add", [](MixScene& c, const DibRect& r, int32_t l) { AddMix(&c.s.h, c.d.bits.data(), c.s.bits.data(), nullptr, r, l); }},
        {"add with alpha", [](MixScene& c, const DibRect& r, int32_t l) { AddMix(&c.s.h, c.d.bits.data(), c.s.bits.data(), c.a.bits.data(), r, l); }},
        {"alpha straight", [](MixScene& c, const DibRect& r, int32_t l) { AlphaMix(&c.d.h, c.d.bits.data(), r, &c.s.h, c.s.bits.data(), r, &c.a.h, c.a.bits.data(), l, 256, false, false); }},
        {"alpha premultiplied limited", [](MixScene& c, const DibRect& r, int32_t l) { AlphaMix(&c.d.h, c.d.bits.data(), r, &c.s.h, c.s.bits.data(), r, &c.a.h, c.a.bits.data(), l, 256, true, true); }},
        {"alpha premultiplied wrapped", [](MixScene& c, const DibRect& r, int32_t l) { AlphaMix(&c.d.h, c.d.bits.data(), r, &c.s.h, c.s.bits.data(), r, &c.a.h, c.a.bits.data(), l, 256, true, false); }},
        {"rgba", [](MixScene& c, const DibRect& r, int32_t l) { StraightRgbaMix(&c.d.h, c.d.bits.data(), r, &c.rgba.h, c.rgba.bits.data(), r, l); }},
        {"matte", [](MixScene& c, const DibRect&, int32_t l) { MatteMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), c.matte.bits.data(), l % 50, 100 - l % 30); }},
        // Equal bounds: a one-step ramp, the steepest weight there is.
        {"matte in one step", [](MixScene& c, const DibRect&, int32_t l) { MatteMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), c.matte.bits.data(), 40 + l % 7, 40 + l % 7); }},
        {"cross-fade", [](MixScene& c, const DibRect& r, int32_t l) { FadeCase(c, r, l, false, false, false); }},
        {"cross-fade both alphas", [](MixScene& c, const DibRect& r, int32_t l) { FadeCase(c, r, l, true, true, true); }},
        {"cross-fade both alphas, destination blank", [](MixScene& c, const DibRect& r, int32_t l) { FadeCase(c, r, l, true, true, false); }},
        {"cross-fade source alpha", [](MixScene& c, const DibRect& r, int32_t l) { FadeCase(c, r, l, true, false, false); }},
        {"cross-fade destination alpha", [](MixScene& c, const DibRect& r, int32_t l) { FadeCase(c, r, l, false, true, true); }},
        {"add 8-bit", [](MixScene& c, const DibRect& r, int32_t) { AddMix8Bit(&c.plane.h, c.plane.bits.data(), r, &c.a.h, c.a.bits.data(), r); }},
        {"luma matte", [](MixScene& c, const DibRect& r, int32_t l) { ApplyLumaMatteToAlpha(&c.plane.h, c.plane.bits.data(), &c.matte.h, c.matte.bits.data(), l % 40, 90, r); }},
        {"luma matte reversed bounds", [](MixScene& c, const DibRect& r, int32_t) { ApplyLumaMatteToAlpha(&c.plane.h, c.plane.bits.data(), &c.matte.h, c.matte.bits.data(), 70, 30, r); }},
        {"fill colour", [](MixScene& c, const DibRect& r, int32_t l) { FillColorThroughMask(&c.d.h, c.d.bits.data(), r, 0x00C08040u + static_cast<uint32_t>(l), &c.mask.h, c.mask.bits.data()); }},
        {"fill value", [](MixScene& c, const DibRect& r, int32_t l) { FillValueThroughMask(&c.plane.h, c.plane.bits.data(), r, static_cast<uint8_t>(l * 7), &c.mask.h, c.mask.bits.data()); }},
        {"relief", [](MixScene& c, const DibRect& r, int32_t l) { ReliefMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), c.s.bits.data(), r, l % 60, 1); }},
        {"ghost", [](MixScene& c, const DibRect&, int32_t) { RemapMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), GRAPHIC2_GHOST); }},
        {"water", [](MixScene& c, const DibRect&, int32_t) { RemapMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), GRAPHIC2_WATER); }},
    };
    const struct {
        const char* name;
        uint32_t mode;
    } keys[] = {{"blue box", GRAPHIC_BLUE_BOX}, {"green box", GRAPHIC_GREEN_BOX}, {"white box", GRAPHIC_WHITE_KEYING},
                {"black box", GRAPHIC_BLACK_KEYING}, {"transparent", GRAPHIC_COLOR_KEYING}};
    for (const auto& k : keys) {
        // Copied out of the table because the closures outlive it: capturing the loop variable by
        // reference would leave them reading a dead array once the function returns.
        const uint32_t mode = k.mode;
        // Two cases for each mode, one with the bounds in their usual order and one with them
        // swapped.
        cases.push_back({k.name, [mode](MixScene& c, const DibRect& r, int32_t l) { KeyMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), r, l, mode, kMixParams); }});
        cases.push_back({k.name, [mode](MixScene& c, const DibRect& r, int32_t l) { KeyMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), r, l, mode, kMixParamsReversed); }});
    }
    return cases;
}

// Picks a region that lies inside the frame and is at least one pixel wide and high, with right
// and bottom exclusive. For a width of 8 and left = 5, w - left is 3, so right is 6, 7 or 8.
// Neither size may be 0, since each is a divisor here. A region of one row is possible, and the
// relief returns from it without doing anything.
DibRect RandomRegion(std::mt19937& rng, int w, int rows) {
    const int left = static_cast<int>(rng() % static_cast<unsigned>(w));
    const int top = static_cast<int>(rng() % static_cast<unsigned>(rows));
    const int right = left + 1 + static_cast<int>(rng() % static_cast<unsigned>(w - left));
    const int bottom = top + 1 + static_cast<int>(rng() % static_cast<unsigned>(rows - top));
    return {left, top, right, bottom};
}

// Puts the automatic choice of rows back when the test's scope ends, including when a failed
// ASSERT leaves the test early. Without it the last forced variant would stay in force for the
// tests that follow.
class MixVariantGuard {
public:
    ~MixVariantGuard() { ForceKernelVariant(KernelVariant::Auto); }
};

}  // namespace

// Every mix on every instruction set gives the plain formula's bytes, for
// whole frames and random regions of odd and even widths and for the levels
// at the ends and the middle of the range.
TEST(MixPrimitives, VectorRowsGiveThePlainBytesForEveryMixLevelAndRegion) {
    MixVariantGuard guard;
    const auto cases = MixCases();
    // The whole comparison repeats for each instruction set, and the set's name goes into the
    // failure message.
    vidcraft::pixels::vector::ForEachInstructionSet([&](const char* set) {
        for (const auto& [w, rows] : {std::pair{37, 5}, std::pair{8, 4}}) {
            // Seeded from the size alone (37 * 31 + 5 = 1152), so the regions are the same for
            // each instruction set and a failure can be repeated.
            std::mt19937 rng(static_cast<uint32_t>(w * 31 + rows));
            std::vector<DibRect> regions = {{0, 0, w, rows}};
            // Three random regions join the whole frame. With five levels and two sizes that makes
            // 2 * 5 * 4 = 40 starting scenes per instruction set.
            for (int i = 0; i < 3; ++i) regions.push_back(RandomRegion(rng, w, rows));
            for (const int32_t level : {0, 1, 128, 255, 256}) {
                for (const DibRect& r : regions) {
                    // Built once for all the cases of this level and region, as filling the
                    // bitmaps costs more than copying them. It is const, so a case can't change
                    // what the next one starts from.
                    const MixScene start(w, rows, static_cast<uint32_t>(level + r.left * 7 + r.top));
                    for (const auto& c : cases) {
                        // The mixes work in place, so each variant needs its own copy of the same
                        // start.
                        MixScene plain = start, vec = start;
                        // The variant must be forced before each run, because the previous case
                        // left the vector rows selected.
                        ForceKernelVariant(KernelVariant::Plain);
                        c.run(plain, r, level);
                        ForceKernelVariant(KernelVariant::Vector);
                        c.run(vec, r, level);
                        EXPECT_TRUE(plain == vec) << c.name << " on " << set << ", " << w << "x" << rows << ", level "
                                                  << level << ", region " << r.left << "," << r.top << "," << r.right
                                                  << "," << r.bottom;
                    }
                }
            }
        }
    });
}

// The alpha rows split their 24-bit weights into 16-bit halves with carries:
// every alpha against every destination byte, for sources across the range.
TEST(MixPrimitives, AlphaRowsAgreeForEveryAlphaAndDestinationByte) {
    using namespace vidcraft::video::mixing;
    std::vector<uint8_t> alpha(256), plain(3 * 256), vec(3 * 256);
    // Pixel x carries alpha x, so one row of 256 pixels covers the full range of alphas.
    for (int i = 0; i < 256; ++i) alpha[i] = static_cast<uint8_t>(i);
    // Each destination byte's row and each source's row, made once for every case.
    std::vector<std::vector<uint8_t>> destinations(256, std::vector<uint8_t>(3 * 256)), sources;
    for (int d = 0; d < 256; ++d)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = destinations[d].data() + 3 * x;
            // Red gets the complement, so a single row tests two destination values: for d = 10,
            // blue and green are 10 and red is 245. It also keeps the channels apart, so a row
            // that mixes them up would show.
            p[0] = static_cast<uint8_t>(d), p[1] = static_cast<uint8_t>(d), p[2] = static_cast<uint8_t>(255 - d);
        }
    // Steps of 17 hit both ends exactly: 0, 17, 34 and so on up to 15 * 17 = 255, sixteen sources
    // in total.
    for (int s = 0; s < 256; s += 17) {
        // The reference is valid only until the next emplace_back, which may move the outer
        // vector's elements. It is not used beyond this pass of the loop.
        std::vector<uint8_t>& source = sources.emplace_back(3 * 256);
        for (int x = 0; x < 256; ++x) {
            uint8_t* q = source.data() + 3 * x;
            // Green is the source value with alternate bits flipped, so 0 becomes 85 and 255
            // becomes 170. Green therefore differs from blue and red in every source.
            q[0] = static_cast<uint8_t>(s), q[1] = static_cast<uint8_t>(s ^ 0x55), q[2] = static_cast<uint8_t>(s);
        }
    }
    for (const MixKind kind : {MixKind::AlphaStraight, MixKind::AlphaPremultiplied})
        for (const bool saturate : {false, true})
            for (const int32_t level : {1, 128, 255, 256}) {
                MixOp op;
                op.kind = kind;
                // A level of 255 becomes 65536, which is 1.0 with 16 fraction bits, and 256
                // becomes 65793, slightly more. Multiplied by an alpha of 255 the latter is
                // 16777215, the largest number that fits in 24 bits, so the top level exercises
                // the limit of the split weights.
                op.k = int64_t{level} * 65536 / 255;
                op.saturate = saturate;
                // Counted rather than asserted one by one: each combination compares 256 * 16 =
                // 4096 rows, and a broken kernel would otherwise flood the log.
                int mismatches = 0;
                for (int d = 0; d < 256; ++d)
                    for (const std::vector<uint8_t>& source : sources) {
                        // Restored for each source because both row functions write over their
                        // destination. The second copy is taken before the first one is mixed.
                        plain = destinations[d];
                        vec = plain;
                        // The plain row takes a first and an end pixel, the vector row just a
                        // count. Both calls cover the same 256 pixels.
                        PlainRow(op, {plain.data(), source.data(), alpha.data(), nullptr}, 0, 256);
                        VectorRow(op, {vec.data(), source.data(), alpha.data(), nullptr}, 256);
                        mismatches += plain != vec;
                    }
                EXPECT_EQ(mismatches, 0) << static_cast<int>(kind) << " level " << level << " saturate " << saturate;
            }
}

// The same bytes from one thread and from the band workers, on a frame big
// enough to be split.
TEST(MixPrimitives, BandsGiveTheBytesOfOneThread) {
    const auto cases = MixCases();
    // The odd width gives rows of 903 bytes padded to 904, and 220 rows can't be shared evenly by
    // eight bands, so the bands differ in height.
    const int w = 301, rows = 220;
    // The region touches no edge of the frame. Pixels outside it are compared as well, so a band
    // that starts on the wrong row or column is noticed.
    const DibRect r{3, 5, 290, 219};
    const MixScene start(w, rows, 11);  // the same scene for every case
    for (const auto& c : cases) {
        MixScene one = start, banded = start;
        // The count is a setting that stays until it is changed, so it has to be set before both
        // runs of each case.
        vidcraft::video::mixing::SetMixBands(1);
        c.run(one, r, 200);
        vidcraft::video::mixing::SetMixBands(8);
        c.run(banded, r, 200);
        EXPECT_TRUE(one == banded) << c.name;
    }
    // Neither forced count may carry over into later tests.
    vidcraft::video::mixing::SetMixBands(0);
}

namespace {

// Makes an RGB24 frame. The caller holds a reference and has to call Release on the result, which
// is not checked for null here.
IQZVideoFrame* MixFrame(int w, int rows, uint32_t createFlags = 0) {
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, w, rows, -1);
    return CreateVideoFrame(&f, createFlags, kVideoMemType, __FILE__, __LINE__);
}

// Fills a 24-bit frame with one colour. It expects a positive height, since a negative one would
// end the loop at once and paint nothing. The row order doesn't matter for a single colour, so
// memory order is used.
void PaintMixFrame(IQZVideoFrame* frame, uint8_t b, uint8_t g, uint8_t r) {
    BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    // Rows are rounded up to four bytes: 23 pixels are 69 bytes and take 72. The padding keeps its
    // old contents.
    const size_t row = static_cast<size_t>((h->biWidth * 3 + 3) / 4 * 4);
    for (int y = 0; y < h->biHeight; ++y)
        for (int x = 0; x < h->biWidth; ++x) {
            uint8_t* p = frame->GetBits() + y * row + 3 * x;
            p[0] = b, p[1] = g, p[2] = r;
        }
}

// Takes a copy, so the result stays usable after the frame is changed or released. It covers the
// whole image including row padding. Two frames compare equal only if their padding agrees as
// well; at a width of 16 a row is 48 bytes and has none.
std::vector<uint8_t> MixBytes(IQZVideoFrame* frame) {
    return {frame->GetBits(), frame->GetBits() + frame->GetBitmapInfoHeader()->biSizeImage};
}

// Collects the mix trace lines while it lives.
class MixTraceLines {
public:
    MixTraceLines() {
        // The sink captures this object's address, so the object must stay where it was built
        // until its destructor removes the sink.
        SetVideoMixTraceSink([this](const std::string& line) { lines_ += line; });
    }
    ~MixTraceLines() { SetVideoMixTraceSink(nullptr); }
    // Looks through everything collected so far. Nothing is cleared between calls, so a text found
    // once is found again later, and each check needs a text that no earlier step could have
    // traced.
    bool Has(const char* text) const { return lines_.find(text) != std::string::npos; }

private:
    std::string lines_;
};

// An object whose media has the material, with the default keying parameters above.
struct MixObject {
    SampleInfo media{};
    PlayListEntry object{};
    // The object points at the media member beside it. A copy of this struct would still point at
    // the original's media, so the tests build it in place and pass addresses.
    explicit MixObject(uint32_t material, uint32_t word0 = 0, uint32_t word2 = 0) {
        media.si_Flags = material;
        object.ple_SampleInfo = &media;
        std::copy(std::begin(kMixParams), std::end(kMixParams), object.ple_KeyingParams);
        VideoMixFlagWord(&object, 0) = word0;
        VideoMixFlagWord(&object, 2) = word2;
    }
};

}  // namespace

TEST(MixPrimitives, FormulasAtTheirKnownPoints) {
    MixVariantGuard guard;
    for (const KernelVariant variant : {KernelVariant::Plain, KernelVariant::Vector}) {
        ForceKernelVariant(variant);
        // Stamp at 128: 200 over 100 gives 250; over 200 it is limited to 255.
        MixScene c(40, 2, 1);
        // Rows of 40 pixels are exactly 120 bytes. The second half of the destination buffer is
        // the top row, since memory starts at the bottom: At(5, 1) therefore reads over 100 and
        // At(5, 0) over 200.
        std::fill(c.s.bits.begin(), c.s.bits.end(), 200);
        std::fill(c.d.bits.begin(), c.d.bits.end(), 100);
        std::fill(c.d.bits.begin() + c.d.Row(), c.d.bits.end(), 200);
        StampMix(&c.d.h, c.d.bits.data(), c.s.bits.data(), {0, 0, 40, 2}, 128);
        EXPECT_EQ(c.d.At(5, 1)[0], 250);
        EXPECT_EQ(c.d.At(5, 0)[2], 255);

        // "Blue Box" 50/10 at full level: pure blue keeps the destination, grey is copied.
        int32_t params[18] = {};
        params[kMixBlueBoxUpper] = 50;
        params[kMixBlueBoxLower] = 10;
        MixScene k(40, 1, 2);
        std::fill(k.d.bits.begin(), k.d.bits.end(), 7);
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = k.s.At(x, 0);
            // Keyed and kept pixels alternate, so one vector register holds both outcomes and a
            // mask applied to a whole group would fail.
            if (x % 2 == 0) p[0] = 255, p[1] = 0, p[2] = 0;
            else p[0] = p[1] = p[2] = 128;
        }
        KeyMix(&k.d.h, k.d.bits.data(), k.s.bits.data(), {0, 0, 40, 1}, 256, GRAPHIC_BLUE_BOX, params);
        // Column 10 is even and therefore blue, so the destination's 7 remains; column 11 is grey
        // and its 128 replaces the 7.
        EXPECT_EQ(k.d.At(10, 0)[0], 7);
        EXPECT_EQ(k.d.At(11, 0)[0], 128);

        // "Transparent" 0..10 on every channel: (15, 15, 15) is inside the margin, (16, 0, 0) not.
        int32_t range[18] = {0, 10, 0, 10, 0, 10};
        MixScene t(40, 1, 3);
        std::fill(t.d.bits.begin(), t.d.bits.end(), 7);
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = t.s.At(x, 0);
            if (x % 2 == 0) p[0] = p[1] = p[2] = 15;
            else p[0] = 16, p[1] = p[2] = 0;
        }
        KeyMix(&t.d.h, t.d.bits.data(), t.s.bits.data(), {0, 0, 40, 1}, 256, GRAPHIC_COLOR_KEYING, range);
        // 15 is five above the upper bound and still counts as transparent. One channel at 16 is
        // enough to make the pixel opaque, even with the other two inside the range.
        EXPECT_EQ(t.d.At(20, 0)[0], 7);
        EXPECT_EQ(t.d.At(21, 0)[0], 16);

        // Alpha 255 at full level: the source (straight), the source plus nothing (premultiplied).
        for (const bool premultiplied : {false, true}) {
            MixScene a(40, 1, 4);
            std::fill(a.a.bits.begin(), a.a.bits.end(), 255);
            // Taken after the alpha is filled and before the mix, as the comparison needs the
            // source pixels as they went in.
            const MixScene before = a;
            AlphaMix(&a.d.h, a.d.bits.data(), {0, 0, 40, 1}, &a.s.h, a.s.bits.data(), {0, 0, 40, 1}, &a.a.h,
                     a.a.bits.data(), 256, 256, premultiplied, false);
            EXPECT_EQ(std::vector<uint8_t>(a.d.bits.begin(), a.d.bits.begin() + 120),
                      std::vector<uint8_t>(before.s.bits.begin(), before.s.bits.begin() + 120));
        }
    }
}


TEST(MixPrimitives, CrossFadeVolumesAndAlphaCases) {
    MixTraceLines trace;
    MixScene c(9, 3, 5);
    const MixScene before = c;
    bool flag = false;
    const DibRect all{0, 0, 9, 3};
    // Volumes above 256 together are scaled to 171 and 85.
    EXPECT_EQ(CrossFade(&c.d.h, c.d.bits.data(), all, nullptr, nullptr, &flag, 200, &c.s.h, c.s.bits.data(), all,
                        nullptr, nullptr, 100),
              S_OK);
    EXPECT_TRUE(trace.Has("overflow likely"));
    // The shares add up to 171 + 85 = 256, so the shift by 8 divides by their sum: a source of 200
    // over a destination of 100 gives (17000 + 17100) >> 8 = 133. Only 27 bytes are checked
    // because the 28th byte of the row is padding.
    for (size_t i = 0; i < 27; ++i) EXPECT_EQ(c.d.bits[i], (85 * before.s.bits[i] + 171 * before.d.bits[i]) >> 8);

    // Without a flag the destination alpha counts as blank, and the line says so.
    EXPECT_EQ(CrossFade(&c.d.h, c.d.bits.data(), all, &c.da.h, c.da.bits.data(), nullptr, 10, &c.s.h,
                        c.s.bits.data(), all, nullptr, nullptr, 10),
              S_OK);
    EXPECT_TRUE(trace.Has("dest alpha channel may be lost"));
    // The alpha plane was passed in, yet it keeps its bytes when there is no flag to report it as
    // valid.
    EXPECT_EQ(c.da.bits, before.da.bits);

    // A source alpha makes the destination alpha valid.
    flag = false;
    EXPECT_EQ(CrossFade(&c.d.h, c.d.bits.data(), all, &c.da.h, c.da.bits.data(), &flag, 100, &c.s.h,
                        c.s.bits.data(), all, &c.a.h, c.a.bits.data(), 100),
              S_OK);
    EXPECT_TRUE(flag);
    // The old destination alpha doesn't appear in the expected value because the flag was false on
    // entry: the destination contributes its full volume, 100. A source alpha of 200 adds 20000 >>
    // 8 = 78, giving 178.
    EXPECT_EQ(c.da.At(4, 1)[0], static_cast<uint8_t>(100 + ((before.a.At(4, 1)[0] * 100) >> 8)));

    // Destination volume above 255: nothing changes.
    MixScene d = c;
    EXPECT_EQ(CrossFade(&d.d.h, d.d.bits.data(), all, nullptr, nullptr, &flag, 256, &d.s.h, d.s.bits.data(), all,
                        nullptr, nullptr, 10),
              S_FALSE);
    // The refusal comes before any write, so the whole scene is compared, flag and source
    // included.
    EXPECT_TRUE(d == c);
    // Source volume above 255 on a part: the rest turns black and the part is the source's.
    EXPECT_EQ(CrossFade(&d.d.h, d.d.bits.data(), {2, 1, 5, 2}, nullptr, nullptr, &flag, 10, &d.s.h,
                        d.s.bits.data(), {0, 0, 3, 1}, nullptr, nullptr, 256),
              S_FALSE);
    // Pixel (0, 0) lies outside the destination part, which starts at column 2 of row 1.
    EXPECT_EQ(d.d.At(0, 0)[0], 0);
    // The part is three pixels wide and one row high, so nine bytes cover it. The source is read
    // from its own corner at (0, 0), not from the destination's position.
    EXPECT_EQ(0, std::memcmp(d.d.At(2, 1), d.s.At(0, 0), 9));
    // Regions that do not meet; missing bitmaps.
    EXPECT_EQ(CrossFade(&d.d.h, d.d.bits.data(), all, nullptr, nullptr, &flag, 10, &d.s.h, d.s.bits.data(),
                        {20, 20, 30, 30}, nullptr, nullptr, 10),
              kCrossFadeNoOverlap);
    // A missing header and missing pixels give different codes: E_INVALIDARG here, E_FAIL in the
    // call below.
    EXPECT_EQ(CrossFade(nullptr, d.d.bits.data(), all, nullptr, nullptr, &flag, 10, &d.s.h, d.s.bits.data(), all,
                        nullptr, nullptr, 10),
              E_INVALIDARG);
    EXPECT_EQ(CrossFade(&d.d.h, nullptr, all, nullptr, nullptr, &flag, 10, &d.s.h, d.s.bits.data(), all, nullptr,
                        nullptr, 10),
              E_FAIL);
}

TEST(MixPrimitives, SizeAndFormatChecksLeaveThePixels) {
    MixScene c(9, 3, 6);
    const MixScene before = c;
    const DibRect all{0, 0, 9, 3};
    // Four pixels wide against the scene's nine, with the same number of rows, so the width alone
    // causes the refusals.
    MixBitmap small(4, 3, 24, 1), smallMask(4, 3, 8, 1);
    EXPECT_FALSE(ApplyLumaMatteToAlpha(&c.plane.h, c.plane.bits.data(), &small.h, small.bits.data(), 0, 100, all));
    // True means "not refused". A region starting at column 20 of a nine-pixel bitmap is empty
    // after clipping, and that counts as success with no work.
    EXPECT_TRUE(ApplyLumaMatteToAlpha(&c.plane.h, c.plane.bits.data(), &c.matte.h, c.matte.bits.data(), 0, 100,
                                      {20, 0, 30, 3}));  // empty region: nothing to do
    EXPECT_FALSE(FillColorThroughMask(&c.d.h, c.d.bits.data(), all, 0xFF, &smallMask.h, smallMask.bits.data()));
    EXPECT_FALSE(FillValueThroughMask(&c.plane.h, c.plane.bits.data(), all, 9, &smallMask.h, smallMask.bits.data()));
    EXPECT_FALSE(AddMix8Bit(&c.d.h, c.d.bits.data(), all, &c.a.h, c.a.bits.data(), all));  // 24-bit destination
    EXPECT_FALSE(AlphaMix(&c.d.h, c.d.bits.data(), all, &c.s.h, c.s.bits.data(), all, &c.a.h, c.a.bits.data(), 0,
                          256, false, false));  // level 0
    EXPECT_FALSE(AlphaMix(&c.d.h, c.d.bits.data(), all, &c.s.h, c.s.bits.data(), all, &smallMask.h,
                          smallMask.bits.data(), 256, 256, false, false));  // alpha of neither size
    // One comparison covers the calls above, since none of them may have written anything. It has
    // to come before the alpha mix below, which does change the destination.
    EXPECT_TRUE(c == before);
    // An alpha the size of the clipped source region is read relative to it.
    MixBitmap part(3, 2, 8, 2);
    std::fill(part.bits.begin(), part.bits.end(), 255);
    // The source region spans columns 6 to 9 and rows 1 to 3, so it is 3 by 2 like the alpha
    // plane. Indexing that plane by frame position would read outside it.
    EXPECT_TRUE(AlphaMix(&c.d.h, c.d.bits.data(), {0, 0, 3, 2}, &c.s.h, c.s.bits.data(), {6, 1, 9, 3}, &part.h,
                         part.bits.data(), 256, 256, false, false));
    EXPECT_EQ(0, std::memcmp(c.d.At(0, 0), c.s.At(6, 1), 9));
    // The first pixel to the right of the region keeps its bytes, so the mix stopped at column 3.
    EXPECT_EQ(0, std::memcmp(c.d.At(3, 0), before.d.At(3, 0), 3));
}

TEST(MixPrimitives, DispatcherChecksFormatsRegionsAndTypes) {
    MixTraceLines trace;
    IQZVideoFrame* d = MixFrame(16, 8);
    IQZVideoFrame* s = MixFrame(16, 8);
    PaintMixFrame(d, 10, 20, 30);
    PaintMixFrame(s, 200, 200, 200);
    // Either frame missing is refused before the type is looked at.
    EXPECT_EQ(VideoMixPrimitive(nullptr, s, 256, 1, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(VideoMixPrimitive(d, nullptr, 256, 1, nullptr, nullptr, nullptr), E_INVALIDARG);

    // A source whose valid rectangle lies outside: 1, nothing changed.
    const DibRect outside{20, 0, 30, 8}, inside{0, 0, 16, 8};
    s->SetValidRect(&outside);
    // A small rectangle used as a marker. If the refused mix had joined the source's rectangle to
    // it, the right edge would no longer be 2.
    DibRect before{1, 1, 2, 2};
    d->SetValidRect(&before);
    const auto bytes = MixBytes(d);
    EXPECT_EQ(VideoMixPrimitive(d, s, 256, 1, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_TRUE(trace.Has("empty region of interest"));
    DibRect after{};
    d->GetValidRect(&after);
    EXPECT_EQ(after.right, 2);
    EXPECT_EQ(MixBytes(d), bytes);

    // A stamp at full level copies and joins the valid rectangles.
    s->SetValidRect(&inside);
    EXPECT_EQ(VideoMixPrimitive(d, s, 256, 1, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(MixBytes(d), MixBytes(s));
    d->GetValidRect(&after);
    // The joined rectangle spans both inputs: {1, 1, 2, 2} with {0, 0, 16, 8} reaches column 16.
    EXPECT_EQ(after.right, 16);

    // An unknown type is only traced; the call still returns S_OK, so callers can't detect it from
    // the result.
    EXPECT_EQ(VideoMixPrimitive(d, s, 256, 99, nullptr, nullptr, nullptr), S_OK);
    EXPECT_TRUE(trace.Has("invalid mix type"));
    // A key mix reads its mode and parameters from the entry's object, so it is refused without an
    // entry.
    EXPECT_EQ(VideoMixPrimitive(d, s, 256, kMixTypeKey, nullptr, nullptr, nullptr), E_INVALIDARG);
    // Only the address counts: any non-null pointer in this position gives E_NOTIMPL.
    int plugin = 0;
    EXPECT_EQ(VideoMixPrimitive(d, s, 256, 1, nullptr, &plugin, nullptr), E_NOTIMPL);

    // An 8-bit alpha plane of the source goes through the alpha mix.
    IQZVideoFrame* withAlpha = MixFrame(16, 8, VIDEOFRAME_CREATE_ALPHA);
    // Black over a light destination, so colour that got through in spite of the zero alpha would
    // darken it.
    PaintMixFrame(withAlpha, 0, 0, 0);
    std::memset(withAlpha->GetAlphaBits(), 0, withAlpha->GetAlphaBitmapInfoHeader()->biSizeImage);
    withAlpha->SetValidRect(&inside);
    const auto beforeAlpha = MixBytes(d);
    EXPECT_EQ(VideoMixPrimitive(d, withAlpha, 256, 1, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(MixBytes(d), beforeAlpha);  // alpha 0 everywhere: the destination stays
    withAlpha->Release();

    // A smaller source would be stepped with the destination's rows: refused, nothing changed.
    MixObject key(kMaterialVideoFile, GRAPHIC_BLUE_BOX);
    VideoMixEntry keyEntry;
    // The entry is complete, so the refusals in the loop come from the size and not from a missing
    // object.
    keyEntry.object = &key.object;
    IQZVideoFrame* small = MixFrame(8, 4);
    const auto beforeSmall = MixBytes(d);
    for (const int32_t type : {kMixTypeOver, kMixTypeKey, kMixTypeAdd, kMixTypeGhost, kMixTypeRelief})
        EXPECT_EQ(VideoMixPrimitive(d, small, 256, type, &keyEntry, nullptr, nullptr), E_INVALIDARG) << type;
    EXPECT_TRUE(trace.Has("differ in size"));
    EXPECT_EQ(MixBytes(d), beforeSmall);
    small->Release();

    // A destination that is not 24-bit.
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB32, 16, 8, -1);
    IQZVideoFrame* wide = CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(VideoMixPrimitive(wide, s, 256, 1, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(trace.Has("not RGB24"));
    wide->Release();
    d->Release();
    s->Release();
}

TEST(MixPrimitives, ReliefLeavesASharedSourceAlone) {
    MixObject relief(kMaterialVideoFile, GRAPHIC_RELIEF);
    // The relief compares with the square, 10000000000, which needs 64 bits. A gradient between
    // two pixel sums is at most 765 each way, so its square stays near 1.17 million at most and
    // every pixel counts as quiet.
    relief.object.ple_KeyingParams[kMixReliefThreshold] = 100000;  // above every gradient
    VideoMixEntry entry;
    entry.object = &relief.object;
    for (const bool shared : {true, false}) {
        IQZVideoFrame* d = MixFrame(23, 9);
        IQZVideoFrame* s = MixFrame(23, 9);
        // Two different pictures, so that rows of the destination written into the source can be
        // recognised.
        MixBitmap noise(23, 9, 24, 9), other(23, 9, 24, 10);
        std::memcpy(d->GetBits(), noise.bits.data(), noise.bits.size());
        std::memcpy(s->GetBits(), other.bits.data(), other.bits.size());
        // A second reference makes the source a frame with another holder. It is balanced by the
        // extra Release in the shared branch below.
        if (shared) s->AddRef();
        const auto destination = MixBytes(d), source = MixBytes(s);
        EXPECT_EQ(VideoMixPrimitive(d, s, 256, kMixTypeRelief, &entry, nullptr, nullptr), S_OK);
        // Quiet pixels copy the destination row they end up on again, so the picture doesn't
        // change in either round.
        EXPECT_EQ(MixBytes(d), destination);
        if (shared) {
            EXPECT_EQ(MixBytes(s), source);
            s->Release();
        } else {
            // The result rows go into the source one row lower in memory than in the destination,
            // so its pixels become the destination's, shifted by a row.
            EXPECT_NE(MixBytes(s), source);  // a frame of this holder alone takes the mix's rows
        }
        d->Release();
        s->Release();
    }
}

TEST(MixPrimitives, GhostOnTwoThreadsGivesTheBytesOfOne) {
    MixObject ghost(kMaterialVideoFile, 0, GRAPHIC2_GHOST), water(kMaterialVideoFile, 0, GRAPHIC2_WATER);
    // Runs one mix on frames of its own, with pictures fixed by the seed, and returns the
    // destination's bytes. If the dispatcher fails the result is empty, which can't pass for a
    // picture. The objects are only shared for reading.
    const auto run = [](MixObject* object, uint32_t seed) {
        IQZVideoFrame* d = MixFrame(97, 61);
        IQZVideoFrame* s = MixFrame(97, 61);
        MixBitmap a(97, 61, 24, seed), b(97, 61, 24, seed + 1);
        std::memcpy(d->GetBits(), a.bits.data(), a.bits.size());
        std::memcpy(s->GetBits(), b.bits.data(), b.bits.size());
        VideoMixEntry entry;
        entry.object = &object->object;
        std::vector<uint8_t> out;
        if (VideoMixPrimitive(d, s, 256, GetVideoMixType(&object->object), &entry, nullptr, nullptr) == S_OK)
            out = MixBytes(d);
        d->Release();
        s->Release();
        return out;
    };
    // The expected bytes come from runs made before a second thread exists.
    const auto ghostAlone = run(&ghost, 1), waterAlone = run(&water, 5);
    // Both runs use seed 1 and so the same pictures; only the flag differs. It also fails if both
    // mixes were refused, as two empty results would be equal.
    EXPECT_NE(ghostAlone, run(&water, 1));  // the two kinds do differ
    // Repeated because an overlap of the two threads depends on timing. Both use the same frame
    // size, so scratch memory shared by mistake would be overwritten without any size error.
    for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> first, second;
        std::thread a([&] { first = run(&ghost, 1); });
        std::thread b([&] { second = run(&water, 5); });
        // Both threads must be joined before the first ASSERT: it returns from the test on
        // failure, and destroying a thread that is still joinable terminates the process.
        a.join();
        b.join();
        ASSERT_EQ(first, ghostAlone);
        ASSERT_EQ(second, waterAlone);
    }
}

TEST(MixModes, TypesLabelsAndSwitching) {
    // One object and what is expected of it. A name id of -1 means that the mode has no label.
    struct Row {
        uint32_t material, word0, word2;
        int32_t type, nameId;
    };
    // The rows also fix which flag wins. Ghost and water beat solid and relief in the first word,
    // but alpha keying beats ghost. With no mode bit at all a video file is added. Type and label
    // are decided separately: a title with relief mixes as "over" and still carries the relief's
    // label.
    const Row rows[] = {
        {kMaterialVideoFile, GRAPHIC_SOLID, 0, kMixTypeOver, -1},
        {kMaterialVideoFile, 0, 0, kMixTypeAdd, 3352},
        {kMaterialVideoFile, GRAPHIC_ADD_MIX, 0, kMixTypeAdd, 3352},
        {kMaterialVideoFile, GRAPHIC_BLUE_BOX, 0, kMixTypeKey, 3345},
        {kMaterialVideoFile, GRAPHIC_GREEN_BOX, 0, kMixTypeKey, 3346},
        {kMaterialVideoFile, GRAPHIC_COLOR_KEYING, 0, kMixTypeKey, 3349},
        {kMaterialVideoFile, GRAPHIC_RELIEF, 0, kMixTypeRelief, 3344},
        {kMaterialVideoFile, GRAPHIC_SOLID, GRAPHIC2_GHOST, kMixTypeGhost, 3342},
        {kMaterialVideoFile, GRAPHIC_RELIEF, GRAPHIC2_WATER, kMixTypeWater, 3343},
        {kMaterialVideoFile, GRAPHIC_ALPHA_KEYING, GRAPHIC2_GHOST, kMixTypeOver, 3350},
        {kMaterial3DEffect, GRAPHIC_RELIEF, 0, kMixTypeOver, -1},
        {kMaterialTitle, GRAPHIC_BLUE_BOX, 0, kMixTypeOver, -1},  // own alpha
        {kMaterialTitle, GRAPHIC_RELIEF, 0, kMixTypeOver, 3344},
        {kMaterialTitle, GRAPHIC_ADD_MIX, 0, kMixTypeAdd, -1},
    };
    for (const Row& r : rows) {
        MixObject o(r.material, r.word0, r.word2);
        EXPECT_EQ(GetVideoMixType(&o.object), r.type) << std::hex << r.material << " " << r.word0 << " " << r.word2;
        EXPECT_EQ(GetVideoMixNameId(&o.object), r.nameId) << std::hex << r.material << " " << r.word0;
    }
    // Without an object the type is the plain "over" and the mode is 0.
    EXPECT_EQ(GetVideoMixType(nullptr), kMixTypeOver);
    EXPECT_EQ(GetVideoMixMode(nullptr), 0u);

    // Bit 0x1 is not a mode bit. It stands for the other flags in the same word, which a switch
    // has to leave alone. The calls below build on each other, since they change one object in
    // turn.
    MixObject video(kMaterialVideoFile, GRAPHIC_SOLID | 0x1);
    EXPECT_EQ(GetVideoMixMode(&video.object), GRAPHIC_SOLID);
    EXPECT_FALSE(SetVideoMixMode(&video.object, GRAPHIC_SOLID));  // nothing changes
    EXPECT_FALSE(SetVideoMixMode(&video.object, 0x1));            // not a mode
    EXPECT_TRUE(SetVideoMixMode(&video.object, GRAPHIC_BLUE_BOX));
    // The blue box replaced the solid bit, and bit 0x1 came through unchanged.
    EXPECT_EQ(VideoMixFlagWord(&video.object, 0), GRAPHIC_BLUE_BOX | 0x1u);
    EXPECT_NE(video.object.ple_Flags & PLE_NEEDS_REDRAW, 0u);
    // A title switches alpha keying only; its black and white keys stay.
    MixObject title(kMaterialTitle, GRAPHIC_BLACK_KEYING);
    EXPECT_TRUE(SetVideoMixMode(&title.object, GRAPHIC_ALPHA_KEYING | GRAPHIC_RELIEF));
    // The relief bit in the request is dropped, alpha keying is added, and the black key that was
    // there before is still set.
    EXPECT_EQ(VideoMixFlagWord(&title.object, 0), GRAPHIC_ALPHA_KEYING | GRAPHIC_BLACK_KEYING);
    MixObject midi(0x08, GRAPHIC_SOLID);
    // Blue box would be a real change from solid, so the refusal comes from the material.
    EXPECT_FALSE(SetVideoMixMode(&midi.object, GRAPHIC_BLUE_BOX));
}
