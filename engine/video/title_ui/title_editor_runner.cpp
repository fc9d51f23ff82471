/*
 * Lets a session drive one dialog that lives for a single call, and takes the short title and the
 * object out of it before it is destroyed.
 */
#include "engine/video/title_ui/title_editor_runner.h"

#include "core/config/program_folders_settings.h"

namespace {
// Where the template list lies in the dialog (the placeholder's rectangle).
constexpr RECT kTemplateListArea{12, 40, 202, 420};
}  // namespace

bool TitleEditorRunner::Run(PlayListEntry*& ple, ProjektInfo* pi) {
    name_.clear();
    if (session_ == nullptr) return false;
    CVideoTitle dialog(pi, ple, host_, IsTitleInsertRunning());
    if (dialog.OnCreate() < 0) return false;
    dialog.OnInitDialog(GetFolderSetting(FolderSetting::Title), &kTemplateListArea);
    session_->Run(dialog);
    if (!dialog.Ended()) dialog.OnCancel();
    name_ = dialog.ShortTitle();
    // Written back whatever the result, since Cancel can put another object in place and OK can
    // remove it.
    ple = dialog.Object();
    dialog.OnDestroy();
    return dialog.EndedWithOK() && !dialog.EndedByRemoval();
}

TitleEditorRunner& ProgramTitleEditorRunner() {
    static TitleEditorRunner runner;
    return runner;
}
