#pragma once
// Description files of outside video effects and 3D transitions (".VXX",
// ".T3D", ".M3D"): the record read from their section "Tovek VFX Plugin",
// and the program's plug-in folders, the only places effect modules are
// loaded from.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/guid.h"

class IVideoEffectFileProbe;

inline constexpr int32_t kVfxPluginTransition = 1;
inline constexpr int32_t kVfxPluginSingleFx = 2;
inline constexpr int32_t kVfxCreationCoCreate = 1;
inline constexpr int32_t kVfxCreationComDll = 2;
inline constexpr size_t kVfxDisplayNameSize = 255;
inline constexpr size_t kVfxComDllSize = 261;

// {28D064C4-E5A1-42D3-A00C-4AAB58470FED}
inline constexpr GUID IID_IQZVFXPlugin = {
    0x28D064C4, 0xE5A1, 0x42D3, {0xA0, 0x0C, 0x4A, 0xAB, 0x58, 0x47, 0x0F, 0xED}};

struct VfxPluginDescription {
    int32_t Version = 0;
    int32_t CompatibleVersion = 0;
    int32_t PluginType = 0;       // kVfxPluginTransition, kVfxPluginSingleFx, 0 not recognised
    GUID InterfaceId = GUID_NULL;  // IID_IQZVFXPlugin when "Interface" was accepted
    int32_t Creation = 0;         // kVfxCreationCoCreate, kVfxCreationComDll, 0 not recognised
    char DisplayName[kVfxDisplayNameSize] = {};
    char ComDll[kVfxComDllSize] = {};
    GUID ClassId = GUID_NULL;
};

// Reads the description file into `out` (cleared first); true when it is
// usable. A ".T3D" or ".M3D" file whose description is not usable still
// reads as a transition made by the module "tiles.dll" or "morph.dll". A
// "DisplayName" or "ComDll" text longer than its field is refused, never cut.
bool ReadVfxDescription(const std::string& path, VfxPluginDescription* out);

// The folders effect modules may come from, in the order they are searched:
// the shared plug-in folder ($XDG_DATA_HOME/Tovek/Common/VfxPlugins, then the
// same under each system data folder), the program's "RegModule" folder, and
// the common plug-in folder when one is set. Tests set their own list ({}
// goes back to the default).
void SetVfxPluginFolders(std::vector<std::string> folders);
std::vector<std::string> VfxPluginFolders();
// The program's "RegModule" folder (settable for tests; "" is the default).
void SetVfxRegModuleFolder(const std::string& folder);
std::string VfxRegModuleFolder();
// The common folder of video effect plug-ins; none unless set.
void SetCommonVfxPluginFolder(const std::string& folder);
std::string GetCommonVfxPluginFolder();

// True when `path` names a file that lies directly in one of the plug-in
// folders (by real path; a symbolic link out of a folder does not count).
bool IsInVfxPluginFolder(const std::string& path);
// True when `path` lies directly in a plug-in folder and is a shared object
// of this machine: the only files ever loaded as effect modules.
bool IsVfxModuleFile(const std::string& path);

// The media import's probe for effect files. Nothing is loaded: a ".VXX"
// file with a usable description, or an effect module of a plug-in folder.
bool IsVfxEffectFile(const std::string& path);
// The same as the import table's effect file probe (file_import_controller.h).
IVideoEffectFileProbe& VfxEffectFileProbe();
