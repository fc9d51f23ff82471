// The ad recognition dialog headless over a real model movie and frames the
// test draws: the command's refusal without a selected video object, a
// search that marks and a Cancel that restores the markers exactly, a run
// whose pump drops every input but the Stop click, the messages for nothing
// found and nothing to remove, the black value edit, and OK cutting the
// blocks out.
#include "app/dialogs/commercials/ui/ad_recognition_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/commercials/tests/commercial_test_support.h"
#include "app_dialogs_resource_ids.h"
#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "engine/video/effects/effect_pages.h"
#include "gui/controls/base/library_switches.h"
#include "model/arrangement/sample_base.h"
#include "model/records/root_objects.h"
#include "model/records/sample_memory_playback.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/markers/commercial_markers.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace commercial_test {
namespace {

namespace ids = app_dialogs_ids;

std::string ItemText(CWnd& window, int id) {
    char text[128] = {};
    ::GetWindowText(::GetDlgItem(window.m_hWnd, id), text, sizeof text);
    return text;
}

// Runs a step from the dialog's modal loop (a one-shot timer).
std::function<void()>& PendingStep() {
    static std::function<void()> step;
    return step;
}
void RunPendingStep(HWND hwnd, UINT, uintptr_t id, DWORD) {
    ::KillTimer(hwnd, id);
    auto step = std::move(PendingStep());
    PendingStep() = nullptr;
    if (step) step();
}
void Later(CWnd& window, std::function<void()> step) {
    PendingStep() = std::move(step);
    ::SetTimer(window.m_hWnd, 0x7E58, 1, RunPendingStep);
}

void PostClick(HWND dialog, int id) {
    HWND button = ::GetDlgItem(dialog, id);
    ASSERT_NE(button, nullptr);
    ::PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::PostMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

class AdRecognitionDialogTest : public MovieFixture {
protected:
    void SetUp() override {
        MovieFixture::SetUp();
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ASSERT_TRUE(InitGuiLibraryObject());
        movie_ = AddObject(0, Seconds(3600), 0);
        movie_->ple_Flags |= PLE_SELECTED;
        frames_.AdsIn({{900, 1210}, {1300, 1645}});
    }
    void TearDown() override {
        SetAdRecognitionShownHook(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        MovieFixture::TearDown();
    }
    // Opens the dialog through the command; `steps` run from its modal loop.
    int Open(std::function<void(CCutCommercialDlg&)> steps) {
        SetAdRecognitionShownHook([steps](CCutCommercialDlg& dialog) {
            Later(dialog, [&dialog, steps] { steps(dialog); });
        });
        return ShowCutCommercialDialog(arrangement_);
    }
    bool Shown(const std::string& text) const {
        for (const std::string& t : boxes_.texts)
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
    PlayListEntry* movie_ = nullptr;
};

TEST_F(AdRecognitionDialogTest, WithoutASelectedVideoObjectTheCommandOnlyTellsSo) {
    movie_->ple_Flags &= ~PLE_SELECTED;
    int opened = 0;
    SetAdRecognitionShownHook([&opened](CCutCommercialDlg&) { ++opened; });
    EXPECT_EQ(ShowCutCommercialDialog(arrangement_), IDCANCEL);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(Shown(LoadStringTemp(1899)));
    EXPECT_EQ(ShowCutCommercialDialog(nullptr), IDCANCEL);
}

TEST_F(AdRecognitionDialogTest, ASearchMarksTheBlocksAndCancelRestoresTheMarkersExactly) {
    // The user's earlier pair, one outside any ad and one inside the second block.
    AddCommercialMarker(media_, Seconds(100), true);
    AddCommercialMarker(media_, Seconds(150), false);
    AddCommercialMarker(media_, Seconds(1400), true);
    AddCommercialMarker(media_, Seconds(1500), false);
    const MarkerList before = MarkersOf(media_);
    MarkerList during;
    const int result = Open([&](CCutCommercialDlg& dialog) {
        EXPECT_EQ(ItemText(dialog, ids::IDC_CUTCOM_BLACK_VALUE), "35");
        EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, ids::IDC_CUTCOM_BLACK_BARS), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, ids::IDC_CUTCOM_FRAME_ANALYSIS)), FALSE);
        dialog.OnPerform();
        during = MarkersOf(media_);
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The search replaced the markers in its range with the two blocks found.
    EXPECT_EQ(during, (MarkerList{{S, Seconds(900)}, {E, Seconds(1210)}, {S, Seconds(1300)}, {E, Seconds(1645)}}));
    EXPECT_TRUE(Shown("2 ad breaks were found and marked."));
    EXPECT_GE(frames_.markerRedraws, 2);  // after the search and after restoring
    EXPECT_EQ(MarkersOf(media_), before);
    EXPECT_EQ(MarkersOf(arrangement_), MarkerList{});
}

TEST_F(AdRecognitionDialogTest, DuringASearchOnlyTheStopClickActs) {
    int lastRequest = 0;
    const int result = Open([&](CCutCommercialDlg& dialog) {
        const HWND h = dialog.m_hWnd;
        frames_.onRequest = [&, h](int n) {
            if (n == 20) {
                // A click on OK, typing into the black value and a click on Cancel: all dropped.
                PostClick(h, IDOK);
                ::PostMessage(::GetDlgItem(h, ids::IDC_CUTCOM_BLACK_VALUE), WM_CHAR, '9', 0);
                PostClick(h, IDCANCEL);
                ::PostMessage(h, WM_KEYDOWN, VK_RETURN, 0);
            }
            if (n == 60) PostClick(h, ids::IDC_CUTCOM_PERFORM);
            lastRequest = n;
        };
        // The search starts from the real button.
        PostClick(h, ids::IDC_CUTCOM_PERFORM);
        Later(dialog, [&dialog, h] {
            EXPECT_EQ(dialog.LastRunResult(), -1);
            EXPECT_EQ(ItemText(dialog, ids::IDC_CUTCOM_BLACK_VALUE), "35");
            EXPECT_EQ(ItemText(dialog, ids::IDC_CUTCOM_PERFORM), "Perform ad recognition");
            EXPECT_NE(::IsWindowEnabled(::GetDlgItem(h, IDOK)), FALSE);
            ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    });
    EXPECT_EQ(result, IDCANCEL);
    // The click stopped the run at the next check: at most one frame later.
    EXPECT_GE(lastRequest, 60);
    EXPECT_LE(lastRequest, 61);
    EXPECT_FALSE(Shown(LoadStringTemp(3609)));
}

TEST_F(AdRecognitionDialogTest, NothingFoundAndNothingToRemoveAreTold) {
    frames_.AdsIn({});
    Open([&](CCutCommercialDlg& dialog) {
        dialog.OnPerform();
        EXPECT_EQ(dialog.LastRunResult(), 0);
        EXPECT_TRUE(Shown(LoadStringTemp(3609)));
        dialog.OnRemoveMarkers();
        EXPECT_TRUE(Shown(LoadStringTemp(3574)));
        // With a pair in the range it goes without a message.
        boxes_.texts.clear();
        AddCommercialMarker(media_, Seconds(100), true);
        AddCommercialMarker(media_, Seconds(150), false);
        dialog.OnRemoveMarkers();
        EXPECT_TRUE(boxes_.texts.empty());
        EXPECT_EQ(MarkersOf(media_), MarkerList{});
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

TEST_F(AdRecognitionDialogTest, TheBlackValueIsHeldTo0To255) {
    Open([&](CCutCommercialDlg& dialog) {
        dialog.SetDlgItemText(ids::IDC_CUTCOM_BLACK_VALUE, "300");
        dialog.OnBlackValueChanged();
        EXPECT_EQ(ItemText(dialog, ids::IDC_CUTCOM_BLACK_VALUE), "255");
        dialog.SetDlgItemText(ids::IDC_CUTCOM_BLACK_VALUE, "");
        dialog.OnBlackValueChanged();
        EXPECT_EQ(ItemText(dialog, ids::IDC_CUTCOM_BLACK_VALUE), "0");
        dialog.SetDlgItemText(ids::IDC_CUTCOM_BLACK_VALUE, "42.5");
        dialog.OnBlackValueChanged();
        EXPECT_FLOAT_EQ(dialog.Values().threshold, 42.5f);
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

TEST_F(AdRecognitionDialogTest, OkAsksWithoutASearchThenCutsTheBlocksOut) {
    const int64_t cutsBefore = vidcraft::FeatureUseCount("MODULES", "Cut Commercial_BUTTON");
    // The question goes through the main window, which the fake application has.
    FakeAppServices app;
    SetAppServices(&app);
    int asked = 0;
    const int result = Open([&](CCutCommercialDlg& dialog) {
        // Without a search OK asks first; "Cancel" keeps the dialog open.
        requesters_.Script(RequesterAction::Press(2));
        dialog.OnOK();
        asked = static_cast<int>(requesters_.Shown().size());
        EXPECT_NE(::IsWindow(dialog.m_hWnd), FALSE);
        dialog.OnPerform();
        ::CheckDlgButton(dialog.m_hWnd, ids::IDC_CUTCOM_SELECT_ONLY, BST_UNCHECKED);
        ::CheckDlgButton(dialog.m_hWnd, ids::IDC_CUTCOM_CUT, BST_UNCHECKED);
        ::CheckDlgButton(dialog.m_hWnd, ids::IDC_CUTCOM_CUT_DELETE, BST_CHECKED);
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(asked, 1);
    // Both blocks deleted, the rest moved left: [0, 900) [900, 990) [990, 2945).
    EXPECT_EQ(Pieces(), (std::vector<Piece>{{0, Seconds(900), 0, media_},
                                            {Seconds(900), Seconds(990), Seconds(1210), media_},
                                            {Seconds(990), Seconds(2945), Seconds(1645), media_}}));
    // The markers found stay with the video file.
    EXPECT_EQ(MarkersOf(media_),
              (MarkerList{{S, Seconds(900)}, {E, Seconds(1210)}, {S, Seconds(1300)}, {E, Seconds(1645)}}));
    EXPECT_GE(frames_.trackRedraws, 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "Cut Commercial_BUTTON"), cutsBefore + 1);
    SetAppServices(nullptr);
}

TEST_F(AdRecognitionDialogTest, SelectAdsOnlyKeepsTheMovieAndARememberedAnswerSkipsTheQuestion) {
    FakeAppServices app;
    SetAppServices(&app);
    const std::vector<Piece> movie = Pieces();
    {
    // The program's profile, where the dialog keeps its values.
    CWinApp program("vidcraft");
    const std::string profile = TempPath("vidcraft.ini");
    program.m_pszProfileName = profile.c_str();
    // "Select ads only": the markers found stay, the arrangement is not cut.
    EXPECT_EQ(Open([&](CCutCommercialDlg& dialog) {
                  dialog.OnPerform();
                  ::CheckDlgButton(dialog.m_hWnd, ids::IDC_CUTCOM_SELECT_ONLY, BST_CHECKED);
                  ::CheckDlgButton(dialog.m_hWnd, ids::IDC_CUTCOM_CUT, BST_UNCHECKED);
                  ::CheckDlgButton(dialog.m_hWnd, ids::IDC_CUTCOM_CUT_DELETE, BST_UNCHECKED);
                  dialog.OnOK();
              }),
              IDOK);
    EXPECT_EQ(Pieces(), movie);
    EXPECT_EQ(MarkersOf(media_),
              (MarkerList{{S, Seconds(900)}, {E, Seconds(1210)}, {S, Seconds(1300)}, {E, Seconds(1645)}}));
    // The action is kept for the next opening.
    EXPECT_EQ(LoadCommercialSearchSettings().cut, 0);
    }

    // "Finish" with "Don't show again": the next OK without a search closes without asking.
    auto okWithoutSearch = [](CCutCommercialDlg& dialog) {
        dialog.OnOK();
        // Still open (the question kept it): Cancel ends the opening.
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    requesters_.Script(RequesterAction::Press(1, true));
    EXPECT_EQ(Open(okWithoutSearch), IDOK);
    const size_t asked = requesters_.Shown().size();
    EXPECT_EQ(Open(okWithoutSearch), IDOK);
    EXPECT_EQ(requesters_.Shown().size(), asked);
    SetAppServices(nullptr);
}

// Saves of video description files, in order.
class DescriptionSaves : public IProjectLookupServices {
public:
    void SaveVideoDescriptionFile(ProjektInfo* pi) override { saved.push_back(pi); }
    std::vector<ProjektInfo*> saved;
};

TEST_F(AdRecognitionDialogTest, EachRunOfObjectsOfOneFileIsBackedUpAndSavedOnce) {
    // The movie's first object, another of the same file, one of another file, the first file again.
    ProjektInfo* other = NewMedia("holiday.mpg");
    ASSERT_NE(other, nullptr);
    movie_->ple_EndZeit = movie_->ple_TempEndZeit = Seconds(600);
    movie_->ple_EndSample = Seconds(600);
    AddObject(Seconds(600), Seconds(600), Seconds(600));
    AddObject(Seconds(1200), Seconds(600), 0, other);
    AddObject(Seconds(1800), Seconds(600), Seconds(1200));
    AddCommercialMarker(other, Seconds(10), true);
    AddCommercialMarker(other, Seconds(20), false);
    AddCommercialMarker(media_, Seconds(100), true);
    AddCommercialMarker(media_, Seconds(150), false);
    DescriptionSaves saves;
    SetProjectLookupServices(&saves);
    Open([&](CCutCommercialDlg& dialog) {
        // Both files' markers are gone when Cancel comes; it puts them back.
        DeleteCommercialMarkers(other, false);
        DeleteCommercialMarkers(media_, false);
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    SetProjectLookupServices(nullptr);
    EXPECT_EQ(saves.saved, (std::vector<ProjektInfo*>{media_, other, media_}));
    EXPECT_EQ(MarkersOf(other), (MarkerList{{S, Seconds(10)}, {E, Seconds(20)}}));
    // The file that came back after the other one keeps its restored markers.
    EXPECT_EQ(MarkersOf(media_), (MarkerList{{S, Seconds(100)}, {E, Seconds(150)}}));
}

// The transport as the tests script it: playing until it is stopped.
class PlayingTransport : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return playing ? project : nullptr; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return playing; }
    void StopPlayback(uint32_t) override {
        playing = false;
        ++stops;
    }
    void AbortPlayback() override {}
    int32_t GetPlayStartPosition(ProjektInfo*) override { return 0; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string& error) override {
        error = "not in this test";
        return false;
    }
    void SetPreviewFill(int32_t, PreviewFill) override {}
    ProjektInfo* project = nullptr;
    bool playing = true;
    int stops = 0;
};

// An open effect page that records being switched on and off.
class SwitchedPage : public IEffectPage {
public:
    void PlaceKeys(int32_t) override {}
    void OfferItem(IEffectItem*) override {}
    bool CanPlaceKeys() override { return false; }
    bool IsAnimatable() override { return false; }
    void OnKeyframesDeleted(int32_t) override {}
    void OnDragFinished() override {}
    void OnMarkerDragged(int32_t, int32_t) override {}
    void OnEffectsDeleted() override {}
    void OnCurvesDeleted() override {}
    void SetPageActive(bool on) override { switched.push_back(on); }
    std::vector<bool> switched;
};

TEST_F(AdRecognitionDialogTest, PlaybackStopsAndTheButtonFadesRunWhileTheDialogIsOpen) {
    PlayingTransport transport;
    transport.project = arrangement_;
    SetPlaybackServices(&transport);
    const bool animationsBefore = EnableGuiAnimations(false);
    int stopsSeen = -1;
    bool animating = false;
    EXPECT_EQ(Open([&](CCutCommercialDlg& dialog) {
                  stopsSeen = transport.stops;
                  animating = AreGuiAnimationsEnabled();
                  ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              }),
              IDCANCEL);
    EXPECT_EQ(stopsSeen, 1);  // stopped before the dialog showed
    EXPECT_TRUE(animating);
    EXPECT_FALSE(AreGuiAnimationsEnabled());  // the old setting is back
    // Nothing plays: nothing to stop.
    EXPECT_EQ(Open([](CCutCommercialDlg& dialog) { ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }),
              IDCANCEL);
    EXPECT_EQ(transport.stops, 1);
    EnableGuiAnimations(animationsBefore);
    SetPlaybackServices(nullptr);
}

TEST_F(AdRecognitionDialogTest, TheActionsOnOkExplainThemselvesInToolTips) {
    struct Case {
        int id;
        const char* text;  // null: no tool tip
    };
    const Case cases[] = {
        {ids::IDC_CUTCOM_CUT, "The video material will be cut at the located start and end point of the commercials."},
        {ids::IDC_CUTCOM_CUT_DELETE, "Commercials will be removed from the movie."},
        // Longer than the record's 80 characters: handed over by reference.
        {ids::IDC_CUTCOM_SELECT_ONLY,
         "As a result, the ad-markers can be moved into the Timeline and the blocks of advertisements can be deleted."},
        {ids::IDC_CUTCOM_WHOLE_MOVIE, nullptr},
        {ids::IDC_CUTCOM_PERFORM, nullptr},
    };
    Open([&](CCutCommercialDlg& dialog) {
        for (const Case& c : cases) {
            HWND control = ::GetDlgItem(dialog.m_hWnd, c.id);
            ASSERT_NE(control, nullptr) << c.id;
            NMTTDISPINFO info{};
            info.hdr = NMHDR{nullptr, reinterpret_cast<UINT_PTR>(control), TTN_NEEDTEXT};
            info.uFlags = TTF_IDISHWND;
            info.lpszText = info.szText;
            ::SendMessage(dialog.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
            EXPECT_EQ(std::string(info.lpszText), c.text != nullptr ? c.text : "") << c.id;
        }
        // A tool named by an id, not a window, gets nothing.
        NMTTDISPINFO byId{};
        byId.hdr = NMHDR{nullptr, static_cast<UINT_PTR>(ids::IDC_CUTCOM_CUT), TTN_NEEDTEXT};
        byId.lpszText = byId.szText;
        ::SendMessage(dialog.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&byId));
        EXPECT_STREQ(byId.lpszText, "");
        ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

TEST_F(AdRecognitionDialogTest, TheEffectPagesAreSwitchedOnAtOpeningAndOffForTheBlackValuePick) {
    SampleBase* base = GetSampleBase();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->sb_EffectPageCenter, nullptr);
    SwitchedPage first, second;
    base->sb_EffectPageCenter->Register(&first);
    base->sb_EffectPageCenter->Register(&second);
    FakeAppServices app;
    SetAppServices(&app);
    const int result = Open([&](CCutCommercialDlg& dialog) {
        EXPECT_EQ(first.switched, std::vector<bool>{true});
        // Asked first; OK starts the pick, which closes the dialog.
        requesters_.Script(RequesterAction::Press(1));
        dialog.OnGetBlackValue();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(frames_.picks, 1);
    EXPECT_EQ(first.switched, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.switched, (std::vector<bool>{true, false}));
    base->sb_EffectPageCenter->Unregister(&first);
    base->sb_EffectPageCenter->Unregister(&second);
    SetAppServices(nullptr);
}

}  // namespace
}  // namespace commercial_test
