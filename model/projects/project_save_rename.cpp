// "Rename movie": the project takes a new name that no other loaded movie has.

#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/dialogs/small_dialogs.h"
#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/projects/project_save.h"
#include "model/projects/project_save_services.h"
#include "platform/text/nocase.h"

namespace {

// The name becomes a file name in the project's folder: separators or a bare
// "." / ".." would make it point somewhere else.
bool IsPlainName(const std::string& name) {
    if (name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

void RenameProjekt(ProjektInfo* pi) {
    if (pi == nullptr) return;
    IProjektSaveServices& services = ProjektSaveServices();
    const std::string current = SplitPathParts(pi->pi_FileName).title;
    std::string offered = current;
    for (;;) {
        CRenameDlg dialog(nullptr, offered, static_cast<int32_t>(kStringRenameMovie));
        if (dialog.DoModal() != IDOK) return;
        const std::string answer = dialog.m_name;
        if (answer.empty() || plat::EqualsNoCase(answer, current) || !IsPlainName(answer)) return;
        if (services.IsMovieNameInUse(answer)) {
            ShowMessageID(kStringMovieNameTaken, MB_OK | MB_ICONEXCLAMATION);
            offered = services.MakeAlternativeMovieName(answer);
            continue;
        }
        const std::string fileName = answer + ".ZUZ";
        if (fileName.size() >= static_cast<size_t>(kProjektPathSize)) return;
        SetProjektFileName(pi, fileName.c_str());
        SetChangeCount(pi, 1);
        SetProjectSavedFlag(pi, 1);
        return;
    }
}
