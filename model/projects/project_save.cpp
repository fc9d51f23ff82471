// Saving a project under its own name.

#include "model/projects/project_save.h"

#include "model/arrangement/project_info.h"
#include "model/projects/project_save_services.h"

bool SaveProjekt(ProjektInfo* pi, int32_t option) {
    if (pi == nullptr) return false;
    IProjektSaveServices& services = ProjektSaveServices();
    bool written = false;
    if (pi->pi_Type == PI_TYPE_WAVE) {
        written = services.SaveWaveProjekt(pi);
    } else if (pi->pi_Type == PI_TYPE_VIRTUAL) {
        // The file must not carry the keep-the-counter bit; the project keeps it.
        const uint32_t keep = pi->pi_VideoFlags & PI_VIDEO_KEEP_CHANGE_COUNT;
        pi->pi_VideoFlags &= ~PI_VIDEO_KEEP_CHANGE_COUNT;
        written = services.WriteProjectFile(pi, option);
        // OR puts back only what was taken out: keep is either 0 or the bit itself, so other flags
        // that changed during the write survive.
        pi->pi_VideoFlags |= keep;
    } else {
        return false;
    }
    // Tested after the bit is back in place; tested earlier, it would read as clear for every
    // virtual project and the counter would be zeroed regardless.
    if (written && (pi->pi_VideoFlags & PI_VIDEO_KEEP_CHANGE_COUNT) == 0) SetChangeCount(pi, 0);
    return written;
}

bool SaveProjektOrAsk(ProjektInfo* pi, int32_t option) {
    if (pi == nullptr) return false;
    if (IsProjectSaved(pi)) return SaveProjekt(pi, option);
    // With a null name the dialog offers pi_FileName. Cancelling and a failed save both come back
    // as false here.
    return SaveProjektAs(pi, option, nullptr, nullptr, nullptr) != 0;
}

bool SaveWaveProjektIfChanged(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_WAVE) return false;
    // Without the disk flag nothing is written and the counter stays as it was, yet the answer is
    // still true.
    if ((pi->pi_CreateFlags & PI_CREATE_DISK) != 0) {
        if (!ProjektSaveServices().SaveWaveProjekt(pi)) return false;
        SetChangeCount(pi, 0);
    }
    return true;
}
