// Compiled alone (SEPARATE in CMakeLists.txt): the video engine's header and
// the track controls' header both name kTrackSolo.
#include "app/arranger/drawing/video_thumbnails.h"

#include <cmath>

#include "engine/video/render/video_engine.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/editing/object_times.h"

int64_t ThumbnailFrameTimeAt(const PlayListEntry* object, int32_t position) {
    if (object == nullptr) return -1;
    const bool looped = (object->ple_Flags & PLE_LOOP_ON) != 0 && object->ple_LoopEnd > object->ple_LoopStart;
    if (!looped || SFXIsActive(object, kFxIdReverse))
        return SamplesToMilliSecondsForGetVideoFrame(object, CalcLocalPosition(object, position, 1));
    // Each pass of a loop starts over at the loop start; the media's own time
    // follows from the stretched position by the tempo factor.
    double media = static_cast<double>(ObjectMediaSampleAt(object, position));
    const double factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
    if (factor > 0.0 && std::fabs(factor - 1.0) > 1e-6) media = std::round(media * factor);
    return SamplesToMilliSecondsForGetVideoFrame(object, static_cast<int64_t>(media));
}
