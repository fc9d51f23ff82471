/*
 * Checks whether a selection suits aligning camera takes by sound, answers that request, and moves
 * single objects onto the frame grid. The request first runs the selection check, then probes the
 * outside module only to log its state, and ends in the same message and answer whether or not it
 * loads. Frame alignment stands apart from that path and shares no state with it.
 */
#include "app/arranger/multicam/audio_sync.h"

#include <cstdlib>

#include "app/arranger/multicam/multicam_state.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_times.h"
#include "model/objects/object_queries.h"
#include "platform/module/built_in_modules.h"

namespace {

constexpr const char* kSyncModule = "Quelrond.dll";
constexpr const char* kSyncMain = "McAudioSyncMain";
constexpr const char* kNotAvailableText =
    "The audio synchronisation of camera takes is not available in this version of the program.";

}  // namespace

bool HasTwoAudioSelections(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    int32_t tracks = 0;
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t) {
        bool selected = false, onlySound = true;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            selected = selected || IsSelectedObject(o);
            // Counts unselected objects too: a selected sound on a track that also holds a video
            // object makes the whole answer false.
            onlySound = onlySound && IsMulticamAudio(ObjectMaterialOfMulticam(o));
        }
        if (!selected) continue;
        if (!onlySound) return false;
        ++tracks;
    }
    return tracks == 2;
}

ObjectToolAnswer AlignTakesByAudio(ProjektInfo* pi) {
    if (!HasTwoAudioSelections(pi)) return ObjectToolAnswer::kRefused;
    // The comparison is the outside module's; where it is missing the user
    // who asked hears so, and nothing moves.
    HMODULE module = LoadLibrary(kSyncModule);
    if (module != nullptr) {
        // Kept as a bool because the address itself would be invalid after FreeLibrary.
        const bool entry = GetProcAddress(module, kSyncMain) != nullptr;
        FreeLibrary(module);
        TraceLine("Audio sync: %s %s, but its comparison is not joined in this build\n", kSyncModule,
                  entry ? "is present" : "lacks its entry point");
    } else {
        TraceLine("Audio sync: %s is absent\n", kSyncModule);
    }
    ShowMessageText(kNotAvailableText, MB_OK | MB_ICONINFORMATION);
    return ObjectToolAnswer::kNotAvailable;
}

void AlignObjectToFrame(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return;
    // Signed distance to the nearest frame: with frames of 1920 samples, a start of 2000 gives
    // 1920 - 2000 = -80, a move to the left.
    const int32_t delta = SnapToFrame(pi, ple->ple_StartZeit, 0.5) - ple->ple_StartZeit;
    if (delta != 0) ShiftObjectInTrack(ple, delta, pi);
}
