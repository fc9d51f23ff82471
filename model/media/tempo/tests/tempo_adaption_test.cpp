// Fitting an imported loop to the arrangement's tempo: which files get a
// real-time playback factor, which are left alone, which would need
// processing, and a real wave file with a tempo record opened into an
// arrangement of another tempo.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/messages/app_services_memory.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/media/tempo/tempo_adaption.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/media/wave_file_open.h"

namespace tempo_adaption_test {

using Adaption = ImportedTempoAdaption;

class TempoAdaptionTest : public ple_test::ObjectFixture {
protected:
    void TearDown() override {
        InMemoryAppServices().Reset();
        ple_test::ObjectFixture::TearDown();
    }
    // The wave project as a loop of the given length and base tempo.
    void ShapeWave(double seconds, double bpm) {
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
        double factor, realtime, multiple;
    };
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
    AddObject(0, 1000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryAppServices().Reset();
        if (c.flags4 >= 0) InMemoryAppServices().WriteIniInt("Factors", "Flags4", c.flags4, nullptr);
        if (c.flags6 >= 0) InMemoryAppServices().WriteIniInt("Factors", "Flags6", c.flags6, nullptr);
        ShapeWave(c.seconds, c.bpm);
        media_->pi_BPMAdaptRealtime = 77.0;  // left over from an earlier fit
        media_->pi_BPMMultipleToVIP = 3.0;

        const ImportedTempoResult r = AdaptImportedTempo(movie_, media_, c.target);
        EXPECT_EQ(r.project, media_);
        EXPECT_EQ(r.adaption, c.adaption);
        EXPECT_NEAR(r.factor, c.factor, 1e-9);
        EXPECT_NEAR(media_->pi_BPMAdaptRealtime, c.realtime, 1e-9);
        EXPECT_NEAR(media_->pi_BPMMultipleToVIP, c.multiple, 1e-9);
    }
}

// Without an arrangement, or one that makes no sound yet, the loop keeps
// its own tempo; only an earlier fit is cleared.
TEST_F(TempoAdaptionTest, WithoutAudibleArrangementOnlyTheOldFitIsCleared) {
    ShapeWave(4, 100);
    for (ProjektInfo* arrangement : {static_cast<ProjektInfo*>(nullptr), movie_}) {
        media_->pi_BPMAdaptRealtime = 77.0;
        media_->pi_BPMMultipleToVIP = 3.0;
        const ImportedTempoResult r = AdaptImportedTempo(arrangement, media_, 120);
        EXPECT_EQ(r.adaption, Adaption::kNone);
        EXPECT_EQ(media_->pi_BPMAdaptRealtime, 0.0);
        EXPECT_EQ(media_->pi_BPMMultipleToVIP, 1.0);
    }
    EXPECT_EQ(AdaptImportedTempo(movie_, nullptr, 120).project, nullptr);
}

// A 100 BPM loop written with its tempo record, opened into a 120 BPM
// arrangement: its samples stay, and objects of it play 1.2 times as fast.
TEST_F(TempoAdaptionTest, WaveFileWithTempoRecordOpensFittedToTheArrangement) {
    AddObject(0, 1000, 0);
    movie_->pi_BPM = 120.0;
    wave_test::WavSpec spec;
    spec.channels = 1;
    spec.rate = 44100;
    spec.frames = 44100 * 2;
    std::string bytes = wave_test::BuildWav(spec);
    auto record = std::make_unique<ProjektInfo>();
    SetTempoInfoBPM(record.get(), 100.0, false);
    uint8_t tempo[kTempoInfoBytes];
    StoreTempoInfo(record.get(), tempo);
    wave_test::PutChunk(bytes, "tuvo", std::string(reinterpret_cast<const char*>(tempo), sizeof tempo));
    std::string size;
    wave_test::Put32(size, static_cast<uint32_t>(bytes.size() - 8));
    bytes.replace(4, 4, size);
    std::string path = TempFolder() + "/loop100.wav";
    wave_test::WriteFile(path, bytes);

    ProjektInfo* loop = OpenMediaFileAsWaveProject(path, 0, movie_, false, 0, 0);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->pi_Size, 44100 * 2);
    EXPECT_DOUBLE_EQ(loop->pi_BPMAdaptRealtime, 120.0);
    EXPECT_DOUBLE_EQ(loop->pi_BPMMultipleToVIP, 1.0);
    EXPECT_NEAR(loop->pi_BPMAdaptRealtime / GetTempoInfoBPM(loop, 0), 1.2, 1e-9);
}

}  // namespace tempo_adaption_test
