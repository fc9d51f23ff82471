// Saving whole virtual project files.

#include "model/projects/project_file.h"

#include "model/arrangement/project_info.h"
#include "model/projects/virtual_project_file.h"

// Null and non-virtual projects are refused before the path is touched; later failures, and their
// text in *error, come from the RIFF writer.
bool SaveProjectFile(ProjektInfo* vip, const std::string& path, uint32_t saveFlags, std::string* error) {
    if (vip == nullptr || vip->pi_Type != PI_TYPE_VIRTUAL) {
        if (error != nullptr) *error = "Not a virtual project\n";
        return false;
    }
    return SaveVirtualProjectRiff(vip, path, saveFlags, error);
}
