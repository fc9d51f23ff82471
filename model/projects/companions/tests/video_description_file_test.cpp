// Video description files beside real media files: the companion names,
// a description written and read back equal, and descriptions of another
// media file, damaged sizes and cut files refused with nothing changed.

#include "model/projects/companions/video_description_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/commercial_markers.h"
#include "model/records/file_fields.h"
#include "model/records/tests/support/riff_fixture.h"

namespace video_description_file_test {

using riff_fixture::Chunk;
using riff_fixture::Form;

class VideoDescriptionTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        folder_ = TempFolder() + "/avd" + std::to_string(getpid());
        std::filesystem::create_directories(folder_);
        media_ = folder_ + "/clip.MPG";
        ASSERT_TRUE(riff_fixture::WriteBytes(media_, std::string(5000, 'v')));
    }

    static VideoDescription Sample() {
        VideoDescription d;
        d.hasRecord = true;
        for (size_t i = 8; i < d.record.size(); ++i) d.record[i] = static_cast<uint8_t>(i * 13);
        d.block = {1, 2, 3, 4, 5, 6, 7};
        file_fields::PutU64(d.record.data() + kDescribedBlockSizeOffset, d.block.size());
        file_fields::PutU64(d.record.data() + kDescribedBlockPointerOffset, 0);
        d.hasRecordedAudio = true;
        d.recordedAudioPath = "/rec/voice.wav";
        d.recordedAudioValues[0] = -4;
        d.recordedAudioValues[1] = 70000;
        return d;
    }
    std::string Avd() const { return folder_ + "/clip_mpg.AVD"; }

    std::string folder_, media_;
};

TEST_F(VideoDescriptionTest, CompanionNames) {
    struct Row {
        const char* media;
        const char* extension;
        int mode;
        const char* expected;  // relative to the folder
    };
    ASSERT_TRUE(riff_fixture::WriteBytes(folder_ + "/have.AVD", "x"));
    const Row rows[] = {
        {"clip.MPG", ".AVD", 0, "clip_mpg.AVD"},
        {"clip.avi", ".AVD", 1, "clip_avi.AVD"},   // no clip.AVD beside it
        {"have.avi", ".AVD", 1, "have.AVD"},       // the plain name exists
        {"have.avi", ".AVD", 0, "have_avi.AVD"},   // mode 0 never takes it
        {"noext", ".H0", 1, "noext.H0"},
        {"take.Mp4", ".HDP", 0, "take_mp4.HDP"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MakeCompanionFileName(folder_ + "/" + r.media, r.extension, r.mode), folder_ + "/" + r.expected)
            << r.media;
    EXPECT_EQ(MakeCompanionFileName("", ".AVD", 1), "");
}

TEST_F(VideoDescriptionTest, WrittenDescriptionReadsBackEqualAndSetsTheRecordedAudio) {
    const VideoDescription d = Sample();
    std::string error;
    ASSERT_TRUE(SaveVideoDescriptionFile(nullptr, media_, d, &error)) << error;
    ASSERT_TRUE(std::filesystem::exists(Avd()));
    const std::string bytes = riff_fixture::ReadBytes(Avd());
    EXPECT_NE(bytes.find("mcso"), std::string::npos);
    // "vdpr": the older 1472 bytes with zero version and size words, then the block.
    const size_t vdpr = bytes.find("vdpr");
    ASSERT_NE(vdpr, std::string::npos);
    EXPECT_EQ(file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + vdpr + 4), 1472u + 7u);
    EXPECT_EQ(file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + vdpr + 8), 0u);

    ProjektParams p = VirtualParams("media");
    ProjektInfo* media = CreateProjekt(&p, 0);
    VideoDescription back;
    ASSERT_TRUE(LoadVideoDescriptionFile(media, media_, back, &error)) << error;
    VideoDescription expected = d;
    file_fields::PutU32(expected.record.data(), 3);
    file_fields::PutU32(expected.record.data() + 4, kDescribedRecordSize);
    EXPECT_EQ(back, expected);
    EXPECT_STREQ(media->pi_RecordedAudioFilePath, "/rec/voice.wav");
    EXPECT_NE(media->pi_Flags & kRecordedAudioFlag, 0u);
}

// A record pointer the file holds is never taken; "vdpr" of exactly 1472
// bytes gives no block; "vpsd" beyond the stored block size is cut to it;
// "vdp2" is read only up to its size word.
TEST_F(VideoDescriptionTest, RecordAndBlockAreBoundedByTheirSizes) {
    std::string record(kDescribedRecordSize, '\x11');
    auto* r = reinterpret_cast<uint8_t*>(record.data());
    file_fields::PutU32(r, 3);
    file_fields::PutU32(r + 4, 100);  // only 100 bytes belong to the record
    file_fields::PutU64(r + kDescribedBlockSizeOffset, 4);
    file_fields::PutU64(r + kDescribedBlockPointerOffset, 0xDEADBEEF);
    std::string older(kDescribedRecordOlderSize, '\x22');
    file_fields::PutU64(reinterpret_cast<uint8_t*>(older.data()) + kDescribedBlockPointerOffset, 0xBAD);
    ASSERT_TRUE(riff_fixture::WriteBytes(Avd(), Form("KTRV", Chunk("vdpr", older))));
    VideoDescription d;
    ASSERT_TRUE(LoadVideoDescriptionFile(nullptr, media_, d));
    EXPECT_TRUE(d.hasRecord);
    EXPECT_TRUE(d.block.empty());
    EXPECT_EQ(file_fields::GetU64(d.record.data() + kDescribedBlockPointerOffset), 0u);

    ASSERT_TRUE(riff_fixture::WriteBytes(Avd(), Form("KTRV", Chunk("vdp2", record) + Chunk("vpsd", "abcdefgh"))));
    ASSERT_TRUE(LoadVideoDescriptionFile(nullptr, media_, d));
    EXPECT_EQ(d.record[99], 0x11);
    EXPECT_EQ(d.record[100], 0);  // past the size word
    EXPECT_EQ(d.block.size(), 8u);  // no block size was read: the chunk's bytes
    file_fields::PutU32(r + 4, kDescribedRecordSize);
    ASSERT_TRUE(riff_fixture::WriteBytes(Avd(), Form("KTRV", Chunk("vdp2", record) + Chunk("vpsd", "abcdefgh"))));
    ASSERT_TRUE(LoadVideoDescriptionFile(nullptr, media_, d));
    EXPECT_EQ(d.block, (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(file_fields::GetU64(d.record.data() + kDescribedBlockPointerOffset), 0u);
}

TEST_F(VideoDescriptionTest, ForeignDamagedAndCutDescriptionsChangeNothing) {
    ASSERT_TRUE(SaveVideoDescriptionFile(nullptr, media_, Sample()));
    const std::string whole = riff_fixture::ReadBytes(Avd());
    ProjektParams p = VirtualParams("media");
    ProjektInfo* media = CreateProjekt(&p, 0);
    VideoDescription kept;
    kept.recordedAudioPath = "kept";

    // The same name, another media file.
    ASSERT_TRUE(riff_fixture::WriteBytes(media_, std::string(5000, 'w')));
    std::string error;
    EXPECT_FALSE(LoadVideoDescriptionFile(media, media_, kept, &error));
    EXPECT_NE(error.find("another media file"), std::string::npos);
    ASSERT_TRUE(riff_fixture::WriteBytes(media_, std::string(5000, 'v')));

    std::string oversize = whole;
    const size_t vpsd = oversize.find("vpsd");
    file_fields::PutU32(reinterpret_cast<uint8_t*>(oversize.data()) + vpsd + 4, 0xFFFFFFF0u);
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"chunk past its form", oversize},
        {"short mcso", Form("KTRV", Chunk("mcso", "12345678"))},
        {"vdp2 without its words", Form("KTRV", Chunk("vdp2", "abc"))},
        {"another form", Form("WAVE", Chunk("vdp2", std::string(16, 'x')))},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(riff_fixture::WriteBytes(Avd(), row.bytes));
        EXPECT_FALSE(LoadVideoDescriptionFile(media, media_, kept)) << row.name;
    }
    std::vector<size_t> cuts;  // a sweep, and every cut just before a chunk (the file ends after a whole one)
    for (size_t n = 0; n < whole.size(); n += n < 64 ? 1 : 37) cuts.push_back(n);
    for (const char* id : {"HOAN", "vdpr", "vdp2", "vpsd"}) cuts.push_back(whole.find(id));
    for (size_t n : cuts) {
        ASSERT_TRUE(riff_fixture::WriteBytes(Avd(), std::string_view(whole).substr(0, n)));
        ASSERT_FALSE(LoadVideoDescriptionFile(media, media_, kept)) << n;
    }
    EXPECT_EQ(kept.recordedAudioPath, "kept");
    EXPECT_FALSE(kept.hasRecord);
    EXPECT_STREQ(media->pi_RecordedAudioFilePath, "");
    EXPECT_EQ(media->pi_Flags & kRecordedAudioFlag, 0u);
    std::filesystem::remove(Avd());
    EXPECT_FALSE(LoadVideoDescriptionFile(media, media_, kept));
}

// The commercial detection's black-frame runs of a media project go into
// the description's LIST "fran" and come back into the project that reads it.
TEST_F(VideoDescriptionTest, BlackFrameRunsOfAProjectRoundTripThroughTheAnalysisList) {
    ProjektParams p = VirtualParams("media");
    ProjektInfo* media = CreateProjekt(&p, 0);
    ASSERT_NE(media, nullptr);
    SpanEntryList* runs = BlackFrameRuns(media);
    ASSERT_NE(runs, nullptr);
    InsertSpanSorted(*runs, 900, 925)->se_Flags = 0x2;
    InsertSpanSorted(*runs, 100, 110);
    InsertSpanSorted(*runs, 100, 104);  // an equal start goes before the earlier one
    VideoDescription d = Sample();
    d.analysisPairs = {{7, -8}};
    std::string error;
    ASSERT_TRUE(SaveVideoDescriptionFile(media, media_, d, &error)) << error;
    const std::string bytes = riff_fixture::ReadBytes(Avd());
    EXPECT_NE(bytes.find("fran"), std::string::npos);
    EXPECT_LT(bytes.find("fran"), bytes.find("vdpr"));

    ProjektInfo* again = CreateProjekt(&p, 0);
    VideoDescription back;
    ASSERT_TRUE(LoadVideoDescriptionFile(again, media_, back, &error)) << error;
    // Read back, each run goes in by its start before runs of an equal start
    // read earlier, as the project's list inserts them.
    const std::vector<DescribedFrameRun> expected = {{100, 110, 0}, {100, 104, 0}, {900, 925, 0x2}};
    EXPECT_TRUE(back.hasAnalysis);
    EXPECT_EQ(back.blackFrameRuns, expected);
    EXPECT_EQ(back.analysisWords, kDefaultAnalysisWords);
    EXPECT_EQ(back.analysisPairs, d.analysisPairs);
    std::vector<DescribedFrameRun> inProject;
    for (auto* r = ListFirstAs<SpanEntry>(&BlackFrameRuns(again)->sl_List); r != nullptr; r = ListNextAs(r))
        inProject.push_back({r->se_Start, r->se_End, r->se_Flags});
    EXPECT_EQ(inProject, expected);
    // Without a project and without an analysis of its own nothing of it is written.
    ASSERT_TRUE(SaveVideoDescriptionFile(nullptr, media_, Sample()));
    EXPECT_EQ(riff_fixture::ReadBytes(Avd()).find("fran"), std::string::npos);
}

// Each child is cut to its record; a child shorter than its record, or one
// that reaches past the list, ends the list and the description still reads.
TEST_F(VideoDescriptionTest, AShortOrOverlongAnalysisChildEndsTheListOnly) {
    auto run = [](int32_t start, int32_t end, int32_t flags, size_t extra = 0) {
        std::string b(12 + extra, '\xEE');
        auto* p = reinterpret_cast<uint8_t*>(b.data());
        file_fields::PutI32(p, start);
        file_fields::PutI32(p + 4, end);
        file_fields::PutI32(p + 8, flags);
        return Chunk("fabf", b);
    };
    std::string words(16, '\0');
    for (int i = 0; i < 4; ++i) file_fields::PutU32(reinterpret_cast<uint8_t*>(words.data()) + 4 * i, 10u + i);
    const std::string record(kDescribedRecordOlderSize, '\x22');
    struct Case {
        const char* name;
        std::string list;
        std::vector<DescribedFrameRun> runs;
        uint32_t firstWord;
    };
    const Case cases[] = {
        {"whole", riff_fixture::List("fran", Chunk("faio", words) + run(5, 9, 1) + run(2, 3, 0)),
         {{2, 3, 0}, {5, 9, 1}}, 10},
        {"a longer child is cut to its record", riff_fixture::List("fran", run(5, 9, 1, 20) + run(6, 7, 0)),
         {{5, 9, 1}, {6, 7, 0}}, kDefaultAnalysisWords[0]},
        {"a short run ends the list", riff_fixture::List("fran", run(5, 9, 1) + Chunk("fabf", "12345") + run(1, 2, 0)),
         {{5, 9, 1}}, kDefaultAnalysisWords[0]},
        {"short words end the list", riff_fixture::List("fran", Chunk("faio", "abc") + run(1, 2, 0)), {},
         kDefaultAnalysisWords[0]},
        {"a child past its list", riff_fixture::List("fran", run(4, 4, 0) + Chunk("fabf", "", 4000)), {{4, 4, 0}},
         kDefaultAnalysisWords[0]},
        {"unknown children are passed over", riff_fixture::List("fran", Chunk("what", "xy") + run(3, 8, 0)),
         {{3, 8, 0}}, kDefaultAnalysisWords[0]},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(riff_fixture::WriteBytes(Avd(), Form("KTRV", c.list + Chunk("vdpr", record))));
        VideoDescription d;
        ASSERT_TRUE(LoadVideoDescriptionFile(nullptr, media_, d)) << c.name;
        EXPECT_TRUE(d.hasAnalysis) << c.name;
        EXPECT_EQ(d.blackFrameRuns, c.runs) << c.name;
        EXPECT_EQ(d.analysisWords[0], c.firstWord) << c.name;
        EXPECT_TRUE(d.hasRecord) << c.name;  // what follows the list is still read
    }
}

// A media project made with the description flag reads its ".AVD" when it
// is made and keeps the description until it is deleted; a description
// of the media before it changed is not taken.
TEST_F(VideoDescriptionTest, MediaProjectsTakeTheirDescriptionWhenMade) {
    ASSERT_TRUE(SaveVideoDescriptionFile(nullptr, media_, Sample()));
    InstallVideoDescriptionLoader();
    const auto make = [&](const char* name) {
        ProjektParams p = WaveParams(name, "", SI_FLAG_RAM | PI_CREATE_VIDEO_DESCRIPTION, 1, 10);
        ProjektInfo* pi = CreateProjekt(&p, 0);
        return pi;
    };
    // The project's source file is the video; its own name is a wave file's.
    ProjektParams p = WaveParams("clip.wav", "", SI_FLAG_RAM, 1, 10);
    ProjektInfo* plain = CreateProjekt(&p, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GetProjektVideoDescription(plain), nullptr);  // made without the flag
    std::snprintf(plain->pi_SourceFileName, sizeof plain->pi_SourceFileName, "%s", media_.c_str());
    EXPECT_EQ(LoadVideoDescriptionFile(plain, nullptr, nullptr), 1);
    ASSERT_NE(GetProjektVideoDescription(plain), nullptr);
    EXPECT_EQ(GetProjektVideoDescription(plain)->block, Sample().block);
    EXPECT_STREQ(plain->pi_RecordedAudioFilePath, "/rec/voice.wav");
    DeleteProjekt(plain);

    // Through creation: the media's folder and name lead to the ".AVD".
    const std::string made = folder_ + "/clip.MPG";
    ProjektInfo* byName = make(made.c_str());
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(GetProjektVideoDescription(byName), nullptr);
    EXPECT_TRUE(GetProjektVideoDescription(byName)->hasRecord);
    DeleteProjekt(byName);

    // The media changed since: its checksum no longer matches, nothing is kept.
    ASSERT_TRUE(riff_fixture::WriteBytes(media_, std::string(5000, 'w')));
    ProjektInfo* changed = make(made.c_str());
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(GetProjektVideoDescription(changed), nullptr);
    EXPECT_EQ(changed->pi_Flags & kRecordedAudioFlag, 0u);
    DeleteProjekt(changed);
    SetVideoDescriptionLoader(nullptr);
}

}  // namespace video_description_file_test
