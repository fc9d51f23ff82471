#pragma once
// Placeholders of template arrangements: the look-ups along a placeholder
// chain (neighbouring objects of one track whose records share an id; one
// linked part between two of them is stepped over), the searches by id, and
// the template list of a template project (a copy of every placeholder object
// as the template made it, one per id). Null arguments give null.

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

struct PlayListEntry;
struct ProjektInfo;

// pi_VideoFlags: the project was made from a template and holds placeholders.
inline constexpr uint32_t PI_VIDEO_TEMPLATE = 0x200;
bool IsTemplateProjekt(const ProjektInfo* pi);

// Along the chain. Null for an object without record.
PlayListEntry* NextSamePlaceholder(PlayListEntry* ple);
PlayListEntry* PrevSamePlaceholder(PlayListEntry* ple);
PlayListEntry* FirstOfPlaceholderChain(PlayListEntry* ple);
PlayListEntry* LastOfPlaceholderChain(PlayListEntry* ple);
// The next selected object further along the chain.
PlayListEntry* NextSelectedInChain(PlayListEntry* ple);
// The chain's first object when it is selected, else NextSelectedInChain of it.
PlayListEntry* FirstSelectedInChain(PlayListEntry* ple);

// The object named by the record's audio name, in `pi` or (null) in the
// project that holds the object; null without record or name.
PlayListEntry* FindPlaceholderAudioObject(PlayListEntry* ple, ProjektInfo* pi);
// Tracks from the top, objects from the start: the first object with the id.
PlayListEntry* FindFirstObjectWithPlaceholder(ProjektInfo* pi, int32_t id);
// On the first track that has one: the last object with the id.
PlayListEntry* FindLastObjectWithPlaceholder(ProjektInfo* pi, int32_t id);
// Template projects only: the last object with a record on the track.
PlayListEntry* FindLastPlaceholderOfTrack(ProjektInfo* pi, int32_t trackNumber);
// Template projects only: the first FirstSelectedInChain over the objects with a record.
PlayListEntry* FindFirstSelectedPlaceholder(ProjektInfo* pi);

// The template list.
// The entry with the id (id -1: null).
PlayListEntry* FindTemplatePlaceholder(ProjektInfo* pi, int32_t id);
// The same over every loaded virtual project.
PlayListEntry* FindTemplatePlaceholderInAnyProject(int32_t id);
// Appends a duplicate of the object, its cached picture data dropped.
// E_INVALIDARG for null arguments, E_FAIL when the copy fails.
HRESULT AddTemplatePlaceholder(ProjektInfo* pi, PlayListEntry* ple);
// Frees the list (the project is being deleted).
void ClearTemplatePlaceholderList(ProjektInfo* pi);
// Picture and title objects drop their cached picture data and are marked for redraw.
void ClearObjectPictureCache(PlayListEntry* ple);
