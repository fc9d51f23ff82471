// Wave files written by another writer (libsndfile) imported into block
// memory: values converted as the program holds them, overviews built.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/wave_import_memory.h"
#include "model/projects/wave/overview_building.h"
#include "model/records/sample_info_services.h"

namespace wave_import_memory_test {

// Writes frames of 32-bit integers (the top bits are what a narrower format keeps).
bool WriteWave(const std::string& path, int format, int channels, const std::vector<int>& values) {
    // The zero-initialised struct leaves the fields not set below at 0. For writing, libsndfile
    // takes the rate, channel count and format from here.
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) return false;
    // sf_write_int counts single values, not frames, so a stereo caller passes twice as many
    // values as it wants frames. A short write makes the function return false.
    const sf_count_t n = sf_write_int(f, values.data(), static_cast<sf_count_t>(values.size()));
    // Closing completes the header and flushes the data, so it has to come before a caller opens
    // the path for reading.
    sf_close(f);
    return n == static_cast<sf_count_t>(values.size());
}

class WaveImportMemory : public projekt_test::ProjektFixture {};

// Each round writes a file, imports it, compares every sample in block memory with the number it
// started from, and then checks the first overview value against a peak worked out here.
TEST_F(WaveImportMemory, EachWidthLandsInMemoryAsTheProgramHoldsItWithItsOverviews) {
    struct Case {
        const char* what;
        int format;
        int channels;
        int shift;  // where the format's bits sit in a 32-bit value
        int memoryBytes;
    } cases[] = {
        {"8-bit unsigned mono", SF_FORMAT_PCM_U8, 1, 24, 1},
        {"16-bit stereo", SF_FORMAT_PCM_16, 2, 16, 2},
        {"24-bit mono", SF_FORMAT_PCM_24, 1, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A shift of 24 gives 128, 16 gives 32768 and 8 gives 8388608.
        const int range = 1 << (31 - c.shift);  // the format's largest magnitude
        std::vector<int> values;
        // The first value is -range, the format's minimum. At 8 bits, steps of 37 modulo 256 pass
        // through all values from -128 to 127, so both signs are covered.
        for (int i = 0; i < 600 * c.channels; ++i) values.push_back(((i * 37) % (2 * range)) - range);
        values[3] = 0;  // 8-bit: the file's 128
        const std::string path = TempPath("in.wav");
        ASSERT_TRUE(WriteWave(path, c.format, c.channels, [&] {
            std::vector<int> scaled;
            // The shift is done on an unsigned value because shifting a negative int left is not
            // defined in older C++ standards. At 8 bits, -128 becomes 0x80000000.
            for (int v : values) scaled.push_back(static_cast<int>(static_cast<unsigned>(v) << c.shift));
            return scaled;
        }()));
        ProjektInfo* pi = ImportWaveIntoMemory(path, TempFolder() + "/");
        ASSERT_NE(pi, nullptr);
        EXPECT_STREQ(pi->pi_FileName, "in.RAP");
        EXPECT_EQ(std::string(pi->pi_SourceFileName), path);
        EXPECT_EQ(pi->pi_Size, 600);
        EXPECT_EQ(pi->pi_Periods, 22050);
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        ASSERT_EQ(si->si_MemBytesPerSample, c.memoryBytes);
        EXPECT_EQ(si->si_Flags & SI_FLAG_RAM, SI_FLAG_RAM);
        const std::vector<uint8_t> bytes = projekt_test::SampleBytes(si);
        ASSERT_EQ(bytes.size(), values.size() * c.memoryBytes);
        size_t wrong = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            double got = 0;
            // Memory holds signed bytes although an 8-bit wave file stores unsigned ones, so
            // silence is 128 in the file and 0 here.
            if (c.memoryBytes == 1) got = static_cast<int8_t>(bytes[i]);
            // The low byte comes first. The cast to int16_t brings the sign back, so bytes 0x00
            // and 0x80 give -32768.
            if (c.memoryBytes == 2) got = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
            if (c.memoryBytes == 4) {
                float f;
                // The floats are not scaled to 1.0 but keep the integer's value. A float holds any
                // 24-bit integer exactly, so the comparison below needs no tolerance.
                std::memcpy(&f, &bytes[4 * i], 4);
                got = f;
            }
            // Counting the mismatches gives one failure with a total instead of one for each
            // sample.
            if (got != values[i]) ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
        // Level 1 holds the peak of the first 128 frames of the first channel.
        ASSERT_NE(si->si_Overview, nullptr);
        const std::vector<uint8_t> ov = projekt_test::SampleBytes(si->si_Overview);
        // Integers count a negated minimum up to the type's largest value; mono floats without a bound.
        const int limit = c.memoryBytes == 4 ? range : range - 1;
        int peak = 0;
        // The index steps by whole frames to stay on the first channel. As values[0] is -range,
        // the peak equals the limit: 127, 32767 or 8388608.
        for (int f = 0; f < 128; ++f) peak = std::max(peak, std::min(std::abs(values[f * c.channels]), limit));
        double first = 0;
        if (c.memoryBytes == 1) first = static_cast<int8_t>(ov[0]);
        if (c.memoryBytes == 2) first = static_cast<int16_t>(ov[0] | ov[1] << 8);
        if (c.memoryBytes == 4) {
            float f;
            std::memcpy(&f, ov.data(), 4);
            first = f;
        }
        EXPECT_EQ(first, peak);
        // The next round imports the same path under the same project name, so this project has to
        // go first.
        DeleteProjekt(pi);
    }
}

TEST_F(WaveImportMemory, FloatFilesAndCutFilesAreRefusedWithNothingLoaded) {
    const size_t before = projekt_test::ListItems<ProjektInfo>(&GetSampleBase()->sb_ProjektList).size();
    ASSERT_TRUE(WriteWave(TempPath("float.wav"), SF_FORMAT_FLOAT, 1, std::vector<int>(100, 1 << 20)));
    EXPECT_EQ(ImportWaveIntoMemory(TempPath("float.wav"), TempFolder()), nullptr);
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_NE(boxes_.texts.back().find("cannot be read"), std::string::npos) << boxes_.texts.back();

    ASSERT_TRUE(WriteWave(TempPath("cut.wav"), SF_FORMAT_PCM_16, 2, std::vector<int>(100000, 1 << 20)));
    // The header still states 200000 data bytes (100000 values of 2 bytes), but the file now ends
    // after 50000.
    std::filesystem::resize_file(TempPath("cut.wav"), 50000);
    EXPECT_EQ(ImportWaveIntoMemory(TempPath("cut.wav"), TempFolder()), nullptr);
    EXPECT_EQ(ImportWaveIntoMemory(TempPath("none.wav"), TempFolder()), nullptr);
    // One comparison covers the three refused imports: float, cut and missing.
    EXPECT_EQ(projekt_test::ListItems<ProjektInfo>(&GetSampleBase()->sb_ProjektList).size(), before);
}

}  // namespace wave_import_memory_test
