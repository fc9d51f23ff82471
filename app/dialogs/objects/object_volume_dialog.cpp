/*
 * Shows a fader and a mute box that act at once on one object or on all sound objects. Both
 * handlers pass the project, the object and the all-objects flag on to shared level functions, so
 * the dialog keeps no volume of its own. It runs in two ways: modally, where the caller owns it,
 * or as a popup on the heap that destroys its window on deactivation and frees itself in
 * PostNcDestroy.
 */
#include "app/dialogs/objects/object_volume_dialog.h"

#include "app/dialogs/objects/object_volume_levels.h"
#include "app_dialogs_resource_ids.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/object_queries.h"
#include "platform/desktop/controls.h"

namespace ids = app_dialogs_ids;

BEGIN_MESSAGE_MAP(CObjectVolumeDlg, CQZTuvo_BeautyDialog)
    ON_WM_CREATE()
    ON_WM_ACTIVATE()
    AFX_WM(WM_VSCROLL, if (reinterpret_cast<HWND>(lParam) == self->fader_.m_hWnd) self->OnVScroll(); return false;)
    ON_BN_CLICKED(ids::IDC_OBJVOL_MUTE, OnMuteClicked)
END_MESSAGE_MAP()

CObjectVolumeDlg::CObjectVolumeDlg(ProjektInfo* pi, PlayListEntry* ple, CWnd* parent, bool showMute)
    : CQZTuvo_BeautyDialog(kTemplate, parent, 0), pi_(pi), object_(ple), showMute_(showMute) {
    // The first audio object also supplies the fader position and mute state shown for all
    // objects. It may be null in a project without sound.
    if (object_ == nullptr) {
        object_ = FindFirstAudioObject(pi);
        allObjects_ = true;
    }
}

INT_PTR CObjectVolumeDlg::DoModal() {
    modal_ = true;
    return CQZTuvo_BeautyDialog::DoModal();
}

int CObjectVolumeDlg::OnCreate(CREATESTRUCT* create) {
    // Refusing creation here also covers DoModal, so OnInitDialog can use object_ without a check.
    if (object_ == nullptr) return -1;
    return CQZTuvo_BeautyDialog::OnCreate(create);
}

BOOL CObjectVolumeDlg::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    RECT client{};
    GetClientRect(&client);
    // The fader is 24 wide and centred: a client width of 200 puts it from 88 to 112.
    const RECT faderRect{(client.right - 24) / 2, 4, (client.right + 24) / 2, client.bottom - 28};
    if (!fader_.CreateFader(this, faderRect, ids::IDC_OBJVOL_FADER)) return FALSE;
    // The name must be registered before the layout loads, so that the layout can find the fader
    // by it.
    Designer().RegisterControlName("IDC_SCROLLBAR_VERTICAL", ids::IDC_OBJVOL_FADER, &fader_, nullptr);
    if (!LoadDialogLayout(kLayoutFile, true)) return FALSE;

    fader_.Init(ids::IDC_OBJVOL_FADER, kVolumeFaderMax, DbToFaderPos(0.0), 0, this, QZF_SEND_MESSAGES, 0, false);
    fader_.SetRange(0, kVolumeFaderMax);
    fader_.SetPos(ObjectFaderPos(object_), false, false);

    // Centred on the parent (the work area without one), then moved to the requested corner.
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    RECT around = work;
    if (CWnd* parent = GetParent()) parent->GetWindowRect(&around);
    RECT r{};
    GetWindowRect(&r);
    const int width = r.right - r.left;
    int height = r.bottom - r.top;
    r.left = around.left + (around.right - around.left - width) / 2;
    r.top = around.top + (around.bottom - around.top - height) / 2;
    // Each coordinate is replaced on its own, so a popup can have a given x and a centred y.
    if (x_ != kNotGiven) r.left = x_;
    if (y_ != kNotGiven) r.top = y_;
    mute_ = (object_->ple_Flags & PLE_MUTED) != 0;
    if (!showMute_) {
        if (CWnd* box = GetDlgItem(ids::IDC_OBJVOL_MUTE)) {
            RECT boxClient{};
            box->GetClientRect(&boxClient);
            box->ShowWindow(SW_HIDE);
            // The hidden box's height comes off after the centring, so the top edge stays where
            // the full height put it.
            height -= boxClient.bottom - boxClient.top;
        }
    }
    // Near the bottom of the screen it opens upwards from the click point.
    if (r.top + height > work.bottom) r.top -= height;
    // With the work area ending at 1040, a top of 900 and a height of 200, the popup is placed at
    // 700.
    SetWindowPos(nullptr, r.left, r.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::CheckDlgButton(m_hWnd, ids::IDC_OBJVOL_MUTE, mute_ ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CObjectVolumeDlg::OnVScroll() { ApplyFaderPos(pi_, object_, allObjects_, fader_.GetScaledPos()); }

void CObjectVolumeDlg::OnMuteClicked() {
    mute_ = ::IsDlgButtonChecked(m_hWnd, ids::IDC_OBJVOL_MUTE) == BST_CHECKED;
    ApplyMute(pi_, object_, allObjects_, mute_);
}

void CObjectVolumeDlg::OnActivate(UINT state, CWnd*, BOOL) {
    // closing_ keeps a further deactivation during the closing from destroying the window twice.
    if (state != WA_INACTIVE || modal_ || closing_) return;
    closing_ = true;
    CQZ_BeautyDialog::OnCancel();
    DestroyWindow();
}

void CObjectVolumeDlg::PostNcDestroy() {
    CQZTuvo_BeautyDialog::PostNcDestroy();
    // Nothing may touch a modeless popup after this point; a modal one still belongs to its
    // caller.
    if (!modal_) delete this;
}

int OpenObjectVolumePopup(ProjektInfo* pi, PlayListEntry* ple, CWnd* window, int x, int y, bool showMute) {
    if (pi == nullptr) return 0;
    auto* popup = new CObjectVolumeDlg(pi, ple, window, showMute);
    // INT_MAX is swapped for 0 before the conversion, which would otherwise shift it; the next
    // call passes the marker on unchanged.
    POINT p{x == CObjectVolumeDlg::kNotGiven ? 0 : x, y == CObjectVolumeDlg::kNotGiven ? 0 : y};
    if (window != nullptr && window->m_hWnd != nullptr) ::ClientToScreen(window->m_hWnd, &p);
    popup->SetRequestedPosition(x == CObjectVolumeDlg::kNotGiven ? x : p.x, y == CObjectVolumeDlg::kNotGiven ? y : p.y);
    if (popup->Object() == nullptr || !popup->Create(CObjectVolumeDlg::kTemplate, window) || popup->m_hWnd == nullptr) {
        // A window that was made frees the popup as it goes; one never made is ours.
        if (popup->m_hWnd == nullptr) delete popup;
        return 0;
    }
    popup->ShowWindow(SW_SHOW);
    return 1;
}
