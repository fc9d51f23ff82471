/*
 * Each button changes the project at once, then has the preview refreshed and the frame count read
 * again from the object. The object is looked up in the constructor and kept for the life of the
 * dialog. The snapshot taken on opening marks the state before the first step, and closing the
 * dialog settles the undo history against it.
 */
#include "app/dialogs/objects/audio_video_offset_dialog.h"

#include <cstdio>

#include "app/dialogs/objects/audio_video_offset.h"
#include "app_dialogs_resource_ids.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/undo/undo_history.h"

namespace ids = app_dialogs_ids;

BEGIN_MESSAGE_MAP(CAudioVideoOffset, CQZTuvo_BeautyDialog)
    ON_BN_CLICKED(ids::IDC_AVOFS_BACK5, OnBack5)
    ON_BN_CLICKED(ids::IDC_AVOFS_BACK1, OnBack1)
    ON_BN_CLICKED(ids::IDC_AVOFS_FORWARD1, OnForward1)
    ON_BN_CLICKED(ids::IDC_AVOFS_FORWARD5, OnForward5)
    ON_BN_CLICKED(ids::IDC_AVOFS_RESET, OnReset)
    ON_BN_CLICKED(ids::IDC_AVOFS_PLAY, OnPlay)
    ON_BN_CLICKED(ids::IDC_AVOFS_STOP, OnStop)
END_MESSAGE_MAP()

CAudioVideoOffset::CAudioVideoOffset(ProjektInfo* pi, CWnd* parent)
    : CQZTuvo_BeautyDialog(kTemplate, parent, 0), pi_(pi), object_(GetOffsetAudioObject(pi)) {}

BOOL CAudioVideoOffset::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    // The frame control is optional here; when present it is only hidden.
    if (CWnd* frame = GetDlgItem(ids::IDC_AVOFS_FRAME)) frame->ShowWindow(SW_HIDE);
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_TITLE_CAPTION")) return TRUE;
    // Taken after the skin has loaded and before a button can be used. The early returns above
    // leave it null, which is why OnOK and OnCancel test it.
    snapshot_ = TakeCurrentUndoSnapshot(pi_);
    ShowOffset();
    return TRUE;
}

void CAudioVideoOffset::ShowOffset() {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", AudioVideoOffsetFrames(pi_, object_));
    SetDlgItemText(ids::IDC_AVOFS_FRAMES, text);
}

// The offset must be changed first, because the preview and the number shown both depend on it.
void CAudioVideoOffset::Step(int frames) {
    ShiftAudioVideoOffset(pi_, object_, frames, false);
    AudioVideoOffsetServices().RefreshVideoPreview(pi_);
    ShowOffset();
}

void CAudioVideoOffset::OnReset() {
    ShiftAudioVideoOffset(pi_, object_, 0, true);
    AudioVideoOffsetServices().RefreshVideoPreview(pi_);
    ShowOffset();
}

void CAudioVideoOffset::OnPlay() { AudioVideoOffsetServices().TogglePlayback(pi_); }

void CAudioVideoOffset::OnStop() { AudioVideoOffsetServices().StopPlayback(pi_); }

void CAudioVideoOffset::OnOK() {
    // The steps made here become one undo step.
    if (snapshot_ != nullptr) SelectUndoSnapshotKeep(pi_, snapshot_);
    MarkProjektChanged(pi_);
    CQZTuvo_BeautyDialog::OnOK();
}

void CAudioVideoOffset::OnCancel() {
    if (snapshot_ != nullptr) {
        // The restore comes first, so that the redraw and the preview show the project as it was.
        SelectUndoSnapshotRestore(pi_, snapshot_);
        ArrangerServices().RedrawArrangement(pi_, 0);
        AudioVideoOffsetServices().RefreshVideoPreview(pi_);
    }
    CQZTuvo_BeautyDialog::OnCancel();
}

INT_PTR ShowAudioVideoOffsetDialog(ProjektInfo* pi) {
    CAudioVideoOffset dialog(pi);
    // The constructor has already looked for the object, so this returns before a window is made.
    if (dialog.Object() == nullptr) return 0;
    return dialog.DoModal();
}
