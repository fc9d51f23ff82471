// The capture, import, disc and outside-program commands through the
// document's table: what each hands to the capture and import seam and in
// which order, the fall-backs (the burning program alone, the download of a
// missing editor), the multicam refusal, the choice of the disc duplicator
// coming back into the table, and the absent parts saying so.

#include "app/commands/capture_import_commands.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/commands/capture_import_services.h"
#include "app/edited_media/external_editing.h"
#include "app/commands/tests/command_family_test_support.h"
#include "core/files/path_helpers.h"
#include "core/messages/app_services.h"
#include "model/edl/edl_commands.h"

namespace {

using command_family_test::CallLog;
using command_family_test::CommandFamilyFixture;

class RecordingCaptureImport final : public ICaptureImportServices {
public:
    CallLog log;
    bool captureTakes = true;
    UINT copyChoice = 0;
    int photoProduct = 2;
    std::string audioEditor;
    bool dvActiveDuringCapture = false;

    bool RecordButtonCommand(ProjektInfo*) override { return Took("record"); }
    void CloseAudioRecordingDialog() override { log.Add("close-recording"); }
    bool OpenCaptureByKind(ProjektInfo*, UINT kind, UINT trigger) override {
        dvActiveDuringCapture = IsDvCaptureActive();
        log.Add("capture:" + std::to_string(kind) + "/" + std::to_string(trigger));
        return captureTakes;
    }
    bool PlayToDevice(ProjektInfo*) override { return Took("play-out"); }
    bool ExportProjectByType(ProjektInfo*, UINT id, int transmit) override {
        return Took("export:" + std::to_string(id) + "/" + std::to_string(transmit));
    }
    bool MixdownTracks(ProjektInfo*) override { return Took("mixdown"); }
    UINT ShowCopyDecision() override {
        log.Add("copy-decision");
        return copyChoice;
    }
    bool BurnDirectCopy() override { return Took("direct-copy"); }
    bool RunDiscShrink() override { return Took("shrink"); }
    bool BurnBackup(UINT kind, ProjektInfo*) override { return Took("burn:" + std::to_string(kind)); }
    bool LaunchDiscBurner() override { return Took("burner-alone"); }
    bool ShowProjectProperties(ProjektInfo*, int tab, int mode) override {
        return Took("properties:" + std::to_string(tab) + "/" + std::to_string(mode));
    }
    std::string PhotoEditorPath() override { return "/opt/photo"; }
    std::string AudioEditorPath() override { return audioEditor; }
    int FindPhotoEditorProgram() override { return photoProduct; }
    bool EditWaveExternally(ProjektInfo*, const std::string& editor) override { return Took("edit-wave:" + editor); }
    bool EditPictureExternally(ProjektInfo*, const std::string& editor) override {
        return Took("edit-picture:" + editor);
    }
    bool RunDownloadCommand(UINT id) override { return Took("download:" + std::to_string(id)); }
    int ExplorerHandleCommand(UINT command) override {
        log.Add("explorer:" + std::to_string(command));
        return -1;
    }
    bool OpenExplorerLocation(int page, const std::string& folder) override {
        return Took("location:" + std::to_string(page) + ":" + folder);
    }

private:
    bool Took(const std::string& call) {
        log.Add(call);
        return true;
    }
};

class CaptureImportCommands : public CommandFamilyFixture {
protected:
    void SetUp() override {
        CommandFamilyFixture::SetUp();
        SetCaptureImportServices(&fake_);
    }
    void TearDown() override {
        SetCaptureImportServices(nullptr);
        SetCommandAvailabilityServices(nullptr);
        CommandFamilyFixture::TearDown();
    }
    std::string Run(UINT id) {
        fake_.log.Clear();
        EXPECT_TRUE(Command(id, movie_)) << id;
        return fake_.log.Line();
    }
    RecordingCaptureImport fake_;
};

TEST_F(CaptureImportCommands, CaptureCommandsCloseTheRecordingDialogAndNameTheirKindAndTrigger) {
    const struct {
        UINT id;
        const char* calls;
    } cases[] = {
        {33311, "close-recording capture:33311/33311"},
        {33405, "close-recording capture:33405/33405"},
        {35190, "close-recording capture:33405/35190"},  // same kind, its own trigger
        {35298, "close-recording capture:35298/35298"},
        {34175, "close-recording capture:34175/34175"},
        {33419, "close-recording capture:33419/33419"},
        {35093, "capture:35093/35093"},  // the recording dialog stays open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Run(c.id), c.calls);
        EXPECT_EQ(fake_.dvActiveDuringCapture, c.id == 33311);
        EXPECT_FALSE(IsDvCaptureActive());
    }
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(CaptureImportCommands, WithoutCaptureHardwareTheCommandSaysSoAndIsStillHandled) {
    fake_.captureTakes = false;
    for (UINT id : {33311u, 35190u, 35298u}) {
        SCOPED_TRACE(id);
        boxes_.texts.clear();
        Run(id);
        EXPECT_NE(Messages().find("Capture from a device is not available"), std::string::npos) << Messages();
        EXPECT_FALSE(IsDvCaptureActive());
    }
    // The defaults of a program without the capture module answer the same.
    SetCaptureImportServices(nullptr);
    boxes_.texts.clear();
    EXPECT_TRUE(Command(33405, movie_));
    EXPECT_NE(Messages().find("Capture from a device is not available"), std::string::npos);
}

TEST_F(CaptureImportCommands, TheDiscDuplicatorsChoiceComesBackIntoTheTable) {
    const struct {
        UINT choice;
        const char* calls;
    } cases[] = {
        {33405, "copy-decision close-recording capture:33405/33405"},  // copy disc analog
        {34180, "copy-decision shrink"},
        {34179, "copy-decision direct-copy"},
        {0, "copy-decision"},  // closed without a choice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        fake_.copyChoice = c.choice;
        EXPECT_EQ(Run(33049), c.calls);
    }
}

TEST_F(CaptureImportCommands, BackupBurnsFallBackToTheBurnerAloneExceptTheFolderBurn) {
    struct Burner final : ICommandAvailabilityServices {
        bool IsDiscBurnerFound() override { return true; }
    } burner;
    // Refused by the rule: no objects, no burning program.
    EXPECT_EQ(Run(33404), "burner-alone");
    EXPECT_EQ(Run(34287), "burner-alone");
    EXPECT_EQ(Run(33551), "burner-alone");
    EXPECT_EQ(Run(34286), "");
    // Allowed: a movie with an object and a burning program.
    Add(0, 0, 1000);
    SetCommandAvailabilityServices(&burner);
    for (UINT id : {33404u, 34287u, 33551u, 34286u}) EXPECT_EQ(Run(id), "burn:" + std::to_string(id));
}

// The movie's general properties (the tools menu) and its information (the
// file menu) open the same dialog, on its first page and on the information.
TEST_F(CaptureImportCommands, MoviePropertiesAndInformationOpenThePropertiesDialog) {
    EXPECT_EQ(Run(33310), "properties:0/1");
    EXPECT_EQ(Run(33087), "properties:1/1");
}

TEST_F(CaptureImportCommands, ExportsNameTheirTypeAndMulticamRefusesThem) {
    EXPECT_EQ(ExportTypeOfCommand(34846), 1);
    EXPECT_EQ(ExportTypeOfCommand(34922), 77);
    EXPECT_EQ(Run(34850), "export:34850/0");
    EXPECT_EQ(Run(34727), "export:34901/0");  // the web publishing wizard
    EXPECT_EQ(Run(33343), "export:34884/52");  // rendered and transmitted to a camcorder
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    for (UINT id : {34850u, 34419u, 33406u, 33343u}) {
        SCOPED_TRACE(id);
        boxes_.texts.clear();
        EXPECT_EQ(Run(id), "");
        EXPECT_NE(Messages().find("Multicam mode must be deactivated"), std::string::npos);
    }
    movie_->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
    EXPECT_EQ(Run(34419), "mixdown");
}

TEST_F(CaptureImportCommands, OutsideEditorsStartOrTheirDownloadRunsFirst) {
    // No audio editor on disk: its download command, never the editor.
    fake_.audioEditor = TempPath("no-such-editor");
    EXPECT_EQ(Run(33212), "download:34633");
    fake_.audioEditor = TempPath("editor");
    std::ofstream(fake_.audioEditor) << "#!/bin/sh\n";
    EXPECT_EQ(Run(33212), "edit-wave:" + fake_.audioEditor);
    // No photo product of the maker: the photo editor's start-or-download first.
    fake_.photoProduct = 1;
    EXPECT_EQ(Run(33213), "download:36856 edit-picture:/opt/photo");
    fake_.photoProduct = 2;
    EXPECT_EQ(Run(35096), "edit-picture:/opt/photo");
}

TEST_F(CaptureImportCommands, ExplorerShortcutsAskTheExplorerOrShowAFolder) {
    AppServices().WriteIniText("Paths", "IFXDirectory", "/fx/video/", nullptr);
    AppServices().WriteIniText("Paths", "AFXDirectory", "/fx/audio/", nullptr);
    EXPECT_EQ(Run(32828), "explorer:1392");  // no explorer window: nothing more
    EXPECT_EQ(Run(32829), "explorer:1393");
    EXPECT_EQ(Run(33388), "explorer:1394");
    EXPECT_EQ(Run(33434), "location:3:/fx/video/VideoMixFX");
    EXPECT_EQ(Run(33389), "location:3:/fx/audio/");
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(CaptureImportCommands, TheEditListImportStartsAtTheLastExportAndACancelKeepsIt) {
    struct Edl final : IEdlServices {
        std::string last = "/exports/old/movie.avi";
        int stops = 0;
        int writes = 0;
        std::string ReadLastExportFile() override { return last; }
        void WriteLastExportFile(const std::string& path) override {
            ++writes;
            last = path;
        }
        void StopPlayback() override { ++stops; }
    } edl;
    SetEdlServices(&edl);
    // Without a display the file dialog is cancelled: nothing imported, nothing remembered.
    EXPECT_EQ(Run(36879), "");
    EXPECT_EQ(edl.writes, 0);
    EXPECT_EQ(edl.last, "/exports/old/movie.avi");
    EXPECT_EQ(edl.stops, 1);
    SetEdlServices(nullptr);
}

// The editors' paths only: their starts are the program's own.
class EditorPaths final : public ICaptureImportServices {
public:
    std::string editor;
    std::string PhotoEditorPath() override { return editor; }
    std::string AudioEditorPath() override { return editor; }
    int FindPhotoEditorProgram() override { return 2; }
};

TEST_F(CaptureImportCommands, TheEditorsStartWithTheSelectedObjectsFileAsTheirArgument) {
    EditorPaths paths;
    SetCaptureImportServices(&paths);
    const std::string out = TempPath("editor-args.txt");
    paths.editor = TempPath("editor.sh");
    std::ofstream(paths.editor) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out << ".part' && mv '" << out << ".part' '"
                                << out << "'\n";
    std::filesystem::permissions(paths.editor, std::filesystem::perms::owner_all);
    // Nothing selected: nothing starts, and the command says so.
    EXPECT_TRUE(Command(33212, movie_));
    EXPECT_NE(Messages().find("The audio editor is not available"), std::string::npos) << Messages();
    PlayListEntry* ple = Select(Add(0, 0, 1000));
    ASSERT_NE(ple, nullptr);
    boxes_.texts.clear();
    EXPECT_TRUE(Command(33212, movie_));
    EXPECT_TRUE(boxes_.texts.empty()) << Messages();
    for (int i = 0; i < 400 && !std::filesystem::exists(out); ++i) usleep(10000);
    std::ifstream in(out);
    std::string argument((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(argument, MakePathStr(ple->ple_Projekt->pi_DirName, ple->ple_Projekt->pi_FileName));
}

TEST_F(CaptureImportCommands, APictureGoesToThePhotoEditorAndEveryObjectOfItsFileIsMarked) {
    EditorPaths paths;
    paths.editor = TempPath("photo.sh");
    const std::string out = TempPath("photo-args.txt");
    std::ofstream(paths.editor) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out << ".part' && mv '" << out << ".part' '"
                                << out << "'\n";
    std::filesystem::permissions(paths.editor, std::filesystem::perms::owner_all);
    SetCaptureImportServices(&paths);
    ProjektInfo* picture = Media(SI_FLAG_PICTURE);
    // The picture's file exists, so its time is what the objects keep.
    const std::string file = MakePathStr(picture->pi_DirName, picture->pi_FileName);
    std::ofstream(file, std::ios::app) << "";
    PlayListEntry* audio = Select(Add(0, 0, 1000));
    PlayListEntry* first = Add(1, 0, 1000, SI_FLAG_PICTURE);
    PlayListEntry* second = Add(2, 2000, 3000, SI_FLAG_PICTURE);

    // A selected object that is no picture: the message, no editor, no mark.
    EXPECT_TRUE(Command(33213, movie_));
    EXPECT_NE(Messages().find("Picture"), std::string::npos) << Messages();
    EXPECT_EQ(picture->pi_Flags2 & edited_media::kMediaEditedExternally, 0u);
    audio->ple_Flags &= ~PLE_SELECTED;
    Select(second);
    boxes_.texts.clear();
    EXPECT_TRUE(Command(33213, movie_));
    EXPECT_TRUE(boxes_.texts.empty()) << Messages();
    for (int i = 0; i < 400 && !std::filesystem::exists(out); ++i) usleep(10000);
    std::ifstream in(out);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), file);
    // Both objects of the file are marked, the other media is not.
    EXPECT_NE(picture->pi_Flags2 & edited_media::kMediaEditedExternally, 0u);
    EXPECT_NE(edited_media::EditFileTimeOf(first), 0);
    EXPECT_EQ(edited_media::EditFileTimeOf(first), edited_media::EditFileTimeOf(second));
    EXPECT_EQ(edited_media::EditFileTimeOf(audio), 0);
    // An editor that cannot start says so.
    paths.editor = TempPath("no-such-photo-editor");
    EXPECT_TRUE(Command(33213, movie_));
    EXPECT_NE(Messages().find("not available"), std::string::npos) << Messages();
    edited_media::ForgetEditFileTimes();
    SetCaptureImportServices(nullptr);
}

}  // namespace
