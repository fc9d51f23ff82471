// Rebuilding an arrangement from an edit decision list: the target project
// and its tracks, the sources loaded through the media loader, one object
// per entry, the track curves, the markers and the final track count.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "core/events/program_event_services.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/edl/edl_project.h"
#include "model/import/media_project_insert.h"
#include "model/import/multitrack_import_services.h"
#include "model/loading/project_loader.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"
#include "model/objects/partner_objects.h"
#include "model/objects/track_insert.h"
#include "model/projects/track_chunks.h"
#include "model/records/file_access.h"
#include "model/records/marker_list_entry.h"
#include "model/records/project_services.h"
#include "model/records/rubber_list_entry.h"
#include "model/soundtracks/surround_objects.h"
#include "model/soundtracks/surround_services.h"

namespace {

constexpr int kNewProjectMode = 4;
constexpr int kLoadModeMedia = 2;
constexpr uint32_t kLoadSoundOfVideo = 0x40;
constexpr int32_t kNoReaderOption = -1;
constexpr float kLoadTempo = 120.0f;
// Both masks are narrower than kEdlVideoMaterial and kEdlAudioMaterial: media whose only bit is
// 0x2000 or 0x20000000 is not matched here, so its objects stay when video or audio is removed.
constexpr uint32_t kRemoveVideoMaterial = 0x10;
constexpr uint32_t kRemoveAudioMaterial = 0x23;
constexpr uint32_t kTrackMute = 0x1;
constexpr uint32_t kTrackSolo = 0x4;
constexpr uint32_t kObjectLocked = 0x4;
constexpr int32_t kStartEndPosition = 10000;
// The limit is 1,073,741,824, half the int32_t range that positions are stored in.
constexpr int64_t kMaxProjectLength = int64_t{1} << 30;
constexpr long kStringMaximumZoom = 381;
constexpr uint32_t kPartnerRules = 6;
constexpr const char* kPlaceholderPicture = "Z14EA941-A4B1.bmp";

// Speaker placements of "###" track names and the speaker masks that give them.
struct Speaker {
    int placement;
    uint32_t mask;
};
// The masks do not rise with the placements: 4096 gives 8 while the smaller 1024 gives 16. The
// pairs therefore have to be looked up and cannot be computed by a shift.
constexpr Speaker kSpeakers[] = {{256, 2}, {512, 4}, {4096, 8}, {1024, 16}, {2048, 32}, {8192, 64}};

// Collects the track pointers once so that callers can index them. The result goes stale as soon
// as tracks are added or deleted, so it has to be taken after InsertTracks and not used after
// TrimTracks.
std::vector<SampleInfo*> Tracks(ProjektInfo* pi) {
    std::vector<SampleInfo*> tracks;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        tracks.push_back(t);
    return tracks;
}

bool HasObjects(SampleInfo* track) { return ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList) != nullptr; }

// Joins the creation flags of the object's wave project with the flags of its sample, so a bit
// found in either counts. A missing project or sample adds nothing.
uint32_t MediaMaterial(const PlayListEntry* ple) {
    uint32_t material = ple->ple_Projekt != nullptr ? ple->ple_Projekt->pi_CreateFlags : 0;
    if (ple->ple_SampleInfo != nullptr) material |= ple->ple_SampleInfo->si_Flags;
    return material;
}

ProjektInfo* TargetProject(const EdlDocument& doc, const char* title) {
    // An open project is returned whatever its type; the caller rejects one that is not virtual.
    if (ProjektInfo* current = ProjectServices().GetCurrentPI()) return current;
    std::string name = title != nullptr ? title : "EDL";
    // Only the part after the last dot is replaced: "cut.v2.edl" becomes "cut.v2.ZUZ". A title
    // without a dot just gets the ending, and a null title gives "EDL.ZUZ".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    name += ".ZUZ";
    ProjektParams params;
    params.Init();
    params.pp_TrackCount = int32_t(doc.tracks.size());
    params.pp_Rate = int32_t(std::min<int64_t>(doc.sampleRate, INT32_MAX));
    // Points into the local string, so name has to live until CreateNewProject has returned.
    params.pp_FileName = name.c_str();
    return MultiTrackImportServices().CreateNewProject(nullptr, kNewProjectMode, &params);
}

// Deletes video or audio objects of the tracks that are not muted.
void RemoveMaterial(ProjektInfo* pi, bool removeVideo, bool removeAudio) {
    const uint32_t bits = (removeVideo ? kRemoveVideoMaterial : 0) | (removeAudio ? kRemoveAudioMaterial : 0);
    // With neither choice made the mask is 0 and the track lists are not walked at all; with both
    // it is 0x33.
    if (bits == 0) return;
    for (SampleInfo* track : Tracks(pi)) {
        if ((track->si_TrackFlags & kTrackMute) != 0) continue;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;) {
            // The successor is fetched first because o may not be read any more once it has been
            // deleted.
            PlayListEntry* next = ListNextAs(o);
            if ((MediaMaterial(o) & bits) != 0) DeleteTrackObject(track, o);
            o = next;
        }
    }
}

// The wave projects of each source number (a row may give a picture and a sound project).
using SourceMap = std::map<int64_t, std::vector<ProjektInfo*>>;

void LoadSources(ProjektInfo* pi, const EdlDocument& doc, SourceMap& sources) {
    // Pictures go first, so in the list of a source number the picture project stands before its
    // sound. PlaceEntry follows that order and needs it to find the picture object when it places
    // the sound.
    for (const bool videoPass : {true, false}) {
        for (const EdlSource& row : doc.sources) {
            // A row that is neither an audio nor a video row passes this test in both rounds; the
            // search for duplicates below keeps its project from being listed twice.
            if (row.number < 0 || (videoPass && row.IsAudioRow()) || (!videoPass && row.IsVideoRow())) continue;
            TraceLevel(4, "SourceTable %s\n", row.path.c_str());
            // Such a row goes straight to the loader with kLoadSoundOfVideo. The lookup of loaded
            // projects is given only a path and could not be told that the sound is wanted.
            const bool soundOfVideo = IsEdlVideoExtension(row.path) && row.IsAudioRow();
            // A wave file loaded already is found without asking its kind:
            // the loader would reuse the same project.
            ProjektInfo* wave = soundOfVideo ? nullptr : FindLoadedWaveFileProject(row.path.c_str());
            if (wave == nullptr)
                wave = LoadProject(row.path.c_str(), kLoadModeMedia, pi, soundOfVideo ? kLoadSoundOfVideo : 0, 0,
                                   kNoReaderOption, kLoadTempo, nullptr);
            if (wave == nullptr) continue;  // its entries find no source and are dropped
            std::vector<ProjektInfo*>& list = sources[row.number];
            // A project listed twice under one number would make PlaceEntry insert two objects for
            // each entry. The same project may still stand under different numbers.
            if (std::find(list.begin(), list.end(), wave) != list.end()) continue;
            list.push_back(wave);
            wave->pi_Flags |= kEdlLoadedSource;
            SetProjectSavedFlag(wave, 1);
            if (soundOfVideo) {
                std::snprintf(wave->pi_ParentVideoFilePath, sizeof wave->pi_ParentVideoFilePath, "%s", row.path.c_str());
                wave->pi_Flags |= kEdlSoundOfVideo;
            }
            TraceLevel(4, "FileName %s\n", row.path.c_str());
        }
    }
}

// The loaded picture project of the same file as a sound-of-video project.
ProjektInfo* FindVideoProjectOfSameFile(const std::vector<ProjektInfo*>& list, const ProjektInfo* sound) {
    // The match rests on the shared source number: the list belongs to one number, and no paths
    // are compared here.
    for (ProjektInfo* wave : list)
        if (wave != sound && (wave->pi_CreateFlags & kEdlVideoMaterial) != 0) return wave;
    return nullptr;
}

// Copies only what the line really held. The count of fields read decides: volume from 7, the lock
// from 9, fades and name from 16. For a shorter line the object keeps the values it got when it
// was inserted.
void ApplyEntryFields(PlayListEntry* ple, const EdlEntry& e) {
    if (e.fieldsRead >= 7) ple->ple_Volume = int32_t(std::min<uint32_t>(e.volume, INT32_MAX));
    if (e.fieldsRead >= 9 && e.locked) ple->ple_Flags |= kObjectLocked;
    if (e.fieldsRead < 16) return;
    int64_t fadeIn = e.fadeIn, fadeOut = e.fadeOut;
    // Fades that would cross are both set to half the object's length. For an object from 1000 to
    // 2000, fades of 700 and 600 give 1700 > 1400, so both become 500; 300 and 600 give 1300 and
    // stay as read.
    if (ple->ple_StartZeit + fadeIn > ple->ple_EndZeit - fadeOut)
        fadeIn = fadeOut = (int64_t(ple->ple_EndZeit) - ple->ple_StartZeit) / 2;
    ple->ple_StartOffset = int32_t(fadeIn);
    ple->ple_EndOffset = int32_t(fadeOut);
    ple->ple_ByteValues[0] = e.fadeInPercent;
    ple->ple_ByteValues[1] = e.fadeOutPercent;
    // Both curve bits are cleared before they are set, so an entry without the second curve also
    // removes a bit the object had from its insertion.
    ple->ple_MixFlags = (ple->ple_MixFlags & ~(PLE_MIX_COSINE_START_FADE | PLE_MIX_COSINE_END_FADE)) |
                        (e.fadeInCurve2 ? PLE_MIX_COSINE_START_FADE : 0) |
                        (e.fadeOutCurve2 ? PLE_MIX_COSINE_END_FADE : 0);
    std::snprintf(ple->ple_Name, sizeof ple->ple_Name, "%.29s", e.name.c_str());
}

// One object per loaded wave project of the entry's source. Returns the
// largest end of the objects made.
int64_t PlaceEntry(ProjektInfo* pi, SampleInfo* track, int32_t trackIndex, const EdlEntry& e,
                   const SourceMap& sources) {
    int64_t end = 0;
    // A source that did not load has no list. The entry is then dropped with an end of 0, which
    // cannot shorten the project because the caller takes the maximum.
    const auto found = sources.find(e.source);
    if (found == sources.end()) return end;
    for (ProjektInfo* wave : found->second) {
        // A picture source is converted to the project's pi_Periods before the range check below,
        // which compares against pi_Size. A size of 441000 at 44100 becomes 480000 at 48000. The
        // change stays in the wave project, so later entries find equal values and do not scale
        // again.
        if ((wave->pi_CreateFlags & 0x10) != 0 && wave->pi_Periods != pi->pi_Periods) {
            // A value below 1 cannot be divided by; the size then stays and only pi_Periods is
            // taken over.
            if (wave->pi_Periods >= 1)
                wave->pi_Size = int32_t(std::min<int64_t>(int64_t(wave->pi_Size) * pi->pi_Periods / wave->pi_Periods,
                                                          INT32_MAX));
            wave->pi_Periods = pi->pi_Periods;
        }
        // A piece outside its source would play what is not there.
        if (e.recordIn < 0 || e.recordOut <= e.recordIn || e.recordOut > wave->pi_Size ||
            e.playIn + (e.recordOut - e.recordIn) > INT32_MAX) {
            TraceLevel(3, "EDL import: entry outside its source %lld skipped\n", (long long)e.source);
            continue;
        }
        // InsertVideoSoundtrack is given neither the source nor the piece to use as arguments, so
        // the current wave project and its range have to be set before the call.
        GetSampleBase()->sb_CurrentWaveProjekt = wave;
        wave->pi_RangeInfo.ri_Left = int32_t(e.recordIn);
        wave->pi_RangeInfo.ri_Right = int32_t(e.recordOut);
        // Remembered to tell whether the insertion really added to this track. With an unchanged
        // count the entry's fields are not applied, since they could hit an object that was there
        // before.
        const int32_t before = track->si_PlayListEntryCount;
        PlayListEntry* made = InsertVideoSoundtrack(pi, int32_t(e.playIn), trackIndex, kInsertMediaDefaultBackground,
                                                    kInsertMediaDefaultForeground, 0, 0, nullptr, nullptr, 0);
        if (made == nullptr || track->si_PlayListEntryCount == before) continue;
        // The object made on the entry's own track: the only one for media of one channel sample.
        PlayListEntry* ple = wave->pi_SampleInfoCount == 1 ? made : nullptr;
        // With more than one channel sample the returned object need not be the one on this track,
        // so it is searched by wave project and start position. The loop does not run when ple is
        // already set.
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple == nullptr && o != nullptr;
             o = ListNextAs(o))
            if (o->ple_Projekt == wave && o->ple_StartZeit == int32_t(e.playIn)) ple = o;
        if (ple == nullptr) continue;
        // The end is read from the object itself, not computed from the entry, so it holds
        // whatever length the insertion gave.
        end = std::max<int64_t>(end, ple->ple_EndZeit);
        ApplyEntryFields(ple, e);
        TraceLevel(4, "Object%s\n", ple->ple_Name);
        // Only a sound whose source number also has a picture project is paired. Both objects then
        // get the same free group number; without a partner the sound stays as inserted.
        if ((wave->pi_Flags & kEdlSoundOfVideo) != 0 && FindVideoProjectOfSameFile(found->second, wave) != nullptr) {
            if (PlayListEntry* partner = FindVideoPartnerOfAudio(ple, track, kPartnerRules, -1)) {
                const int32_t group = GetFreeGroupNumber();
                ple->ple_GroupNumber = partner->ple_GroupNumber = group;
            }
        }
    }
    return end;
}

// Keeps the points sorted by position, whatever order the file has them in. Points at the same
// position stay in file order, so a jump in the curve keeps its direction.
void InsertCurveNode(TrackEffectCurve& curve, int32_t position, int32_t value) {
    RubberListEntry* node = NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
    if (node == nullptr) return;
    auto* last = reinterpret_cast<RubberListEntry*>(ListLast(&curve.tec_Points));
    // Points in ascending order, and the first point of an empty curve, are appended here without
    // walking the list.
    if (last == nullptr || last->rle_StartZeit <= position) {
        ListAddTail(&curve.tec_Points, &node->rle_Node, &curve.tec_PointCount, kListLockGlobal);
        return;
    }
    // Starting at the list head lets a point before all others become the first. With points at 0,
    // 100 and 200, a new one at 150 is put behind 100.
    ListNode* after = ListHeadNode(&curve.tec_Points);
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr && p->rle_StartZeit <= position;
         p = ListNextAs(p))
        after = &p->rle_Node;
    ListInsertAfter(&curve.tec_Points, &node->rle_Node, after, &curve.tec_PointCount);
}

// The points of one curve; a single point only sets the static value.
int64_t ApplyCurve(ProjektInfo* pi, SampleInfo* track, int32_t id, const std::vector<EdlPoint>& points) {
    int64_t end = 0;
    // A curve without points leaves the track's value and its existing curve as they are.
    if (points.empty()) return end;
    const CEffFlags flag = CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id));
    const int32_t first = points.front().value;
    if (id == kEdlVolumeCurve) {
        track->si_Mix.tms_Volume = int16_t(std::clamp(first, -32768, 32767));
        GetTrackFileSettings(pi, track).volume = track->si_Mix.tms_Volume;
    } else {
        // The sign of the pan is turned for the static value. The limits are symmetrical, so
        // -32768 is first cut to -32767 and then gives 32767.
        track->si_Mix.tms_Pan = -std::clamp(first, -32767, 32767);
    }
    TrackEffectCurve& curve = track->si_TrackCurves[id];
    // The imported curve replaces the old one; without this its points would be mixed with those
    // already on the track.
    FreeRubberList(&curve);
    if (points.size() == 1) {
        // The curve is switched off so that the static value set above applies. The result stays
        // 0, as a lone point does not lengthen the project.
        track->si_EffectFlags.Exclude(flag);
        return end;
    }
    for (const EdlPoint& p : points) {
        if (p.position < 0 || p.position > INT32_MAX) continue;
        InsertCurveNode(curve, int32_t(p.position), p.value);
        // The last point counts toward the project length, so a curve that runs on behind the last
        // object still fits inside.
        end = std::max(end, p.position);
    }
    track->si_EffectFlags.Include(flag);
    track->si_TrackFlags |= kTrackEffectsOn;
    return end;
}

void ApplyTrackLine(ProjektInfo* pi, SampleInfo* track, const EdlTrack& t) {
    // Without a track line the track keeps its name, surround channel, solo and mute. With one,
    // solo and mute are only switched on: a track muted before stays muted.
    if (!t.hasTrackLine) return;
    if (!t.name.empty()) GetTrackFileSettings(pi, track).name = t.name;
    if (t.surroundPlacement != 0) {
        SetSurroundActive(pi, true);
        for (const Speaker& s : kSpeakers)
            if (s.placement == t.surroundPlacement) SetTrackSurroundChannel(pi, track, s.mask);
    }
    if (t.solo) track->si_TrackFlags |= kTrackSolo;
    if (t.mute) track->si_TrackFlags |= kTrackMute;
}

void ApplyMarkers(ProjektInfo* pi, const EdlDocument& doc) {
    bool haveStart = false, haveEnd = false;
    for (const EdlMarker& m : doc.markers) {
        if (m.position > INT32_MAX) continue;
        const int32_t position = int32_t(m.position);
        // Type ids in the file are the marker kind plus 100. Start and end also set the project's
        // range, which the other kinds do not touch.
        if (m.typeId == 100 + MARKER_START) {
            SetCursorEntry(pi, m.name.c_str(), MARKER_START, position, 0);
            pi->pi_RangeInfo.ri_Left = position;
            haveStart = true;
        } else if (m.typeId == 100 + MARKER_END) {
            SetCursorEntry(pi, m.name.c_str(), MARKER_END, position, 0);
            pi->pi_RangeInfo.ri_Right = position;
            haveEnd = true;
        } else {
            // Id 1 is a second way to name a chapter. Other ids below 100 become negative and are
            // skipped, as are kinds above MARKER_EMOTION and MARKER_PLAY.
            const int32_t kind = m.typeId == 1 ? MARKER_CHAPTER : m.typeId - 100;
            if (kind < 0 || kind > MARKER_EMOTION || kind == MARKER_PLAY) continue;
            CursorDescription d{position, position, 0x7FFF, -0x8000, m.name.c_str()};
            NewCursorEntry(pi, kind, &d, nullptr);
        }
    }
    if (!haveStart) {
        SetCursorEntry(pi, "S", MARKER_START, 0, 0);
        pi->pi_RangeInfo.ri_Left = 0;
    }
    // A missing end marker is put at pi_Size, so the caller has to settle the project's size
    // before the markers.
    if (!haveEnd) {
        SetCursorEntry(pi, "E", MARKER_END, pi->pi_Size, 0);
        pi->pi_RangeInfo.ri_Right = pi->pi_Size;
    }
}

// The tracks up to the last one with objects, rounded up to a usual count
// unless the project had more before the import.
void TrimTracks(ProjektInfo* pi, int32_t tracksBefore) {
    // Counts from 1 and notes the last track with objects, so empty tracks between used ones are
    // kept.
    int32_t used = 0, index = 0;
    for (SampleInfo* track : Tracks(pi)) {
        ++index;
        if (HasObjects(track)) used = index;
    }
    int32_t keep = tracksBefore;
    // With 8 tracks before, 5 used ones keep 8 and 9 used ones give 16. With 2 before, 5 used ones
    // give 8. A project without any used or earlier track gets 4.
    if (tracksBefore <= used) {
        keep = kEdlMaxTracks;
        for (int32_t step : {4, 8, 16, 32, 48, 64, 99})
            if (used <= step) {
                keep = step;
                break;
            }
    }
    while (pi->pi_SampleInfoCount > keep) {
        // Removing the tail also lowers pi_SampleInfoCount, which ends the loop; the track is
        // unlinked before it is deleted.
        auto* last = reinterpret_cast<SampleInfo*>(ListRemoveTail(&pi->pi_SampleInfoList, &pi->pi_SampleInfoCount,
                                                                  kListLockGlobal));
        if (last == nullptr) break;
        DeleteSample(pi, last);
    }
}

}  // namespace

ProjektInfo* ImportEdlTextFrom(std::string_view text, const char* title, bool removeVideo, bool removeAudio) {
    // The text is parsed before any project is created or touched, so a text that is no EDL
    // changes nothing.
    const EdlReadResult read = ParseEdlText(text);
    if (!read.ok) {
        TraceLevel(3, "EDL import: %s\n", read.error.c_str());
        return nullptr;
    }
    const EdlDocument& doc = read.document;
    ProjektInfo* pi = TargetProject(doc, title);
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return nullptr;
    // Has to be read before the tracks are filled up, because TrimTracks uses it to tell the
    // project's own tracks from the added ones.
    const int32_t tracksBefore = pi->pi_SampleInfoCount;
    if (pi->pi_SampleInfoCount < kEdlMaxTracks)
        InsertTracks(pi, kEdlMaxTracks - pi->pi_SampleInfoCount, kInsertTracksAppend, 0);
    // Runs before the first free track is sought, so tracks emptied here at the end can take the
    // imported material.
    RemoveMaterial(pi, removeVideo, removeAudio);

    std::vector<SampleInfo*> tracks = Tracks(pi);
    if (tracks.empty()) return nullptr;
    // The EDL goes behind the last track that has objects. With objects on the first and third
    // track the offset is 3, and the EDL's first track lands on the fourth.
    int32_t offset = int32_t(tracks.size());
    while (offset > 0 && !HasObjects(tracks[size_t(offset) - 1])) --offset;
    // Tracks that do not fit share the last one: with 99 tracks and an offset of 97, EDL indices 1
    // and 5 both give 98.
    auto trackIndex = [&](size_t edlTrack) { return std::min<int32_t>(int32_t(edlTrack) + offset, int32_t(tracks.size()) - 1); };

    ProgramEventFollowUps().RecordFeatureUse("EDL", "edl_import_called", 1, 1, 6);
    // These problems do not stop the import. The two about format and version are shown to the
    // user, the rest only go to the log.
    for (const EdlLineProblem& problem : read.problems) {
        if (problem.reason == "Unknown EDL-Format" || problem.reason == "Unknown EDL-Version")
            ShowMessage(problem.reason.c_str());
        else
            TraceLevel(4, "EDL import: line %d: %s\n", problem.line, problem.reason.c_str());
    }

    SourceMap sources;
    LoadSources(pi, doc, sources);

    // A lower bound for the length, so that an EDL without objects or curves still gives a project
    // of 10000.
    int64_t end = kStartEndPosition;
    for (size_t t = 0; t < doc.tracks.size(); ++t) {
        const int32_t index = trackIndex(t);
        SampleInfo* track = tracks[size_t(index)];
        ApplyTrackLine(pi, track, doc.tracks[t]);
        for (const EdlEntry& e : doc.tracks[t].entries) {
            // An entry names its own track; beyond the last one it goes to the last.
            const int32_t entryIndex = trackIndex(size_t(e.track - 1));
            end = std::max(end, PlaceEntry(pi, tracks[size_t(entryIndex)], entryIndex, e, sources));
        }
    }
    // Where several EDL tracks share the last track, the latest one with points wins, because
    // ApplyCurve frees the curve set before it.
    for (size_t t = 0; t < doc.tracks.size(); ++t) {
        SampleInfo* track = tracks[size_t(trackIndex(t))];
        end = std::max(end, ApplyCurve(pi, track, kEdlVolumeCurve, doc.tracks[t].volume));
        end = std::max(end, ApplyCurve(pi, track, kEdlPanCurve, doc.tracks[t].pan));
    }
    // Objects the project held before the import keep their place inside it.
    for (SampleInfo* track : tracks)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            end = std::max<int64_t>(end, o->ple_EndZeit);
    // Above the limit only the message appears and pi_Size keeps its earlier value; the objects
    // remain and the import goes on.
    if (end > kMaxProjectLength)
        ShowMessage(LoadStringTemp(kStringMaximumZoom).c_str());
    else
        pi->pi_Size = int32_t(end);
    ApplyMarkers(pi, doc);
    // Deletes tracks, so the pointers in tracks and the indices from trackIndex must not be used
    // after this call.
    TrimTracks(pi, tracksBefore);
    MultiTrackImportServices().UpdateMixerFromProject(pi);
    ProjectServices().ZoomViewToProject(pi, false);
    ProjectServices().RedrawArrangement(pi, 0);
    return pi;
}

ProjektInfo* ImportEdlText(HMMIO file, const char* title, const char* /*path*/, bool removeVideo, bool removeAudio) {
    if (file == nullptr) return nullptr;
    const int64_t size = FileSeek(file, 0, FILE_SEEK_END);
    // The size is checked before the buffer is allocated, and the file is read from its start
    // wherever it stood before.
    if (size < 0 || size > kEdlMaxFileBytes || FileSeek(file, 0, FILE_SEEK_BEGIN) != 0) return nullptr;
    std::string text(size_t(size), '\0');
    // A short read gives null instead of importing part of a list. An empty file skips the read
    // and is left to the parser.
    if (size > 0 && FileReadData(file, text.data(), size, title, 0) != size) return nullptr;
    return ImportEdlTextFrom(text, title, removeVideo, removeAudio);
}
