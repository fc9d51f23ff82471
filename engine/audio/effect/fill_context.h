#pragma once
// The fill context of an effect that produces audio through a fill function
// (SetFillFunction): what the fill callback is handed on each call. It names
// the host and the owner data, the fill start, the output block of the current
// fill with its input format, and carries markers from the producer to the
// effect as a list of the model's `MarkerListEntry` records.
//
// The record is 408 bytes; the fields the effect framework uses come first, the
// rest is kept zero for the producers that extend it.

#include <cstdint>

#include "core/memory/node_list.h"

class CAudioHost;
struct AudioOwnerData;
struct MarkerListEntry;

struct AudioFillContext;
// The size callback of a context with a work block (kind 1): bytes to allocate.
using FillContextSizeFn = int32_t (*)(AudioFillContext* context);

struct AudioFillContext {
    CAudioHost* host;
    AudioOwnerData* ownerData;   // kind 5: the effect's own copy
    int64_t fillStartPosition;
    void* output;                // the current fill's block, null between fills
    int32_t outputBytes;         // in bytes of inputFormat
    int32_t inputFormat;
    int32_t is16Bit;             // 1 for a 16-bit inputFormat
    int32_t isFloat;             // 1 for a float inputFormat
    NodeList markers;            // MarkerListEntry, in the order added
    int32_t markerCount;
    uint32_t status;             // bit 0 cleared when a fill restarts
    int32_t kind;                // 1: holds a work block of sizeCallback's size
    int32_t workBytes;
    void* workBlock;
    FillContextSizeFn sizeCallback;
    double positions[2];         // -1.0 when empty
    double factors[2];           // 1.0 when empty
    uint8_t reserved[272];
};
static_assert(sizeof(AudioFillContext) == 408);

// Sets every field to its empty value (positions -1.0, factors 1.0, no markers).
void NewFillContext(AudioFillContext* context);
// Empties the marker list; a context of kind 1 gets its work block (sized by its
// size callback). False (the content freed) when the block cannot be had.
bool InitFillContext(AudioFillContext* context, int32_t mode);
// Frees every marker, the work block and the owner data copy; the record stays.
void ClearFillContext(AudioFillContext* context);

// Appends a marker at position (sample frames) to the holder's list: a null
// name gives "Beat", a long name is cut to 29 characters; second position -1
// keeps the position, 0 or more is stored, -2 is stored and marks a named marker
// (flag 0x4000). Null for a null holder or when no entry can be had.
MarkerListEntry* AddMarkerEntry(AudioFillContext* holder, int64_t position, const char* name,
                                int64_t secondPosition);
// The second position of an entry added by AddMarkerEntry.
int32_t MarkerSecondPosition(const MarkerListEntry* marker);
inline constexpr uint32_t kMarkerFlagNamed = 0x4000;

// The stream marker kind of a marker: 0 for null; 32 for a named marker;
// by name (without case) 0x8000 empty, 2 "Data end", 4 "Loop end", 1 "Beat",
// 16 "Quar", 8 "Bar" or a name containing "Bar"; else 0x8000.
int32_t MarkerKindOfName(const MarkerListEntry* marker);

// Status bit of a request: the requester wants the markers of its data.
inline constexpr uint32_t kFillStatusMarkers = 0x4;

// Rescales a marker for data resampled by factor (output = input / factor):
// its position, its length when not negative, and for a named marker (length
// -2) the number of a "LEN_F_n"/"LEN_O_n" name, rewritten as "LEN_<letter>_<n>".
// A factor within 1e-6 of 1.0 or not positive changes nothing.
void ScaleMarkerByFactor(MarkerListEntry* marker, double factor);
// Moves every marker of from to the end of to's list, rescaled by factor.
void MoveFillMarkers(AudioFillContext* from, AudioFillContext* to, double factor);
// Frees every marker of the context.
void FreeFillContextMarkers(AudioFillContext* context);

// The fill callback of SetFillPosition: asks the effect named by the context's
// owner data (kind 5) for the block (OnSubEffectRequest). -3 without a context
// or owner data, -16 for another owner kind, -7 without an effect.
int32_t ReadFromSourceCallback(void* context);
