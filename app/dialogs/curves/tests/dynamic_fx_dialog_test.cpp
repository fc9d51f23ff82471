// The dynamic effects dialog as a real modeless window over a real project:
// it opens for a track of the current project (and for nothing else), lists
// the classes and effects of the curve table, switches the track's curves on
// and off with undo steps, writes the value at the play cursor from the
// slider and from typed text (out of range: message, value kept), resets to
// the table default on a double click, runs its curve buttons and the space
// key, and closes with the project and as the track's state asks.
#include "app/dialogs/curves/dynamic_fx_dialog.h"
#include "app/dialogs/curves/rubber_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "app_dialogs_resource_ids.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/envelope_generator.h"
#include "model/records/rubber_list_entry.h"
#include "model/markers/play_cursor.h"
#include "model/records/project_services.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/app.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window.h"

namespace dynamic_fx_dialog_test {

namespace ids = app_dialogs_ids;
using Hit = CDynamicFXDlg::Hit;

class Host : public IDynamicFxServices {
public:
    ProjektInfo* GetCurrentPI() override { return current; }
    CWnd* GetMainFrame() override { return frame; }
    bool IsPlaying(ProjektInfo*) override { return playing; }
    void RedrawTrack(ProjektInfo*, SampleInfo* track) override { redrawn.push_back(track); }
    void RefreshVideoPreview(ProjektInfo*) override { ++previews; }
    bool ToggleProjectPlayback(ProjektInfo*) override {
        ++toggles;
        return true;
    }
    ProjektInfo* current = nullptr;
    CWnd* frame = nullptr;
    bool playing = false;
    std::vector<SampleInfo*> redrawn;
    int previews = 0;
    int toggles = 0;
};

std::vector<std::string> g_messages;

class DynamicFxDialog : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("Effects.VIP");
        p.pp_TrackCount = 3;
        pi_ = CreateProjekt(&p, 0);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_Size = 100000;
        // The range markers the play cursor moves with.
        ASSERT_NE(SetCursorEntry(pi_, nullptr, MARKER_START, 0, 0), nullptr);
        ASSERT_NE(SetCursorEntry(pi_, nullptr, MARKER_END, pi_->pi_Size, 0), nullptr);
        plat::desktop::RegisterStandardControls();
        frameHwnd_ = ::CreateWindowEx(0, "Static", "Main", WS_POPUP, 0, 0, 1200, 800, nullptr, nullptr, nullptr,
                                      nullptr);
        ASSERT_NE(frameHwnd_, nullptr);
        frame_.Attach(frameHwnd_);
        host_.current = pi_;
        host_.frame = &frame_;
        SetDynamicFxServices(&host_);
        AfxSetMessageBoxHandler([](const char* text, UINT, UINT) {
            g_messages.push_back(text);
            return IDOK;
        });
        plat::clock::UseVirtual(true);
    }
    void TearDown() override {
        CloseDynamicFxDialog();
        plat::clock::UseVirtual(false);
        AfxSetMessageBoxHandler({});
        g_messages.clear();
        SetDynamicFxServices(nullptr);
        frame_.Detach();
        ::DestroyWindow(frameHwnd_);
        ProjektFixture::TearDown();
    }
    CDynamicFXDlg* Open(int32_t index) {
        ShowTrackDynamicFxDialog(index);
        return GetDynamicFxDialog();
    }
    static std::vector<std::string> Items(CListCtrl& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(static_cast<const char*>(list.GetItemText(i, 0)));
        return out;
    }
    static int Find(CListCtrl& list, const char* text) {
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (std::string(static_cast<const char*>(list.GetItemText(i, 0))) == text) return i;
        return -1;
    }
    static bool CheckedItem(CListCtrl& list, int i) { return (list.GetItemState(i, LVIS_STATEIMAGEMASK) >> 12) == 2; }
    static std::string Text(CDynamicFXDlg* d, int id) {
        char text[256] = {};
        ::GetWindowText(::GetDlgItem(d->GetSafeHwnd(), id), text, sizeof text);
        return text;
    }
    // A key or character as the program's loop hands it over: first to the
    // dialog's PreTranslateMessage, then to the window.
    static void Key(CDynamicFXDlg* d, HWND target, UINT message, WPARAM key) {
        MSG msg{};
        msg.hwnd = target;
        msg.message = message;
        msg.wParam = key;
        if (!d->PreTranslateMessage(&msg)) ::DispatchMessage(&msg);
    }
    static void Type(CDynamicFXDlg* d, const char* text) {
        HWND edit = ::GetDlgItem(d->GetSafeHwnd(), ids::IDC_DYNFX_VALUE);
        ::SetWindowText(edit, text);
        Key(d, edit, WM_KEYDOWN, VK_RETURN);
    }
    // Shows the class named `name` and clicks the label of effect `effect`.
    static void Pick(CDynamicFXDlg* d, const char* className, const char* effect) {
        CTreeCtrl& tree = d->ClassTree();
        for (HTREEITEM i = tree.GetRootItem(); i != nullptr; i = tree.GetNextItem(i, TVGN_NEXTVISIBLE))
            if (std::string(static_cast<const char*>(tree.GetItemText(i))) == className) tree.SelectItem(i);
        const int item = Find(d->AvailableList(), effect);
        ASSERT_GE(item, 0) << effect;
        d->ClickAvailable(item, Hit::kLabel);
    }
    int32_t ValueAtCursor(SampleInfo* track, int32_t id) {
        return GetTrackCurveValueAt(pi_, track, GetPlayCursorPosition(pi_), id);
    }

    ProjektInfo* pi_ = nullptr;
    HWND frameHwnd_ = nullptr;
    CWnd frame_;
    Host host_;
};

TEST_F(DynamicFxDialog, OpensForATrackOfTheCurrentProjectOnly) {
    EXPECT_EQ(Open(3), nullptr);  // no such track
    EXPECT_EQ(Open(-1), nullptr);
    host_.current = nullptr;
    EXPECT_EQ(Open(0), nullptr);  // no project
    host_.current = pi_;
    host_.frame = nullptr;
    EXPECT_EQ(Open(0), nullptr);  // no main frame
    host_.frame = &frame_;
    SampleInfo* track = GetTrack(pi_, 1);
    EXPECT_EQ(track->si_TrackFlags & kTrackEffectsOn, 0u);

    CDynamicFXDlg* d = Open(1);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(::IsWindowVisible(d->GetSafeHwnd()));
    EXPECT_EQ(d->Track(), track);
    EXPECT_NE(track->si_TrackFlags & kTrackEffectsOn, 0u);
    EXPECT_EQ(Text(d, ids::IDC_DYNFX_CAPTION), "Dynamic Effects: Track 2");
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d->GetSafeHwnd(), ids::IDC_DYNFX_DRAW)));
    EXPECT_EQ(GetMouseMode(), MouseModeFromCommand(kMouseCommandIntelligent));
    RECT frame;
    RECT dialog;
    ::GetWindowRect(frameHwnd_, &frame);
    ::GetWindowRect(d->GetSafeHwnd(), &dialog);
    EXPECT_EQ(dialog.right, frame.right);

    // Six classes; "Audio" comes first and shows its effects in table order.
    EXPECT_EQ(d->ClassTree().GetCount(), 6u);
    EXPECT_EQ(Items(d->AvailableList()), (std::vector<std::string>{"Volume", "Distortion", "AUX 1", "AUX 2",
                                                                    "Smooth Filter", "Sharp Filter", "Panorama"}));
    EXPECT_EQ(d->ActiveList().GetItemCount(), 0);
    EXPECT_EQ(d->SliderValue(), 32767);
    EXPECT_EQ(Text(d, ids::IDC_DYNFX_VALUE), "32767");
    // A "Video" class with children empties the list; "Color control" fills it.
    Pick(d, "Color control", "Selective brightness (Gamma)");
    EXPECT_EQ(d->AvailableList().GetItemCount(), 11);

    EXPECT_TRUE(IsDynamicFxDialogOpenForTrack(nullptr));
    EXPECT_TRUE(IsDynamicFxDialogOpenForTrack(track));
    EXPECT_FALSE(IsDynamicFxDialogOpenForTrack(GetTrack(pi_, 0)));
    // Opening for another track replaces the dialog.
    SwitchDynamicFxDialogToTrack(GetTrack(pi_, 2));
    ASSERT_NE(GetDynamicFxDialog(), nullptr);
    EXPECT_EQ(GetDynamicFxDialog()->Track(), GetTrack(pi_, 2));
    // A track moved in the list keeps its old number: its place counts.
    GetTrack(pi_, 0)->si_TrackNumber = 2;
    SwitchDynamicFxDialogToTrack(GetTrack(pi_, 0));
    ASSERT_NE(GetDynamicFxDialog(), nullptr);
    EXPECT_EQ(GetDynamicFxDialog()->Track(), GetTrack(pi_, 0));
}

TEST_F(DynamicFxDialog, SwitchesCurvesOnAndOffWithUndoSteps) {
    CDynamicFXDlg* d = Open(0);
    ASSERT_NE(d, nullptr);
    SampleInfo* track = d->Track();
    CListCtrl& available = d->AvailableList();
    CListCtrl& active = d->ActiveList();
    const int32_t undo = pi_->pi_UndoCount;

    d->ClickAvailable(Find(available, "AUX 1"), Hit::kCheckBox);  // on with its check box
    d->ClickAvailable(Find(available, "Volume"), Hit::kLabel);     // on with its label
    EXPECT_TRUE(MasterFXIsActive(track, 4));
    EXPECT_TRUE(MasterFXIsActive(track, 0));
    EXPECT_EQ(Items(active), (std::vector<std::string>{"Volume", "AUX 1"}));  // table order
    EXPECT_EQ(GetEditedTrackCurve(track), 0);
    EXPECT_TRUE(CheckedItem(available, Find(available, "Volume")));
    EXPECT_EQ(active.GetItemState(Find(active, "Volume"), LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(pi_->pi_UndoCount, undo + 2);
    EXPECT_FALSE(host_.redrawn.empty());

    // Off in the active list: the other effect keeps its check mark.
    d->ClickActive(Find(active, "Volume"), Hit::kCheckBox);
    EXPECT_FALSE(MasterFXIsActive(track, 0));
    EXPECT_EQ(Items(active), (std::vector<std::string>{"AUX 1"}));
    EXPECT_TRUE(CheckedItem(active, 0));
    EXPECT_FALSE(CheckedItem(available, Find(available, "Volume")));
    EXPECT_TRUE(CheckedItem(available, Find(available, "AUX 1")));
    EXPECT_EQ(GetEditedTrackCurve(track), -1);
    EXPECT_EQ(pi_->pi_UndoCount, undo + 3);

    // A label click in the active list edits that curve; a click on nothing edits none.
    d->ClickActive(0, Hit::kLabel);
    EXPECT_EQ(GetEditedTrackCurve(track), 4);
    d->ClickAvailable(-1, Hit::kNothing);
    EXPECT_EQ(GetEditedTrackCurve(track), -1);
    EXPECT_EQ(available.GetSelectedCount(), 0u);
    EXPECT_EQ(active.GetSelectedCount(), 0u);

    // Off with the check box in the available list.
    d->ClickAvailable(Find(available, "AUX 1"), Hit::kCheckBox);
    EXPECT_FALSE(MasterFXIsActive(track, 4));
    EXPECT_EQ(active.GetItemCount(), 0);
}

// The mouse on the real lists: a click on an item's check box or on its label.
TEST_F(DynamicFxDialog, MouseClicksOnCheckBoxesAndLabels) {
    CDynamicFXDlg* d = Open(0);
    ASSERT_NE(d, nullptr);
    SampleInfo* track = d->Track();
    auto click = [](CListCtrl& list, int item, bool onCheckBox) {
        RECT r{};
        ASSERT_TRUE(list.GetItemRect(item, &r, LVIR_BOUNDS));
        const LPARAM at = MAKELPARAM(r.left + (onCheckBox ? 4 : 40), (r.top + r.bottom) / 2);
        ::SendMessage(list.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessage(list.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
    };
    CListCtrl& available = d->AvailableList();
    click(available, Find(available, "AUX 1"), true);
    EXPECT_TRUE(MasterFXIsActive(track, 4));
    EXPECT_TRUE(CheckedItem(available, Find(available, "AUX 1")));
    click(available, Find(available, "Volume"), false);
    EXPECT_TRUE(MasterFXIsActive(track, 0));
    EXPECT_EQ(GetEditedTrackCurve(track), 0);
    EXPECT_EQ(Items(d->ActiveList()), (std::vector<std::string>{"Volume", "AUX 1"}));
    // The check box in the active list switches the curve off.
    click(d->ActiveList(), 1, true);
    EXPECT_FALSE(MasterFXIsActive(track, 4));
    EXPECT_EQ(Items(d->ActiveList()), (std::vector<std::string>{"Volume"}));
}

TEST_F(DynamicFxDialog, TypedValuesSetTheCurveAtThePlayCursor) {
    CDynamicFXDlg* d = Open(0);
    ASSERT_NE(d, nullptr);
    SampleInfo* track = d->Track();
    SetPlayCursorPosition(pi_, 20000, 0, 0);
    ASSERT_EQ(GetPlayCursorPosition(pi_), 20000);

    Type(d, "40");  // no edited curve: the slider asks for one
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "None of the active effect curves are selected.");

    Pick(d, "Size/position", "X-pos.");
    ASSERT_EQ(GetEditedTrackCurve(track), 6);
    Type(d, "40");
    EXPECT_EQ(ValueAtCursor(track, 6), 40);
    EXPECT_EQ(track->si_TrackCurves[6].tec_PointCount, 1);
    EXPECT_EQ(Text(d, ids::IDC_DYNFX_VALUE), "40");

    for (const char* bad : {"-40000", "32768", "12x", ""}) {
        SCOPED_TRACE(bad);
        g_messages.clear();
        Type(d, bad);
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(g_messages[0], "Please insert a value between -32768 and 32767!");
        EXPECT_EQ(Text(d, ids::IDC_DYNFX_VALUE), "40");  // the old text returns
        EXPECT_EQ(ValueAtCursor(track, 6), 40);
    }

    // The edit drops letters; Escape restores the text.
    HWND edit = ::GetDlgItem(d->GetSafeHwnd(), ids::IDC_DYNFX_VALUE);
    ::SetWindowText(edit, "");
    for (char c : std::string("-1a2")) Key(d, edit, WM_CHAR, static_cast<unsigned char>(c));
    EXPECT_EQ(Text(d, ids::IDC_DYNFX_VALUE), "-12");
    Key(d, edit, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(Text(d, ids::IDC_DYNFX_VALUE), "40");

    // Another cursor position: a second point; the first keeps its value.
    SetRangeCursors(pi_, 60000, pi_->pi_Size);
    ASSERT_EQ(GetPlayCursorPosition(pi_), 60000);
    Type(d, "-300");
    EXPECT_EQ(ValueAtCursor(track, 6), -300);
    EXPECT_EQ(GetTrackCurveValueAt(pi_, track, 20000, 6), 40);
    EXPECT_EQ(track->si_TrackCurves[6].tec_PointCount, 2);
}

TEST_F(DynamicFxDialog, ADoubleClickOnTheSliderResetsToTheTableDefault) {
    CDynamicFXDlg* d = Open(0);
    ASSERT_NE(d, nullptr);
    SampleInfo* track = d->Track();
    SetPlayCursorPosition(pi_, 5000, 0, 0);
    struct Case {
        const char* className;
        const char* effect;
        int32_t id;
        int32_t level;
    } cases[] = {{"Audio", "Volume", 0, 32767}, {"2D Effects", "Lense", 18, -32768}, {"Size/position", "X-pos.", 6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Pick(d, c.className, c.effect);
        ASSERT_EQ(GetEditedTrackCurve(track), c.id);
        Type(d, "1234");
        ASSERT_EQ(ValueAtCursor(track, c.id), 1234);
        plat::clock::Advance(1000);
        // One press is no click; a second within 400 ms is.
        ASSERT_TRUE(d->SliderPress(-1));
        d->SliderRelease();
        EXPECT_EQ(ValueAtCursor(track, c.id), 1234);
        plat::clock::Advance(100);
        ASSERT_TRUE(d->SliderPress(-1));
        d->SliderRelease();
        EXPECT_EQ(ValueAtCursor(track, c.id), c.level);
        EXPECT_EQ(Text(d, ids::IDC_DYNFX_VALUE), std::to_string(c.level));
        EXPECT_EQ(track->si_TrackCurves[c.id].tec_PointCount, 1);
    }
    // While playing a double click does not reset: the press writes at once.
    host_.playing = true;
    plat::clock::Advance(1000);
    ASSERT_TRUE(d->SliderPress(-1));
    d->SliderRelease();
    plat::clock::Advance(100);
    ASSERT_TRUE(d->SliderPress(32767 - 77));
    d->SliderRelease();
    EXPECT_EQ(ValueAtCursor(track, 6), 77);
}

TEST_F(DynamicFxDialog, CurveButtonsAndTheSpaceKey) {
    CDynamicFXDlg* d = Open(0);
    ASSERT_NE(d, nullptr);
    SampleInfo* track = d->Track();
    const HWND hwnd = d->GetSafeHwnd();
    auto click = [&](int id) { ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    SetPlayCursorPosition(pi_, 1000, 0, 0);

    // Without an edited curve the buttons do nothing.
    InsertTrackCurveNode(track, 500, 900, 9);
    click(ids::IDC_DYNFX_DELETE);
    click(ids::IDC_DYNFX_INVERT);
    click(ids::IDC_DYNFX_RHYTHMIC);
    EXPECT_EQ(track->si_TrackCurves[9].tec_PointCount, 1);
    EXPECT_TRUE(g_messages.empty());

    Pick(d, "Size/position", "Width");
    Type(d, "2500");
    const int32_t undo = pi_->pi_UndoCount;
    click(ids::IDC_DYNFX_INVERT);
    EXPECT_EQ(ValueAtCursor(track, 9), -2500);
    EXPECT_EQ(d->SliderValue(), -2500);
    click(ids::IDC_DYNFX_DELETE);
    EXPECT_EQ(track->si_TrackCurves[9].tec_PointCount, 0);
    EXPECT_EQ(d->SliderValue(), GetTrackCurveDefault(track, 9));
    EXPECT_EQ(pi_->pi_UndoCount, undo + 2);

    Key(d, ::GetDlgItem(hwnd, ids::IDC_DYNFX_TREE), WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(host_.toggles, 1);
}

// "Rhythmic curve..." opens the curve generator; what it confirms fills the
// edited curve over the arrangement in one undo step. The envelope scanned
// from a track without audio says so and changes nothing; Cancel changes nothing.
TEST_F(DynamicFxDialog, RhythmicCurveFillsTheEditedCurveFromTheGenerator) {
    CDynamicFXDlg* d = Open(0);
    ASSERT_NE(d, nullptr);
    SampleInfo* track = d->Track();
    const HWND hwnd = d->GetSafeHwnd();
    pi_->pi_Periods = 48000;
    pi_->pi_BPM = 120.0;
    CCreateRubberDialog::ForgetRememberedSettings();
    Pick(d, "Size/position", "Width");
    InsertTrackCurveNode(track, 500, 900, 9);
    // Each generator dialog that opens gets the clicks of one step.
    static std::vector<std::vector<std::pair<int, bool>>> steps;  // (id, a button of the dialog itself)
    static std::set<HWND> seen;
    const auto hook = ::SetWindowsHookEx(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const HWND w = reinterpret_cast<HWND>(wParam);
            if (code == HCBT_ACTIVATE && seen.insert(w).second && !steps.empty() &&
                ::GetDlgItem(w, ids::IDC_RUBBER_RECTANGLE) != nullptr) {
                for (const auto& [id, command] : steps.front()) {
                    if (command)
                        ::PostMessage(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                    else
                        ::PostMessage(::GetDlgItem(w, id), BM_CLICK, 0, 0);
                }
                steps.erase(steps.begin());
            }
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, 0);
    const auto points = [&] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[9].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.emplace_back(p->rle_StartZeit, p->rle_Upper);
        return out;
    };
    const auto click = [&] { ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(ids::IDC_DYNFX_RHYTHMIC, BN_CLICKED), 0); };

    const int32_t undo = pi_->pi_UndoCount;
    steps = {{{ids::IDC_RUBBER_RECTANGLE, false}, {ids::IDC_RUBBER_QUARTER, false}, {IDOK, true}}};
    click();
    // Quarters of 24000 samples over the 100000 of the arrangement: a square wave.
    const int32_t lo = RhythmicLevel(0), hi = RhythmicLevel(100);
    std::vector<std::pair<int32_t, int32_t>> want;
    for (int32_t s = 0; s < 100000; s += 24000)
        for (auto [at, level] : {std::pair{s, lo}, {s + 11998, lo}, {s + 11999, hi}, {s + 23999, hi}}) want.emplace_back(at, level);
    EXPECT_EQ(points(), want);
    EXPECT_EQ(pi_->pi_UndoCount, undo + 1);
    EXPECT_EQ(d->SliderValue(), GetTrackCurveValueAt(pi_, track, GetPlayCursorPosition(pi_), 9));

    steps = {{{ids::IDC_RUBBER_SCAN, false}, {IDOK, true}}};
    click();
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("no audio"), std::string::npos);
    EXPECT_EQ(points(), want);
    steps = {{{IDCANCEL, true}}};
    click();
    EXPECT_EQ(points(), want);
    EXPECT_EQ(pi_->pi_UndoCount, undo + 1);
    ::UnhookWindowsHookEx(hook);
    steps.clear();
    seen.clear();
    CCreateRubberDialog::ForgetRememberedSettings();
}

TEST_F(DynamicFxDialog, ClosingKeepsTheEffectsBitOnlyWithActiveCurves) {
    SampleInfo* track = GetTrack(pi_, 0);
    CDynamicFXDlg* d = Open(0);
    ASSERT_NE(d, nullptr);
    const int32_t changes = pi_->pi_ChangeCount;
    ::SendMessage(d->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(ids::IDC_DYNFX_CLOSE, BN_CLICKED), 0);
    EXPECT_EQ(GetDynamicFxDialog(), nullptr);
    EXPECT_EQ(track->si_TrackFlags & kTrackEffectsOn, 0u);
    EXPECT_GT(pi_->pi_ChangeCount, changes);

    d = Open(0);
    ASSERT_NE(d, nullptr);
    d->ClickAvailable(Find(d->AvailableList(), "Panorama"), Hit::kCheckBox);
    ::SendMessage(d->GetSafeHwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(GetDynamicFxDialog(), nullptr);
    EXPECT_NE(track->si_TrackFlags & kTrackEffectsOn, 0u);
    EXPECT_TRUE(MasterFXIsActive(track, 30));

    // The project's closing: another project or an object keeps the dialog.
    ASSERT_NE(Open(0), nullptr);
    ProjektParams p = VirtualParams("Other.VIP");
    ProjektInfo* other = CreateProjekt(&p, 0);
    CloseDynamicFxDialogFor(other, nullptr);
    EXPECT_NE(GetDynamicFxDialog(), nullptr);
    auto object = std::make_unique<PlayListEntry>();
    CloseDynamicFxDialogFor(pi_, object.get());
    EXPECT_NE(GetDynamicFxDialog(), nullptr);
    CloseDynamicFxDialogFor(nullptr, nullptr);
    EXPECT_EQ(GetDynamicFxDialog(), nullptr);
    ASSERT_NE(Open(0), nullptr);
    CloseDynamicFxDialogFor(pi_, nullptr);
    EXPECT_EQ(GetDynamicFxDialog(), nullptr);
}

// The program answers the model's question with CloseDynamicFxDialogFor:
// deleting the project the dialog shows closes it before the tracks go.
class ClosingHost : public IProjectServices {
public:
    void CloseDynamicFxDialogFor(ProjektInfo* pi, PlayListEntry* ple) override { ::CloseDynamicFxDialogFor(pi, ple); }
};

TEST_F(DynamicFxDialog, DeletingTheShownProjectClosesTheDialog) {
    ClosingHost projects;
    SetProjectServices(&projects);
    ProjektParams p = VirtualParams("Deleted.VIP");
    p.pp_TrackCount = 2;
    ProjektInfo* doomed = CreateProjekt(&p, 0);
    ASSERT_NE(doomed, nullptr);
    host_.current = doomed;
    ASSERT_NE(Open(1), nullptr);
    DeleteProjekt(pi_);  // another project: the dialog stays
    pi_ = nullptr;
    EXPECT_NE(GetDynamicFxDialog(), nullptr);
    DeleteProjekt(doomed);
    EXPECT_EQ(GetDynamicFxDialog(), nullptr);
    SetProjectServices(nullptr);
}

// The object whose curves are being edited is found over all tracks by its flag.
class CurveEditObject : public query_test::QueryFixture {};

TEST_F(CurveEditObject, IsTheFirstFlaggedObjectOfAnyTrack) {
    EXPECT_EQ(FindObjectWithCurveEditFlag(nullptr), nullptr);
    Add(0, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* flagged = Add(3, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* later = Add(4, 0, 1000, SI_FLAG_VIDEO);
    EXPECT_EQ(FindObjectWithCurveEditFlag(movie_), nullptr);
    later->ple_Flags |= 0x40000000;
    flagged->ple_Flags |= 0x40000000;
    EXPECT_EQ(FindObjectWithCurveEditFlag(movie_), flagged);
    flagged->ple_ExtFlags |= 0x40000000;  // the transition mark is another word
    flagged->ple_Flags &= ~0x40000000u;
    EXPECT_EQ(FindObjectWithCurveEditFlag(movie_), later);
}

}  // namespace dynamic_fx_dialog_test
