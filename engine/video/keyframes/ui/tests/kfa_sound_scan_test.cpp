#include "engine/video/keyframes/ui/kfa_sound_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/keyframes/ui/tests/kfa_pages_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/media/wave_file_open.h"

namespace kfa_sound_scan_test {

using namespace vidcraft::video::keyframes;
using kfa_pages_test::PagesFixture;

// Block peaks of the generated sound, in thousands: ten blocks of 20 frames.
constexpr int kPeaks[10] = {1, 5, 2, 8, 3, 10, 4, 6, 7, 9};
constexpr int32_t kBlock = 20;

void WriteWav16(const std::string& path, int32_t rate, int32_t channels, const std::vector<int16_t>& values) {
    std::string h = "RIFF....WAVEfmt ";
    auto put32 = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) h += static_cast<char>(v >> (8 * i));
    };
    auto put16 = [&h](uint16_t v) {
        h += static_cast<char>(v);
        h += static_cast<char>(v >> 8);
    };
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    h += "data";
    put32(static_cast<uint32_t>(values.size() * 2));
    const auto riff = static_cast<uint32_t>(h.size() - 8 + values.size() * 2);
    for (int i = 0; i < 4; ++i) h[4 + static_cast<size_t>(i)] = static_cast<char>(riff >> (8 * i));
    std::ofstream out(path, std::ios::binary);
    out << h;
    out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * 2));
}

class SoundScan : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        movie_->pi_Periods = 1000;  // blocks of 20 samples
        std::vector<int16_t> values;
        for (float v : Pattern(1000)) values.push_back(static_cast<int16_t>(v));
        const std::string path = TempPath("voice.wav");
        WriteWav16(path, 1000, 2, values);
        wave_ = OpenWaveFileAsProjekt(path);
        ASSERT_NE(wave_, nullptr);
        sound_ = Place(0, 200);
        ASSERT_NE(sound_, nullptr);
    }

    PlayListEntry* Place(int32_t start, int32_t length) { return PlaceObject(wave_, start, length); }

    // Stereo: each block swings between +peak and -peak on the left; the
    // right stays at half of that, except in block 3 where it peaks higher.
    static std::vector<float> Pattern(float unit) {
        std::vector<float> values;
        for (int k = 0; k < 10; ++k) {
            for (int f = 0; f < kBlock; ++f) {
                const float left = static_cast<float>(kPeaks[k]) * unit * (f % 2 == 0 ? 1.0f : -1.0f);
                values.push_back(left);
                values.push_back(k == 3 && f == 7 ? 9 * unit : left / 2);
            }
        }
        return values;
    }

    // A stereo wave project in memory with the pattern at the given sample width.
    ProjektInfo* MemoryWave(int32_t bits, float unit) {
        ProjektParams w;
        w.Init();
        w.pp_Type = PI_TYPE_WAVE;
        const std::string name = "memory" + std::to_string(bits);
        w.pp_FileName = name.c_str();
        const std::string folder = folder_ + "/";
        w.pp_DirName = folder.c_str();
        w.pp_TrackCount = 1;
        w.sp_Flags = SI_FLAG_RAM | SI_FLAG_STEREO;
        w.sp_Size = 10 * kBlock;
        w.sp_Bits = bits;
        ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        VPointer* vp = CreateVPointerForSample(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), 0, VP_WRITE);
        for (float v : Pattern(unit)) WriteSampleFromFloat(vp, v);
        FreeVPointer(vp);
        return pi;
    }

    // Block peaks stretched so that the lowest and the highest value read
    // (all in thousands) become -1 and 1.
    static RubberPairs Curve(const std::vector<double>& peaks, double lo = -10, double hi = 10) {
        RubberPairs pairs;
        for (size_t k = 0; k < peaks.size(); ++k) {
            pairs.push_back({static_cast<double>(k) / static_cast<double>(peaks.size()),
                             (peaks[k] - (hi + lo) / 2) * 2 / (hi - lo)});
        }
        ThinOutRubberPairs(pairs);
        return pairs;
    }

    ProjektInfo* wave_ = nullptr;
    PlayListEntry* sound_ = nullptr;
};

TEST_F(SoundScan, BlockPeaksOfAllChannelsStretchedToFullRange) {
    ExpectSameKeys(ScanObjectSound(sound_, 0.0, 1.0), Curve({1, 5, 2, 9, 3, 10, 4, 6, 7, 9}));
    // The second half: blocks 5..9 after skipping the first 100 frames.
    ExpectSameKeys(ScanObjectSound(sound_, 0.5, 1.0), Curve({10, 4, 6, 7, 9}));
}

TEST_F(SoundScan, EverySampleWidthGivesTheSameCurve) {
    struct Width {
        int32_t bits;
        float unit;
    };
    for (const Width w : {Width{8, 10.0f}, Width{16, 1000.0f}, Width{32, 0.1f}}) {
        ProjektInfo* wave = MemoryWave(w.bits, w.unit);
        ASSERT_NE(wave, nullptr) << w.bits;
        PlayListEntry* object = PlaceObject(wave, 5000 + 300 * w.bits, 10 * kBlock);
        ASSERT_NE(object, nullptr) << w.bits;
        ExpectSameKeys(ScanObjectSound(object, 0.0, 1.0), Curve({1, 5, 2, 9, 3, 10, 4, 6, 7, 9}));
    }
}

TEST_F(SoundScan, ALoopingObjectReadsItsLoopAgain) {
    sound_->ple_Flags |= PLE_LOOP_ON;
    sound_->ple_OrigLoopStart = kBlock;
    sound_->ple_OrigLoopEnd = 5 * kBlock - 1;
    // Blocks 0..4, then the loop (blocks 1..4) again and again; the lowest
    // value read is block 3's -8000.
    ExpectSameKeys(ScanObjectSound(sound_, 0.0, 1.0), Curve({1, 5, 2, 9, 3, 5, 2, 9, 3, 5}, -8, 9));
}

TEST_F(SoundScan, TheTempoFactorStretchesTheBlocks) {
    SetPlayListEntryTSPSResParams(sound_, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    ASSERT_FLOAT_EQ(GetPlayListEntryTempoFactor(sound_, TSPS_RES_FLAG_TOTAL_FACTORS, movie_), 2.0f);
    // Each block of the object plays two blocks of the sound.
    ExpectSameKeys(ScanObjectSound(sound_, 0.0, 0.5), Curve({5, 9, 10, 6, 9}));
}

TEST_F(SoundScan, UnreadBlocksTakeThePreviousValue) {
    // The object reaches 100 samples beyond the sound's end: five blocks stay unread.
    sound_->ple_EndSample = sound_->ple_OrigEndSample = 300;
    const RubberPairs curve = ScanObjectSound(sound_, 0.0, 1.0);
    ExpectSameKeys(curve, Curve({1, 5, 2, 9, 3, 10, 4, 6, 7, 9, 9, 9, 9, 9, 9}));

    // A sample rate below 50 still makes blocks of one sample.
    movie_->pi_Periods = 10;
    const RubberPairs fine = ScanObjectSound(sound_, 0.0, 1.0);
    ASSERT_FALSE(fine.empty());
    for (const TRubberPair& p : fine) {
        EXPECT_GE(p.value, -1.0);
        EXPECT_LE(p.value, 1.0);
    }
}

TEST_F(SoundScan, NothingToScan) {
    EXPECT_FALSE(CanScanObjectSound(nullptr));
    EXPECT_TRUE(ScanObjectSound(sound_, 0.5, 0.5).empty());  // an empty range
    // The object starts beyond the sound.
    sound_->ple_StartSample = sound_->ple_OrigStartSample = 500;
    sound_->ple_EndSample = 700;
    EXPECT_TRUE(ScanObjectSound(sound_, 0.0, 1.0).empty());
    // An object that lies in no arrangement.
    PlayListEntry* loose = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(loose, nullptr);
    loose->ple_SampleInfo = ListFirstAs<SampleInfo>(&wave_->pi_SampleInfoList);
    EXPECT_FALSE(CanScanObjectSound(loose));
    loose->ple_SampleInfo = nullptr;
    FreePlayListEntry(loose);
}

TEST_F(SoundScan, ThePageSavesTheCurveAsATemplate) {
    host_.Attach(sound_, -1);  // no current effect is needed
    CKfaCurveFormPage page(host_);
    page.FillTemplateList();

    page.OnScanAudio();  // the save dialog is cancelled
    ASSERT_EQ(host_.dialogs.size(), 1u);
    EXPECT_EQ(host_.dialogs[0].titleId, kKfaSaveTemplateTitle);
    EXPECT_EQ(page.TemplateList().Items().size(), 1u);

    host_.dialogAnswer = 1;
    host_.dialogPath = templates_ + "voice";
    page.OnScanAudio();
    RubberPairs saved;
    ASSERT_TRUE(ReadRubberPairsTemplate(templates_ + "voice.moc", saved));
    ExpectSameKeys(saved, Curve({1, 5, 2, 9, 3, 10, 4, 6, 7, 9}));
    ASSERT_EQ(page.TemplateList().Items().size(), 2u);
    EXPECT_EQ(page.TemplateList().Items()[1], templates_ + "voice.moc");

    // Without an object nothing is asked.
    host_.Attach(nullptr, -1);
    page.OnScanAudio();
    EXPECT_EQ(host_.dialogs.size(), 2u);
}

}  // namespace kfa_sound_scan_test
