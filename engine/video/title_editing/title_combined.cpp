/*
 * Counts the objects in a combined preset and makes room for them among the tracks. The count
 * decides how far an object moves down, so that the n - 1 tracks directly above it are clear over
 * its span, as far as tracks exist. A separate search finds an overlapping sound or video object
 * with a music text.
 */
#include "engine/video/title_editing/title_combined.h"

#include <algorithm>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/ripple.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/records/file_fields.h"
#include "model/records/riff_form_bytes.h"
#include "platform/fs/atomic_file.h"

namespace {

// The end is exclusive: an object ending at 100 and one starting at 100 do not overlap.
bool Overlaps(const PlayListEntry* a, const PlayListEntry* b) {
    return a->ple_StartZeit < b->ple_EndZeit && b->ple_StartZeit < a->ple_EndZeit;
}

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

int32_t GetCombinedPresetObjectCount(const std::string& path) {
    constexpr size_t kMaxPreset = 64u << 20;
    std::string bytes;
    if (!plat::ReadFileWhole(path, kMaxPreset, bytes) || !IsRiffFormOf(bytes, "KTRV")) return 0;
    // A chunk shorter than 4 bytes is ignored and leaves the count at 1; with several chunks the
    // last one wins.
    int32_t count = 1;
    if (!ForEachRiffFormChunk(bytes, [&](std::string_view id, std::string_view chunk) {
            if (id == "SCOI" && chunk.size() >= 4)
                count = file_fields::GetI32(reinterpret_cast<const uint8_t*>(chunk.data()));
        }, nullptr))
        return 0;
    return std::max(count, 0);
}

PlayListEntry* FindOverlappingEffectObject(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return nullptr;
    const SampleInfo* own = FindTrackOfObjectIn(pi, ple);
    for (int32_t n = 0; SampleInfo* track = GetTrack(pi, n); ++n) {
        if (track == own) continue;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!Overlaps(o, ple) || (ObjectMaterial(o) & 0x23) == 0) continue;
            // Link number 0 means unlinked, so two objects that both carry 0 do not count as one
            // group.
            if (o->ple_LinkNumber != 0 && o->ple_LinkNumber == ple->ple_LinkNumber) continue;
            if (!HasText(o->ple_Title) && !HasText(o->ple_Artist) && !HasText(o->ple_Album) && !HasText(o->ple_Comment))
                continue;
            if (FindVideoPartner(pi, o) != nullptr) continue;  // the sound of a video
            return o;
        }
    }
    return nullptr;
}

bool MakeRoomForCombinedPreset(ProjektInfo* pi, PlayListEntry* ple, const std::string& presetPath) {
    if (pi == nullptr || ple == nullptr) return false;
    const int32_t n = GetCombinedPresetObjectCount(presetPath);
    if (n < 2) return false;
    const int32_t index = FindTrackIndexOfObject(pi, ple);
    if (index < 0) return false;
    int32_t free = 0;
    for (int32_t t = index - 1; t >= 0; --t) {
        bool taken = false;
        for (auto* o = ListFirstAs<PlayListEntry>(&GetTrack(pi, t)->si_PlayListEntryList); o != nullptr && !taken;
             o = ListNextAs(o))
            taken = Overlaps(o, ple) && (o->ple_LinkNumber == 0 || o->ple_LinkNumber != ple->ple_LinkNumber);
        if (!taken) {
            ++free;
            continue;
        }
        // With n = 4, the object on track 5, track 4 free and track 3 taken, the shift is 4 - 1 -
        // 1 = 2: on track 7 the object has tracks 4 to 6 above it. The loop then shortens the
        // shift until the target track exists.
        int32_t shift = n - 1 - free;
        while (shift > 0 && GetTrack(pi, index + shift) == nullptr) --shift;
        if (shift <= 0) return false;
        MoveObjectToTrack(GetTrack(pi, index), GetTrack(pi, index + shift), ple, 0);
        return true;
    }
    // No track above holds a foreign object, so the object stays, however few tracks there are.
    return false;
}
