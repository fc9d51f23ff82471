/*
 * Preselects a radio button when the dialog opens and keeps the last checked one as an offset from
 * the first id: 6239 gives 8.
 */
#include "engine/video/phototools/photo_start_dialog.h"

void CMendrovaStartDlg::OnInitDialog() {
    if (!ui_.LoadLayout()) return;
    const int first = ui_.HasControl(kPhotoStartNoPreselection) ? kPhotoStartNoPreselection : kPhotoStartDetailedEditing;
    ui_.CheckControl(first);
    task_ = first - kPhotoStartNoPreselection;
}

void CMendrovaStartDlg::OnRadio(int id, bool checked) {
    if (checked && id >= kPhotoStartNoPreselection && id <= kPhotoStartLastTask) task_ = id - kPhotoStartNoPreselection;
}
