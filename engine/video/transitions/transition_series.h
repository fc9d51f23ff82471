#pragma once
// 3D transition series: the numbered 3D transition files of a series folder
// ("<name>01.T3D", "<name>02.M3D", ...) placed one after another at
// consecutive cuts of a track, starting again at 01 when there are more cuts
// than files. Pictures and titles too short for their fades and a still part
// are lengthened first; video objects keep their lengths.
//
// User-interface thread; the insertion runs to its end in one call and its
// changes become one undo step of the command that called it.

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Flags of the series insertion: where the range ends when no last object is given.
inline constexpr uint32_t kSeriesEndAfterCount = 1;  // after the asked number of cuts
inline constexpr uint32_t kSeriesEndAtTrackEnd = 2;  // at the track's last object

// The question put before a series is inserted: how many fades to add
// (shown with the number of files, changeable). The default has no dialog
// and answers Cancel.
class ITransitionSeriesDialog {
public:
    virtual ~ITransitionSeriesDialog() = default;
    // True for OK with *count possibly changed; false for Cancel.
    virtual bool AskFadeCount(int32_t* /*count*/) { return false; }
};
ITransitionSeriesDialog& TransitionSeriesDialog();
void SetTransitionSeriesDialog(ITransitionSeriesDialog* dialog);

// The last object of the range, after the dialog; null on Cancel or when
// the flags name no way to find it.
PlayListEntry* AskSeriesEnd(SampleInfo* track, PlayListEntry* first, int32_t files, uint32_t flags);

// Inserts the series `name` (a folder under the series root) from first to
// last (null: asked through AskSeriesEnd) at every `every`-th cut. False for
// a missing name, a length or `every` below 1, a missing or empty series
// folder, no range, or when no fade was inserted.
bool InsertTransitionSeries(PlayListEntry* first, PlayListEntry* last, int32_t every, const std::string& name,
                            int32_t fadeMs, int32_t stillMs, uint32_t flags);
// The series of a ".S3D" file, its lengths from the file, from the object on.
bool InsertTransitionSeriesFile(PlayListEntry* first, const std::string& seriesFile, uint32_t flags);

void AdjustObjectLengthsForSeries(ProjektInfo* pi, PlayListEntry* first, PlayListEntry* last, int32_t fade,
                                  int32_t still, int32_t every);
bool InsertSeriesFades(ProjektInfo* pi, PlayListEntry* first, PlayListEntry* last, int32_t fade,
                       const std::string& folder, const std::string& name, int32_t files, int32_t every);
// Whether the object (video, picture, title) has room for a fade: its
// length, or after previous its end minus the end of the object in front.
bool CanHold3DFade(PlayListEntry* ple, int32_t fade, bool afterPrevious);
// "<folder><name><NN><extension>" with a two-digit number.
std::string SeriesFileName(const std::string& folder, const std::string& name, int32_t number,
                           const char* extension);
