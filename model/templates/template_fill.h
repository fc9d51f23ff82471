#pragma once
// Filling the placeholders of a template arrangement with the user's
// material. The material is staged in a virtual clip; ReplacePlaceholder puts
// it in the place of a placeholder chain, gives it the placeholder's effects
// and picture geometry, and then cuts the material to the placeholder (kind
// MATERIAL_TO_PLACE_HOLDER) or moves the rest of the arrangement by the
// material's extra length (PLACE_HOLDER_TO_MATERIAL). The part of a
// placeholder that shorter material leaves empty stays an empty placeholder.
//
// User-interface thread only. Logs go to "Arranger Insert Mode".

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

class CVirtClip;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Results.
inline constexpr HRESULT kTemplateNotAPlaceholder = static_cast<HRESULT>(0x80041000);
inline constexpr HRESULT kTemplateUserInsertsParts = static_cast<HRESULT>(0x80042000);

// Flags of the fill (besides the add flags of file_to_add.h).
inline constexpr uint32_t kTemplateNoLengthCheck = 0x40;
inline constexpr uint32_t kTemplateBySelection = 0x200;
inline constexpr uint32_t kTemplateFromOpen = 0x400;
inline constexpr uint32_t kTemplateKeepObject = 0x1000;
inline constexpr uint32_t kTemplateBehindChain = 0x2000;

// The question asked when a film is longer than its placeholder.
inline constexpr long kStringFilmTooLong = 7333;
inline constexpr long kStringContinue = 1633;

// Every object of the clip carries a filled record of the chain object's
// placeholder (a private filled copy when the object's own is not filled).
// 1 for an object without record, E_FAIL out of memory, else 0.
HRESULT AttachPlaceholderToClip(CVirtClip& clip, PlayListEntry* chainObject);
// The template placeholder's video effects go onto every clip object.
void CopyEffectsToClip(CVirtClip& clip, const PlayListEntry* templatePlaceholder);
// Every clip object's picture geometry is fitted to the record's aspect
// ratio; E_INVALIDARG for a placeholder without record.
HRESULT ApplyPlaceholderAspect(CVirtClip& clip, PlayListEntry* templatePlaceholder);

// The object and its audio partner on the track below leave their tracks and are deleted.
void DeleteObjectWithAudioPartner(SampleInfo* track, PlayListEntry* ple);
// The object moves from one track to the end of another, its times reduced
// by shift; its audio partner likewise to the track below the target.
void MoveObjectWithAudioPartner(SampleInfo* toTrack, int32_t shift, SampleInfo* fromTrack, PlayListEntry* ple);
// Ripples every track from the earlier of end and nextStart (less half a
// snap step) by growth, then shifts the object (when given) by it. The
// ripple's result.
HRESULT ExtendWithRipple(ProjektInfo* pi, PlayListEntry* ple, int32_t end, int32_t nextStart, int32_t growth);

// Fills the placeholder chain of the object with the clip's material.
// kTemplateNotAPlaceholder without object or record; E_INVALIDARG without
// track or project, or from the length check (no clip project, empty chain);
// E_UNEXPECTED without template placeholder; kTemplateUserInsertsParts when
// the user wants to pick parts of a too long film; else 0.
HRESULT ReplacePlaceholder(CVirtClip& clip, PlayListEntry* ple, SampleInfo* track, ProjektInfo* pi, uint32_t flags);
// The placeholder at (or nearest to) the position on the track.
HRESULT ReplacePlaceholderAt(CVirtClip& clip, ProjektInfo* pi, int32_t position, int32_t trackIndex, uint32_t flags);
// The first selected object; E_FAIL when none.
HRESULT ReplaceSelectedPlaceholder(CVirtClip& clip, ProjektInfo* pi, uint32_t flags);

// The user deletes the object from a template: plain objects and empty
// placeholders go; filled material gives its place back to the placeholder.
HRESULT RemoveMaterialFromObject(SampleInfo* track, PlayListEntry* ple, ProjektInfo* pi);
HRESULT RemoveMaterialFromObjectOf(PlayListEntry* ple);
// The template becomes an ordinary arrangement: empty placeholders go,
// filled material forgets its placeholder.
void StripPlaceholders(ProjektInfo* pi);
