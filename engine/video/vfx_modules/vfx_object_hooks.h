#pragma once
// The effect hosts' records on objects, installed in the model's table of
// copy and free hooks at start-up, and the set-up of a new effect object.

class IEffectObjectSetUp;
struct PlayListEntry;

// Registers the hooks of the effect-data record (copied with its settings,
// handed back to its module and freed) and of the plug-in instance (copied
// with its private settings, its settings window closed before it goes);
// both are detached under the video-mode lock.
void RegisterVfxObjectHooks();
// Removes them again (tests).
void UnregisterVfxObjectHooks();

// A new object of effect media gets its effect data: the module record of a
// legacy effect module.
void SetUpVfxObjectData(PlayListEntry* ple);
// The same as the model's effect object set-up (load_file_as_object_services.h).
IEffectObjectSetUp& VfxObjectSetUp();
