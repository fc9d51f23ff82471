// The segment analysis's answer while it is not built: one frame at a time,
// from the objects the arrangement's tracks hold at the frame.

#include "export/export_segments.h"

#include <cmath>
#include <cstdlib>

#include "core/log/logger.h"
#include "engine/video/export/mpeg_smart_copy.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/companions/video_description_file.h"
#include "platform/media/picture_span_copy.h"
#include "model/arrangement/project_lookup.h"
#include "model/objects/object_queries.h"

namespace {

// Sound objects play beside the picture and disabled ones not at all: neither changes it.
bool IsSeen(const PlayListEntry* ple) { return !IsDisabledObject(ple) && ObjectMatches(ple, kMaterialVisual); }

bool Unchanged(const PlayListEntry* ple) {
    return ple->ple_VideoPluginCount == 0 && ple->ple_EffectFlagsB == 0 && ple->ple_EffectFlagsC == 0 &&
           ple->ple_StartOffset == 0 && ple->ple_EndOffset == 0 && ple->ple_VfxPluginInstance == nullptr;
}

}  // namespace

ExportSegment ExportSegmentAt(ProjektInfo* project, int32_t position) {
    ExportSegment segment;
    if (project == nullptr) return segment;
    const PlayListEntry* seen = nullptr;
    for (int32_t n = 0; GetTrack(project, n) != nullptr; ++n) {
        const PlayListEntry* ple = FindObjectAtTrackPosition(project, position, n);
        if (ple == nullptr || !IsSeen(ple)) continue;
        if (seen != nullptr) return segment;  // two pictures at once: mixed, so rendered
        seen = ple;
    }
    if (seen == nullptr || !Unchanged(seen)) return segment;
    const uint32_t material = ObjectMaterial(seen);
    if (material & kMaterialPicture) {
        segment.kind = ExportSegmentKind::Still;
    } else if (material & kMaterialVideoFile) {
        segment.kind = ExportSegmentKind::Copy;
    } else {
        return segment;  // titles and the rest are drawn
    }
    segment.object = seen;
    return segment;
}

namespace {

bool CopiesMpeg(IQZVideoExport* exporter) {
    if (exporter == nullptr) return false;
    IQZMpegSmartCopy* copy = nullptr;
    if (FAILED(exporter->QueryInterface(IID_IQZMpegSmartCopy, reinterpret_cast<void**>(&copy))) || copy == nullptr)
        return false;
    copy->Release();
    IQZParameter* parameter = nullptr;
    if (FAILED(exporter->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter))) || parameter == nullptr)
        return false;
    uint32_t type = 0, on = 0, size = sizeof on;
    const HRESULT hr = parameter->GetParameter(kExporterParamSmartRender, &type, &on, &size, 0);
    parameter->Release();
    return SUCCEEDED(hr) && type == kParameterInteger && on != 0;
}

bool SameFormat(const plat::media::CopySourceFacts& a, const plat::media::CopySourceFacts& b) {
    return a.videoCodec == b.videoCodec && a.width == b.width && a.height == b.height &&
           a.frameRate.num == b.frameRate.num && a.frameRate.den == b.frameRate.den && a.audioCodec == b.audioCodec &&
           a.sampleRate == b.sampleRate && a.channels == b.channels;
}

// The object's sound is heard otherwise than its media holds it: a volume,
// a pan, fades, a curve or an effect of its own or of its track, or muted.
bool SoundChanged(const PlayListEntry* ple, const SampleInfo* track) {
    if (ple->ple_Volume != 0xFFFF || ple->ple_Pan != 0.0f || ple->ple_FadeIn != 0 || ple->ple_FadeOut != 0 ||
        IsObjectMuted(ple))
        return true;
    if (ple->ple_CurveCount > 0 || ple->ple_CurveFXFlags.IsAnySet() || ple->ple_ActiveFXFlags.IsAnySet()) return true;
    if (ple->ple_AudioFXChainCount > 0 && ple->ple_pAudioFXChains != nullptr) return true;
    return track != nullptr && (track->si_EffectLevel != 0x7FFF || track->si_EffectFlags.IsAnySet());
}

// Whether `ple` (on `track`) changes nothing of what the copy pieces give:
// a disabled object, one of the pieces' objects, or a piece's own sound as
// its media holds it: a sound object of the piece's group at the piece's
// time (the loader puts a clip's sound beside its picture that way), or of
// its media, heard unchanged.
bool LeavesCopyAlone(const PlayListEntry* ple, const SampleInfo* track, const std::vector<const PlayListEntry*>& pieces) {
    if (IsDisabledObject(ple)) return true;
    for (const PlayListEntry* piece : pieces) {
        if (ple == piece) return true;
        const bool sameSource = ple->ple_Projekt == piece->ple_Projekt ||
                                (piece->ple_GroupNumber != 0 && ple->ple_GroupNumber == piece->ple_GroupNumber);
        if (!ObjectMatches(ple, kMaterialVisual) && sameSource && ple->ple_StartZeit == piece->ple_StartZeit &&
            ple->ple_EndZeit == piece->ple_EndZeit && ple->ple_StartSample == piece->ple_StartSample)
            return !SoundChanged(ple, track);
    }
    return false;
}

ExportSegmentAnalysis Rendered(const char* why) {
    TraceLine("ExportEngine: the movie is rendered, not copied: %s\n", why);
    return {};
}

}  // namespace

ExportSegmentAnalysis AnalyseExportRange(ProjektInfo* project, int64_t start, int64_t length, IQZVideoExport* exporter,
                                         const MediaFormatInfo& info) {
    if (project == nullptr || length <= 0 || !CopiesMpeg(exporter)) return {};
    const int64_t end = start + length;
    const int32_t width = info.frame[2] - info.frame[0], height = info.frame[3] - info.frame[1];
    ExportSegmentAnalysis analysis;
    std::vector<const PlayListEntry*> pieces;
    plat::media::CopySourceFacts first;
    for (int64_t at = start; at < end;) {
        const ExportSegment seen = ExportSegmentAt(project, static_cast<int32_t>(at));
        if (seen.kind != ExportSegmentKind::Copy || seen.object == nullptr) return Rendered("a part must be drawn");
        const PlayListEntry* ple = seen.object;
        const int64_t pieceEnd = std::min<int64_t>(ple->ple_EndZeit, end);
        if (pieceEnd <= at) return Rendered("an object without length");
        ExportRangeSegment segment;
        segment.kind = kExportSegmentCopy;
        segment.start = at;
        segment.end = pieceEnd;
        segment.hasSource = true;
        segment.source.fileName = ProjektMediaPath(ple->ple_Projekt);
        if (segment.source.fileName.empty()) return Rendered("an object without a media file");
        segment.source.offset = CalcLocalPosition(ple, static_cast<int32_t>(at), 1) - at;
        // A loop inside the piece plays its media twice: not one piece of the
        // file. (Local positions come snapped to the media's pictures.)
        const int64_t lastAt = pieceEnd - 1;
        const double picture = info.frameRate > 0.0 ? project->pi_Periods / info.frameRate : 0.0;
        if (static_cast<double>(std::llabs(CalcLocalPosition(ple, static_cast<int32_t>(lastAt), 1) - lastAt -
                                           segment.source.offset)) > picture)
            return Rendered("an object that loops");
        plat::media::CopySourceFacts facts;
        if (plat::media::ReadCopySourceFacts(segment.source.fileName, &facts))
            return Rendered("a media file that cannot be read");
        if (facts.videoCodec != "mpeg2video" || facts.width != width || facts.height != height ||
            std::fabs(static_cast<double>(facts.frameRate.num) / facts.frameRate.den - info.frameRate) > 0.01)
            return Rendered("material of another format than the export's");
        if (facts.audioCodec != "mp2" && facts.audioCodec != "ac3") return Rendered("sound that cannot be copied");
        if (analysis.segments.empty()) first = facts;
        if (!SameFormat(facts, first)) return Rendered("pieces of different formats");
        segment.source.audioKind = kExportSourceSoundCopies;
        analysis.segments.push_back(segment);
        pieces.push_back(ple);
        at = pieceEnd;
    }
    // Anything else heard in the range changes the sound that would be copied.
    for (int32_t n = 0; SampleInfo* track = GetTrack(project, n); ++n) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_EndZeit <= start || o->ple_StartZeit >= end) continue;
            if (!LeavesCopyAlone(o, track, pieces))
                return Rendered("other objects play in the range, or a piece's sound is changed");
        }
    }
    analysis.mode = 1;
    return analysis;
}

bool ExporterCopiesMpeg(IQZVideoExport* exporter) { return CopiesMpeg(exporter); }

bool MpegSourceFitsExport(const std::string& file, const MediaFormatInfo& info) {
    plat::media::CopySourceFacts facts;
    if (file.empty() || plat::media::ReadCopySourceFacts(file, &facts)) return false;
    const int32_t width = info.frame[2] - info.frame[0], height = info.frame[3] - info.frame[1];
    return facts.videoCodec == "mpeg2video" && facts.width == width && facts.height == height &&
           facts.frameRate.num > 0 && facts.frameRate.den > 0 &&
           std::fabs(static_cast<double>(facts.frameRate.num) / facts.frameRate.den - info.frameRate) <= 0.01;
}

std::string MpegCopySourceOf(ProjektInfo* project, const PlayListEntry* object, const MediaFormatInfo& info) {
    if (object == nullptr || !Unchanged(object) || !(ObjectMaterial(object) & kMaterialVideoFile) ||
        (ObjectMaterial(object) & kMaterialPicture))
        return {};
    // Faster or slower, its pictures are not the source's in a row.
    if (std::fabs(GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, project) - 1.0f) > 1e-6f) return {};
    std::string file = ProjektMediaPath(object->ple_Projekt);
    return MpegSourceFitsExport(file, info) ? file : std::string();
}

bool RangeHasMpegCopies(ProjektInfo* project, int64_t start, int64_t length, const MediaFormatInfo& info) {
    if (project == nullptr || length <= 0) return false;
    const int64_t end = start + length;
    for (int32_t n = 0; SampleInfo* track = GetTrack(project, n); ++n) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_EndZeit <= start || o->ple_StartZeit >= end || !IsSeen(o)) continue;
            if (!MpegCopySourceOf(project, o, info).empty()) return true;
        }
    }
    return false;
}
