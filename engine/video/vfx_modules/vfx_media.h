#pragma once
// The media project that stands for an effect file used by an object
// (material 0x4000): the loaded effect module with its "xEffect" entry, or
// the plug-in description of the file.

#include <cstdint>
#include <string>

#include "engine/video/vfx_modules/legacy_effect_abi.h"
#include "engine/video/vfx_modules/vfx_description.h"
#include "platform/module/module.h"

struct PlayListEntry;
struct ProjektInfo;

struct VfxMediaRecord {
    plat::Module pi_VfxModule;              // the effect module, when the file is one
    LegacyEffectEntry pi_VfxEntry = nullptr;  // its "xEffect"
    VfxPluginDescription pi_VfxDescription;
};

// The effect record of a media project; null for any other project. The
// record lives until the project is deleted.
VfxMediaRecord* VfxMediaOf(const ProjektInfo* pi);
// The object's media project's record, or null.
VfxMediaRecord* VfxMediaOfObject(const PlayListEntry* ple);

// The media project of an effect file for the object (null: the current
// project's rate), or null when the file is no usable effect: a module of a
// plug-in folder exporting "xEffect", or a transition description (".VXX",
// ".T3D", ".M3D") for host version 1 or below. Files outside the plug-in
// folders are never loaded. A refused file leaves no project behind.
ProjektInfo* CreateVfxMediaProject(const std::string& path, PlayListEntry* ple);
// The same for a file the project loader opens for the project `parent`: at
// its rate (no parent: the current project's, else kVfxMediaDefaultRate).
inline constexpr int32_t kVfxMediaDefaultRate = 48000;
ProjektInfo* CreateVfxMediaProjectFor(const std::string& path, ProjektInfo* parent);

// The module that draws a 3D transition file of kind 206 (morph) or 207
// (tiles) when the file's own description cannot be read: the installation
// settings' "3DTransitions" "MorphName" / "TilesName" (default "morph.dll" /
// "tiles.dll", read once), in the "RegModule" folder, as the shared object
// of that name or with ".so" for ".dll". Empty when no such module is there.
std::string VfxTransitionModulePath(int32_t kind);

// The effect-file path of a media project (folder and file name).
std::string VfxMediaPath(const ProjektInfo* pi);
