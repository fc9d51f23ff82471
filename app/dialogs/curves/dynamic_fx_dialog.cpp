/*
 * Runs the modeless dialog that edits the effect curves of one track. A tree of effect classes
 * fills the list of available effects, and a second list holds those active on the track; clicks
 * in either list switch effects on or off and choose the edited curve. That choice is kept with
 * the track, and the slider and value field read and change the chosen curve at the play cursor.
 * Playback state, redrawing and the preview go through a replaceable services object. One dialog
 * exists at a time: showing creates it, installs the check box pictures and then fills the
 * controls, and closing deletes it.
 */
#include "app/dialogs/curves/dynamic_fx_dialog.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/dialogs/curves/rubber_dialogs.h"
#include "app_dialogs_resource_ids.h"
#include "core/text/string_table.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "engine/video/effectvalues/resize_values.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_generator.h"
#include "model/markers/play_cursor.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/app.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"

namespace ids = app_dialogs_ids;
using bwds_compat::EffectCurveTableRow;
using bwds_compat::GetEffectCurveTableRow;
using bwds_compat::GetEffectCurveTableSize;

// ---- Services ----

ProjektInfo* IDynamicFxServices::GetCurrentPI() { return ArrangerServices().GetCurrentPI(); }
CWnd* IDynamicFxServices::GetMainFrame() { return AfxGetMainWnd(); }
bool IDynamicFxServices::IsPlaying(ProjektInfo* pi) { return ArrangerServices().IsPlaying(pi, 0); }
// Bit 0 set: the arrangement without the preview frame.
void IDynamicFxServices::RedrawTrack(ProjektInfo* pi, SampleInfo*) { ArrangerServices().RedrawArrangement(pi, 1); }
void IDynamicFxServices::RefreshVideoPreview(ProjektInfo* pi) {
    ArrangerServices().DrawPreviewFrame(pi, GetPlayCursorPosition(pi), false);
}

namespace {

IDynamicFxServices g_dynFxDefaultServices;
// Never null: SetDynamicFxServices puts the default object back when it is given null, so
// DynamicFxServices can dereference the pointer unchecked.
std::atomic<IDynamicFxServices*> g_dynFxServices{&g_dynFxDefaultServices};
// Does not own the dialog. ShowTrackDynamicFxDialog sets it and PostNcDestroy clears it just
// before the dialog deletes itself.
CDynamicFXDlg* g_dynFxDialog = nullptr;

// The first six rows of the effect curve table are the classes shown in the tree; loops over
// effects start at this row.
constexpr int kDynFxClassRows = 6;
// Position and value run in opposite directions: position = 32767 - value. Position 0 is the value
// 32767, and position 65535 is -32768.
constexpr int kDynFxSliderMax = 0xFFFF;
// Two slider presses less than this many milliseconds apart reset the curve point to the effect's
// default level, unless the project is playing.
constexpr uint32_t kDynFxRealClickMs = 400;
constexpr uint32_t kObjectCurveEditFlag = 0x40000000;

bool IsDynFxEffectRow(const EffectCurveTableRow& row) { return row.parent >= 200 || row.parent == 209; }

// Gives the part of the program string before its first line break, or an empty string if there is
// no such string. ShowTreeItem compares these shortened names, so tree texts must be made by this
// function too.
std::string DynFxName(long stringId) {
    const char* text = FindProgramString(stringId);
    std::string s = text != nullptr ? text : "";
    if (size_t nl = s.find('\n'); nl != std::string::npos) s.resize(nl);
    return s;
}

// Searches the effect rows only, so the id of a class gives null. The pointer refers to the table
// itself.
const EffectCurveTableRow* DynFxRowOfEffect(int32_t id) {
    for (int32_t r = kDynFxClassRows; r < GetEffectCurveTableSize(); ++r)
        if (GetEffectCurveTableRow(r).id == id) return &GetEffectCurveTableRow(r);
    return nullptr;
}

// Counts the position by walking the project's track list and does not look at si_TrackNumber. The
// result -1 also serves SetEditedCurve as the sign that the track is not in the list.
int32_t DynFxTrackIndex(ProjektInfo* pi, SampleInfo* track) {
    int32_t i = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++i)
        if (t == track) return i;
    return -1;
}

void ShowDynFxMessage(long textId, long captionId) {
    std::string text = FindProgramString(textId);
    (void)captionId;
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

IDynamicFxServices& DynamicFxServices() { return *g_dynFxServices.load(); }
// Stores the bare pointer, so the caller's object must outlive its use here; null returns to the
// default services.
void SetDynamicFxServices(IDynamicFxServices* host) { g_dynFxServices.store(host != nullptr ? host : &g_dynFxDefaultServices); }

// ---- The dialog ----

BEGIN_MESSAGE_MAP(CDynamicFXDlg, CDialog)
    ON_WM_CLOSE()
    ON_WM_ACTIVATE()
    AFX_WM(WM_VSCROLL, self->OnVScroll(LOWORD(wParam), HIWORD(wParam), nullptr); return true;)
    ON_NOTIFY(NM_CLICK, ids::IDC_DYNFX_TREE, OnTreeClick)
    ON_NOTIFY(TVN_SELCHANGED, ids::IDC_DYNFX_TREE, OnTreeSelChanged)
    ON_NOTIFY(NM_CLICK, ids::IDC_DYNFX_EFFECT_LIST, OnAvailableClick)
    ON_NOTIFY(NM_CLICK, ids::IDC_DYNFX_ACTIVE_LIST, OnActiveClick)
    ON_BN_CLICKED(ids::IDC_DYNFX_DELETE, OnDeleteCurve)
    ON_BN_CLICKED(ids::IDC_DYNFX_INVERT, OnInvertCurve)
    ON_BN_CLICKED(ids::IDC_DYNFX_RHYTHMIC, OnRhythmicCurve)
    ON_BN_CLICKED(ids::IDC_DYNFX_STANDARD, OnStandardMode)
    ON_BN_CLICKED(ids::IDC_DYNFX_CLOSE, OnCloseButton)
    ON_CONTROL(EN_KILLFOCUS, ids::IDC_DYNFX_VALUE, CommitTypedValue)
END_MESSAGE_MAP()

CDynamicFXDlg::CDynamicFXDlg(ProjektInfo* pi, SampleInfo* track) : pi_(pi), track_(track) {}

// Only binds the controls and sets the mode. The lists are filled later by
// ShowTrackDynamicFxDialog, once the check box pictures are installed.
BOOL CDynamicFXDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    tree_.SubclassDlgItem(ids::IDC_DYNFX_TREE, this);
    available_.SubclassDlgItem(ids::IDC_DYNFX_EFFECT_LIST, this);
    active_.SubclassDlgItem(ids::IDC_DYNFX_ACTIVE_LIST, this);
    slider_.SubclassDlgItem(ids::IDC_DYNFX_SLIDER, this);
    // The mode buttons stay hidden: the dialog works in standard mode only.
    for (int id : {ids::IDC_DYNFX_STANDARD, ids::IDC_DYNFX_DRAW})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    CheckStandardMode();
    OnStandardMode();
    return TRUE;
}

// The window's last step, in which the object deletes itself. No caller may use the dialog pointer
// once DestroyWindow has returned. Clearing the global pointer here also tells
// ShowTrackDynamicFxDialog that a failed Create has already deleted the object.
void CDynamicFXDlg::PostNcDestroy() {
    if (checkImages_ != nullptr) ::ImageList_Destroy(checkImages_);
    if (g_dynFxDialog == this) g_dynFxDialog = nullptr;
    delete this;
}

BOOL CDynamicFXDlg::PreTranslateMessage(MSG* msg) {
    // Tested before the edit field is looked at, so the space bar toggles playback even while a
    // value is being typed.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
        DynamicFxServices().ToggleProjectPlayback(pi_);
        return TRUE;
    }
    CWnd* edit = GetDlgItem(ids::IDC_DYNFX_VALUE);
    if (edit != nullptr && msg->hwnd == edit->GetSafeHwnd()) {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            CommitTypedValue();
            return TRUE;
        }
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            // Escape drops the typed text by writing the slider's current value back.
            ShowValueText();
            return TRUE;
        }
        if (msg->message == WM_CHAR) {
            const auto c = static_cast<unsigned char>(msg->wParam);
            // Lets through digits, the minus sign and control characters below 0x20, so that
            // Backspace and the clipboard keys still work. Pasted text does not pass this filter;
            // CommitTypedValue checks the whole text.
            if (c >= 0x20 && c != '-' && !std::isdigit(c)) return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

// Return and Escape belong to the edit (PreTranslateMessage); the dialog itself closes only by Close.
void CDynamicFXDlg::OnOK() {}
// Escape pressed while the focus is outside the value field arrives here and closes the dialog.
void CDynamicFXDlg::OnCancel() { OnClose(); }
void CDynamicFXDlg::OnCloseButton() { OnClose(); }

void CDynamicFXDlg::OnClose() {
    MarkProjektChanged(pi_);
    // Opening the dialog switched the track's effects on. If the track's effect flags equal a
    // freshly made, default set, the switch is taken back here.
    if (track_->si_EffectFlags.Equals(CEffFlags())) track_->si_TrackFlags &= ~kTrackEffectsOn;
    if (IsWindowVisible()) SetMouseMode(MouseModeFromCommand(kMouseCommandIntelligent));
    // Has to come last: destroying the window ends in PostNcDestroy, which deletes this object,
    // and the lines above still use its members.
    DestroyWindow();
}

void CDynamicFXDlg::OnActivate(UINT state, CWnd*, BOOL) {
    // The play cursor may have moved while another window was active, so the slider is read again
    // from the curve.
    if (state != WA_INACTIVE) RefreshSlider();
}

void CDynamicFXDlg::OnStandardMode() { SetMouseMode(MouseModeFromCommand(kMouseCommandIntelligent)); }

void CDynamicFXDlg::SetDrawMode(bool on) {
    if (!on) CheckStandardMode();
}

void CDynamicFXDlg::CheckStandardMode() {
    if (CWnd* w = GetDlgItem(ids::IDC_DYNFX_STANDARD)) w->SendMessage(BM_SETCHECK, BST_CHECKED);
    if (CWnd* w = GetDlgItem(ids::IDC_DYNFX_DRAW)) w->SendMessage(BM_SETCHECK, BST_UNCHECKED);
}

void CDynamicFXDlg::FillControls() {
    FillTree();
    FillActiveList();
    slider_.SetRange(0, kDynFxSliderMax);
    RefreshSlider();
}

// ---- Lists ----

// The check boxes of both lists: state pictures 1 (an empty box) and 2 (a
// ticked box), which the lists draw and hit-test left of each item.
void CDynamicFXDlg::InstallCheckBoxes() {
    constexpr int kSize = 13;
    // One bitmap of 26 by 13 pixels holds both pictures side by side, filled white; frame and tick
    // are then drawn in black.
    std::vector<uint32_t> pixels(size_t{2} * kSize * kSize, 0x00FFFFFF);
    for (int picture = 0; picture < 2; ++picture)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool frame = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
                // The tick: down from (3, 6) to (5, 8), then up to (9, 4).
                const bool tick = picture == 1 && ((x >= 3 && x <= 5 && y - x >= 3 && y - x <= 4) ||
                                                   (x >= 5 && x <= 9 && x + y >= 12 && x + y <= 13));
                // The row stride is 26 pixels and the second picture starts 13 pixels to the
                // right. The tick's pixel (3, 6) in picture 1 is therefore index 6 * 26 + 13 + 3 =
                // 172.
                if (frame || tick) pixels[size_t(y) * 2 * kSize + size_t(picture) * kSize + size_t(x)] = 0;
            }
    HBITMAP bitmap = ::CreateBitmap(2 * kSize, kSize, 1, 32, pixels.data());
    // Images count from 0 but state pictures from 1, because state 0 means no picture. Image 0 is
    // thus state 1, the empty box.
    checkImages_ = ::ImageList_Create(kSize, kSize, ILC_COLOR32, 2, 0);
    if (checkImages_ != nullptr && bitmap != nullptr) ::ImageList_Add(checkImages_, bitmap, nullptr);
    // The image list keeps its own copy of the pixels, so the bitmap can go.
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    for (CListCtrl* list : {&available_, &active_})
        list->SendMessage(LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(checkImages_));
}

bool CDynamicFXDlg::Checked(CListCtrl& list, int item) {
    // The state picture number sits in bits 12 to 15 of the item state: a ticked item has 0x2000,
    // which shifts down to 2. An item without a picture gives 0 and counts as not ticked.
    return (list.GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void CDynamicFXDlg::SetChecked(CListCtrl& list, int item, bool on) {
    list.SetItemState(item, INDEXTOSTATEIMAGEMASK(on ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// Gives -1 if the effect is not in the list, as happens in the available list while another class
// is shown. SelectOnly takes that result as it is.
int CDynamicFXDlg::FindItem(CListCtrl& list, int32_t id) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (static_cast<int32_t>(list.GetItemData(i)) == id) return i;
    return -1;
}

// Selects one item and deselects the rest; an item of -1 matches none and so clears the selection.
void CDynamicFXDlg::SelectOnly(CListCtrl& list, int item) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, i == item ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Adds a ticked entry for an effect and returns its index. The id must belong to an effect row,
// since its name is read from there, and must not be in the list yet, because duplicates are not
// looked for.
int CDynamicFXDlg::InsertActive(int32_t id, bool select) {
    // Table order, like a full rebuild would give.
    int at = 0;
    for (int32_t r = kDynFxClassRows; r < GetEffectCurveTableSize(); ++r) {
        const EffectCurveTableRow& row = GetEffectCurveTableRow(r);
        if (row.id == id) break;
        // Counts the listed effects that precede the new one in the table. With table order A, B,
        // C, D and a list of A and D, adding C stops at its row with at = 1, between the two.
        if (FindItem(active_, row.id) >= 0) ++at;
    }
    const int item = active_.InsertItem(LVIF_TEXT | LVIF_PARAM, at, DynFxName(DynFxRowOfEffect(id)->nameId).c_str(), 0, 0,
                                        0, id);
    SetChecked(active_, item, true);
    if (select) SelectOnly(active_, item);
    return item;
}

void CDynamicFXDlg::FillTree() {
    tree_.DeleteAllItems();
    for (int r = 0; r < kDynFxClassRows; ++r) {
        const EffectCurveTableRow& row = GetEffectCurveTableRow(r);
        HTREEITEM parent = TVI_ROOT;
        // Only earlier rows are searched, as only they have a tree item already. A class must
        // therefore stand after its parent in the table; otherwise it lands at the root.
        for (int p = 0; p < r; ++p)
            if (GetEffectCurveTableRow(p).id == row.parent) parent = classItems_[p];
        classItems_[r] = tree_.InsertItem(DynFxName(row.nameId).c_str(), parent);
        // Expanding works only once the parent has a child, hence after the insertion.
        if (parent != TVI_ROOT) tree_.Expand(parent, TVE_EXPAND);
    }
    HTREEITEM first = tree_.GetFirstVisibleItem();
    if (first == nullptr) first = tree_.GetRootItem();
    // An item with children shows no effects, so the selection steps down to its first child.
    if (first != nullptr && tree_.ItemHasChildren(first)) first = tree_.GetChildItem(first);
    tree_.SelectItem(first);
    ShowTreeItem(first);
}

// Rebuilds the available list for one tree item. Null or an item with children leaves the list
// empty. Since each call starts from an empty list, calling it twice for the same item, directly
// and through a selection notice, gives the same result.
void CDynamicFXDlg::ShowTreeItem(HTREEITEM item) {
    available_.DeleteAllItems();
    if (item == nullptr || tree_.ItemHasChildren(item)) return;
    const std::string text = static_cast<const char*>(tree_.GetItemText(item));
    int32_t classId = -1;
    // The tree items carry no id, so the class is found by its displayed name. Class names must
    // differ from one another; if two were equal, the later row would win.
    for (int r = 0; r < kDynFxClassRows; ++r)
        if (DynFxName(GetEffectCurveTableRow(r).nameId) == text) classId = GetEffectCurveTableRow(r).id;
    const int32_t edited = GetEditedTrackCurve(track_);
    for (int32_t r = kDynFxClassRows; r < GetEffectCurveTableSize(); ++r) {
        const EffectCurveTableRow& row = GetEffectCurveTableRow(r);
        if (row.parent != classId) continue;
        const int i = available_.InsertItem(LVIF_TEXT | LVIF_PARAM, available_.GetItemCount(),
                                            DynFxName(row.nameId).c_str(), 0, 0, 0, row.id);
        SetChecked(available_, i, MasterFXIsActive(track_, row.id));
        if (row.id == edited) available_.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }
}

// Rebuilds the active list from the track's state. Rows are visited in table order, so each
// InsertActive call appends. An edited curve that is not active gets no selection here.
void CDynamicFXDlg::FillActiveList() {
    active_.DeleteAllItems();
    const int32_t edited = GetEditedTrackCurve(track_);
    for (int32_t r = kDynFxClassRows; r < GetEffectCurveTableSize(); ++r) {
        const EffectCurveTableRow& row = GetEffectCurveTableRow(r);
        if (!IsDynFxEffectRow(row) || !MasterFXIsActive(track_, row.id)) continue;
        InsertActive(row.id, row.id == edited);
        if (row.id == edited) SetEditedCurve(row.id);
    }
}

// Makes a curve the edited one, with -1 for none. The redraw is left out if the track is no longer
// in the project's list, but the slider is refreshed either way.
void CDynamicFXDlg::SetEditedCurve(int32_t id) {
    SetEditedTrackCurve(track_, id);
    if (DynFxTrackIndex(pi_, track_) >= 0) DynamicFxServices().RedrawTrack(pi_, track_);
    RefreshSlider();
}

void CDynamicFXDlg::EditNothing() {
    SelectOnly(available_, -1);
    SelectOnly(active_, -1);
    SetEditedCurve(-1);
}

// The check box switches the effect on or off, while a click on the label switches it on if needed
// and makes it the edited curve. Both lists, the track's state and the edited curve change
// together here, so a new path has to update all of them.
void CDynamicFXDlg::ClickAvailable(int item, Hit hit) {
    if (hit == Hit::kNothing || item < 0 || item >= available_.GetItemCount()) {
        EditNothing();
        return;
    }
    const auto id = static_cast<int32_t>(available_.GetItemData(item));
    if (hit == Hit::kCheckBox) {
        if (Checked(available_, item)) {
            MasterFXSetPassive(track_, id);
            SetChecked(available_, item, false);
            RecordUndo();
            if (int a = FindItem(active_, id); a >= 0) active_.DeleteItem(a);
            EditNothing();
        } else if (MasterFXIsActive(track_, id)) {
            // The box is empty although the track has the effect active: list and track disagree,
            // so this is only traced and nothing changes.
            TraceLine("strange1\n");
        } else {
            MasterFXSetActive(track_, id);
            SetChecked(available_, item, true);
            RecordUndo();
            InsertActive(id, true);
            SelectOnly(available_, item);
            SetEditedCurve(id);
        }
        return;
    }
    if (!Checked(available_, item)) {
        if (MasterFXIsActive(track_, id)) {
            TraceLine("strange2\n");
        } else {
            SetChecked(available_, item, true);
            MasterFXSetActive(track_, id);
            InsertActive(id, false);
        }
    }
    RecordUndo();
    SelectOnly(available_, item);
    SelectOnly(active_, FindItem(active_, id));
    SetEditedCurve(id);
}

void CDynamicFXDlg::ClickActive(int item, Hit hit) {
    if (hit == Hit::kNothing || item < 0 || item >= active_.GetItemCount()) {
        EditNothing();
        return;
    }
    // Read before anything is deleted: after DeleteItem the same index would mean the next entry.
    const auto id = static_cast<int32_t>(active_.GetItemData(item));
    if (hit == Hit::kCheckBox) {
        MasterFXSetPassive(track_, id);
        active_.DeleteItem(item);
        // The effect's box is in the available list only while its class is shown; otherwise there
        // is nothing to untick, and the next ShowTreeItem call reads the new state from the track.
        if (int a = FindItem(available_, id); a >= 0) SetChecked(available_, a, false);
        EditNothing();
        RecordUndo();
        return;
    }
    SelectOnly(available_, FindItem(available_, id));
    SelectOnly(active_, item);
    SetEditedCurve(id);
}

// Where a click on one of the lists landed: the check box is the item's state picture.
namespace {
CDynamicFXDlg::Hit DynFxListHit(CListCtrl& list, POINT pt, int* item) {
    LVHITTESTINFO info{};
    info.pt = pt;
    *item = list.HitTest(&info);
    // LVHT_ONITEM covers icon, label and state picture together, so it only separates hits from
    // misses; the next test singles out the check box.
    if (*item < 0 || (info.flags & LVHT_ONITEM) == 0) return CDynamicFXDlg::Hit::kNothing;
    if ((info.flags & LVHT_ONITEMSTATEICON) != 0) return CDynamicFXDlg::Hit::kCheckBox;
    return CDynamicFXDlg::Hit::kLabel;
}
}  // namespace

void CDynamicFXDlg::OnAvailableClick(NMHDR* header, LRESULT* result) {
    int item = -1;
    const Hit hit = DynFxListHit(available_, reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction, &item);
    ClickAvailable(item, hit);
    *result = 0;
}

void CDynamicFXDlg::OnActiveClick(NMHDR* header, LRESULT* result) {
    int item = -1;
    const Hit hit = DynFxListHit(active_, reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction, &item);
    ClickActive(item, hit);
    *result = 0;
}

void CDynamicFXDlg::OnTreeClick(NMHDR*, LRESULT* result) {
    // A tree's click notice carries no position, so the cursor is asked. Clicking the item already
    // selected sends no selection change, and this handler still refills the list for it.
    TVHITTESTINFO info{};
    ::GetCursorPos(&info.pt);
    ::ScreenToClient(tree_.GetSafeHwnd(), &info.pt);
    if (HTREEITEM item = tree_.HitTest(&info)) ShowTreeItem(item);
    *result = 0;
}

void CDynamicFXDlg::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    ShowTreeItem(tree_.GetSelectedItem());
    *result = 0;
}

// ---- Slider and value ----

int CDynamicFXDlg::SliderValue() const { return 32767 - slider_.GetPos(); }

void CDynamicFXDlg::ShowValueText() {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(SliderValue()));
    SetDlgItemText(ids::IDC_DYNFX_VALUE, text);
}

// Sets the slider to the edited curve's value at the play cursor; a value of 10000 becomes
// position 22767. With no edited curve the thumb goes to position 0.
void CDynamicFXDlg::RefreshSlider() {
    const int32_t edited = GetEditedTrackCurve(track_);
    if (edited < 0) {
        slider_.SetPos(0);
    } else {
        slider_.SetPos(32767 - GetTrackCurveValueAt(pi_, track_, GetPlayCursorPosition(pi_), edited));
    }
    ShowValueText();
}

void CDynamicFXDlg::ApplyValue() {
    const int32_t edited = GetEditedTrackCurve(track_);
    RubberListEntry* point = FindSelectedTrackCurveNode(track_, edited);
    // The model takes a difference, not a target: with the point at 1000 and the slider at 1500 it
    // gets 500. The first argument, 0, leaves the time unchanged. If no point is selected, nothing
    // is moved.
    if (point != nullptr) MoveSelectedTrackCurveNodes(pi_, 0, SliderValue() - point->rle_Upper);
}

// Begins a drag or a typed change and chooses the curve point that later moves act on. A position
// of -1 means the track bar has already moved its thumb. Returns false, after a message, if no
// curve is being edited; the caller must then not go on.
bool CDynamicFXDlg::SliderPress(int position, bool canBeClick) {
    const int32_t edited = GetEditedTrackCurve(track_);
    if (edited < 0) {
        ShowDynFxMessage(2532, 2533);
        return false;
    }
    const bool playing = DynamicFxServices().IsPlaying(pi_);
    const uint32_t now = plat::clock::TickCount();
    bool reset = false;
    if (canBeClick && havePress_ && now - lastPress_ < kDynFxRealClickMs && !playing) {
        const EffectCurveTableRow* row = DynFxRowOfEffect(edited);
        // The second press of a quick pair: the slider jumps to the effect's default level, and
        // ApplyValue moves the point still selected from the first press.
        slider_.SetPos(32767 - (row != nullptr ? row->level : 0));
        ApplyValue();
        DynamicFxServices().RefreshVideoPreview(pi_);
        reset = true;
    }
    lastPress_ = now;
    // A typed value passes false, so it can neither trigger the reset nor count as the first press
    // of a pair.
    havePress_ = canBeClick;
    dragging_ = true;
    // While playing, no point is selected or added; only a point selected earlier can be moved.
    if (playing) {
        if (position >= 0) slider_.SetPos(position);
        ApplyValue();
    } else if (!reset) {
        ClearTrackCurveNodeSelection(pi_);
        const int32_t cursor = GetPlayCursorPosition(pi_);
        RubberListEntry* point = FindTrackCurveNodeNear(track_, edited, cursor);
        // The new point takes the slider's value before the position below is set. If the curve is
        // at 0 and 500 is typed, the point is added at 0, the slider goes to 32267, and SliderMove
        // then raises the point by 500.
        if (point == nullptr) point = InsertTrackCurveNode(track_, cursor, SliderValue(), edited);
        if (point != nullptr) point->rle_State |= kTrackCurvePointSelected;
        if (position >= 0) slider_.SetPos(position);
    }
    ShowValueText();
    return true;
}

// Follows a drag that SliderPress has begun. While playing it changes only the thumb and the text,
// not the curve.
void CDynamicFXDlg::SliderMove(int position) {
    if (!dragging_ || GetEditedTrackCurve(track_) < 0) return;
    slider_.SetPos(position);
    if (!DynamicFxServices().IsPlaying(pi_)) {
        ApplyValue();
        DynamicFxServices().RefreshVideoPreview(pi_);
    }
    ShowValueText();
}

// Ends the drag with one last apply, then redraws the track and takes one undo snapshot for the
// whole drag instead of one per move. An end notice without a started drag is ignored.
void CDynamicFXDlg::SliderRelease() {
    if (!dragging_) return;
    if (!DynamicFxServices().IsPlaying(pi_)) {
        ApplyValue();
        DynamicFxServices().RefreshVideoPreview(pi_);
    }
    dragging_ = false;
    Redraw();
    RecordUndo();
}

// The track bar reports its drags: the first report of a drag is the press.
void CDynamicFXDlg::OnVScroll(UINT code, UINT, CWnd*) {
    if (code == TB_ENDTRACK) {
        SliderRelease();
        return;
    }
    // A refused press leaves dragging_ false, so the end notice that follows does nothing in
    // SliderRelease.
    if (!dragging_ && !SliderPress(-1)) return;
    SliderMove(slider_.GetPos());
}

void CDynamicFXDlg::CommitTypedValue() {
    char text[64] = {};
    ::GetWindowText(::GetDlgItem(GetSafeHwnd(), ids::IDC_DYNFX_VALUE), text, sizeof text);
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Return commits and the field's later loss of focus commits again. Leaving early for an
    // unchanged value keeps the second call from adding a point or an undo step.
    if (value == SliderValue() && errno == 0 && end != text) return;
    if (end == text || *end != '\0' || errno == ERANGE || value < kTrackCurveMinValue ||
        value > kTrackCurveMaxValue) {
        // The old value is restored before the message appears. The message box takes the focus
        // from the field, which calls this method again; by then the text matches the slider and
        // that call returns at once.
        ShowValueText();
        ShowDynFxMessage(3605, 2533);
        return;
    }
    const int position = 32767 - static_cast<int>(value);
    // A typed value runs through the same press, move and release as a drag, so choosing the
    // point, the preview and the undo step work alike.
    if (!SliderPress(position, false)) return;
    SliderMove(position);
    SliderRelease();
}

// ---- Curve buttons ----

void CDynamicFXDlg::OnDeleteCurve() {
    const int32_t edited = GetEditedTrackCurve(track_);
    if (edited < 0) return;
    ClearTrackCurve(track_, edited);
    Redraw();
    // The curve's value under the play cursor may have changed, so the slider is read again. The
    // two other curve buttons follow the same order: change, redraw, refresh, snapshot.
    RefreshSlider();
    RecordUndo();
}

void CDynamicFXDlg::OnInvertCurve() {
    // InvertTrackCurve is given only the track, not a curve, so the check for an edited curve is
    // made here.
    if (GetEditedTrackCurve(track_) < 0) return;
    InvertTrackCurve(track_);
    Redraw();
    RefreshSlider();
    RecordUndo();
}

// The curve generator dialog chooses the pattern; the envelope generator
// writes it into the edited curve over the arrangement, or the curve follows
// the loudness of the track's audio.
void CDynamicFXDlg::OnRhythmicCurve() {
    if (GetEditedTrackCurve(track_) < 0) return;
    EnvelopeGeneratorSettings settings;
    if (!RunEnvelopeGeneratorDialog(this, true, &settings)) return;
    if (settings.source == CCreateRubberDialog::kScanEnvelope) {
        // The curve follows the loudness of the track's audio; a cancel in
        // the progress window leaves it as it was.
        if (!TellEnvelopeScanOutcome(ScanTrackEnvelope(pi_, track_, settings.normalise))) return;
    } else if (!GenerateTrackEnvelope(pi_, track_, settings)) {
        return;
    }
    // Reached only if the scan or the generator succeeded; a cancelled or failed run adds no undo
    // step.
    Redraw();
    RefreshSlider();
    RecordUndo();
}

void CDynamicFXDlg::Redraw() { DynamicFxServices().RedrawTrack(pi_, track_); }
// Called after a change is complete, so the snapshot holds the new state.
void CDynamicFXDlg::RecordUndo() { CreateUndoSnapshot(pi_); }

// ---- The single instance ----

CDynamicFXDlg* GetDynamicFxDialog() { return g_dynFxDialog; }

// SendMessage returns only after WM_CLOSE has been handled. By then OnClose has destroyed the
// window, the dialog has deleted itself and g_dynFxDialog is null, so a new dialog can be made
// straight away.
void CloseDynamicFxDialog() {
    if (g_dynFxDialog != nullptr && g_dynFxDialog->GetSafeHwnd() != nullptr) g_dynFxDialog->SendMessage(WM_CLOSE);
}

void ShowTrackDynamicFxDialog(int32_t index) {
    IDynamicFxServices& services = DynamicFxServices();
    ProjektInfo* pi = services.GetCurrentPI();
    CWnd* frame = services.GetMainFrame();
    if (pi == nullptr || frame == nullptr) return;
    SampleInfo* track = GetTrack(pi, index);
    if (track == nullptr) return;
    // Comes after the checks above, so a missing project, frame or track leaves an open dialog
    // alone.
    CloseDynamicFxDialog();
    auto* dialog = new CDynamicFXDlg(pi, track);
    // Set before Create, so that PostNcDestroy can clear it if the window is made and then
    // destroyed during creation.
    g_dynFxDialog = dialog;
    if (!dialog->Create(CDynamicFXDlg::kTemplate, frame)) {
        // A window made and destroyed again has deleted its object already.
        if (g_dynFxDialog == dialog) {
            g_dynFxDialog = nullptr;
            delete dialog;
        }
        return;
    }
    // Stays set after closing only if the track then has effect flags; otherwise OnClose removes
    // it.
    track->si_TrackFlags |= kTrackEffectsOn;
    char caption[128];
    // Track numbers count from 0 and are shown from 1: number 0 appears as 1.
    std::snprintf(caption, sizeof caption, "%s %d", FindProgramString(1900), track->si_TrackNumber + 1);
    dialog->SetDlgItemText(ids::IDC_DYNFX_CAPTION, caption);
    // The pictures come first, so that the items added by FillControls have images for their check
    // box states.
    dialog->InstallCheckBoxes();
    dialog->FillControls();
    // Right edge at the main frame's right edge, top at the frame's top.
    CRect frameRect;
    CRect rect;
    frame->GetWindowRect(&frameRect);
    dialog->GetWindowRect(&rect);
    // With the frame's right edge at 1920 and a dialog 400 wide, the left edge is at 1520. The
    // zero sizes are ignored because of SWP_NOSIZE.
    dialog->SetWindowPos(nullptr, frameRect.right - rect.Width(), frameRect.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    dialog->ShowWindow(SW_SHOW);
}

void CloseDynamicFxDialogFor(ProjektInfo* pi, PlayListEntry* object) {
    if (g_dynFxDialog == nullptr || object != nullptr) return;  // a track's dialog shows no object
    // A null project closes the dialog whichever project it shows.
    if (pi == nullptr || g_dynFxDialog->Project() == pi) CloseDynamicFxDialog();
}

// A null track asks whether the dialog is open for any track at all.
bool IsDynamicFxDialogOpenForTrack(const SampleInfo* track) {
    return g_dynFxDialog != nullptr && (track == nullptr || g_dynFxDialog->Track() == track);
}

void SwitchDynamicFxDialogToTrack(SampleInfo* track) {
    if (g_dynFxDialog == nullptr || track == nullptr) return;
    // The track's place in the list: a track moved in the list keeps its old number.
    ProjektInfo* pi = g_dynFxDialog->Project();
    // Project and index are fetched before the close, which deletes the dialog they are read from.
    const int32_t index = DynFxTrackIndex(pi, track);
    CloseDynamicFxDialog();
    // If the track is not in the list, its stored number is used instead.
    ShowTrackDynamicFxDialog(index >= 0 ? index : track->si_TrackNumber);
}

void BringDynamicFxDialogToTop() {
    if (g_dynFxDialog != nullptr && g_dynFxDialog->GetSafeHwnd() != nullptr)
        ::SetWindowPos(g_dynFxDialog->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Searches track by track and returns the first object with the flag, or null if there is none or
// no project is given.
PlayListEntry* FindObjectWithCurveEditFlag(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple))
            if ((ple->ple_Flags & kObjectCurveEditFlag) != 0) return ple;
    return nullptr;
}
