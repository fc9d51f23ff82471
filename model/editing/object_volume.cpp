/*
 * Turns linear gains and decibels into an object's integer volume word, and the word back into
 * decibels. The factor and decibel setters compute a word first and hand it to SetObjectVolume
 * when it is valid; a result of -1 ends the call with the object untouched. SetObjectVolume is the
 * one place here that writes ple_Volume, so the redraw mark, the picture cache flush and the undo
 * step stay tied to a real change of the word.
 */
#include "model/editing/object_volume.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "core/text/round_to_int.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/undo/undo_history.h"

namespace {

constexpr int32_t kFullVolume = 0xFFFF;
// Pictures and titles draw their volume into their cached pictures.
constexpr uint32_t kMaterialPictureOrTitle = 0x12000;
constexpr int kPictureCacheLevel = 5;
// The decibel factor in single precision.
constexpr float kDecibelFactor = 0.05f;

bool IsPictureOrTitle(const PlayListEntry* ple) {
    return ple->ple_SampleInfo != nullptr && (ple->ple_SampleInfo->si_Flags & kMaterialPictureOrTitle) != 0;
}

// The word of a gain, or -1 when it makes none.
int32_t WordOfGain(double gain) {
    // A NaN, an infinity or a negative gain has no word; callers take -1 as "leave the object
    // alone".
    if (!std::isfinite(gain) || gain < 0.0) return -1;
    const double word = gain * kFullVolume;
    // Anything below INT_MAX + 0.5 still rounds to an int32_t. The negated test also refuses a
    // product that overflowed to infinity.
    if (!(word < double{INT_MAX} + 0.5)) return -1;
    return RoundToInt(word, kRoundNearest);
}

}  // namespace

bool SetObjectVolume(PlayListEntry* ple, int32_t volume, int redraw, int undo, int resetPan) {
    if (ple == nullptr || volume < 0) return false;
    if (volume != ple->ple_Volume) {
        ple->ple_Volume = volume;
        ple->ple_Flags |= PLE_NEEDS_REDRAW;
        if (IsPictureOrTitle(ple)) ObjectEffectServices().FlushObjectPictureCache(ple, kPictureCacheLevel);
        if (redraw != 0 || undo != 0) {
            // The project is looked up just when a redraw or an undo step is asked for. If none is
            // found, the new word stays stored without either.
            if (ProjektInfo* pi = FindVirtualProjektOfObject(ple)) {
                if (redraw != 0) ArrangerServices().RedrawArrangement(pi, 0);
                // Runs after the new word is stored, so the undo step is taken with the change in
                // place.
                if (undo != 0) CreateUndoSnapshot(pi);
            }
        }
    }
    if (resetPan != 0) ple->ple_Pan = 0.0f;
    return true;
}

bool SetObjectVolumeFull(PlayListEntry* ple, int resetPan, int redraw, int undo) {
    return SetObjectVolume(ple, kFullVolume, redraw, undo, resetPan);
}

void SetObjectVolumeFactor(PlayListEntry* ple, double factor, int resetPan) {
    if (ple == nullptr) return;
    // A NaN factor fails this comparison and reaches WordOfGain, which refuses it. A factor of 2.0
    // gives 131,070.
    const int32_t word = std::fabs(factor - 1.0) <= 1e-6 ? kFullVolume : WordOfGain(factor);
    if (word >= 0) SetObjectVolume(ple, word, 1, 0, resetPan);
}

void SetObjectVolumeDb(PlayListEntry* ple, double decibels, int resetPan, int redraw) {
    if (ple == nullptr || !std::isfinite(decibels)) return;
    // At -20 dB the single-precision factor makes the exponent slightly less than -1, so the
    // product lands just under 6,553.5 and rounds to 6,553. A very large decibel value makes the
    // power infinite and is refused; a very low one rounds to 0, which is stored as silence.
    const int32_t word =
        std::fabs(decibels) <= 1e-6 ? kFullVolume : WordOfGain(std::pow(10.0, decibels * double{kDecibelFactor}));
    if (word >= 0) SetObjectVolume(ple, word, redraw, 0, resetPan);
}

double GetObjectVolumeDb(const PlayListEntry* ple) {
    if (ple == nullptr) return 0.0;
    if (ple->ple_Volume <= 0) return DBL_MIN;
    // The cast keeps the division out of integer arithmetic: 131,070 gives 20 log10(2), about 6.02
    // dB.
    return 20.0 * std::log10(static_cast<double>(ple->ple_Volume) / kFullVolume);
}
