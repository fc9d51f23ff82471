#pragma once
// What a timeline object says and offers besides its content: the text of
// its label (mute mark, media and object names, transposition, speed and
// tempo notes, the audio-video offset mark) in the label band, the dotted
// mark of its hot point, and the effect and transition buttons among its
// zones. User-interface thread only.

#include <cstdint>
#include <string>

#include "app/arranger/drawing/object_drawing.h"
#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

class CDIB;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The zones of the buttons, after the label-end button.
inline constexpr int kHandleEffectButton = 10;
inline constexpr int kHandleStartTransition = 11;
inline constexpr int kHandleEndTransition = 12;

// Draw-mode word bits that choose the label's parts.
inline constexpr uint32_t kLabelObjectName = 0x2;
inline constexpr uint32_t kLabelMediaName = 0x4;
inline constexpr uint32_t kLabelMediaTempo = 0x400;

// The first flag word of the project's draw mode (0 for an invalid mode).
uint32_t ProjectDrawModeWord(const ProjektInfo* pi);

// The label text of the object in the order the label shows its parts:
// "MUTE " when muted; the media's file name (draw-mode bit 0x4; the
// object's name for a 3D effect); the object's name (0x2); " PS+n" for a
// transposed MIDI object; " TS" for a video played at another speed;
// with bit 0x400 the media's tempo before the text; "  n.nn BPM" for audio
// media of a valid tempo; " AVOffset" when sound and picture are shifted.
std::string BuildObjectLabelText(const ProjektInfo* pi, const PlayListEntry* object, uint32_t drawModeWord);
// The same into `text` (its room kept).
void BuildObjectLabelTextInto(const ProjektInfo* pi, const PlayListEntry* object, uint32_t drawModeWord,
                              std::string& text);

// The label band in the object's own pixels: the bottom 13 rows from 5
// pixels after the object's visible start (20 after a fade-in handle) to
// the label-end button, or 12 pixels before the visible end. `handles` has
// the object's corner at the origin. Empty (right <= left) when no room.
RECT ObjectLabelBand(int32_t width, int32_t height, const ObjectHandles& handles);
// The label written into dc (origin at the object's corner) in `colour`;
// false when there is no text or no room.
bool DrawObjectLabel(HDC dc, const ProjektInfo* pi, const PlayListEntry* object, int32_t width, int32_t height,
                     const ObjectHandles& handles, COLORREF colour);

// Dotted vertical lines over the object's full height at its hot point
// (objectRect and trackArea as for DrawObjectFrame), as many as the
// hot-point line count, centred on it. The number of lines drawn: 0 for an
// object without a hot point or one outside what the view shows of it.
int DrawHotPointMark(HDC dc, const ViewRect& objectRect, const ViewRect& trackArea, ProjektInfo* pi,
                     const PlayListEntry* object, COLORREF colour);
// The lines drawn per hot point (at least 1; 1 at start).
void SetHotPointLineCount(int count);
int HotPointLineCount();

// Adds the effect button and the two transition buttons to the zones of the
// object whose rectangle in trackArea is objectRect. The transition buttons
// exist only while the skin gives their picture and the object is
// highlighted.
void ComputeObjectButtons(ObjectHandles* handles, const PlayListEntry* object, const ViewRect& objectRect,
                          const ViewRect& trackArea, ProjektInfo* pi);
// The transition buttons' pictures drawn at their zones (handles with the
// object's corner at the origin); the number drawn.
int DrawObjectButtons(HDC dc, const ObjectHandles& handles);

// Where the transition button's picture comes from (the main frame's skin);
// null: no picture, so no transition buttons.
using TransitionButtonPictureSource = const CDIB* (*)();
void SetTransitionButtonPictureSource(TransitionButtonPictureSource source);
