// The program's project savers.

#include "model/projects/wave/wave_project_save_services.h"

#include <string>

#include "core/files/path_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/wave_data_file.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/audio_project_file.h"
#include "model/projects/wave/wave_project_writer.h"
#include "core/log/logger.h"
#include "platform/text/nocase.h"

namespace {

bool IsOwnDataFile(ProjektInfo* pi, const std::string& path) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (plat::EqualsNoCase(SampleDataFileName(si), path)) return true;
    return false;
}

class WaveSaveServices final : public IProjektSaveServices {
public:
    bool SaveWaveProjekt(ProjektInfo* pi) override {
        if (pi == nullptr || pi->pi_Type != PI_TYPE_WAVE) return false;
        // A project that never had a folder has no place of its own: "Save as" asks for one.
        if (pi->pi_DirName[0] == '\0' || pi->pi_FileName[0] == '\0') {
            TraceLevel(4, "SaveWaveProjekt: %s has no folder to be saved in\n", pi->pi_FileName);
            return false;
        }
        const std::string path = MakePathStr(pi->pi_DirName, pi->pi_FileName);
        // A preview's name stands for the user's file, which it must never overwrite.
        if (HasExtension(path.c_str(), ".PRV")) {
            TraceLevel(4, "SaveWaveProjekt: %s is a preview and is never saved\n", pi->pi_FileName);
            return false;
        }
        if (HasExtension(path.c_str(), ".HDP")) return SaveHdpProject(pi, path, false);
        if (HasExtension(path.c_str(), ".RAP")) return SaveRapProject(pi, path);
        // Rewriting the file the samples are paged from would read what it is writing.
        if (IsOwnDataFile(pi, path)) return WriteProjectPagesBack(pi);
        return WriteWaveProjectFile(path, pi);
    }
    void RedrawProjektsUsingSource(ProjektInfo* pi, bool mark) override { ::RedrawProjektsUsingSource(pi, mark); }
};

}  // namespace

IProjektSaveServices& WaveProjectSaveServices() {
    static WaveSaveServices services;
    return services;
}
