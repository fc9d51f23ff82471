/*
 * Builds the title text by asking the project services for the disc project and the current movie,
 * and passes each through one helper that adds the change mark.
 */
#include "app/paths/project_caption.h"

#include "core/messages/app_services.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace {

std::string MarkedName(const ProjektInfo* pi) {
    const char* name = GetProjektName(pi);
    // A null name becomes empty text, so an unnamed project with changes still shows "*".
    std::string text = name ? name : "";
    if (GetChangeCount(pi) != 0) text += '*';
    return text;
}

}  // namespace

std::string GetProjectCaption() {
    IProjectServices& projects = ProjectServices();
    const ProjektInfo* disc = projects.GetDiscProject();
    if (!disc) return AppServices().GetDefaultProjectName();
    std::string caption = MarkedName(disc);
    const ProjektInfo* movie = projects.GetCurrentPI();
    // Compared by pointer, so a disc project that is also the current movie is not named twice.
    if (movie && movie != disc) caption += " ( " + MarkedName(movie) + " )";
    return caption;
}
