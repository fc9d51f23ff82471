#pragma once
// Collage templates: a collage template file (".CTF") is a small project
// whose objects, grouped around one object named "COLLAGE", form a
// picture-in-picture layout with numbered slots (its placeholder objects,
// grouped by name). Applying it puts the selected object and the objects
// that follow it on its track into the slots, one object per slot, and
// replaces them in the arrangement by the filled collage.

#include <cstdint>
#include <vector>

struct ProjektInfo;
struct PlayListEntry;

// ple_Flags2 bits of collage objects.
inline constexpr uint32_t PLE2_COLLAGE = 0x20;             // the object named "COLLAGE"
inline constexpr uint32_t PLE2_COLLAGE_SLOT = 0x40;        // slot member (ple_CollageSlot)
inline constexpr uint32_t PLE2_COLLAGE_DECORATION = 0x80;  // other member of the collage group
inline constexpr uint32_t PLE2_COLLAGE_MEMBER = PLE2_COLLAGE_SLOT | PLE2_COLLAGE_DECORATION;

inline constexpr const char* kCollageObjectName = "COLLAGE";
inline constexpr long kStringLoadingCollage = 8154;  // "Loading collage..."
inline constexpr int32_t kFxAntiCropping = 84;
inline constexpr int32_t kFxCrop = 86;
inline constexpr int32_t kFxZPosition = 8;

// One slot: the user's object that fills it and the template's placeholder
// objects that make it up.
struct CollageSlot {
    PlayListEntry* cs_Target = nullptr;
    std::vector<PlayListEntry*> cs_Placeholders;
    bool cs_Filled = false;  // at least one placeholder took the object's material
};

// One application of a collage template.
struct CollageJob {
    ProjektInfo* cj_Template = nullptr;  // the loaded template project
    ProjektInfo* cj_Target = nullptr;    // the arrangement the collage goes into
    PlayListEntry* cj_Anchor = nullptr;  // the user's object where the collage goes
    std::vector<CollageSlot> cj_Slots;
};

// Applies the template file at the object found at (position, track), or,
// when either is -1, at the first selected object of the current project.
// 0 on failure (no project or anchor, a missing file, not ".CTF", a project
// that is not shown, a template that does not load, no "COLLAGE" object, no
// slot filled), else non-zero. The template project is closed in every case.
int ApplyCollageTemplate(const char* file, int32_t track, int32_t position);

// The steps, for a job whose template and target are set.
// Slots: one per distinct placeholder name, filled by the anchor and the
// objects that follow it on its track. Number of slots.
int32_t BuildCollageSlots(CollageJob& job);
// Puts each slot's object into its placeholders; true when one succeeded.
// An object whose slot took nothing loses its slot marks again.
bool FillCollageSlots(CollageJob& job);
// Groups the filled template and pastes it in place of the objects of the
// filled slots. 1 on success.
int MergeCollage(CollageJob& job);
// Frees the job's slots and closes its template project.
void FreeCollageJob(CollageJob& job);
