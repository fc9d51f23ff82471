#pragma once
// An object's complete video effect set, as it is copied between objects by
// the effect commands ("Copy video effects", "Insert video effects", "Apply
// video effects to all...") and the template placeholders: which effects
// are switched on, the value of every effect id, the geometry (rotation),
// the volume, the start and end offsets, and a record of the effect
// subsystems' own parts (key-frame curves, plug-in chain, title and 3D data)
// that those subsystems read, copy, free and apply (IInsertCommandServices).
//
// A set owns its copy of everything: it stays valid after the object it was
// read from is freed. User-interface thread only.

#include <cstdint>

#include "core/memory/eff_flags.h"
#include "model/records/effect_count.h"

struct PlayListEntry;

class CVideoEffects {
public:
    CVideoEffects() = default;
    CVideoEffects(const CVideoEffects& other) { CopyConstruct(other); }
    CVideoEffects& operator=(const CVideoEffects&) = delete;
    ~CVideoEffects() { Clear(); }

    // Fills the set from the object (selection 0: the whole set). Nothing
    // for a null object.
    void ReadFromObject(const PlayListEntry* ple, int selection);
    // Makes the set a copy of another (its own copy of the outside parts).
    void CopyConstruct(const CVideoEffects& other);
    // Frees and empties the set.
    void Clear();
    // Gives the object the set's effects; an offset of -1 leaves the
    // object's own. Nothing for a null object or an empty set.
    void AddToPLEVideoEffects(PlayListEntry* ple) const;

    bool IsEmpty() const { return !m_filled; }
    const int32_t* Values() const { return m_values; }
    const CEffFlags& ActiveFlags() const { return m_activeFlags; }

    // The object's start and end offsets; -1 leaves the target's own.
    int32_t m_StartOffset = -1;
    int32_t m_EndOffset = -1;

private:
    bool m_filled = false;
    CEffFlags m_activeFlags;
    int32_t m_values[kEffectIdCount] = {};
    uint32_t m_geometryFlags = 0;
    int32_t m_volume = 0;
    void* m_extras = nullptr;  // owned through the services
};

// A new set read from the object (the caller deletes it), or null for a null object.
CVideoEffects* CopyObjectVideoEffects(const PlayListEntry* ple);
