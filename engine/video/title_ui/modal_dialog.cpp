// The modal run of the small title and transition dialogs.

#include "engine/video/title_ui/modal_dialog.h"

namespace {

IModalDialogUi g_defaultUi;
IModalDialogUi* g_ui = nullptr;

}  // namespace

IModalDialogUi& ModalDialogUi() { return g_ui != nullptr ? *g_ui : g_defaultUi; }
void SetModalDialogUi(IModalDialogUi* ui) { g_ui = ui; }

int ModalDialog::DoModal() {
    ended_ = false;
    result_ = kDialogCancel;
    if (!OnInitDialog()) return kDialogCancel;
    if (!ended_) ModalDialogUi().RunModal(*this);
    return ended_ ? result_ : kDialogCancel;
}
