/*
 * Default implementation behind the commercial detection's frame access, plus the switch that lets
 * another implementation take its place. Video queries go to the scene scan's frame source and
 * redraw requests go to the arranger services, while both preview pick methods answer false.
 */
#include "app/dialogs/commercials/analysis_frame_source.h"

#include "engine/video/frames/video_frame.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/scenes/scene_recognition.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"

namespace {

IAnalysisFrameSource& Default() {
    static IAnalysisFrameSource source;
    return source;
}
IAnalysisFrameSource* installed = nullptr;

}  // namespace

IQZVideoFrame* IAnalysisFrameSource::GetAnalysisFrame(ProjektInfo* arrangement, int32_t mediaPosition,
                                                      ProjektInfo* media) {
    if (media == nullptr || !SceneFrameSource().HasReader(media)) return nullptr;
    const int32_t rate = arrangement != nullptr && arrangement->pi_Periods > 0 ? arrangement->pi_Periods : 48000;
    // The product is formed in 64 bits: one minute at 48000 is sample 2880000, and times 1000 that
    // no longer fits 32 bits. Divided by the rate it gives 60000 ms.
    const int64_t timeMs = static_cast<int64_t>(mediaPosition) * 1000 / rate;
    IQZVideoFrame* frame = nullptr;
    if (FAILED(SceneFrameSource().GetFrameRGB24(media, timeMs, 0, &frame))) return nullptr;
    return frame;
}

bool IAnalysisFrameSource::HasVideoReader(ProjektInfo* media) {
    return media != nullptr && SceneFrameSource().HasReader(media);
}

bool IAnalysisFrameSource::GetFrameRate(ProjektInfo* media, double* framesPerSecond) {
    StreamInfo info{};
    if (media == nullptr || framesPerSecond == nullptr || !SceneFrameSource().GetStreamInfo(media, &info)) return false;
    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones.
    if (!(info.frameRate > 0.0)) return false;
    *framesPerSecond = info.frameRate;
    return true;
}

void IAnalysisFrameSource::RedrawMarkers(ProjektInfo* project) { ArrangerServices().DrawMarkers(project); }

void IAnalysisFrameSource::RedrawChangedTracks(ProjektInfo* project) {
    ArrangerServices().RedrawArrangement(project, 0);
}

bool IAnalysisFrameSource::StartBlackValuePick(ProjektInfo*) { return false; }

bool IAnalysisFrameSource::PickBlackValueAt(int, int, float*) { return false; }

// The installed pointer is not owned here, so its object must outlive its use or be replaced by
// null first.
IAnalysisFrameSource& AnalysisFrameSource() { return installed != nullptr ? *installed : Default(); }

void SetAnalysisFrameSource(IAnalysisFrameSource* source) { installed = source; }
