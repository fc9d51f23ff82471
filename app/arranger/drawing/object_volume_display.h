#pragma once
// An object's volume as a pixel row of its media part, in two scales: the
// linear one (silence at the bottom, unity at the top) and, with the
// decibel display of audio objects, a scale whose zero line (the middle,
// where the wave's zero lies) is unity: linear below it and logarithmic
// above, up to +10 dB at the top. Also the pictures of the volume and
// fade-curve handles and the line joining them. User-interface thread only.

#include <cstdint>

#include "app/arranger/drawing/object_drawing.h"
#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct PlayListEntry;

// The rows of an object's media part: its top, the zero line and its last
// row above the label bar.
struct ObjectVolumeRows {
    int32_t top = 0, zero = 0, bottom = 0;
};
// The rows of an object rectangle (in any coordinates).
ObjectVolumeRows ObjectVolumeRange(const ViewRect& objectRect);

// The decibel display is on (the display options) and the object's media
// is audio.
bool UsesLogVolumeDisplay(const PlayListEntry* object);
// The decibel display is on, the object has no tempo and pitch algorithm
// and its media is neither visual, 3D nor a title: its volume handle then
// stands at the row of its pitch shift (the zero line at no shift, the top
// and the bottom at seven semitones up and down).
bool ShowsPitchHandle(PlayListEntry* object);
// The row of the object's pitch shift on the rows, held to them.
int32_t PitchToPixel(const PlayListEntry* object, const ObjectVolumeRows& rows);
// False only while the display options show the handles of highlighted
// objects alone and the object is not highlighted.
bool ObjectShowsVolumeHandle(const PlayListEntry* object);
// Start and end offsets both at most 100 and unity volume.
bool IsObjectNeutral(const PlayListEntry* object);

// The row of the object's volume on the scale chosen, held to the rows.
int32_t VolumeToPixel(const PlayListEntry* object, const ObjectVolumeRows& rows, bool logDisplay);
// The volume word a row stands for (the inverse; 0 at or below the bottom).
int32_t VolumeFromPixel(const ObjectVolumeRows& rows, bool logDisplay, int32_t y);
// Sets the object's volume from a row (the mouse dragging its volume
// handle) and logs the mapping; the caller records the undo step and
// redraws. The volume set, -1 without an object.
int32_t SetVolumeFromPixel(PlayListEntry* object, const ObjectVolumeRows& rows, bool logDisplay, int32_t y);

// The volume handle as a diamond and the fade-curve handles as arrows,
// filled in the volume handle colour and outlined in the volume line
// colour, and with the decibel display the line joining them at the
// volume's row (not for a highlighted neutral or a silent object).
// `handles` are in dc's coordinates. The number of handles drawn.
int DrawObjectVolumeHandles(HDC dc, const ObjectHandles& handles, const PlayListEntry* object, int32_t volumeRow);
// The line joining the fade-curve handles through the volume handle; false
// when the rules above leave it out.
bool DrawVolumeLine(HDC dc, const ObjectHandles& handles, const PlayListEntry* object, int32_t volumeRow);
