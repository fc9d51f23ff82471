// Audio project files (".HDP", ".RAP") written and read back, and damaged
// ones refused without leaving anything loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/markers/cursor_entries.h"
#include "model/media/audio_project_load.h"
#include "model/undo/range_list.h"
#include "model/projects/wave/audio_project_file.h"
#include "model/projects/wave/file_checksum.h"
#include "model/projects/wave/tests/audio_project_test_support.h"
#include "model/projects/wave/wave_project_writer.h"
#include "platform/fs/atomic_file.h"
#include "platform/base/tests/file_bytes.h"

namespace audio_project_file_test {

using projekt_test::ProjektFixture;

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t U32At(const std::string& s, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// The ids and sizes of the top-level chunks of a "KTRV" form.
std::vector<std::pair<std::string, uint32_t>> TopChunks(const std::string& bytes) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = U32At(bytes, at + 4);
        out.emplace_back(bytes.substr(at, 4), size);
        at += 8 + size + (size & 1);
    }
    return out;
}

std::string ChunkData(const std::string& bytes, const char* id) {
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = U32At(bytes, at + 4);
        if (bytes.compare(at, 4, id) == 0) return bytes.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

// The audio as frames of interleaved 16-bit values, however the project holds its channels.
std::vector<int16_t> Frames16(ProjektInfo* pi) {
    std::vector<std::vector<int16_t>> channels;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        const std::vector<uint8_t> b = projekt_test::SampleBytes(si);
        std::vector<int16_t> v(b.size() / 2);
        std::memcpy(v.data(), b.data(), v.size() * 2);
        channels.push_back(std::move(v));
    }
    if (channels.size() == 1) return channels[0];
    std::vector<int16_t> out;
    for (size_t i = 0; i < channels[0].size(); ++i)
        for (const auto& c : channels) out.push_back(c[i]);
    return out;
}

int16_t Value(int c, int64_t i) { return static_cast<int16_t>((i * 7919 + c * 12345) % 65536 - 32768); }

class AudioProjectFileTest : public ProjektFixture {
protected:
    // A 16-bit project held in memory: `channels` channel samples, or one interleaved stereo one.
    ProjektInfo* MakeRecording(const char* name, int channels, bool stereo, int32_t frames) {
        const std::string folder = TempFolder() + "/";
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_RAM | (stereo ? SI_FLAG_STEREO : 0u), channels, frames);
        p.sp_Bits = 16;
        p.pp_Rate = 48000;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        int c = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++c) {
            std::vector<int16_t> v(static_cast<size_t>(si->si_Size));
            for (size_t i = 0; i < v.size(); ++i) v[i] = Value(stereo ? static_cast<int>(i % 2) : c, static_cast<int64_t>(i));
            for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
                std::memcpy(be->be_Memory, &v[static_cast<size_t>(be->be_FirstSample)], static_cast<size_t>(be->be_ByteCount));
        }
        return pi;
    }

    size_t LoadedWaveProjects() {
        return projekt_test::ListItems<ProjektInfo>(&GetSampleBase()->sb_ProjektList).size();
    }
};

TEST_F(AudioProjectFileTest, ARapHoldsEveryChannelOneAfterTheOtherAndReadsBackSampleIdentical) {
    struct Case {
        const char* what;
        int channels;
        bool stereo;
    } cases[] = {{"two channel samples", 2, false}, {"one interleaved stereo sample", 1, true}, {"mono", 1, false}};
    constexpr int32_t kFrames = 40001;  // more than one memory block, odd
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjektInfo* pi = MakeRecording("Take.RAP", c.channels, c.stereo, kFrames);
        ASSERT_NE(pi, nullptr);
        const std::vector<int16_t> want = Frames16(pi);
        const std::string path = TempPath("Take.RAP");
        ASSERT_TRUE(SaveRapProject(pi, path));
        DeleteProjekt(pi);

        const std::string bytes = ReadAll(path);
        const auto chunks = TopChunks(bytes);
        ASSERT_EQ(chunks.size(), 5u);
        EXPECT_EQ(chunks[0], (std::pair<std::string, uint32_t>{"SRAP", 824}));
        EXPECT_EQ(chunks[1].first, "data");
        EXPECT_EQ(chunks[1].second, want.size() * 2);
        EXPECT_EQ(chunks[2].first, "LIST");  // ranges, then markers
        EXPECT_EQ(chunks[3].first, "LIST");
        EXPECT_EQ(chunks[4].first, "PROI");
        // The first channel's samples first, then the second's.
        if (c.channels == 2) {
            int16_t second = 0;
            std::memcpy(&second, ChunkData(bytes, "data").data() + kFrames * 2, 2);
            EXPECT_EQ(second, Value(1, 0));
        }

        std::string error;
        ProjektInfo* back = LoadAudioProjectFile(path, &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_STREQ(back->pi_FileName, "Take.RAP");
        EXPECT_EQ(back->pi_Size, kFrames);
        EXPECT_EQ(back->pi_Periods, 48000);
        EXPECT_EQ(back->pi_SampleInfoCount, c.channels);
        EXPECT_EQ(Frames16(back), want);
        EXPECT_TRUE(IsProjectSaved(back));
        // The overviews were built after the samples were read: level 1 starts with the
        // peak of the first channel's first 128 frames.
        SampleInfo* head = ListFirstAs<SampleInfo>(&back->pi_SampleInfoList);
        ASSERT_NE(head->si_Overview, nullptr);
        const std::vector<uint8_t> level1 = projekt_test::SampleBytes(head->si_Overview);
        ASSERT_GE(level1.size(), 2u);
        const size_t stride = c.stereo ? 2 : static_cast<size_t>(c.channels);
        int peak = 0;
        for (size_t f = 0; f < 128; ++f) peak = std::max(peak, std::min(std::abs(static_cast<int>(want[f * stride])), 32767));
        EXPECT_EQ(static_cast<int16_t>(level1[0] | level1[1] << 8), peak);
        DeleteProjekt(back);
    }
}

// Both formats keep the project's ranges and markers; a damaged marker list
// loads nothing.
TEST_F(AudioProjectFileTest, RangesAndMarkersComeBackWithTheProject) {
    for (const char* name : {"Marked.RAP", "Marked.HDP"}) {
        SCOPED_TRACE(name);
        ProjektInfo* pi = MakeRecording(name, 1, false, 4000);
        ASSERT_NE(pi, nullptr);
        const std::string shortName = GetRangeShortName(1);
        RangeDescription range{100, 900, "the chorus", shortName.c_str()};
        ASSERT_NE(NewRangeEntry(pi, &range), nullptr);
        CursorDescription marker{2500, 2500, 0x7FFF, -0x8000, "drop here"};
        ASSERT_NE(NewCursorEntry(pi, MARKER_GENERAL, &marker, nullptr), nullptr);
        const std::string path = TempPath(name);
        ASSERT_TRUE(std::string(name).ends_with(".RAP") ? SaveRapProject(pi, path) : SaveHdpProject(pi, path, false));
        DeleteProjekt(pi);

        std::string error;
        ProjektInfo* back = LoadAudioProjectFile(path, &error);
        ASSERT_NE(back, nullptr) << error;
        RangeListEntry* r = FindRangeEntryByName(back, shortName.c_str());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->ble_StartPos, 100);
        EXPECT_EQ(r->ble_EndPos, 900);
        MarkerListEntry* m = FindCursorEntryByName(back, "drop here");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->mle_StartSample, 2500);
        DeleteProjekt(back);

        // A marker record claiming more bytes than its list holds: the file loads nothing.
        std::string bytes = ReadAll(path);
        const size_t crsr = bytes.find("crsr");
        ASSERT_NE(crsr, std::string::npos);
        bytes[crsr + 4] = bytes[crsr + 5] = bytes[crsr + 6] = static_cast<char>(0xFF);
        bytes[crsr + 7] = 0x0F;
        WriteAll(path, bytes);
        const size_t loaded = LoadedWaveProjects();
        EXPECT_EQ(LoadAudioProjectFile(path, &error), nullptr);
        EXPECT_EQ(LoadedWaveProjects(), loaded);
    }
}

TEST_F(AudioProjectFileTest, AnHdpNamesItsWaveFileKeepsParentVideoAndFingerprintsAndLoadsBack) {
    const std::string video = TempPath("Holiday.mpg");
    WriteAll(video, "video bytes");
    const std::string source = TempPath("Holiday.mp3");
    WriteAll(source, "compressed source bytes");
    ProjektInfo* pi = MakeRecording("Voice.HDP", 2, false, 5000);
    ASSERT_NE(pi, nullptr);
    const std::vector<int16_t> want = Frames16(pi);
    std::snprintf(pi->pi_ParentVideoFilePath, sizeof pi->pi_ParentVideoFilePath, "%s", video.c_str());
    pi->pi_Flags |= kProjektHasParentVideo;
    std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", source.c_str());
    const std::string path = TempPath("Voice.HDP");
    ASSERT_TRUE(SaveHdpProject(pi, path, false));
    // Saving again writes over the wave file this project named, and only that.
    ASSERT_TRUE(SaveHdpProject(pi, path, false));
    DeleteProjekt(pi);

    const std::string bytes = ReadAll(path);
    std::vector<std::string> ids;
    for (const auto& c : TopChunks(bytes)) ids.push_back(c.first);
    EXPECT_EQ(ids, (std::vector<std::string>{"SHDP", "LIST", "LIST", "PROI", "HOVN", "mcso", "mcao"}));
    const std::string wave = TempPath("Voice.WAV");
    const std::string header = ChunkData(bytes, "SHDP");
    EXPECT_EQ(RecordNameAt(header, kHeaderFirstDataFileAt), wave);
    EXPECT_EQ(RecordNameAt(header, kHeaderSourceNameAt), source);
    EXPECT_EQ(ChunkData(bytes, "HOVN"), video + std::string(1, '\0'));
    CFileChecksum sourceSum, waveSum;
    ASSERT_EQ(sourceSum.Compute(source), S_OK);
    ASSERT_EQ(waveSum.Compute(wave), S_OK);
    EXPECT_EQ(ChunkData(bytes, "mcso"), std::string(sourceSum.Bytes().begin(), sourceSum.Bytes().end()));
    EXPECT_EQ(ChunkData(bytes, "mcao"), std::string(waveSum.Bytes().begin(), waveSum.Bytes().end()));
    EXPECT_TRUE(HdpHasParentVideo(path));

    std::string error;
    ProjektInfo* back = LoadAudioProjectFile(path, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_STREQ(back->pi_FileName, "Voice.HDP");
    EXPECT_EQ(std::string(back->pi_OriginalFileNameForHDP), wave);
    EXPECT_EQ(std::string(back->pi_SourceFileName), source);
    EXPECT_EQ(std::string(back->pi_ParentVideoFilePath), video);
    EXPECT_NE(back->pi_Flags & kProjektHasParentVideo, 0u);
    EXPECT_EQ(back->pi_Size, 5000);
    EXPECT_EQ(Frames16(back), want);
    DeleteProjekt(back);
    EXPECT_TRUE(std::filesystem::exists(wave));  // the wave file is the user's audio now

    // Without its parent video the path no longer counts.
    std::filesystem::remove(video);
    EXPECT_FALSE(HdpHasParentVideo(path));
}

TEST_F(AudioProjectFileTest, ALoadedHdpSavedAgainWritesItsChangedPagesIntoItsOwnWaveFile) {
    ProjektInfo* pi = MakeRecording("Edit.HDP", 1, true, 30000);
    ASSERT_NE(pi, nullptr);
    const std::string path = TempPath("Edit.HDP");
    ASSERT_TRUE(SaveHdpProject(pi, path, false));
    DeleteProjekt(pi);
    ProjektInfo* back = LoadAudioProjectFile(path);
    ASSERT_NE(back, nullptr);
    auto* si = ListFirstAs<SampleInfo>(&back->pi_SampleInfoList);
    ASSERT_NE(si->si_Flags & SI_FLAG_DISK, 0u);  // paged from the wave file, not copied
    std::vector<int16_t> want = Frames16(back);
    want[50001] = 1234;
    // One value changed in a later page, written only into the page cache.
    VPointer* vp = CreateShortVPointer(si, 50001, VP_WRITE);
    ASSERT_NE(vp, nullptr);
    const int16_t changed = 1234;
    std::memcpy(vp->vp_Cur, &changed, 2);
    FreeVPointer(vp);
    ASSERT_TRUE(SaveHdpProject(back, path, false));
    // Only the audio project and its one wave file are in the folder.
    EXPECT_EQ(FilesInTempFolder(), (std::vector<std::string>{"Edit.HDP", "Edit.WAV"}));
    DeleteProjekt(back);

    ProjektInfo* again = LoadAudioProjectFile(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Frames16(again), want);
    DeleteProjekt(again);
}

// Every sample of the project's channels set to v.
void Fill(ProjektInfo* pi, int16_t v) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be)) {
            auto* values = reinterpret_cast<int16_t*>(be->be_Memory);
            std::fill(values, values + be->be_ByteCount / 2, v);
        }
}

// The ".HDP" and the wave file it names agree: its kept fingerprint is the wave file's.
bool PairMatches(const std::string& hdp) {
    const std::optional<AudioProjectChunks> c = ReadAudioProjectChunks(hdp);
    if (!c || !c->header || !c->mcso) return false;
    CFileChecksum sum;
    return SUCCEEDED(sum.Compute(RecordNameAt(*c->header, kHeaderFirstDataFileAt))) &&
           *c->mcso == std::string(sum.Bytes().begin(), sum.Bytes().end());
}

// A save whose wave file or ".HDP" cannot be put in place (a full disk at
// either rename) leaves both files byte for byte as they were and nothing
// beside them; the older pair loads with its own samples.
TEST_F(AudioProjectFileTest, AFailedSaveLeavesThePairAsItWas) {
    ProjektInfo* pi = MakeRecording("Pair.HDP", 1, false, 3000);
    ASSERT_NE(pi, nullptr);
    const std::string path = TempPath("Pair.HDP"), wave = TempPath("Pair.WAV");
    Fill(pi, 11);
    ASSERT_TRUE(SaveHdpProject(pi, path, false));
    const std::string hdpBefore = ReadAll(path), waveBefore = ReadAll(wave);
    const std::vector<std::string> files = FilesInTempFolder();
    Fill(pi, 22);
    struct Case {
        const char* what;
        int passing;  // renames that still succeed
    } cases[] = {{"the wave file's rename fails", 0}, {"the .HDP's rename fails", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::FailAtomicRenameAfterForTests(c.passing, ENOSPC);
        EXPECT_FALSE(SaveHdpProject(pi, path, false));
        plat::FailNextAtomicRenameForTests(0);
        EXPECT_TRUE(ReadAll(path) == hdpBefore);
        EXPECT_TRUE(ReadAll(wave) == waveBefore);
        EXPECT_EQ(FilesInTempFolder(), files);
        ProjektInfo* back = LoadAudioProjectFile(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Frames16(back), std::vector<int16_t>(3000, 11));
        back->pi_Flags |= PI_FLAG_KEEP_FILES;
        DeleteProjekt(back);
    }
    ASSERT_TRUE(SaveHdpProject(pi, path, false));
    EXPECT_TRUE(PairMatches(path));
    EXPECT_EQ(FilesInTempFolder(), files);
    ProjektInfo* back = LoadAudioProjectFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Frames16(back), std::vector<int16_t>(3000, 22));
    back->pi_Flags |= PI_FLAG_KEEP_FILES;
    DeleteProjekt(back);
}

// The moment a kill leaves behind when it lands between the two renames:
// the old ".HDP", the new wave file in its place and the old one under its
// second name. The loader takes the older pair, whole, and nothing else.
TEST_F(AudioProjectFileTest, ASaveCutOffBetweenItsRenamesLoadsTheOlderPair) {
    ProjektInfo* pi = MakeRecording("Cut.HDP", 1, false, 3000);
    ProjektInfo* other = MakeRecording("Newer.HDP", 1, false, 3000);
    ASSERT_NE(pi, nullptr);
    ASSERT_NE(other, nullptr);
    const std::string path = TempPath("Cut.HDP"), wave = TempPath("Cut.WAV");
    Fill(pi, 5);
    Fill(other, 6);
    ASSERT_TRUE(SaveHdpProject(pi, path, false));
    ASSERT_TRUE(SaveHdpProject(other, TempPath("Newer.HDP"), false));
    const std::string backup = HdpWaveBackupPath(wave);
    EXPECT_EQ(backup, TempPath(".Cut.WAV.vcprev"));
    std::filesystem::rename(wave, backup);
    std::filesystem::copy_file(TempPath("Newer.WAV"), wave);
    EXPECT_FALSE(PairMatches(path));
    ProjektInfo* back = LoadAudioProjectFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Frames16(back), std::vector<int16_t>(3000, 5));
    EXPECT_TRUE(PairMatches(path));
    EXPECT_FALSE(std::filesystem::exists(backup));
    back->pi_Flags |= PI_FLAG_KEEP_FILES;
    DeleteProjekt(back);

    // A backup that is not the older pair's own wave file is no older pair:
    // it and the wave file the ".HDP" names are left as they are.
    const std::string newer = ReadAll(TempPath("Newer.WAV"));
    WriteAll(backup, newer);
    WriteAll(wave, newer);
    back = LoadAudioProjectFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Frames16(back), std::vector<int16_t>(3000, 6));
    EXPECT_TRUE(ReadAll(backup) == newer);
    EXPECT_TRUE(ReadAll(wave) == newer);
    back->pi_Flags |= PI_FLAG_KEEP_FILES;
    DeleteProjekt(back);
}

// A child process saves the project over and over, each save with samples
// of its own value, and is killed at a random moment of a later save (after
// it told of its first one), for a bounded number of rounds. Wherever the
// kill lands, the pair on disk loads, its ".HDP" matches its wave file, and
// the samples are those of one whole save.
TEST_F(AudioProjectFileTest, APairKilledAtAnyMomentOfItsSaveLoadsAndMatches) {
    ProjektInfo* pi = MakeRecording("Killed.HDP", 1, false, 20000);
    ASSERT_NE(pi, nullptr);
    const std::string path = TempPath("Killed.HDP");
    Fill(pi, 0);
    // Kills land anywhere within about two saves. A save's time is the middle
    // one of three: the first save of a file, or one behind other programs'
    // writes on a busy disk, can take a hundred times the others, and with
    // it every round slept that long while the child saved hundreds of times.
    int64_t took[3];
    for (int64_t& t : took) {
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(SaveHdpProject(pi, path, false));
        t = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    }
    std::sort(took, took + 3);
    const auto span = std::max<int64_t>(200, 2 * took[1]);
    std::mt19937 random(82);
    int16_t latest = 0;
    constexpr int kRounds = 25;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            for (int16_t g = static_cast<int16_t>(latest + 1); g < 30000; ++g) {
                Fill(pi, g);
                if (SaveHdpProject(pi, path, false) && ::write(saved[1], "s", 1) != 1) break;
            }
            ::_exit(0);
        }
        ::close(saved[1]);
        pollfd first{saved[0], POLLIN, 0};
        char byte = 0;
        const bool told = ::poll(&first, 1, 30000) == 1 && ::read(saved[0], &byte, 1) == 1;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, span)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(saved[0]);
        ASSERT_TRUE(told) << "the child never finished a save";
        std::string error;
        ProjektInfo* back = LoadAudioProjectFile(path, &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_TRUE(PairMatches(path));
        const std::vector<int16_t> frames = Frames16(back);
        ASSERT_EQ(frames.size(), 20000u);
        EXPECT_EQ(std::count(frames.begin(), frames.end(), frames[0]), 20000) << "samples of two saves";
        EXPECT_GT(frames[0], latest);
        latest = frames[0];
        back->pi_Flags |= PI_FLAG_KEEP_FILES;
        DeleteProjekt(back);
    }
}

TEST_F(AudioProjectFileTest, AnHdpWithoutParentVideoOrSourceWritesNeitherAndAForeignWaveFileIsNeverOverwritten) {
    ProjektInfo* pi = MakeRecording("Solo.HDP", 1, false, 300);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(SaveHdpProject(pi, TempPath("Solo.HDP"), false));
    std::vector<std::string> ids;
    for (const auto& c : TopChunks(ReadAll(TempPath("Solo.HDP")))) ids.push_back(c.first);
    // The wave file stands in for the source: one fingerprint.
    EXPECT_EQ(ids, (std::vector<std::string>{"SHDP", "LIST", "LIST", "PROI", "mcso"}));

    // "Other.WAV" belongs to the user, not to an "Other.HDP".
    WriteAll(TempPath("Other.WAV"), "the user's wave file");
    EXPECT_FALSE(SaveHdpProject(pi, TempPath("Other.HDP"), false));
    EXPECT_EQ(ReadAll(TempPath("Other.WAV")), "the user's wave file");
    EXPECT_FALSE(std::filesystem::exists(TempPath("Other.HDP")));
}

TEST_F(AudioProjectFileTest, OlderBitsFieldDecidesAndAWaveFileOfAnotherShapeIsNotTheProjects) {
    ProjektInfo* pi = MakeRecording("Song.HDP", 1, false, 1000);
    ASSERT_NE(pi, nullptr);
    const std::string path = TempPath("Song.HDP");
    ASSERT_TRUE(SaveHdpProject(pi, path, false));
    DeleteProjekt(pi);
    const std::string good = ReadAll(path);
    const size_t headerAt = good.find("SHDP") + 8;

    auto withHeaderWord = [&](size_t at, uint32_t v) {
        std::string b = good;
        std::memcpy(&b[headerAt + at], &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"24 bits at 32 but 16 at 12 reads as 16", withHeaderWord(kHeaderBitsAt, 24), true},
        {"24 bits everywhere: not the 16-bit wave file",
         [&] {
             std::string b = withHeaderWord(kHeaderBitsAt, 24);
             const uint32_t v = 24;
             std::memcpy(&b[headerAt + kHeaderOldBitsAt], &v, 4);
             return b;
         }(),
         false},
        {"another length", withHeaderWord(kHeaderLengthAt, 999), false},
        {"no channels", withHeaderWord(kHeaderChannelsAt, 0), false},
        {"17 channels", withHeaderWord(kHeaderChannelsAt, 17), false},
        {"negative length", withHeaderWord(kHeaderLengthAt + 4, 0x80000000u), false},
        {"rate 0", withHeaderWord(kHeaderRateAt, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.bytes);
        const size_t before = LoadedWaveProjects();
        std::string error;
        ProjektInfo* back = LoadAudioProjectFile(path, &error);
        EXPECT_EQ(back != nullptr, c.loads) << error;
        if (back != nullptr) {
            EXPECT_EQ(ListFirstAs<SampleInfo>(&back->pi_SampleInfoList)->si_Bits, 16);
            DeleteProjekt(back);
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(LoadedWaveProjects(), before);
        }
        // A refused project never takes the user's wave file with it.
        EXPECT_TRUE(std::filesystem::exists(TempPath("Song.WAV")));
    }

    // The wave file gone: refused, nothing loaded.
    WriteAll(path, good);
    std::filesystem::remove(TempPath("Song.WAV"));
    std::string error;
    EXPECT_EQ(LoadAudioProjectFile(path, &error), nullptr);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(AudioProjectFileTest, EveryCutOrShortenedRapIsRefusedAndLeavesNothingLoaded) {
    ProjektInfo* pi = MakeRecording("Cut.RAP", 2, false, 700);
    ASSERT_NE(pi, nullptr);
    const std::string path = TempPath("Cut.RAP");
    ASSERT_TRUE(SaveRapProject(pi, path));
    DeleteProjekt(pi);
    const std::string good = ReadAll(path);
    const size_t before = LoadedWaveProjects();
    // Every prefix: the form's size then runs past the file.
    for (size_t n = 0; n < good.size(); n += (n < 900 ? 7 : 251)) {
        WriteAll(path, good.substr(0, n));
        EXPECT_EQ(LoadAudioProjectFile(path), nullptr) << n;
    }
    // A "data" chunk whose declared size is below what the header promises.
    using audio_project_test::Chunk;
    WriteAll(path, audio_project_test::Form(Chunk("SRAP", ChunkData(good, "SRAP")) + Chunk("data", std::string(100, 'x')) +
                                            Chunk("PROI", ChunkData(good, "PROI"))));
    std::string error;
    EXPECT_EQ(LoadAudioProjectFile(path, &error), nullptr);
    EXPECT_NE(error.find("fewer sample bytes"), std::string::npos) << error;
    // A header that promises the longest length over the same short data is
    // refused before its gigabytes of sample memory are made.
    std::string header = ChunkData(good, "SRAP");
    const uint64_t longest = INT32_MAX;
    for (int i = 0; i < 8; ++i) header[static_cast<size_t>(i)] = static_cast<char>(longest >> (8 * i));
    WriteAll(path, audio_project_test::Form(Chunk("SRAP", header) + Chunk("data", std::string(100, 'x')) +
                                            Chunk("PROI", ChunkData(good, "PROI"))));
    error.clear();
    EXPECT_EQ(LoadAudioProjectFile(path, &error), nullptr);
    EXPECT_NE(error.find("fewer sample bytes"), std::string::npos) << error;
    // Not a project at all, and no file.
    WriteAll(path, audio_project_test::Form(audio_project_test::Chunk("PROI", std::string(40, '\0'))));
    EXPECT_EQ(LoadAudioProjectFile(path), nullptr);
    EXPECT_EQ(LoadAudioProjectFile(TempPath("none.RAP")), nullptr);
    EXPECT_EQ(LoadedWaveProjects(), before);
}

}  // namespace audio_project_file_test
