#pragma once
// Drawing the objects of one track in one view. Every visible object is
// drawn into its own bitmap, which is then copied into the track's bitmap;
// an object whose size, sample range and highlight did not change since its
// last drawing in view 0 is copied from the pixels kept then instead. Also
// the object's frame with its label bar, its interactive zones (fade and
// volume handles, trim zones) and the mapping of its volume to a pixel row.
// User-interface thread only.

#include <cstdint>

#include "app/arranger/drawing/waveform.h"
#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Drawing flag: the objects are drawn without label bar, frame and handles.
inline constexpr int kObjectDrawNoDecoration = 0x100;
// ple_Flags: the selection changed since the object was drawn.
inline constexpr uint32_t kObjectSelectionChanged = 0x800000;
// ple_Flags3: the object was highlighted when its pixels were kept.
inline constexpr uint32_t kObjectKeptHighlighted = 0x800000;

// What is drawn over an object's media part (the envelope curves), with
// `area` its media part in the object's picture and the arrangement samples
// at its edges; none until the program installs it, null removes it.
using ObjectOverlayDrawer = void (*)(HDC dc, ProjektInfo* pi, SampleInfo* track, PlayListEntry* object,
                                     const ViewRect* area);
void SetObjectOverlayDrawer(ObjectOverlayDrawer drawer);

// Every object of the track visible in `trackArea` (the track area of the
// track's bitmap, in the bitmap's coordinates) drawn into trackDC.
void DrawAllObjectsForOneView(HDC viewDC, const ViewRect* viewRect, HDC trackDC, const ViewRect* trackArea,
                              ProjektInfo* pi, SampleInfo* track, int flags, int redrawMode);
// Whether the object must be drawn anew at `objectRect` (its rectangle in
// the track area) rather than copied from its kept pixels. *mode may turn a
// quick request into a changed one.
bool ObjectNeedsRedraw(const PlayListEntry* object, const ViewRect& objectRect, const ViewRect& trackArea,
                       SampleInfo* track, ProjektInfo* pi, int* mode);
// Keeps what the drawing drew from (view 0 only); a failed or quick drawing
// is repeated by the next complete one.
void RememberObjectDrawState(PlayListEntry* object, const ViewRect& objectRect, const ViewRect& trackArea, int mode,
                             bool drawnOk);
// Draws the object into dc, whose origin is the object's top-left corner;
// objectRect lies in trackArea's coordinates.
int DrawObject(HDC dc, const ViewRect& objectRect, const ViewRect& trackArea, ProjektInfo* pi, SampleInfo* track,
               PlayListEntry* object, int flags, int mode);

// The pass'th repetition of a looped object inside the media rectangle:
// its pixel columns [left, right). False when no such pass starts inside.
bool LoopPassRect(RECT* out, const ViewRect& mediaRect, const PlayListEntry* object, int pass);
// How many passes a looped object is drawn in; 1 for a loop shorter than
// two video frames.
int LoopPassCount(const ViewRect& mediaRect, const PlayListEntry* object, ProjektInfo* pi);

// ---- frame, handles, fades and volume line ----
enum ObjectHandle : int {
    kHandleFadeIn,
    kHandleFadeOut,
    kHandleVolume,
    kHandleFadeInCurve,
    kHandleFadeOutCurve,
    kHandleLabelEnd,
    kHandleLeftTrim = 13,
    kHandleRightTrim = 14,
    kObjectHandleCount = 15,
};
// Fifteen rectangles in the track area's coordinates; all four sides -1 = absent
// (a handle held at the view's start may well have its left side on -1).
struct ObjectHandles {
    RECT r[kObjectHandleCount];
    bool Has(int i) const { return !IsAbsentHandle(r[i]); }
    static bool IsAbsentHandle(const RECT& r) { return r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1; }
};
void ResetObjectHandles(ObjectHandles* handles);
// The zones of the object in the track area.
void ComputeObjectHandles(ObjectHandles* handles, PlayListEntry* object, const ViewRect& trackArea, SampleInfo* track,
                          ProjektInfo* pi);
// Keeps the curve handles and the volume handle 12 pixels apart.
void ResolveHandleOverlap(ObjectHandles* handles);
// The fade lengths (a linked neighbour's overlap counts as a fade).
int32_t GetFadeInLength(const PlayListEntry* object);
int32_t GetFadeOutLength(const PlayListEntry* object);
// The pixel row of the object's volume between top (unity) and bottom
// (silence) of its media part.
int32_t VolumeToPixel(const PlayListEntry* object, int32_t top, int32_t bottom);
// The label bar, outline, fade handles and label of a timeline object
// drawn into dc (origin at the object's corner; objectRect and trackArea in
// the track area's coordinates).
void DrawObjectFrame(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect& objectRect, PlayListEntry* object,
                     const ViewRect& trackArea);

// Track flags of the object decoration: the fade and volume lines are shown
// on the track's objects; the objects' tops follow their volume (the object
// rectangle is then as high as its volume, and its level is its top).
inline constexpr uint32_t kTrackShowsFadeLines = 0x1000;
inline constexpr uint32_t kTrackObjectsFollowTheirVolume = 0x2000;

// On a track showing fade lines: a line from the bottom of the object's
// media part up to its volume level across the fade-in, one down again
// across the fade-out, and the level line between them (objectRect and
// trackArea as for DrawObjectFrame; the fades clipped to the track area).
// The number of lines drawn; none on other tracks and the storyboard.
int DrawFadeLines(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect& objectRect, PlayListEntry* object,
                  const ViewRect& trackArea);
// The fade-out of the joined object before `object`, which that object's
// picture hides where the two overlap, drawn again into this object's
// picture (dc and `area` with the object's corner at the origin; `bottom`
// the last row of its media part). The number of lines drawn (0 or 1).
int DrawJoinedPredecessorFadeOut(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect& objectRect,
                                 const PlayListEntry* object, const ViewRect& area, int32_t bottom);
// The volume and fade-curve handle pictures of a timeline object whose
// media has sound (audio or video), at the handles' places (dc with the
// object's corner at the origin, `objectRect` in the track area's
// coordinates); none in file-replace mode. The number drawn.
int DrawVolumeHandlesOfFrame(HDC dc, const ObjectHandles& handles, const PlayListEntry* object,
                             const ViewRect& objectRect);

// The audio content of an object: its media's waveform in the media part
// of the object (mediaRect gives the pixels, the media's own frames and its
// value scale). Nothing without media or colour, or when a page of the
// media cannot be read.
WaveformDrawing DrawObjectWaveform(HDC dc, const ProjektInfo* pi, const ViewRect& mediaRect, PlayListEntry* object,
                                   COLORREF colour);
// The media frames the waveform of an object shows in mediaRect: its span
// times the object's tempo factor (a positive one; the media plays that
// much faster), held to the 32-bit range.
ViewRect ObjectWaveformSpan(const ViewRect& mediaRect, const PlayListEntry* object, ProjektInfo* pi);
// The wave in `colour` with the skin's shadow: at the skin's offset (none
// at 0, 0 or while the display options switch shading off), in the skin's
// shadow colour, or a darker shade of `colour` where that is white.
WaveformStyle ObjectWaveformStyle(COLORREF colour);
