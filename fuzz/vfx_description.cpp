// Video effect description files (".VXX", ".T3D", ".M3D") and the header
// check every module file passes before it is loaded; the same files opened
// through the project loader by their kind (104, 207, 206), which makes the
// effect host's media project of a usable description.

#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_kind_loaders.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_info.h"
#include "model/loading/kind_loaders.h"
#include "model/loading/project_loader.h"
#include "platform/module/elf_check.h"

namespace fuzz_vfx_description {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    static VfxKindLoaderOwners owners;
    SetKindLoaderOwners(&owners);
    for (const char* name : {"fuzzed.VXX", "fuzzed.T3D", "fuzzed.M3D"}) {
        const std::string path = fuzz::WriteTempFile(name, data, size);
        VfxPluginDescription d;
        (void)ReadVfxDescription(path, &d);
        (void)plat::IsLoadableModuleFile(path);
        if (ProjektInfo* pi = LoadProject(path.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr)) DeleteProjekt(pi);
    }
    fuzz::DeleteAllProjects();
    SetKindLoaderOwners(nullptr);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {
        "[Tovek VFX Plugin]\nVersion=2\nCompatibleVersion=1\nInterface=IQZVFXPlugin\nPluginType=Transition\n"
        "DisplayName=Fold\nCreation=ComDll\nComDll=fold.dll\nDefaultLength=1500\n",
        "[Tovek VFX Plugin]\nInterface=iqzvfxplugin\nPluginType=singlefx\nCreation=CoCreate\n"
        "RegKey={1FBD9D0E-3539-489D-8809-872429875DFF}\n",
        "[Tovek VFX Plugin]\nPluginType=Transition\nDefaultLength=-4000\n",
        std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0'),
    };
}

}  // namespace fuzz_vfx_description

VIDCRAFT_FUZZ_TARGET(vfx_description)
