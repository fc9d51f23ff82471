#pragma once
// The scrub mouse mode's range preview: a short piece of the arrangement
// played from the clicked position, following the pointer; and small lookups
// of the arrangement the mouse editing uses: the first sound object, the
// stereo partner of an object, the redraw of two tracks, and whether a
// released pointer lies over the media explorer. User-interface thread only.

#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;

// Draws the frame at the position, sets the range to [position, position +
// length] and, when the arrangement has sound, starts playback with the
// project's playback flag word's bit 8 cleared. Nothing while one runs (0).
int StartRangePreview(ProjektInfo* pi, int32_t length, int32_t position);
// The range follows the pointer: [position, position + length].
void MoveRangePreview(ProjektInfo* pi, int32_t position);
// Stops playback when it plays and restores the playback flag word; true
// when a preview was running.
bool StopRangePreview(ProjektInfo* pi);
bool IsRangePreviewPlaying();

// The first object of any track whose material is audio (0xb or 0x8000).
PlayListEntry* FindFirstSoundObject(ProjektInfo* pi);
// For an object of a two-channel media project: the first selected object
// of the project, other than it, of the same media, the other channel and
// the same span; null otherwise.
PlayListEntry* FindStereoPartnerObject(ProjektInfo* pi, PlayListEntry* object);
// The tracks with these indexes drawn again in every view that shows them.
void RedrawTwoTracks(ProjektInfo* pi, int32_t a, int32_t b);

// False without the view window or when the point (client coordinates of
// `view`) lies inside it; otherwise the media explorer is asked whether the
// screen point is over it.
bool IsReleasedOverExplorer(ProjektInfo* pi, HWND view, int32_t x, int32_t y);
// Saves the objects as a file in the explorer's folder under the screen
// point; false (nothing saved) when there is no explorer or the save fails.
bool SaveObjectsToExplorer(ProjektInfo* pi, const std::vector<PlayListEntry*>& objects, POINT screen);
