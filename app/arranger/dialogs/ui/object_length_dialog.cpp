/*
 * Runs a modal dialog in which a length is typed as a time or set on a slider, and gives it to one
 * object, a range or a whole track. The edit holds the value that counts: Length reads it, and the
 * slider either follows it or writes into it. OK and the apply-to-all button both pass TakeLength
 * before anything is changed, and both end through the base dialog's OK. The two Show functions
 * check their arguments and share one runner.
 */
#include "app/arranger/dialogs/ui/object_length_dialog.h"

#include <climits>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "app/arranger/dialogs/object_properties.h"
#include "app/arranger/dialogs/ui/object_dialog_layout.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "platform/afx/app.h"
#include "platform/ui/beep.h"

namespace ids = object_dialog_ids;

namespace {

constexpr uint32_t kPictureKinds = 0x2000;
constexpr uint32_t kTimeEditFlags = 0x88;
constexpr uint32_t kLengthDialogOpen = 0x80000000u;  // ple_Flags3 while the dialog is about the object

}  // namespace

CObjectLengthDlg::CObjectLengthDlg(int mode, CWnd* parent)
    : CBasePrevNextDialog(ids::kLengthTemplate, parent, 0), mode_(mode) {}

// The slider was given this dialog as a listener, so the registration is withdrawn here, before
// the slider member itself is destroyed.
CObjectLengthDlg::~CObjectLengthDlg() { slider_.RemoveListenerIfSet(static_cast<CQZ_FaderListener*>(this)); }

INT_PTR CObjectLengthDlg::DoModal() {
    modal_ = true;
    return CBasePrevNextDialog::DoModal();
}

BOOL CObjectLengthDlg::OnInitDialog() {
    const BOOL result = CBasePrevNextDialog::OnInitDialog();
    ProjektInfo* pi = Project();
    PlayListEntry* ple = CurrentObject();
    if (mode_ == kLengthModeTransition) SetWindowText(LoadStringTempOr(ids::kStringTransitionTitle, "Set transition duration").c_str());
    const LengthSetup setup = LengthSetupOf(pi, ple, mode_);
    edit_.SubclassDlgItem(ids::kLengthEdit, this);
    edit_.Init(pi, setup.length, kTimeEditFlags);
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_TITLE_CAPTION")) return TRUE;
    PlaceLayoutControls(m_hWnd, kLayoutFile,
                        {{"IDC_EDIT_OBJECT_LENGTH", ids::kLengthEdit}, {"IDC_SLIDER_LENGTH", ids::kLengthSlider},
                         {"IDC_OBJLEN_UNIT", ids::kLengthUnit}, {"IDC_OBJLEN_IN_RANGE", ids::kApplyToRange},
                         {"IDOK", IDOK}, {"IDC_OBJLEN_APPLY_ALL", ids::kApplyToAll}, {"IDCANCEL", IDCANCEL}});
    for (int id : {4285, 1227, 4223, 4282, 5831})
        if (HWND hidden = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(hidden, SW_HIDE);
    // The slider takes the place the template keeps for it.
    if (HWND place = ::GetDlgItem(m_hWnd, ids::kLengthSlider)) {
        // Read after PlaceLayoutControls, so a position from the layout file counts. The rectangle
        // is converted from screen to client pixels as two points, and the placeholder goes before
        // the fader is created under the same id.
        RECT r{};
        ::GetWindowRect(place, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::DestroyWindow(place);
        if (slider_.CreateFader(this, r, ids::kLengthSlider)) {
            sliderMaximum_ = setup.sliderMaximum;
            slider_.SetRangeAndDefaults(1, setup.sliderMaximum, setup.sliderDefault, setup.sliderDefault);
            slider_.SetPos(setup.sliderPosition, false, false);
            slider_.AddListenerForEvents(static_cast<CQZ_FaderListener*>(this), CQZ_FaderListenerAccu::kValueChanged);
            // The edit has the last word over the position just set, so both show the same length
            // when the dialog appears.
            SliderFromEdit();
        }
    }
    return result;
}

// Before the edit has a window the length is 0, which TakeLength refuses.
int64_t CObjectLengthDlg::Length() { return edit_.GetSafeHwnd() != nullptr ? edit_.GetValue() : 0; }

void CObjectLengthDlg::SliderFromEdit() {
    if (slider_.GetSafeHwnd() == nullptr) return;
    // A result of 0 or less means that the length has no place on the slider, whose range starts
    // at 1. The slider then goes to 1 and the edit is rewritten from there.
    const long position = SliderPositionOfLength(Project(), Length());
    if (position > 0) {
        slider_.SetPosClamped(position, false, true);
        return;
    }
    slider_.SetPosClamped(1, false, true);
    EditFromSlider();
}

void CObjectLengthDlg::EditFromSlider() {
    if (edit_.GetSafeHwnd() == nullptr) return;
    edit_.SetValue(LengthOfSliderPosition(Project(), slider_.GetScaledPos()));
}

void CObjectLengthDlg::OnFaderValueChanged(CQZ_Sender*, long, int) { EditFromSlider(); }

// Reads the edit at the time of the call, so its window must still exist.
void CObjectLengthDlg::ApplyToObject(PlayListEntry* ple) { ApplyLengthToObject(Project(), ple, mode_, Length()); }

BOOL CObjectLengthDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == ids::kLengthEdit && (code == EN_CHANGE || code == EN_KILLFOCUS)) {
        SliderFromEdit();
        return CBasePrevNextDialog::OnCommand(wParam, lParam);
    }
    if (id == ids::kApplyToAll && code == BN_CLICKED) {
        ApplyToAll();
        return TRUE;
    }
    return CBasePrevNextDialog::OnCommand(wParam, lParam);
}

// Without a movie this fails silently and leaves *length alone; a refused length is still written
// to it. Callers may use the value only after true. INT32_MAX itself passes, one more does not.
bool CObjectLengthDlg::TakeLength(int64_t* length) {
    if (Project() == nullptr) return false;
    *length = Length();
    // A length of none, or one past the timeline's last position, is refused.
    if (*length > 0 && *length <= INT32_MAX) return true;
    ::MessageBeep(AFX_MB_ICONEXCLAMATION);
    return false;  // refused: the dialog stays open, nothing changed
}

void CObjectLengthDlg::OnOK() {
    ProjektInfo* pi = Project();
    int64_t length = 0;
    if (!TakeLength(&length)) return;
    // The box and the edit are read while their windows exist, before the base ends the dialog.
    const bool inRange = ::IsDlgButtonChecked(m_hWnd, ids::kApplyToRange) == BST_CHECKED;
    ApplyLength(pi, CurrentObject(), mode_, length, inRange);
    Closing();
    CBasePrevNextDialog::OnOK();
}

void CObjectLengthDlg::ApplyToAll() {
    int64_t length = 0;
    if (!TakeLength(&length)) return;
    ApplyLengthToAll(Project(), mode_, length);
    selection_.clear();  // every object has the length: nothing left to ask about
    Closing();
    CBasePrevNextDialog::OnOK();
}

void CObjectLengthDlg::OnCancel() {
    Closing();
    CBasePrevNextDialog::OnCancel();
}

// OnOK, ApplyToAll and OnCancel call this before the base call, while CurrentObject still names
// the object whose mark has to go.
void CObjectLengthDlg::Closing() {
    if (PlayListEntry* ple = CurrentObject()) ple->ple_Flags3 &= ~kLengthDialogOpen;
}

namespace {

bool RunLengthDialog(ProjektInfo* pi, PlayListEntry* ple, int mode) {
    CObjectLengthDlg dialog(mode, AfxGetMainWnd());
    // The picture mode admits pictures alone and adds the multi-selection option; the transition
    // mode admits the visual kinds without it. True is returned after Cancel as well.
    const uint32_t kinds = mode == kLengthModePicture ? kPictureKinds : kVisualObjectKinds;
    const uint32_t options = kObjectDialogUndoFrame | (mode == kLengthModePicture ? kObjectDialogMultiSelection : 0);
    dialog.Init(pi, ple, kinds, options);
    dialog.DoModal();
    return true;
}

}  // namespace

bool ShowObjectLengthDialog(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr || (ObjectMediaKind(ple) & kPictureKinds) == 0) return false;
    return RunLengthDialog(pi, ple, kLengthModePicture);
}

bool ShowTransitionLengthDialog(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return false;
    return RunLengthDialog(pi, ple, kLengthModeTransition);
}
