#pragma once
// Titles made from data other than the title editor: a time-code title from
// a video's recording time (or its file's time).

#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;

// What generated titles ask of other parts of the program. The defaults know
// no recording times and record nothing.
class GeneratedTitleServices {
public:
    virtual ~GeneratedTitleServices() = default;
    virtual void RecordFeatureUse(const char* section, const char* key) { (void)section, (void)key; }
    // The recording date and time of the video's frame at the media time
    // (milliseconds) as text, for sources whose reader knows it; empty when
    // not known.
    virtual std::string ReadRecordingTimeText(PlayListEntry* video, int64_t mediaMs) {
        (void)video, (void)mediaMs;
        return {};
    }
};
// Null puts the default back.
void SetGeneratedTitleServices(GeneratedTitleServices* services);

// The text of a time-code title: the recording time when known, else the
// last-write time of the video's file as the user's date and time; empty
// when neither is there.
std::string GetTimecodeTitleText(PlayListEntry* video, int32_t position);
// Adds "2fonts bottom.tfx" at the project's start marker when it lies inside
// the video, else at the video's start, with the time-code text, and runs the
// title editor on it. The title, or null when the text or the title could not
// be had (nothing is added without a text).
PlayListEntry* CreateTimecodeTitle(ProjektInfo* pi, PlayListEntry* video);

// A subtitle for the project's current picture: "font example.tfx" on the
// picture's track index at its start, ending with the picture; a scrolling
// title runs max(4, extent x 4 / step) frames (extent the picture's width in
// the frame for a ticker, its height for a roll; a step below 1 counts as 1)
// and lengthens a shorter picture. Both end up selected alone and grouped.
// Only for a project shown in a view; a current object that is not a
// selected picture answers message 138. True when the subtitle was made.
bool CreateSlideshowSubtitle(ProjektInfo* pi);

// After an import: a title covering the visual object on the following
// tracks is moved to the object's start and, when longer than the room up to
// the object's end (or the next object of the object's track, when that
// starts earlier), shortened by the excess. False when no title moved.
bool AlignTitleWithVideo(ProjektInfo* pi, PlayListEntry* video);

namespace plat::richtext {
class RichEdit;
}
// The rectangle titles are laid out in: the control's formatting rectangle,
// at the project's aspect (0.1..10) the reference height (180 at 96 dpi or
// less, else 216) and that height times the aspect as width, from its top left.
RECT GetTitleLayoutRect(const plat::richtext::RichEdit& control, const ProjektInfo* pi, int32_t dpi = 96);
// Lays the control out in the rectangle: lines wrap at its width, a ticker's never.
void LayOutTitle(plat::richtext::RichEdit& control, const RECT& layout, bool ticker, int32_t dpi = 96);
// The box around the positions of all characters (pixels of the layout).
RECT GetTextBounds(const plat::richtext::RichEdit& control);
// A title of the title file at the position with the plain text in the
// file's format (for the online services). A ticker whose text fits the
// title-safe width, or a roll whose text fits its height (the project's
// margins in per cent of the layout rectangle), becomes a static centred
// title. The title gets flag 0x10000000; null when it could not be added.
PlayListEntry* CreateTitleFromText(ProjektInfo* pi, const std::string& text, const std::string& titleFile,
                                   int32_t position);
