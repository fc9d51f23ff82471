// The project loader: its result codes and messages by mode, flags and kind,
// the questions it puts through the requester, the search for files in mode
// 2, and loads that fail without leaving anything behind.

#include "model/loading/project_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "core/dialogs/progress_ui.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "core/config/program_folders_settings.h"
#include "model/loading/import_path_memory.h"
#include "model/loading/load_file_missing_dialog.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_finder.h"
#include "model/loading/project_loader_services.h"
#include "model/loading/project_file_load.h"
#include "model/media/wave_import_services.h"
#include "model/objects/object_colours.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/projects/project_close.h"
#include "model/projects/project_file.h"
#include "model/projects/tests/app_main_frame_test_support.h"
#include "model/records/file_fields.h"
#include "model/records/file_project_header.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/text/utf8.h"

namespace project_loader_test {

// A 16-bit PCM WAV file of `frames` frames at 8000 Hz.
void WriteTestWave(const std::string& path, int channels, int frames) {
    wave_test::WriteFile(path, wave_test::BuildWav({.channels = channels, .rate = 8000, .frames = frames}));
}

struct ListCounts {
    int32_t wave;
    int32_t virtualProjects;
    bool operator==(const ListCounts&) const = default;
};

ListCounts CountLists() {
    SampleBase* root = GetSampleBase();
    return {root->sb_ProjektCount, root->sb_PLProjektCount};
}

// A wave project of `size` samples, as a kind loader or the import makes it.
ProjektInfo* MakeWaveProject(const std::string& folder, const char* name, int32_t size) {
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = name;
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 1;
    p.sp_Flags = SI_FLAG_RAM;
    p.sp_Size = 100;
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    if (pi != nullptr) pi->pi_Size = size;
    return pi;
}

// Kind loaders that make a project of the wanted size, or throw.
class FakeKindLoaders : public IProjectLoaderServices {
public:
    HRESULT LoadKind(const KindLoadRequest& request, ProjektInfo** out) override {
        kinds.push_back(request.kind);
        if (throws) throw std::runtime_error("reader fault");
        *out = MakeWaveProject(folder, "made.wav", size);
        return *out != nullptr ? S_OK : E_FAIL;
    }
    std::vector<int32_t> kinds;
    std::string folder;
    int32_t size = 100;
    bool throws = false;
};

class ProjectLoaderTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        host_.current = movie_;
        wave_ = TempPath("take.wav");
        WriteTestWave(wave_, 1, 4000);
    }
    void TearDown() override {
        SetProjectLoaderServices(nullptr);
        SetProjectFileLoadServices(nullptr);
        SetWaveImportServices(nullptr);
        SetAppServices(nullptr);
        ObjectFixture::TearDown();
    }

    // A movie file of two tracks written by our own writer, its program kind
    // as given; the movie itself is closed again.
    std::string MovieFile(const std::string& name, int32_t programKind) {
        ProjektParams p = VirtualParams(name.c_str());
        p.pp_TrackCount = 2;
        const std::string folder = TempFolder();
        p.pp_DirName = folder.c_str();
        ProjektInfo* vip = CreateProjekt(&p, 0);
        EXPECT_NE(vip, nullptr);
        const std::string path = TempPath(name);
        EXPECT_TRUE(SaveProjectFile(vip, path));
        DeleteProjekt(vip);
        if (programKind != kOwnProgramKind) {
            std::string bytes = riff_fixture::ReadBytes(path);
            const size_t at = bytes.find("SVIP");
            EXPECT_NE(at, std::string::npos);
            auto* chunk = reinterpret_cast<uint8_t*>(bytes.data() + at);
            const uint32_t size = file_fields::GetU32(chunk + 4);
            FileProjectHeader h = DefaultFileProjectHeader(false);
            DecodeFileProjectHeader(chunk + 8, size, h);
            h.fph_ProgramKind = programKind;
            std::array<uint8_t, kFileProjectHeaderSize> encoded{};
            EXPECT_TRUE(EncodeFileProjectHeader(h, encoded));
            std::copy_n(encoded.begin(), std::min<size_t>(size, encoded.size()), chunk + 8);
            riff_fixture::WriteBytes(path, bytes);
        }
        return path;
    }

    // A movie file whose one track plays `media` wave files, each once; the
    // movie and its media are closed again.
    std::string MovieWithMedia(const std::string& name, int media, const std::string& mediaFolder = {}) {
        ProjektParams p = VirtualParams(name.c_str());
        const std::string folder = TempFolder();
        p.pp_DirName = folder.c_str();
        ProjektInfo* vip = CreateProjekt(&p, 0);
        SampleInfo* track = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
        for (int i = 0; i < media; ++i) {
            const std::string waveName = name + "-" + std::to_string(i) + ".wav";
            const std::string wave = mediaFolder.empty() ? TempPath(waveName) : mediaFolder + "/" + waveName;
            WriteTestWave(wave, 1, 1000);
            ProjektInfo* source = LoadProject(wave.c_str(), kLoadModeNamed, vip, 0, 0, -1, 120.0f, nullptr);
            EXPECT_NE(source, nullptr);
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&source->pi_SampleInfoList));
            ple->ple_Projekt = source;
            ple->ple_StartZeit = i * 1000;
            ple->ple_EndZeit = i * 1000 + 500;
            ple->ple_StartSample = ple->ple_OrigStartSample = 0;
            ple->ple_EndSample = ple->ple_OrigEndSample = 500;
            InsertObjectSorted(ple, track, true);
        }
        const std::string path = TempPath(name);
        EXPECT_TRUE(SaveProjectFile(vip, path));
        DeleteProjekt(vip);
        CloseUnusedWaveProjekte();
        return path;
    }

    std::string wave_;
};

// Records what the loading progress was asked to show.
class RecordingProgress : public IProjectFileLoadServices {
public:
    void BeginLoadProgress(const std::string& title, int32_t range) override {
        titles.push_back(title);
        ranges.push_back(range);
    }
    bool StepLoadProgress(int32_t position, const std::string& text) override {
        positions.push_back(position);
        texts.push_back(text);
        return stopAt < 0 || static_cast<int>(positions.size()) <= stopAt;
    }
    void EndLoadProgress() override { ++ends; }
    void ReapplyCurrentLayout() override { ++layouts; }
    bool ShowsLoadProgressText() const override { return named; }
    std::vector<std::string> titles, texts;
    std::vector<int32_t> ranges, positions;
    int ends = 0;
    int layouts = 0;
    int stopAt = -1;     // the step that answers "stop" (1-based), -1 never
    bool named = true;   // the steps show the file's name
};

// Each failure answers with its code, and shows its message only when the
// caller asks for one (0x8).
TEST_F(ProjectLoaderTest, FailuresAnswerWithTheirCodesAndMessages) {
    const std::string empty = TempPath("blank.avi"), text = TempPath("notes.xyz"), disc = TempPath("album.DIP");
    riff_fixture::WriteBytes(empty, "");
    riff_fixture::WriteBytes(text, "nothing any reader takes");
    riff_fixture::WriteBytes(disc, "disc");
    CFileType unloadable;
    unloadable.kind = kFileKindUnloadableAudio;
    CFileType title;
    title.kind = kFileKindTitle;
    struct Case {
        std::string name;
        std::string path;
        int mode;
        uint32_t flags;
        const CFileType* type;
        HRESULT code;
        const char* message;  // null: no message
    };
    const std::string missing = TempPath("gone.wav");
    const Case cases[] = {
        {"missing, quiet", missing, 5, 0, nullptr, kLoadProjectMissing, nullptr},
        {"missing, shown", missing, 5, kLoadShowFailure, nullptr, kLoadProjectMissing, "does not exist"},
        {"missing movie, shown", TempPath("gone.ZUZ"), 5, kLoadShowFailure, nullptr, kLoadProjectMissing,
         "does not exist"},
        {"empty", empty, 5, 0, nullptr, kLoadProjectEmpty, nullptr},
        {"empty, shown", empty, 5, kLoadShowFailure, nullptr, kLoadProjectEmpty, "is empty"},
        {"no reader takes it", text, 5, kLoadShowFailure, nullptr, E_FAIL, "cannot be read"},
        {"kind 43", wave_, 5, 0, &unloadable, kLoadProjectFailed, nullptr},
        {"no title loader here", wave_, 5, 0, &title, kLoadProjectFailed, nullptr},
        {"disc project", disc, 5, 0, nullptr, kLoadProjectFailed, "no disc project loader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.texts.clear();
        const ListCounts before = CountLists();
        ProjektInfo* pi = nullptr;
        EXPECT_EQ(LoadProjectResult(&pi, c.path.c_str(), c.mode, nullptr, c.flags, 0, -1, 120.0f, c.type), c.code);
        EXPECT_EQ(pi, nullptr);
        EXPECT_EQ(LoadProject(c.path.c_str(), c.mode, nullptr, c.flags, 0, -1, 120.0f, c.type), nullptr);
        EXPECT_EQ(LastLoadProjectResult(), c.code);
        EXPECT_TRUE(CountLists() == before);
        if (c.message == nullptr) {
            EXPECT_TRUE(boxes_.texts.empty());
        } else {
            ASSERT_EQ(boxes_.texts.size(), 2u);  // once per load
            EXPECT_NE(boxes_.texts[0].find(c.message), std::string::npos) << boxes_.texts[0];
            if (c.path != disc) {
                EXPECT_NE(boxes_.texts[0].find(c.path), std::string::npos);
            }
        }
    }
}

// The message of a failed load is kept to 460 bytes, cut between characters
// (a damaged movie's message names its long path twice).
TEST_F(ProjectLoaderTest, AFailureMessageIsCutBetweenCharacters) {
    std::string folder = TempFolder() + "/";
    while (folder.size() < 240) folder += "\xC3\xA4";  // "ä", two bytes each
    std::filesystem::create_directories(folder);
    for (const std::string& name : {std::string("c.ZUZ"), std::string("cc.ZUZ")}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        const std::string whole = riff_fixture::Form("KTRV", riff_fixture::Chunk("SVIP", std::string(1804, '\0')));
        riff_fixture::WriteBytes(path, whole.substr(0, 100));  // cut short
        boxes_.texts.clear();
        EXPECT_EQ(LoadProjectResult(nullptr, path.c_str(), 5, nullptr, kLoadShowFailure, 0, -1, 120.0f, nullptr),
                  kLoadProjectFailed);
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_LE(boxes_.texts[0].size(), 460u);
        EXPECT_GE(boxes_.texts[0].size(), 459u);
        EXPECT_TRUE(plat::IsValidUtf8(boxes_.texts[0]));
        EXPECT_EQ(boxes_.texts[0].rfind("The file format of", 0), 0u);
    }
}

// Media for an object needs an arrangement: without a parent and without a
// current project the load ends before the file is looked at (a missing
// file gives the same code). Mode 5 never needs one.
TEST_F(ProjectLoaderTest, ObjectMediaNeedAnArrangement) {
    host_.current = nullptr;
    EXPECT_EQ(LoadProjectResult(nullptr, wave_.c_str(), kLoadModeObject, nullptr, kLoadShowFailure, 0, -1, 120.0f,
                                nullptr),
              kLoadProjectNoParent);
    EXPECT_EQ(LoadProjectResult(nullptr, TempPath("gone.wav").c_str(), kLoadModeObject, nullptr, 0, 0, -1, 120.0f,
                                nullptr),
              kLoadProjectNoParent);
    EXPECT_TRUE(boxes_.texts.empty());
    ProjektInfo* pi = nullptr;
    EXPECT_EQ(LoadProjectResult(&pi, wave_.c_str(), kLoadModeDocument, nullptr, 0, 0, -1, 120.0f, nullptr), S_OK);
    EXPECT_NE(pi, nullptr);
    host_.current = movie_;
    ProjektInfo* again = nullptr;
    EXPECT_EQ(LoadProjectResult(&again, wave_.c_str(), kLoadModeObject, nullptr, 0, 0, -1, 120.0f, nullptr), S_OK);
    EXPECT_EQ(again, pi);  // the second import reuses the loaded wave project
    EXPECT_EQ(again->tuvo_FG, -1);
    EXPECT_EQ(GetCurrentFileColor(), ColorFromFileName(wave_.c_str()));
    SetCurrentFileColor(0);
}

// A video import that makes a wave project for each file it is given.
class FakeVideoImport : public IWaveImportServices {
public:
    ProjektInfo* ImportFileNameOldStyle(const std::string& path, ProjektInfo*, double) override {
        ProjektInfo* pi = MakeWaveProject(folder, "clip-audio.wav", 100);
        if (pi == nullptr) return nullptr;
        std::snprintf(pi->pi_OriginalFileNameForHDP, sizeof pi->pi_OriginalFileNameForHDP, "%s", path.c_str());
        ++imports;
        return pi;
    }
    std::string folder;
    int imports = 0;
};

// A second import of a video reuses the loaded project, unless its reader
// must not be shared: then the file is imported anew.
TEST_F(ProjectLoaderTest, AReaderThatMustNotBeSharedIsOpenedAnew) {
    struct Refusing : IProjectLoaderServices {
        bool ReaderRefusesReuse(ProjektInfo*) override { return refuse; }
        bool refuse = false;
    } services;
    SetProjectLoaderServices(&services);
    FakeVideoImport import;
    import.folder = TempFolder();
    SetWaveImportServices(&import);
    const std::string video = TempPath("clip.avi");
    riff_fixture::WriteBytes(video, riff_fixture::Form("AVI ", riff_fixture::Chunk("avih", std::string(56, '\0'))));
    ProjektInfo* first = LoadProject(video.c_str(), kLoadModeObject, movie_, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadProject(video.c_str(), kLoadModeObject, movie_, 0, 0, -1, 120.0f, nullptr), first);
    EXPECT_EQ(import.imports, 1);
    services.refuse = true;
    ProjektInfo* second = LoadProject(video.c_str(), kLoadModeObject, movie_, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(import.imports, 2);
}

// A kind loader's project that holds nothing fails the load, and so does
// one that throws; either way what it made is freed again.
TEST_F(ProjectLoaderTest, AKindLoaderThatFailsLeavesNothingBehind) {
    FakeKindLoaders loaders;
    loaders.folder = TempFolder();
    SetProjectLoaderServices(&loaders);
    CFileType synth;
    synth.kind = kFileKindSynthObject;
    const ListCounts before = CountLists();

    loaders.size = 0;
    EXPECT_EQ(LoadProjectResult(nullptr, wave_.c_str(), 5, nullptr, 0, 0, -1, 120.0f, &synth), E_FAIL);
    EXPECT_TRUE(CountLists() == before);
    loaders.size = 0;
    loaders.throws = true;
    EXPECT_EQ(LoadProjectResult(nullptr, wave_.c_str(), 5, nullptr, 0, 0, -1, 120.0f, &synth), E_FAIL);
    EXPECT_TRUE(CountLists() == before);
    EXPECT_EQ(loaders.kinds, (std::vector<int32_t>{kFileKindSynthObject, kFileKindSynthObject}));

    loaders.throws = false;
    loaders.size = 100;
    ProjektInfo* pi = nullptr;
    EXPECT_EQ(LoadProjectResult(&pi, wave_.c_str(), 5, nullptr, 0, 0, -1, 120.0f, &synth), S_OK);
    ASSERT_NE(pi, nullptr);
    // A project whose own source is gone names the file it was loaded from.
    EXPECT_EQ(std::string(pi->pi_SourceFileName), wave_);
}

// A media file a project names is searched for when it is not where it was
// expected: the extra places in the order 2, 1, 3, 4; found nowhere, the
// path is remembered as missing.
TEST_F(ProjectLoaderTest, NamedMediaAreSearchedAtTheirOtherPlaces) {
    const std::string gone = TempPath("moved.wav");
    const std::string second = TempPath("second.wav"), third = TempPath("third.wav");
    WriteTestWave(second, 1, 100);
    WriteTestWave(third, 1, 100);
    {
        CProjectLoader loader(gone.c_str(), TempPath("nope.wav").c_str(), second.c_str(), third.c_str(), nullptr);
        ProjektInfo* pi = nullptr;
        EXPECT_EQ(loader.Load(&pi, kLoadModeNamed, movie_, 0, 0, -1, 120.0f), S_OK);
        ASSERT_NE(pi, nullptr);
        EXPECT_TRUE(loader.PathReplaced());
        EXPECT_EQ(loader.LoadName().Path(), second);
        EXPECT_TRUE(GetLastMissingPath().empty());
    }
    {
        // The first place is taken only when the caller allows it.
        CProjectLoader loader(gone.c_str(), third.c_str(), nullptr, nullptr, nullptr);
        ProjektInfo* pi = nullptr;
        EXPECT_EQ(loader.Load(&pi, kLoadModeNamed, movie_, 0, kLoad2NoFirstPlace, -1, 120.0f), kLoadProjectMissing);
        EXPECT_EQ(loader.Load(&pi, kLoadModeNamed, movie_, 0, 0, -1, 120.0f), S_OK);
        EXPECT_EQ(loader.LoadName().Path(), third);
    }
    CProjectLoader nowhere(gone.c_str(), TempPath("a.wav").c_str(), nullptr, nullptr, TempPath("b.wav").c_str());
    ProjektInfo* pi = nullptr;
    EXPECT_EQ(nowhere.Load(&pi, kLoadModeNamed, movie_, 0, 0, -1, 120.0f), kLoadProjectMissing);
    EXPECT_EQ(pi, nullptr);
    EXPECT_EQ(GetLastMissingPath(), gone);
}

// A movie of a program whose movies may not stay editable there is loaded
// only with the user's consent; a refusal loads nothing and says nothing
// more. A loaded movie file shows the remembered loading hint, unless the
// caller asks for no questions. A file of an unknown program says so and
// loads.
TEST_F(ProjectLoaderTest, ConsentAndTheLoadingHintGoThroughTheRequester) {
    app_test::AppWithMainFrame app;  // remembered messages go through the main window
    SetAppServices(&app);
    const std::string foreign = MovieFile("Fremd.ZUZ", 14);
    const ListCounts before = CountLists();
    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_EQ(LoadProject(foreign.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr), nullptr);
    EXPECT_EQ(LastLoadProjectResult(), kLoadProjectFailed);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("not created with this program"), std::string::npos);
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_TRUE(CountLists() == before);

    requesters_.Script(RequesterAction::Press(1));
    ProjektInfo* vip = LoadProject(foreign.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->pi_SampleInfoCount, 2);
    EXPECT_GT(GetChangeCount(vip), 0);  // converted: closing it offers to save
    std::vector<ShownRequester> shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[2].text.find("successfully loaded"), std::string::npos);
    EXPECT_FALSE(shown[2].checkText.empty());
    DeleteProjekt(vip);

    // Ticked "Don't show this message again", the hint stays away.
    const std::string own = MovieFile("Eigen.ZUZ", kOwnProgramKind);
    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(1, true));
    ProjektInfo* first = LoadProject(own.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    DeleteProjekt(first);
    ProjektInfo* second = LoadProject(own.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    DeleteProjekt(second);
    InMemoryAppServices().Reset();

    // Our own file asks nothing; with "no questions" not even the hint.
    requesters_.Reset();
    ProjektInfo* quiet = LoadProject(own.c_str(), 5, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(GetChangeCount(quiet), 0);
    EXPECT_TRUE(requesters_.Shown().empty());
    DeleteProjekt(quiet);

    const std::string unknown = MovieFile("Alt.ZUZ", 0);
    ProjektInfo* old = LoadProject(unknown.c_str(), 5, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    EXPECT_NE(old, nullptr);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("is not supported"), std::string::npos);
}

// The converters of option words, bit by bit.
TEST(LoadFlagConverters, MapEachBit) {
    EXPECT_EQ(LoadFlagsFromObjectOptions(0x20), (LoadFlagWords{0, 0}));
    EXPECT_EQ(LoadFlagsFromObjectOptions(0), (LoadFlagWords{kLoadShowFailure, 0}));
    EXPECT_EQ(LoadFlagsFromObjectOptions(0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400),
              (LoadFlagWords{0x1 | 0x2000000 | 0x10000 | 0x10 | 0x100 | 0x200, 0x1000 | 0x2000 | 0x8000}));
    EXPECT_EQ(LoadFlagsFromImportOptions(0x20000), 0u);
    EXPECT_EQ(LoadFlagsFromImportOptions(0x1 | 0x2 | 0x4 | 0x10000), 0x1000000u | 0x4000000 | 0x2000000 | 0x20 | 0x8);
    EXPECT_EQ(MakeReaderOpenFlags(kLoadShowFailure, 0), 0u);
    EXPECT_EQ(MakeReaderOpenFlags(0, 0), 0x20u);
    EXPECT_EQ(MakeReaderOpenFlags(0x1 | 0x2000000 | 0x10000 | 0x10 | 0x200 | 0x8,
                                  0x1000 | 0x2000 | 0x8000 | 0x10000 | 0x20000 | 0x80000 | 0x100000),
              0x1u | 0x4 | 0x8 | 0x10 | 0x80 | 0x100 | 0x200 | 0x400 | 0x1000 | 0x2000 | 0x4000 | 0x20000);
}

// A movie whose load fails part-way leaves the program as it was: the
// media it opened are closed again, and the message names the file.
TEST_F(ProjectLoaderTest, AFailedMovieLoadLeavesTheProjectListsUnchanged) {
    const std::string path = MovieWithMedia("Cut.ZUZ", 2);
    std::string bytes = riff_fixture::ReadBytes(path);
    const size_t tracks = bytes.find("trks");
    ASSERT_NE(tracks, std::string::npos);
    ASSERT_LT(bytes.find("phys"), tracks);  // the media are opened before the cut
    riff_fixture::WriteBytes(path, bytes.substr(0, tracks + 20));
    const ListCounts before = CountLists();
    const ple_test::ObjectMemory memory = ple_test::TakeObjectMemory();
    EXPECT_EQ(LoadProject(path.c_str(), kLoadModeDocument, nullptr, kLoadShowFailure, 0, -1, 120.0f, nullptr), nullptr);
    EXPECT_EQ(LastLoadProjectResult(), kLoadProjectFailed);
    EXPECT_TRUE(CountLists() == before);
    EXPECT_TRUE(ple_test::TakeObjectMemory() == memory);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("cannot be read"), std::string::npos);
    EXPECT_NE(boxes_.texts[0].find(path), std::string::npos);
}

// Opening five media shows no progress; six do, one step of 100 per file
// over the range (count x 10000 - 10000) / 90; asked to stop, the rest of
// the media stay missing and the movie loads without them.
TEST_F(ProjectLoaderTest, OpeningManyMediaReportsProgress) {
    RecordingProgress progress;
    SetProjectFileLoadServices(&progress);
    const std::string five = MovieWithMedia("Five.ZUZ", 5), six = MovieWithMedia("Six.ZUZ", 6);
    ProjektInfo* quiet = LoadProject(five.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(progress.titles.empty());
    EXPECT_TRUE(progress.positions.empty());

    ProjektInfo* shown = LoadProject(six.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(progress.titles, std::vector<std::string>{"Loading..."});
    EXPECT_EQ(progress.ranges, std::vector<int32_t>{(6 * 10000 - 10000) / 90});
    EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 100, 200, 300, 400, 500}));
    EXPECT_NE(progress.texts[5].find("Six.ZUZ-5.wav"), std::string::npos);
    EXPECT_LE(progress.texts[5].size(), 40u);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(progress.layouts, 2);  // once per movie loaded
    DeleteProjekt(shown);
    DeleteProjekt(quiet);
    CloseUnusedWaveProjekte();

    // A progress that shows no names takes the same steps, each with an empty text.
    progress = RecordingProgress();
    progress.named = false;
    ProjektInfo* unnamed = LoadProject(six.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 100, 200, 300, 400, 500}));
    EXPECT_EQ(progress.texts, std::vector<std::string>(6));
    EXPECT_EQ(progress.ends, 1);
    DeleteProjekt(unnamed);
    CloseUnusedWaveProjekte();

    progress = RecordingProgress();
    progress.stopAt = 2;
    const int32_t waves = CountLists().wave;
    ProjektInfo* stopped = LoadProject(six.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(progress.positions.size(), 3u);
    EXPECT_EQ(CountLists().wave, waves + 2);
    EXPECT_EQ(progress.ends, 1);
    SetProjectFileLoadServices(nullptr);
}

// Media still open whose files lie side by side: the folder is read on the
// way, and a file gone since it was opened is still the one missing file
// the user is asked about, the others taken as they are.
TEST_F(ProjectLoaderTest, AMediaFileGoneFromAReadFolderIsAskedFor) {
    constexpr int kMedia = 12;
    const std::string path = MovieWithMedia("Twelve.ZUZ", kMedia);
    ProjektInfo* first = LoadProject(path.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(first, nullptr);  // its media stay open
    const std::string gone = TempPath("Twelve.ZUZ-10.wav");
    ASSERT_TRUE(std::filesystem::remove(gone));
    const std::string copy = TempPath("TwelveCopy.ZUZ");
    std::filesystem::copy_file(path, copy);

    struct Asked : IProjectFileLoadServices {
        std::vector<std::string> paths;
        HRESULT AskForMissingFile(std::string&, const std::string& shown, int32_t, int32_t, ProjektInfo*,
                                  int32_t) override {
            paths.push_back(shown);
            return kLoadSkip;
        }
    } asked;
    SetProjectFileLoadServices(&asked);
    const int32_t waves = CountLists().wave;
    ProjektInfo* second = LoadProject(copy.c_str(), kLoadModeDocument, nullptr, 0, 0, -1, 120.0f, nullptr);
    SetProjectFileLoadServices(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(asked.paths, std::vector<std::string>{gone});
    EXPECT_EQ(CountLists().wave, waves);  // the open media were taken, none opened again
    EXPECT_EQ(ListFirstAs<SampleInfo>(&second->pi_SampleInfoList)->si_PlayListEntryCount, kMedia - 1);
    DeleteProjekt(second);
    DeleteProjekt(first);
    CloseUnusedWaveProjekte();
}

// The program's load services show the progress through the core progress
// seam; a Cancel there leaves the rest of the media unopened.
TEST_F(ProjectLoaderTest, TheProgramsProgressCancelStopsOpeningMedia) {
    HeadlessProgressUi& progress = HeadlessProgressBoxes();
    progress.Reset();
    SetProjectFileLoadServices(&ProgramFileLoadServices());
    const std::string seven = MovieWithMedia("Seven.ZUZ", 7);
    const int32_t waves = CountLists().wave;
    progress.CancelAtContinue(3);  // the user presses Cancel while the third file is due
    ProjektInfo* vip = LoadProject(seven.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(CountLists().wave, waves + 2);
    const std::vector<HeadlessProgressRecord> records = progress.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].titleId, 1554u);
    EXPECT_EQ(records[0].caption, "Loading...");
    EXPECT_EQ(records[0].high, (7 * 10000 - 10000) / 90);
    EXPECT_EQ(records[0].positions, (std::vector<int32_t>{0, 0, 100, 200}));  // Begin's first, then one per file
    EXPECT_EQ(records[0].continues, 3);
    EXPECT_TRUE(records[0].cancelled);
    EXPECT_TRUE(records[0].ended);
    DeleteProjekt(vip);
    CloseUnusedWaveProjekte();

    // Without Cancel every file opens and the window closes at the end.
    progress.Reset();
    vip = LoadProject(seven.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(CountLists().wave, waves + 7);
    ASSERT_EQ(progress.Records().size(), 1u);
    EXPECT_EQ(progress.Records()[0].continues, 7);
    EXPECT_TRUE(progress.Records()[0].ended);
    DeleteProjekt(vip);
    CloseUnusedWaveProjekte();
    progress.Reset();
    SetProjectFileLoadServices(nullptr);
}

// Backup names of movie files are movies too, and show the loading hint; an
// open movie asks for a new name before it loads again, unless the caller
// asks no questions.
TEST_F(ProjectLoaderTest, BackupNamesLoadAsMoviesAndAnOpenMovieAsksFirst) {
    app_test::AppWithMainFrame app;
    SetAppServices(&app);
    const std::string movie = MovieFile("Film.ZUZ", kOwnProgramKind);
    for (const char* name : {"Film.ZU_", "Film.MV_"}) {
        SCOPED_TRACE(name);
        const std::string backup = TempPath(name);
        std::filesystem::copy_file(movie, backup);
        requesters_.Reset();
        ProjektInfo* vip = LoadProject(backup.c_str(), kLoadModeDocument, nullptr, 0, 0, -1, 120.0f, nullptr);
        ASSERT_NE(vip, nullptr);
        EXPECT_EQ(vip->pi_Type, PI_TYPE_VIRTUAL);
        ASSERT_EQ(requesters_.Shown().size(), 1u);
        EXPECT_NE(requesters_.Shown()[0].text.find("successfully loaded"), std::string::npos);
        DeleteProjekt(vip);
    }

    ProjektInfo* open = LoadProject(movie.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ASSERT_NE(open, nullptr);
    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(2));  // "Cancel" to the new name
    EXPECT_EQ(LoadProject(movie.c_str(), kLoadModeDocument, nullptr, 0, 0, -1, 120.0f, nullptr), nullptr);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("already exists"), std::string::npos);
    requesters_.Reset();
    EXPECT_NE(LoadProject(movie.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr), nullptr);
    EXPECT_TRUE(requesters_.Shown().empty());
}

// The wave projects open from files under `folder`.
int WavesUnder(const std::string& folder) {
    int n = 0;
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        char full[kProjektPathSize];
        if (GetProjektFullPath(pi, full, sizeof full) && std::string(full).rfind(folder, 0) == 0) ++n;
    }
    return n;
}

// A movie whose wave media moved to another drive, or was copied with the
// movie into another folder tree, loads with them found; media found nowhere
// are asked about, and where the user points to one, the next is found.
TEST_F(ProjectLoaderTest, MovedMediaAreFoundWhenAMovieLoads) {
    namespace fs = std::filesystem;
    const std::string root = TempFolder() + "/moved-" + std::to_string(getpid());
    const std::vector<std::string> drives = {root + "/d1", root + "/d2"};
    fs::create_directories(drives[0] + "/Video");
    fs::create_directories(drives[1]);
    SetFinderDrives(&drives);
    const std::string savedImport = GetAlternateImportDirectory();
    SetAlternateImportDirectory("");
    ForgetRememberedFolders();
    HeadlessLoadFileMissingUi& ui = HeadlessLoadFileMissingDialog();
    ui.Reset();
    SetProjectFileLoadServices(&ProgramFileLoadServices());
    const std::string movie = MovieWithMedia("Moved.ZUZ", 2, drives[0] + "/Video");
    const int32_t waves = CountLists().wave;
    const auto load = [&](const std::string& path) {
        return LoadProject(path.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    };
    const auto close = [&](ProjektInfo* vip) {
        DeleteProjekt(vip);
        CloseUnusedWaveProjekte();
        EXPECT_EQ(CountLists().wave, waves);
    };

    // Another drive.
    fs::rename(drives[0] + "/Video", drives[1] + "/Video");
    ProjektInfo* vip = load(movie);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(WavesUnder(drives[1] + "/Video/"), 2);
    EXPECT_TRUE(ui.Shown().empty());
    close(vip);

    // The movie copied with its media into another tree.
    fs::create_directories(root + "/copy");
    fs::copy_file(movie, root + "/copy/Moved.ZUZ");
    fs::rename(drives[1] + "/Video", root + "/copy/Video");
    vip = load(root + "/copy/Moved.ZUZ");
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(WavesUnder(root + "/copy/Video/"), 2);
    EXPECT_TRUE(ui.Shown().empty());
    close(vip);

    // Found nowhere: one question, and "Skip all" loads the movie without them.
    fs::rename(root + "/copy/Video", root + "/lost");
    ui.ScriptButton(ILoadFileMissingUi::Button::SkipAll);
    vip = load(movie);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(CountLists().wave, waves);
    EXPECT_EQ(ui.Shown().size(), 1u);
    close(vip);

    // The user points to the first file; the second is found in that folder.
    ui.Reset();
    ui.ScriptButton(ILoadFileMissingUi::Button::Directory);
    ui.ScriptChoice(root + "/lost/Moved.ZUZ-0.wav");
    vip = load(movie);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(WavesUnder(root + "/lost/"), 2);
    EXPECT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(GetAlternateImportDirectory(), root + "/lost/");
    close(vip);

    ui.Reset();
    ForgetRememberedFolders();
    SetAlternateImportDirectory(savedImport.c_str());
    SetFinderDrives(nullptr);
}

}  // namespace project_loader_test
