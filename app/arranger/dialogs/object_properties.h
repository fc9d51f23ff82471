#pragma once
// The object properties dialog as logic: which pages an object gets, which
// other selected objects OK may change and what it gives them, the
// interlace page's word and when its choices apply, and the questions after
// the dialog (adapt the movie to a new aspect ratio, carry new interlace
// settings over to the other objects of the same file).

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

// The media kinds of visual objects (video, picture, title, 3D effect).
inline constexpr uint32_t kVisualObjectKinds = 0x32010;

// pageFlags of the dialog.
inline constexpr uint32_t kPageInformation = 0x1;
inline constexpr uint32_t kPageInterlace = 0x2;
inline constexpr uint32_t kPageTempo = 0x4;
// changeFlags of the pages.
inline constexpr uint32_t kChangedAspect = 0x1;
inline constexpr uint32_t kChangedInterlace = 0x2;
// Something else a page wrote back (name, comment, sample rate).
inline constexpr uint32_t kChangedOther = 0x100;

// The media kind word of an object (its media's sample flags); 0 without media.
uint32_t ObjectMediaKind(const PlayListEntry* ple);
// The object's source wave project has a video stream.
bool HasVideoStream(const PlayListEntry* ple);
// The pages the object gets: the information page always, the tempo page
// for sound, the interlace page for a source with a video stream.
uint32_t ObjectPagesOf(const PlayListEntry* ple);
// The tab texts in order (string table, English fallbacks).
std::vector<std::string> ObjectTabTitles(uint32_t pages);
// The page index 1 selects: the tempo page when there is one, else the interlace page.
inline uint32_t SecondPageOf(uint32_t pages) { return pages & kPageTempo ? kPageTempo : kPageInterlace; }

// Whether OK may give X the edited object O's settings: X is selected, of a
// kind in the mask, not O, of another media file than O, no grouped linked
// copy and no duplicate lying at the same place.
bool IsObjectApplyCandidate(ProjektInfo* pi, const PlayListEntry* o, PlayListEntry* x, uint32_t kindMask);
// What the pages changed (changeFlags) goes from O to X.
void ApplyObjectChanges(const PlayListEntry* o, PlayListEntry* x, uint32_t changeFlags);

// The interlace page: the choice of field order (1256, 1257, 1258) and
// processing (1259, 5923), the word it stores, and whether a word changed
// in its low byte.
struct InterlaceChoice {
    int fieldOrder = 0;
    int processing = 0;
};
InterlaceChoice InterlaceChoiceOf(uint32_t word);
uint32_t InterlaceWordOf(const InterlaceChoice& choice);
// The interlace choices apply to media whose file our readers open as video.
bool InterlaceChoicesApply(const PlayListEntry* ple);

// The question whether to adapt the movie to the object's new aspect ratio
// (remembered; with quiet the first answer without asking). True for "Adjust".
bool ReallyAdjustMovieAspect(bool quiet);
// After the dialog: offers to give the other objects of O's media file O's
// interlace word; the number of objects changed.
int CarryInterlaceToSameMedia(ProjektInfo* pi, PlayListEntry* o);
