// "Object properties" as a real modal window in the shipped skin over a real
// movie, opened by the document's command (Ctrl+E) as the user opens it: the
// tabs each media kind gets, the information page's name written back in one
// undo step and Cancel leaving the movie as it was, a new aspect ratio given
// to the other selected media and the movie, the interlace page's choices
// storing 0x11, carried over to the file's other objects and staying off
// for media the readers cannot open, the tempo page's buttons changing the
// object at once, the colour buttons handing the chosen colours on, and a
// page's own OK (Enter) being the dialog's.
#include "app/arranger/dialogs/ui/object_properties_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "app/arranger/dialogs/object_properties.h"
#include "app/arranger/dialogs/ui/tests/object_dialog_window_fixture.h"
#include "app/arranger/object_command_services.h"
#include "gui/controls/colour_dialog_ui.h"
#include "model/arrangement/object_effects.h"
#include "model/media/tests/arrangement_fixture.h"
#include "model/arrangement/project_lookup.h"
#include "model/objects/object_kinds.h"
#include "platform/ui/beep.h"

namespace object_properties_dialog_test {

namespace ids = object_dialog_ids;
using modal_script::Later;
using modal_script::Press;

class ObjectPropertiesWindow : public object_dialog_window_test::ObjectDialogWindowFixture {
protected:
    // Ctrl+E on the current object.
    bool Run(std::function<void(CObjectEd&)> user, int last) { return RunCommand<CObjectEd>(33072, user, last); }
};

TEST_F(ObjectPropertiesWindow, EachMediaKindGetsItsTabs) {
    const struct {
        uint32_t material;
        int tabs;
        uint32_t pages;
    } cases[] = {{SI_FLAG_RAM, 2, kPageInformation | kPageTempo},
                 {SI_FLAG_VIDEO, 2, kPageInformation | kPageInterlace},
                 {SI_FLAG_PICTURE, 1, kPageInformation}};
    for (const auto& c : cases) {
        Current(Add(0, 0, 48000, c.material));
        int tabs = 0;
        uint32_t pages = 0;
        bool firstShown = false, secondMade = false;
        ASSERT_TRUE(Run(
            [&](CObjectEd& d) {
                tabs = d.TabCount();
                pages = d.PageFlags();
                firstShown = ::IsWindowVisible(d.InformationPage()->m_hWnd) != FALSE;
                secondMade = ::GetDlgItem(d.m_hWnd, ids::kTabButtonSecond) != nullptr;
            },
            IDCANCEL))
            << c.material;
        EXPECT_EQ(tabs, c.tabs) << c.material;
        EXPECT_EQ(pages, c.pages) << c.material;
        EXPECT_TRUE(firstShown) << "the information page shows first";
        EXPECT_EQ(secondMade, c.tabs == 2) << "the second tab button only with a second page";
    }
}

TEST_F(ObjectPropertiesWindow, OkWritesTheNameBackInOneUndoStepAndCancelChangesNothing) {
    PlayListEntry* sound = Current(Add(0, 0, 48000, SI_FLAG_RAM));
    const int32_t undo = movie_->pi_UndoCount;
    ASSERT_TRUE(Run([](CObjectEd& d) { ::SetWindowText(::GetDlgItem(d.InformationPage()->m_hWnd, ids::kName), "Left out"); },
                    IDCANCEL));
    EXPECT_STREQ(sound->ple_Name, "");
    EXPECT_EQ(movie_->pi_UndoCount, undo);

    ASSERT_TRUE(Run(
        [](CObjectEd& d) {
            HWND page = d.InformationPage()->m_hWnd;
            ::SetWindowText(::GetDlgItem(page, ids::kName), "The choir singing in the old town hall");
            ::SetWindowText(::GetDlgItem(page, ids::kComment), "Second take");
        },
        IDOK));
    EXPECT_STREQ(sound->ple_Name, "The choir singing in the old ");
    EXPECT_STREQ(Media(SI_FLAG_RAM)->pi_InfoTexts[1], "Second take");
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1) << "what OK wrote is one undo step";
}

TEST_F(ObjectPropertiesWindow, ARefusedSampleRateBeepsKeepsTheDialogAndCancelLeavesTheObjectAsItWas) {
    // A rate of 1 would make the second of sound 48,000 s long, past the
    // timeline: OK beeps and stays open, the name typed with it is not
    // written, and Cancel leaves the object, its rate and the undo history.
    PlayListEntry* sound = Current(Add(0, 0, 48000, SI_FLAG_RAM));
    const int32_t undo = movie_->pi_UndoCount;
    std::vector<UINT> beeps;
    bool stillOpen = false;
    plat::ui::TakeBeeps();
    ASSERT_TRUE(Run(
        [&](CObjectEd& d) {
            HWND page = d.InformationPage()->m_hWnd;
            ::SetWindowText(::GetDlgItem(page, ids::kName), "Stretched far");
            ::SetWindowText(::GetDlgItem(page, ids::kSampleRate), "1");
            ::SendMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            beeps = plat::ui::TakeBeeps();
            stillOpen = ::IsWindowVisible(d.m_hWnd) != FALSE;
        },
        IDCANCEL));
    EXPECT_EQ(beeps.size(), 1u);
    EXPECT_TRUE(stillOpen);
    EXPECT_STREQ(sound->ple_Name, "");
    EXPECT_EQ(sound->ple_EndZeit, 48000);
    EXPECT_NEAR(GetPlayListEntryTempoFactor(sound, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, movie_), 1.0, 1e-6);
    EXPECT_EQ(movie_->pi_UndoCount, undo);
}

TEST_F(ObjectPropertiesWindow, TheInterlaceChoicesStoreTheirWordWhereTheReadersOpenTheVideo) {
    const std::string path = TempPath("clip.avi");
    ASSERT_TRUE(arrangement_test::WriteTestVideo(path, 10));
    UseFile(SI_FLAG_VIDEO, path);
    PlayListEntry* video = Current(Add(1, 0, 48000, SI_FLAG_VIDEO));
    PlayListEntry* sameFile = Add(1, 96000, 144000, SI_FLAG_VIDEO);
    SetObjectInterlaceWord(video, kInterlaceBottomFieldFirst);
    SetObjectInterlaceWord(sameFile, kInterlaceBottomFieldFirst);
    HeadlessRequesters().Script(RequesterAction::Press(1));  // "Adjust settings for all objects"
    const int32_t undo = movie_->pi_UndoCount;
    ASSERT_TRUE(Run(
        [](CObjectEd& d) {
            d.SelectTab(1);
            HWND page = d.InterlacePage()->m_hWnd;
            ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(page, ids::kTopFieldFirst)));
            EXPECT_EQ(::IsDlgButtonChecked(page, ids::kBottomFieldFirst), BST_CHECKED) << "the word as it was";
            ::CheckRadioButton(page, ids::kFullFrame, ids::kBottomFieldFirst, ids::kTopFieldFirst);
            ::CheckDlgButton(page, ids::kNoInterlaceProcessing, BST_UNCHECKED);
            ::CheckDlgButton(page, ids::kAutomaticInterlaceProcessing, BST_CHECKED);
        },
        IDOK));
    EXPECT_EQ(GetObjectInterlaceMode(video), 0x11u);
    EXPECT_EQ(GetObjectInterlaceMode(sameFile), 0x11u) << "carried over to the other object of the file";
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    // The one step holds the carried word as well: undo and redo give it back.
    ASSERT_EQ(UndoProjekt(movie_), 0);
    ASSERT_EQ(RedoProjekt(movie_), 0);
    for (auto* o = ListFirstAs<PlayListEntry>(&GetTrack(movie_, 1)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        EXPECT_EQ(GetObjectInterlaceMode(o), 0x11u) << "the object at " << o->ple_StartZeit << " after undo and redo";
    video = Current(ListFirstAs<PlayListEntry>(&GetTrack(movie_, 1)->si_PlayListEntryList));

    UseFile(SI_FLAG_VIDEO, TempPath("gone.avi"));
    bool enabled = true;
    ASSERT_TRUE(Run([&](CObjectEd& d) { enabled = ::IsWindowEnabled(::GetDlgItem(d.InterlacePage()->m_hWnd, ids::kTopFieldFirst)); },
                    IDOK));
    EXPECT_FALSE(enabled) << "a file the readers cannot open";
    EXPECT_EQ(GetObjectInterlaceMode(video), 0x11u) << "and OK leaves the word alone";
}

TEST_F(ObjectPropertiesWindow, ANewAspectRatioGoesToTheOtherSelectedMediaAndTheMovieIsOffered) {
    Current(Add(1, 0, 48000, SI_FLAG_VIDEO));
    Select(Add(2, 96000, 144000, SI_FLAG_PICTURE));
    Select(Add(0, 0, 48000, SI_FLAG_RAM));
    Media(SI_FLAG_VIDEO)->pi_AspectRatio = 4.0 / 3.0;
    Media(SI_FLAG_PICTURE)->pi_AspectRatio = 4.0 / 3.0;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    HeadlessRequesters().Script(RequesterAction::Press(1));  // "Change all selected"
    HeadlessRequesters().Script(RequesterAction::Press(1));  // "Adjust" the movie
    size_t others = 0;
    ASSERT_TRUE(Run(
        [&](CObjectEd& d) {
            others = d.SelectionMap().size();
            HWND combo = ::GetDlgItem(d.InformationPage()->m_hWnd, ids::kAspect);
            ::SendMessage(combo, CB_SETCURSEL, ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                             reinterpret_cast<LPARAM>("16:9")), 0);
        },
        IDOK));
    EXPECT_EQ(others, 1u) << "the picture: visual, selected, of another file; the sound is no candidate";
    EXPECT_NEAR(Media(SI_FLAG_VIDEO)->pi_AspectRatio, 16.0 / 9.0, 1e-6);
    EXPECT_NEAR(Media(SI_FLAG_PICTURE)->pi_AspectRatio, 16.0 / 9.0, 1e-6);
    EXPECT_NEAR(movie_->pi_AspectRatio, 16.0 / 9.0, 1e-6) << "the movie adapted to the object";
}

TEST_F(ObjectPropertiesWindow, TheTempoButtonsChangeTheObjectAtOnceAndCancelKeepsIt) {
    PlayListEntry* sound = Current(Add(0, 0, 96000, SI_FLAG_RAM));
    ProjektInfo* sample = Media(SI_FLAG_RAM);
    movie_->pi_BPM = movie_->pi_BPMInitial = 100;
    sample->tuvo_BPM_Int_Patch_Tvk = 100;  // a tempo set by hand: the file stays as it is
    sample->pi_BPMAdaptRealtime = 100;
    const int32_t undo = movie_->pi_UndoCount;
    bool halfOn = false, doubleOn = false;
    std::string shown;
    ASSERT_TRUE(Run(
        [&](CObjectEd& d) {
            d.SelectTab(1);
            HWND page = d.TempoPage()->m_hWnd;
            halfOn = ::IsWindowEnabled(::GetDlgItem(page, ids::kHalfTempo)) != FALSE;
            doubleOn = ::IsWindowEnabled(::GetDlgItem(page, ids::kDoubleTempo)) != FALSE;
            Press(page, ids::kHalfTempo);
            Later::Post([&shown, page] { shown = Text(page, ids::kTotalPercent); });
        },
        IDCANCEL));
    EXPECT_TRUE(halfOn);
    EXPECT_TRUE(doubleOn);
    EXPECT_NEAR(GetPlayListEntryTempoFactor(sound, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 0.5, 1e-6)
        << "the button's own undo step; Cancel does not take it back";
    EXPECT_EQ(shown, "-50.0");
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

// The arranger's colour operation, recorded.
class RecordingColours : public IObjectCommandServices {
public:
    bool ApplyToSelectedObjects(ProjektInfo*, int operation, uint32_t value) override {
        applied.push_back({operation, value});
        return true;
    }
    std::vector<std::pair<int, uint32_t>> applied;
};

TEST_F(ObjectPropertiesWindow, TheColourButtonsHandTheChosenColourToTheSelectedObjects) {
    RecordingColours colours;
    SetObjectCommandServices(&colours);
    Current(Add(0, 0, 48000, SI_FLAG_RAM));
    GetHeadlessColourDialogUi().Clear();
    GetHeadlessColourDialogUi().Script(0x00112233);
    GetHeadlessColourDialogUi().Script(0x00445566);
    ASSERT_TRUE(Run(
        [](CObjectEd& d) {
            HWND page = d.InformationPage()->m_hWnd;
            Press(page, ids::kForegroundColour);
            Press(page, ids::kBackgroundColour);
        },
        IDCANCEL));
    SetObjectCommandServices(nullptr);
    EXPECT_EQ(colours.applied, (std::vector<std::pair<int, uint32_t>>{{18, 0x00112233}, {14, 0x00445566}}))
        << "the foreground is the second colour, the background the object's colour";
}

TEST_F(ObjectPropertiesWindow, EnterOnAPageIsTheDialogsOk) {
    PlayListEntry* sound = Current(Add(0, 0, 48000, SI_FLAG_RAM));
    ASSERT_TRUE(Run(
        [](CObjectEd& d) {
            HWND page = d.InformationPage()->m_hWnd;
            ::SetWindowText(::GetDlgItem(page, ids::kName), "Taken by the page");
            ::PostMessage(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        IDCANCEL));  // pressed after the page's OK ended the dialog: nothing left to cancel
    EXPECT_STREQ(sound->ple_Name, "Taken by the page");
}

TEST_F(ObjectPropertiesWindow, WithoutACurrentObjectNothingOpens) {
    Add(0, 0, 48000, SI_FLAG_RAM);  // not selected
    EXPECT_FALSE(Run(nullptr, IDCANCEL));
    EXPECT_FALSE(ShowObjectProperties(nullptr));
}

}  // namespace object_properties_dialog_test
