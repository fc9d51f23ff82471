// The classic frame effects: byte tables of the colour shifts and quantising,
// the echo and its history (per object id, reset by a new frame size, dropped
// when the object is freed, bytes limited when weights pass 1), palette and
// motion detection through a loaded table, and the symmetries.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system/program_lock.h"
#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "engine/video/vfx/classic_effects.h"
#include "engine/video/vfx/mirror_operations.h"
#include "engine/video/vfx/palette_effect.h"
#include "engine/video/vfx/render_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"

namespace classic_effects_test {

using namespace vidcraft::video::vfx;
using vfx_test::VfxFrame;

using ClassicObject = vfx_test::EffectObject;

void ClearHistories() {
    VC_LOCK_HOLDER(hold, GeometryEffectsLock());
    EchoHistory().Clear();
    MotionHistory().Clear();
}

// The program's palette table from a temporary file, removed afterwards.
struct TestPalette {
    std::string path = ::testing::TempDir() + "/classic_palette_" + std::to_string(::getpid()) + ".bmp";
    TestPalette() {
        WritePaletteTablePicture(path);
        SetPaletteEffect(std::make_unique<CPalEffect>(CPalEffect::FromFile(path)));
    }
    ~TestPalette() {
        SetPaletteEffect(nullptr);
        std::remove(path.c_str());
    }
    // The colour ramp `ramp` gives a byte sum of `sum`.
    const uint8_t* Colour(int ramp, int sum) const { return GetPaletteEffect()->RampEntries(ramp) + (767 - sum) * 3; }
};

TEST(ClassicEffects, ColourShiftAndQuantisingByteTables) {
    struct Case {
        std::vector<int32_t> on, excluded;
        uint8_t in[3], out[3];
    };
    const Case cases[] = {
        {{32}, {}, {127, 128, 0}, {0, 255, 0}},
        {{36}, {}, {0x5A, 0x00, 0xFF}, {0x5F, 0x1F, 0xFF}},
        {{31}, {}, {0x5A, 0x00, 0xFF}, {0x7F, 0x3F, 0xFF}},
        {{33}, {}, {1, 2, 3}, {2, 3, 1}},
        {{34}, {}, {1, 2, 3}, {3, 1, 2}},
        {{35}, {}, {255, 255, 255}, {0x70, 0x70, 0xE0}},
        {{29}, {}, {0, 100, 255}, {255, 155, 0}},
        {{33, 34}, {34}, {1, 2, 3}, {2, 3, 1}},  // the second rotation excluded
        {{29, 32}, {}, {100, 200, 127}, {255, 0, 255}},  // inversion before quantising
    };
    for (const Case& c : cases) {
        // One row: a whole run of 16 pixels, three more, then padding bytes.
        const int width = 19;
        VfxFrame f(width, 1);
        for (int x = 0; x < width; ++x) f.Set(x, 0, c.in[0], c.in[1], c.in[2]);
        ClassicObject o;
        for (const int32_t id : c.on) o.On(id);
        ColourRun run = o.Run();
        for (const int32_t id : c.excluded) run.excludedWords[id / 32] |= 1u << (id % 32);
        DoColorShiftFX(&f.h, f.bits.data(), run);
        DoColorQuantizeFX(&f.h, f.bits.data(), run);
        for (int x = 0; x < width; ++x)
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(f.At(x, 0)[ch], c.out[ch]) << c.on[0] << " x " << x;
    }
}

// Every pixel different, over two whole runs of 16 pixels and a cut one, on
// two rows with padding: each pixel keeps its own three bytes, turned.
TEST(ClassicEffects, ChannelRotationsTurnEachPixelsOwnBytes) {
    for (const int32_t id : {33, 34}) {
        VfxFrame f(37, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 37; ++x) f.Set(x, y, uint8_t(3 * x + y), uint8_t(3 * x + 1), uint8_t(3 * x + 2 + y));
        ClassicObject o;
        o.On(id);
        DoColorShiftFX(&f.h, f.bits.data(), o.Run());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 37; ++x) {
                const uint8_t b = uint8_t(3 * x + y), g = uint8_t(3 * x + 1), r = uint8_t(3 * x + 2 + y);
                const uint8_t* p = f.At(x, y);
                const uint8_t want[3] = {id == 33 ? g : r, id == 33 ? r : b, id == 33 ? b : g};
                EXPECT_TRUE(p[0] == want[0] && p[1] == want[1] && p[2] == want[2]) << id << " at " << x << "," << y;
            }
    }
}

TEST(ClassicEffects, EchoStartsOverForANewSizeAndFadesANewObjectInFromBlack) {
    ClearHistories();
    VfxFrame first(4, 3);
    first.Fill(200, 100, 50);
    ClassicObject a(10);
    a.On(59, -32768);  // v = 0: f = 32767 / 65536 × weight
    DoEchoFX(&first.h, first.bits.data(), a.Run());
    VfxFrame same(4, 3);
    same.Fill(200, 100, 50);
    EXPECT_EQ(first.bits, same.bits);  // the first frame after a size change passes

    ClassicObject b(11);
    b.On(59, -32768);
    VfxFrame f(4, 3);
    f.Fill(200, 100, 50);
    f.Set(1, 1, 1, 0, 0);  // byte sum 1: keeps the previous output (zero)
    DoEchoFX(&f.h, f.bits.data(), b.Run());
    for (int ch = 0; ch < 3; ++ch) {
        const float fc = 32767.0f / 65536.0f * kEchoWeights[ch];
        const uint8_t in[3] = {200, 100, 50};
        EXPECT_EQ(f.At(0, 0)[ch], static_cast<uint8_t>(static_cast<float>(in[ch]) * fc)) << ch;
        EXPECT_EQ(f.At(1, 1)[ch], 0) << ch;
    }

    // A still picture converges to itself; the object's history goes with the object.
    for (int i = 0; i < 200; ++i) {
        f.Fill(200, 100, 50);
        DoEchoFX(&f.h, f.bits.data(), b.Run());
    }
    EXPECT_GE(f.At(2, 2)[0], 195);
    EXPECT_EQ(EchoHistory().Entries(), 2u);
    DropFrameHistories(11);
    EXPECT_EQ(EchoHistory().Entries(), 1u);
    ClearHistories();
}

TEST(ClassicEffects, FreeingAnObjectDropsItsHistories) {
    ClearHistories();
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, true);
    ASSERT_NE(ple, nullptr);
    ple->ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(59));
    VfxFrame f(3, 2);
    ColourRun run;
    run.object = ple;
    DoEchoFX(&f.h, f.bits.data(), run);
    EXPECT_EQ(EchoHistory().Entries(), 1u);
    FreePlayListEntry(ple);
    EXPECT_EQ(EchoHistory().Entries(), 0u);
}

TEST(ClassicEffects, PaletteAndGreyscaleThroughTheLoadedTable) {
    TestPalette palette;
    EXPECT_EQ(PaletteNumber(-32768), 0);
    EXPECT_EQ(PaletteNumber(32767), 159);
    EXPECT_EQ(PaletteNumber(0), 79);
    for (const int32_t value : {-32768, 32767}) {
        VfxFrame f(2, 3);
        f.Set(0, 0, 10, 20, 30);
        f.Set(1, 2, 255, 255, 255);
        ClassicObject o;
        o.On(62, value);
        DoPaletteFX(&f.h, f.bits.data(), o.Run());
        const int ramp = PaletteNumber(value);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(f.At(0, 0)[ch], palette.Colour(ramp, 60)[ch]);
            EXPECT_EQ(f.At(1, 2)[ch], palette.Colour(ramp, 765)[ch]);
            EXPECT_EQ(f.At(1, 0)[ch], palette.Colour(ramp, 0)[ch]);
        }
    }
    VfxFrame g(1, 1);
    g.Set(0, 0, 10, 20, 31);
    ClassicObject grey;
    grey.ple.ple_KeyingFlags = 0x8000;
    DoPaletteFX(&g.h, g.bits.data(), grey.Run({62}));
    EXPECT_EQ(g.At(0, 0)[0], 20);
    EXPECT_EQ(g.At(0, 0)[2], 20);
}

TEST(ClassicEffects, MotionDetectionDecaysStillAreasAndLightsMovingOnes) {
    TestPalette palette;
    ClearHistories();
    EXPECT_EQ(MotionDecayLevel(-32768), 100);
    EXPECT_EQ(MotionDecayLevel(32767), 181);
    ClassicObject o(5);
    o.On(64, -32768);  // L = 100: palette 160, accumulators
    VfxFrame f(3, 2);
    // First frame against the zero history: d = 255 + 255 + 0 = 510, a = 410.
    f.Fill(255, 255, 0);
    DoMotionDetectFX(&f.h, f.bits.data(), o.Run());
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(f.At(0, 0)[ch], palette.Colour(160, 410)[ch]);
    // Still: the accumulator falls by 100 a frame, 410 -> 310 -> ... -> 0.
    for (const int want : {310, 210, 110, 10, 0, 0}) {
        f.Fill(255, 255, 0);
        DoMotionDetectFX(&f.h, f.bits.data(), o.Run());
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(f.At(2, 1)[ch], palette.Colour(160, want)[ch]) << want;
    }
    // Keeps moving: past 767 the highlight colour.
    for (int i = 0; i < 4; ++i) {
        f.Fill(i % 2 ? 0 : 255, i % 2 ? 0 : 255, i % 2 ? 0 : 255);
        DoMotionDetectFX(&f.h, f.bits.data(), o.Run());
    }
    EXPECT_EQ(f.At(0, 0)[2], 255);
    EXPECT_EQ(f.At(0, 0)[0], 0);
    // Without accumulators (L > 159): the difference itself picks the entry.
    ClassicObject fast(6);
    fast.On(64, 32767);
    VfxFrame g(1, 1);
    g.Set(0, 0, 1, 2, 3);
    DoMotionDetectFX(&g.h, g.bits.data(), fast.Run());
    EXPECT_EQ(g.At(0, 0)[1], palette.Colour(241, 6)[1]);
    ClearHistories();
}

TEST(ClassicEffects, SymmetriesKeepTheHalfOrQuadrantTheValidRectangleChooses) {
    struct Case {
        std::vector<int32_t> on;
        DibRect rect;
        bool useRect;
        int kind;  // 0 quadrant, 1 rows, 2 columns
        bool left, top;
    };
    const Case cases[] = {
        {{42, 43}, {}, false, 0, true, true},           // both halves: the quadrant once
        {{44}, {3, 3, 5, 4}, true, 0, false, false},   // a rectangle in the lower right
        {{42}, {0, 3, 5, 4}, true, 1, true, false},     // lower half onto the upper
        {{43}, {0, 0, 5, 4}, true, 2, true, true},
    };
    for (const Case& c : cases) {
        VfxFrame f(5, 4), alpha(5, 4, 8);
        f.Noise(12);
        alpha.Noise(13);
        VfxFrame want = f, wantAlpha = alpha;
        if (c.kind == 0) MirrorQuarter(&want.h, want.bits.data(), &wantAlpha.h, wantAlpha.bits.data(), c.left, c.top);
        if (c.kind == 1) MirrorRows(&want.h, want.bits.data(), &wantAlpha.h, wantAlpha.bits.data(), c.top);
        if (c.kind == 2) MirrorColumns(&want.h, want.bits.data(), &wantAlpha.h, wantAlpha.bits.data(), c.left);
        ClassicObject o;
        for (const int32_t id : c.on) o.On(id);
        DibRect rect = c.rect;
        DoMirrorFX({&f.h, f.bits.data(), &alpha.h, alpha.bits.data()}, c.useRect ? &rect : nullptr, o.Run());
        EXPECT_EQ(f.bits, want.bits) << c.on[0];
        EXPECT_EQ(alpha.bits, wantAlpha.bits) << c.on[0];
    }
}

// Through the whole pipeline: the mirror (geometry group) first, the
// saturation (masked colour group) next, the inversion (colour group) last.
TEST(ClassicEffects, PipelineAppliesEachGroupAtItsPlace) {
    VfxFrame f(2, 1);
    f.Set(0, 0, 10, 20, 30);   // lightness 20
    f.Set(1, 0, 0, 100, 200);  // lightness 100
    ClassicObject o;
    o.On(46).On(13, -32768).On(29);
    RenderEffectsArgs a;
    a.colourHeader = &f.h;
    a.colourBits = f.bits.data();
    a.object = &o.ple;
    ApplyRenderEffects(a);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(f.At(0, 0)[ch], 255 - 100) << ch;
        EXPECT_EQ(f.At(1, 0)[ch], 255 - 20) << ch;
    }
}

// Two render threads echo two objects at once: each object keeps its own
// history, so each thread's frames equal those of a run on its own.
TEST(ClassicEffects, ConcurrencyEchoOfTwoObjectsOnTwoThreads) {
    const auto frames = [](uint64_t id, int count) {
        ClassicObject o(id);
        o.On(59, 0);
        std::vector<uint8_t> last;
        for (int i = 0; i < count; ++i) {
            VfxFrame f(16, 8);
            f.Noise(static_cast<uint32_t>(id * 1000 + i));
            DoEchoFX(&f.h, f.bits.data(), o.Run());
            last = f.bits;
        }
        return last;
    };
    ClearHistories();
    VfxFrame sizeSetter(16, 8);
    ClassicObject setter(99);
    setter.On(59, 0);
    DoEchoFX(&sizeSetter.h, sizeSetter.bits.data(), setter.Run());  // the size is set: no reset below
    const std::vector<uint8_t> alone1 = frames(21, 40), alone2 = frames(22, 40);
    DropFrameHistories(21);
    DropFrameHistories(22);
    std::vector<uint8_t> threaded1, threaded2;
    std::thread t1([&] { threaded1 = frames(21, 40); });
    std::thread t2([&] { threaded2 = frames(22, 40); });
    t1.join();
    t2.join();
    EXPECT_EQ(threaded1, alone1);
    EXPECT_EQ(threaded2, alone2);
    ClearHistories();
}

}  // namespace classic_effects_test
