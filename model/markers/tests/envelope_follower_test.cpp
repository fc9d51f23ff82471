// The envelope follower: an object's and a track's edited curve follow the
// loudness of a wave file read from disk, with the progress window's
// "Analyzing...", a cancel that leaves the curve as it was, and media that
// cannot be read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dialogs/progress_ui.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/envelope_generator.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/records/rubber_list_entry.h"
#include "platform/base/byte_order.h"

namespace envelope_follower_test {

constexpr int32_t kRate = 48000;

// A mono 16-bit wave file: a square wave of +-a[i] over step i, each step
// `stepFrames` long.
void WriteSteppedWave(const std::string& path, const std::vector<int16_t>& levels, int32_t stepFrames) {
    std::vector<uint8_t> data;
    for (int16_t a : levels)
        for (int32_t i = 0; i < stepFrames; ++i)
            plat::AppendLe16(data, static_cast<uint16_t>((i / 24) % 2 == 0 ? a : static_cast<int16_t>(-a)));
    std::vector<uint8_t> b;
    const auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    plat::AppendLe32(b, static_cast<uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("fmt ");
    plat::AppendLe32(b, 16);
    plat::AppendLe16(b, 1);
    plat::AppendLe16(b, 1);
    plat::AppendLe32(b, kRate);
    plat::AppendLe32(b, kRate * 2);
    plat::AppendLe16(b, 2);
    plat::AppendLe16(b, 16);
    tag("data");
    plat::AppendLe32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class EnvelopeFollower : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        movie_->pi_Periods = kRate;
        movie_->pi_Size = 10 * kRate;
        track_->si_TrackFlags |= kTrackEffectsOn;
        HeadlessProgressBoxes().Reset();
        path_ = TempPath("steps.wav");
        // Half a second each: quiet, loud, silent, half.
        WriteSteppedWave(path_, {4096, 24576, 0, 16384}, kRate / 2);
        SampleParams p;
        p.Init();
        p.sp_Size = 2 * kRate;
        p.sp_Bits = 16;
        p.sp_Flags = SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_WAVFILE;
        wave_ = CreateSample(media_, &p, path_.c_str(), 1);
        ASSERT_NE(wave_, nullptr);
    }
    void TearDown() override {
        // The objects give the wave file's sample back before it goes.
        for (PlayListEntry* o : TrackObjects())
            if (o->ple_SampleInfo == wave_) {
                UnLockSample(wave_);
                o->ple_SampleInfo = LockSample(mediaTrack_);
            }
        if (wave_ != nullptr) DeleteSample(media_, wave_);
        FreeTrackCurves(track_);
        HeadlessProgressBoxes().Reset();
        ObjectFixture::TearDown();
    }
    // An object at `start` playing the whole file.
    PlayListEntry* AddWaveObject(int32_t start) {
        PlayListEntry* o = AddObject(start, start + 2 * kRate, 0);
        UnLockSample(o->ple_SampleInfo);
        o->ple_SampleInfo = LockSample(wave_);
        return o;
    }
    std::vector<int32_t> CurveValues(PlayListEntry* o, int32_t id) {
        std::vector<int32_t> v;
        if (ObjectCurve* c = ORFXFindCurve(o, id))
            for (const CurvePoint& p : c->oc_Points) v.push_back(p.Level);
        return v;
    }
    std::vector<std::pair<int32_t, int32_t>> TrackPoints(int32_t id) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (auto* p = ListFirstAs<RubberListEntry>(&track_->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.push_back({p->rle_StartZeit, p->rle_Upper});
        return out;
    }

    std::string path_;
    SampleInfo* wave_ = nullptr;
};

// 50 blocks a second: 25 per step of half a second, each block's value twice
// its peak less 32768.
std::vector<int32_t> ExpectedSteps(double gain) {
    std::vector<int32_t> v;
    for (int32_t a : {4096, 24576, 0, 16384})
        for (int i = 0; i < 25; ++i) v.push_back(std::min(32767, static_cast<int32_t>(a * gain * 2.0 - 32768.0)));
    return v;
}

TEST_F(EnvelopeFollower, AnObjectCurveFollowsTheStepsOfItsWaveFile) {
    PlayListEntry* o = AddWaveObject(10000);
    EXPECT_EQ(ScanObjectEnvelope(movie_, o, false), EnvelopeScan::kNothingToScan);  // no edited curve
    ORFXSetValueAt(o, 0, 20000, 5);
    ASSERT_TRUE(ORFXSelectCurve(o, 0));
    ASSERT_EQ(ScanObjectEnvelope(movie_, o, false), EnvelopeScan::kDone);
    EXPECT_EQ(CurveValues(o, 0), ExpectedSteps(1.0));
    // Block k lands k block lengths (960 samples) after the object's start.
    const ObjectCurve* c = ORFXFindCurve(o, 0);
    EXPECT_EQ(ArrangementFromCurveTime(o, c->oc_Points.front().Position), 10000 + 960);
    EXPECT_EQ(ArrangementFromCurveTime(o, c->oc_Points.back().Position), 10000 + 100 * 960);

    const std::vector<HeadlessProgressRecord> runs = HeadlessProgressBoxes().Records();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].caption, "Analyzing...");
    EXPECT_EQ(runs[0].high, 100);
    EXPECT_EQ(runs[0].positions.back(), 100);
    EXPECT_TRUE(runs[0].ended);
    EXPECT_FALSE(runs[0].cancelled);

    // Normalised, the loudest block reaches the top (held within 16 bits).
    EnvelopeGeneratorSettings s;
    s.source = 1;
    s.normalise = true;
    ASSERT_TRUE(GenerateObjectEnvelope(movie_, o, s));
    EXPECT_EQ(CurveValues(o, 0), ExpectedSteps(32768.0 / 24576.0));
}

// A looping object goes round its loop while it is read; the normalising
// scan stops at the loop's end, so the quiet loop reaches the top.
TEST_F(EnvelopeFollower, ALoopIsReadRoundAndTheTopIsHeldWithinSixteenBits) {
    PlayListEntry* o = AddWaveObject(0);
    o->ple_Flags |= PLE_LOOP_ON;
    o->ple_OrigLoopStart = 0;
    o->ple_OrigLoopEnd = kRate / 2;  // the quiet step
    ORFXSetValueAt(o, 0, 20000, 5);
    ASSERT_TRUE(ORFXSelectCurve(o, 0));
    ASSERT_EQ(ScanObjectEnvelope(movie_, o, false), EnvelopeScan::kDone);
    EXPECT_EQ(CurveValues(o, 0), std::vector<int32_t>(100, 4096 * 2 - 32768));
    ASSERT_EQ(ScanObjectEnvelope(movie_, o, true), EnvelopeScan::kDone);
    EXPECT_EQ(CurveValues(o, 0), std::vector<int32_t>(100, 32767));
}

TEST_F(EnvelopeFollower, ATrackCurveFollowsEveryReadableObject) {
    AddWaveObject(0);
    PlayListEntry* second = AddWaveObject(3 * kRate);
    SetEditedTrackCurve(track_, 0);
    InsertTrackCurveNode(track_, 100, 7, 0);   // replaced
    InsertTrackCurveNode(track_, 11 * kRate, 7, 0);  // behind the project: kept
    // A third object's media is gone: it is skipped.
    PlayListEntry* lost = AddObject(6 * kRate, 7 * kRate, 0);
    UnLockSample(lost->ple_SampleInfo);
    lost->ple_SampleInfo = nullptr;
    EnvelopeGeneratorSettings s;
    s.source = 1;
    ASSERT_TRUE(GenerateTrackEnvelope(movie_, track_, s));
    const auto points = TrackPoints(0);
    ASSERT_EQ(points.size(), 201u);
    const std::vector<int32_t> steps = ExpectedSteps(1.0);
    for (int k = 0; k < 100; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(points[k], std::make_pair((k + 1) * 960, steps[k]));
        EXPECT_EQ(points[100 + k], std::make_pair(second->ple_StartZeit + (k + 1) * 960, steps[k]));
    }
    EXPECT_EQ(points.back(), std::make_pair(11 * kRate, 7));
}

TEST_F(EnvelopeFollower, ACancelLeavesTheCurveAsItWas) {
    PlayListEntry* o = AddWaveObject(0);
    ORFXSetValueAt(o, 0, 20000, 5);
    ASSERT_TRUE(ORFXSelectCurve(o, 0));
    const std::vector<int32_t> before = CurveValues(o, 0);
    HeadlessProgressBoxes().CancelAtContinue(30);
    EXPECT_EQ(ScanObjectEnvelope(movie_, o, false), EnvelopeScan::kCancelled);
    EXPECT_EQ(CurveValues(o, 0), before);
    ASSERT_EQ(HeadlessProgressBoxes().Records().size(), 1u);
    EXPECT_TRUE(HeadlessProgressBoxes().Records()[0].cancelled);
    EXPECT_TRUE(HeadlessProgressBoxes().Records()[0].ended);

    SetEditedTrackCurve(track_, 0);
    InsertTrackCurveNode(track_, 100, 7, 0);
    HeadlessProgressBoxes().CancelAtContinue(10);
    EnvelopeGeneratorSettings s;
    s.source = 1;
    EXPECT_FALSE(GenerateTrackEnvelope(movie_, track_, s));
    EXPECT_EQ(TrackPoints(0), (std::vector<std::pair<int32_t, int32_t>>{{100, 7}}));
}

TEST_F(EnvelopeFollower, MediaThatCannotBeReadChangesNothing) {
    PlayListEntry* o = AddWaveObject(0);
    ORFXSetValueAt(o, 0, 20000, 5);
    ASSERT_TRUE(ORFXSelectCurve(o, 0));
    const std::vector<int32_t> before = CurveValues(o, 0);
    // The file loses its samples behind the program's back.
    std::filesystem::resize_file(path_, 44);
    EXPECT_EQ(ScanObjectEnvelope(movie_, o, false), EnvelopeScan::kUnreadable);
    EXPECT_EQ(CurveValues(o, 0), before);

    SetEditedTrackCurve(track_, 0);
    InsertTrackCurveNode(track_, 100, 7, 0);
    EnvelopeGeneratorSettings s;
    s.source = 1;
    EXPECT_FALSE(GenerateTrackEnvelope(movie_, track_, s));
    EXPECT_EQ(TrackPoints(0), (std::vector<std::pair<int32_t, int32_t>>{{100, 7}}));
    // Too short for one block.
    PlayListEntry* tiny = AddObject(9 * kRate, 9 * kRate + 100, 0);
    EXPECT_EQ(EnvelopeScanBlocks(movie_, tiny), 0);
}

}  // namespace envelope_follower_test
