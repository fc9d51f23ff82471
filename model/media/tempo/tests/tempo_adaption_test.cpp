// Fitting an imported loop to the arrangement's tempo: which files get a
// real-time playback factor, which are left alone, which would need
// processing, and a real wave file with a tempo record opened into an
// arrangement of another tempo.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/media/tempo/tempo_adaption.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/objects/object_queries.h"
#include "platform/base/byte_order.h"

namespace tempo_adaption_test {

using Adaption = ImportedTempoAdaption;

// Runs the fitting against settings held in memory, which its tests write as integer flags in
// section "Factors". Tests that need an audible arrangement add an object themselves, because the
// fixture's movie starts without one.
class TempoAdaptionTest : public ple_test::ObjectFixture {
protected:
    void TearDown() override {
        // Flags written by one test would otherwise still decide the next one, so the settings go
        // before the base class tears down.
        InMemoryAppServices().Reset();
        ple_test::ObjectFixture::TearDown();
    }
    // The wave project as a loop of the given length and base tempo.
    void ShapeWave(double seconds, double bpm) {
        // The length follows from a fixed rate of 8000: 4 seconds make 32000 samples, the size
        // that later tests compare with, and 30 seconds make 240000, the long file.
        media_->pi_Periods = 8000;
        media_->pi_Size = static_cast<int32_t>(seconds * 8000);
        SetTempoInfoBPM(media_, bpm, false);
    }
};

TEST_F(TempoAdaptionTest, DecidesByTempoLengthSettingsAndArrangement) {
    struct Case {
        const char* name;
        double bpm;
        double seconds;
        float target;
        int flags4;  // -1: not set
        int flags6;  // -1: not set
        Adaption adaption;
        // The three expected values hang together where a fit is made: realtime is bpm times
        // factor, and multiple is target divided by realtime. For the 50 BPM loop that is 50 * 1.2
        // = 60 and 120 / 60 = 2. Rows without a fit expect 1, 0 and 1.
        double factor, realtime, multiple;
    };
    // A ratio far from 1 is folded by octaves: 120 / 50 = 2.4 is halved to 1.2, and 60 / 240 =
    // 0.25 is doubled to 0.5. The last two rows ask for processing by flag, and as this fixture
    // installs no processing services they end in kNotAvailable with the loop unfitted.
    const Case cases[] = {
        {"faster loop", 100, 4, 120, -1, -1, Adaption::kRealtime, 1.2, 120, 1.0},
        {"half tempo folds up", 50, 4, 120, -1, -1, Adaption::kRealtime, 1.2, 60, 2.0},
        {"fourfold tempo folds down", 240, 4, 60, -1, -1, Adaption::kRealtime, 0.5, 120, 0.5},
        {"slower loop", 120, 4, 90, -1, -1, Adaption::kRealtime, 0.75, 90, 1.0},
        {"same tempo", 120, 4, 120.0000001f, -1, -1, Adaption::kNone, 1.0, 0, 1.0},
        {"no tempo in the file", 0, 4, 120, -1, -1, Adaption::kNone, 1.0, 0, 1.0},
        {"no tempo, short files adapted", 0, 4, 120, 0, -1, Adaption::kNone, 1.0, 0, 1.0},
        {"tempo below range", 1.5, 4, 120, -1, -1, Adaption::kNone, 1.0, 0, 1.0},
        {"tempo above range", 500, 4, 120, -1, -1, Adaption::kNone, 1.0, 0, 1.0},
        {"target without tempo", 100, 4, 0, -1, -1, Adaption::kNone, 1.0, 0, 1.0},
        {"adaption turned off", 100, 4, 120, -1, 0x8000, Adaption::kNone, 1.0, 0, 1.0},
        {"long file", 100, 30, 120, -1, -1, Adaption::kNone, 1.0, 0, 1.0},
        {"long file, long files adapted", 100, 30, 120, 0x80 | 0x40, -1, Adaption::kNotAvailable, 1.0, 0, 1.0},
        {"adapt by processing", 100, 4, 120, 0x100 | 0x40, -1, Adaption::kNotAvailable, 1.0, 0, 1.0},
    };
    // Without this object the movie would count as silent and the realtime rows would come out as
    // kNone.
    AddObject(0, 1000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows marked -1 rely on the default settings, so flags written by the row before must be
        // gone first.
        InMemoryAppServices().Reset();
        if (c.flags4 >= 0) InMemoryAppServices().WriteIniInt("Factors", "Flags4", c.flags4, nullptr);
        if (c.flags6 >= 0) InMemoryAppServices().WriteIniInt("Factors", "Flags6", c.flags6, nullptr);
        ShapeWave(c.seconds, c.bpm);
        // Rows that expect no fit still expect 0 and 1 here, so the old fit has to be cleared even
        // when the decision is to leave the loop alone.
        media_->pi_BPMAdaptRealtime = 77.0;  // left over from an earlier fit
        media_->pi_BPMMultipleToVIP = 3.0;

        const ImportedTempoResult r = AdaptImportedTempo(movie_, media_, c.target);
        EXPECT_EQ(r.project, media_);
        EXPECT_EQ(r.adaption, c.adaption);
        EXPECT_NEAR(r.factor, c.factor, 1e-9);
        EXPECT_NEAR(media_->pi_BPMAdaptRealtime, c.realtime, 1e-9);
        EXPECT_NEAR(media_->pi_BPMMultipleToVIP, c.multiple, 1e-9);
        // The realtime rows come first, so the 1.0 expected after them also shows that the 0.75 of
        // the last one does not linger.
        EXPECT_NEAR(media_->pi_RealtimeStretchFactor, c.adaption == Adaption::kRealtime ? c.factor : 1.0, 1e-9);
    }
}

// Without an arrangement, or one that makes no sound yet, the loop keeps
// its own tempo; only an earlier fit is cleared.
TEST_F(TempoAdaptionTest, WithoutAudibleArrangementOnlyTheOldFitIsCleared) {
    ShapeWave(4, 100);
    // Both the null arrangement and the movie without objects must take the same path, although
    // 100 BPM against 120 would otherwise be fitted.
    for (ProjektInfo* arrangement : {static_cast<ProjektInfo*>(nullptr), movie_}) {
        media_->pi_BPMAdaptRealtime = 77.0;
        media_->pi_BPMMultipleToVIP = 3.0;
        const ImportedTempoResult r = AdaptImportedTempo(arrangement, media_, 120);
        EXPECT_EQ(r.adaption, Adaption::kNone);
        EXPECT_EQ(media_->pi_BPMAdaptRealtime, 0.0);
        EXPECT_EQ(media_->pi_BPMMultipleToVIP, 1.0);
    }
    // With no loop there is nothing to hand back, so the result carries a null project.
    EXPECT_EQ(AdaptImportedTempo(movie_, nullptr, 120).project, nullptr);
}

// A 100 BPM loop written with its tempo record, opened into a 120 BPM
// arrangement: its samples stay, and objects of it play 1.2 times as fast.
TEST_F(TempoAdaptionTest, WaveFileWithTempoRecordOpensFittedToTheArrangement) {
    AddObject(0, 1000, 0);
    // The open call below is given no target tempo, only the movie, so the 120 has to come from
    // here.
    movie_->pi_BPM = 120.0;
    wave_test::WavSpec spec;
    spec.channels = 1;
    spec.rate = 44100;
    spec.frames = 44100 * 2;
    std::string bytes = wave_test::BuildWav(spec);
    // This project only carries the tempo into the record's bytes; the loop under test is the one
    // made from the file.
    auto record = std::make_unique<ProjektInfo>();
    SetTempoInfoBPM(record.get(), 100.0, false);
    uint8_t tempo[kTempoInfoBytes];
    StoreTempoInfo(record.get(), tempo);
    wave_test::PutChunk(bytes, "tuvo", std::string(reinterpret_cast<const char*>(tempo), sizeof tempo));
    std::string size;
    // The RIFF size field at offset 4 counts what follows the first eight bytes, so it is
    // rewritten once the tempo record has been appended.
    plat::AppendLe32(size, static_cast<uint32_t>(bytes.size() - 8));
    bytes.replace(4, 4, size);
    std::string path = TempFolder() + "/loop100.wav";
    wave_test::WriteFile(path, bytes);

    ProjektInfo* loop = OpenMediaFileAsWaveProject(path, 0, movie_, false, 0, 0);
    ASSERT_NE(loop, nullptr);
    // Two seconds of samples before and after: the fit is a playback factor, and the audio itself
    // is not stretched.
    EXPECT_EQ(loop->pi_Size, 44100 * 2);
    EXPECT_DOUBLE_EQ(loop->pi_BPMAdaptRealtime, 120.0);
    EXPECT_DOUBLE_EQ(loop->pi_BPMMultipleToVIP, 1.0);
    // The factor is the fitted tempo over the file's own, 120 / 100 = 1.2, which also shows that
    // the loop still reports 100 BPM.
    EXPECT_NEAR(loop->pi_BPMAdaptRealtime / GetTempoInfoBPM(loop, 0), 1.2, 1e-9);
}

// Stands in for the offline processing: a new wave project as long as the
// processed loop would be, and what it was asked.
class RecordingProcessing : public ITempoProcessingServices {
public:
    ProjektInfo* ProcessIntoNewProject(ProjektInfo* source, int command, double factor, double offset,
                                       std::string*) override {
        // The requests pile up over a whole test, so tests look at the last entry or compare
        // counts.
        commands.push_back(command);
        factors.push_back(factor);
        offsets.push_back(offset);
        ProjektParams p;
        p.Init();
        p.pp_Type = PI_TYPE_WAVE;
        p.pp_FileName = "processed";
        p.pp_Rate = source->pi_Periods;
        // The factor scales length, not speed: 32000 samples at 1 / 1.2 give 26666.67, rounded to
        // 26667.
        p.sp_Size = static_cast<int32_t>(std::lround(source->pi_Size * factor));
        return CreateProjekt(&p, CPO_NO_OVERVIEWS);
    }
    std::vector<int> commands;
    std::vector<double> factors, offsets;
};

// Loops of one source family: the loop being imported (media_) and another
// one already lying at the drop position.
class LoopFamilyTest : public TempoAdaptionTest {
protected:
    void SetUp() override {
        TempoAdaptionTest::SetUp();
        // The services keep a pointer to a member of this fixture, so TearDown has to take it out
        // again before the fixture is destroyed.
        SetTempoProcessingServices(&processing_);
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams("family", folder.c_str(), SI_FLAG_RAM, 1, 8000);
        family_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        family_->pi_Periods = 8000;
        SetTempoInfoBPM(family_, 90, false);
        std::strcpy(family_->tuvo_KeyText, "D");
        family_->pi_BeatRefId = 2;
        family_->pi_BeatRefKey = 5;
        // Set against the imported loop's offset of 100, this gives the shift of 200 that the
        // tests expect.
        family_->pi_BeatOffset = 300;
        placed_ = projekt_test::PlaceObject(family_, track_, 0, 4000, 0);
        // The drop position lies inside the placed object, which is how the import finds the
        // family loop to align with.
        movie_->pi_DropPosition = 2000;
        ShapeWave(4, 100);
        std::strcpy(media_->tuvo_PatchText, "groove");
        media_->tuvo_FG = 0x123456;
        media_->pi_BeatRefId = 1;
        media_->pi_BeatRefKey = 7;
        media_->pi_BeatOffset = 100;
    }
    void TearDown() override {
        SetTempoProcessingServices(nullptr);
        TempoAdaptionTest::TearDown();
    }
    RecordingProcessing processing_;
    ProjektInfo* family_ = nullptr;
    PlayListEntry* placed_ = nullptr;
};

TEST_F(LoopFamilyTest, RealtimeFitAlsoNotesTheBeatOffsetOfTheLoopBelow) {
    const ImportedTempoResult r = AdaptImportedTempo(movie_, media_, 120);
    EXPECT_EQ(r.adaption, Adaption::kRealtime);
    EXPECT_EQ(r.project, media_);
    // The family's offset less the loop's own, 300 - 100. In a realtime fit it is only noted on
    // the project, and no processing is asked for.
    EXPECT_DOUBLE_EQ(media_->pi_BeatOffsetDifference, 200.0);
    EXPECT_DOUBLE_EQ(media_->pi_RealtimeStretchFactor, 1.2);
    EXPECT_TRUE(processing_.commands.empty());

    // No alignment when it is switched off, the loop has no reference, or
    // the loop below is of the same reference.
    struct Case {
        const char* what;
        int flags3;
        int32_t ownRef;
        int32_t familyRef;
    };
    const Case cases[] = {
        {"alignment off", 0x1000000, 1, 2},
        {"loop without reference", 0, -1, 2},
        {"loop below without reference", 0, 1, -1},
        {"same reference", 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InMemoryAppServices().Reset();
        InMemoryAppServices().WriteIniInt("Factors", "Flags3", c.flags3, nullptr);
        media_->pi_BeatRefId = c.ownRef;
        family_->pi_BeatRefId = c.familyRef;
        // The fit above left a difference of 200, so the zero in the first row shows that it is
        // cleared and not just left unset.
        AdaptImportedTempo(movie_, media_, 120);
        EXPECT_EQ(media_->pi_BeatOffsetDifference, 0.0);
    }
}

TEST_F(LoopFamilyTest, ProcessingMakesAStretchedOrShiftedCopy) {
    // These flags send the loop through processing where the default settings would give it a
    // realtime factor.
    InMemoryAppServices().WriteIniInt("Factors", "Flags4", 0x100 | 0x40, nullptr);
    struct Case {
        const char* what;
        int32_t familyRef;
        float target;
        int command;
        double scale, offset, tempo;
        int32_t beatRefId;
    };
    // One pitch-shift command carries both stretch and offset, while a plain stretch uses the
    // time-stretch command with offset 0. Going from 100 to 120 BPM shortens the loop to 1 / 1.2
    // of its length. A shifted copy takes over the family's reference 2; a copy that is only
    // stretched ends with none, -1.
    const Case cases[] = {
        {"stretched and shifted", 2, 120, kProcessPitchshift, 1 / 1.2, 200, 120, 2},
        {"only shifted (same tempo)", 2, 100, kProcessPitchshift, 1.0, 200, 100, 2},
        {"only stretched (same reference)", 1, 120, kProcessTimestretch, 1 / 1.2, 0, 120, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        family_->pi_BeatRefId = c.familyRef;
        const ImportedTempoResult r = AdaptImportedTempo(movie_, media_, c.target);
        ASSERT_EQ(r.adaption, Adaption::kProcessed);
        ProjektInfo* made = r.project;
        ASSERT_NE(made, media_);
        EXPECT_EQ(processing_.commands.back(), c.command);
        EXPECT_NEAR(processing_.factors.back(), c.scale, 1e-9);
        EXPECT_DOUBLE_EQ(processing_.offsets.back(), c.offset);
        EXPECT_EQ(made->pi_Size, std::lround(32000 * c.scale));
        EXPECT_NEAR(GetTempoInfoBPM(made, 0), c.tempo, 1e-6);
        EXPECT_EQ(made->pi_BeatRefId, c.beatRefId);
        // The loop's own tempo details go with it; a shifted copy joins the family's key.
        EXPECT_STREQ(made->tuvo_PatchText, "groove");
        EXPECT_EQ(made->tuvo_FG, 0x123456);
        EXPECT_STREQ(made->tuvo_KeyText, c.command == kProcessPitchshift ? "D" : "");
        // The imported project itself keeps its data and tempo.
        EXPECT_EQ(media_->pi_Size, 32000);
        EXPECT_NEAR(GetTempoInfoBPM(media_, 0), 100, 1e-9);
        // No octave folding happens in these rows, so the copy's tempo equals the target and the
        // multiple is 1.
        EXPECT_NEAR(media_->pi_BPMMultipleToVIP, c.target / c.tempo, 1e-9);
    }
    // A loop of the family already on the same beat is left as it is.
    family_->pi_BeatRefId = 2;
    // Now both offsets are 100 and the difference is 0. Though the references differ and 100 BPM
    // is not the target of 120, no processing is requested.
    family_->pi_BeatOffset = 100;
    const size_t asked = processing_.commands.size();
    EXPECT_EQ(AdaptImportedTempo(movie_, media_, 120).project, media_);
    EXPECT_EQ(processing_.commands.size(), asked);
}

TEST_F(LoopFamilyTest, WithoutOfflineProcessingTheLoopStaysAndSaysWhy) {
    // Takes out the recorder that SetUp installed, so the settings ask for processing that nobody
    // can do.
    SetTempoProcessingServices(nullptr);
    InMemoryAppServices().WriteIniInt("Factors", "Flags4", 0x100 | 0x40, nullptr);
    const ImportedTempoResult r = AdaptImportedTempo(movie_, media_, 120);
    EXPECT_EQ(r.adaption, Adaption::kNotAvailable);
    EXPECT_EQ(r.project, media_);
    // The reason is text for the caller, so only its key words are checked.
    EXPECT_NE(r.reason.find("not available"), std::string::npos);
    EXPECT_EQ(media_->pi_Size, 32000);
}

TEST_F(LoopFamilyTest, TheLoopBelowIsTheFirstCoveringObjectWithABeatKey) {
    PlayListEntry* plain = AddObject(5000, 6000, 0);  // media_ has a key too: give it none
    media_->pi_BeatRefKey = -1;
    struct Case {
        int32_t position;
        PlayListEntry* found;
    };
    // The object's end counts as covered: 4000 still finds it and 4001 does not. Position 5500
    // lies in the second object, which is passed over while its project has no beat key.
    const Case cases[] = {{0, placed_}, {3999, placed_}, {4000, placed_}, {4001, nullptr}, {5500, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(FindObjectOfParentAt(movie_, c.position), c.found);
    }
    // With a key in its project the same object is found at the same position, so the key alone
    // made the difference.
    media_->pi_BeatRefKey = 3;
    EXPECT_EQ(FindObjectOfParentAt(movie_, 5500), plain);
    // A wave project is no arrangement to search, and neither it nor null yields an object.
    EXPECT_EQ(FindObjectOfParentAt(media_, 0), nullptr);
    EXPECT_EQ(FindObjectOfParentAt(nullptr, 0), nullptr);
}

TEST_F(TempoAdaptionTest, AnEmptyArrangementTakesLoopsWhenItsOptionSaysSo) {
    ShapeWave(4, 100);
    EXPECT_EQ(AdaptImportedTempo(movie_, media_, 120).adaption, Adaption::kNone);
    // The movie still has no objects; this option alone turns the refusal above into a realtime
    // fit.
    movie_->pi_DropOptions = PI_ADAPT_TO_EMPTY_ARRANGEMENT;
    EXPECT_EQ(AdaptImportedTempo(movie_, media_, 120).adaption, Adaption::kRealtime);
}

TEST_F(TempoAdaptionTest, OnlyAudioIsAdaptedOnImport) {
    AddObject(0, 1000, 0);
    ShapeWave(4, 100);
    EXPECT_EQ(AdaptImportedTempoIfAudio(nullptr, movie_, 120), nullptr);
    // Without an arrangement the loop is returned as it came, with no fit recorded.
    EXPECT_EQ(AdaptImportedTempoIfAudio(media_, nullptr, 120), media_);
    EXPECT_EQ(media_->pi_BPMAdaptRealtime, 0.0);

    // Starting from zero lets the check below show that the fit itself marks the project as
    // changed.
    SetChangeCount(media_, 0);
    EXPECT_EQ(AdaptImportedTempoIfAudio(media_, movie_, 120), media_);
    EXPECT_DOUBLE_EQ(media_->pi_BPMAdaptRealtime, 120.0);
    EXPECT_GT(GetChangeCount(media_), 0);  // held in memory: nothing on disc has the fit
    EXPECT_EQ(media_->tuvo_BG, -1);

    // Both traces of the audio fit are wiped, so finding them still at 0 proves that the video
    // material was passed through without one.
    media_->pi_BPMAdaptRealtime = 0.0;
    media_->tuvo_BG = 0;
    mediaTrack_->si_Flags = SI_FLAG_VIDEO;
    EXPECT_EQ(AdaptImportedTempoIfAudio(media_, movie_, 120), media_);
    EXPECT_EQ(media_->pi_BPMAdaptRealtime, 0.0);
    EXPECT_EQ(media_->tuvo_BG, 0);
    // Puts the in-memory audio flag back before the fixture's teardown runs.
    mediaTrack_->si_Flags = SI_FLAG_RAM;
}

}  // namespace tempo_adaption_test
