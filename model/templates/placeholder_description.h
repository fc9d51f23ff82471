#pragma once
// Placeholder records made from a template's INI description, the ids they
// are numbered with, and the setters of their two texts.
//
// A description is one section of an INI file:
//   Description  text shown for the placeholder (required, not empty; at most
//                1023 bytes are kept, cut at a character boundary)
//   Fit          "MATERIAL_TO_PLACE_HOLDER" or "PLACE_HOLDER_TO_MATERIAL" (required)
//   AspectRatio  decimal aspect ratio of the material, 0.1 .. 10
//   AUDIO        name of the object that carries the placeholder's sound

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

struct PlaceHolderInfo;

inline constexpr int32_t kPlaceHolderDescriptionMax = 1023;

// A new record (reference count 1, a fresh id) from the section of the INI
// file; null when "Description" is missing or empty, "Fit" names no kind,
// or memory runs out. A bad "AspectRatio" is logged and leaves the ratio 0:1.
PlaceHolderInfo* ReadPlaceHolderDescription(const char* iniFile, const char* section);

// 1 for "MATERIAL_TO_PLACE_HOLDER", 2 for "PLACE_HOLDER_TO_MATERIAL", else 0.
int32_t PlaceHolderFitFromText(const char* text);

// The next id that no object (and no template entry) of any loaded virtual
// project uses. A program-wide counter: it stays on the id it returned and
// moves on only when that id is in use at the next call, so two calls
// without using the id in between give the same id.
int32_t NextFreePlaceHolderId();
// Tests: the counter back to its start value.
void ResetPlaceHolderIdCounter();

// Replace the record's text with a copy. The old text is freed first; a null
// text then gives E_INVALIDARG (the text stays cleared), a failed copy
// E_OUTOFMEMORY. A null record is E_INVALIDARG with nothing changed.
HRESULT SetPlaceHolderDescriptionText(PlaceHolderInfo* phi, const char* text);
HRESULT SetPlaceHolderAudioName(PlaceHolderInfo* phi, const char* text);

// Stores a ratio as a fraction of two integers (numerator, denominator),
// exact to six decimals and reduced. A ratio that is not positive, not finite
// or above 1000 gives 0:1 and false.
bool RatioFromDouble(int32_t ratio[2], double value);
