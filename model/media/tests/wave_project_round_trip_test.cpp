// A wave project written as a WAVE file and opened again by the program's
// own wave reading holds the same samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/projects/wave/wave_project_writer.h"

namespace wave_round_trip_test {

using WaveProjectRoundTrip = projekt_test::ProjektFixture;

// Each round fills a project's memory blocks with a known pattern, writes them to a file, reads
// that file into a second project and compares the bytes. The 8-bit round matters because wave
// files store such samples unsigned while memory holds them signed, so the conversion must be
// undone on the way back.
TEST_F(WaveProjectRoundTrip, EightAndSixteenBitProjectsComeBackWithTheSameSignedSamples) {
    for (const int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams("Memo.WAV", folder.c_str(), SI_FLAG_RAM, 1, 50000);
        p.sp_Bits = bits;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(pi, nullptr);
        auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        // The pattern follows the byte's offset in the whole track, not in its block, so swapped
        // or shifted blocks show up. In a 16-bit block starting at sample 1000, byte 0 has offset
        // 2000 and gets 26000 modulo 256, which is 144.
        for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
            for (int32_t i = 0; i < be->be_ByteCount; ++i)
                be->be_Memory[i] = static_cast<uint8_t>((be->be_FirstSample * si->si_MemBytesPerSample + i) * 13);
        const std::vector<uint8_t> written = projekt_test::SampleBytes(si);
        const std::string path = TempPath("memo" + std::to_string(bits) + ".wav");
        ASSERT_TRUE(WriteWaveProjectFile(path, pi));

        ProjektInfo* back = OpenWaveFileAsProjekt(path);
        ASSERT_NE(back, nullptr);
        auto* read = ListFirstAs<SampleInfo>(&back->pi_SampleInfoList);
        EXPECT_EQ(read->si_Bits, bits);
        EXPECT_EQ(read->si_Size, 50000);
        EXPECT_EQ(back->pi_Periods, pi->pi_Periods);
        // Comparing inside EXPECT_TRUE keeps a failure from printing up to 100000 bytes.
        EXPECT_TRUE(projekt_test::SampleBytes(read) == written);
        DeleteProjekt(back);
        DeleteProjekt(pi);
    }
}

}  // namespace wave_round_trip_test
