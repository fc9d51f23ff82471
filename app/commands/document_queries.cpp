/*
 * Answers two stateless questions about a project, one from a material flag and one with a
 * constant.
 */
#include "app/commands/document_queries.h"

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"

bool HasMaterialFlag8(ProjektInfo* pi, bool arrangementsExcluded) {
    if (pi == nullptr) return false;
    if (pi->pi_Type == PI_TYPE_WAVE) return (pi->pi_Flags & kMaterialFlag8) != 0;
    if (arrangementsExcluded) return false;
    const PlayListEntry* ple = FindFirstSelectedObject(pi, nullptr);
    // An object without a media project counts as lacking the flag, so an unusable selection gives
    // false.
    return ple != nullptr && ple->ple_Projekt != nullptr && (ple->ple_Projekt->pi_Flags & kMaterialFlag8) != 0;
}

bool QueryAlwaysFalse(const void*, const void*, int* out) {
    if (out != nullptr) *out = 0;
    return false;
}
