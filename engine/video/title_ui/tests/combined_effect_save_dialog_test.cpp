// Saving selected objects as ".cfx"/".tfx" presets: the rows listed, the
// keyword options shown from and written into the objects, the folder the
// file dialog starts in, the overwrite question, and a saved preset loaded
// back into another arrangement where its keywords take effect.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "engine/video/title_ui/combined_effect_save_dialog.h"
#include "engine/video/title_ui/tests/dialog_script.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/loading/project_loader.h"
#include "model/projects/project_save_services.h"
#include "model/projects/takes/effect_files.h"
#include "model/projects/takes/object_files.h"
#include "model/records/file_project_header.h"
#include "model/records/tests/support/riff_fixture.h"

namespace combined_effect_save_dialog_test {

namespace fs = std::filesystem;
using dialog_test::ScriptedDialogs;
using projekt_test::ListItems;

// The program's file dialog: answers with the path given, recording what it was asked.
class FileDialog : public IProjektSaveServices {
public:
    int ShowFileDialogById(std::string& path, long titleId, const std::string& folder, const std::string& name,
                           long filterId, int option) override {
        asked.push_back({titleId, filterId, option, folder, name});
        if (answer.empty()) return 0;
        path = answer;
        return 1;
    }
    struct Call {
        long titleId, filterId;
        int option;
        std::string folder, name;
    };
    std::string answer;
    std::vector<Call> asked;
};

int g_view = 0;  // what a shown project's view pointer points at

class CombiFxSave : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        SetModalDialogUi(&ui_);
        SetProjektSaveServices(&files_);
        drumsFolder_ = TempFolder() + "/drums-" + std::to_string(getpid());
        voiceFolder_ = TempFolder() + "/voice-" + std::to_string(getpid());
        fs::create_directories(drumsFolder_);
        fs::create_directories(voiceFolder_);
        ASSERT_TRUE(riff_fixture::WriteBytes(drumsFolder_ + "/drums.wav", riff_fixture::MonoRampWave(8000, 16000, 3)));
        ASSERT_TRUE(riff_fixture::WriteBytes(voiceFolder_ + "/voice.wav", riff_fixture::MonoRampWave(8000, 8000, 5)));
    }
    void TearDown() override {
        for (ProjektInfo* pi : shown_) pi->pi_View = nullptr;
        SetProjektSaveServices(nullptr);
        SetModalDialogUi(nullptr);
        ObjectFixture::TearDown();
    }
    ProjektInfo* Arrangement(const char* name, int32_t tracks, bool shown) {
        ProjektParams p = VirtualParams(name);
        p.pp_TrackCount = tracks;
        const std::string folder = TempFolder();
        p.pp_DirName = folder.c_str();
        ProjektInfo* vip = CreateProjekt(&p, 0);
        EXPECT_NE(vip, nullptr);
        if (vip != nullptr && shown) {
            vip->pi_View = &g_view;
            shown_.push_back(vip);
        }
        return vip;
    }
    ProjektInfo* Media(const std::string& path) {
        ProjektInfo* pi = LoadProject(path.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
        EXPECT_NE(pi, nullptr) << path;
        return pi;
    }
    static std::vector<SampleInfo*> Tracks(ProjektInfo* vip) { return ListItems<SampleInfo>(&vip->pi_SampleInfoList); }
    static std::vector<PlayListEntry*> Objects(SampleInfo* t) { return ListItems<PlayListEntry>(&t->si_PlayListEntryList); }

    // The current, shown arrangement: a voice object [6000, 7000) on track 1
    // and a drums object "Bass" [3000, 4000) on track 2, both selected, and an
    // unselected drums object on track 1.
    ProjektInfo* Source() {
        ProjektInfo* vip = Arrangement("Source.ZUZ", 3, true);
        ProjektInfo* drums = Media(drumsFolder_ + "/drums.wav");
        ProjektInfo* voice = Media(voiceFolder_ + "/voice.wav");
        const std::vector<SampleInfo*> t = Tracks(vip);
        voice_ = projekt_test::PlaceObject(voice, t[1], 6000, 1000, 0);
        bass_ = projekt_test::PlaceObject(drums, t[2], 3000, 1000, 0);
        projekt_test::PlaceObject(drums, t[1], 0, 1000, 0);
        std::strcpy(bass_->ple_Name, "Bass");
        voice_->ple_Flags |= PLE_SELECTED;
        bass_->ple_Flags |= PLE_SELECTED;
        host_.current = vip;
        return vip;
    }
    int RowOf(const CCombiFxSaveDlg& d, const PlayListEntry* o) {
        for (size_t i = 0; i < d.Rows().size(); ++i)
            if (d.Rows()[i].object == o) return static_cast<int>(i);
        return -1;
    }

    ScriptedDialogs ui_;
    FileDialog files_;
    std::string drumsFolder_, voiceFolder_;
    std::vector<ProjektInfo*> shown_;
    PlayListEntry* voice_ = nullptr;
    PlayListEntry* bass_ = nullptr;
};

TEST(CombiFxPosition, PositionsSplitIntoHoursMinutesSecondsAndFrames) {
    ProjektInfo pi{};
    pi.pi_Periods = 48000;
    pi.pi_FrameRate = 25.0;
    EXPECT_EQ(FormatObjectPosition(&pi, ((1 * 60 + 2) * 60 + 3) * 48000 + 4 * 1920), "01:02:03:04");
    EXPECT_EQ(FormatObjectPosition(&pi, 0), "00:00:00:00");
    pi.pi_FrameRate = 0.0;  // a damaged project counts at 25 frames
    EXPECT_EQ(FormatObjectPosition(&pi, 48000 + 1920 * 24), "00:00:01:24");
    pi.pi_Periods = 0;
    EXPECT_EQ(FormatObjectPosition(&pi, 48000), "-1:-1:-1:-1");
    EXPECT_EQ(FormatObjectPosition(nullptr, 48000), "-1:-1:-1:-1");
}

TEST_F(CombiFxSave, ListsTheSelectedObjectsOfAShownProjectOnly) {
    ProjektInfo* src = Source();
    CCombiFxSaveDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.Objects(), (std::vector<PlayListEntry*>{voice_, bass_}));
    ASSERT_EQ(dialog.Rows().size(), 2u);
    EXPECT_EQ(dialog.Rows()[0].name, GetProjektName(voice_->ple_Projekt));
    EXPECT_EQ(dialog.Rows()[0].track, "2");
    EXPECT_EQ(dialog.Rows()[1].track, "3");
    EXPECT_EQ(dialog.Rows()[1].position, FormatObjectPosition(src, 3000));
    // A plain dialog: no skin is read.
    EXPECT_TRUE(ui_.layouts.empty());

    // Not shown: nothing listed, and the saves do nothing.
    src->pi_View = nullptr;
    CCombiFxSaveDlg hidden;
    ASSERT_TRUE(hidden.OnInitDialog());
    EXPECT_TRUE(hidden.Objects().empty());
    EXPECT_TRUE(hidden.Rows().empty());
    files_.answer = TempPath("never");
    EXPECT_FALSE(hidden.SaveAsEffectFile(false));
    EXPECT_FALSE(hidden.SaveAsEffectFile(true));
    EXPECT_TRUE(files_.asked.empty());
    src->pi_View = &g_view;
}

TEST_F(CombiFxSave, KeywordOptionsAreShownFromTheNameAndStoredIntoIt) {
    Source();
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<int> shown;    // checks shown for the object (besides master/background)
        std::vector<int> checked;  // then checked by the user
        const char* storedName;
        uint32_t storedFlags;
    };
    const Case cases[] = {
        // The keyword in the name shows the check though the flag is clear.
        {"My LOOP", 0, {kCombiFxLoopCheck}, {kCombiFxLoopCheck}, " LOOP", kCfxLoop},
        // The flag alone shows it too; keywords are case-sensitive.
        {"loop", kCfxPositioner, {kCombiFxPositionerCheck}, {kCombiFxPositionerCheck}, " POS", kCfxPositioner},
        // Nothing checked: the name stays, so its keywords are seen again next time.
        {"Bass SINGLE", kCfxSingle, {kCombiFxSingleCheck}, {}, "Bass SINGLE", 0},
        // The aspect stretch has no keyword: the name stays.
        {"Bass", 0, {}, {kCombiFxAspectStretchCheck}, "Bass", kCfxAspectStretch},
        // Keywords in their fixed order; the name keeps 29 bytes.
        {"Bass",
         0,
         {},
         {kCombiFxKeepAspectCheck, kCombiFxLoopCheck, kCombiFxSingleCheck, kCombiFxRightAlignCheck,
          kCombiFxRubberAlignCheck, kCombiFxPositionerCheck},
         " SINGLE RUBBERALIGN RIGHTALIG",
         0x3F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(bass_->ple_Name, 0, sizeof bass_->ple_Name);
        std::strcpy(bass_->ple_Name, c.name);
        bass_->ple_CfxFlags = c.flags;
        CCombiFxSaveDlg dialog;
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.ShowObjectOptions(RowOf(dialog, bass_));
        EXPECT_EQ(dialog.ShownObject(), bass_);
        EXPECT_EQ(dialog.OptionsLabel(), std::string("Flags für Objekt (") + GetProjektName(bass_->ple_Projekt) + "):");
        for (const CfxKeywordOption& o : kCfxKeywordOptions) {
            const bool expect = std::find(c.shown.begin(), c.shown.end(), o.control) != c.shown.end();
            EXPECT_EQ(dialog.IsChecked(o.control), expect) << o.keyword;
            dialog.SetCheck(o.control, false);
        }
        for (int control : c.checked) dialog.SetCheck(control, true);
        dialog.ShowObjectOptions(-1);  // a click beside the rows stores the shown object
        EXPECT_STREQ(bass_->ple_Name, c.storedName);
        EXPECT_EQ(bass_->ple_CfxFlags, c.storedFlags);
    }

    // Master and background follow their checks both ways.
    CCombiFxSaveDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.ShowObjectOptions(RowOf(dialog, bass_));
    EXPECT_FALSE(dialog.IsChecked(kCombiFxMasterCheck));
    dialog.SetCheck(kCombiFxMasterCheck, true);
    dialog.SetCheck(kCombiFxBackgroundCheck, true);
    dialog.ShowObjectOptions(RowOf(dialog, voice_));
    EXPECT_EQ(bass_->ple_LinkMaster, 1);
    EXPECT_NE(bass_->ple_Flags4 & PLE4_BACKGROUND, 0u);
    dialog.ShowObjectOptions(RowOf(dialog, bass_));
    EXPECT_TRUE(dialog.IsChecked(kCombiFxMasterCheck));
    EXPECT_TRUE(dialog.IsChecked(kCombiFxBackgroundCheck));
    dialog.SetCheck(kCombiFxBackgroundCheck, false);
    dialog.StoreObjectOptions();
    EXPECT_EQ(bass_->ple_Flags4 & PLE4_BACKGROUND, 0u);
}

// The user marks the bass "SINGLE" and the voice as master and saves a CFX:
// the file lands under the chosen name with its extension, starting in the
// non-master's folder; loaded into a shorter span the bass keeps its length.
TEST_F(CombiFxSave, SavedPresetLoadsBackWithItsKeywords) {
    ProjektInfo* src = Source();
    const std::string chosen = TempPath("pair");
    files_.answer = chosen;
    ui_.Then<CCombiFxSaveDlg>([this](CCombiFxSaveDlg& d) {
        d.ShowObjectOptions(RowOf(d, bass_));
        d.SetCheck(kCombiFxSingleCheck, true);
        d.ShowObjectOptions(RowOf(d, voice_));
        d.SetCheck(kCombiFxMasterCheck, true);
        EXPECT_TRUE(d.SaveAsEffectFile(false));
    });
    ASSERT_EQ(OpenCombiFxSaveDialog(), kDialogOK);
    ASSERT_TRUE(fs::exists(chosen + ".cfx"));
    ASSERT_EQ(files_.asked.size(), 1u);
    EXPECT_EQ(files_.asked[0].titleId, 172);
    EXPECT_EQ(files_.asked[0].filterId, kStringCfxFilter);
    EXPECT_EQ(files_.asked[0].folder, drumsFolder_ + "/");
    EXPECT_EQ(files_.asked[0].name, "");
    EXPECT_STREQ(bass_->ple_Name, " SINGLE");
    EXPECT_EQ(bass_->ple_CfxFlags, kCfxSingle);
    EXPECT_NE(voice_->ple_Flags2 & kCfxSavedMaster, 0u);
    EXPECT_EQ(bass_->ple_Flags2 & kCfxSavedMaster, 0u);
    EXPECT_TRUE(HasSelectedObjectsInfo(chosen + ".cfx"));
    EXPECT_EQ(CountObjectLists(chosen + ".cfx"), 2);

    // A second save of the same name asks first; Cancel keeps the dialog
    // open and the file as it was.
    const auto before = fs::last_write_time(chosen + ".cfx");
    const uintmax_t size = fs::file_size(chosen + ".cfx");
    requesters_.Script(RequesterAction::Press(2));
    ui_.Then<CCombiFxSaveDlg>([](CCombiFxSaveDlg& d) { EXPECT_FALSE(d.SaveAsEffectFile(false)); });
    CCombiFxSaveDlg again;
    EXPECT_EQ(again.DoModal(), kDialogCancel);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("already exists"), std::string::npos);
    EXPECT_EQ(fs::last_write_time(chosen + ".cfx"), before);
    EXPECT_EQ(fs::file_size(chosen + ".cfx"), size);

    // Loaded into a span half as long as the voice: the bass keeps its 1000.
    ProjektInfo* target = Arrangement("Target.ZUZ", 3, false);
    PlayListEntry* host = projekt_test::PlaceObject(voice_->ple_Projekt, Tracks(target)[1], 20000, 500, 0);
    std::string error;
    ASSERT_TRUE(LoadEffectFileIntoObject(host, chosen + ".cfx", false, &error)) << error;
    ASSERT_EQ(Objects(Tracks(target)[2]).size(), 1u);
    const PlayListEntry* bass = Objects(Tracks(target)[2])[0];
    EXPECT_EQ(bass->ple_StartZeit, 17000);
    EXPECT_EQ(bass->ple_EndZeit - bass->ple_StartZeit, 1000);
    (void)src;
}

TEST_F(CombiFxSave, TitlePresetsGoToTfxFilesAndCancelledDialogsWriteNothing) {
    Source();
    files_.answer = TempPath("look.TFX");  // the extension is there already, in capitals
    ui_.Then<CCombiFxSaveDlg>([](CCombiFxSaveDlg& d) { EXPECT_TRUE(d.SaveAsEffectFile(true)); });
    ASSERT_EQ(OpenCombiFxSaveDialog(), kDialogOK);
    EXPECT_TRUE(fs::exists(TempPath("look.TFX")));
    EXPECT_FALSE(fs::exists(TempPath("look.TFX.tfx")));
    EXPECT_EQ(files_.asked.back().filterId, kStringTfxFilter);
    FileProjectHeader header;
    ASSERT_TRUE(ReadFileProjectHeader(TempPath("look.TFX"), header));

    // The file dialog cancelled: nothing written, the dialog stays.
    files_.answer.clear();
    ui_.Then<CCombiFxSaveDlg>([](CCombiFxSaveDlg& d) { EXPECT_FALSE(d.SaveAsEffectFile(false)); });
    EXPECT_EQ(OpenCombiFxSaveDialog(), kDialogCancel);
    EXPECT_EQ(files_.asked.size(), 2u);
}

}  // namespace combined_effect_save_dialog_test
