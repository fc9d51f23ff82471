/*
 * Sets up and clears the model state that fuzz targets share, and builds small inputs for them. A
 * target calls EnsureModel before it creates projects and DeleteAllProjects at the end of each
 * input, so the root record outlives the inputs while the projects do not. CurrentMovie looks its
 * pointer up in the root's arrangement list on each call. The two string helpers need no model.
 */
#include "fuzz/model_setup.h"

#include <cstdlib>

#include "core/memory/node_list.h"
#include "fuzz/fuzz_target.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/model_services.h"
#include "model/records/program_settings.h"
#include "platform/base/byte_order.h"

namespace fuzz {

void EnsureModel() {
    static const bool made = [] {
        // A root the program made (a target that started it ran first) is kept.
        if (GetSampleBase() == nullptr && !CreateSampleBase()) std::abort();
        InstallModelOwnSeams();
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

ProjektInfo* CurrentMovie::GetCurrentPI() {
    SampleBase* root = GetSampleBase();
    // The pointer is only compared, never followed, because its project may already be gone.
    if (current == nullptr || root == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (pi == current) return current;
    // Forgotten for good, so a later project at the same address is not mistaken for it.
    current = nullptr;
    return nullptr;
}

std::string StereoWave(uint32_t rate, uint32_t frames, char fill) {
    const std::string fmt = PcmFormat(2, rate, 16);
    // Four bytes a frame: two channels of 16 bits.
    const std::string samples(size_t{4} * frames, fill);
    std::string out = "RIFF";
    plat::AppendLe32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + samples.size()));
    out += "WAVEfmt ";
    plat::AppendLe32(out, static_cast<uint32_t>(fmt.size()));
    out += fmt + "data";
    plat::AppendLe32(out, static_cast<uint32_t>(samples.size()));
    return out + samples;
}

std::string WithFuzzFolder(std::string text) {
    for (size_t at = 0; (at = text.find("@/", at)) != std::string::npos;) {
        text.replace(at, 2, TempFolder() + "/");
        // Steps over the inserted folder, so a "@/" inside it is not replaced again.
        at += TempFolder().size() + 1;
    }
    return text;
}

}  // namespace fuzz
