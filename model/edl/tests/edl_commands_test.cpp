// "Create EDL": the prepared project and the files written for each choice
// of the dialog, the options this build lacks, and the dialog's logic
// (settings word, file names, what OK refuses).

#include "model/edl/edl_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "model/edl/edl_project.h"
#include "model/import/conversion/conversion_services.h"
#include "model/insert/tests/add_file_test_support.h"
#include "model/loading/loader_import_services.h"
#include "model/loading/project_loader_services.h"
#include "model/loading/project_loader.h"
#include "model/projects/project_save_services.h"
#include "model/soundtracks/surround_services.h"

namespace edl_commands_test {

using load_test::AddFileFixture;
using load_test::WavSpec;
using load_test::WriteBytes;

// The mixdown writes a real WAV file (of the project's length) or fails.
class FakeMixdown : public IConversionServices {
public:
    // The path is noted before the fail check, so a refused mixdown still shows up in paths. The
    // int64_t frame count is narrowed to int32_t for the WAV header, which is enough for the short
    // lengths used here.
    bool WriteWaveMixdown(ProjektInfo*, const std::string& path, int64_t frames) override {
        paths.push_back(path);
        if (fail) return false;
        WriteBytes(path, load_test::WavBytes(WavSpec{.channels = 2, .frames = int32_t(frames)}));
        return true;
    }
    std::vector<std::string> paths;
    bool fail = false;
};

// One string stands in for the stored last export path. What an export writes is what the next
// dialog reads when it is constructed, so a test can set it beforehand or look at it afterwards.
class RememberingEdlServices : public IEdlServices {
public:
    std::string ReadLastExportFile() override { return last; }
    void WriteLastExportFile(const std::string& path) override { last = path; }
    std::string last;
};

class ChoosingSaveServices : public IProjektSaveServices {
public:
    // An empty choice plays the user's cancel: 0 is returned and path stays as the caller passed
    // it. Otherwise path is replaced and 1 is returned. The ids are recorded in both cases, before
    // the decision.
    int ShowFileDialogById(std::string& path, long titleId, const std::string&, const std::string&, long filterId,
                           int) override {
        asked.emplace_back(titleId, filterId);
        if (choice.empty()) return 0;
        path = choice;
        return 1;
    }
    std::string choice;
    std::vector<std::pair<long, long>> asked;
};

// Binary mode keeps the line ends as they are in the file, so the parser and the text searches see
// the exact bytes that were written.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EdlCommandsTest : public AddFileFixture {
protected:
    // The base fixture comes first because movie_ and TempPath belong to it. The application
    // settings are reset as well, since the dialog reads its options from them and would otherwise
    // start with what an earlier test stored.
    void SetUp() override {
        AddFileFixture::SetUp();
        InMemoryAppServices().Reset();
        SetConversionServices(&mixdown_);
        SetEdlServices(&edl_);
        SetProjektSaveServices(&save_);
        movie_->pi_Size = 44100;
        std::filesystem::create_directories(TempPath("out"));
    }
    // Undone in reverse order. The services are plain pointers to members of this fixture, so they
    // must be cleared before the members are destroyed.
    void TearDown() override {
        SetProjektSaveServices(nullptr);
        SetEdlServices(nullptr);
        SetConversionServices(nullptr);
        InMemoryAppServices().Reset();
        AddFileFixture::TearDown();
    }
    // Builds a request for out/cut.edl. Fields not set here, such as handOver, keep their
    // defaults, and tests change single fields on the returned copy.
    EdlExportRequest Request(int32_t video, int32_t audio) {
        EdlExportRequest r;
        r.project = movie_;
        r.folder = TempPath("out");
        r.title = "cut";
        r.videoMode = video;
        r.audioMode = audio;
        return r;
    }
    std::vector<std::string> OutFiles() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(TempPath("out"))) names.push_back(e.path().filename());
        // A directory iterator gives no fixed order; sorting makes the comparison with a literal
        // list dependable.
        std::sort(names.begin(), names.end());
        return names;
    }

    FakeMixdown mixdown_;
    RememberingEdlServices edl_;
    ChoosingSaveServices save_;
};

TEST_F(EdlCommandsTest, HandingOverTheObjectsWritesOnlyTheEdlOfTheProjectItself) {
    ASSERT_NE(Place(movie_, "voice.wav", 0, 0, 4410), nullptr);
    ASSERT_NE(Place(movie_, "music.wav", 1, 1000, 4410), nullptr);
    std::string why;
    ASSERT_TRUE(ExportProjectToEdl(Request(kEdlModeKeepObjects, kEdlModeKeepObjects), &why)) << why;
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"cut.edl"});
    // Handing the objects over must not render anything, so the mixdown service is not called even
    // once.
    EXPECT_TRUE(mixdown_.paths.empty());
    const std::string text = ReadAll(TempPath("out/cut.edl"));
    EXPECT_NE(text.find("voice.wav\" AUDIO"), std::string::npos);
    EXPECT_NE(text.find("music.wav\" AUDIO"), std::string::npos);
    // The export itself stores the path, as folder, slash, title and ".edl"; no dialog takes part
    // in this test.
    EXPECT_EQ(edl_.last, TempPath("out") + "/cut.edl");
    EXPECT_EQ(ObjectCount(movie_), 2);  // the project is left as it was
}

TEST_F(EdlCommandsTest, AnAudioMixdownIsWrittenAndTheEdlNamesItInsteadOfTheSoundObjects) {
    ASSERT_NE(Place(movie_, "voice.wav", 0, 0, 4410), nullptr);
    ASSERT_NE(Place(movie_, "music.wav", 1, 1000, 4410), nullptr);
    std::string why;
    ASSERT_TRUE(ExportProjectToEdl(Request(kEdlModeNone, kEdlModeRender), &why)) << why;
    // The mixdown gets the same folder and title as the list, with ".wav" for the extension.
    // Comparing the whole vector also shows that it was asked exactly once.
    EXPECT_EQ(mixdown_.paths, std::vector<std::string>{TempPath("out") + "/cut.wav"});
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"cut.edl", "cut.wav"}));
    // The written text is parsed back, so the checks concern sources and entries and not the
    // layout of the lines.
    const EdlReadResult read = ParseEdlText(ReadAll(TempPath("out/cut.edl")));
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.document.sources.size(), 1u);
    EXPECT_EQ(read.document.sources[0].path, TempPath("out") + "/cut.wav");
    // Summed over all tracks: a total of 1 means that neither voice.wav nor music.wav left an
    // entry behind, wherever it might have landed.
    size_t entries = 0;
    for (const EdlTrack& t : read.document.tracks) entries += t.entries.size();
    EXPECT_EQ(entries, 1u);
    ASSERT_FALSE(read.document.tracks.empty());
    ASSERT_EQ(read.document.tracks[0].entries.size(), 1u);  // the first free track of the emptied copy
    EXPECT_EQ(read.document.tracks[0].entries[0].playIn, 0);
    // Both objects are still in the project, so replacing them by the mixdown took place on a
    // copy.
    EXPECT_EQ(ObjectCount(movie_), 2);
}

TEST_F(EdlCommandsTest, OptionsThisBuildLacksAndBadRequestsWriteNothing) {
    ASSERT_NE(Place(movie_, "voice.wav", 0, 0, 4410), nullptr);
    // Each request differs in one field from one that can be exported (no video, audio objects
    // kept), so a refusal can be traced to that field. The long title has 300 characters, which
    // exceeds the limit of 259 without counting the folder.
    struct Case {
        const char* what;
        EdlExportRequest request;
        const char* reason;  // part of the answer
    } cases[] = {
        {"video render", Request(kEdlModeRender, kEdlModeKeepObjects), "not available"},
        {"hand-over", [&] { auto r = Request(kEdlModeNone, kEdlModeKeepObjects); r.handOver = true; return r; }(),
         "not available"},
        {"path too long", [&] { auto r = Request(kEdlModeNone, kEdlModeKeepObjects); r.title = std::string(300, 'n'); return r; }(),
         "longer than 259"},
        {"nothing chosen", Request(kEdlModeNone, kEdlModeNone), ""},
        {"no project", [&] { auto r = Request(kEdlModeNone, kEdlModeKeepObjects); r.project = nullptr; return r; }(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(ExportProjectToEdl(c.request, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // The cases share the output folder, so this also catches a file that is created before
        // the request is refused.
        EXPECT_TRUE(OutFiles().empty());
    }
    // A surround project's mixdown needs the panner.
    SetSurroundActive(movie_, true);
    std::string why;
    EXPECT_FALSE(ExportProjectToEdl(Request(kEdlModeNone, kEdlModeRender), &why));
    EXPECT_NE(why.find("surround"), std::string::npos);
    // Switched off again so that the next refusal comes from the failing mixdown and not from the
    // surround check, which would hide it.
    SetSurroundActive(movie_, false);
    // A failed mixdown writes no EDL.
    mixdown_.fail = true;
    EXPECT_FALSE(ExportProjectToEdl(Request(kEdlModeNone, kEdlModeRender), &why));
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_EQ(ObjectCount(movie_), 1);
}

TEST_F(EdlCommandsTest, TheDialogReadsAndStoresItsOptionsAndNamesTheFile) {
    // Must be set before the dialog is constructed: the constructor takes the path over, and
    // edlPath is checked below before OnInitDialog runs.
    edl_.last = TempPath("out") + "/film.part.avi";
    CVipToEdlDialog dialog(movie_);
    // The default word 22: audio and video, render the video, hand the audio objects over.
    EXPECT_TRUE(dialog.exportAudio);
    EXPECT_TRUE(dialog.exportVideo);
    // Radio 0 stands for rendering and 1 for keeping the objects. MakeRequest turns the audio
    // radio's 1 into kEdlModeKeepObjects below.
    EXPECT_EQ(dialog.videoRadio, 0);
    EXPECT_EQ(dialog.audioRadio, 1);
    EXPECT_FALSE(dialog.handOver);
    EXPECT_EQ(dialog.SettingsFlags(), 22u);
    // Only the last extension is exchanged: "film.part.avi" becomes "film.part.edl", and the inner
    // point stays.
    EXPECT_EQ(dialog.edlPath, TempPath("out") + "/film.part.edl");
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.VideoRadiosEnabled());
    // Clearing the video box disables its radios but leaves their choice alone. The audio radios
    // depend on their own box.
    dialog.OnExportVideo(false);
    EXPECT_FALSE(dialog.VideoRadiosEnabled());
    EXPECT_TRUE(dialog.AudioRadiosEnabled());

    EdlExportRequest r = dialog.MakeRequest();
    EXPECT_EQ(r.title, "film.part");  // cut at the last point
    EXPECT_EQ(r.videoMode, kEdlModeNone);
    EXPECT_EQ(r.audioMode, kEdlModeKeepObjects);
    dialog.edlPath = TempPath("out") + "/";
    EXPECT_EQ(dialog.MakeRequest().title, "Movie");  // no file name: the project's name

    // The file choice replaces the path; a cancelled one keeps it.
    save_.choice = TempPath("out") + "/chosen.edl";
    dialog.OnChooseEdlFile();
    EXPECT_EQ(dialog.edlPath, save_.choice);
    save_.choice.clear();
    dialog.OnChooseEdlFile();
    EXPECT_EQ(dialog.edlPath, TempPath("out") + "/chosen.edl");
    // Both calls were recorded, the cancelled one too; the first must carry the title id and the
    // filter id in this order.
    EXPECT_EQ(save_.asked[0], std::make_pair(9283L, 7530L));

    // OK exports and stores the options.
    ASSERT_NE(Place(movie_, "voice.wav", 0, 0, 4410), nullptr);
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_TRUE(std::filesystem::exists(TempPath("out/chosen.edl")));
    // The default of -1 tells a word that was never stored from a stored one. The word went from
    // 22 to 18: switching video off took away 4, and the remaining bits, the radio choices
    // included, are unchanged.
    EXPECT_EQ(InMemoryAppServices().GetIniInt("system", "EDLExportDialogFlags", -1), 18);  // the radio keeps its choice
    // A second dialog on the same project starts from what OnOK stored: the options from the
    // settings and the path from the EDL services.
    CVipToEdlDialog again(movie_);
    EXPECT_FALSE(again.exportVideo);
    EXPECT_EQ(again.edlPath, TempPath("out") + "/chosen.edl");

    // A folder that cannot be made, and a path too long, keep the dialog open.
    WriteBytes(TempPath("plainfile"), "x");
    // "plainfile" is an ordinary file, so no directory can be made beneath it and OnOK has to
    // refuse.
    dialog.edlPath = TempPath("plainfile") + "/sub/x.edl";
    EXPECT_FALSE(dialog.OnOK());
    dialog.edlPath = TempPath("out") + "/" + std::string(300, 'n') + ".edl";
    EXPECT_FALSE(dialog.OnOK());
    const auto shown = Messages();
    ASSERT_GE(shown.size(), 2u);
    // Messages are kept in the order shown, so the refusal of the folder comes second to last and
    // that of the long path last.
    EXPECT_NE(shown[shown.size() - 2].find("Cannot create directory"), std::string::npos);
    EXPECT_NE(shown.back().find("longer than 259"), std::string::npos);
}

// An EDL opened as a document (the explorer, dropped files) goes through the
// loader to the EDL import; without the importer the loader says why.
TEST_F(EdlCommandsTest, AnEdlOpenedAsADocumentIsImported) {
    ASSERT_NE(Place(movie_, "voice.wav", 0, 0, 4410), nullptr);
    ASSERT_TRUE(ExportProjectToEdl(Request(kEdlModeKeepObjects, kEdlModeKeepObjects)));
    const std::string path = TempPath("out/cut.edl");
    // The list is to go into an empty current project, while movie_ keeps its objects as the
    // reference for the comparison at the end.
    host_.current = MakeMovie("Empty.VIP", 4);
    // No importer is set yet, so the loader returns null and leaves its reason in the message box.
    EXPECT_EQ(LoadProject(path.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr), nullptr);
    EXPECT_NE(boxes_.texts.back().find("cannot be imported"), std::string::npos);
    // The program's loader services hand EDLs to the import.
    class EdlImport final : public ILoaderImportServices {
    public:
        ProjektInfo* ImportEdlList(const std::string& edl, std::string* error) override {
            return ImportEdlDocumentFile(edl, error);
        }
    } imports;
    SetLoaderImportServices(&imports);
    ProjektInfo* pi = LoadProject(path.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    // Cleared before the assertion: a failing ASSERT leaves the test at once, and the loader would
    // keep a pointer to the local imports object.
    SetLoaderImportServices(nullptr);
    ASSERT_EQ(pi, host_.current);
    // Start and end of the objects on track 0 survive the way through the file, since the empty
    // project takes them without a track offset.
    EXPECT_EQ(Spans(pi, 0), Spans(movie_, 0));
}

}  // namespace edl_commands_test
