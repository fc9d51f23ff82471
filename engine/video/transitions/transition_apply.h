#pragma once
// Transition objects and the template route of applying a transition; the
// apply operations themselves are members of CTransitionInfo.

#include <cstdint>
#include <string>

#include "engine/video/transitions/transition_info.h"
#include "model/projects/takes/object_file_services.h"
#include "model/projects/transition_template.h"

// Copies the object's fades to the grouped objects that start (fade-in) or
// end (fade-out) with it when its flags share fades with the group, each
// limited to that object's length minus one second.
void CopyFadesToGroup(ProjektInfo* pi, PlayListEntry* ple);

// A transition object from the file at start over length on the track;
// null when the file cannot be loaded as media.
PlayListEntry* CreateTransitionObject(ProjektInfo* pi, int32_t start, int32_t length, int32_t trackIndex,
                                      uint32_t flags, const char* path);
// The linked transition object between A and B (either may be null; length
// -1: their overlap). Null when it cannot be made.
PlayListEntry* InsertTransitionObject(PlayListEntry* a, PlayListEntry* b, int32_t offset, int32_t length,
                                      const char* path, const TransitionEffectData* effectData,
                                      const TransitionPrivateData& privateData, uint32_t options);

// Reads a ".TRP" template and applies its transition at the object (the
// template loader); false when the file is damaged or the apply fails.
bool ApplyTransitionTemplate(ProjektInfo* pi, PlayListEntry* ple, const char* path);
// Writes the transition at the object as a ".TRP" template.
bool SaveTransitionTemplate(ProjektInfo* pi, PlayListEntry* ple, const char* path, std::string* error);

// The project files' readers: a ".TRP" dropped on a cut applies its
// transition at the left object; object files and presets with objects are
// inserted by the object file readers it derives from.
class TransitionFileLoaderServices : public ObjectFileLoaderServices {
public:
    void ApplyTransitionFile(ProjektInfo* pi, PlayListEntry* left, const char* path) override;
};
TransitionFileLoaderServices& TransitionFileLoader();
