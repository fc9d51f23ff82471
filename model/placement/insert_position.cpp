// Free spans, free places for blocks of material and the automatic insert
// position.

#include "model/placement/insert_position.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/placement/insert_position_services.h"
#include "model/placement/target_track.h"
#include "model/records/free_length_project.h"
#include "model/records/program_settings.h"

namespace {

// Visual material of the import project that asks for frame snapping.
constexpr uint32_t kVisualMaterial = 0x36010;
// Grid modes that snap to video frames.
constexpr int32_t kFrameGridMode = 3;
constexpr int32_t kFrameGridMode2 = 20;
// pi_State bit: the project's audio counts as looping material.
constexpr uint32_t kStateLoopedAudio = 0x800000;


// The material of a media project: its first track's flags (wave projects),
// else its creation flags.
uint32_t ImportMaterial(const ProjektInfo* import) {
    if (import == nullptr) return 0;
    const uint32_t flags = GetProjektSampleFlags(import);
    return flags != 0 ? flags : import->pi_CreateFlags;
}

// The end of the last enabled object of the track other than `ignored`; 0 when none.
int32_t LastEnabledEnd(SampleInfo* track, PlayListEntry* ignored) {
    ListNode* n = ListLast(&track->si_PlayListEntryList);
    for (; n != nullptr; n = ListPrev(n)) {
        auto* o = reinterpret_cast<PlayListEntry*>(n);
        if (o != ignored && (o->ple_Flags & PLE_DISABLED) == 0) return o->ple_EndZeit;
    }
    return 0;
}

// Snaps upwards in the view, with frame boundaries for visual material in a
// frame grid when the program always snaps to frames.
int32_t SnapUpInView(ProjektInfo* pi, SampleViewRecord* view, int32_t position, const ProjektInfo* import) {
    uint32_t flags = 0;
    if ((pi->pi_GridMode == kFrameGridMode || pi->pi_GridMode == kFrameGridMode2) &&
        (ImportMaterial(import) & kVisualMaterial) != 0 && ProgramSetting(&ProgramSettings::AlwaysSnapToFrames) != 0)
        flags |= kSnapToFrames;
    return InsertPositionServices().SnapPositionInView(pi, view, position, 1.0, flags);
}

// The first track of the first run of `count` consecutive empty tracks from
// index `from` on; -1 when there is none.
int32_t FirstEmptyRun(ProjektInfo* pi, int32_t from, int32_t count) {
    int32_t runStart = -1;
    int32_t run = 0;
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++index) {
        if (index < from) continue;
        if (t->si_PlayListEntryCount == 0) {
            if (run++ == 0) runStart = index;
            if (run >= std::max(count, 1)) return runStart;
        } else {
            run = 0;
        }
    }
    return -1;
}

}  // namespace

bool IsBlockSpanFree(ProjektInfo* pi, int32_t position, int32_t firstTrack, int32_t trackCount, int32_t length,
                     PlayListEntry* ignored) {
    if (pi == nullptr) return true;
    const int64_t tolerated = static_cast<int64_t>(position) + kSpanStartTolerance;
    const int64_t lateStart = static_cast<int64_t>(position) + static_cast<int64_t>(length) * 9 / 10;
    for (int32_t t = std::max(firstTrack, 0); t < static_cast<int64_t>(firstTrack) + trackCount; ++t) {
        SampleInfo* track = GetTrack(pi, t);
        if (track == nullptr) break;
        // From the last object backwards: the first that ends (nearly) before
        // the span ends the walk; the one behind it must not start early in the span.
        PlayListEntry* later = nullptr;
        bool ended = false;
        for (ListNode* n = ListLast(&track->si_PlayListEntryList); n != nullptr; n = ListPrev(n)) {
            auto* o = reinterpret_cast<PlayListEntry*>(n);
            if (o == ignored) continue;
            if (o->ple_TempEndZeit <= tolerated) {
                if (later != nullptr && later->ple_StartZeit < lateStart) return false;
                ended = true;
                break;
            }
            later = o;
        }
        if (!ended && later != nullptr && later->ple_StartZeit < lateStart) return false;
    }
    return true;
}

bool FindFreeSpanForBlock(ProjektInfo* pi, const InsertBlock* block, int32_t* firstTrack, int32_t* position) {
    if (pi == nullptr || block == nullptr || firstTrack == nullptr || position == nullptr) return false;
    bool changed = false;
    const int32_t count = pi->pi_SampleInfoCount;
    const int32_t n = std::max(block->ib_TrackCount, 1);
    if (static_cast<int64_t>(*firstTrack) + n > count) {
        *firstTrack = std::max(count - n, 0);
        changed = true;
    }
    auto eachObject = [&](auto&& visit) {
        for (int32_t t = *firstTrack; t < static_cast<int64_t>(*firstTrack) + n; ++t) {
            SampleInfo* track = GetTrack(pi, t);
            if (track == nullptr) break;
            for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                if (visit(o)) return true;
        }
        return false;
    };

    if (*position == INT_MAX) {
        int32_t latest = 0;
        eachObject([&](PlayListEntry* o) {
            latest = std::max(latest, o->ple_EndZeit);
            return false;
        });
        *position = latest;
        return true;
    }

    const int64_t length = static_cast<int64_t>(block->ib_End) - block->ib_Start;
    if (length <= 0) return changed;
    // Every move goes to an object's end behind the position, so this ends.
    bool moved = true;
    while (moved) {
        moved = eachObject([&](PlayListEntry* o) {
            // Objects starting in the span, ending in it, or covering it all.
            if (o->ple_StartZeit < *position + length && o->ple_EndZeit > *position) {
                *position = o->ple_EndZeit;
                changed = true;
                return true;
            }
            return false;
        });
    }
    return changed;
}

bool FindInsertPosition(ProjektInfo* pi, SampleViewRecord* view, int32_t* position, int32_t* track,
                        ProjektInfo* import, int32_t trackCount, int32_t* length, PlayListEntry* ignored, int mode,
                        uint32_t options) {
    if (pi == nullptr || position == nullptr || track == nullptr) return false;
    IInsertPositionServices& services = InsertPositionServices();
    int32_t n = std::max(trackCount, 1);
    // A multi-track description brings one track per registered stream.
    const bool multiTrack = import != nullptr && services.FindTrackWithMusicData(import, kAllMusicDataBits) != nullptr;
    if (multiTrack) n = std::max(services.CountDescriptionStreams(import->pi_SourceFileName), 1);
    const int32_t count = pi->pi_SampleInfoCount;
    bool changed = false;
    if (*track < 0) {
        *track = 0;
        changed = true;
    }

    if (*position != INT_MAX) {
        if (services.IsMouseModeCommandChecked(kStoryboardInsertCommand) && mode != 0 &&
            services.TryStoryboardInsert(pi, *position, *track, import, mode)) {
            // The storyboard took the material: the range starts a second before it.
            if (MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr))
                MoveCursorEntry(pi, start, std::max(*position - pi->pi_Periods, 0), 0, 0, nullptr);
            return false;
        }
        if (static_cast<int64_t>(*track) + n > count) {
            *track = std::max(count - n, 0);
            changed = true;
        }
        const int32_t span = length != nullptr ? *length : 0;
        if (IsBlockSpanFree(pi, *position, *track, n, span, ignored)) return changed;
        for (int32_t i = *track + 1; static_cast<int64_t>(i) + n - 1 < count; ++i) {
            if (IsBlockSpanFree(pi, *position, i, n, span, ignored)) {
                *track = i;
                return true;
            }
        }
        return changed;
    }

    if (multiTrack) {
        if (SampleInfo* music = services.FindTrackWithMusicData(pi, kAllMusicDataBits)) {
            *track = std::max(FindTrackIndex(pi, music), 0);
        } else if (const int32_t run = FirstEmptyRun(pi, *track, n); run >= 0) {
            *track = run;
        }
    }
    int32_t latest = 0;
    for (int32_t t = *track; t < static_cast<int64_t>(*track) + n; ++t) {
        SampleInfo* si = GetTrack(pi, t);
        if (si == nullptr) break;
        latest = std::max(latest, LastEnabledEnd(si, ignored));
    }
    int32_t snapped = SnapUpInView(pi, view, latest, import);
    if ((options & kInsertAllowBeforePlayCursor) == 0) {
        const int32_t cursor = GetPlayCursorPosition(pi);
        if (snapped < cursor) snapped = SnapUpInView(pi, view, cursor, import);
    }
    *position = snapped;
    return true;
}

int32_t GetAutoInsertPosition(ProjektInfo* pi, int32_t track, uint32_t options) {
    if (pi == nullptr) return 0;
    if (IsSlotDrawMode(pi) && track > 0) {
        SampleInfo* selectedTrack = nullptr;
        PlayListEntry* selected = FindFirstSelectedObject(pi, &selectedTrack);
        if (selected != nullptr && selectedTrack == GetTrack(pi, 0) && selected->ple_StartZeit != INT_MAX)
            return selected->ple_StartZeit;
    }
    int32_t position = InsertPositionServices().GetTrackContentEndByIndex(pi, track);
    if ((options & kInsertAllowBeforePlayCursor) == 0) position = std::max(position, GetPlayCursorPosition(pi));
    return ArrangerServices().SnapToGridInActiveView(pi, position, 1.0, 6);
}

bool UsesMediaLoop(ProjektInfo* import) {
    if (InsertPositionServices().MediaReaderAnswersLoopQuery(import)) return true;
    if (IsFreeLengthProjekt(import)) return true;
    const uint32_t material = ImportMaterial(import);
    return (material & (kMaterialVideoFile | kMaterialAudio)) == 0 && (import->pi_State & kStateLoopedAudio) == 0;
}

bool IsInVideoEffectFolder(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_DirName[0] == '\0') return false;
    const std::string folder = ToForwardSlashes(InsertPositionServices().VideoEffectFolder());
    if (folder.empty()) return false;
    return ToForwardSlashes(pi->pi_DirName).find(folder) != std::string::npos;
}
