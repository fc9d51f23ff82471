// The save dialog of copied CD tracks: recent folders, the file choice, the
// format description and the exporter the dialog keeps.
#include <gtest/gtest.h>

#include "core/messages/message_box.h"
#include "engine/video/cd/cd_import_format_dialog.h"
#include "engine/video/cd/cd_track_save.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/tests/fake_exporter.h"

namespace cd_format_test {
namespace {

using fake_export::FakeExporter;

FakeExporter* g_lastMade = nullptr;
// Only the MP3 fake has a name, so a test can tell whether a description came from the exporter.
// The caller owns the object and ends it with Release.
IQZVideoExport* MakeFake(ExportModule module) {
    g_lastMade = new FakeExporter(module == ExportModule::Mp3 ? "Fake MP3 Encoder" : "");
    return g_lastMade;
}

// The recent folders, the file choice and the module maker are program-wide, so they are reset
// before and after each test of this fixture.
class CdFormatDialogTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ClearRecentFolders();
        SetEachTrackInOwnFile(false);
        SetExportModuleMaker(nullptr);
        g_lastMade = nullptr;
    }
};

TEST_F(CdFormatDialogTest, RecentFoldersKeepTheNewestFirstWithoutDuplicates) {
    // What is stored is the folder of the path, not the file, so this adds "/music/a".
    AddRecentFolder("/music/a/one.wav");
    AddRecentFolder("/music/b/two.wav");
    AddRecentFolder("/music/c/three.wav");
    // Third in the list: moves to the front, no second entry.
    AddRecentFolder("/music/a/again.wav");
    // Before the fourth call the list was c, b, a. Adding a again takes it from the end to the
    // front and leaves the other two in their order.
    EXPECT_EQ(RecentFolders(), (std::vector<std::string>{"/music/a", "/music/c", "/music/b"}));
    // Paths compare exactly: another spelling is another folder.
    AddRecentFolder("/Music/A/x.wav");
    EXPECT_EQ(RecentFolders().size(), 4u);
    EXPECT_EQ(RecentFolders().front(), "/Music/A");
}

TEST_F(CdFormatDialogTest, RecentFolderForms) {
    struct Case {
        const char* path;
        const char* stored;
    };
    const Case cases[] = {
        {"/disc.wav", "/"},                 // the root folder
        {"/music//x.wav", "/music"},        // no trailing separator
        {"db::Albums/Live", "db::Albums/Live"},  // kept whole
    };
    // The list is not cleared between the cases, so it holds three folders afterwards, which is
    // the count the last check expects.
    for (const Case& c : cases) {
        AddRecentFolder(c.path);
        EXPECT_EQ(RecentFolders().front(), c.stored) << c.path;
    }
    AddRecentFolder("no-folder.wav");  // nothing to add
    EXPECT_EQ(RecentFolders().size(), 3u);
}

TEST_F(CdFormatDialogTest, RecentFoldersStopAtSixteen) {
    // Twenty different folders go in, f0 to f19. With room for sixteen, the oldest four, f0 to f3,
    // drop out and f4 is last.
    for (int i = 0; i < 20; ++i) AddRecentFolder("/f" + std::to_string(i) + "/x.wav");
    const std::vector<std::string> folders = RecentFolders();
    ASSERT_EQ(folders.size(), kRecentFolderMax);
    EXPECT_EQ(folders.front(), "/f19");
    EXPECT_EQ(folders.back(), "/f4");
}

TEST_F(CdFormatDialogTest, TheComboSelectsTheFolderWithOrWithoutTrailingSlash) {
    AddRecentFolder("/a/x.wav");
    AddRecentFolder("/b/x.wav");
    // Added last, so the root folder becomes item 0, "/b" item 1 and "/a" item 2.
    AddRecentFolder("/x.wav");
    RecentFolderCombo combo;
    FillRecentFolderCombo(combo);
    ASSERT_EQ(combo.items.size(), 3u);
    EXPECT_EQ(combo.items[0], (std::pair<std::string, int32_t>{"/", 0}));
    SelectRecentFolder(combo, "/a/");
    EXPECT_EQ(combo.selection, 2);
    SelectRecentFolder(combo, "/b");
    EXPECT_EQ(combo.selection, 1);
    // The root consists of nothing but its slash and must still be found when trailing slashes are
    // ignored.
    SelectRecentFolder(combo, "/");
    EXPECT_EQ(combo.selection, 0);
    // An unknown folder clears the selection made before instead of leaving it.
    SelectRecentFolder(combo, "/elsewhere");
    EXPECT_EQ(combo.selection, -1);
}

TEST_F(CdFormatDialogTest, FilterIndexChoosesTheFormat) {
    // Filter indexes count from 1 and formats from 0. An index outside the list, such as 0 or 7,
    // falls back to format 0, wave.
    const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, 0}, {7, 0}};
    for (const auto& [index, format] : cases) EXPECT_EQ(AudioFormatOfFilterIndex(index), format) << index;
}

TEST_F(CdFormatDialogTest, InitialisationFollowsTheProgramWideChoice) {
    AddRecentFolder("/rips/x.wav");
    // The choice is made before the dialog exists, because OnInitDialog takes the state of the two
    // buttons from it.
    SetEachTrackInOwnFile(true);
    CFormatCDImportDialog dialog("/rips/disc.wav", "Wave file (*.wav)|*.wav||", "Save audio to...", 1);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.IsChecked(kCdFormatFilePerTrack));
    EXPECT_FALSE(dialog.IsChecked(kCdFormatOneFile));
    // The description has its text even while its control is hidden, as the check after these
    // shows.
    EXPECT_FALSE(dialog.IsVisible(kCdFormatDescription));
    EXPECT_FALSE(dialog.IsVisible(kCdFormatSettings));
    // The built-in wave exporter names itself.
    EXPECT_EQ(dialog.ControlText(kCdFormatDescription), "WAV Export  (editable)");
    ASSERT_EQ(dialog.RecentFolderList().items.size(), 1u);
    dialog.OnSize(220, 150);
    EXPECT_EQ(dialog.RecentFolderListSize(), (std::pair<int32_t, int32_t>{220, 150}));
    // A click stores the choice for the rest of the run.
    dialog.OnFileChoiceClicked(kCdFormatOneFile);
    EXPECT_FALSE(EachTrackInOwnFile());
    EXPECT_TRUE(dialog.IsChecked(kCdFormatOneFile));
    // Without a window the dialog answers Cancel.
    EXPECT_EQ(RunCdImportFormatDialog(dialog), IDCANCEL);
}

TEST_F(CdFormatDialogTest, TypeChangeGivesTheNameTheFormatsExtension) {
    CFormatCDImportDialog dialog("/rips/disc.wav", "", "", 1);
    dialog.OnInitDialog();
    // Filter index 2 stands for format 1, so the extension changes from wav to MP3, in capitals as
    // the format gives it.
    dialog.OnTypeChange(2);
    EXPECT_EQ(dialog.FileName(), "/rips/disc.MP3");
    EXPECT_EQ(dialog.Format(), 1);
    // No MP3 module: the format's own name.
    EXPECT_EQ(dialog.ControlText(kCdFormatDescription), "MP3  (editable)");
    dialog.OnTypeChange(3);
    EXPECT_EQ(dialog.ControlText(kCdFormatDescription).find("(not editable)") != std::string::npos, true);
    // An empty name must stay empty and not turn into a bare extension.
    CFormatCDImportDialog empty("", "", "", 1);
    empty.OnTypeChange(2);
    EXPECT_EQ(empty.FileName(), "");
}

TEST_F(CdFormatDialogTest, TheExportersNameDescribesTheFormat) {
    // The maker has to be set before OnInitDialog, which already asks an exporter for its name.
    SetExportModuleMaker(&MakeFake);
    CFormatCDImportDialog dialog("/rips/disc.wav", "", "", 2);
    dialog.OnInitDialog();
    // A temporary exporter was asked and released.
    EXPECT_EQ(dialog.ControlText(kCdFormatDescription), "Fake MP3 Encoder  (editable)");
    EXPECT_EQ(dialog.Exporter(), nullptr);
    // The counter holds the number of living fakes, so 0 shows that the exporter made for the
    // question is gone.
    EXPECT_EQ(fake_export::g_alive.load(), 0);
}

TEST_F(CdFormatDialogTest, FormatSettingsKeepTheExporterUntilTheTypeChanges) {
    {
        // No maker is set yet and the module is not there, so no exporter can be made. The block
        // ends this dialog before the fakes come into play.
        CFormatCDImportDialog noModule("/rips/disc.mp3", "", "", 2);
        noModule.OnFormatSettings();  // nothing can be made: nothing happens
        EXPECT_EQ(noModule.Exporter(), nullptr);
    }
    SetExportModuleMaker(&MakeFake);
    CFormatCDImportDialog dialog("/rips/disc.mp3", "", "", 2);
    dialog.OnInitDialog();
    dialog.OnFormatSettings();
    ASSERT_NE(dialog.Exporter(), nullptr);
    EXPECT_EQ(dialog.ExporterFormat(), 1);
    // The cast is valid because MakeFake made this exporter. It keeps the format the dialog handed
    // to it.
    const AudioWaveFormat handed = static_cast<FakeExporter*>(dialog.Exporter())->handed;
    const uint32_t rate = handed.samplesPerSecond, bytes = handed.averageBytesPerSecond;
    const uint16_t align = handed.blockAlign;
    EXPECT_EQ(rate, 44100u);
    // The rate follows from the others: 44100 samples per second times 4 bytes per block is
    // 176400.
    EXPECT_EQ(bytes, 176400u);
    EXPECT_EQ(align, 4);
    EXPECT_EQ(fake_export::g_alive.load(), 1);
    // MP3 to MPEG Audio: the kept MP3 exporter goes.
    dialog.OnTypeChange(3);
    EXPECT_EQ(dialog.Exporter(), nullptr);
    EXPECT_EQ(fake_export::g_alive.load(), 0);
}

TEST_F(CdFormatDialogTest, AnExporterThatRefusesItsSettingsIsReleased) {
    SetExportModuleMaker([](ExportModule) -> IQZVideoExport* {
        auto* fake = new FakeExporter("Refusing");
        // With this answer the fake refuses its settings, and the dialog must let go of it at once
        // instead of keeping it for the export.
        fake->settingsAnswer = 1;
        return fake;
    });
    {
        CFormatCDImportDialog dialog("/rips/disc.mp3", "", "", 2);
        dialog.OnFormatSettings();
        EXPECT_EQ(dialog.Exporter(), nullptr);
    }
    EXPECT_EQ(fake_export::g_alive.load(), 0);
    // The dialog's exporter goes with the dialog, unless the caller took it.
    SetExportModuleMaker(&MakeFake);
    IQZVideoExport* taken = nullptr;
    {
        CFormatCDImportDialog dialog("/rips/disc.mp3", "", "", 2);
        dialog.OnFormatSettings();
        // Detaching hands the ownership to the caller. The dialog ends with this block and must
        // not release the exporter, so one fake is still alive until Release below.
        taken = dialog.DetachExporter();
    }
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(fake_export::g_alive.load(), 1);
    taken->Release();
    EXPECT_EQ(fake_export::g_alive.load(), 0);
}

TEST_F(CdFormatDialogTest, ExportersByFormat) {
    // Wave is built in; MP3 needs its module, which this test's program folder lacks.
    IQZVideoExport* wave = CreateAudioExportModule(0);
    ASSERT_NE(wave, nullptr);
    wave->Release();
    EXPECT_EQ(CreateAudioExportModule(1), nullptr);
    // A missing exporter is reported as an error code and not dereferenced.
    EXPECT_EQ(InitAudioExportWriter(nullptr, "/x.wav", nullptr), E_POINTER);
    SetExportModuleMaker(&MakeFake);
    // With a maker set, formats 0, 1 and 3 yield an exporter. The formats in the loop further down
    // yield none even so, hence the maker is not what decides there.
    for (int32_t format : {0, 1, 3}) {
        IQZVideoExport* e = CreateAudioExportModule(format);
        ASSERT_NE(e, nullptr) << format;
        e->Release();
    }
    for (int32_t format : {2, 4, 6, 8, -1}) EXPECT_EQ(CreateAudioExportModule(format), nullptr) << format;
    EXPECT_EQ(fake_export::g_alive.load(), 0);
}

// The CD save step runs the format dialog through its window and takes the choice over.
class ScriptedFormatUi : public ICdImportFormatUi {
public:
    int RunModal(CFormatCDImportDialog& dialog) override {
        // Noted before the script edits the name, so it shows what the save step put into the
        // dialog.
        seenName = dialog.FileName();
        // A cancelled run returns before any edit, as when the user closes the dialog untouched.
        if (!ok) return IDCANCEL;
        dialog.SetFileNameText("/music/disc.wav");
        dialog.OnFolderChange("/music");
        return IDOK;
    }
    bool ok = true;
    std::string seenName;
};

TEST(CdFormatSaveStep, TheFormatDialogAnswersTheSaveStep) {
    // This test does not use the fixture, so it clears the program-wide folder list itself, here
    // and at the end.
    ClearRecentFolders();
    ICdImportSaveDialog& save = CdImportFormatSaveDialog();
    CdImportSaveChoice choice;
    choice.fileName = "Track01.WAV";
    choice.filterIndex = 1;
    EXPECT_EQ(save.Run(choice), IDCANCEL);  // no window: cancelled
    ScriptedFormatUi ui;
    SetCdImportFormatUi(&ui);
    ASSERT_EQ(save.Run(choice), IDOK);
    EXPECT_EQ(ui.seenName, "Track01.WAV");
    EXPECT_EQ(choice.fileName, "/music/disc.wav");
    // The script never changes the type, so the format must still be the one of filter index 1.
    EXPECT_EQ(choice.format, AudioFormatOfFilterIndex(1));
    EXPECT_EQ(choice.eachTrackOwnFile, EachTrackInOwnFile());
    // The save step is given the folder itself, unlike the free function of the same name, which
    // gets a file path and takes the folder from it.
    save.AddRecentFolder("/music");
    ASSERT_FALSE(RecentFolders().empty());
    EXPECT_EQ(RecentFolders().front(), "/music");
    ui.ok = false;
    // A new name is set first, because the old one equals what the script would write and could
    // not reveal a change after Cancel.
    choice.fileName = "Track02.WAV";
    EXPECT_EQ(save.Run(choice), IDCANCEL);
    EXPECT_EQ(choice.fileName, "Track02.WAV");
    SetCdImportFormatUi(nullptr);
    ClearRecentFolders();
}

}  // namespace
}  // namespace cd_format_test
