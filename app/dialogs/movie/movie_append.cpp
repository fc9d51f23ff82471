/*
 * Appends one open movie to another by duplicating its objects into the target's tracks, moved by
 * the length of the target's content. A caller gets the source from OpenMovieForAppend, passes
 * both movies to CheckMoviesCompatible and then calls AppendMovie, which does not repeat the
 * format check. The source is used up: its group and link numbers may be rewritten and it is
 * closed at the end. Opening files is left to a replaceable service object, so this code does not
 * depend on the main frame.
 */
#include "app/dialogs/movie/movie_append.h"

#include <atomic>
#include <cmath>
#include <map>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_services.h"
#include "model/projects/project_close.h"
#include "model/projects/project_save.h"
#include "model/undo/undo_history.h"
#include "platform/text/nocase.h"

namespace {

IMovieAppendServices g_defaultServices;
// Never null: clearing the host puts the default object back, so callers can use the reference
// without a check.
std::atomic<IMovieAppendServices*> g_services{&g_defaultServices};

constexpr long kStringAspectRatio = 7327;
constexpr long kStringResolutions = 7328;
constexpr long kStringFrameRate = 1963;
constexpr long kStringAnd = 5206;
constexpr long kStringContinue = 1633;
constexpr long kStringSave = 1532;
constexpr long kStringDontSave = 1533;
constexpr int32_t kQuestionIcon = 48;
constexpr int kEventMovieAppended = 22;
// A target track with this bit of its flag byte takes no appended objects.
constexpr uint32_t kTrackTakesNoAppend = 0x40;

template <class Each>
void ForEachObject(ProjektInfo* pi, Each each) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) each(o);
    }
}

bool TargetUsesGroup(ProjektInfo* target, int32_t group) {
    bool used = false;
    ForEachObject(target, [&](PlayListEntry* o) { used = used || o->ple_GroupNumber == group; });
    return used;
}

// Group and link numbers of the source that the target uses already get
// fresh ones, so appended objects never join the target's groups.
void RenewClashingNumbers(ProjektInfo* target, ProjektInfo* source) {
    // Each map holds old number to new number. The first pass settles one new number per old one,
    // so objects that belong together stay together: if three source objects share group 4 and the
    // target uses 4 too, all three get the same fresh number. Unused numbers map to themselves,
    // and 0 means no group or link and is left alone.
    std::map<int32_t, int32_t> groups;
    std::map<int32_t, int32_t> links;
    ForEachObject(source, [&](PlayListEntry* o) {
        if (o->ple_GroupNumber != 0 && !groups.contains(o->ple_GroupNumber))
            groups[o->ple_GroupNumber] = TargetUsesGroup(target, o->ple_GroupNumber) ? GetFreeGroupNumber() : o->ple_GroupNumber;
        if (o->ple_LinkNumber != 0 && !links.contains(o->ple_LinkNumber))
            links[o->ple_LinkNumber] = ObjectHasLinkNumber(target, o->ple_LinkNumber) ? NewLinkNumber() : o->ple_LinkNumber;
    });
    // Renumbering waits for a second pass, when the maps are complete. It changes the source
    // objects themselves, so it must run before they are duplicated.
    ForEachObject(source, [&](PlayListEntry* o) {
        if (o->ple_GroupNumber != 0) o->ple_GroupNumber = groups[o->ple_GroupNumber];
        if (o->ple_LinkNumber != 0) o->ple_LinkNumber = links[o->ple_LinkNumber];
    });
}

void CopyTrackShifted(SampleInfo* from, SampleInfo* to, int32_t position) {
    for (auto* o = ListFirstAs<PlayListEntry>(&from->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        PlayListEntry* copy = DuplicatePlayListEntry(o);
        if (copy == nullptr) continue;
        // All three times move by the same amount, so the length is kept: with a position of
        // 48000, an object from 1000 to 5000 lands at 49000 to 53000.
        copy->ple_StartZeit += position;
        copy->ple_EndZeit += position;
        copy->ple_TempEndZeit += position;
        InsertObjectSorted(copy, to, true);
    }
}

}  // namespace

IMovieAppendServices& MovieAppendServices() { return *g_services.load(); }
void SetMovieAppendServices(IMovieAppendServices* host) { g_services.store(host != nullptr ? host : &g_defaultServices); }

ProjektInfo* FindOpenMovieByPath(const std::string& path) {
    SampleBase* root = GetSampleBase();
    if (path.empty() || root == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        if (plat::EqualsNoCase(pi->pi_FileName, path)) return pi;
    }
    return nullptr;
}

bool IsMovieFilePath(const std::string& path) {
    // The length test comes first because the subtraction would wrap around for a path shorter
    // than four characters.
    return path.size() >= 4 && plat::EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".zuz");
}

ProjektInfo* OpenMovieForAppend(const std::string& path) {
    // Open movies are looked up before the extension is tested, so one that is already loaded is
    // found whatever its name ends in, and no file is loaded twice.
    if (ProjektInfo* open = FindOpenMovieByPath(path)) return open;
    if (!IsMovieFilePath(path)) return nullptr;
    return MovieAppendServices().OpenMovieFile(path);
}

std::string JoinDifferenceNames(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name gets the word, the ones before it a comma: with three names, i = 1 gives
        // ", " (2 < 3) and i = 2 gives " and ". A single name gets no separator.
        if (i > 0) list += i + 1 < names.size() ? ", " : " " + LoadMessageText(kStringAnd) + " ";
        list += names[i];
    }
    return list;
}

bool CheckMoviesCompatible(ProjektInfo* target, ProjektInfo* source) {
    if (target == nullptr || source == nullptr) return false;
    // Checked first and without a choice: the user is not asked about lesser differences when the
    // append is impossible anyway.
    if (target->pi_Periods != source->pi_Periods) {
        ShowMessageID(kStringDifferentSampleRates, 0);
        return false;
    }
    std::vector<std::string> names;
    IMovieFormatServices& format = MovieFormatServices();
    // Aspect ratio and frame rate are floating-point values, so small rounding differences pass:
    // 25 against 25.0004 counts as equal, 29.97 against 30 does not.
    if (std::fabs(format.GetAspectRatio(target) - format.GetAspectRatio(source)) >= 0.001)
        names.push_back(LoadMessageText(kStringAspectRatio));
    if (target->pi_Res[0] != source->pi_Res[0] || target->pi_Res[1] != source->pi_Res[1])
        names.push_back(LoadMessageText(kStringResolutions));
    if (std::fabs(target->pi_FrameRate - source->pi_FrameRate) >= 0.001) names.push_back(LoadMessageText(kStringFrameRate));
    if (names.empty()) return true;
    const std::string text =
        FormatRuntimeArgs(LoadMessageText(kStringDifferentFormats).c_str(), JoinDifferenceNames(names).c_str());
    return AskTwoButtons(text.c_str(), kStringContinue, kStringCancel, kQuestionIcon) == 1;
}

void AppendMovie(ProjektInfo* target, ProjektInfo* source) {
    if (target == nullptr || source == nullptr || target == source) return;
    if (GetChangeCount(source) != 0) {
        const std::string text =
            FormatRuntimeArgs(LoadMessageText(kStringCloseUnsavedAppended).c_str(), static_cast<const char*>(source->pi_FileName));
        if (AskTwoButtons(text.c_str(), kStringSave, kStringDontSave, kQuestionIcon) == 1) SaveProjektOrAsk(source, 0);
        // Closing it below must not ask again.
        if (GetChangeCount(source) != 0) SetChangeCount(source, 0);
    }
    // The end is measured once, before anything is inserted; measured later it would include the
    // copies and shift the remaining tracks too far.
    const int32_t position = GetEndOfLastObject(target, 0);
    if (IsVirtualProjekt(source)) RenewClashingNumbers(target, source);
    if (IsVirtualProjekt(target)) {
        auto* to = ListFirstAs<SampleInfo>(&target->pi_SampleInfoList);
        auto* from = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
        // Tracks are paired by their place in the lists until either list runs out. A target track
        // that takes no objects is skipped, but both sides still advance, so the later pairs stay
        // aligned.
        for (; to != nullptr && from != nullptr; to = ListNextAs(to), from = ListNextAs(from)) {
            if ((to->si_TrackFlags & kTrackTakesNoAppend) == 0) CopyTrackShifted(from, to, position);
        }
    }
    UpdateProjektSize(target, true, false, false);
    MarkProjektChanged(target);
    // Listeners and the marker copy need the source, so both come before it is closed; the pointer
    // must not be used after CloseProjekt.
    BroadcastProjectEvent(target, source, kEventMovieAppended, 0);
    CopyCursorEntriesShifted(source, target, position, 0, 0);
    CloseProjekt(source);
    ArrangerServices().RedrawArrangement(target, 0);
    // Taken last, so that objects and markers fall into the same undo step.
    CreateUndoSnapshot(target);
}
