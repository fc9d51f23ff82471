// An object's frame effects in their order: the strength blend (and its
// run-local "effects off" at strength 0), keying alpha, the video level,
// anti-flicker only for exports, frames the pipeline cannot take, the master
// effects seam, and a render while the user-interface thread switches effects.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "engine/video/vfx/render_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_effects_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/effects/master_video_effects_services.h"
#include "platform/base/hresult.h"

namespace {

using namespace vidcraft::video::vfx;
using vfx_test::VfxFrame;

// Owns a play list entry for one test. The curve list is initialised before any curve is added,
// and the full volume keeps the video level from altering frames unless a test lowers it. The
// destructor frees the curves.
struct RenderObject {
    PlayListEntry ple{};
    RenderObject() {
        ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
        ple.ple_Volume = 0xFFFF;
    }
    ~RenderObject() { ORFXFreeAllCurves(&ple); }
    // A copy could share the curves with its source, and both destructors would then free them, so
    // copying is ruled out.
    RenderObject(const RenderObject&) = delete;
    RenderObject& operator=(const RenderObject&) = delete;
    // Sets both the active flag and the value, since an effect needs its flag to run and its value
    // to have a strength.
    void On(int32_t id, int32_t value) {
        ple.ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(id));
        ple.ple_FXValues[id] = value;
    }
    void BlendCurve(int32_t level) {
        ObjectCurve* c = ORFXFindOrCreateCurve(&ple, 28, nullptr, nullptr);
        // The curve may be left over from an earlier call, so its points are dropped first. The
        // new level then replaces the old one instead of joining it.
        c->oc_Points.clear();
        AddCurvePoint(c, {0, level, 0, -1.0});
        ORFXSetActive(&ple, 28, true);
    }
    // The arguments hold pointers into the frame and this object, so both must outlive the call
    // they are used in. Alpha plane and run flags keep their defaults until a test sets them.
    RenderEffectsArgs Args(VfxFrame& f) {
        RenderEffectsArgs a;
        a.colourHeader = &f.h;
        a.colourBits = f.bits.data();
        a.object = &ple;
        return a;
    }
};

// Overrides just the export question; everything else comes from the base services.
struct ExportingServices : IObjectEffectServices {
    bool IsExportRunning() override { return true; }
};

TEST(RenderEffects, FramesItCannotTakeAndObjectsWithoutEffectsPassUnchanged) {
    RenderObject o;
    // Brightness is switched on so that an unchanged frame means it was refused, not that there
    // was nothing to do.
    o.On(12, 16384);
    for (const uint16_t depth : {8, 32}) {
        VfxFrame f(4, 2, depth);
        f.Noise(depth);
        const auto before = f.bits;
        ApplyRenderEffects(o.Args(f));
        EXPECT_EQ(f.bits, before) << depth;
    }
    // A negative height marks a top-down picture, with the first stored row at the top.
    VfxFrame topDown(3, -2);
    topDown.Noise(3);
    const auto td = topDown.bits;
    ApplyRenderEffects(o.Args(topDown));
    EXPECT_EQ(topDown.bits, td);
    VfxFrame compressed(3, 2);
    compressed.h.biCompression = 1;
    ApplyRenderEffects(o.Args(compressed));
    // Had the frame been taken, brightness would have turned this 0 into 128 + 0 / 2 = 128.
    EXPECT_EQ(compressed.bits[0], 0);

    RenderObject plain;
    VfxFrame f(5, 3), alpha(5, 3, 8);
    f.Noise(9);
    alpha.bits.assign(alpha.bits.size(), 77);
    const auto before = f.bits;
    RenderEffectsArgs a = plain.Args(f);
    a.alphaHeader = &alpha.h;
    a.alphaBits = alpha.bits.data();
    // Alpha is requested here although the object has no keying, so the plane must keep its 77.
    a.alphaFlags = kAlphaGenerate;
    ApplyRenderEffects(a);
    EXPECT_EQ(f.bits, before);
    EXPECT_EQ(alpha.bits[0], 77);
}

TEST(RenderEffects, StrengthBlendsWithTheUneffectedFrame) {
    RenderObject o;
    o.On(12, 16384);  // brightness: 128 + i / 2
    o.BlendCurve(0);  // amount 16384
    EXPECT_EQ(GetBlendAmount(&o.ple, 0), 16384);
    VfxFrame f(3, 2);
    f.Noise(4);
    const VfxFrame before = f;
    ApplyRenderEffects(o.Args(f));
    // Nine bytes are the three pixels of a row; the stride is 12, and the padding is not compared.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) {
            const size_t at = y * f.Stride() + x;
            // At half strength the result is the mean of the old and the effected byte: 100
            // becomes 128 + 50 = 178, and (100 + 178) / 2 = 139.
            const int effected = static_cast<int>(128 + before.bits[at] / 2.0);
            EXPECT_EQ(f.bits[at], (before.bits[at] + effected) / 2) << at;
        }
    struct Case {
        int32_t level, amount;
    };
    // Levels from -32767 to 32767 map onto amounts from 0 to 32768, and levels beyond either end
    // are held at that end.
    for (const Case c : {Case{-32767, 0}, Case{-40000, 0}, Case{32765, 32767}, Case{32767, 32768}, Case{100000, 32768}}) {
        o.BlendCurve(c.level);
        EXPECT_EQ(GetBlendAmount(&o.ple, 0), c.amount) << c.level;
    }
}

// A probe step sees the object during the run.
CEffFlags g_probeSeen;
void ProbeActiveSet(const RenderEffectsArgs& a) { g_probeSeen = a.object->ple_ActiveFXFlags; }

TEST(RenderEffects, StrengthZeroSwitchesEffectsOffForThisRunOnly) {
    RenderObject o;
    o.On(12, 16384);
    o.On(15, 9000);
    o.BlendCurve(-32767);
    const CEffFlags active = o.ple.ple_ActiveFXFlags;
    RenderEffectSteps steps;
    steps.probe = &ProbeActiveSet;
    SetRenderEffectSteps(steps);
    VfxFrame f(4, 4);
    f.Noise(6);
    const auto before = f.bits;
    // Emptied first, so that a probe that did not run would fail the comparison with the active
    // set below.
    g_probeSeen = kEmptyEffFlags;
    ApplyRenderEffects(o.Args(f));
    // The steps are shared by later renders, so the probe is taken out again before the test ends.
    SetRenderEffectSteps({});
    EXPECT_EQ(f.bits, before);  // no effect computed
    EXPECT_TRUE(g_probeSeen.Equals(active));  // the object was never written
    EXPECT_TRUE(o.ple.ple_ActiveFXFlags.Equals(active));
}

TEST(RenderEffects, KeyingAlphaVideoLevelAndAntiFlicker) {
    RenderObject o;
    o.ple.ple_KeyingFlags = 0x4000;  // white keying 80 / 20
    o.ple.ple_KeyingParams[10] = 80;
    o.ple.ple_KeyingParams[11] = 20;
    VfxFrame f(3, 2), alpha(3, 2, 8);
    f.Fill(255, 255, 255);
    // One black pixel on white: white keying must leave black opaque at 255 and make white
    // transparent at 0.
    f.Set(0, 0, 0, 0, 0);
    RenderEffectsArgs a = o.Args(f);
    a.alphaHeader = &alpha.h;
    a.alphaBits = alpha.bits.data();
    a.alphaFlags = kAlphaGenerate;
    ApplyRenderEffects(a);
    EXPECT_EQ(*alpha.At(0, 0), 255);
    EXPECT_EQ(*alpha.At(1, 0), 0);

    // Half the volume: each byte (128 × byte + 128) >> 8.
    RenderObject half;
    half.ple.ple_Volume = 0x8000;
    VfxFrame g(5, 3);
    g.Noise(8);
    const VfxFrame gBefore = g;
    ApplyRenderEffects(half.Args(g));
    // Adding 128 rounds to the nearest value: 201 gives (25728 + 128) >> 8 = 101.
    for (size_t i = 0; i < g.bits.size(); ++i) ASSERT_EQ(g.bits[i], (128 * gBefore.bits[i] + 128) >> 8);
    RenderEffectsArgs noLevel = half.Args(g);
    noLevel.runFlags = kRunNoVideoLevel;
    const auto g2 = g.bits;
    ApplyRenderEffects(noLevel);
    EXPECT_EQ(g.bits, g2);

    // Anti-flicker: never in the preview, only while an export runs and not with run-flags bit 2.
    RenderObject flicker;
    flicker.On(77, 0);
    VfxFrame h(2, 2);
    // A single bright pixel gives the filter a difference between neighbouring rows to smooth; an
    // even frame could come out the same with the filter on.
    h.Set(0, 0, 200, 200, 200);
    const auto hBefore = h.bits;
    ApplyRenderEffects(flicker.Args(h));
    EXPECT_EQ(h.bits, hBefore);
    ExportingServices exporting;
    // The services are installed by pointer, so they must be removed again before the local object
    // goes out of scope.
    SetObjectEffectServices(&exporting);
    RenderEffectsArgs skip = flicker.Args(h);
    skip.runFlags = kRunNoAntiFlicker;
    ApplyRenderEffects(skip);
    EXPECT_EQ(h.bits, hBefore);
    // Of the three calls this is the one with an export running and no flag against the filter, so
    // the frame has to change here.
    ApplyRenderEffects(flicker.Args(h));
    SetObjectEffectServices(nullptr);
    EXPECT_NE(h.bits, hBefore);
}

TEST(RenderEffects, MasterEffectsRenderThroughThePipeline) {
    // Before the pipeline is installed the default services answer that rendering is not
    // implemented.
    EXPECT_EQ(MasterEffectServices().ApplyRenderEffects(nullptr, nullptr, nullptr, nullptr, nullptr, 0), E_NOTIMPL);
    SetMasterEffectServices(&PipelineMasterEffects());
    RenderObject o;
    o.On(12, -16384);
    VfxFrame f(3, 2);
    f.Fill(100, 200, 50);
    const int32_t rect[4] = {0, 0, 3, 2};
    EXPECT_EQ(MasterEffectServices().ApplyRenderEffects(&o.ple, nullptr, f.bits.data(), &f.h, rect, 0), S_OK);
    // The value -16384 halves each byte, so the middle byte goes from 200 to 100.
    EXPECT_EQ(f.At(2, 1)[1], 100);
    VfxFrame deep(3, 2, 32);
    // Through this seam a frame that cannot be taken is reported as an error, whereas the direct
    // call above just leaves it unchanged.
    EXPECT_EQ(MasterEffectServices().ApplyRenderEffects(&o.ple, nullptr, deep.bits.data(), &deep.h, nullptr, 0),
              E_INVALIDARG);
    EXPECT_EQ(MasterEffectServices().ApplyRenderEffects(nullptr, nullptr, f.bits.data(), &f.h, nullptr, 0), E_INVALIDARG);
    SetMasterEffectServices(nullptr);
}

// The render of an object at strength 0 never writes it: the user-interface
// thread reads that object's switches and switches another object's effects
// meanwhile, and sees every switch as it left it.
TEST(RenderEffectsConcurrency, RenderAtStrengthZeroWhileTheInterfaceSwitchesEffects) {
    // The render thread works on one object while this thread writes to the other, so the two
    // share no data that is being written. Both objects are declared before the thread and outlive
    // it.
    RenderObject rendered, edited;
    rendered.On(12, 16384);
    rendered.On(15, 5000);
    rendered.BlendCurve(-32767);
    const CEffFlags active = rendered.ple.ple_ActiveFXFlags;
    std::atomic<bool> stop{false};
    std::thread render([&] {
        VfxFrame f(16, 8);
        f.Noise(1);
        const auto before = f.bits;
        // The same frame is reused for each pass, because at strength 0 it must come out as it
        // went in; any change would show in the next comparison.
        while (!stop.load()) {
            ApplyRenderEffects(rendered.Args(f));
            ASSERT_EQ(f.bits, before);
        }
    });
    // Counted on this thread alone, so it needs no atomic.
    int lost = 0;
    for (int i = 0; i < 2000; ++i) {
        if (!SFXIsActive(&rendered.ple, 12) || !rendered.ple.ple_ActiveFXFlags.Equals(active)) ++lost;
        SFXSetActive(&edited.ple, 13);
        if (!SFXIsActive(&edited.ple, 13)) ++lost;
        SFXSetPassive(&edited.ple, 13);
        if (SFXIsActive(&edited.ple, 13)) ++lost;
    }
    // The flag must be set before the join, since the render loop ends only when it sees it.
    stop = true;
    render.join();
    EXPECT_EQ(lost, 0);
}

}  // namespace
