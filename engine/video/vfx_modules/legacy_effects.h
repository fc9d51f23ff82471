#pragma once
// Effect modules of the older kind: the host's callback tables, the pixmap
// work blocks, the data record an object keeps for its module, and the
// start-up call of the two 3D transition modules.

#include <cstdint>
#include <string>

#include "engine/video/vfx_modules/legacy_effect_abi.h"

struct PlayListEntry;

// Memory type of the module's blocks and records.
inline constexpr int32_t kVfxMemType = 22;

// The program-wide callback tables, made on first use.
void InitLegacyHostTables();
const LegacyGraphicsCallbacks* LegacyHostGraphics();
const LegacyUtilityCallbacks* LegacyHostUtility();
// The three shared pixmap work blocks (first source, second source, output),
// made on first use of an effect media project; their handles stay the same
// for the whole run.
bool EnsureLegacyWorkBlocks();
LegacyPixmapHandle LegacySourceAPixmap();
LegacyPixmapHandle LegacySourceBPixmap();
LegacyPixmapHandle LegacyOutputPixmap();
// Frees the work blocks (the tables are static and stay usable).
void FreeLegacyHostTables();

// The host's general callback and the one of the 3D transition modules.
int32_t LegacyFXCallBack(void* a, void* b, void* c, void* d);
int32_t TransitionModuleCallback(int32_t code, void* argument);

// Data records of objects: zeroed, with the host tables filled in; each holds
// one use of the dummy pictures. Null when memory is short.
LegacyEffectData* AllocLegacyEffectData();
// A new record whose settings block copies the source's (by its size header,
// never beyond the block); null for a null source.
LegacyEffectData* CopyLegacyEffectData(const LegacyEffectData* source);
void FreeLegacyEffectData(LegacyEffectData* data);
// The record's settings block is one the host allocated: its true size.
int64_t LegacyBlockAllocatedSize(const void* block);

// Uses of the two dummy pictures the transition thumbnails are drawn between.
void LockDummyPictures();
void UnlockDummyPictures();
int32_t DummyPictureUseCount();

// Gives an object of an effect module's media its data record (initialised),
// when it has none.
void SetUpLegacyEffectData(PlayListEntry* ple);
// Initialises the object's module data once: when the object's media has an
// entry and the data's interface level is 0 or less, sets level 4 and flags
// 3 and calls entry(2, data).
void InitLegacyEffect(PlayListEntry* ple);
// The module's settings dialog for the object (entry code 1), with the
// effect file's folder and the object's name in the data; for an object
// with a plug-in instance instead, the plug-in's settings window.
void ShowVfxSettings(PlayListEntry* ple);
// Frees a record the object no longer holds: a record its module
// initialised is first handed back to that module (entry code 3).
void DisposeLegacyEffectData(LegacyEffectData* data);

// The start-up call of "tiles.dll" and "morph.dll" (found anywhere in the
// path, case aside): a temporary record with the transition callback,
// entry(5, data). False for any other module or without an entry.
bool StartTransitionModule(const std::string& modulePath, LegacyEffectEntry entry);
