/*
 * Decides how an export may treat a project's objects, from the project's lists, the media
 * records, the media's reader and the current exporter. The exporter in pi_CurrentExporter is the
 * shared state: SetProjectCurrentExporter has to install one before IsSameCompressedFormat can
 * answer true or SetProjectFrameRateFromExporter can change the rate. The interlace check trusts
 * the learnt info record first and opens the reader's stream description only when there is no
 * such record. Apart from the exporter and the frame rate, these functions store nothing in the
 * project.
 */
#include "engine/video/export/export_project_checks.h"

#include <cmath>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/objects/object_kinds.h"
#include "model/records/marker_list_entry.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"

namespace video_export {
namespace {

constexpr int32_t kTelevisionLines = 480;
constexpr uint32_t kTrackLeftOut = 0x1;    // si_TrackFlags bit 0: the track takes no part
constexpr uint32_t kMarkerSkippable = 0x1;  // mle_Flags bit 0
constexpr int32_t kUnityVolume = 0xFFFF;
constexpr uint32_t kWholeTempoFactor = 256;

bool IsVideoMedia(const PlayListEntry* object) {
    return object != nullptr && object->ple_SampleInfo != nullptr &&
           (object->ple_SampleInfo->si_Flags & SI_FLAG_VIDEO) != 0;
}

// What the media's reader tells of its stream; false without a reader or an answer.
bool ReaderStreamInfo(const PlayListEntry* object, StreamInfo* info) {
    // The object must not be null here; both callers make sure of that with IsVideoMedia first.
    IUnknown* reader = object->ple_Projekt != nullptr ? GetProjektReader(object->ple_Projekt) : nullptr;
    auto* stream = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream);
    if (stream == nullptr) return false;
    *info = StreamInfo{};
    // The size is set after the clearing, which would otherwise wipe it.
    info->cbSize = sizeof *info;
    const bool ok = SUCCEEDED(stream->GetStreamInfo(info));
    // QueryFace's reference is given back whether or not GetStreamInfo succeeded.
    stream->Release();
    return ok;
}

// The media's info record when it holds what the program learnt of the file.
const MediaInfoRecord* LearntMediaInfo(const PlayListEntry* object) {
    if (object->ple_Projekt == nullptr) return nullptr;
    const auto* record = static_cast<const MediaInfoRecord*>(object->ple_Projekt->pi_MediaInfo);
    // The size is tested before fieldOrder is read, so a shorter record is never read past its
    // end. A fieldOrder of 0 counts as nothing learnt.
    return record != nullptr && record->cbSize >= kMediaInfoRecordSize && record->fieldOrder != 0 ? record : nullptr;
}

}  // namespace

IQZVideoExport* GetProjectCurrentExporter(const ProjektInfo* project) {
    return project != nullptr ? static_cast<IQZVideoExport*>(project->pi_CurrentExporter) : nullptr;
}

void SetProjectCurrentExporter(ProjektInfo* project, IQZVideoExport* exporter) {
    if (project == nullptr) return;
    // The new reference is taken before the old one is released, so setting the same exporter
    // again cannot destroy it. The field already holds the new pointer when the old exporter goes.
    if (exporter != nullptr) exporter->AddRef();
    IQZVideoExport* old = GetProjectCurrentExporter(project);
    project->pi_CurrentExporter = exporter;
    if (old != nullptr) old->Release();
}

bool IsLikelyInterlacedMedia(const PlayListEntry* object, bool requireAutomatic) {
    if (!IsVideoMedia(object)) return false;
    // The field order the user gave the object stands.
    if (requireAutomatic && (GetObjectInterlaceMode(object) & 0x7) != 0) return false;
    // A learnt record settles the question either way: with fieldOrder 1 and a frameStructure
    // other than 8 the answer is false, even for a picture of 1080 lines.
    if (const MediaInfoRecord* learnt = LearntMediaInfo(object))
        return learnt->frameStructure == 8 || learnt->fieldOrder == 2 || learnt->fieldOrder == 4;
    StreamInfo info;
    if (!ReaderStreamInfo(object, &info)) return false;
    const int32_t lines =
        (info.flags & kStreamInfoValidRect) != 0 ? info.validRect.bottom - info.validRect.top : info.height;
    // The line count can be negative when the rectangle or the height runs the other way; top 480
    // and bottom 0 give -480, which still counts as 480 lines.
    return std::abs(lines) >= kTelevisionLines;
}

bool ProjectHasLikelyInterlacedMedia(ProjektInfo* project) {
    if (project == nullptr || project->pi_Type == PI_TYPE_WAVE) return false;
    for (auto* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        // Objects on a track that is left out do not reach the export, so they must not sway the
        // default field order.
        if ((track->si_TrackFlags & kTrackLeftOut) != 0) continue;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (IsLikelyInterlacedMedia(o, true)) return true;
    }
    return false;
}

int ObjectNeedsRendering(ProjektInfo* project, const PlayListEntry* object, int64_t position) {
    if (object == nullptr) return 0;
    // The tests run from the object's own values to the track lookup, and the first that holds
    // decides. The tempo is a computed float, so it is compared with a small tolerance.
    const float tempo = GetPlayListEntryTempoFactor(object, kWholeTempoFactor, project);
    if (std::fabs(tempo - 1.0f) > 1e-6f) return 1;
    // Both limits themselves count as free of transitions. With start 1000 and overlap 200,
    // position 1199 is rendered and 1200 is not; with end 5000 and overlap 300, 4700 is not and
    // 4701 is.
    if (position < int64_t{object->ple_StartZeit} + object->ple_StartOffset) return 1;
    if (position > int64_t{object->ple_TempEndZeit} - object->ple_TempStartOffset) return 1;
    if (object->ple_Volume != kUnityVolume) return 1;
    if (object->ple_ActiveFXFlags.IsAnySet() || object->ple_CurveFXFlags.IsAnySet()) return 1;
    if (project != nullptr) {
        const SampleInfo* track = FindTrackOfObjectIn(project, const_cast<PlayListEntry*>(object));
        if (track != nullptr && track->si_EffectFlags.IsAnySet()) return 1;
    }
    return 0;
}

bool IsSameCompressedFormat(ProjektInfo* holder, const PlayListEntry* object) {
    IQZVideoExport* exporter = GetProjectCurrentExporter(holder);
    if (exporter == nullptr || !IsVideoMedia(object)) return false;
    StreamInfo source;
    if (!ReaderStreamInfo(object, &source)) return false;
    MediaFormatInfo target = MakeFormatRequest(0);
    if (FAILED(exporter->GetExportInfo(&target, nullptr))) return false;
    // Two QZV streams match without a look at the frame size; only DV goes on to the comparison
    // below.
    if (target.formatCode == kExportFormatQzv && source.mediaType == kExportFormatQzv) return true;
    if (target.formatCode != kExportFormatDv || source.mediaType != kExportFormatDv) return false;
    // The frame array is read as left, top, right, bottom. A target of 0, 0, 720, 576 is 720 by
    // 576 and does not match a source of 720 by 480.
    const int32_t width = target.frame[2] - target.frame[0], height = target.frame[3] - target.frame[1];
    const bool rect = (source.flags & kStreamInfoValidRect) != 0;
    const int32_t sourceWidth = rect ? source.validRect.right - source.validRect.left : source.width;
    const int32_t sourceHeight = rect ? source.validRect.bottom - source.validRect.top : source.height;
    return width == sourceWidth && height == sourceHeight;
}

void SetProjectFrameRateFromExporter(ProjektInfo* project, bool fieldRate) {
    IQZVideoExport* exporter = GetProjectCurrentExporter(project);
    if (exporter == nullptr) return;
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupFrameRate);
    // Success alone is not enough: the exporter must also have left the frame rate bit in the
    // mask, or the rate was not filled in.
    if (FAILED(exporter->GetExportInfo(&info, nullptr)) || (info.mask & kFormatGroupFrameRate) == 0) return;
    // Written as a negated comparison so that a NaN is refused along with 0 and negative rates.
    if (!(info.frameRate > 0.0)) return;
    // A rate of 25 is stored as 50 with fieldRate. The project cannot be null here, since a null
    // project has no exporter.
    project->pi_FrameRate = fieldRate ? 2.0 * info.frameRate : info.frameRate;
}

HRESULT CollectChapterMarkers(ProjektInfo* project, std::vector<MarkerListEntry*>* markers, bool skipFlagged) {
    if (markers == nullptr) return E_POINTER;
    // Cleared before the project is checked, so a failing call leaves no markers of an earlier one
    // behind.
    markers->clear();
    if (project == nullptr || project->pi_Type != PI_TYPE_VIRTUAL || project->pi_Created == 0) return E_FAIL;
    for (auto* m = ListFirstAs<MarkerListEntry>(&project->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        if (m->mle_Kind != MARKER_CHAPTER) continue;
        if (skipFlagged && (m->mle_Flags & kMarkerSkippable) != 0) continue;
        // The pointers refer to the project's own entries and are valid only as long as those stay
        // in existence.
        markers->push_back(m);
    }
    return S_OK;
}

}  // namespace video_export
