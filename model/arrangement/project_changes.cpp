// Project names and the change counter, with the displays that show them.

#include <cstring>
#include <string>

#include "core/log/logger.h"
#include "model/arrangement/project_caption_text.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace {

// Both titles are derived anew from the project's state, so callers store the new name or count
// first. The project must not be null here.
void RefreshProjektTitles(ProjektInfo* pi) {
    IProjectServices& host = ProjectServices();
    host.SetProjektWindowTitles(pi, ProjectTitleOfName(pi->pi_FileName));
    host.UpdateMainFrameTitle();
}

}  // namespace

void SetProjektFileName(ProjektInfo* pi, const char* name) {
    if (pi == nullptr) return;
    const char* text = name != nullptr ? name : "";
    const size_t length = std::strlen(text);
    // A length equal to the field size is refused too, because the terminator needs a byte. The
    // old name then stays whole.
    if (length >= sizeof pi->pi_FileName) {
        TraceLevel(5, "SetProjektFileName: name too long (%zu characters)\n", length);
        return;
    }
    // memmove allows the new name to lie inside pi_FileName itself, as the result of
    // GetProjektName does. The extra byte is the terminator.
    std::memmove(pi->pi_FileName, text, length + 1);
    RefreshProjektTitles(pi);
    // The disc project refers to projects by file name.
    if (ProjektInfo* disc = ProjectServices().GetDiscProject()) SetChangeCount(disc, 1);
}

const char* GetProjektName(const ProjektInfo* pi) { return pi != nullptr ? pi->pi_FileName : "No VIP"; }

int32_t GetChangeCount(const ProjektInfo* pi) { return pi != nullptr ? pi->pi_ChangeCount : 0; }

void SetChangeCount(ProjektInfo* pi, int32_t value) {
    if (pi == nullptr) return;
    pi->pi_ChangeCount = value;
    ProjectServices().SetMainFrameRefreshBit(2);
    RefreshProjektTitles(pi);
    // The bit is set for every value, 0 included. UnmarkProjektChanged lowers the count but leaves
    // the bit as it is.
    pi->pi_State |= PI_STATE_CHANGED;
}

void MarkProjektChanged(ProjektInfo* pi) {
    if (pi == nullptr) return;
    SetChangeCount(pi, pi->pi_ChangeCount + 1);
}

void UnmarkProjektChanged(ProjektInfo* pi) {
    if (pi == nullptr) return;
    pi->pi_ChangeCount -= 1;
    ProjectServices().SetMainFrameRefreshBit(2);
    RefreshProjektTitles(pi);
}
