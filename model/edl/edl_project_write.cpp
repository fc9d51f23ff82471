// Describing a virtual project as an edit decision list: sources numbered
// in the order of the loaded wave projects, one entry per object with
// material, the two track curves and the marker list.

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

#include "core/log/logger.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/edl/edl_project.h"
#include "model/markers/track_curve_values.h"
#include "model/projects/track_chunks.h"
#include "model/records/file_access.h"
#include "model/records/marker_list_entry.h"
#include "model/records/rubber_list_entry.h"

namespace {

// Holds 259 characters and the terminating zero, the same bound as kEdlMaxPathChars, so a path
// that fits here also passes the length check in FormatEdlText.
constexpr size_t kEdlPathBuffer = 260;
// Track flags the format carries: mute and solo.
constexpr uint32_t kEdlTrackMute = 0x1;
constexpr uint32_t kEdlTrackSolo = 0x4;

// A null project yields 0, meaning no material bits, so the two material tests below can pass
// ple_Projekt or wave on without a null check of their own.
uint32_t MaterialOf(const ProjektInfo* wave) { return wave != nullptr ? wave->pi_CreateFlags : 0; }

// Two switches must both be set: the track's general effects flag and the flag of this one effect.
// Nodes can stay in a curve that is switched off, and CurvePoints then ignores them.
bool CurveSwitchedOn(const SampleInfo* track, int32_t id) {
    return (track->si_TrackFlags & kTrackEffectsOn) != 0 &&
           track->si_EffectFlags.Intersects(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id)));
}

// The points of one curve: with the curve on and nodes, the static value at
// 0 (unless a node lies there), every node, and the static value at the end;
// otherwise the static value at 0.
std::vector<EdlPoint> CurvePoints(SampleInfo* track, int32_t id, int32_t staticValue, int32_t length) {
    std::vector<EdlPoint> points;
    TrackEffectCurve& curve = track->si_TrackCurves[id];
    const auto* first = ListFirstAs<RubberListEntry>(&curve.tec_Points);
    if (!CurveSwitchedOn(track, id) || first == nullptr) {
        points.push_back({0, staticValue});
        return points;
    }
    // Skipping the static value when a node lies at 0 avoids two points at the same start. With
    // static value 100, length 48000 and nodes (1000, 5) and (2000, 7), the result is (0, 100),
    // (1000, 5), (2000, 7), (48000, 100).
    if (first->rle_StartZeit != 0) points.push_back({0, staticValue});
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p))
        points.push_back({p->rle_StartZeit, p->rle_Upper});
    points.push_back({length, staticValue});
    return points;
}

// The caller supplies both numbers because the object itself doesn't hold them; source 0 stands
// for an object whose project has no row in the source table.
EdlEntry EntryOf(const PlayListEntry* ple, int64_t source, int64_t track) {
    EdlEntry e;
    e.source = source;
    e.track = track;
    e.playIn = ple->ple_StartZeit;
    e.playOut = ple->ple_EndZeit;
    e.recordIn = ple->ple_OrigStartSample;
    e.recordOut = ple->ple_OrigEndSample;
    // A plain cast would turn -1 into 4294967295, about +96 dB, so negative volumes are written as
    // silence.
    e.volume = ple->ple_Volume < 0 ? 0u : uint32_t(ple->ple_Volume);
    e.locked = (ple->ple_Flags & 0x4) != 0;
    e.fadeIn = ple->ple_StartOffset;
    e.fadeOut = ple->ple_EndOffset;
    e.fadeInPercent = ple->ple_ByteValues[0];
    e.fadeOutPercent = ple->ple_ByteValues[1];
    e.fadeInCurve2 = (ple->ple_MixFlags & PLE_MIX_COSINE_START_FADE) != 0;
    e.fadeOutCurve2 = (ple->ple_MixFlags & PLE_MIX_COSINE_END_FADE) != 0;
    // strnlen stops at the field's size, so a name that fills the field without a terminating zero
    // isn't read past its end.
    e.name.assign(ple->ple_Name, strnlen(ple->ple_Name, sizeof ple->ple_Name));
    // ReadEntry also keeps 29 characters of the name, so what is written here survives reading
    // back.
    if (e.name.size() > 29) e.name.resize(29);
    return e;
}

}  // namespace

bool IsEdlSourceMaterial(const ProjektInfo* wave) {
    return (MaterialOf(wave) & (kEdlVideoMaterial | kEdlAudioMaterial)) != 0;
}

// Tests a different mask than IsEdlSourceMaterial and also counts the flags of the sample info. An
// object can therefore pass without its project being a numbered source; BuildEdlDocument then
// gives it source 0.
bool HasEdlMaterial(const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    uint32_t material = MaterialOf(ple->ple_Projekt);
    if (ple->ple_SampleInfo != nullptr) material |= ple->ple_SampleInfo->si_Flags;
    return (material & kEdlObjectMaterial) != 0;
}

bool IsEdlVideoExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot in front of the last separator belongs to a directory: in "clips.mov/take" the dot is
    // at 5 and the slash at 9, so the path has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string ext = path.substr(dot + 1);
    for (const char* known : {"avi", "mpg", "mpeg", "mp4", "mov", "m2t", "mts", "m2ts", "vob", "wmv", "mkv", "dv",
                              "jpg", "jpeg", "bmp", "png", "tif", "tiff", "gif"})
        if (strcasecmp(ext.c_str(), known) == 0) return true;
    return false;
}

// Sources must be numbered before the tracks are walked, because the entries look their numbers
// up. pi must not be null; WriteEdlText checks that first. On failure the document may already
// hold some sources.
bool BuildEdlDocument(ProjektInfo* pi, bool surround, ProjektInfo* markerProject, EdlDocument& document,
                      std::string* error) {
    document = EdlDocument{};
    document.title.assign(pi->pi_FileName, strnlen(pi->pi_FileName, sizeof pi->pi_FileName));
    document.sampleRate = pi->pi_Periods;
    document.surround = surround;

    // Sources: the wave projects the arrangement uses, in loading order.
    std::unordered_set<const ProjektInfo*> used;
    // The set removes duplicates but has no order, so the numbering is left to the walk over the
    // loaded projects below.
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_Projekt != nullptr) used.insert(o->ple_Projekt);
    std::unordered_map<const ProjektInfo*, int64_t> numbers;
    for (auto* wave = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); wave != nullptr;
         wave = ListNextAs(wave)) {
        if (used.count(wave) == 0 || !IsEdlSourceMaterial(wave)) continue;
        char path[kEdlPathBuffer] = {};
        if (!GetProjektFullPath(wave, path, sizeof path)) {
            if (error) *error = std::string("The path of a source does not fit 259 characters: ") + wave->pi_FileName;
            return false;
        }
        // Taken before push_back, so numbers run from 1 without gaps; skipped projects use none
        // up, and 0 stays free for objects without a source.
        const int64_t number = int64_t(document.sources.size()) + 1;
        numbers[wave] = number;
        const uint32_t material = MaterialOf(wave);
        // Material with both bits set is listed as AUDIO.
        const char* type = (material & kEdlAudioMaterial) != 0 ? "AUDIO" : (material & kEdlVideoMaterial) ? "VIDEO" : "";
        document.sources.push_back({number, path, type});
    }

    int64_t trackNumber = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        // Tracks without any exported object are counted and stored too, which keeps this number
        // equal to the index + 1 that FormatEdlText writes in the track line.
        ++trackNumber;
        EdlTrack track;
        track.name = GetTrackFileSettings(pi, t).name;
        track.mute = (t->si_TrackFlags & kEdlTrackMute) != 0;
        track.solo = (t->si_TrackFlags & kEdlTrackSolo) != 0;
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!HasEdlMaterial(o)) continue;
            const auto found = numbers.find(o->ple_Projekt);
            track.entries.push_back(EntryOf(o, found != numbers.end() ? found->second : 0, trackNumber));
        }
        track.volume = CurvePoints(t, kEdlVolumeCurve, t->si_Mix.tms_Volume, pi->pi_Size);
        // The static pan changes its sign here: a tms_Pan of 100 becomes -100, which
        // EdlPanFromCurveValue writes as about 0.997, just below the centre of 1.0.
        track.pan = CurvePoints(t, kEdlPanCurve, -t->si_Mix.tms_Pan, pi->pi_Size);
        document.tracks.push_back(std::move(track));
    }

    // Positions are copied as they stand, so markers of another project are not converted to the
    // sample rate of pi.
    ProjektInfo* markers = markerProject != nullptr ? markerProject : pi;
    for (auto* m = ListFirstAs<MarkerListEntry>(&markers->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        EdlMarker marker;
        marker.position = m->mle_StartSample;
        // The offset keeps ordinary kinds clear of id 1, which the format uses for CD track
        // markers; kind 3 is written as 103.
        marker.typeId = m->mle_Kind + 100;
        marker.name.assign(m->mle_Name, strnlen(m->mle_Name, sizeof m->mle_Name));
        document.markers.push_back(std::move(marker));
    }
    return true;
}

int WriteEdlText(ProjektInfo* pi, HMMIO file, const char* fileName, bool surround, ProjektInfo* markerProject) {
    if (pi == nullptr || file == nullptr) return 0;
    EdlDocument document;
    std::string text, error;
    // Formatting runs only after a successful build, and the file is first touched once the whole
    // text exists, so a failure in either step writes nothing.
    if (!BuildEdlDocument(pi, surround, markerProject, document, &error) || !FormatEdlText(document, text, &error)) {
        TraceLevel(2, "WriteEdlText: %s (%s)\n", error.c_str(), fileName != nullptr ? fileName : "");
        return 0;
    }
    // The file layer reports a short write once, with the file's name.
    return FileWriteData(file, text.data(), int64_t(text.size()), fileName, 1) == int64_t(text.size()) ? 1 : 0;
}
