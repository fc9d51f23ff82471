// Wave projects written as WAVE files and read back with libsndfile.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/program_folders_settings.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_save.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/wave_project_save_services.h"
#include "model/projects/wave/wave_project_writer.h"
#include "platform/riff/mmio_file.h"
#include "platform/base/tests/file_bytes.h"

namespace wave_writer_test {

using projekt_test::ProjektFixture;

// What libsndfile reads from a file: its shape and every value as 16 bits.
struct ReadBack {
    // Stays false when libsndfile refuses the file, with the other fields at zero.
    bool opened = false;
    int channels = 0;
    int rate = 0;
    int format = 0;
    // Interleaved: frame 0 of every channel, then frame 1.
    std::vector<int16_t> values;
};

ReadBack ReadWithSndfile(const std::string& path) {
    ReadBack r;
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) return r;
    r.opened = true;
    r.channels = info.channels;
    r.rate = info.samplerate;
    r.format = info.format;
    r.values.resize(static_cast<size_t>(info.frames * info.channels));
    // The second resize cuts the vector to what was really read, so a file that ends early shows
    // up as a wrong size and not as trailing zeros.
    r.values.resize(static_cast<size_t>(sf_read_short(f, r.values.data(), static_cast<sf_count_t>(r.values.size()))));
    sf_close(f);
    return r;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    return test_files::ReadFileBytes<std::vector<uint8_t>>(path);
}

// A value of channel c at frame i that differs between channels and frames
// and reaches both ends of the range.
int16_t Value16(int c, int64_t i) { return static_cast<int16_t>((i * 7919 + c * 12345) % 65536 - 32768); }
// 31 is odd, so any 256 frames in a row take all 256 values. At frame 0 channel 0 has -128 and
// channel 1 has 77 - 128 = -51, so swapped channels are noticed.
int8_t Value8(int c, int64_t i) { return static_cast<int8_t>((i * 31 + c * 77) % 256 - 128); }

// Copies values into a sample's memory blocks (or through its pages for a disk sample).
void Fill(SampleInfo* si, int c, int bits) {
    if (bits > 16) return;  // wider samples stay silent
    const int width = bits <= 8 ? 1 : 2;
    // The whole sample is laid out first in one piece, then handed to the pages or cut up among
    // the memory blocks.
    std::vector<uint8_t> bytes(static_cast<size_t>(si->si_Size * width));
    for (int64_t i = 0; i < si->si_Size; ++i) {
        // An interleaved stereo sample alternates its two channels.
        const int channel = si->si_Channels == 2 ? static_cast<int>(i % 2) : c;
        // In a stereo sample element 5 is channel 1 of frame 2; otherwise the element is the frame
        // and c the channel.
        const int64_t frame = si->si_Channels == 2 ? i / 2 : i;
        if (width == 1) {
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(Value8(channel, frame));
        } else {
            const int16_t v = Value16(channel, frame);
            std::memcpy(&bytes[static_cast<size_t>(2 * i)], &v, 2);
        }
    }
    if ((si->si_Flags & SI_FLAG_DISK) != 0) {
        // ASSERT_TRUE returns from this function only, which is why it has to be void; the calling
        // test goes on after a failure.
        ASSERT_TRUE(WriteSampleBytes(si, bytes.data(), static_cast<int64_t>(bytes.size()), 0));
        return;
    }
    // be_FirstSample counts elements, so times the width it is the block's byte offset in the
    // joined data.
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
        std::memcpy(be->be_Memory, &bytes[static_cast<size_t>(be->be_FirstSample) * width], be->be_ByteCount);
}

// Joins the blocks in list order, which makes contents comparable before and after a write.
std::vector<uint8_t> MemoryOf(SampleInfo* si) {
    std::vector<uint8_t> out;
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
        out.insert(out.end(), be->be_Memory, be->be_Memory + be->be_ByteCount);
    return out;
}

// Records the file dialog and answers with scripted paths (none: cancelled).
class DialogAnswers : public IProjektSaveServices {
public:
    // Returns 1 with `path` set for a chosen file, or 2 with `path` untouched for a cancelled
    // dialog. The question is recorded first, so a cancelled dialog counts in `asked` too.
    int ShowFileDialogById(std::string& path, long titleId, const std::string& folder, const std::string& name,
                           long filterId, int option) override {
        asked.push_back(std::to_string(titleId) + "|" + folder + "|" + name + "|" + std::to_string(filterId) + "|" +
                        std::to_string(option));
        if (answers.empty()) return 2;
        path = answers.front();
        answers.pop_front();
        return 1;
    }
    std::deque<std::string> answers;
    std::vector<std::string> asked;
};

// Makes projects with known values and no overviews, so that a file read back can be checked value
// by value.
class WaveProjectWriterTest : public ProjektFixture {
protected:
    void TearDown() override {
        // The tests install dialogs that are their own local variables; the pointer must not
        // outlive them.
        SetProjektSaveServices(nullptr);
        ProjektFixture::TearDown();
    }

    // A wave project of `channels` channel samples; stereo: one interleaved
    // stereo sample. Filled with the test values.
    ProjektInfo* MakeProject(const char* name, int channels, bool stereo, int bits, int32_t frames,
                             uint32_t storage = SI_FLAG_RAM) {
        // Kept in a variable because the parameters get only a pointer to its characters, which
        // has to stay valid until the project is created.
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams(name, folder.c_str(), storage | (stereo ? SI_FLAG_STEREO : 0u), channels,
                                     frames);
        p.sp_Bits = bits;
        p.pp_Rate = 32000;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        // Numbers the channel samples, so each is filled with the values of its own channel.
        int c = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            Fill(si, c++, bits);
        return pi;
    }
};

// Writes each layout, reads it with a reader that shares no code with the writer, and then checks
// the head of the file byte by byte.
TEST_F(WaveProjectWriterTest, EveryLayoutReadsBackThroughAWaveReaderWithItsValues) {
    struct Case {
        const char* what;
        int channelSamples;
        bool stereo;
        int bits;
        int layout;
        // Not the same as the number of channel samples: one interleaved stereo sample already
        // gives two channels in the file.
        int fileChannels;
        int subtype;
    } cases[] = {
        {"16-bit mono", 1, false, 16, kWaveLayoutSingle16, 1, SF_FORMAT_PCM_16},
        {"16-bit interleaved stereo sample", 1, true, 16, kWaveLayoutSingle16, 2, SF_FORMAT_PCM_16},
        {"16-bit stereo as two channel samples", 2, false, 16, kWaveLayoutPairs16, 2, SF_FORMAT_PCM_16},
        {"8-bit mono", 1, false, 8, kWaveLayoutSingle8, 1, SF_FORMAT_PCM_U8},
        {"8-bit stereo as two channel samples", 2, false, 8, kWaveLayoutPairs8, 2, SF_FORMAT_PCM_U8},
    };
    // More frames than one 32768-byte block holds, and an odd count.
    constexpr int32_t kFrames = 40001;
    // With 40001 frames a 16-bit mono sample has 80002 bytes and so needs three blocks; an 8-bit
    // one needs two. Values lost or doubled at a block border shift all that follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjektInfo* pi = MakeProject("Take.WAV", c.channelSamples, c.stereo, c.bits, kFrames);
        ASSERT_NE(pi, nullptr);
        EXPECT_EQ(WaveLayoutCode(pi), c.layout);
        const std::string path = TempPath("out.wav");
        ASSERT_TRUE(WriteWaveProjectFile(path, pi));

        const ReadBack r = ReadWithSndfile(path);
        ASSERT_TRUE(r.opened);
        EXPECT_EQ(r.channels, c.fileChannels);
        EXPECT_EQ(r.rate, 32000);
        EXPECT_EQ(r.format, SF_FORMAT_WAV | c.subtype);
        ASSERT_EQ(r.values.size(), static_cast<size_t>(kFrames) * c.fileChannels);
        // Mismatches are counted and checked once, so a shifted file gives one failure instead of
        // tens of thousands.
        size_t wrong = 0;
        for (int64_t i = 0; i < kFrames; ++i) {
            for (int ch = 0; ch < c.fileChannels; ++ch) {
                // libsndfile returns 8-bit values in the upper byte of the 16: -128, stored in the
                // file as 0, comes back as -32768.
                const int16_t want = c.bits == 8 ? static_cast<int16_t>(Value8(ch, i) * 256) : Value16(ch, i);
                if (r.values[static_cast<size_t>(i * c.fileChannels + ch)] != want) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u);
        // 16-byte "fmt " and a "data" chunk of exactly the samples come first.
        const std::vector<uint8_t> bytes = FileBytes(path);
        // The fixed head: 12 bytes of RIFF form, 8 + 16 of "fmt " and 8 of the "data" chunk's id
        // and size. This puts "data" at 36 and its size at 40.
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "fmt ");
        EXPECT_EQ(bytes[16], 16);
        EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
        uint32_t dataSize = 0;
        std::memcpy(&dataSize, &bytes[40], 4);
        // For 8-bit mono this is 40001, an odd size: a padding byte after the data must not be
        // counted. For 16-bit stereo it is 160004.
        EXPECT_EQ(dataSize, static_cast<uint32_t>(kFrames * c.fileChannels * (c.bits / 8)));
        // The next row uses the same project name again, so this one has to go first.
        DeleteProjekt(pi);
    }
}

TEST_F(WaveProjectWriterTest, MemorySamplesStayAsTheyWereAfterAnEightBitWrite) {
    ProjektInfo* pi = MakeProject("Take.WAV", 2, false, 8, 5000);
    ASSERT_NE(pi, nullptr);
    auto* left = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // 8-bit samples are signed in memory but unsigned in the file, so the writer has to convert
    // them. The copy shows whether the project's own memory was changed by that.
    const std::vector<uint8_t> before = MemoryOf(left);
    ASSERT_TRUE(WriteWaveProjectFile(TempPath("a.wav"), pi));
    EXPECT_EQ(MemoryOf(left), before);
    // A second write gives the same bytes: nothing was left converted.
    ASSERT_TRUE(WriteWaveProjectFile(TempPath("b.wav"), pi));
    EXPECT_EQ(FileBytes(TempPath("a.wav")), FileBytes(TempPath("b.wav")));
}

TEST_F(WaveProjectWriterTest, AFileBackedProjectIsWrittenFromItsPagesAndAFailedReadKeepsTheOlderFile) {
    ProjektInfo* pi = MakeProject("Disk.WAV", 2, false, 16, 30000, SI_FLAG_DISK);
    ASSERT_NE(pi, nullptr);
    const std::string path = TempPath("copy.wav");
    ASSERT_TRUE(WriteWaveProjectFile(path, pi));
    const ReadBack r = ReadWithSndfile(path);
    // 30000 frames of two channels.
    ASSERT_EQ(r.values.size(), 60000u);
    EXPECT_EQ(r.values[0], Value16(0, 0));
    EXPECT_EQ(r.values[1], Value16(1, 0));
    // The last value of the file, index 2 * 29999 + 1, is the second channel of the last frame.
    EXPECT_EQ(r.values[59999], Value16(1, 29999));

    const std::vector<uint8_t> older = FileBytes(path);
    // Returning true makes the access fail. Reads at offset 0 pass, so the write is already under
    // way when the first later read fails; a failure at the very start would not show whether a
    // half-written file can replace the old one.
    SetSampleIoFaultHook([](const SampleInfo*, bool write, int64_t offset, int64_t) { return !write && offset > 0; });
    ASSERT_TRUE(FreeAllPagesForPI(pi));  // the samples must come from the file again
    EXPECT_FALSE(WriteWaveProjectFile(path, pi));
    // The hook reaches beyond this test, so it is taken out as soon as the failing write is over.
    SetSampleIoFaultHook(nullptr);
    EXPECT_EQ(FileBytes(path), older);
    // The list also proves that the failed write left no unfinished file behind. Capitals sort
    // before small letters, hence "Disk" before "copy".
    EXPECT_EQ(FilesInTempFolder(), (std::vector<std::string>{"Disk.S0\u00b0", "Disk.S1\u00b0", "copy.wav"}));
}

TEST_F(WaveProjectWriterTest, WidthsTheFileCannotHoldAreRefusedBeforeAnyFileIsTouched) {
    ProjektInfo* pi = MakeProject("Float.WAV", 1, false, 32, 100);
    ASSERT_NE(pi, nullptr);
    const std::string path = TempPath("keep.wav");
    // Any content will do: it only has to be recognisable afterwards, to show that the refusal
    // came before the file was opened for writing.
    std::ofstream(path) << "older";
    EXPECT_FALSE(WriteWaveProjectFile(path, pi));
    EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd', 'e', 'r'}));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], "Error while writing data!");

    // Export as WAV asks nothing and names the refusal by its number.
    DialogAnswers dialog;
    SetProjektSaveServices(&dialog);
    EXPECT_FALSE(SaveWaveProjectAsWav(pi, nullptr));
    EXPECT_TRUE(dialog.asked.empty());
    // The texts add up over the test: the first came from the direct write, the second from the
    // export.
    ASSERT_EQ(boxes_.texts.size(), 2u);
    EXPECT_EQ(boxes_.texts[1], "Error #1483");
    EXPECT_FALSE(SaveWaveProjectAsWav(nullptr, nullptr));
    EXPECT_FALSE(WriteWaveProjectFile(path, nullptr));

    // Three channel samples have no layout either.
    ProjektInfo* three = MakeProject("Three.WAV", 3, false, 16, 100);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(WaveLayoutCode(three), kWaveLayoutNone);
    EXPECT_FALSE(WriteWaveProjectFile(path, three));
    // After all the refusals the file still has its first content.
    EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd', 'e', 'r'}));
}

TEST_F(WaveProjectWriterTest, SampleBlocksAreWrittenWithTheirConversionAndStayUnchangedInMemory) {
    struct Case {
        int bits;
        int conversion;
        // The four bytes of the sample and what the file must hold. Adding the bias wraps around:
        // 0x80 becomes 0x00 and 0xFF becomes 0x7F. Swapping turns 01 02 into 02 01.
        std::vector<uint8_t> memory, file;
    } cases[] = {
        {16, kSampleConvertNone, {0x01, 0x02, 0xFF, 0x7F}, {0x01, 0x02, 0xFF, 0x7F}},
        {16, kSampleConvertSwap16, {0x01, 0x02, 0xFF, 0x7F}, {0x02, 0x01, 0x7F, 0xFF}},
        {8, kSampleConvertAddBias, {0x80, 0xFF, 0x00, 0x7F}, {0x00, 0x7F, 0x80, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conversion);
        const std::string folder = TempFolder();
        // The count is chosen so that each row has four bytes: two 16-bit elements or four 8-bit
        // ones.
        ProjektParams p = WaveParams("Raw.WAV", folder.c_str(), SI_FLAG_RAM, 1, 4 / (c.bits / 8));
        p.sp_Bits = c.bits;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(pi, nullptr);
        auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks);
        // All four bytes have to lie in the first block, as only that one is filled and compared.
        ASSERT_EQ(be->be_ByteCount, 4);
        std::memcpy(be->be_Memory, c.memory.data(), 4);
        const std::string path = TempPath("raw.bin");
        {
            // The file lives in a scope of its own so that it is closed before its bytes are read
            // back below.
            std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READWRITE | MMIO_CREATE);
            ASSERT_NE(file, nullptr);
            EXPECT_TRUE(WriteSampleBlocks(si, *file, path, c.conversion));
            // A zero result means that closing, too, went without an error, so the bytes checked
            // below are complete.
            EXPECT_EQ(file->Close(), 0u);
        }
        EXPECT_EQ(FileBytes(path), c.file);
        // Whatever conversion the file got, the sample itself must hold the original bytes again.
        EXPECT_EQ(std::vector<uint8_t>(be->be_Memory, be->be_Memory + 4), c.memory);
        DeleteProjekt(pi);
    }
}

TEST_F(WaveProjectWriterTest, ExportAsWavAsksInTheExportFolderAndRemembersTheChosenOne) {
    ProjektInfo* pi = MakeProject("Voice.HDP", 1, false, 16, 1000);
    ASSERT_NE(pi, nullptr);
    DialogAnswers dialog;
    SetProjektSaveServices(&dialog);
    const std::string exportFolder = TempPath("export") + "/";
    std::filesystem::create_directories(exportFolder);
    // The dialog has to start in this folder, which the recorded question is checked against.
    ASSERT_TRUE(SetExportDirectoryDirect(exportFolder.c_str()));

    // Cancelled: true, nothing written.
    std::string written = "untouched";
    EXPECT_TRUE(SaveWaveProjectAsWav(pi, nullptr, &written));
    // A cancelled dialog returns true like a successful export, so a caller can tell the two apart
    // only by this string, which stays as it was.
    EXPECT_EQ(written, "untouched");
    ASSERT_EQ(dialog.asked.size(), 1u);
    // The parts are title, folder, suggested name, filter and option. The project's ".HDP" is
    // replaced by ".WAV" in the suggestion.
    EXPECT_EQ(dialog.asked[0], "402|" + exportFolder + "|Voice.WAV|1518|" + std::to_string(kFileDialogSave));

    // A chosen file gets ".WAV"; its folder becomes the export folder.
    const std::string chosen = TempPath("chosen/Mine");
    std::filesystem::create_directories(TempPath("chosen"));
    dialog.answers.push_back(chosen);
    EXPECT_TRUE(SaveWaveProjectAsWav(pi, nullptr, &written));
    EXPECT_EQ(written, chosen + ".WAV");
    EXPECT_TRUE(ReadWithSndfile(chosen + ".WAV").opened);
    // The folder is stored with its closing slash, though the chosen path had a file name behind
    // it.
    EXPECT_EQ(GetExportDirectoryDirect(), TempPath("chosen") + "/");

    // A given name is written as it is, without a dialog.
    EXPECT_TRUE(SaveWaveProjectAsWav(pi, TempPath("given.wav").c_str()));
    // One channel of 1000 frames. The small-letter ending of the given name is kept, not replaced
    // by ".WAV".
    EXPECT_EQ(ReadWithSndfile(TempPath("given.wav")).values.size(), 1000u);
    // Still two questions, the cancelled one and the answered one.
    EXPECT_EQ(dialog.asked.size(), 2u);
}

TEST_F(WaveProjectWriterTest, SavingAMemoryWaveProjectWritesItUnderItsOwnNameAsWaveOrAudioProject) {
    // Here the real services are installed, so SaveProjekt runs the whole way down to the wave
    // writer.
    SetProjektSaveServices(&WaveProjectSaveServices());
    ProjektInfo* rec = MakeProject("Recording.WAV", 1, true, 16, 2000);
    ASSERT_NE(rec, nullptr);
    // Gives the project a change to save; the count has to be back at 0 once the file is written.
    MarkProjektChanged(rec);
    ASSERT_TRUE(SaveProjekt(rec));
    EXPECT_EQ(GetChangeCount(rec), 0);
    const ReadBack r = ReadWithSndfile(TempPath("Recording.WAV"));
    EXPECT_EQ(r.channels, 2);
    // One interleaved sample of 2000 frames, so 4000 values.
    EXPECT_EQ(r.values.size(), 4000u);

    // ".HDP" and ".RAP" names are written as audio projects (an ".HDP" with its wave file beside it).
    for (const char* name : {"Voice.HDP", "Voice.RAP"}) {
        ProjektInfo* audio = MakeProject(name, 1, false, 16, 100);
        ASSERT_NE(audio, nullptr);
        MarkProjektChanged(audio);
        EXPECT_TRUE(SaveProjekt(audio)) << name;
        EXPECT_EQ(GetChangeCount(audio), 0) << name;
        EXPECT_TRUE(std::filesystem::exists(TempPath(name))) << name;
    }
    // The wave file beside the ".HDP" has all 100 frames of its single channel.
    EXPECT_EQ(ReadWithSndfile(TempPath("Voice.WAV")).values.size(), 100u);
    EXPECT_FALSE(ProjektSaveServices().SaveWaveProjekt(nullptr));

    // Without a folder nothing is written anywhere (not into the working folder).
    ProjektParams p = WaveParams("Loose.WAV", "", SI_FLAG_RAM, 1, 100);
    ProjektInfo* loose = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(loose, nullptr);
    EXPECT_FALSE(SaveProjekt(loose));
    // The relative name is looked up in the working folder, where a writer that joined an empty
    // folder with the name would have put the file.
    EXPECT_FALSE(std::filesystem::exists("Loose.WAV"));
}

TEST_F(WaveProjectWriterTest, AFileBackedProjectSavedUnderItsOwnDataFileWritesItsPagesBack) {
    SetProjektSaveServices(&WaveProjectSaveServices());
    // One interleaved stereo channel in a wave data file named like the project: the project is its file.
    ProjektInfo* pi = MakeProject("Disk.WAV", 1, true, 16, 3000, SI_FLAG_DISK | SI_FLAG_WAVFILE);
    ASSERT_NE(pi, nullptr);
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // The setup the test depends on: the sample's data file and the project's file are one and the
    // same, so saving has to work in place instead of copying.
    ASSERT_EQ(SampleDataFileName(si), TempPath("Disk.WAV"));
    ASSERT_TRUE(SaveWaveProjektIfChanged(pi));
    const ReadBack r = ReadWithSndfile(TempPath("Disk.WAV"));
    // 3000 frames of two channels; index 5999 is the second channel of frame 2999, the last value
    // written.
    ASSERT_EQ(r.values.size(), 6000u);
    EXPECT_EQ(r.values[0], Value16(0, 0));
    EXPECT_EQ(r.values[5999], Value16(1, 2999));
    // Saved twice, the file is the same: the sizes and chunks are rewritten, not appended.
    const std::vector<uint8_t> once = FileBytes(TempPath("Disk.WAV"));
    ASSERT_TRUE(SaveWaveProjektIfChanged(pi));
    EXPECT_EQ(FileBytes(TempPath("Disk.WAV")), once);
}

}  // namespace wave_writer_test
