#pragma once
// The placeholder record of a template object: shared by the objects of one
// placeholder and their copies, reference-counted with atomic operations; the
// last release frees its two texts and the record.

#include <atomic>
#include <cstdint>

inline constexpr int32_t PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER = 1;
inline constexpr int32_t PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL = 2;
// Filled: the record belongs to material put into the place holder, a
// private copy (the files call the same bit the object's own copy).
inline constexpr uint32_t PLACE_HOLDER_FILLED = 0x1;

struct PlaceHolderInfo {
    std::atomic<int32_t> phi_RefCount;
    int32_t phi_Id;                 // -1 is never an id
    char* phi_Description;          // owned
    int32_t phi_Kind;               // PLACE_HOLDER_...
    int64_t phi_Words[2];           // -1, -1 when made; 64-bit as in the files
    int32_t phi_AspectRatio[2];     // numerator, denominator; 0:1 = none
    char* phi_AudioName;            // owned or null
    uint32_t phi_Flags;             // PLACE_HOLDER_FILLED
};

// A new record with reference count 1, the id, kind and a copy of the
// description (null allowed); null when out of memory.
PlaceHolderInfo* NewPlaceHolderInfo(int32_t id, const char* description, int32_t kind);
// One more holder; null passes through.
PlaceHolderInfo* AddRefPlaceHolder(PlaceHolderInfo* phi);
// One holder less; the last frees the record. Null is ignored.
void ReleasePlaceHolder(PlaceHolderInfo* phi);

// A new record with reference count 1 carrying the id, kind, further words,
// aspect ratio and flags of `source`, with its own copies of the two texts;
// null for null or when out of memory.
PlaceHolderInfo* CopyPlaceHolder(const PlaceHolderInfo* source);
// Free one text each; null records are ignored.
void ClearPlaceHolderDescription(PlaceHolderInfo* phi);
void ClearPlaceHolderAudioName(PlaceHolderInfo* phi);
inline bool IsFilledPlaceHolder(const PlaceHolderInfo* phi) {
    return phi != nullptr && (phi->phi_Flags & PLACE_HOLDER_FILLED) != 0;
}
