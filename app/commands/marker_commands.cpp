/*
 * Sets, deletes, renames and visits the markers in a movie's cursor list, and works out ranges,
 * picture gaps and ad breaks from the same project. Handlers check the project first and return
 * without effect when it does not qualify. Those that edit chapter markers or the current marker
 * directly go on to mark the project changed, record an undo step and redraw. pi_FocusCursor is
 * the shared state: it names the current marker for delete, rename and the two ad-break deletions,
 * which also drop it when they finish.
 */
#include "app/commands/marker_commands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands/command_availability.h"
#include "app/commands/command_objects.h"
#include "app/dialogs/commercials/cut_commercial.h"
#include "app/dialogs/commercials/ui/ad_recognition_dialog.h"
#include "app/preview/transport_services.h"
#include "app/views/view_project_ops.h"
#include "core/dialogs/requester_questions.h"
#include "core/dialogs/small_dialogs.h"
#include "core/messages/message_box.h"
#include "core/usage/feature_use.h"
#include "disc/chapter_generator_services.h"
#include "engine/video/scenes/scene_markers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/commercial_markers.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/records/sample_memory_playback.h"
#include "model/undo/numbered_ranges.h"
#include "model/undo/range_list.h"
#include "model/undo/undo_history.h"

namespace {

// Messages.
constexpr long kChapterTooClose = 5410;
constexpr long kNoChapterToDelete = 5229;
constexpr int32_t kEnterMarkerName = 8934;
constexpr long kCommercialObjectWord = 1899;

// A chapter marker keeps this distance (milliseconds) from every other one.
constexpr int64_t kChapterSpacingMs = 1000;
// A chapter marker this close to the play cursor (pixels) is the one deleted.
constexpr int32_t kChapterHitPixels = 10;
// The play cursor snaps to the grid of the active view with the nearest rounding.
constexpr double kChapterSnapNearest = 0.5;
constexpr int kChapterSnapMode = 6;
// Jump marker 11 is the one the user names.
constexpr int32_t kNamedJumpMarker = 11;
// The numbered ranges named after their command ("F1".."F10").
constexpr UINT kFirstNumberedRangeCommand = 32990;
constexpr int32_t kDefaultRangeNumber = 12;
// Options of the play cursor moves to a gap: the view follows, and the move is the user's.
constexpr uint32_t kGapJumpOptions = 10 | 2048;
// What stops playback before the commercial search.
constexpr uint32_t kStopBeforeCommercials = 1;

bool IsMovie(const ProjektInfo* pi) { return command_objects::IsLoadedMovie(pi); }

MarkerListEntry* FirstMarker(ProjektInfo* pi) { return ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); }
MarkerListEntry* PreviousMarker(MarkerListEntry* mle) {
    return reinterpret_cast<MarkerListEntry*>(ListPrev(&mle->mle_Node));
}

// Copies the name into the field, at most kMarkerNameMaxLength bytes, never
// splitting a UTF-8 character.
void StoreMarkerName(char* field, size_t capacity, const std::string& name) {
    size_t n = name.size();
    // One byte of the field is held back for the terminating zero, whichever of the two limits is
    // the smaller.
    const size_t limit = std::min<size_t>(kMarkerNameMaxLength, capacity - 1);
    if (n > limit) {
        // name[n] is now the first byte to be dropped. If it is a continuation byte the cut lies
        // inside a character, so n steps back to the lead byte and the whole character goes. A cut
        // two bytes into a three-byte character moves back by two.
        n = limit;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(field, name.data(), n);
    field[n] = '\0';
}

int32_t SamplesOfMilliseconds(const ProjektInfo* pi, int64_t ms) {
    // The 64-bit ms widens the product, and multiplying before dividing keeps the fraction until
    // the end. With 44100 periods, 1000 ms gives 44100 samples.
    return static_cast<int32_t>(ms * pi->pi_Periods / 1000);
}

// The other end of an ad break: the next COMM END after a start, the
// previous COMM START before an end (within the same list).
MarkerListEntry* AdBreakPartner(MarkerListEntry* mle) {
    // DeleteAdBreakMarkers passes null when the media has no matching marker.
    if (mle == nullptr) return nullptr;
    if (mle->mle_Kind == MARKER_COMM_START) {
        // List order decides the partner, and markers of other kinds are passed over. For a start
        // A, a start B and an end C in that order, both A and B find C.
        for (auto* m = ListNextAs(mle); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == MARKER_COMM_END) return m;
    } else if (mle->mle_Kind == MARKER_COMM_END) {
        for (auto* m = PreviousMarker(mle); m != nullptr; m = PreviousMarker(m))
            if (m->mle_Kind == MARKER_COMM_START) return m;
    }
    return nullptr;
}

// The stretches of [0, end) that no visual object covers, in order.
struct Stretch {
    int32_t start;
    int32_t end;
};
// Gathers the extents of the visual objects on all tracks, sorts them by start and sweeps once,
// with "at" as the end of what is covered so far. Pictures at [10,20) and [15,40) with an end of
// 60 give the gaps [0,10) and [40,60).
std::vector<Stretch> StretchesWithoutPictures(ProjektInfo* pi, int32_t end) {
    std::vector<Stretch> covered;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple)) {
            const SampleInfo* media = ple->ple_SampleInfo;
            // Material that is not visual covers nothing, so a stretch that holds just sound still
            // counts as a gap.
            if (media == nullptr || (media->si_Flags & kMaterialVisual) == 0) continue;
            if (ple->ple_EndZeit > ple->ple_StartZeit) covered.push_back({ple->ple_StartZeit, ple->ple_EndZeit});
        }
    }
    // The extents were collected track by track, so they are not in time order. The sweep needs
    // ascending starts, or it would miss gaps or report covered ones.
    std::sort(covered.begin(), covered.end(), [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
    std::vector<Stretch> gaps;
    int32_t at = 0;
    for (const Stretch& c : covered) {
        if (c.start > at) gaps.push_back({at, std::min(c.start, end)});
        // The maximum keeps "at" from falling back when a short picture lies inside a longer one:
        // after [0,50) and [10,20) it stays at 50.
        at = std::max(at, c.end);
        if (at >= end) break;
    }
    if (at < end) gaps.push_back({at, end});
    // An end of zero or less can leave such a stretch: a first picture starting after 0 pushes one
    // clipped to that end before the loop stops.
    std::erase_if(gaps, [](const Stretch& g) { return g.end <= g.start; });
    return gaps;
}

// The target is the start of a gap, and both comparisons are strict, so repeating the command
// steps on from a gap already reached. With gaps starting at 0 and 40 and the cursor at 50, going
// back visits 40 and then 0. Without a target the cursor stays where it is.
void MovePlayCursorToGap(ProjektInfo* pi, bool forward) {
    if (!IsMovie(pi)) return;
    const int32_t cursor = GetPlayCursorPosition(pi);
    const std::vector<Stretch> gaps = StretchesWithoutPictures(pi, GetEndOfLastObject(pi, 0));
    const Stretch* target = nullptr;
    for (const Stretch& g : gaps) {
        if (forward && g.start > cursor) {
            target = &g;
            break;
        }
        // No break here: the gaps are in ascending order, so the last one assigned is the nearest
        // before the cursor.
        if (!forward && g.start < cursor) target = &g;
    }
    if (target != nullptr) SetPlayCursorPosition(pi, target->start, -1, kGapJumpOptions);
}

void MoveToAdMarker(ProjektInfo* pi, bool forward) {
    if (!IsMovie(pi) || !IsShownProjekt(pi)) return;
    IArrangerServices& arranger = ArrangerServices();
    // From the middle of the visible range, else from the play cursor.
    int32_t from = GetPlayCursorPosition(pi);
    int32_t start = 0, end = 0;
    // Halving the difference rather than the sum of the two ends keeps large positions from
    // overflowing.
    if (arranger.GetCurrentViewRange(pi, &start, &end)) from = start + (end - start) / 2;
    // Forward takes the first match and backward the last one, so the result is the nearest marker
    // as long as the list is in position order. Keep that order when inserting markers.
    MarkerListEntry* best = nullptr;
    for (MarkerListEntry* m = FirstMarker(pi); m != nullptr; m = ListNextAs(m)) {
        if (!IsCommercialMarker(m)) continue;
        if (forward && m->mle_StartSample > from) {
            best = m;
            break;
        }
        if (!forward && m->mle_StartSample < from) best = m;
    }
    if (best == nullptr) return;
    SetPlayCursorPosition(pi, best->mle_StartSample, -1, 0);
    // The next search starts from the middle of the visible range. If the view stayed where it
    // was, repeating the command would find the same marker again.
    arranger.ScrollViewToPosition(pi, best->mle_StartSample, 2);
    arranger.DrawMarkers(pi);
}

}  // namespace

void SetChapterMarkerAtPlayCursor(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi)) return;
    const int32_t cursor = GetPlayCursorPosition(pi);
    const int32_t spacing = SamplesOfMilliseconds(pi, kChapterSpacingMs);
    for (MarkerListEntry* m = FirstMarker(pi); m != nullptr; m = ListNextAs(m)) {
        // One side is widened to 64 bits so that the difference of two positions cannot overflow.
        // The limit itself is allowed: with a spacing of 48000 samples, a chapter 47999 away
        // refuses the new one and a chapter 48000 away does not.
        if (m->mle_Kind == MARKER_CHAPTER && std::abs(int64_t{m->mle_StartSample} - cursor) < spacing) {
            ShowMessageID(kChapterTooClose, 0);
            return;
        }
    }
    const int32_t at = ArrangerServices().SnapToGridInActiveView(pi, cursor, kChapterSnapNearest, kChapterSnapMode);
    const CursorDescription description{at, at, 0x7FFF, -0x8000, ""};
    MarkerListEntry* chapter = NewCursorEntry(pi, MARKER_CHAPTER, &description, nullptr);
    // When no entry could be made, the command ends before the project is marked changed or an
    // undo step is recorded.
    if (chapter == nullptr) return;
    chapter->mle_ChapterId = GetFreeChapterId();
    NoteChapterIdInUse(chapter->mle_ChapterId);
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    ArrangerServices().RedrawArrangement(pi, 0);
}

void GenerateChapterMarkers(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi)) return;
    IChapterGeneratorServices& generator = ChapterGeneratorServices();
    ChapterGeneratorParams params = generator.GetDefaults(kChapterGeneratorKindAutomatic);
    // Any result but S_OK ends the command, with the stored defaults left as they were.
    if (generator.RunDialog(pi, params) != S_OK) return;
    // The accepted settings are stored before the generator runs, so they are kept even when it
    // fails. The use is counted only after a successful run.
    generator.SetDefaults(kChapterGeneratorKindAutomatic, params);
    if (!generator.Generate(pi, params)) return;
    ArrangerServices().RedrawArrangement(pi, 0);
    vidcraft::RecordFeatureUse("GenerateChapterMarkers", "MODULES");
}

void DeleteChapterMarkerAtPlayCursor(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi) || pi->pi_SampleInfoCount < 1) return;
    IArrangerServices& arranger = ArrangerServices();
    // The distance is measured in view pixels, so the zoom decides what is near enough: a marker
    // out of reach when zoomed in can be within reach when zoomed out.
    const int32_t cursorX = arranger.SampleToPixelInView(pi, GetPlayCursorPosition(pi));
    bool deleted = false;
    for (MarkerListEntry* m = FirstMarker(pi); m != nullptr;) {
        // The successor is fetched first, because the entry's own link cannot be followed once it
        // has been deleted. The walk goes on after a hit, so several chapters within reach of the
        // cursor are deleted together.
        MarkerListEntry* next = ListNextAs(m);
        if (m->mle_Kind == MARKER_CHAPTER &&
            std::abs(arranger.SampleToPixelInView(pi, m->mle_StartSample) - cursorX) < kChapterHitPixels) {
            DeleteCursorEntry(pi, m);
            deleted = true;
        }
        m = next;
    }
    // Without a hit the user gets a message, and neither an undo step nor a changed mark is left
    // behind.
    if (!deleted) {
        ShowMessageID(kNoChapterToDelete, 0);
        return;
    }
    CreateUndoSnapshot(pi);
    MarkProjektChanged(pi);
    arranger.DrawMarkers(pi);
}

void DeleteAllChapterMarkers(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi)) return;
    for (MarkerListEntry* m = FirstMarker(pi); m != nullptr;) {
        // As above, the successor has to be read before the entry is deleted.
        MarkerListEntry* next = ListNextAs(m);
        if (m->mle_Kind == MARKER_CHAPTER) DeleteCursorEntry(pi, m);
        m = next;
    }
    ArrangerServices().RedrawArrangement(pi, 0);
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
}

void DeleteCurrentMarker(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || !CheckMovieProject(pi)) return;
    MarkerListEntry* current = pi->pi_FocusCursor;
    if (current == nullptr) return;
    DeleteCursorEntry(pi, current);
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    ArrangerServices().DrawMarkers(pi);
}

void RenameCurrentMarker(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || !CheckMovieProject(pi)) return;
    MarkerListEntry* current = pi->pi_FocusCursor;
    if (IsPositionOrChapterEntry(current)) {
        // A jump marker shows (and is found by) its position name.
        char* field = current->mle_Kind == MARKER_POSITION ? current->mle_PositionName : current->mle_Name;
        // The size is taken from the array member itself. "field" is a plain pointer, and its
        // sizeof would be that of a pointer, not of the name.
        const size_t capacity =
            current->mle_Kind == MARKER_POSITION ? sizeof current->mle_PositionName : sizeof current->mle_Name;
        const std::string answer = AskRename(pi->pi_View, kEnterMarkerName, field);
        // A cancelled dialog answers the old name: nothing changes then.
        if (!answer.empty() && answer != field) {
            StoreMarkerName(field, capacity, answer);
            MarkProjektChanged(pi);
            CreateUndoSnapshot(pi);
        }
    }
    ArrangerServices().DrawMarkers(pi);
}

void ToggleMarkerLock(DocumentCommandContext& context) {
    // The flag is flipped on the project itself; UpdateMarkerLock reads the same bit for the check
    // mark.
    if (context.project != nullptr) context.project->pi_Flags ^= PI_FLAG_MARKERS_LOCKED;
}

void UpdateMarkerLock(DocumentCommandContext& context, CCmdUI& ui) {
    ui.Enable(TRUE);
    ui.SetCheck(context.project != nullptr && (context.project->pi_Flags & PI_FLAG_MARKERS_LOCKED) != 0 ? 1 : 0);
}

void SetJumpMarker(DocumentCommandContext& context, UINT id) {
    if (!IsMovie(context.project)) return;
    // The base is one below the first id, so the numbers start at 1: 33013 sets marker 3.
    // GoToJumpMarker counts in the same way from 33020, so the two must change together.
    SetPositionMarker(context.project, static_cast<int32_t>(id - 33010), IsPlaying(context.project, 0));
}

void SetNamedJumpMarker(DocumentCommandContext& context) {
    if (!IsMovie(context.project)) return;
    SetPositionMarker(context.project, kNamedJumpMarker, IsPlaying(context.project, 0));
}

void GoToJumpMarker(DocumentCommandContext& context, UINT id) {
    if (IsMovie(context.project)) JumpToPositionMarker(context.project, static_cast<int32_t>(id - 33020));
}

void GoToJumpMarkerOrMulticamSource(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi)) return;
    // 36820 to 36823 give 1 to 4. The same number then selects a multicam source or a jump marker,
    // depending on the project's flag.
    const int n = static_cast<int>(id - 36819);
    if ((pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0)
        TransportServices().SelectMulticamSource(pi, n);
    else
        JumpToPositionMarker(pi, n);
}

void UpdateMarkerOutsideStoryboard(DocumentCommandContext& context, CCmdUI& ui) {
    EnableOutsideStoryboard(&ui, context.project, context.id);
}

void ResetRangeToContent(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi)) return;
    SetRangeCursors(pi, 0, GetEndOfLastObject(pi, 0));
}

void UpdateResetRangeToContent(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi)) {
        EnableIfComputedStates(ui, false);
        return;
    }
    // Compares with exactly the values ResetRangeToContent sets, so the command is offered only
    // while it would change the range. A change to one has to be made in the other.
    const bool whole = GetStartCursorPos(pi) == 0 && GetEndCursorPos(pi) == GetEndOfLastObject(pi, 0);
    EnableIfComputedStates(ui, !whole);
}

namespace {

void AddRange(ProjektInfo* pi, int32_t n) {
    if (IsMovie(pi)) AddNumberedRangeFromSelection(pi, n);
}

}  // namespace

void AddNumberedRange(DocumentCommandContext& context, UINT id) {
    // 32990 gives range 1 and 32999 gives range 10.
    AddRange(context.project, static_cast<int32_t>(id - kFirstNumberedRangeCommand + 1));
}

void AddDefaultRange(DocumentCommandContext& context) { AddRange(context.project, kDefaultRangeNumber); }

void GoToNextGapWithoutPictures(DocumentCommandContext& context) { MovePlayCursorToGap(context.project, true); }
void GoToPreviousGapWithoutPictures(DocumentCommandContext& context) { MovePlayCursorToGap(context.project, false); }

void FindAndCutCommercials(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    // Playback is stopped before the checks below, so it ends even when the command is then
    // refused.
    if (IsPlaying(nullptr, 0)) StopPlayback(kStopBeforeCommercials);
    // The rule ends context-help mode, and refuses a project that is not a loaded movie.
    if (CheckObjectCommand(nullptr, 13, pi, context.id, nullptr) == 0) return;
    const PlayListEntry* current = GetCurrentObject(pi);
    // The current object alone is not enough: it must also be selected and its media must be a
    // video file. The order of the tests guards each pointer before it is used.
    const bool videoSelected = current != nullptr && (current->ple_Flags & PLE_SELECTED) != 0 &&
                               current->ple_SampleInfo != nullptr &&
                               (current->ple_SampleInfo->si_Flags & kMaterialVideoFile) != 0;
    if (!videoSelected) {
        ShowNoObjectSelected(kCommercialObjectWord);
        return;
    }
    ShowCutCommercialDialog(pi);
}

void DeleteAdBreakRange(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi) || !IsShownProjekt(pi) || !IsCommercialMarker(pi->pi_FocusCursor)) return;
    {
        // The block ends the cutter's life before the undo step is recorded and the tracks are
        // drawn, so its destructor has run by then.
        CCutCommercial cutter;
        if (cutter.InitSearch(pi, nullptr, true, false, 0.0f)) cutter.CutAdBlockAtMarker(pi->pi_FocusCursor, true);
    }
    // A cut that failed part-way may have changed tracks already: the step
    // is recorded, the tracks drawn and the markers renewed in every case.
    CreateUndoSnapshot(pi);
    SetChangeCount(pi, 1);
    ObjectQueryServices().DrawInvalidatedTracks(pi);
    // The cut may have removed the marker this points at, so the pointer is dropped before the
    // markers are drawn.
    pi->pi_FocusCursor = nullptr;
    ArrangerServices().DrawMarkers(pi);
}

// The markers to delete belong to the media's own project, not to the movie's list. The movie's
// current marker serves as the pattern: its position is converted to media time through the first
// selected object, and the media marker of the same kind at that position is looked up.
void DeleteAdBreakMarkers(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsMovie(pi) || !IsShownProjekt(pi) || !IsCommercialMarker(pi->pi_FocusCursor)) return;
    PlayListEntry* object = FindFirstSelectedObject(pi, nullptr);
    if (object == nullptr || object->ple_Projekt == nullptr) return;
    ProjektInfo* media = object->ple_Projekt;
    const MarkerListEntry* current = pi->pi_FocusCursor;
    const int32_t at = ArrangementToMediaPos(object, current->mle_StartSample);
    MarkerListEntry* mediaMarker = nullptr;
    for (MarkerListEntry* m = FirstMarker(media); m != nullptr; m = ListNextAs(m)) {
        // Both kind and position must match, since a marker of another kind can stand at the same
        // place.
        if (m->mle_Kind == current->mle_Kind && m->mle_StartSample == at) {
            mediaMarker = m;
            break;
        }
    }
    // The partner is looked up before anything is deleted, because the search walks the list from
    // mediaMarker. Both ends are deleted or neither, so no half ad break is left by this command.
    MarkerListEntry* partner = AdBreakPartner(mediaMarker);
    if (mediaMarker != nullptr && partner != nullptr) {
        DeleteCursorEntry(media, mediaMarker);
        DeleteCursorEntry(media, partner);
        // The markers are part of the media's description, so the change is written to its file
        // here, and only when the pair was deleted.
        ProjectLookupServices().SaveVideoDescriptionFile(media);
    }
    pi->pi_FocusCursor = nullptr;
    ArrangerServices().DrawMarkers(pi);
}

void GoToNextAdMarker(DocumentCommandContext& context) { MoveToAdMarker(context.project, true); }
void GoToPreviousAdMarker(DocumentCommandContext& context) { MoveToAdMarker(context.project, false); }
