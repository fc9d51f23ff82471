#pragma once
// The media project that stands for an effect file used by an object
// (material 0x4000): the loaded effect module with its "xEffect" entry, or
// the plug-in description of the file.

#include <cstdint>
#include <string>

#include "engine/video/vfx/modules/legacy_effect_abi.h"
#include "engine/video/vfx/modules/vfx_description.h"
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

// The effect-file path of a media project (folder and file name).
std::string VfxMediaPath(const ProjektInfo* pi);
