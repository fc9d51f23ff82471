// Converting a media file into WAV through the mixdown: the file the
// converter writes holds the media's samples at the media's rate.
#include <gtest/gtest.h>

#include "engine/audio/play/conversion_mixdown.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/import/conversion/conversion_services.h"
#include "model/import/conversion/project_converter.h"
#include "platform/base/byte_order.h"

namespace play_test {
namespace {

// Installs the mixdown as the converter's services for the length of each test. The setting is
// global, so TearDown clears it again, before the base fixture is taken down.
class ConversionMixdownTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        SetConversionServices(&MixdownConversionServices());
    }
    void TearDown() override {
        SetConversionServices(nullptr);
        PlayFixture::TearDown();
    }
};

TEST_F(ConversionMixdownTest, AWaveFileConvertedToWavKeepsItsSamplesAndRate) {
    for (const int32_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::string source = TempPath("source" + std::to_string(channels) + ".wav");
        WriteWav(source, 44100, channels, RampBytes(10001, channels));
        // Passed without an extension: Convert changes this string to the name it really wrote,
        // and the file is read back under that name.
        std::string target = TempPath("converted" + std::to_string(channels));
        ASSERT_EQ(CProjectConverter().Convert(kConvertToWav, target, source, 0), S_OK);
        EXPECT_EQ(target, TempPath("converted" + std::to_string(channels) + ".WAV"));
        const std::string file = ReadWholeFile(target);
        // The checks below read fixed offsets of the 44-byte WAV header, so a shorter file must
        // end the test here.
        ASSERT_GE(file.size(), 44u);
        EXPECT_EQ(file[22] | file[23] << 8, 2);  // always stereo
        EXPECT_EQ(plat::LoadLe32(file, 24), 44100u);       // the media's own rate
        EXPECT_EQ(file[34] | file[35] << 8, 16);
        // A mono source is heard on both sides.
        std::string want = RampBytes(10001, channels);
        if (channels == 1) {
            std::string both;
            // A 16-bit sample is two bytes, so each pair of bytes is written twice, once for the
            // left and once for the right channel.
            for (size_t i = 0; i < want.size(); i += 2) both += want.substr(i, 2) + want.substr(i, 2);
            want = both;
        }
        // Compared as a plain truth value, so a mismatch does not print some 40000 bytes of
        // samples.
        EXPECT_TRUE(WavData(file) == want);
    }
}

TEST_F(ConversionMixdownTest, AnArrangementNeedsTheArrangementMixerAndFailsWithoutLeavingAFile) {
    ProjektParams p = VirtualParams("arr");
    ProjektInfo* arr = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(arr, nullptr);
    // Gives the project a length, so that the refusal of 1000 frames below cannot come from an
    // empty project. The length of 0 is tried separately.
    arr->pi_Size = 1000;
    const std::string path = TempPath("arr.WAV");
    EXPECT_FALSE(MixdownConversionServices().WriteWaveMixdown(arr, path, 1000));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(MixdownConversionServices().WriteWaveMixdown(arr, path, 0));
    EXPECT_EQ(MixdownConversionServices().ExportMpeg(arr, TempPath("x.MPG"), 0, 1000), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(TempPath("x.MPG")));
}

}  // namespace
}  // namespace play_test
