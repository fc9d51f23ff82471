// Choosing the track for new material.

#include "model/placement/target_track.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/media/file_kinds.h"
#include "model/media/file_kinds_names.h"
#include "model/placement/insert_position_services.h"
#include "model/records/program_settings.h"
#include "platform/text/nocase.h"

namespace {

// Objects that end up to this many samples into a span, or start this many
// before its end, do not keep a track from taking the span.
constexpr int32_t kGroupSpanTolerance = 5;

// The file an object plays: its source file, else its media project's file.
std::string ObjectFilePath(const PlayListEntry* ple) {
    if (ple->ple_SourceFileName[0] != '\0') return ple->ple_SourceFileName;
    char path[kProjektPathSize];
    if (ple->ple_Projekt != nullptr && GetProjektFullPath(ple->ple_Projekt, path, sizeof path)) return path;
    return std::string();
}

// Compares the group of the object's file with the wanted one, ignoring case. An object without a
// file, or whose file yields no group name, never matches.
bool SameGroup(const PlayListEntry* first, const char* group) {
    char name[kPathBufferSize];
    const std::string path = ObjectFilePath(first);
    return !path.empty() && GetGroupNameOfFile(path.c_str(), name) && plat::EqualsNoCase(name, group);
}

// Only a single disabled object is overlooked; two disabled objects already make the track count
// as occupied.
bool IsEmptyTrack(SampleInfo* track) {
    if (track->si_PlayListEntryCount == 0) return true;
    auto* only = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
    return track->si_PlayListEntryCount == 1 && only != nullptr && (only->ple_Flags & PLE_DISABLED) != 0;
}

// Whether the track takes the span; *tail receives an object that ends a
// little into the span (to be moved out of it).
bool TrackTakesSpan(SampleInfo* track, int32_t start, int32_t end, PlayListEntry** tail) {
    *tail = nullptr;
    // Stopping at the first object that starts at or after the end relies on the list being in
    // start order. A span from 0 to 0 therefore looks at no object that starts at 0 or later.
    for (auto* o = FirstTrackObjectReaching(track, start); o != nullptr && o->ple_StartZeit < end; o = ListNextAs(o)) {
        if ((o->ple_Flags & PLE_DISABLED) != 0) continue;
        if (o->ple_EndZeit <= start) continue;
        // For a span from 1000 to 2000, an object ending at 1005 becomes the tail, while one
        // ending at 1006 blocks the track unless it starts at 1995 or later.
        if (static_cast<int64_t>(o->ple_EndZeit) - start <= kGroupSpanTolerance) {
            *tail = o;
        } else if (static_cast<int64_t>(o->ple_StartZeit) < static_cast<int64_t>(end) - kGroupSpanTolerance) {
            return false;
        }
    }
    return true;
}

int32_t ClampTrack(int32_t track, int32_t low, int32_t high) { return std::clamp(track, low, high); }

}  // namespace

bool IsSlotDrawMode(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_DrawMode < 0 || pi->pi_DrawMode > 3) return false;
    // Read in place: the idle update of menus and tool bars asks this for many entries.
    int32_t table[4];
    {
        // The inner block ends the settings access right after the copy; the table is then
        // searched without it.
        ProgramSettingsAccess settings;
        std::copy(std::begin(settings->DrawModeTable), std::end(settings->DrawModeTable), table);
    }
    int32_t defaultMode = -1;
    // Only the first entry with the bit is the default, so a later mode that carries it too can
    // still be a slot mode. Without such an entry defaultMode stays -1, which equals no valid
    // mode.
    for (int32_t m = 0; m < 4 && defaultMode < 0; ++m)
        if ((table[m] & kDrawModeDefaultBit) != 0) defaultMode = m;
    return pi->pi_DrawMode != defaultMode && (table[pi->pi_DrawMode] & kDrawModeShowsSlots) != 0;
}

bool IsStoryboardDrawMode(int32_t track, const ProjektInfo* pi) { return track == 0 && IsSlotDrawMode(pi); }

int KindClassForPath(const char* path, bool checkFolder) {
    if (path == nullptr || path[0] == '\0') return 0;
    // The capture folder is tested first, so a captured file with companion data is still class 1.
    // The temporary folder string lives until the call has returned.
    if (checkFolder && IsPathInFolder(path, InsertPositionServices().CaptureFolder().c_str()))
        return kKindClassCaptured;
    if (IsProgramCfxFile(path) || HasCompanionFile(path, true)) return kKindClassCompanion;
    return 0;
}

void SlotTrackForKind(const ProjektInfo* pi, int32_t* track, int kindClass) {
    if (track == nullptr || !IsSlotDrawMode(pi)) return;
    switch (kindClass) {
    case kKindClassCaptured: *track = 1; break;
    case kKindClassCompanion: *track = 0; break;
    case kKindClassThirdTrack: *track = 2; break;
    default: break;
    }
}

int32_t TrackIndexForFileKind(ProjektInfo* pi, const char* path) {
    int32_t kind = GetFileKind(path, __FILE__, __LINE__);
    // The name tests override the kind code, and the two extension tests below come last, so they
    // win over both.
    if (IsCfxFileName(path))
        kind = kFileKindImageEffect;
    else if (IsTitleTakeFile(path))
        kind = kFileKindTitle;
    if (path != nullptr && HasExtension(path, ".x3d")) kind = kFileKindTitle;
    if (path != nullptr && HasExtension(path, ".CTF")) kind = kFileKindImageEffect;

    int32_t track = 4;
    switch (kind) {
    case 45: case 51: case 103: case 104: case 200: case 201: case 203: case 204: case 206: case 207:
        track = 0;
        break;
    case 111: case 202:
        track = 2;
        break;
    default:
        break;
    }
    // Runs last so that a slot mode can replace the choice: a captured file that would go to track
    // 4 goes to track 1.
    SlotTrackForKind(pi, &track, KindClassForPath(path, true));
    return track;
}

int32_t TrackIndexForFile(ProjektInfo* pi, const char* path) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return 0;
    // The group lookup gets an empty span at 0, so the group of a track's first object decides
    // rather than free room.
    const int32_t track =
        pi->pi_Style == nullptr ? FindTrackIndexByGroup(pi, path, 0, 0) : TrackIndexForFileKind(pi, path);
    // The kind rules assume at least five tracks; in a project with three, track 4 becomes 2.
    return ClampTrack(track, 0, pi->pi_SampleInfoCount - 1);
}

void TrackIndexByMediaKind(const ProjektInfo* /*pi*/, int32_t* track, uint32_t material, bool force) {
    if (track == nullptr || !force) return;
    // The order decides for mixed material: with both a sound and a picture bit it is treated as
    // sound. Track 0 then becomes 1 and track 7 becomes 4.
    if ((material & 0x802b) != 0)
        *track = ClampTrack(*track, 1, 4);
    else if ((material & 0x2010) != 0)
        *track = 0;
    else if ((material & 0x10000) != 0)
        *track = 2;
    else if ((material & 0x4000) != 0)
        *track = 0;
}

void TrackIndexByKindCode(int32_t kind, int32_t* track) {
    if (track == nullptr) return;
    switch (kind) {
    case 45: case 51: case 103: case 104: case 200: case 201: case 203: case 204: case 206: case 207:
        *track = 0;
        return;
    case 111: case 202:
        *track = 2;
        return;
    default:
        if (*track == 3) *track = 2;
        *track = ClampTrack(*track, 1, 4);
        return;
    }
}

void TrackIndexByKindCodeIfLayout(const ProjektInfo* /*pi*/, int32_t* /*track*/, int32_t /*kind*/) {
    // The track-type layout is never active in this program.
}

SampleInfo* FindTrackByGroup(ProjektInfo* pi, const char* group, int32_t start, int32_t end, SampleInfo* after) {
    if (pi == nullptr) return nullptr;
    const bool anyGroup = group == nullptr || group[0] == '\0';
    SampleInfo* firstEmpty = nullptr;
    SampleInfo* track = after != nullptr ? ListNextAs(after) : ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (; track != nullptr; track = ListNextAs(track)) {
        if ((track->si_TrackFlags & kTrackTakesNoMedia) != 0) continue;
        // Remembered before the group test, because a track without objects fails that test and
        // would otherwise never be offered.
        if (firstEmpty == nullptr && IsEmptyTrack(track)) firstEmpty = track;
        auto* first = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
        if (!anyGroup && (first == nullptr || !SameGroup(first, group))) continue;
        PlayListEntry* tail = nullptr;
        if (!TrackTakesSpan(track, start, end, &tail)) continue;
        // The search can alter the arrangement here: for a span starting at 1000, a tail ending at
        // 1003 is shifted by -3. Only the track that is returned is touched this way.
        if (tail != nullptr) ShiftObjectWithNextLinkEx(pi, start - tail->ple_EndZeit, tail, nullptr, 5);
        return track;
    }
    return firstEmpty;
}

SampleInfo* FindTrackForFile(ProjektInfo* pi, const char* path, int32_t start, int32_t end, SampleInfo* after) {
    if (pi == nullptr) return nullptr;
    char group[kPathBufferSize];
    // A file without a group gets the first track as it is: its flags, its content and `after`
    // play no part.
    if (path == nullptr || !GetGroupNameOfFile(path, group) || group[0] == '\0')
        return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    return FindTrackByGroup(pi, group, start, end, after);
}

int32_t FindTrackIndexByGroup(ProjektInfo* pi, const char* path, int32_t start, int32_t end) {
    SampleInfo* track = FindTrackForFile(pi, path, start, end, nullptr);
    if (track == nullptr) return 0;
    // A negative index becomes 0, so the caller cannot tell a failed lookup from the first track.
    return std::max(FindTrackIndex(pi, track), 0);
}
