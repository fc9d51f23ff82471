/*
 * Fits a wave project to an arrangement's tempo and beat, either by setting playback fields or by
 * having a processed copy made. AdaptImportedTempo clears the old fit, then settles two separate
 * questions: whether the tempo must change, and whether the beat must be aligned with an object
 * found at the drop position. Loops normally take the playback way; the rest goes to the installed
 * processing service, and the copy it returns is then given its tempo record and beat reference.
 * Callers must go on with the returned project, which may not be the one they passed.
 */
#include "model/media/tempo/tempo_adaption.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/text/numeric_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"

namespace {

// 2656 is 0xA60: bit 0x40 is set while 0x80 and 0x100 are clear. By default, then, short files
// need a tempo, long files are left alone and loops are fitted in playback.
constexpr int kDefaultFlags4 = 2656;
constexpr int kShortNeedsTempo = 0x40;
constexpr int kAdaptLongFiles = 0x80;
constexpr int kAdaptByProcessing = 0x100;
constexpr int kNoTempoAdaption = 0x8000;
constexpr int kNoBeatAlignment = 0x1000000;
// The alignment looks a little behind the drop position.
constexpr int32_t kDropLookAhead = 1000;
constexpr uint32_t kAudioMaterial = 0x23;
constexpr uint32_t kMemoryMaterial = 0x1;

ITempoProcessingServices g_defaultProcessing;
std::atomic<ITempoProcessingServices*> g_processing{nullptr};

double LengthSeconds(const ProjektInfo* w) {
    return w->pi_Periods > 0 ? static_cast<double>(w->pi_Size) / w->pi_Periods : 0.0;
}

void ResetTempoFit(ProjektInfo* w) {
    w->tuvo_TsAlgoInfo &= ~kTempoBeatsAsDspMarkers;
    w->pi_BPMAdaptRealtime = 0.0;
    w->pi_BPMMultipleToVIP = 1.0;
    w->pi_RealtimeStretchFactor = 1.0;
    w->pi_BeatOffsetDifference = 0.0;
    w->pi_TempoAdaptValue = 0;
}

// The tempo record's colours, kind-1 and kind-2 tempos and kind-1 text go
// with the audio into its processed copy.
void TakeTempoDetails(ProjektInfo* to, const ProjektInfo* from) {
    to->tuvo_BG = from->tuvo_BG;
    to->tuvo_FG = from->tuvo_FG;
    to->tuvo_BPM_Int_Patch_Tvk = from->tuvo_BPM_Int_Patch_Tvk;
    to->tuvo_BPM_Frc_Patch_Tvk = from->tuvo_BPM_Frc_Patch_Tvk;
    std::memcpy(to->tuvo_PatchText, from->tuvo_PatchText, sizeof to->tuvo_PatchText);
    to->tuvo_BPM_Int_Patch_Auto = from->tuvo_BPM_Int_Patch_Auto;
    to->tuvo_BPM_Frc_Patch_Auto = from->tuvo_BPM_Frc_Patch_Auto;
}

// Copies by way of the stored byte form, so exactly what StoreTempoInfo writes and LoadTempoInfo
// reads back is carried over.
void TakeTempoRecord(ProjektInfo* to, const ProjektInfo* from) {
    uint8_t record[kTempoInfoBytes];
    StoreTempoInfo(from, record);
    LoadTempoInfo(to, record, sizeof record);
}

}  // namespace

ProjektInfo* ITempoProcessingServices::ProcessIntoNewProject(ProjektInfo* /*source*/, int command,
                                                             double /*factor*/, double /*offset*/,
                                                             std::string* reason) {
    const char* step = command == kProcessPitchshift ? "Pitchshift" : "Timestretch";
    if (reason != nullptr) *reason = std::string(step) + ": not available (no offline processing installed)";
    TraceLevel(4, "%s: not available\n", step);
    return nullptr;
}

ITempoProcessingServices& TempoProcessingServices() {
    ITempoProcessingServices* s = g_processing.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaultProcessing;
}

// Only the pointer is stored, so the object must outlive its use here. The release store pairs
// with the acquire load in TempoProcessingServices, which makes a service set up before this call
// visible to other threads.
void SetTempoProcessingServices(ITempoProcessingServices* services) {
    g_processing.store(services, std::memory_order_release);
}

PlayListEntry* FindObjectOfParentAt(ProjektInfo* v, int32_t position) {
    if (v == nullptr || !IsVirtualProjekt(v)) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&v->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        UpdateObjectTransitionBounds(v, si);
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            // The later of the two ends counts: with an end of 5000 and a transition end of 6000,
            // position 5500 is still covered.
            const int32_t end = std::max(o->ple_EndZeit, o->ple_TempEndZeit);
            if (o->ple_StartZeit <= position && end >= position && o->ple_Projekt != nullptr &&
                o->ple_Projekt->pi_BeatRefKey != -1)
                return o;
        }
    }
    return nullptr;
}

ImportedTempoResult AdaptImportedTempo(ProjektInfo* v, ProjektInfo* w, float t) {
    ImportedTempoResult result;
    result.project = w;
    if (w == nullptr) return result;
    ResetTempoFit(w);
    if (v == nullptr) return result;

    const int flags3 = AppServices().GetIniInt("Factors", "Flags3", 0);
    const int flags4 = AppServices().GetIniInt("Factors", "Flags4", kDefaultFlags4);
    const int flags6 = AppServices().GetIniInt("Factors", "Flags6", 0);
    const double source = GetTempoInfoBPM(w, 0);
    const double target = t;

    bool loop = false;
    bool longFile = false;
    // Exactly 15 seconds still counts as short, and so does a project without a sample rate, whose
    // length comes out as 0.
    if (LengthSeconds(w) <= kLoopSecondsLimit) {
        loop = source >= 2.0 || (flags4 & kShortNeedsTempo) == 0;
    } else {
        longFile = (flags4 & kAdaptLongFiles) != 0;
    }
    const bool listening = CountAudibleObjects(v) > 0 || (v->pi_DropOptions & PI_ADAPT_TO_EMPTY_ARRANGEMENT) != 0;
    const bool adapt = (flags6 & kNoTempoAdaption) == 0 && IsValidBPM(source) &&
                       std::fabs(source - target) >= 1e-6 && listening && (loop || longFile);

    // Another loop of the family at the drop position sets the beat.
    const PlayListEntry* other = nullptr;
    if ((flags3 & kNoBeatAlignment) == 0) other = FindObjectOfParentAt(v, v->pi_DropPosition + kDropLookAhead);
    const ProjektInfo* family = other != nullptr ? other->ple_Projekt : nullptr;
    const bool align = family != nullptr && w->pi_BeatRefId != -1 && family->pi_BeatRefId != -1 &&
                       family->pi_BeatRefId != w->pi_BeatRefId;

    double folded = 1.0;
    // FitTempoFactor is not called unless the tempo is to be adapted; `folded` then stays 1.0.
    const bool foldable = adapt && FitTempoFactor(0.5, 2.0, source, target, 1.0, &folded);

    // Loops finish here even when no factor fits, so they never fall through to processing unless
    // the setting asks for it. Alignment alone sets the beat offset difference and leaves the
    // adaption at kNone.
    if (loop && (flags4 & kAdaptByProcessing) == 0) {
        if (foldable) {
            w->pi_RealtimeStretchFactor = folded;
            w->pi_BPMAdaptRealtime = source * folded;
            // Holds what folding left over. If the fit gives 1.2 for a source of 50 and a target
            // of 120, playback runs at 60 and the multiple is 2.
            if (IsValidBPM(w->pi_BPMAdaptRealtime)) w->pi_BPMMultipleToVIP = target / w->pi_BPMAdaptRealtime;
            result.adaption = ImportedTempoAdaption::kRealtime;
            result.factor = folded;
        }
        if (align) w->pi_BeatOffsetDifference = static_cast<double>(family->pi_BeatOffset) - w->pi_BeatOffset;
        return result;
    }

    // Short files that do not count as loops also get here; `adapt` is false for them, so only
    // alignment can lead to processing.
    if (!adapt && !align) return result;
    if (align && family->pi_BeatOffset == w->pi_BeatOffset) return result;
    // The processed copy is `scale` times as long: slower for a faster target.
    const double scale = !adapt ? 1.0 : foldable ? 1.0 / folded : source / target;
    const double offset = align ? static_cast<double>(family->pi_BeatOffset) - w->pi_BeatOffset : 0.0;
    // One call does both jobs: when aligning, the pitch shift command carries the tempo scale
    // along with the offset.
    ProjektInfo* made = TempoProcessingServices().ProcessIntoNewProject(
        w, align ? kProcessPitchshift : kProcessTimestretch, scale, offset, &result.reason);
    if (made == nullptr) {
        result.adaption = ImportedTempoAdaption::kNotAvailable;
        return result;
    }
    // Must come before the assignments below, which replace single fields of the loaded record.
    TakeTempoRecord(made, align ? family : w);
    if (align) {
        made->pi_BeatRefId = family->pi_BeatRefId;
        made->pi_BeatRefKey = family->pi_BeatRefKey;
        made->pi_BeatOffset = family->pi_BeatOffset;
    }
    if (adapt) {
        // A source of 120 with a scale of 0.8 gives a copy at 150.
        const double tempo = source / scale;
        SetTempoInfoBPM(made, tempo, false);
        if (IsValidBPM(tempo)) w->pi_BPMMultipleToVIP = target / tempo;
    } else {
        // The record may have come from the other loop, so the project's own unchanged tempo is
        // put back.
        made->tuvo_BPM_Integer = w->tuvo_BPM_Integer;
        made->tuvo_BPM_Fraction = w->tuvo_BPM_Fraction;
    }
    TakeTempoDetails(made, w);
    result.project = made;
    result.adaption = ImportedTempoAdaption::kProcessed;
    result.factor = scale;
    return result;
}

ProjektInfo* AdaptImportedTempoIfAudio(ProjektInfo* w, ProjektInfo* v, float t) {
    if (w == nullptr || v == nullptr) return w;
    SampleInfo* first = ListFirstAs<SampleInfo>(&w->pi_SampleInfoList);
    const uint32_t material = first != nullptr ? first->si_Flags : 0;
    if ((material & kAudioMaterial) == 0) return w;
    ProjektInfo* result = AdaptImportedTempo(v, w, t).project;
    if ((material & kMemoryMaterial) != 0) MarkProjektChanged(result);
    // Set last, because a processed copy has just taken this field over from the source project.
    result->tuvo_BG = -1;
    return result;
}
