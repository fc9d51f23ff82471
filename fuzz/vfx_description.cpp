// Video effect description files (".VXX", ".T3D", ".M3D") and the header
// check every module file passes before it is loaded.

#include "engine/video/vfx/modules/vfx_description.h"
#include "fuzz/fuzz_target.h"
#include "platform/module/elf_check.h"

VIDCRAFT_FUZZ_TARGET(vfx_description)

static int FuzzOne(const uint8_t* data, size_t size) {
    for (const char* name : {"fuzzed.VXX", "fuzzed.T3D"}) {
        const std::string path = fuzz::WriteTempFile(name, data, size);
        VfxPluginDescription d;
        (void)ReadVfxDescription(path, &d);
        (void)plat::IsLoadableModuleFile(path);
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {
        "[Tovek VFX Plugin]\nVersion=2\nCompatibleVersion=1\nInterface=IQZVFXPlugin\nPluginType=Transition\n"
        "DisplayName=Fold\nCreation=ComDll\nComDll=fold.dll\n",
        "[Tovek VFX Plugin]\nInterface=iqzvfxplugin\nPluginType=singlefx\nCreation=CoCreate\n"
        "RegKey={1FBD9D0E-3539-489D-8809-872429875DFF}\n",
        std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0'),
    };
}
