// The object's track in its frame effects: a track effect that is on adds its
// curve's value to the object's value and curve (clamped to 16 bits), the
// strength blend reads the track's curve, the video level its level curve,
// and a track whose effects are off changes nothing.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "core/system/program_lock.h"
#include "engine/video/vfx/classic_effects.h"
#include "engine/video/vfx/render_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"

namespace {

using namespace vidcraft::video::vfx;
using vfx_test::VfxFrame;

constexpr int32_t kBrightnessId = 12, kBlendId = 28, kLevelId = 47;

class TrackEffectsRenderTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams v = VirtualParams("TrackFx.VIP");
        pi_ = CreateProjekt(&v, 0);
        ASSERT_NE(pi_, nullptr);
        track_ = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList);
        ASSERT_NE(track_, nullptr);
        pi_->pi_Size = 100000;
        track_->si_TrackFlags |= kTrackEffectsOn;
        ListInit(&ple_.ple_CurveList, &ple_.ple_CurveCount);
        ple_.ple_Volume = 0xFFFF;
    }
    void TearDown() override {
        ORFXFreeAllCurves(&ple_);
        ProjektFixture::TearDown();
    }
    // A flat track curve at the value, switched on for the track.
    void TrackCurve(int32_t id, int32_t value) {
        TrackEffectCurve& curve = track_->si_TrackCurves[id];
        for (const int32_t position : {0, 50000}) {
            RubberListEntry* p = NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
            ASSERT_NE(p, nullptr);
            ListAddTail(&curve.tec_Points, &p->rle_Node, &curve.tec_PointCount, kListLockGlobal);
        }
        MasterFXSetActive(track_, id);
    }
    void ObjectCurve(int32_t id, int32_t value) {
        ::ObjectCurve* c = ORFXFindOrCreateCurve(&ple_, id, nullptr, nullptr);
        c->oc_Points.clear();
        AddCurvePoint(c, {0, value, 0, -1.0});
        ORFXSetActive(&ple_, id, true);
    }
    void ObjectValue(int32_t id, int32_t value) {
        ple_.ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(id));
        ple_.ple_FXValues[id] = value;
    }
    // The frame after a run at position 1000 with the track.
    std::vector<uint8_t> Run(const VfxFrame& in, uint32_t runFlags = 0) {
        VfxFrame f = in;
        RenderEffectsArgs a;
        a.colourHeader = &f.h;
        a.colourBits = f.bits.data();
        a.object = &ple_;
        a.track = track_;
        a.position = 1000;
        a.runFlags = runFlags;
        ApplyRenderEffects(a);
        return f.bits;
    }
    // Brightness at a combined value of +16384: 128 + i / 2, padding included.
    static std::vector<uint8_t> Brightened(const VfxFrame& in) {
        std::vector<uint8_t> out = in.bits;
        const size_t row = 3 * static_cast<size_t>(in.h.biWidth);
        for (size_t i = 0; i < out.size(); ++i)
            if (i % in.Stride() < row) out[i] = static_cast<uint8_t>(128 + in.bits[i] / 2.0);
        return out;
    }

    ProjektInfo* pi_ = nullptr;
    SampleInfo* track_ = nullptr;
    PlayListEntry ple_{};
};

TEST_F(TrackEffectsRenderTest, TrackCurveJoinsTheCombinedValue) {
    VfxFrame f(5, 3);  // 15-byte rows padded to 16
    f.Noise(11);
    TrackCurve(kBrightnessId, 16384);
    EXPECT_TRUE(NeedsRenderEffects(&ple_, track_, 1000, 0));
    EXPECT_FALSE(NeedsRenderEffects(&ple_, 1000, 0));  // without the track nothing is on
    EXPECT_EQ(Run(f), Brightened(f));

    // Track + stored value + object curve add up to the same combined value.
    MasterFXSetPassive(track_, kBrightnessId);
    TrackEffectCurve& curve = track_->si_TrackCurves[kBrightnessId];
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p)) p->rle_Upper = 4096;
    MasterFXSetActive(track_, kBrightnessId);
    ObjectValue(kBrightnessId, 8192);
    ObjectCurve(kBrightnessId, 4096);
    EXPECT_EQ(Run(f), Brightened(f));

    // The sum is clamped before it reaches the table: 3 x 30000 is 32767.
    VfxFrame g(4, 2);
    g.Noise(12);
    ObjectValue(kBrightnessId, 30000);
    ObjectCurve(kBrightnessId, 30000);
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p)) p->rle_Upper = 30000;
    const std::vector<uint8_t> all = Run(g);
    ple_.ple_FXValues[kBrightnessId] = 32767;
    ORFXSetActive(&ple_, kBrightnessId, false);
    MasterFXSetPassive(track_, kBrightnessId);
    EXPECT_EQ(all, Run(g));
}

TEST_F(TrackEffectsRenderTest, TrackWithItsEffectsOffChangesNothing) {
    VfxFrame f(4, 4);
    f.Noise(13);
    TrackCurve(kBrightnessId, 16384);
    TrackCurve(kLevelId, -32768);
    track_->si_TrackFlags &= ~kTrackEffectsOn;
    EXPECT_FALSE(MasterFXIsActive(track_, kBrightnessId));
    EXPECT_FALSE(NeedsRenderEffects(&ple_, track_, 1000, 0));
    EXPECT_EQ(Run(f), f.bits);
    EXPECT_EQ(GetObjectMixLevel(&ple_, track_, 1000, 0, 0), 256);
}

TEST_F(TrackEffectsRenderTest, StrengthReadsTheTrackCurve) {
    // Track -16384 and object +16384 blend at half strength.
    ObjectValue(kBrightnessId, 16384);
    TrackCurve(kBlendId, -16384);
    ObjectCurve(kBlendId, 16384);
    EXPECT_EQ(GetBlendAmount(track_, &ple_, 1000), 16384);
    EXPECT_EQ(GetBlendAmount(&ple_, 1000), 24576);  // the object curve alone
    VfxFrame f(3, 2);
    f.Noise(14);
    const std::vector<uint8_t> effected = Brightened(f), out = Run(f);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i % f.Stride() < 9) {
            EXPECT_EQ(out[i], (f.bits[i] + effected[i]) / 2) << i;
        }
    }

    // The track curve alone at its bottom: strength 0, no effect this run.
    ORFXFindOrCreateCurve(&ple_, kBlendId, nullptr, nullptr)->oc_Points.clear();
    ORFXSetActive(&ple_, kBlendId, false);
    TrackEffectCurve& curve = track_->si_TrackCurves[kBlendId];
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p)) p->rle_Upper = -32767;
    EXPECT_EQ(Run(f), f.bits);
    EXPECT_TRUE(SFXIsActive(&ple_, kBrightnessId));  // the object keeps its effect
}

TEST_F(TrackEffectsRenderTest, VideoLevelReadsTheTrackLevelCurve) {
    TrackCurve(kLevelId, 0);  // (0 + 32768) / 65535: level 128
    EXPECT_EQ(GetObjectMixLevel(&ple_, track_, 1000, 0, 0), 128);
    EXPECT_EQ(GetObjectMixLevel(&ple_, track_, 1000, kRunNoVideoLevel, 0), 256);
    VfxFrame f(4, 2);
    f.Noise(15);
    std::vector<uint8_t> faded = f.bits;
    for (uint8_t& b : faded) b = static_cast<uint8_t>((128 * b + 128) >> 8);
    EXPECT_EQ(Run(f), faded);
    EXPECT_EQ(Run(f, kRunNoVideoLevel), f.bits);
}

// Echo with the track's value on top of the object's: weights pass 1, the
// bytes stay within 0..255 (computed as floats, then limited).
TEST_F(TrackEffectsRenderTest, EchoWeightsAboveOneStayInTheByteRange) {
    {
        VC_LOCK_HOLDER(hold, GeometryEffectsLock());
        EchoHistory().Clear();
    }
    constexpr int32_t kEchoId = 59;
    TrackCurve(kEchoId, 32767);
    ObjectValue(kEchoId, 32767);
    VfxFrame dark(4, 2);
    dark.Fill(10, 10, 10);
    EXPECT_EQ(Run(dark), dark.bits);  // a new size: the frame passes and fills the history
    VfxFrame bright(4, 2);
    bright.Fill(255, 255, 255);
    VfxFrame out = bright;
    out.bits = Run(bright);
    const float v = 32767.0f + 32767.0f;
    for (int ch = 0; ch < 3; ++ch) {
        const float f = (v + 32767.0f) / 65536.0f * kEchoWeights[ch];
        const float mixed = 255.0f * f + 10.0f * (1.0f - f);
        const int want = mixed >= 255.0f ? 255 : static_cast<int>(mixed);
        EXPECT_EQ(out.At(3, 1)[ch], want) << ch;
    }
    EXPECT_EQ(out.At(0, 0)[0], 255);  // blue: 1.35 × 255 − 0.35 × 10 limited
    VC_LOCK_HOLDER(hold, GeometryEffectsLock());
    EchoHistory().Clear();
}

}  // namespace
