// Switching effects on and off and storing their values: events 30-32 once
// per real change, the picture-cache flush levels, disabled effects, the mix
// mode words and the mix level with fades.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/events/program_listener.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_effects_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace {

// Checks how effects are switched, stored, queried and announced, mostly on one object and its
// track that the fixture provides. Two recorders watch the calls: a listener that notes events 30
// to 32 with the effect id, and a services object that notes cache flush levels and answers export
// and grid questions. SetUp registers both by address and TearDown takes them out again, so each
// test starts with empty records. Tests that need picture material swap the object's media for a
// limited scope. The plain tests at the end build a bare object on the stack and use neither
// recorder.
struct EffectEventLog : IObjectListener {
    void OnObjectParameter30(ProjektInfo*, PlayListEntry*, int id) override { events.emplace_back(30, id); }
    void OnObjectParameter31(ProjektInfo*, PlayListEntry*, int id) override { events.emplace_back(31, id); }
    void OnObjectParameter32(ProjektInfo*, PlayListEntry*, int id) override { events.emplace_back(32, id); }
    std::vector<std::pair<int, int>> events;
};

// Keeps the levels in call order, so a test can compare the whole sequence. The object itself is
// not recorded.
struct RecordingEffectServices : IObjectEffectServices {
    void FlushObjectPictureCache(PlayListEntry*, int level) override { flushes.push_back(level); }
    bool IsExportRunning() override { return exporting; }
    int32_t SnapToViewGrid(int32_t time, bool roundUp) override {
        // Integer division gives the multiple of 1000 at or below a positive time: 3500 becomes
        // 3000, or 4000 when rounding up. A time already on the grid stays put in both directions.
        const int32_t down = time / 1000 * 1000;
        return roundUp && down != time ? down + 1000 : down;
    }
    std::vector<int> flushes;
    bool exporting = false;
};

class ObjectEffectValuesTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        GetSampleBase()->sb_ListenerAccu->AddObjectListener(&log_);
        SetObjectEffectServices(&services_);
        // Media flag 0x2000 is the material for which the level table in
        // FlushLevelsByClassAndMaterial expects levels 4 and 5.
        still_.si_Flags = 0x2000;
        // The object is 2000 long and neither end lies on the 1000 grid, so the reverse-play test
        // can see it move.
        ple_ = AddObject(1500, 3500, 0);
        ASSERT_NE(ple_, nullptr);
    }
    void TearDown() override {
        // Both registrations hold addresses of fixture members, so they must be gone before the
        // fixture object is destroyed.
        SetObjectEffectServices(nullptr);
        GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&log_);
        ObjectFixture::TearDown();
    }
    // The object as a still picture until the guard goes.
    struct StillGuard {
        PlayListEntry* ple;
        SampleInfo* media;
        // The initialiser list saves the current media before the body overwrites it. The media
        // passed in must outlive the guard, since the object points to it until the destructor
        // runs.
        StillGuard(PlayListEntry* p, SampleInfo* still) : ple(p), media(p->ple_SampleInfo) { p->ple_SampleInfo = still; }
        ~StillGuard() { ple->ple_SampleInfo = media; }
    };

    EffectEventLog log_;
    RecordingEffectServices services_;
    SampleInfo still_{};
    PlayListEntry* ple_ = nullptr;
};

using Events = std::vector<std::pair<int, int>>;

// Each call is made twice, or made where nothing changes, and the log must still hold a single
// entry per real change.
TEST_F(ObjectEffectValuesTest, EventsComeOncePerRealChange) {
    SFXSetActive(ple_, 12);
    SFXSetActive(ple_, 12);
    SFXSetPassive(ple_, 13);  // already off
    SFXSetValue(ple_, 12, 100, 0);
    SFXSetValue(ple_, 12, 100, 0);  // the stored value
    SFXSetPassive(ple_, 12);
    SFXSetPassive(ple_, 12);
    EXPECT_EQ(log_.events, (Events{{30, 12}, {31, 12}, {32, 12}}));
    // Bad ids and null objects change nothing and announce nothing.
    const CEffFlags before = ple_->ple_ActiveFXFlags;
    // The ids -1 and 119 lie just outside the valid range 0..118, and 1000 lies far beyond it.
    for (const int32_t id : {-1, 119, 1000}) {
        SFXSetActive(ple_, id);
        SFXSetPassive(ple_, id);
        SFXReset(ple_, id);
        SFXSetValue(ple_, id, 5, 1);
    }
    SFXSetValue(nullptr, 12, 5, 1);
    EXPECT_TRUE(ple_->ple_ActiveFXFlags.Equals(before));
    // Still the three events from above: neither the twelve calls with bad ids nor the one with a
    // null object added any.
    EXPECT_EQ(log_.events.size(), 3u);
}

TEST_F(ObjectEffectValuesTest, ValuesDefaultsAndSwitchByValue) {
    // Starts at -1, which is neither expected answer, so the checks prove that SFXGetValue wrote
    // to it.
    int differs = -1;
    // Written straight into the field, so the effect stays off. The stored 500 is kept but not
    // reported until the effect is switched on.
    ple_->ple_FXValues[12] = 500;
    EXPECT_EQ(SFXGetValue(ple_, 12, &differs), 0);  // off: the default
    EXPECT_EQ(differs, 0);
    SFXSetActive(ple_, 12);
    EXPECT_EQ(SFXGetValue(ple_, 12, &differs), 500);
    EXPECT_EQ(differs, 1);
    EXPECT_FALSE(SFXIsNeutral(ple_, 12));
    // The value equal to the default switches the effect off by value.
    SFXSetValue(ple_, 12, 0, 0);
    SFXSetActiveByValue(ple_, 12);
    EXPECT_FALSE(SFXIsActive(ple_, 12));
    // The other direction: 7 is not the default of effect 15, so the same call switches it on.
    SFXSetValue(ple_, 15, 7, 0);
    SFXSetActiveByValue(ple_, 15);
    EXPECT_TRUE(SFXIsActive(ple_, 15));
    // Reset stores a default below the combined range unclamped (lens: -32769).
    SFXSetValue(ple_, 18, 100, 1);
    SFXReset(ple_, 18);
    EXPECT_FALSE(SFXIsActive(ple_, 18));
    // Read from the field itself, because SFXGetValue answers with the default for an effect that
    // is off and would not show what reset stored.
    EXPECT_EQ(ple_->ple_FXValues[18], -32769);
    EXPECT_TRUE(SFXIsNeutral(ple_, 18));
}

// Disabling leaves the active flag set and only masks it for callers that pass kSfxCountDisabled.
// That is why enabling 76 again brings it back without another SFXSetActive.
TEST_F(ObjectEffectValuesTest, DisabledEffectsCountOnlyWithFlagBit0) {
    SFXSetActive(ple_, 76);
    EXPECT_TRUE(SFXIsActive(ple_, 75));  // gamma type shares the flag of 76
    SetEffectsDisabled(ple_, CEffFlags::FromFlagNumber(76), true);
    EXPECT_TRUE(SFXIsActive(ple_, 76));
    EXPECT_FALSE(SFXIsActive(ple_, 76, kSfxCountDisabled));
    EXPECT_FALSE(SFXIsActive(ple_, 75, kSfxCountDisabled));
    EXPECT_TRUE(AreAllEffectsDisabled(ple_, CEffFlags::FromFlagNumber(76), kSfxCountDisabled));
    EXPECT_FALSE(AreAllEffectsDisabled(ple_, CEffFlags::FromFlagNumber(76), 0));
    // Effect 76 is the only one switched on, so taking out the disabled effects leaves an empty
    // set.
    EXPECT_FALSE(GetEffectiveActiveSet(ple_, kSfxCountDisabled).IsAnySet());
    SetEffectsDisabled(ple_, CEffFlags::FromFlagNumber(76), false);
    EXPECT_TRUE(SFXIsActive(ple_, 76, kSfxCountDisabled));
    ple_->ple_FXDisabledFeatures = kFeatureMixLevel;
    // The bits answer true only when the caller asks for disabled features to count. With that
    // flag a null object also answers true, as if the feature were disabled.
    EXPECT_TRUE(PLEHasOptionBits(ple_, kFeatureMixLevel, kSfxCountDisabled));
    EXPECT_FALSE(PLEHasOptionBits(ple_, kFeatureMixLevel, 0));
    EXPECT_TRUE(PLEHasOptionBits(nullptr, kFeatureMixLevel, kSfxCountDisabled));
    // Anti-flicker counts for the renderer only while an export runs.
    SFXSetActive(ple_, 77);
    EXPECT_FALSE(SFXIsActiveForRender(ple_, 77));
    services_.exporting = true;
    EXPECT_TRUE(SFXIsActiveForRender(ple_, 77));
}

// The level depends on the material flags and the effect id together: 84 gives 1 for 0x10000, 4
// for 0x2000 and 0 for 0x10. Ids outside 0..118 give 0, as does the sound effect 0.
TEST_F(ObjectEffectValuesTest, FlushLevelsByClassAndMaterial) {
    struct Case {
        uint32_t material;
        int32_t id;
        int level;
    };
    const Case cases[] = {
        {0x10000, 84, 1}, {0x10000, 90, 2}, {0x2000, 90, 2}, {0x2000, 6, 4},  {0x2000, 84, 4},
        {0x2000, 12, 5},  {0x2000, 77, 5},  {0x2000, 0, 0},  {0x10, 12, 0},   {0x10, 84, 0},
        {0x2000, 109, 0}, {0x2000, 119, 0}, {0x2000, -1, 0}, {0x12000, 86, 4}, {0x2000, 85, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(InvalidateEffectCachesLevel(c.material, c.id), c.level) << c.material << " " << c.id;
    {
        // The guard ends with this block, so the SFXSetValue call after it meets the object's own
        // sound media again.
        StillGuard still(ple_, &still_);
        // Cleared first, so that finding the bit set at the end of the block proves that the
        // effect calls set it.
        ple_->ple_Flags &= ~PLE_NEEDS_REDRAW;
        SFXSetValue(ple_, 12, 9, 1);  // the value flushes, then switching on flushes again
        SFXSetActive(ple_, 86);       // crop on a still marks the still picture cropped
        EXPECT_NE(ple_->ple_GeometryFlags & 0x1000u, 0u);
        SFXSetPassive(ple_, 86);
        EXPECT_EQ(ple_->ple_GeometryFlags & 0x1000u, 0u);
        EXPECT_NE(ple_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    }
    // In call order: 5 for the new value of 12 and 5 for switching it on, then 4 for crop going on
    // and 4 for it going off.
    EXPECT_EQ(services_.flushes, (std::vector<int>{5, 5, 4, 4}));
    SFXSetValue(ple_, 13, 9, 1);  // a sound object has no picture cache
    EXPECT_EQ(services_.flushes.size(), 4u);
}

TEST_F(ObjectEffectValuesTest, TrackEffectsCountWhileTheTrackEffectsAreOn) {
    constexpr uint32_t kEffectsOn = 0x4000;  // si_TrackFlags
    // Ids 12 and 118 fall into different 32-bit words of the flag set, so the later Equals check
    // covers more than the first word.
    const CEffFlags set = CEffFlags::FromFlagNumber(12).Union(CEffFlags::FromFlagNumber(118));
    track_->si_EffectFlags = set;
    // The track keeps its effect set in one field and the switch that makes it count in another.
    // Clearing the switch must hide the set without erasing it, which the Equals check below
    // confirms once the bit is back.
    track_->si_TrackFlags &= ~kEffectsOn;
    EXPECT_FALSE(TrackActiveSet(track_).IsAnySet());  // the set is kept but does not count
    const CEffFlags brightness = CEffFlags::FromFlagNumber(12);
    EXPECT_FALSE(IsAnyEffectOfSetOn(ple_, track_, brightness, 0));
    track_->si_TrackFlags |= kEffectsOn;
    EXPECT_TRUE(TrackActiveSet(track_).Equals(set));
    EXPECT_FALSE(TrackActiveSet(nullptr).IsAnySet());
    EXPECT_TRUE(IsAnyEffectOfSetOn(ple_, track_, brightness, 0));
    EXPECT_TRUE(IsAnyEffectOfSetOnByCurveOrTrack(ple_, track_, brightness, 0));
    // This overload takes no track, so it answers for the object alone.
    EXPECT_FALSE(IsAnyEffectOfSetOn(ple_, brightness, 0));  // the object itself has nothing on
    EXPECT_FALSE(IsAnyEffectOfSetOn(ple_, track_, CEffFlags::FromFlagNumber(13), 0));
    EXPECT_FALSE(IsMixLevelChanged(ple_, track_, 0, 0, 0));
    MasterFXSetActive(track_, RFX_VIDEO_LEVEL);
    EXPECT_TRUE(IsMixLevelChanged(ple_, track_, 0, 0, 0));
    const int32_t half = 0;  // (0 + 32768) / 65535 of the track's level curve
    // 32768 / 65535 x 256 is just over 128 and comes out as 128. The call below passes no curve
    // value and stays at 256 although the track's level effect is on.
    EXPECT_EQ(GetObjectMixVolume(ple_, track_, 0, 0, 0, &half, nullptr), 128);
    EXPECT_EQ(GetObjectMixVolume(ple_, track_, 0, 0, 0), 256);  // without the curve's value
    track_->si_EffectFlags = kEmptyEffFlags;
}

TEST_F(ObjectEffectValuesTest, SwitchingTrackEffectsFlushesTheTrackPictures) {
    track_->si_TrackFlags |= 0x4000;  // the track's effects on
    // Four tilts are switched on so that the later 105 has something to remove. Of these six
    // switches only 12 and 105 remain.
    for (const int32_t tilt : {101, 102, 103, 104}) MasterFXSetActive(track_, tilt);
    MasterFXSetActive(track_, 12);
    MasterFXSetActive(track_, 105);  // a 3D rotation switches the tilts off first
    EXPECT_TRUE(TrackActiveSet(track_).Equals(CEffFlags::FromFlagNumber(12).Union(CEffFlags::FromFlagNumber(105))));
    EXPECT_TRUE(services_.flushes.empty());  // a sound object has no picture cache
    MasterFXSetActive(track_, 119);           // refused
    MasterFXSetPassive(track_, -1);
    EXPECT_TRUE(track_->si_EffectFlags.Equals(CEffFlags::FromFlagNumber(12).Union(CEffFlags::FromFlagNumber(105))));
    {
        StillGuard still(ple_, &still_);
        // Cleared so that the check at the end of the block sees only what the track switches did
        // to the object.
        ple_->ple_Flags &= ~PLE_NEEDS_REDRAW;
        MasterFXSetPassive(track_, 12);  // filter class: level 5
        MasterFXSetActive(track_, 9);    // geometry class: level 4
        MasterFXSetActive(track_, 90);   // red eye: no level for a track
        MasterFXSetActive(track_, 0);    // a sound effect
        EXPECT_NE(ple_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    }
    // Four switches but two flushes: 12 gives 5 and 9 gives 4. Effect 90 has level 2 when it
    // belongs to an object, but as a track effect it flushes nothing here.
    EXPECT_EQ(services_.flushes, (std::vector<int>{5, 4}));
    track_->si_EffectFlags = kEmptyEffFlags;
}

// Each row turns on one effect in one place and asks every query about it. An effect on the object
// itself counts as on but not as animated, while the same effect on a curve or the track can count
// as both; compare the two rows for 11.
TEST_F(ObjectEffectValuesTest, EffectQueriesSeeTheObjectItsCurvesAndItsTrack) {
    track_->si_TrackFlags |= 0x4000;  // the track's effects on
    // Clears all four sets, so no row sees what an earlier one left behind.
    const auto reset = [&] {
        ple_->ple_ActiveFXFlags = ple_->ple_CurveFXFlags = ple_->ple_FXDisabled = kEmptyEffFlags;
        track_->si_EffectFlags = kEmptyEffFlags;
    };
    enum Where { kObject, kCurve, kTrack };
    const auto on = [&](Where where, int32_t id) {
        // The conditional yields a reference to the chosen set, so Include changes the object or
        // track itself. Writing the flags directly skips the side effects of the switching
        // functions, such as 105 removing the tilts.
        CEffFlags& set = where == kObject  ? ple_->ple_ActiveFXFlags
                         : where == kCurve ? ple_->ple_CurveFXFlags
                                           : track_->si_EffectFlags;
        set.Include(CEffFlags::FromFlagNumber(id));
    };
    struct Case {
        Where where;
        int32_t id;
        bool rotation, rotation3D, tiltOrRotation, sizeAnimated, geometryAnimated, distortion, pointColour;
    };
    const Case cases[] = {
        {kObject, 11, true, false, false, false, false, false, false},
        {kCurve, 11, true, false, false, false, true, false, false},
        {kTrack, 105, false, true, true, false, true, false, false},
        {kCurve, 102, false, false, true, false, true, false, false},
        {kObject, 102, false, false, false, false, false, false, false},  // only 101 counts on the object
        {kObject, 101, false, false, true, false, false, false, false},
        {kTrack, 9, false, false, false, true, true, false, false},
        {kObject, 9, false, false, false, false, false, false, false},   // a value, not animated
        {kTrack, 19, false, false, false, false, false, true, false},
        {kObject, 12, false, false, false, false, false, false, true},
        {kObject, 77, false, false, false, false, false, false, false},  // anti-flicker is no point colour
        {kCurve, 76, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        reset();
        on(c.where, c.id);
        EXPECT_EQ(IsRotationOn(ple_, track_, 0), c.rotation) << c.where << " " << c.id;
        EXPECT_EQ(Is3DRotationOn(ple_, track_, 0), c.rotation3D) << c.where << " " << c.id;
        EXPECT_EQ(Is3DTiltOrRotationOn(ple_, track_, 0), c.tiltOrRotation) << c.where << " " << c.id;
        EXPECT_EQ(IsSizeAnimated(ple_, track_, 0), c.sizeAnimated) << c.where << " " << c.id;
        EXPECT_EQ(IsGeometryAnimated(ple_, track_, 0), c.geometryAnimated) << c.where << " " << c.id;
        EXPECT_EQ(NeedsDistortionProcessing(ple_, track_, 0), c.distortion) << c.where << " " << c.id;
        EXPECT_EQ(NeedsPointColourProcessing(ple_, track_), c.pointColour) << c.where << " " << c.id;
        EXPECT_EQ(IsEffectOn(ple_, track_, c.id, 0), true) << c.where << " " << c.id;
        // Expected for each row whose effect is not on the object itself, since a plain object
        // value does not count for this query.
        EXPECT_EQ(IsEffectOnByCurveOrTrack(ple_, track_, c.id, 0), c.where != kObject) << c.where << " " << c.id;
    }
    // A disabled effect is off when flags bit 0 asks, and shared flags count: 75 asks 76.
    reset();
    on(kObject, 11);
    SetEffectsDisabled(ple_, CEffFlags::FromFlagNumber(11), true);
    EXPECT_FALSE(IsRotationOn(ple_, track_, kSfxCountDisabled));
    EXPECT_TRUE(IsRotationOn(ple_, track_, 0));
    on(kTrack, 76);
    EXPECT_TRUE(IsEffectOnByCurveOrTrack(ple_, track_, 75, 0));
    // Id 119 is out of range. In the next check a null object answers false even though the track
    // has 76 on.
    EXPECT_FALSE(IsEffectOn(ple_, track_, 119, 0));
    EXPECT_FALSE(IsEffectOn(nullptr, track_, 76, 0));

    // Size curves in the older form carry curve flag 4.
    reset();
    EXPECT_FALSE(HasOldFormSizeCurve(ple_));
    // Creating a size curve is not enough for the older form; the answer changes only when flag 4
    // is set on that curve.
    ObjectCurve* curve = ORFXFindOrCreateCurve(ple_, 83, nullptr, nullptr);
    ASSERT_NE(curve, nullptr);
    EXPECT_FALSE(HasOldFormSizeCurve(ple_));
    curve->oc_Flags |= 4;
    EXPECT_TRUE(HasOldFormSizeCurve(ple_));
    EXPECT_FALSE(HasOldFormSizeCurve(nullptr));
    track_->si_EffectFlags = kEmptyEffFlags;

    // An active plug-in chain asks for the geometry group unless its summary
    // has 0x10; plug-ins switched off for the object count with flags bit 0.
    reset();
    // The rows change one condition at a time. Stage bits without a chain do not count, and
    // neither does a chain without stage bits. Stages 0x01 ask for processing, while 0x11 does not
    // because 0x10 is present. Bit 0x80000000 takes the chain out only when the caller passes
    // kSfxCountDisabled.
    struct ChainCase {
        int32_t count;
        uint32_t stages;
        uint32_t disabled;
        uint32_t flags;
        bool distortion;
    } chains[] = {
        {0, 0x01, 0, 0, false},
        {1, 0x00, 0, 0, false},
        {2, 0x01, 0, 0, true},
        {2, 0x11, 0, 0, false},
        {1, 0x01, 0x80000000u, 0, true},
        {1, 0x01, 0x80000000u, kSfxCountDisabled, false},
    };
    for (const ChainCase& c : chains) {
        ple_->ple_VideoPluginCount = c.count;
        ple_->ple_VideoPluginStages = c.stages;
        ple_->ple_FXDisabledFeatures = c.disabled;
        EXPECT_EQ(NeedsDistortionProcessing(ple_, track_, c.flags), c.distortion) << c.count << " " << c.stages;
    }
    // Put back to zero so that the object leaves the test without a plug-in chain.
    ple_->ple_VideoPluginCount = 0;
    ple_->ple_VideoPluginStages = 0;
    ple_->ple_FXDisabledFeatures = 0;
}

TEST_F(ObjectEffectValuesTest, DescribingTheObjectsEffects) {
    EXPECT_EQ(DescribeObjectEffects(nullptr), "");
    EXPECT_EQ(DescribeObjectEffects(ple_), "");
    // Switched on out of id order, so the text shows that the order comes from the ids. Each name
    // is preceded by two spaces.
    for (const int32_t id : {12, 92, 93, 74, 77, 109, 37}) SFXSetActive(ple_, id);
    ORFXSetActive(ple_, 15, true);  // on through its curve only
    // In id order; 74 has no text of its own, 77 is not listed, 109 and 37 have no name,
    // auto lighting is left out beside auto colour.
    EXPECT_EQ(DescribeObjectEffects(ple_), "  brightness  Contrast  Auto color");
    // With auto colour (93) off, auto lighting (92) is no longer suppressed and takes its place in
    // the text.
    SFXSetPassive(ple_, 93);
    EXPECT_EQ(DescribeObjectEffects(ple_), "  brightness  Contrast  Auto lighting");
    SFXSetPassive(ple_, 12);
    SetEffectsDisabled(ple_, CEffFlags::FromFlagNumber(92), true);  // disabled still counts here
    EXPECT_EQ(DescribeObjectEffects(ple_), "  Contrast  Auto lighting");
}

TEST_F(ObjectEffectValuesTest, SetsOnByValueOrCurveSwitchingOffAndPictureFitting) {
    const CEffFlags colour = CEffFlags::FromFlagNumber(12).Union(CEffFlags::FromFlagNumber(15));
    EXPECT_FALSE(IsAnyEffectOfSetOn(ple_, colour, 0));
    // On through its curve only, with nothing set by value; the query for the whole set must still
    // find it.
    ORFXSetActive(ple_, 15, true);
    EXPECT_TRUE(IsAnyEffectOfSetOn(ple_, colour, 0));
    EXPECT_TRUE(IsAnyEffectOfSetOnByCurve(ple_, colour, 0));
    SetEffectsDisabled(ple_, CEffFlags::FromFlagNumber(15), true);
    EXPECT_FALSE(IsAnyEffectOfSetOn(ple_, colour, kSfxCountDisabled));
    // Effect 15 is still disabled here, so the set counts as on again only because of 12.
    SFXSetActive(ple_, 12);
    EXPECT_TRUE(IsAnyEffectOfSetOn(ple_, colour, kSfxCountDisabled));
    // Emptied so that the check below sees only the flush of SwitchOffEffects.
    services_.flushes.clear();
    SwitchOffEffects(ple_, colour);
    EXPECT_FALSE(IsAnyEffectOfSetOn(ple_, colour, 0));
    // One flush of level 2 for the whole set, not one for each effect. It comes although this is a
    // sound object, for which SFXSetValue and SFXSetActive flush nothing.
    EXPECT_EQ(services_.flushes, (std::vector<int>{2}));
    // Effect objects (3D and plug-in effects) never answer.
    SampleInfo effectObject{};
    effectObject.si_Flags = 0x4000;
    {
        StillGuard guard(ple_, &effectObject);
        SFXSetActive(ple_, 12);
        EXPECT_FALSE(IsAnyEffectOfSetOn(ple_, colour, 0));
    }
    // Drops anything that switching 12 on under the effect object may have recorded, so the final
    // check covers only setting and clearing the fit.
    services_.flushes.clear();
    EXPECT_FALSE(IsPictureFittedToMovie(ple_));
    SetPictureFittedToMovie(ple_);
    EXPECT_TRUE(IsPictureFittedToMovie(ple_));
    ClearPictureFittedToMovie(ple_);
    EXPECT_FALSE(IsPictureFittedToMovie(ple_));
    EXPECT_FALSE(IsPictureFittedToMovie(nullptr));
    EXPECT_EQ(services_.flushes, (std::vector<int>{4, 4}));
}

TEST_F(ObjectEffectValuesTest, ReversePlaySnapsToTheGridKeepingTheLength) {
    // Switching on snaps the end upwards and moves the start with it: 4000 less the length of 2000
    // gives a start of 2000.
    SFXSetActive(ple_, kFxIdReverse);  // end 3500 moves up to 4000
    EXPECT_EQ(ple_->ple_StartZeit, 2000);
    EXPECT_EQ(ple_->ple_EndZeit, 4000);
    // Moved off the grid again, because at 2000..4000 a snap would change nothing. Switching off
    // snaps the start instead and sets the end from the length.
    ple_->ple_StartZeit = 2300;
    ple_->ple_EndZeit = 4300;
    SFXSetPassive(ple_, kFxIdReverse);  // start 2300 moves down to 2000
    EXPECT_EQ(ple_->ple_StartZeit, 2000);
    EXPECT_EQ(ple_->ple_EndZeit, 4000);
}

TEST(ObjectEffectClasses, SizesAndMembers) {
    // Tests all 128 flag positions, not just the valid ids, so a stray flag above 118 would raise
    // the count.
    const auto count = [](const CEffFlags& s) {
        int n = 0;
        for (int i = 0; i < 128; ++i) n += CEffFlags::FromFlagNumber(i).Intersects(s) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(EffectClassRedEye()), 1);
    EXPECT_EQ(count(EffectClassSize()), 6);
    EXPECT_EQ(count(EffectClassPosition()), 10);
    EXPECT_EQ(count(EffectClassGeometry()), 19);  // 84 is in both lists
    EXPECT_EQ(count(EffectClassFilter()), 51);
    EXPECT_EQ(count(EffectClassDistortion()), 16);
    // Starts from the 51 filter effects. Fifteen of the 16 distortion effects go, since 91 was not
    // among the filters, and the last one taken out is 77, which leaves 35.
    EXPECT_EQ(count(EffectClassPointColour()), 51 - 15 - 1);  // 91 is no filter
    EXPECT_TRUE(IsGeometryClassEffect(84));
    EXPECT_TRUE(IsFilterClassEffect(108));
    EXPECT_FALSE(IsFilterClassEffect(47));
    EXPECT_FALSE(EffectClassPointColour().Intersects(CEffFlags::FromFlagNumber(77)));
}

TEST(ObjectMixMode, CheckSetAndNames) {
    struct Case {
        int32_t index;
        uint32_t flag;
        bool valid;
        uint32_t after;
    };
    // A flag is judged against the word it is meant for: 0x400 is valid for index 0 but not for 2.
    // Two mode bits at once are refused, and so is index 3, which is past the three words.
    const Case cases[] = {
        {0, 0x400, true, 0x400},           {0, 0x40000000 | 0x1, true, 0x40000000},  // masked
        {0, 0x400 | 0x800, false, 0},      {0, 0x1000000, false, 0},
        {1, 0x1000, false, 0},             {2, 0x2000, true, 0x2000},
        {2, 0x400, false, 0},              {3, 0x400, false, 0},
    };
    for (const Case& c : cases) {
        // A copy, because CheckVideoMixFlag writes back through its argument: the masked flag when
        // it is valid, zero when it is refused.
        uint32_t f = c.flag;
        EXPECT_EQ(CheckVideoMixFlag(c.index, f), c.valid) << c.index << " " << c.flag;
        EXPECT_EQ(f, c.after);
    }
    uint32_t words[3] = {0x800 | 0x8, 0x5, 0x1000 | 0x4};  // blue box and ghost, other bits kept
    // Setting a mode removes the old mode bits from all three words, so 0x800 leaves the first and
    // 0x1000 the third, while 0x8, 0x5 and 0x4 survive.
    EXPECT_TRUE(SetVideoMixFlag(words, 0, 0x20000000));
    EXPECT_EQ(words[0], 0x20000000u | 0x8);
    EXPECT_EQ(words[1], 0x5u);
    EXPECT_EQ(words[2], 0x4u);
    // The flag is refused before any word is touched, so the mode set above stays in place.
    EXPECT_FALSE(SetVideoMixFlag(words, 1, 0x1000));
    EXPECT_EQ(words[0], 0x20000000u | 0x8);

    PlayListEntry ple{};
    EXPECT_STREQ(GetMixModeKeyName(&ple), "");
    EXPECT_EQ(GetMixModeStringId(&ple), -1);
    ple.ple_KeyingFlags = 0x400 | 0x1000;
    EXPECT_STREQ(GetMixModeKeyName(&ple), "GRAPHIC_COLOR_KEYING");  // colour keying is looked for first
    // The keying bits are still set, so this shows that a mode in the third word is found before
    // them.
    ple.ple_EffectFlagsC = 0x2000;
    EXPECT_STREQ(GetMixModeKeyName(&ple), "GRAPHIC2_WATER");
    EXPECT_EQ(GetMixModeStringId(&ple), 3343);
}

TEST(ObjectMixLevel, VolumeVideoLevelAndFades) {
    PlayListEntry ple{};
    ple.ple_Volume = 0xFFFF;
    ple.ple_StartZeit = 1000;
    ple.ple_TempEndZeit = ple.ple_EndZeit = 5000;
    EXPECT_EQ(GetObjectMixVolume(&ple, 2000, 0, 0), 256);
    EXPECT_FALSE(IsMixLevelChanged(&ple, 2000, 0, 0));
    // 0x8000 / 65535 x 256 is just over 128, so the level is 128.
    ple.ple_Volume = 0x8000;
    EXPECT_EQ(GetObjectMixVolume(&ple, 2000, 0, 0), 128);
    // This frame flag leaves the volume out entirely and gives the full level of 256.
    EXPECT_EQ(GetObjectMixVolume(&ple, 2000, kFrameNoVideoProcessing, 0), 256);
    ple.ple_FXDisabledFeatures = kFeatureMixLevel;
    EXPECT_EQ(GetObjectMixVolume(&ple, 2000, 0, kSfxCountDisabled), 256);
    EXPECT_EQ(GetObjectMixVolume(&ple, 2000, 0, 0), 128);
    ple.ple_FXDisabledFeatures = 0;
    ple.ple_Volume = 0xFFFF;
    ple.ple_ActiveFXFlags = CEffFlags::FromFlagNumber(RFX_VIDEO_LEVEL);
    // The stored value is shifted by 32768 before scaling: (32767 + 32768) / 65535 is 1.0.
    // IsMixLevelChanged still answers true below, so it goes by the effect being on and not by the
    // resulting level.
    ple.ple_FXValues[RFX_VIDEO_LEVEL] = 0x7FFF;  // exactly 1.0
    EXPECT_EQ(GetObjectMixVolume(&ple, 2000, 0, 0), 256);
    EXPECT_TRUE(IsMixLevelChanged(&ple, 2000, 0, 0));
    ple.ple_FXValues[RFX_VIDEO_LEVEL] = 0;  // 32768 / 65535
    EXPECT_EQ(GetObjectMixVolume(&ple, 2000, 0, 0), 128);
    ple.ple_ActiveFXFlags = kEmptyEffFlags;

    // The fades cover 1000..2000 and 4000..5000. At 1500 half of the fade-in has passed, giving
    // 128; at 4750 a quarter of the fade-out remains, giving 64.
    ple.ple_FadeIn = 1000;
    ple.ple_FadeOut = 1000;
    // Starts at -1 so that both answers, 1 in the fade-in and 0 in the fade-out, are seen to be
    // written.
    int fadeIn = -1;
    EXPECT_EQ(GetFadeLevel(&ple, 1500, 0), 128);
    EXPECT_EQ(GetObjectMixVolume(&ple, 1500, 0, 0, &fadeIn), 128);
    EXPECT_EQ(fadeIn, 1);
    EXPECT_EQ(GetObjectMixVolume(&ple, 4750, 0, 0, &fadeIn), 64);
    EXPECT_EQ(fadeIn, 0);
    EXPECT_EQ(GetObjectMixVolume(&ple, 1500, kFrameIgnoreFades, 0), 256);
    // The fade-in range includes its first position, 1000, but not its end, 2000.
    EXPECT_TRUE(IsInFadeRange(&ple, 1000));
    EXPECT_FALSE(IsInFadeRange(&ple, 2000));
    EXPECT_FALSE(IsInFadeRange(&ple, 4000));  // the fade-out range is open at both ends
    EXPECT_FALSE(IsInFadeRange(&ple, 5000));
    EXPECT_FALSE(IsInFade(&ple, 2500, 0));
    EXPECT_FALSE(IsInFadeRange(nullptr, 1500));
    // Factors above 1 must stop at 256. A NaN or 1e300 has no valid integer conversion in C++, so
    // such input has to be caught before the cast; NaN gives 0.
    for (const double f : {-1.0, 0.0, std::nan(""), 2.0, 1e300}) EXPECT_LE(ToLevel256(f), 256) << f;
    EXPECT_EQ(ToLevel256(std::nan("")), 0);
}

TEST(ObjectCurveValues, LinearBetweenPointsAndDefaultWithoutCurve) {
    PlayListEntry ple{};
    // No fixture prepares this object, so its curve list is set up here and its curves are freed
    // at the end of the test.
    ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
    EXPECT_EQ(ORFXGetValueAt(&ple, 10, 47), 32767);  // no curve: the default
    ObjectCurve* c = ORFXFindOrCreateCurve(&ple, 47, nullptr, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ORFXGetValueAt(&ple, 10, 47), 32767);  // no points
    // The object and its media both start at 0, so the arrangement positions read below are also
    // the curve times of the points.
    AddCurvePoint(c, {100, 0, 0, -1.0});
    AddCurvePoint(c, {200, 1000, 0, -1.0});
    // A second point at 200 makes a step. Position 199 still lies on the rising segment, 1000 x 99
    // / 100 = 990, while 200 takes the later point, -1000. From there 250 is half-way back to 0,
    // so -500.
    AddCurvePoint(c, {200, -1000, 0, -1.0});
    AddCurvePoint(c, {300, 0, 0, -1.0});
    struct Case {
        int32_t at, value;
    };
    for (const Case k : {Case{0, 0}, Case{100, 0}, Case{150, 500}, Case{199, 990}, Case{200, -1000}, Case{250, -500},
                         Case{300, 0}, Case{100000, 0}}) {
        EXPECT_EQ(ORFXGetValueAt(&ple, k.at, 47), k.value) << k.at;
    }
    ORFXFreeAllCurves(&ple);
}

}  // namespace
