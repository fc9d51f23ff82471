/*
 * Turns a count of video frames into a move of one object in samples and adds it to the offset
 * kept in that object. A step is converted, the object is moved the opposite way, the offset is
 * updated, and only then are the undo step and the redraw made, so that both see the finished
 * state. The services for preview and playback are one pointer shared by the whole program.
 */
#include "app/dialogs/objects/audio_video_offset.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cmath>

#include "core/log/logger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/editing/object_moves.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/timecode/time_units.h"
#include "model/undo/undo_history.h"

namespace {

IAudioVideoOffsetServices g_defaultServices;
std::atomic<IAudioVideoOffsetServices*> g_services{&g_defaultServices};

// Moves only the object (its group partners keep their places); the answer
// is the move the arrangement carried out.
int32_t ShiftObjectBySamples(ProjektInfo* pi, int32_t samples, PlayListEntry* ple) {
    return MoveObject(pi, samples, 0, ple, kMoveNoGroupSelect | kMoveUpdateLength);
}

void RecordAndRedraw(ProjektInfo* pi) {
    CreateUndoSnapshot(pi);
    ArrangerServices().RedrawArrangement(pi, 0);
}

}  // namespace

IAudioVideoOffsetServices& AudioVideoOffsetServices() { return *g_services.load(); }
void SetAudioVideoOffsetServices(IAudioVideoOffsetServices* host) {
    // The default is stored in place of null, so the getter can dereference the pointer without a
    // check.
    g_services.store(host != nullptr ? host : &g_defaultServices);
}

PlayListEntry* GetOffsetAudioObject(ProjektInfo* pi) {
    PlayListEntry* current = GetCurrentObject(pi);
    if (current == nullptr) return nullptr;
    if (ObjectMatches(current, kMaterialAudio)) return current;
    // The current object is not audio here, so its sound is looked for among its partners.
    return FindAudioPartner(pi, current);
}

long AudioVideoOffsetFrames(ProjektInfo* pi, const PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    return static_cast<long>(std::trunc(SamplesToFrames(pi, ple->ple_AVOffset)));
}

int32_t AudioVideoStepSamples(ProjektInfo* pi, int frames) {
    // Converted on the non-positive count, the sign applied afterwards.
    const double magnitude = -std::trunc(FramesToSamples(pi, -static_cast<double>(std::abs(frames))));
    const auto samples = static_cast<int32_t>(magnitude);
    // At 48000 samples and 25 frames per second, 5 frames give 9600 and -5 frames give -9600.
    return frames < 0 ? -samples : samples;
}

void ShiftAudioVideoOffset(ProjektInfo* pi, PlayListEntry* ple, int frames, bool reset) {
    if (pi == nullptr || ple == nullptr) return;
    if (reset) {
        // Moves by the full offset before clearing it, since ple_AVOffset is the only record of
        // the distance: 9600 samples earlier is undone by +9600.
        ShiftObjectBySamples(pi, ple->ple_AVOffset, ple);
        ple->ple_AVOffset = 0;
        RecordAndRedraw(pi);
        return;
    }
    const int32_t samples = AudioVideoStepSamples(pi, frames);
    const int32_t oldStart = ple->ple_StartZeit;
    ShiftObjectBySamples(pi, -samples, ple);
    TraceLine("SS %8ld OSS %8ld D %8ld RD %8ld\n", static_cast<long>(ple->ple_StartZeit), static_cast<long>(oldStart),
              static_cast<long>(samples), static_cast<long>(ple->ple_StartZeit) - oldStart);
    // Added in 64 bits, so a sum beyond the 32-bit range is limited and does not wrap.
    const int64_t offset = static_cast<int64_t>(ple->ple_AVOffset) + samples;
    ple->ple_AVOffset = static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
    RecordAndRedraw(pi);
}
