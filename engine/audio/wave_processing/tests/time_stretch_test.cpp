// Stretching and resampling wave projects into others: the algorithm choice
// and its fallbacks against a scripted stretch engine, the plain resampler
// on real samples, and the rendering through a scripted tempo/pitch effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/wave_processing/beat_markers.h"
#include "engine/audio/wave_processing/sample_resampler.h"
#include "engine/audio/wave_processing/stretch_engine_services.h"
#include "engine/audio/wave_processing/tempo_pitch_services.h"
#include "engine/audio/wave_processing/time_stretch.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"

namespace time_stretch_test {
namespace {

// An engine whose runs succeed or fail per algorithm, recording what it was asked.
class ScriptedEngine : public IStretchEngineServices {
public:
    // Keeps the factor the code under test hands over, which is 1.0 instead of the requested one
    // when the source has no tempo.
    void PrepareStretch(ProjektInfo*, ProjektInfo*, double factor) override { prepared = factor; }
    void SelectStretchAlgorithm(ProjektInfo*, ProjektInfo*, double, int32_t algorithm) override {
        calls.push_back("select " + std::to_string(algorithm));
    }
    // Succeeds just for algorithms scripted in `succeeds`; looking up another number adds it as
    // false, so an unscripted run fails.
    int32_t RunStretch(ProjektInfo*, ProjektInfo*, double, int32_t algorithm) override {
        calls.push_back("run " + std::to_string(algorithm));
        return succeeds[algorithm] ? 1 : 0;
    }
    int32_t StretchByBeats(ProjektInfo*, ProjektInfo*, double) override {
        calls.push_back("beats");
        return byBeats ? 1 : 0;
    }
    // The mode picks one of two scripted answers, and the mask keeps the index inside the array.
    // The question is not logged, so it does not show up in expected call sequences.
    int32_t CanStretchByBeatMarkers(ProjektInfo*, ProjektInfo*, int32_t mode) override { return can[mode & 1]; }
    int32_t SaveStretchMarkers(ProjektInfo*) override {
        calls.push_back("save");
        return save ? 1 : 0;
    }
    void RestoreStretchMarkers(ProjektInfo*) override { calls.push_back("restore"); }
    void ResetStretchEngine() override {}
    void AdjustStretchRanges(ProjektInfo*, ProjektInfo*) override { calls.push_back("adjust"); }
    void SetStoredBeatMarkerCount(ProjektInfo*, int32_t count) override {
        calls.push_back("count " + std::to_string(count));
    }
    bool StretchSample(SampleInfo*, SampleInfo*, int32_t index, int32_t count, double, bool stereo) override {
        calls.push_back("plain " + std::to_string(index) + "/" + std::to_string(count) + (stereo ? " stereo" : " mono"));
        return plain;
    }

    // Only the runs, the beat-based stretch and the plain stretches.
    std::vector<std::string> Runs() const {
        std::vector<std::string> out;
        // rfind with position 0 can match at the start only, which makes it a prefix test: "run 5"
        // passes, "restore" and "select 5" do not.
        for (const std::string& c : calls)
            if (c.rfind("run", 0) == 0 || c == "beats" || c.rfind("plain", 0) == 0) out.push_back(c);
        return out;
    }

    std::map<int32_t, bool> succeeds;
    int32_t can[2] = {0, 0};
    // Saving works by default, because without it the beat-marker pass does not even ask whether
    // mode 0 is possible.
    bool save = true, byBeats = false, plain = false;
    double prepared = 0;
    std::vector<std::string> calls;
};

class TimeStretchTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetStretchEngineServices(&engine);
    }
    void TearDown() override {
        SetStretchEngineServices(nullptr);
        // Tests install renderers that live in their own scope. Clearing the slot here also covers
        // a test that an ASSERT ended early.
        SetTempoPitchServices(nullptr);
        ProjektFixture::TearDown();
    }

    // A 16-bit wave project of one track (stereo or mono) holding `values`.
    ProjektInfo* MakeProject(const char* name, bool stereo, const std::vector<int16_t>& values, int32_t rate = 44100) {
        // `values` is interleaved, so the length given to the project is the count divided by the
        // channels: 200 values make 100 stereo frames.
        const int32_t channels = stereo ? 2 : 1;
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams(name, folder.c_str(), SI_FLAG_RAM | (stereo ? SI_FLAG_STEREO : 0u), 1,
                                     static_cast<int32_t>(values.size()) / channels);
        w.pp_Rate = rate;
        ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        if (!values.empty()) {
            VPointer* vp = CreateVPointerForSample(si, 0, VP_WRITE);
            for (int16_t v : values) WriteSampleFromFloat(vp, v);
            FreeVPointer(vp);
        }
        return pi;
    }

    static std::vector<int16_t> Values(ProjektInfo* pi) {
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        std::vector<int16_t> out;
        VPointer* vp = si->si_Size > 0 ? CreateVPointerForSample(si, 0, VP_READ) : nullptr;
        for (int64_t i = 0; i < si->si_Size; ++i) out.push_back(static_cast<int16_t>(ReadSampleAsFloat(vp)));
        FreeVPointer(vp);
        return out;
    }

    // Start and end are the same position, so the entry is a point and not a range. A failed
    // ASSERT leaves only this helper, not the calling test.
    static void AddMarker(ProjektInfo* pi, int32_t position, const char* name) {
        CursorDescription d{position, position, 0x7FFF, -0x8000, name};
        ASSERT_NE(NewCursorEntry(pi, MARKER_GENERAL, &d, nullptr), nullptr);
    }

    static std::vector<int32_t> MarkerPositions(ProjektInfo* pi) {
        std::vector<int32_t> out;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
            out.push_back(m->mle_StartSample);
        return out;
    }

    ScriptedEngine engine;
};

TEST_F(TimeStretchTest, AlgorithmChoiceAndFallbacks) {
    struct Case {
        const char* what;
        bool stereo;
        int32_t algorithmInfo;  // tuvo_TsAlgoInfo of the source
        double bpm;
        float factor;
        std::vector<int32_t> succeeding;  // algorithms whose runs succeed
        int32_t canMode0, canMode1;
        bool byBeats;
        std::vector<std::string> runs;
        int32_t finalByte;
        double prepared;
    };
    // Runs are listed in the order tried. Take 0x200 with only algorithm 1 succeeding: mode 1 is
    // possible, so algorithm 5 runs and fails, algorithm 1 succeeds, and the byte becomes 2. Byte
    // 1 with markers refused in both modes has no algorithm of its own in the general pass, so
    // just the closing run of algorithm 1 appears.
    const Case cases[] = {
        {"byte 3 near 1: only algorithm 1", true, 3, 120, 1.002f, {1, 2, 3, 4, 5}, 1, 1, true, {"run 1"}, 3, 1.002},
        {"byte 3 outside the near range: algorithm 2", true, 3, 120, 1.5f, {2}, 0, 0, false, {"run 2"}, 3, 1.5},
        {"byte 3 fails: algorithm 1 after it", true, 3, 120, 1.5f, {1}, 0, 0, false, {"run 2", "run 1"}, 3, 1.5},
        {"no tempo: factor 1.0", true, 2, 0, 1.5f, {1}, 0, 0, false, {"run 1"}, 2, 1.0},
        {"tempo just below 2 counts as none", false, 4, 1.99, 0.5f, {1, 4}, 0, 0, false, {"run 1"}, 4, 1.0},
        {"beat flag: beat-marker stretch succeeds", true, 0x200, 120, 1.5f, {5}, 0, 1, false, {"run 5"}, 5, 1.5},
        {"beat flag: beat-marker stretch fails, general one", true, 0x200, 120, 1.5f, {1}, 0, 1, false,
         {"run 5", "run 1"}, 2, 1.5},
        {"beat flag: markers unusable, general one", true, 0x201, 120, 1.5f, {1}, 0, 0, false, {"run 1"}, 2, 1.5},
        {"byte 0 without flag: algorithm 5 by markers", true, 0, 120, 0.8f, {5}, 1, 0, false, {"run 5"}, 0, 0.8},
        {"byte 1 without flag: beat-based stretch", true, 1, 120, 0.8f, {}, 1, 0, true, {"beats"}, 1, 0.8},
        {"byte 1 beat-based fails: markers in mode 1", true, 1, 120, 0.8f, {5}, 1, 1, false, {"beats", "run 5"}, 1,
         0.8},
        {"byte 1 nothing works: byte 1 runs nothing, then 1", true, 1, 120, 0.8f, {1}, 0, 0, false, {"run 1"}, 1,
         0.8},
        {"mono skips the beat-marker pass", false, 0x200, 120, 1.5f, {1, 5}, 1, 1, true, {"run 1"}, 0, 1.5},
        {"byte 5 runs itself", false, 5, 120, 2.0f, {5}, 0, 0, false, {"run 5"}, 5, 2.0},
        {"byte 4 fails, then 1", false, 4, 120, 2.0f, {1}, 0, 0, false, {"run 4", "run 1"}, 4, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning a fresh engine clears the script and the log in place; the address stays the
        // same, so the installed pointer remains valid.
        engine = ScriptedEngine{};
        for (int32_t a : c.succeeding) engine.succeeds[a] = true;
        engine.can[0] = c.canMode0;
        engine.can[1] = c.canMode1;
        engine.byBeats = c.byBeats;
        ProjektInfo* source = MakeProject("source.wav", c.stereo, std::vector<int16_t>(c.stereo ? 200 : 100, 5));
        ProjektInfo* destination = MakeProject("destination.wav", c.stereo, std::vector<int16_t>(c.stereo ? 200 : 100));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(destination, nullptr);
        source->tuvo_TsAlgoInfo = c.algorithmInfo;
        source->tuvo_BPM_Integer = source->tuvo_BPM_Fraction = 0;
        if (c.bpm > 0) {
            ASSERT_TRUE(SetTempoInfoBPM(source, c.bpm, false));
        }
        StretchRequest request{source, kStretchMethodTimeStretch, c.factor, -1};
        EXPECT_EQ(TimeStretchProject(source, destination, &request, 0), 1);
        EXPECT_EQ(engine.Runs(), c.runs);
        EXPECT_EQ(source->tuvo_TsAlgoInfo & 0xFF, c.finalByte);
        // Rewriting the low byte must leave the flag alone: 0x201 has to end as 0x202.
        EXPECT_EQ(source->tuvo_TsAlgoInfo & 0x200, c.algorithmInfo & 0x200);
        // The request holds a float, and 1.002f widened to double is not exactly 1.002, hence the
        // tolerance.
        EXPECT_NEAR(engine.prepared, c.prepared, 1e-6);
        EXPECT_EQ(request.result, kStretchRunning);
        DeleteProjekt(destination);
        DeleteProjekt(source);
    }
}

TEST_F(TimeStretchTest, SavedMarkersAreRestoredAndRangesAdjustedWithoutBeatMarkers) {
    ProjektInfo* source = MakeProject("source.wav", true, std::vector<int16_t>(200, 1));
    ProjektInfo* destination = MakeProject("destination.wav", true, std::vector<int16_t>(200));
    ASSERT_TRUE(SetTempoInfoBPM(source, 100, false));
    source->tuvo_TsAlgoInfo = 0;
    engine.succeeds[5] = true;
    engine.can[1] = 1;  // mode 0 refused: the second block runs
    StretchRequest request{source, kStretchMethodTimeStretch, 1.25f, 0};
    ASSERT_EQ(TimeStretchProject(source, destination, &request, 0), 1);
    // Mode 0 is refused, so the first block ends after "save" without a run. The second block
    // finds no beat marker in the destination, adjusts the ranges, and runs algorithm 5 in mode 1.
    // "restore" comes after the runs of the pass. Only the first six calls are compared.
    const std::vector<std::string> expected = {"select 3", "save", "select 5", "adjust", "run 5", "restore"};
    EXPECT_EQ(std::vector<std::string>(engine.calls.begin(), engine.calls.begin() + 6), expected);

    // With beat markers in the destination the ranges are left as they are.
    engine = ScriptedEngine{};
    engine.succeeds[5] = true;
    engine.can[1] = 1;
    AddMarker(destination, 10, "Beat");
    ASSERT_EQ(TimeStretchProject(source, destination, &request, 0), 1);
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "adjust"), 0);
}

TEST_F(TimeStretchTest, WhenEveryRunFailsThePlainStretcherDoesTheTracksOrNothingIsDone) {
    ProjektInfo* source = MakeProject("source.wav", true, std::vector<int16_t>(200, 1));
    ProjektInfo* destination = MakeProject("destination.wav", true, std::vector<int16_t>(200));
    ASSERT_TRUE(SetTempoInfoBPM(source, 120, false));
    source->tuvo_TsAlgoInfo = 0;
    source->pi_ChangeCount = 4;
    destination->pi_Saved = 1;
    engine.plain = true;
    StretchRequest request{source, kStretchMethodTimeStretch, 2.0f, 0};
    ASSERT_EQ(TimeStretchProject(source, destination, &request, 0), 1);
    // Both marker modes are refused, so the beat-marker pass runs nothing. The general pass runs
    // algorithm 1 twice, first as the choice for byte 0 and then as its last resort, and after
    // that the one stereo track goes to the plain stretcher.
    EXPECT_EQ(engine.Runs(), (std::vector<std::string>{"run 1", "run 1", "plain 0/1 stereo"}));
    EXPECT_NE(std::find(engine.calls.begin(), engine.calls.end(), "count 0"), engine.calls.end());
    EXPECT_EQ(destination->pi_ChangeCount, 5);
    EXPECT_EQ(destination->pi_Saved, 0);
    EXPECT_DOUBLE_EQ(destination->pi_BPM, 120.0);  // its own tempo was valid

    // No plain stretcher (the engine is absent): nothing is claimed.
    engine = ScriptedEngine{};
    // Set to 0 so that a wrongly claimed success would show: it would write 4 + 1 here.
    destination->pi_ChangeCount = 0;
    ASSERT_EQ(TimeStretchProject(source, destination, &request, 0), 0);
    EXPECT_EQ(destination->pi_ChangeCount, 0);
    SetStretchEngineServices(nullptr);
    EXPECT_EQ(TimeStretchProject(source, destination, &request, 0), 0);
    EXPECT_FALSE(StretchSampleMono(ListFirstAs<SampleInfo>(&source->pi_SampleInfoList),
                                   ListFirstAs<SampleInfo>(&destination->pi_SampleInfoList), 0, 1, 2.0));

    // Factors the stretcher never takes.
    SetStretchEngineServices(&engine);
    engine.plain = true;
    // The engine would accept now, so the refusal of factor 251 must come from the function
    // itself.
    EXPECT_FALSE(StretchSampleStereo(ListFirstAs<SampleInfo>(&source->pi_SampleInfoList),
                                     ListFirstAs<SampleInfo>(&destination->pi_SampleInfoList), 0, 1, 251.0));
    // NaN compares false with everything, so a plain test for `<= 0` would let it through; the
    // finite check is what stops it.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        StretchRequest r{source, kStretchMethodTimeStretch, bad, 0};
        EXPECT_EQ(TimeStretchProject(source, destination, &r, 0), 0);
    }
    EXPECT_EQ(TimeStretchProject(source, destination, nullptr, 0), 0);
}

TEST_F(TimeStretchTest, ResamplingWritesTheTracksScalesMarkersAndAdaptsTheRate) {
    // A mono ramp 0, 100, 200, ...: halving the length reads every other frame.
    std::vector<int16_t> ramp(1000);
    // Each value is ten times its frame number, so an output value tells which source frame it
    // came from.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 10);
    ProjektInfo* source = MakeProject("source.wav", false, ramp);
    ProjektInfo* destination = MakeProject("destination.wav", false, std::vector<int16_t>(10));
    ASSERT_NE(destination, nullptr);
    AddMarker(source, 100, "Beat");
    AddMarker(source, 400, "Verse");
    StretchRequest request{source, kStretchMethodResample, 0.5f, 0};
    ASSERT_EQ(TimeStretchProject(source, destination, &request, 1), 1);
    EXPECT_TRUE(engine.Runs().empty());  // resampling never asks the engine to run
    const std::vector<int16_t> half = Values(destination);
    ASSERT_EQ(half.size(), 500u);
    // Factor 0.5 means a step of 2 source frames, which lands on whole frames: output 3 is source
    // frame 6, value 60, with nothing interpolated.
    for (size_t i = 0; i < half.size(); ++i) ASSERT_EQ(half[i], ramp[2 * i]) << i;
    EXPECT_EQ(destination->pi_Size, 500);
    // 44100 * 0.5 is 22050. Half the frames at half the rate keep the playing time.
    EXPECT_EQ(destination->pi_Periods, 22050);
    // Entries that are not named "Beat" are scaled too: "Verse" goes from 400 to 200.
    EXPECT_EQ(MarkerPositions(destination), (std::vector<int32_t>{50, 200}));  // copied, then scaled
    EXPECT_EQ(MarkerPositions(source), (std::vector<int32_t>{100, 400}));

    // In place and longer: frames between the source frames are interpolated,
    // the last one held; without adaptRate the rate stays.
    std::vector<int16_t> pairs = {0, 1000, 100, -1000, 200, 0};
    ProjektInfo* stereo = MakeProject("stereo.wav", true, pairs);
    StretchRequest twice{stereo, kStretchMethodResample, 2.0f, 0};
    ASSERT_EQ(TimeStretchProject(stereo, stereo, &twice, 0), 1);
    // Three frames become six at a step of half a frame. Output frame 1 lies between (0, 1000) and
    // (100, -1000) and gives (50, 0); frame 3 gives (150, -500); frame 5 has no right neighbour
    // and repeats (200, 0).
    EXPECT_EQ(Values(stereo), (std::vector<int16_t>{0, 1000, 50, 0, 100, -1000, 150, -500, 200, 0, 200, 0}));
    EXPECT_EQ(stereo->pi_Periods, 44100);
    EXPECT_EQ(stereo->pi_Size, 6);

    // Not 16-bit, or a step outside 12.20: nothing is written.
    SampleInfo* track = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
    // In 12.20 the step for 4.0e6 is 1048576 / 4000000, about 0.26 of the smallest unit, and would
    // become 0, so reading would never advance. A negative factor gives no usable step either.
    EXPECT_FALSE(ResampleSampleMono(track, track, 0, 1, 4.0e6));
    EXPECT_FALSE(ResampleSampleMono(track, track, 0, 1, -2.0));
    EXPECT_EQ(Values(source), ramp);
}

TEST_F(TimeStretchTest, QualityTableMapsUnknownAlgorithmsToOne) {
    // Columns are the algorithm, its mapped number and the quality. Where the mapping is -1 the
    // quality is 1, the same as for algorithm 2, so the quality alone does not tell an unknown
    // algorithm.
    const int32_t mapped[][3] = {{0, -1, 1}, {1, 2, 2}, {2, 1, 1}, {3, 5, 5}, {4, 4, 4},
                                 {5, 3, 3},  {6, 6, 6}, {7, -1, 1}, {255, -1, 1}, {-3, -1, 1}};
    for (const auto& m : mapped) {
        EXPECT_EQ(MapStretchAlgorithm(m[0]), m[1]) << m[0];
        EXPECT_EQ(TempoPitchQualityFor(m[0]), m[2]) << m[0];
    }
}

// A tempo/pitch effect that records what it is set to and renders by copying.
struct EffectLog {
    std::vector<std::string> steps;
    bool alternative = false;
    bool renders = true;
    int created = 0;
};

class ScriptedEffect : public ITempoPitchEffect {
public:
    explicit ScriptedEffect(EffectLog* log) : log_(log) {}
    void SetPartParameter(int32_t part, int32_t index, float value) override {
        char text[64];
        // %g drops trailing zeros, so the stretch value 0.8f is logged as "0.8" and a quality of 8
        // as "8".
        std::snprintf(text, sizeof text, "%d.%d=%g", part, index, value);
        log_->steps.push_back(text);
    }
    void ActivatePart(int32_t part) override { log_->steps.push_back("active " + std::to_string(part)); }
    bool IsAlternativeMode(int32_t) override { return log_->alternative; }
    bool RenderProject(ProjektInfo*, ProjektInfo*) override {
        log_->steps.push_back("render");
        return log_->renders;
    }

private:
    // Not owned. ApplyTempoPitchToProject destroys the effect before it returns, so what the tests
    // look at has to live in the renderer.
    EffectLog* log_;
};

class ScriptedRenderer : public ITempoPitchServices {
public:
    std::unique_ptr<ITempoPitchEffect> CreateTempoPitchEffect(ProjektInfo*) override {
        ++log.created;
        return std::make_unique<ScriptedEffect>(&log);
    }
    EffectLog log;
};

TEST_F(TimeStretchTest, TempoPitchRenderingSetsTheEffectAndCarriesTempoAndMarkers) {
    ProjektInfo* source = MakeProject("source.wav", true, std::vector<int16_t>(200, 3));
    ProjektInfo* destination = MakeProject("destination.wav", true, std::vector<int16_t>(200));
    ASSERT_TRUE(SetTempoInfoBPM(destination, 90, false));
    // A project tempo below 2 counts as unset, so the rendering has to derive it from the tempo
    // info of 90.
    destination->pi_BPM = 0;
    source->tuvo_TsAlgoInfo = 0;
    ScriptedRenderer renderer;

    // Nothing to do, or tempo and pitch together with speed: 0, no effect made.
    SetTempoPitchServices(&renderer);
    // A tempo or speed of 0 or 1 means unchanged, as does a value within 1e-6 of either, such as
    // 1.0000001f. The last two rows are refused because a speed change excludes tempo and pitch.
    const float nothing[][3] = {{1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {1.0000001f, 0.0f, 0.9999999f},
                                {1.1f, 0.0f, 0.9f}, {1.0f, 2.0f, 0.9f}};
    for (const auto& n : nothing) EXPECT_EQ(ApplyTempoPitchToProject(source, destination, n[0], n[1], n[2]), 0);
    EXPECT_EQ(renderer.log.created, 0);
    EXPECT_EQ(ApplyTempoPitchToProject(source, nullptr, 1.5f, 0, 0), 0);

    // Tempo 1.25 with byte 0: quality 8, or 9 in the alternative mode; beat sync with 3 beat markers.
    for (const char* name : {"Beat", "Beat", "Beat"}) AddMarker(destination, 300, name);
    EXPECT_EQ(ApplyTempoPitchToProject(source, destination, 1.25f, 0, 0), 1);
    // The quality slot is set to 1 before the part is chosen and overwritten later. Tempo 1.25
    // reaches the effect as 1 / 1.25 = 0.8, the pitch as 0, and the three beat markers switch slot
    // 6 on.
    EXPECT_EQ(renderer.log.steps, (std::vector<std::string>{"0.3=1", "active 0", "0.1=0", "0.0=0.8", "0.3=8", "0.6=1",
                                                             "render"}));
    // The factor lengthens the project, so the tempo is divided: 90 / 1.25 = 72.
    EXPECT_DOUBLE_EQ(destination->pi_BPM, 90 / 1.25);
    EXPECT_EQ(MarkerPositions(destination), (std::vector<int32_t>{375, 375, 375}));

    // Pitch alone keeps factor 1: nothing scaled; algorithm bytes go through the quality table.
    renderer.log = EffectLog{};
    renderer.log.alternative = true;
    // Tempo 0 becomes factor 1 here, so neither the markers nor the tempo of 72, now valid,
    // change.
    EXPECT_EQ(ApplyTempoPitchToProject(source, destination, 0, -3.0f, 0), 1);
    // Step 4 is the second write to slot 3, the one that carries the real quality.
    EXPECT_EQ(renderer.log.steps[4], "0.3=9");
    EXPECT_EQ(MarkerPositions(destination), (std::vector<int32_t>{375, 375, 375}));
    // 7 lies outside the known algorithms 1 to 6, so the quality falls back to 1 and the effect's
    // mode is not asked.
    source->tuvo_TsAlgoInfo = 7;
    renderer.log = EffectLog{};
    EXPECT_EQ(ApplyTempoPitchToProject(source, destination, 0.5f, 0, 0), 1);
    EXPECT_EQ(renderer.log.steps[4], "0.3=1");

    // Speed 2: the speed part, and the rate follows.
    renderer.log = EffectLog{};
    EXPECT_EQ(ApplyTempoPitchToProject(source, destination, 1.0f, 0, 2.0f), 1);
    // Slot 3 of the stretch part is written even here, because that happens before the branch on
    // the mode. The speed part gets 1 / 2 = 0.5 and no quality or beat setting.
    EXPECT_EQ(renderer.log.steps, (std::vector<std::string>{"0.3=1", "active 1", "1.1=0", "1.0=0.5", "render"}));
    EXPECT_EQ(destination->pi_Periods, 88200);

    // A failed rendering, or no renderer at all: 0.
    renderer.log = EffectLog{};
    renderer.log.renders = false;
    EXPECT_EQ(ApplyTempoPitchToProject(source, destination, 1.5f, 0, 0), 0);
    SetTempoPitchServices(nullptr);
    EXPECT_EQ(ApplyTempoPitchToProject(source, destination, 1.5f, 0, 0), 0);
}

}  // namespace
}  // namespace time_stretch_test
