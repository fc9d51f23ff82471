// Saving an arrangement with its media into a folder: the folder loads on its
// own once the originals are gone, a failure at any step leaves the project
// and the user's files as they were, and names are numbered, never formatted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/loading/project_loader.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/media/wave_import_services.h"
#include "model/projects/project_close.h"
#include "model/projects/project_save_services.h"
#include "model/projects/saving/project_saver.h"
#include "model/projects/saving/saver_services.h"
#include "model/records/status_progress.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/tests/file_bytes.h"

namespace project_saver_test {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.insert(e.path().filename().string());
    return out;
}

// Where the project says it is (an open disk wave project goes on reading
// its samples from the file it opened).
std::string FullPathOf(const ProjektInfo* pi) { return (fs::path(pi->pi_DirName) / pi->pi_FileName).string(); }

// Opens video files as the video import would: a media project of video
// material named after the file, its source the file itself.
class VideoOpener : public IWaveImportServices {
public:
    ProjektInfo* ImportFileNameOldStyle(const std::string& path, ProjektInfo*, double) override {
        if (!fs::is_regular_file(path)) return nullptr;
        ++opened;
        const std::string folder = fs::path(path).parent_path().string() + "/";
        const std::string name = fs::path(path).filename().string();
        ProjektParams p;
        p.Init();
        p.pp_Type = PI_TYPE_WAVE;
        p.pp_FileName = name.c_str();
        p.pp_DirName = folder.c_str();
        p.pp_TrackCount = 1;
        p.sp_Flags = SI_FLAG_VIDEO;
        p.sp_Size = 4000;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi != nullptr) std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", path.c_str());
        return pi;
    }
    int opened = 0;
};

// Copies through the file layer, failing the copy numbered `failAt` (1-based).
class CountingCopies : public ISaverServices {
public:
    bool CopyMediaFile(const std::string& from, const std::string& to,
                       const std::function<void(int32_t)>& progress) override {
        ++copies;
        if (copies == failAt) return false;
        return ISaverServices::CopyMediaFile(from, to, progress);
    }
    bool AskMediaTargetFolder(ProjektInfo*, std::string& folder) override {
        folder = answer;
        return !answer.empty();
    }
    void BeginSaveProgress(const std::string& text, int32_t range) override {
        progress.push_back(text + " 0-" + std::to_string(range));
    }
    void StepSaveProgress(int32_t position) override { progress.push_back(std::to_string(position)); }
    void EndSaveProgress() override { progress.push_back("end"); }
    int copies = 0;
    int failAt = -1;
    std::string answer;
    std::vector<std::string> progress;
};

class ProjectSaverTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        source_ = TempPath("source") + "/";
        target_ = TempPath("backup") + "/";
        fs::create_directories(source_);
        fs::create_directories(target_);
        SetWaveImportServices(&video_);
        SetSaverServices(&copies_);
    }
    void TearDown() override {
        SetSaverServices(nullptr);
        SetWaveImportServices(nullptr);
        SetProjektSaveServices(nullptr);
        SetProjectLookupServices(nullptr);
        ProjektFixture::TearDown();
    }

    static void WriteWave(const std::string& path, int frames) {
        wave_test::WriteFile(path, wave_test::BuildWav({.channels = 1, .rate = 8000, .frames = frames}));
    }
    static void WriteVideo(const std::string& path) {
        riff_fixture::WriteBytes(path, riff_fixture::Form("AVI ", riff_fixture::Chunk("avih", std::string(56, '\x07'))));
    }

    ProjektInfo* NewMovie(const char* name, const std::string& folder) {
        ProjektParams p = VirtualParams(name);
        p.pp_DirName = folder.c_str();
        p.pp_TrackCount = 2;
        return CreateProjekt(&p, 0);
    }

    // An object on the track playing the first 500 samples of the media.
    static PlayListEntry* Place(ProjektInfo* vip, int track, ProjektInfo* media, int32_t at) {
        SampleInfo* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
        for (int i = 0; i < track && si != nullptr; ++i) si = ListNextAs(si);
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = at;
        ple->ple_EndZeit = at + 500;
        ple->ple_EndSample = ple->ple_OrigEndSample = 500;
        std::snprintf(ple->ple_SourceFileName, sizeof ple->ple_SourceFileName, "%s", media->pi_SourceFileName);
        InsertObjectSorted(ple, si, true);
        return ple;
    }

    ProjektInfo* Load(const std::string& path, ProjektInfo* vip) {
        return LoadProject(path.c_str(), kLoadModeNamed, vip, 0, 0, -1, 120.0f, nullptr);
    }

    // A movie in the source folder playing two WAV files (one of them twice)
    // and a video.
    ProjektInfo* MovieWithMedia() {
        WriteWave(source_ + "tone.wav", 4000);
        WriteWave(source_ + "music.wav", 6000);
        WriteVideo(source_ + "clip.avi");
        ProjektInfo* vip = NewMovie("Holiday.ZUZ", source_);
        ProjektInfo* tone = Load(source_ + "tone.wav", vip);
        ProjektInfo* music = Load(source_ + "music.wav", vip);
        ProjektInfo* clip = Load(source_ + "clip.avi", vip);
        EXPECT_TRUE(vip != nullptr && tone != nullptr && music != nullptr && clip != nullptr);
        if (vip == nullptr || tone == nullptr || music == nullptr || clip == nullptr) return nullptr;
        Place(vip, 0, tone, 0);
        Place(vip, 0, tone, 1000);
        Place(vip, 1, music, 0);
        Place(vip, 1, clip, 2000);
        return vip;
    }

    // Everything about the movie and the wave projects it uses that the save
    // may change, as one text.
    static std::string State(ProjektInfo* vip) {
        std::ostringstream out;
        out << vip->pi_DirName << "|" << vip->pi_FileName << "|" << vip->pi_ChangeCount << "\n";
        for (auto* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            out << "track " << si->si_TrackFlags << "\n";
            for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
                out << "  " << ple->ple_SourceFileName << "\n";
        }
        for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
            out << pi->pi_DirName << "|" << pi->pi_FileName << "|" << pi->pi_SourceFileName << "|"
                << pi->pi_OriginalFileNameForHDP << "|" << pi->pi_ParentVideoFilePath << "\n";
        return out.str();
    }

    std::string source_, target_;
    VideoOpener video_;
    CountingCopies copies_;
};

// The folder holds everything: with the originals removed, the saved movie
// loads from it with every object's media found there.
TEST_F(ProjectSaverTest, TheSavedFolderLoadsOnItsOwn) {
    ProjektInfo* vip = MovieWithMedia();
    ASSERT_NE(vip, nullptr);
    MarkProjektChanged(vip);
    CProjectSaver saver(vip);
    ASSERT_EQ(saver.SaveProjectWithMedia(target_.c_str(), nullptr), S_OK);

    EXPECT_EQ(Names(target_), (std::set<std::string>{"Holiday.ZUZ", "clip.avi", "music.wav", "tone.wav"}));
    for (const char* name : {"tone.wav", "music.wav", "clip.avi"}) EXPECT_EQ(Bytes(target_ + name), Bytes(source_ + name)) << name;
    EXPECT_EQ(saver.FileList(), (std::vector<std::string>{source_ + "tone.wav", source_ + "music.wav",
                                                          source_ + "clip.avi", target_ + "Holiday.ZUZ"}));
    EXPECT_EQ(copies_.progress, (std::vector<std::string>{"Saving... 0-3", "1", "2", "3", "end"}));
    // The open movie is now the saved one, its media the copies.
    EXPECT_EQ(FullPathOf(vip), target_ + "Holiday.ZUZ");
    EXPECT_EQ(GetChangeCount(vip), 0);
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        EXPECT_EQ(fs::path(FullPathOf(pi)).parent_path(), fs::path(target_).parent_path()) << pi->pi_FileName;
        EXPECT_EQ(fs::path(pi->pi_SourceFileName).parent_path(), fs::path(target_).parent_path()) << pi->pi_FileName;
    }

    DeleteProjekt(vip);
    CloseUnusedWaveProjekte();
    fs::remove_all(source_);
    const int opened = video_.opened;
    ProjektInfo* loaded = LoadProject((target_ + "Holiday.ZUZ").c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(loaded, nullptr);
    std::multiset<std::string> media;
    for (auto* si = ListFirstAs<SampleInfo>(&loaded->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple)) {
            ASSERT_NE(ple->ple_Projekt, nullptr);
            media.insert(FullPathOf(ple->ple_Projekt));
        }
    EXPECT_EQ(media, (std::multiset<std::string>{target_ + "clip.avi", target_ + "music.wav", target_ + "tone.wav",
                                                 target_ + "tone.wav"}));
    EXPECT_EQ(video_.opened, opened + 1);
}

// A failure at any step, early or after every copy, puts the project and its
// wave projects back on the originals and removes the copies; the user's
// files and what the folder held before stay untouched.
TEST_F(ProjectSaverTest, AFailurePartWayLeavesNothingChanged) {
    struct Case {
        const char* name;
        std::function<void(const std::string& target)> prepare;
        std::string target;  // empty: the fixture's folder
        int failCopy;
        SaveWithMediaOptions options;
        HRESULT expected;
    };
    const std::string notAFolder = TempPath("plain-file"), madeBySave = TempPath("made-by-the-save") + "/";
    const std::vector<Case> cases = {
        {"the target is a file, not a folder", [&](const std::string&) { riff_fixture::WriteBytes(notAFolder, "x"); },
         notAFolder, -1, {}, E_FAIL},
        {"the third copy fails", nullptr, "", 3, {}, E_FAIL},
        {"the first copy fails", nullptr, "", 1, {}, E_FAIL},
        {"a folder the save made goes again", nullptr, madeBySave, 2, {}, E_FAIL},
        {"videos may not be copied", nullptr, "", -1, {.videoMode = 0}, E_NOTIMPL},
        {"the project file cannot be written after every copy",
         [](const std::string& target) { fs::create_directories(target + "Holiday.ZUZ"); }, "", -1, {}, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = c.target.empty() ? TempPath(std::string("t-") + std::to_string(&c - &cases[0])) + "/"
                                                    : c.target;
        if (c.target.empty()) fs::create_directories(target);
        if (c.prepare) c.prepare(target);
        const std::set<std::string> before = Names(target.back() == '/' ? target : target + "/");
        ProjektInfo* vip = MovieWithMedia();
        ASSERT_NE(vip, nullptr);
        MarkProjektChanged(vip);
        const std::string state = State(vip);
        const std::string tone = Bytes(source_ + "tone.wav");
        copies_.copies = 0;
        copies_.failAt = c.failCopy;

        CProjectSaver saver(vip);
        EXPECT_EQ(saver.SaveProjectWithMedia(target.c_str(), &c.options), c.expected);
        EXPECT_EQ(State(vip), state);
        EXPECT_EQ(Names(source_), (std::set<std::string>{"clip.avi", "music.wav", "tone.wav"}));
        EXPECT_EQ(Bytes(source_ + "tone.wav"), tone);
        if (c.target.empty()) {
            EXPECT_EQ(Names(target), before);
        }
        EXPECT_EQ(fs::exists(target), c.target != madeBySave);
        EXPECT_FALSE(IsStatusProgressOpen());

        DeleteProjekt(vip);
        CloseUnusedWaveProjekte();
    }
}

// One copy per media file: wave projects of one file share it, two video
// projects of one source share it (the second keeps its own name), and a
// WAV file beside compressed media is taken instead of it.
TEST_F(ProjectSaverTest, EachMediaFileIsCopiedOnce) {
    ProjektInfo* vip = NewMovie("Mix.ZUZ", source_);
    ASSERT_NE(vip, nullptr);
    WriteWave(source_ + "drums.wav", 1000);
    WriteVideo(source_ + "take.avi");
    riff_fixture::WriteBytes(source_ + "song.mp3", "compressed");
    WriteWave(source_ + "song.WAV", 800);
    const auto wave = [&](const char* name, uint32_t flags, const std::string& media) {
        ProjektParams p = WaveParams(name, source_.c_str(), flags, 1, 1000);
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", media.c_str());
        return pi;
    };
    ProjektInfo* drums1 = wave("drums.wav", SI_FLAG_RAM, source_ + "drums.wav");
    ProjektInfo* drums2 = wave("drums.wav", SI_FLAG_RAM, source_ + "drums.wav");
    ProjektInfo* take1 = wave("take.avi", SI_FLAG_VIDEO, source_ + "take.avi");
    ProjektInfo* take2 = wave("take-audio.wav", SI_FLAG_VIDEO, source_ + "take.avi");
    ProjektInfo* song = wave("song.mp3", SI_FLAG_RAM, source_ + "song.mp3");
    for (ProjektInfo* pi : {drums1, drums2, take1, take2, song}) Place(vip, 0, pi, 0);

    CProjectSaver saver(vip);
    ASSERT_EQ(saver.SaveProjectWithMedia(target_.c_str(), nullptr), S_OK);
    EXPECT_EQ(Names(target_), (std::set<std::string>{"Mix.ZUZ", "drums.wav", "song.WAV", "take.avi"}));
    EXPECT_EQ(copies_.copies, 3);
    EXPECT_EQ(FullPathOf(drums1), target_ + "drums.wav");
    EXPECT_EQ(FullPathOf(drums2), target_ + "drums.wav");
    EXPECT_EQ(std::string(take1->pi_SourceFileName), target_ + "take.avi");
    // The second video project shares the copy: the folder needs nothing outside it.
    EXPECT_EQ(std::string(take2->pi_SourceFileName), target_ + "take.avi");
    EXPECT_EQ(FullPathOf(take2), target_ + "take-audio.wav");
    EXPECT_EQ(std::string(song->pi_SourceFileName), target_ + "song.WAV");
}

// A name the folder has already gets the first free number, the same for the
// project and the media name, with any '%' in the title kept as it is.
TEST_F(ProjectSaverTest, TakenNamesAreNumberedAndKeptLiteral) {
    ProjektInfo* vip = NewMovie("Cut%n%s.ZUZ", source_);
    ASSERT_NE(vip, nullptr);
    WriteWave(source_ + "a%s%n.wav", 500);
    ProjektInfo* media = Load(source_ + "a%s%n.wav", vip);
    ASSERT_NE(media, nullptr);
    Place(vip, 0, media, 0);
    riff_fixture::WriteBytes(target_ + "a%s%n.wav", "the user's own file");
    riff_fixture::WriteBytes(target_ + "a%s%n_001.wav", "another one");

    CProjectSaver saver(vip);
    ASSERT_EQ(saver.SaveProjectWithMedia(target_.c_str(), nullptr), S_OK);
    EXPECT_EQ(FullPathOf(media), target_ + "a%s%n_002.wav");
    EXPECT_EQ(Bytes(target_ + "a%s%n.wav"), "the user's own file");
    EXPECT_EQ(Bytes(target_ + "a%s%n_002.wav"), Bytes(source_ + "a%s%n.wav"));
    EXPECT_TRUE(fs::is_regular_file(target_ + "Cut%n%s.ZUZ"));

    std::string path = target_ + "x%d.wav", second = target_ + "x%d.avi";
    EXPECT_EQ(CProjectSaver::MakeUniqueTargetNames(path, &second), S_OK);
    EXPECT_EQ(path, target_ + "x%d.wav");  // nothing taken: unchanged
    riff_fixture::WriteBytes(target_ + "x%d.avi", "");
    EXPECT_EQ(CProjectSaver::MakeUniqueTargetNames(path, &second), S_OK);
    EXPECT_EQ(path, target_ + "x%d_001.wav");
    EXPECT_EQ(second, target_ + "x%d_001.avi");
}

TEST_F(ProjectSaverTest, AllNumberedNamesTakenFails) {
    for (int n = 1; n <= kMaxTargetNumber; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "full_%03d.wav", n);
        riff_fixture::WriteBytes(target_ + name, "");
    }
    riff_fixture::WriteBytes(target_ + "full.wav", "");
    std::string path = target_ + "full.wav";
    EXPECT_EQ(CProjectSaver::MakeUniqueTargetNames(path, nullptr), E_FAIL);
    EXPECT_EQ(path, target_ + "full.wav");
}

// Listing only: the files are named, nothing is copied or re-pointed, the
// project file is still written unless it is skipped too.
TEST_F(ProjectSaverTest, ListingOnlyCopiesNothing) {
    for (const int32_t skip : {0, 1}) {
        SCOPED_TRACE(skip);
        const std::string target = TempPath("list" + std::to_string(skip)) + "/";
        fs::create_directories(target);
        ProjektInfo* vip = MovieWithMedia();
        ASSERT_NE(vip, nullptr);
        const std::string before = State(vip);
        CProjectSaver saver(vip);
        const SaveWithMediaOptions listOnly{.skipProjectFile = skip, .collectFlags = kCollectListOnly};
        ASSERT_EQ(saver.SaveProjectWithMedia(target.c_str(), &listOnly), S_OK);
        std::vector<std::string> expected = {source_ + "tone.wav", source_ + "music.wav", source_ + "clip.avi"};
        if (skip == 0) expected.push_back(target + "Holiday.ZUZ");
        EXPECT_EQ(saver.FileList(), expected);
        EXPECT_EQ(copies_.copies, 0);
        EXPECT_EQ(Names(target), skip == 0 ? std::set<std::string>{"Holiday.ZUZ"} : std::set<std::string>{});
        for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
            EXPECT_EQ(fs::path(FullPathOf(pi)).parent_path(), fs::path(source_).parent_path());
        (void)before;
        DeleteProjekt(vip);
        CloseUnusedWaveProjekte();
    }
}

// With the temporary relink the objects name the copies only while the file
// is written: afterwards the arrangement is what it was.
TEST_F(ProjectSaverTest, TemporaryRelinkLeavesTheArrangementAsItWas) {
    ProjektInfo* vip = MovieWithMedia();
    ASSERT_NE(vip, nullptr);
    std::vector<std::string> names;
    for (auto* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
            names.push_back(std::string(ple->ple_SourceFileName) + "|" + std::to_string(si->si_TrackFlags));
    CProjectSaver saver(vip);
    const SaveWithMediaOptions relink{.relinkTemporarily = 1};
    ASSERT_EQ(saver.SaveProjectWithMedia(target_.c_str(), &relink), S_OK);
    std::vector<std::string> after;
    for (auto* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
            after.push_back(std::string(ple->ple_SourceFileName) + "|" + std::to_string(si->si_TrackFlags));
    EXPECT_EQ(after, names);
    EXPECT_TRUE(fs::is_regular_file(target_ + "Holiday.ZUZ"));
}

// Records the wave projects the writer is asked to write and writes them.
class RecordingWaveWriter : public IProjektSaveServices {
public:
    bool SaveWaveProjekt(ProjektInfo* pi) override {
        written.push_back(FullPathOf(pi));
        if (!writes) return false;
        return riff_fixture::WriteBytes(written.back(), "RIFF");
    }
    std::vector<std::string> written;
    bool writes = true;
};

// Audio held only in memory goes through the wave project writer into the
// folder; without a writer the save fails and leaves no trace.
TEST_F(ProjectSaverTest, RecordedAudioIsWrittenThroughTheWaveWriter) {
    RecordingWaveWriter writer;
    SetProjektSaveServices(&writer);
    for (const bool writes : {true, false}) {
        SCOPED_TRACE(writes);
        writer.writes = writes;
        writer.written.clear();
        const std::string target = TempPath(writes ? "rec-ok" : "rec-fail") + "/";
        fs::create_directories(target);
        ProjektInfo* vip = NewMovie("Voice.ZUZ", source_);
        ProjektParams p = WaveParams("Take1.WAV", source_.c_str(), SI_FLAG_RAM, 1, 1000);
        ProjektInfo* take = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(take, nullptr);
        Place(vip, 0, take, 0);
        const std::string before = State(vip);

        CProjectSaver saver(vip);
        EXPECT_EQ(saver.SaveProjectWithMedia(target.c_str(), nullptr), writes ? S_OK : E_FAIL);
        ASSERT_FALSE(writer.written.empty());
        EXPECT_EQ(writer.written.front(), target + "Take1.WAV");
        if (writes) {
            EXPECT_EQ(FullPathOf(take), target + "Take1.WAV");
            EXPECT_EQ(Names(target), (std::set<std::string>{"Take1.WAV", "Voice.ZUZ"}));
        } else {
            EXPECT_EQ(State(vip), before);
            EXPECT_TRUE(Names(target).empty());
        }
        const SaveWithMediaOptions convert{.audioMode = 3};
        CProjectSaver converting(vip);
        EXPECT_EQ(converting.SaveProjectWithMedia((target + "converted").c_str(), &convert), E_NOTIMPL);
        DeleteProjekt(vip);
        CloseUnusedWaveProjekte();
    }
}

// An audio project is listed, its media copied and the project written
// beside the copy through the wave project writer; when that write fails the
// copy goes again.
TEST_F(ProjectSaverTest, AudioProjectsAreWrittenBesideTheirCopies) {
    RecordingWaveWriter writer;
    SetProjektSaveServices(&writer);
    WriteWave(source_ + "voice.wav", 700);
    riff_fixture::WriteBytes(source_ + "voice.HDP", "the user's audio project");
    for (const bool writes : {false, true}) {
        SCOPED_TRACE(writes);
        writer.writes = writes;
        writer.written.clear();
        ProjektInfo* vip = NewMovie("Talk.ZUZ", source_);
        ProjektParams p = WaveParams("voice.HDP", source_.c_str(), SI_FLAG_RAM, 1, 700);
        ProjektInfo* voice = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(voice, nullptr);
        std::snprintf(voice->pi_SourceFileName, sizeof voice->pi_SourceFileName, "%s", (source_ + "voice.wav").c_str());
        Place(vip, 0, voice, 0);
        const std::string before = State(vip);

        CProjectSaver saver(vip);
        EXPECT_EQ(saver.SaveProjectWithMedia(target_.c_str(), nullptr), writes ? S_OK : E_FAIL);
        EXPECT_EQ(writer.written, (std::vector<std::string>{target_ + "voice.HDP"}));
        if (writes) {
            EXPECT_EQ(saver.FileList(), (std::vector<std::string>{source_ + "voice.wav", source_ + "voice.HDP",
                                                                  target_ + "Talk.ZUZ"}));
            EXPECT_EQ(Names(target_), (std::set<std::string>{"Talk.ZUZ", "voice.HDP", "voice.wav"}));
            EXPECT_EQ(std::string(voice->pi_SourceFileName), target_ + "voice.wav");
        } else {
            EXPECT_EQ(State(vip), before);
            EXPECT_TRUE(Names(target_).empty());
        }
        EXPECT_EQ(Bytes(source_ + "voice.HDP"), "the user's audio project");
        DeleteProjekt(vip);
        CloseUnusedWaveProjekte();
    }
}

// Options that are not available here answer so and change nothing.
TEST_F(ProjectSaverTest, UnavailableModesAndBadArgumentsAreRefused) {
    ProjektInfo* vip = MovieWithMedia();
    ASSERT_NE(vip, nullptr);
    const std::string before = State(vip);
    struct Case {
        const char* name;
        ProjektInfo* project;
        const char* folder;
        SaveWithMediaOptions options;
        HRESULT expected;
    };
    ProjektInfo* wave = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList);
    const Case cases[] = {
        {"no arrangement", nullptr, target_.c_str(), {}, E_FAIL},
        {"a wave project", wave, target_.c_str(), {}, E_FAIL},
        {"no folder", vip, nullptr, {}, E_POINTER},
        {"an empty folder name", vip, "", {}, E_FAIL},
        {"the arrangement's own folder", vip, source_.c_str(), {}, E_INVALIDARG},
        {"converting audio without a converter", vip, target_.c_str(), {.audioMode = 3}, E_FAIL},
        {"videos not copied", vip, target_.c_str(), {.videoMode = 2}, E_NOTIMPL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProjectSaver saver(c.project);
        EXPECT_EQ(saver.SaveProjectWithMedia(c.folder, &c.options), c.expected);
        EXPECT_EQ(State(vip), before);
        EXPECT_TRUE(Names(target_).empty());
    }
}

// A lookup that takes one folder for a CD/DVD drive.
class OpticalFolder : public IProjectLookupServices {
public:
    bool IsCdromPath(const std::string& path) override { return path.rfind(folder, 0) == 0; }
    std::string folder;
};

// The project writer refuses a CD/DVD path, a wave project and media that
// has no file, each with its message naming what is wrong.
TEST_F(ProjectSaverTest, TheProjectWriterSaysWhatCannotBeSaved) {
    OpticalFolder optical;
    optical.folder = TempPath("cdrom");
    SetProjectLookupServices(&optical);
    ProjektInfo* vip = NewMovie("Trip%s.ZUZ", source_);
    ProjektParams p = WaveParams("lost%n.wav", source_.c_str(), SI_FLAG_RAM, 1, 1000);
    ProjektInfo* lost = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_TRUE(vip != nullptr && lost != nullptr);

    EXPECT_TRUE(SaveVirtualProjectFile(vip, 0));  // nothing on it yet
    Place(vip, 0, lost, 0);
    boxes_.texts.clear();
    EXPECT_FALSE(SaveVirtualProjectFile(vip, 0));
    EXPECT_FALSE(SaveVirtualProjectFile(lost, 0));
    std::snprintf(vip->pi_DirName, sizeof vip->pi_DirName, "%s/", optical.folder.c_str());
    EXPECT_FALSE(SaveVirtualProjectFile(vip, 0));
    EXPECT_EQ(boxes_.texts, (std::vector<std::string>{
                                "Cannot save file \"lost%n.wav\".", "Only with RAM or HD project!",
                                "The path\n" + optical.folder + "/Trip%s.ZUZ\nlinks to a CD/DVD drive and cannot be "
                                "used for writing!"}));
}

// "Save with media": the folder question, then the save; cancelling does
// nothing, a failure says so.
TEST_F(ProjectSaverTest, SavingIntoAChosenFolder) {
    ProjektInfo* vip = MovieWithMedia();
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(SaveProjectIntoFolder(vip), S_FALSE);
    EXPECT_TRUE(Names(target_).empty());
    copies_.answer = target_;
    copies_.failAt = 2;
    boxes_.texts.clear();
    EXPECT_EQ(SaveProjectIntoFolder(vip), E_FAIL);
    EXPECT_EQ(boxes_.texts, (std::vector<std::string>{"Cannot save file \"" + target_ + "Holiday.ZUZ\"."}));
    EXPECT_EQ(FullPathOf(vip), source_ + "Holiday.ZUZ");
    copies_.failAt = -1;
    copies_.answer = TempPath("new folder");
    EXPECT_EQ(SaveProjectIntoFolder(vip), S_OK);
    EXPECT_EQ(FullPathOf(vip), copies_.answer + "/Holiday.ZUZ");
    EXPECT_EQ(Names(copies_.answer), (std::set<std::string>{"Holiday.ZUZ", "clip.avi", "music.wav", "tone.wav"}));
}

// The movie with its arrangements: every shown arrangement and the disc
// project are saved into the folder; the program goes on with the user's
// media and the disc project's own folder.
TEST_F(ProjectSaverTest, TheMovieIsSavedWithEveryArrangement) {
    ProjektInfo* vip = MovieWithMedia();
    ASSERT_NE(vip, nullptr);
    ProjektInfo* disc = NewMovie("Movie.MVP", source_);
    ASSERT_NE(disc, nullptr);
    int view = 0;
    vip->pi_View = &view;
    const SaveWithMediaOptions options;
    CProjectSaver saver;
    const HRESULT hr = saver.SaveMovieWithMedia(disc, target_.c_str(), &options);
    vip->pi_View = nullptr;
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(Names(target_), (std::set<std::string>{"Holiday.ZUZ", "Movie.MVP", "clip.avi", "music.wav", "tone.wav"}));
    EXPECT_EQ(saver.FileList().back(), source_ + "Movie.MVP");
    EXPECT_EQ(FullPathOf(disc), source_ + "Movie.MVP");
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
        EXPECT_EQ(fs::path(FullPathOf(pi)).parent_path(), fs::path(source_).parent_path()) << pi->pi_FileName;
    EXPECT_EQ(CProjectSaver().SaveMovieWithMedia(nullptr, target_.c_str(), &options), E_FAIL);
}

}  // namespace project_saver_test
