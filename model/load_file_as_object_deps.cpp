// STAND-INS for neighbouring parts (see load_file_as_object_deps.h). All are
// weak so that the real definitions win at link time.

#include "model/load_file_as_object_deps.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/message_box.h"
#include "core/node_list.h"
#include "core/requester_questions.h"
#include "core/round_to_int.h"
#include "model/arranger_services.h"
#include "model/insert_position.h"
#include "model/insert_position_services.h"
#include "model/load_file_as_object_services.h"
#include "model/object_colours.h"
#include "model/object_kinds.h"
#include "model/object_queries.h"
#include "model/play_list_entry.h"
#include "model/project_lookup.h"
#include "model/projekt_host.h"
#include "model/projekt_info.h"
#include "model/sample_base.h"
#include "model/sample_info.h"
#include "model/target_track.h"

#define STANDIN __attribute__((weak))

namespace {

constexpr long kStringNoSpaceForSoundtrack = 1730;
constexpr long kStringOnlyVirtualProjects = 1600;
constexpr long kStringNoActiveFilm = 1496;
// Snap flags of a new object's position; audio material snaps without the frame grid.
constexpr uint32_t kSnapFlagsDefault = 95;
// Differs from the default only in bit 0: 95 is 0x5F and 94 is 0x5E. Both contain
// kSnapVideoFrames, so that bit has to be cleared separately for sound material.
constexpr uint32_t kSnapFlagsAlt = 94;
constexpr uint32_t kSnapVideoFrames = 0x40;
// Set on an object while it is being built and cleared once its volume has been settled.
constexpr uint32_t kStateNewObject = 0x4;
constexpr int kObjectEventMoved = 3;
// Tempos the sound pool and the projects hold (beats per minute).
constexpr double kMinTempo = 2.0;
constexpr double kMaxTempo = 480.0;

// Copies at most `keep` bytes, and never more than fit with the terminator, so the target always
// ends in a zero byte. `size` must be at least 1, because size - 1 is unsigned.
void CopyCut(char* target, size_t size, const char* text, size_t keep) {
    const size_t length = std::min(std::strlen(text), std::min(keep, size - 1));
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// The first track's flags stand for the whole file; a project without tracks yields 0, which is no
// material at all.
uint32_t MediaMaterial(ProjektInfo* wave) {
    auto* first = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
    return first != nullptr ? first->si_Flags : 0;
}

}  // namespace

// Makes one object for each track of the loaded file and lays them on consecutive tracks of `pi`,
// starting at the track found. The steps are: settle position and track, build the objects, set
// their volume, then move the last one into a slot if asked. Returns the last object made, or null
// when nothing was placed.
STANDIN PlayListEntry* CreateObjectFromLoadedProject(ProjektInfo* wave, int32_t track, int32_t position,
                                                     ProjektInfo* pi, uint32_t /*insertOptions*/,
                                                     uint32_t objectFlags2, uint32_t options) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || wave == nullptr) return nullptr;
    // Recorded before the other checks, so it stays set even when the call ends in a refusal.
    root->sb_CurrentWaveProjekt = wave;
    if (pi == nullptr) pi = ProjektHost().GetCurrentPI();
    if (pi == nullptr) return nullptr;
    if (!IsVirtualProjekt(pi)) {
        ShowMessageID(kStringOnlyVirtualProjects, MB_OK);
        return nullptr;
    }
    if (wave->pi_SampleInfoCount <= 0) {
        ShowMessageID(kStringNoActiveFilm, MB_OK);
        return nullptr;
    }
    const int32_t count = pi->pi_SampleInfoCount;
    // A project without tracks clamps to 0 here and is then refused by the t >= count test below.
    int32_t t = std::clamp(track, 0, std::max(count - 1, 0));
    const uint32_t material = MediaMaterial(wave);
    const bool audio = (material & kMaterialAudio) != 0;
    SampleViewRecord* view = GetCurrentViewTrackRecord(pi);

    int32_t x = position;
    const int32_t requested = position;
    // Keeping the track overrules both reasons for a slot, the storyboard mode and the explicit
    // option.
    const bool slot = (IsStoryboardDrawMode(t, pi) || (options & kCreateObjectIntoSlot) != 0) &&
                      (options & kCreateObjectKeepTrack) == 0;
    if (slot) {
        // INT_MAX stands for "no position yet" and forces the search below. The caller's value
        // survives in `requested`, which serves later as the slot number or as the place to look
        // for one.
        x = INT_MAX;
    } else if (x != INT_MAX) {
        uint32_t flags = (options & kCreateObjectSnapFlags94) != 0 ? kSnapFlagsAlt : kSnapFlagsDefault;
        // Without the frame grid 95 becomes 31 and 94 becomes 30; the remaining snap flags still
        // apply.
        if ((material & (kMaterialAudio | kMaterialMidi | kMaterialSynth)) != 0) flags &= ~kSnapVideoFrames;
        x = InsertPositionServices().SnapPositionInView(pi, view, x, 1.0, flags);
    }
    wave->pi_RangeInfo.ri_Left = 0;
    wave->pi_RangeInfo.ri_Right = wave->pi_Size;
    // A known position is kept as it is when either option is set. Otherwise the search may change
    // both x and t, which is why the track is compared with the count only afterwards.
    if (x == INT_MAX || (options & (kCreateObjectKeepPosition | kCreateObjectIntoSlot)) == 0) {
        int32_t length = wave->pi_Size;
        FindInsertPosition(pi, view, &x, &t, wave, wave->pi_SampleInfoCount, &length, nullptr, 0, options);
    }
    if (x == INT_MAX) return nullptr;  // the storyboard took the material
    if (t >= count) {
        ShowMessageID(kStringNoSpaceForSoundtrack, MB_OK);
        return nullptr;
    }

    const int32_t length = wave->pi_Size;
    // The end is summed in 64 bits: x = 2147483000 with a length of 1000 would pass INT_MAX and is
    // refused before any object exists.
    if (length <= 0 || static_cast<int64_t>(x) + length > INT_MAX) return nullptr;
    // Objects from a file with several tracks share one group number; a single object stays
    // ungrouped with 0.
    const int32_t group = wave->pi_SampleInfoCount > 1 ? GetFreeGroupNumber() : 0;
    uint32_t foreground = kObjectDefaultForeground;
    uint32_t background = kObjectDefaultBackground;
    GetProjektObjectColors(wave, &foreground, &background, 1);
    std::vector<PlayListEntry*> made;
    SampleInfo* target = GetTrack(pi, t);
    auto* source = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
    // Source and target tracks advance together and the loop stops at whichever list ends first. A
    // file with three tracks placed on the last track therefore gives one object.
    for (; target != nullptr && source != nullptr; target = ListNextAs(target), source = ListNextAs(source)) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        // Objects already inserted are kept, so a failure partway still returns a result.
        if (ple == nullptr) break;
        ple->ple_SampleInfo = LockSample(source);
        ple->ple_Projekt = wave;
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = length;
        CopyCut(ple->ple_Name, sizeof ple->ple_Name, wave->pi_FileName, kPleNameSize - 3);
        ple->ple_Flags |= kStateNewObject;
        ple->ple_Flags2 |= objectFlags2;
        ple->ple_Loop = 0;
        ple->ple_StartZeit = x;
        ple->ple_EndZeit = ple->ple_TempEndZeit = x + length;
        ple->ple_GroupNumber = group;
        ple->ple_SavedGroupNumber = 0;
        ple->ple_BPM = static_cast<float>(pi->pi_BPM);
        SetObjectSourceFileName(ple, wave->pi_SourceFileName);
        ple->ple_ForeColor = foreground;
        ple->ple_BackColor = background;
        InsertObjectSorted(ple, target, true);
        made.push_back(ple);
    }
    if (made.empty()) return nullptr;
    MarkProjektChanged(pi);
    for (PlayListEntry* ple : made) {
        if (audio && (options & kCreateObjectNoVolumeDrop) == 0)
            SetObjectVolumeDb(ple, -6.0, 0, (options & kCreateObjectNoRedraw) == 0 ? 1 : 0);
        ple->ple_Flags &= ~kStateNewObject;
    }
    // Of several objects only this one is handed to the slot code and returned to the caller.
    PlayListEntry* last = made.back();
    if (slot) {
        // The object goes into the slot sequence at the drop place; with
        // option 14 the slot is the object lying at the requested position.
        SampleInfo* own = FindTrackOfObjectIn(pi, last);
        SampleInfo* sequence = IsStoryboardDrawMode(t, pi) ? GetTrack(pi, 0) : own;
        int32_t slotNumber = requested;
        if ((options & kCreateObjectCountBefore) != 0 && sequence != nullptr) {
            PlayListEntry* at = FindObjectAtTrackPosition(pi, requested, FindTrackIndex(pi, sequence));
            // Remains the entry count when no object lies at the requested position; otherwise the
            // loop replaces it with that object's index, so the third object gives 2.
            slotNumber = sequence->si_PlayListEntryCount;
            int32_t n = 0;
            for (auto* o = ListFirstAs<PlayListEntry>(&sequence->si_PlayListEntryList); o != nullptr && at != nullptr;
                 o = ListNextAs(o), ++n) {
                if (o == at) {
                    slotNumber = n;
                    break;
                }
            }
        }
        if (own != nullptr && sequence != nullptr) {
            // The object must leave its track first. The slot code shifts objects on every track
            // and then inserts this one, so it would otherwise be shifted as well and linked
            // twice. A refusal leaves its times unchanged, and it goes back to its own track.
            ListRemove(&last->ple_Node, &own->si_PlayListEntryCount, kListLockGlobal);
            if (!InsertIntoStoryboardSlot(last, nullptr, nullptr, pi, sequence, slotNumber, options))
                InsertObjectSorted(last, own, true);
        }
    }
    if ((options & kCreateObjectNoRedraw) == 0) ArrangerServices().RedrawArrangement(pi, 0);
    return last;
}

STANDIN bool ReplaceTitleWith3DFile(ProjektInfo*, PlayListEntry*, const char*) { return false; }

STANDIN void LinkObjectSoundtrack(ProjektInfo*, PlayListEntry*) {}

// Stores the level as a linear factor of 0xFFFF: 0 dB gives 65535 and -6 dB about 32845. NaN and
// infinite levels leave the volume as it was.
STANDIN void SetObjectVolumeDb(PlayListEntry* ple, double decibels, int /*unused*/, int /*redraw*/) {
    if (ple == nullptr || !std::isfinite(decibels)) return;
    ple->ple_Volume = RoundToInt(std::pow(10.0, decibels * 0.05) * 0xFFFF, 0.5);
}

// Converts a position by the ratio of project tempo to file tempo: 48000 at 120 in the project and
// 100 in the file becomes 57600. This happens only in grid mode 6 and while the project has no
// audible objects; in every other case the position comes back unchanged.
STANDIN int32_t ScalePositionToFileTempo(ProjektInfo* pi, const char* tempoPath, int32_t position) {
    if (pi == nullptr || tempoPath == nullptr || pi->pi_GridMode != 6) return position;
    const double projectTempo = pi->pi_BPM;
    const double fileTempo = LoadFileServices().GetSoundFileTempo(tempoPath);
    // Written as a negated range so that a NaN tempo fails it too.
    if (!(projectTempo >= kMinTempo && projectTempo <= kMaxTempo)) return position;
    if (!(fileTempo >= kMinTempo && fileTempo <= kMaxTempo) || fileTempo == projectTempo) return position;
    if (CountAudibleObjects(pi) != 0) return position;
    const double scaled = position * projectTempo / fileTempo;
    if (!(scaled >= 0.0 && scaled < INT_MAX)) return position;
    return RoundToInt(scaled, 0.5);
}

STANDIN bool SetObjectLength(ProjektInfo* pi, PlayListEntry* ple, int32_t length, int /*redraw*/, int force) {
    if (pi == nullptr || ple == nullptr || length <= 0) return false;
    // Video file material keeps its length unless the caller forces the change.
    if ((ObjectMaterial(ple) & kMaterialVideoFile) != 0 && force == 0) return false;
    if (static_cast<int64_t>(GetEndOfLastObject(pi, 0)) + length >= INT_MAX) return false;
    // An unchanged length counts as success but sends no event.
    if (ple->ple_EndZeit - ple->ple_StartZeit == length) return true;
    ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + length;
    LoadFileServices().BroadcastObjectEvent(pi, ple, kObjectEventMoved);
    return true;
}

// Opens a gap as long as `main` at the slot, on all tracks alike so that they stay aligned, and
// puts `main` into it. Neither `main` nor `partner` may be in a track list when this is called. On
// false nothing has been changed.
STANDIN bool InsertIntoStoryboardSlot(PlayListEntry* main, PlayListEntry* partner, SampleInfo* partnerTrack,
                                      ProjektInfo* pi, SampleInfo* sequence, int32_t slot, uint32_t /*flags*/) {
    if (main == nullptr || pi == nullptr || sequence == nullptr) return false;
    auto* at = reinterpret_cast<PlayListEntry*>(
        ListNth(&sequence->si_PlayListEntryList, sequence->si_PlayListEntryCount, slot));
    int32_t start = 0;
    // The gap begins where the slot's present object starts, or behind the latest end in the
    // sequence when there is none; an empty sequence gives 0.
    if (at != nullptr) {
        start = at->ple_StartZeit;
    } else {
        for (auto* o = ListFirstAs<PlayListEntry>(&sequence->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            start = std::max(start, o->ple_EndZeit);
    }
    const int32_t length = main->ple_EndZeit - main->ple_StartZeit;
    if (length < 0 || static_cast<int64_t>(start) + length > INT_MAX) return false;
    // Nothing moves unless everything can.
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_StartZeit >= start && static_cast<int64_t>(o->ple_EndZeit) + length > INT_MAX) return false;
        }
    }
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            // An object that begins before the gap stays put, even if it reaches into it.
            if (o->ple_StartZeit < start) continue;
            o->ple_StartZeit += length;
            o->ple_EndZeit += length;
            o->ple_TempEndZeit += length;
        }
    }
    // With start 5000 and `main` at 2000 to 3000, delta is 3000 and `main` ends up at 5000 to
    // 6000, while an object that began at 5000 now begins at 6000. The partner moves by the same
    // delta and keeps its offset to `main`.
    const int32_t delta = start - main->ple_StartZeit;
    for (PlayListEntry* ple : {main, partner}) {
        if (ple == nullptr) continue;
        ple->ple_StartZeit += delta;
        ple->ple_EndZeit += delta;
        ple->ple_TempEndZeit += delta;
    }
    InsertObjectSorted(main, sequence, true);
    if (partner != nullptr) {
        // Without a given track the partner goes to the one after the sequence, or into the
        // sequence itself if that is the last track.
        SampleInfo* below = partnerTrack != nullptr ? partnerTrack : ListNextAs(sequence);
        InsertObjectSorted(partner, below != nullptr ? below : sequence, true);
    }
    return true;
}

// The fresh number replaces any group either object had before.
STANDIN void GroupObjectPair(PlayListEntry* a, PlayListEntry* b) {
    if (a == nullptr || b == nullptr) return;
    const int32_t group = GetFreeGroupNumber();
    a->ple_GroupNumber = group;
    b->ple_GroupNumber = group;
}

STANDIN bool IsMakerContentProject(const ProjektInfo* pi) {
    if (pi == nullptr) return false;
    // The length is bounded by the field, so a text filling it without a terminator is still read
    // correctly.
    const std::string text(pi->pi_ExtraText, strnlen(pi->pi_ExtraText, sizeof pi->pi_ExtraText));
    std::string lower = text;
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("tovek") != std::string::npos;
}
