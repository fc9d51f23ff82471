#include "app/program_gui_services.h"

#include "app/dialogs/curves/dynamic_fx_dialog.h"
#include "layout/windows/layout_wnd.h"

namespace vidcraft {

bool ProgramLayoutWindows::IsLayoutWindow(const CWnd* window) const {
    return dynamic_cast<const layout::CLayoutWnd*>(window) != nullptr;
}

ProgramLayoutWindows& ProgramLayoutWindowTest() {
    static ProgramLayoutWindows windows;
    return windows;
}

ProgramGuiAppServices& ProgramGuiApp() {
    static ProgramGuiAppServices app;
    return app;
}

ProgramSmallDialogsUi& ProgramSmallDialogs() {
    static ProgramSmallDialogsUi dialogs;
    return dialogs;
}

ProgramProgressUi& ProgramProgress() {
    static ProgramProgressUi progress;
    return progress;
}

void ProgramProjectServices::CloseDynamicFxDialogFor(ProjektInfo* pi, PlayListEntry* ple) {
    ::CloseDynamicFxDialogFor(pi, ple);
}

ProgramProjectServices& ProgramProjects() {
    static ProgramProjectServices projects;
    return projects;
}

}  // namespace vidcraft
