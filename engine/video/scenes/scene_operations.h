#pragma once
// Work on the arrangement from scene markers: mirroring them into the
// arrangement, cutting an object at its scene changes with numbered names,
// filing scenes as takes, and the checks of the scene recognition command.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// What the scene operations ask of the project bin. The default files
// nothing and says so (there is no project bin yet).
class ISceneTakeServices {
public:
    virtual ~ISceneTakeServices() = default;
    // Adds the object's part start..end (arrangement time) as a take; false when not done.
    virtual bool AddTake(PlayListEntry* /*ple*/, int32_t /*start*/, int32_t /*end*/, uint32_t /*flags*/) { return false; }
    // Whether the Escape key is down (ends a cut after the current part).
    virtual bool EscapeDown() { return false; }
};
ISceneTakeServices& SceneTakeServices();
void SetSceneTakeServices(ISceneTakeServices* services);  // null: the default

void CopySceneMarkersToArrangement(ProjektInfo* arrangement, PlayListEntry* ple, bool onlySelected);
void RefreshArrangementSceneMarkers(ProjektInfo* arrangement);
// Splits the object and the sound linked with it (its partner set) at the
// arrangement position. The right-hand parts become a group of their own, so
// every piece keeps its own sound partner; null (nothing split) when the
// object cannot be split there.
PlayListEntry* SplitSceneWithLinkedParts(ProjektInfo* arrangement, PlayListEntry* ple, int32_t at);

// Cuts the object at every scene change between the media positions; the
// parts are named with 001, 002, ... Returns the number of parts made (1: no cut).
int32_t CutAtAllSceneMarkers(PlayListEntry* ple, int32_t from, int32_t to, double frameRate, bool keepMarkers);
// One take per scene; the number of takes filed.
int32_t AddScenesAsTakes(PlayListEntry* ple, ProjektInfo* markerProject, int32_t from, int32_t to);
// The file-name part of the object's name (no folder, no extension), cut to
// 26 characters, followed by the number modulo 1000 in three digits.
void NameScenePart(PlayListEntry* ple, int32_t number);
// 0 ready; 1 the reader gives no stream information; 2 no video reader;
// 3 a looped object; 4 no object; 5 material with bit 0x20000.
int32_t CanRunSceneRecognition(const PlayListEntry* ple);
