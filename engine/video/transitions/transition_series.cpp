// 3D transition series inserted at consecutive cuts.

#include "engine/video/transitions/transition_series.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/video/transitions/transition_commands.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/records/status_progress.h"

namespace {

ITransitionSeriesDialog g_defaultDialog;
ITransitionSeriesDialog* g_dialog = nullptr;

// Pictures, titles and material 0x20000 are lengthened; video keeps its length.
constexpr uint32_t kLengthenedMaterial = kMaterialPicture | kMaterialTitle | 0x20000;

int32_t Length(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }

constexpr long kStringAdjustingLengths = 6431;  // "Adjusting object lengths..."
constexpr long kStringAddingFades = 6432;       // "Adding 3D fades..."

// The status-bar progress of one step, closed when the step ends.
class StepProgress {
public:
    // Copying is deleted because a second owner would close the same progress twice.
    StepProgress(int64_t range, long captionId) { OpenStatusProgress(0, range, captionId, 0, 0, kProgressPlainCaption); }
    ~StepProgress() { CloseStatusProgress(); }
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;
    void Advance() { SetStatusProgress(-1); }
};

// The video, picture and title objects of the track from first's start to last's end.
int64_t CountSeriesObjects(PlayListEntry* first, PlayListEntry* last) {
    int64_t count = 0;
    const int32_t end = last != nullptr ? last->ple_EndZeit : INT32_MAX;
    // The walk is bounded by time: last itself counts because its start lies before its own end.
    for (PlayListEntry* o = first; o != nullptr && o->ple_StartZeit < end; o = NextObjectSkipLinked(o))
        if (ObjectMatches(o, kMaterialVisualCore)) ++count;
    return count;
}

// The objects from first to last (or the track's end).
int64_t CountRangeObjects(PlayListEntry* first, PlayListEntry* last) {
    int64_t count = 0;
    for (PlayListEntry* o = first; o != nullptr; o = NextObjectSkipLinked(o)) {
        // Counted before the comparison, so last is included and first == last gives 1.
        ++count;
        if (o == last) break;
    }
    return count;
}

// Lengths come from the series file: they are held to 0 .. INT32_MAX samples.
int32_t MsToSamples(int32_t ms, int32_t rate) {
    // The product is formed in double because ms * rate can exceed 32 bits: 500 ms at 48000 gives
    // 24000 samples. Clamping comes before rounding so that the cast gets a value int32_t can
    // hold; negative times become 0.
    const double samples = static_cast<double>(ms) * rate / 1000.0;
    return static_cast<int32_t>(std::llround(std::clamp(samples, 0.0, static_cast<double>(INT32_MAX))));
}

class SeriesWaitCursor {
public:
    SeriesWaitCursor() { TransitionCommandServices().ShowWaitCursor(true); }
    ~SeriesWaitCursor() { TransitionCommandServices().ShowWaitCursor(false); }
    SeriesWaitCursor(const SeriesWaitCursor&) = delete;
    SeriesWaitCursor& operator=(const SeriesWaitCursor&) = delete;
};

// The file of the numbered series member, ".T3D" first; the folder is
// searched without regard to case. Empty when neither exists.
std::string FindSeriesFile(const std::string& folder, const std::string& name, int32_t number,
                           const std::vector<std::string>& present) {
    // The extension is the outer loop, so a .T3D file wins over an .M3D file of the same number
    // whatever order the folder was listed in.
    for (const char* extension : {".T3D", ".M3D"}) {
        // Built without the folder because the listed names are compared bare. The result takes
        // the name as listed, whose case may differ from the wanted one.
        const std::string wanted = SeriesFileName(std::string(), name, number, extension);
        for (const std::string& file : present)
            if (EqualNoCase(file, wanted)) return folder + file;
    }
    return std::string();
}

}  // namespace

ITransitionSeriesDialog& TransitionSeriesDialog() { return g_dialog != nullptr ? *g_dialog : g_defaultDialog; }
void SetTransitionSeriesDialog(ITransitionSeriesDialog* dialog) { g_dialog = dialog; }

std::string SeriesFileName(const std::string& folder, const std::string& name, int32_t number,
                           const char* extension) {
    char digits[16];
    // 3 gives "03" and 12 gives "12"; two digits are a minimum, so 100 is written in full.
    std::snprintf(digits, sizeof digits, "%2.2d", number);
    return folder + name + digits + extension;
}

PlayListEntry* AskSeriesEnd(SampleInfo* track, PlayListEntry* first, int32_t files, uint32_t flags) {
    int32_t count = files;
    // The question comes before the flags are looked at, so Cancel ends the insertion with either
    // of them. When both flags are set, the track end wins and the count goes unused.
    if (!TransitionSeriesDialog().AskFadeCount(&count)) return nullptr;
    if ((flags & kSeriesEndAtTrackEnd) != 0) return LastObjectSkipLinked(track);
    if ((flags & kSeriesEndAfterCount) != 0) {
        PlayListEntry* o = first;
        // The count is a number of cuts, so the range ends that many objects behind first: 3 cuts
        // lead to the fourth object. A shorter track ends the range at its last object. A count of
        // 0 or less returns first, which InsertTransitionSeries refuses.
        for (int32_t i = 0; o != nullptr && i < count; ++i) {
            PlayListEntry* next = NextObjectSkipLinked(o);
            if (next == nullptr) break;
            o = next;
        }
        return o;
    }
    return nullptr;
}

bool CanHold3DFade(PlayListEntry* ple, int32_t fade, bool afterPrevious) {
    if (ple == nullptr || !ObjectMatches(ple, kMaterialVisual)) return false;
    int64_t room = Length(ple);
    if (afterPrevious) {
        // The part that overlaps the previous object does not count as room. With the previous
        // object ending at 1000 and this one lying at 800 to 3000, the room is 2000 instead of
        // 2200.
        if (const PlayListEntry* previous = PrevObjectSkipLinked(ple))
            room = static_cast<int64_t>(ple->ple_EndZeit) - previous->ple_EndZeit;
    }
    return room >= fade;
}

void AdjustObjectLengthsForSeries(ProjektInfo* pi, PlayListEntry* first, PlayListEntry* last, int32_t fade,
                                  int32_t still, int32_t every) {
    if (pi == nullptr || first == nullptr || every < 1) return;
    StepProgress progress(CountSeriesObjects(first, last), kStringAdjustingLengths);
    int32_t i = 0;
    for (PlayListEntry* o = first; o != nullptr; o = NextObjectSkipLinked(o), ++i) {
        progress.Advance();
        if (i % every == 0) {
            // With every == 1 an inner object has a fade at both ends, while first and last have
            // one. With larger steps no object touches two chosen cuts, so one fade is enough. For
            // still 96000 and fade 24000 that is 144000 inside and 120000 otherwise.
            const int64_t needed64 = every > 1 || o == first || o == last
                                         ? static_cast<int64_t>(still) + fade
                                         : static_cast<int64_t>(still) + 2 * static_cast<int64_t>(fade);
            const auto needed = static_cast<int32_t>(std::min<int64_t>(needed64, INT32_MAX));
            // With larger steps the object behind the chosen cut gets no turn of its own, so it is
            // handled together with o. At last it stays null, which leaves objects beyond the
            // range unchanged.
            PlayListEntry* next = every > 1 && o != last ? NextObjectSkipLinked(o) : nullptr;
            for (PlayListEntry* p : {o, next}) {
                if (p != nullptr && Length(p) < needed && ObjectMatches(p, kLengthenedMaterial))
                    SetObjectLength(pi, p, needed, 0, 0);
            }
        }
        if (o == last) break;
    }
}

bool InsertSeriesFades(ProjektInfo* pi, PlayListEntry* first, PlayListEntry* last, int32_t fade,
                       const std::string& folder, const std::string& name, int32_t files, int32_t every) {
    if (pi == nullptr || first == nullptr || files < 1 || every < 1) return false;
    StepProgress progress(CountRangeObjects(first, last), kStringAddingFades);
    first->ple_Flags3 &= ~kPleReadAsFirst;
    const std::vector<std::string> present = ListTransitionFolder(folder, {".t3d", ".m3d"});
    bool any = false;
    int32_t number = 1;
    int32_t cut = 0;
    for (PlayListEntry* current = first; current != nullptr && current != last; ++cut) {
        // Taken before the fade is applied, so the walk goes on from the neighbour found at the
        // untouched cut.
        PlayListEntry* next = NextObjectSkipLinked(current);
        if (next == nullptr) break;
        // current may already overlap the object in front through an earlier fade, so its room
        // starts at that object's end; next is measured over its whole length. Skipped cuts are
        // counted too: with every == 2, cuts 0, 2 and 4 are tried.
        if (cut % every == 0 && CanHold3DFade(current, fade, true) && CanHold3DFade(next, fade, false)) {
            // A missing member skips its cut and keeps its number for the next.
            const std::string path = FindSeriesFile(folder, name, number, present);
            CTransitionInfo info;
            if (!path.empty() && info.SetType(kTransitionNone, path.c_str()) &&
                info.ApplyToObject(current, fade, false)) {
                any = true;
                ++number;
            }
        }
        // With 3 files the fades use 01, 02, 03, 01 and so on.
        if (number > files) number = 1;
        progress.Advance();
        current = next;
    }
    return any;
}

bool InsertTransitionSeries(PlayListEntry* first, PlayListEntry* last, int32_t every, const std::string& name,
                            int32_t fadeMs, int32_t stillMs, uint32_t flags) {
    if (name.empty() || fadeMs <= 0 || stillMs <= 0 || every <= 0) return false;
    const std::string& root = CurrentTransitionFolders().seriesRoot;
    if (root.empty()) return false;
    const std::string folder = root + name + "/";
    const int32_t files = Count3DFiles(folder);
    if (files <= 0) return false;
    ProjektInfo* pi = first != nullptr ? FindVirtualProjektOfObject(first) : ArrangerServices().GetCurrentPI();
    if (pi == nullptr) return false;
    if (first == nullptr) first = GetCurrentObject(pi);
    if (first == nullptr) return false;
    SampleInfo* track = FindTrackOfObjectIn(pi, first);
    if (track == nullptr) return false;
    // A project without a rate (damaged data) counts at 48000.
    const int32_t rate = pi->pi_Periods > 0 ? pi->pi_Periods : 48000;
    const int32_t fade = MsToSamples(fadeMs, rate);
    const int32_t still = MsToSamples(stillMs, rate);
    // Asked after the checks above, so no question appears when one of them has already failed.
    if (last == nullptr) last = AskSeriesEnd(track, first, files, flags);
    if (last == nullptr || first == last) return false;
    SeriesWaitCursor wait;
    // Must run before the fades, since CanHold3DFade measures the lengths set here and a cut
    // between objects that are too short is skipped.
    AdjustObjectLengthsForSeries(pi, first, last, fade, still, every);
    const bool inserted = InsertSeriesFades(pi, first, last, fade, folder, name, files, every);
    if (inserted) TransitionServices().DrawInvalidatedTracks(pi);
    return inserted;
}

// No last object is passed on, so flags must hold one of the kSeriesEnd bits; with neither,
// AskSeriesEnd returns null and nothing is inserted.
bool InsertTransitionSeriesFile(PlayListEntry* first, const std::string& seriesFile, uint32_t flags) {
    return InsertTransitionSeries(first, nullptr, 1, CleanFileTitle(seriesFile), ReadDefaultLength(seriesFile),
                                  ReadStaticLength(seriesFile), flags);
}
