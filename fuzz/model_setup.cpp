#include "fuzz/model_setup.h"

#include <cstdlib>

#include "core/memory/node_list.h"
#include "fuzz/fuzz_target.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/records/program_settings.h"

namespace fuzz {

void EnsureModel() {
    static const bool made = [] {
        if (!CreateSampleBase()) std::abort();
        ProgramSettingsAccess settings;
        settings->ssb_HDDirectory = TempFolder() + "/";
        settings->ssb_ImportDirectory0 = TempFolder() + "/";
        return true;
    }();
    (void)made;
}

void DeleteAllProjects() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    // Arrangements first: their objects hold the wave projects' samples.
    while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
    while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
}

}  // namespace fuzz
