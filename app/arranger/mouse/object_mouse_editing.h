#pragma once
// The mouse editing of objects in the object area of an arranger view.
// Pressing the left button picks an object and an edit by the zone under
// the pointer (the body moves, the edges trim, the upper half of an edge
// rolls the cut to the neighbour) or starts a lasso; moving drives the move
// engine with the dragged distance once the pointer has left a 5-pixel
// square; releasing ends the edit, updates the project length and records
// one undo step. A cancel (capture lost, Escape) puts the objects back where
// the gesture found them. A big translucent frame over the dragged object,
// marks in the ruler and a position tooltip follow the edit.
//
// Only one gesture runs at a time, so the drag state is program-wide.
// User-interface thread only.

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;
struct ViewRect;

// ContentDrag: Alt held at the start of a whole move drags the media inside
// the objects while they stay where they are. Volume: the volume handle
// dragged up and down sets the object's volume. StartOffset, EndOffset: the
// fade handles at the lower corners drag the length of the start or end
// part (the fade or transition). The zones after them are buttons: a press
// there opens what lies behind them and drags nothing (object_zone_actions.h).
enum class ObjectMouseEdit {
    None,
    Move,
    TrimStart,
    TrimEnd,
    RollStart,
    RollEnd,
    ContentDrag,
    Volume,
    StartOffset,
    EndOffset,
    EffectZone,
    PictureZone,
    PropertiesZone,
    TitleZone,
    // The volume handle of an object that shows the pitch handle (the decibel
    // display, audio without a tempo and pitch algorithm): dragged up and
    // down it sets the object's pitch, -7 to +7 semitones.
    Pitch,
};
// The edit is one of the buttons' zones.
bool IsObjectButtonZone(ObjectMouseEdit edit);

// The pitch a row of an object's media part stands for in the pitch drag:
// seven semitones up at the top, seven down at the bottom, 0 on the zero
// line and within 0.05 of it.
double PitchFromPixel(int32_t top, int32_t zero, int32_t bottom, int32_t y);
// The algorithm an object gets when a pitch drag gives it a pitch and
// choosing one for it (the stretch services) gave it none.
inline constexpr int32_t kPitchDragAlgorithm = 8;

// Pixels the pointer must leave around the press before a drag starts.
inline constexpr int32_t kObjectDragStartPixels = 5;
// ple_Flags3: the object has the focus.
inline constexpr uint32_t kObjectFocus = 0x80000;

// The drag state as the gesture has it now.
struct ObjectMouseState {
    PlayListEntry* hot = nullptr;       // the pressed object
    ProjektInfo* project = nullptr;
    ObjectMouseEdit edit = ObjectMouseEdit::None;
    int32_t startTrack = -1;            // the track under the press
    int32_t firstSelectedTrack = -1, lastSelectedTrack = -1;
    int32_t anchor = 0;                 // samples under the press
    POINT press{};
    int32_t referenceStart = 0;         // the start (or end) of the hot object at the press
    bool dragging = false, moved = false, dragStarted = false;
    bool pressedSelected = false;       // the object was selected before the press
    UINT pressKeys = 0;
    int32_t appliedTime = 0, appliedTracks = 0;  // what the gesture moved so far
    int32_t volumeAtPress = 0;
    double pitchAtPress = 0.0;          // the pitch drag: the pitch and algorithm the object had
    int32_t pitchAlgorithmAtPress = 0;
    // The lasso: active while state is 2.
    int lassoState = 0;
    int32_t lassoStart = 0, lassoNow = 0, lassoFirstTrack = -1, lassoTrackNow = -1;
    RECT lassoRect{};
    bool lassoShown = false;
    bool scrubbing = false;
    bool previewing = false;            // the preview-audio mode plays the pressed object's span
    // The drag's view start at the press: a view that scrolls under the
    // drag moves the objects with it.
    int32_t viewStartAtPress = 0;
    // The trim's ripple in the intelligent mode: what it moved the objects
    // behind the trimmed edge by so far.
    int32_t rippleApplied = 0;
    int32_t rippleLastTrack = -1;       // the last track an object of the ripple lies on
    // The object whose edge the edit follows: the pressed one, or in the
    // intelligent mode's roll of a start the one before it, whose end is trimmed.
    PlayListEntry* reference = nullptr;
    // That object was selected for the drag only; the drag's end deselects it.
    bool referenceSelectedForDrag = false;
    // The ripple of a start trim: the object keeps its place and what lies
    // behind it moves back by what the start moved.
    bool rippleBack = false;
    // Ctrl and Alt at the press: the view follows the pointer (x, y of the
    // last step; -1 off).
    POINT altScroll{-1, -1};
    int32_t altScrollRows = 0;          // vertical pixels gathered towards the next track
};
const ObjectMouseState& ObjectMouse();
// True while a press of the object area has not been released or cancelled.
bool IsObjectMouseGestureActive();

// The press; dc may be null (the view draws through its own context).
// True when the press was taken (an object, a lasso or the scrub).
bool ObjectAreaButtonDown(HDC dc, ProjektInfo* pi, int32_t x, int32_t y, UINT keys, bool rightButton);
// A move with the button down; true when it changed something.
bool ObjectAreaMouseMove(ProjektInfo* pi, int32_t x, int32_t y, UINT keys, UINT buttons);
// The release; `view` is the window the point belongs to (the explorer test).
bool ObjectAreaButtonUp(HWND view, ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
// The gesture ends without effect: moved objects go back, the lasso and the
// feedback go, no undo step. Nothing without a gesture.
void ObjectAreaCancel(ProjektInfo* pi);
// The feedback's pictures and the tooltip freed (the program's exit).
void ReleaseObjectMouseFeedback();
// While a move is held over another movie's tracks, the frame shown in that
// movie's window where the pressed object would land (client coordinates
// of that window); target null while the move is over none.
struct OtherMovieDropFrame {
    ProjektInfo* target = nullptr;
    RECT rect{};
};
OtherMovieDropFrame CurrentOtherMovieDropFrame();
// The double click: the volume handle resets the volume to 0 dB, a fade
// handle the start or end part to 0 (one undo step each); elsewhere on an
// object the editor of its material opens.
bool ObjectAreaDoubleClick(ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
// The stretching mode's edges stretch the objects of audio material; a
// double click there takes the user's stretch off: the tempo becomes 1.0, or
// for an audio object whose media knows its detected tempo the arrangement's
// tempo over it, and the length follows. One undo step; false when the tempo
// was that already.
bool ResetObjectStretch(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, bool redraw);
// The objects the running trim ripples (the intelligent mode), track by track.
// An end trim (and a roll, which in that mode trims the end before the cut)
// moves what starts at or behind the trimmed end, on its track and the tracks
// below, with the end. A start trim keeps the object's start where it is:
// the media's start moves, and the object's end with what starts at or
// behind it moves back by as much.
const std::vector<PlayListEntry*>& ObjectMouseRipple();

// ---- lookups ----
// Point test with the right and bottom edges included.
bool PointInRectInclusive(const RECT& r, int32_t x, int32_t y);
// The track whose view rectangle holds the point (its index in *index).
SampleInfo* FindTrackAtPoint(ProjektInfo* pi, int32_t x, int32_t y, int32_t* index = nullptr,
                             ViewRect** rect = nullptr);
// The object of the track whose drawn span holds the point, searched from the last.
PlayListEntry* FindObjectAtPointInTrack(ProjektInfo* pi, int32_t x, int32_t y, SampleInfo* track);
PlayListEntry* FindObjectAtPoint(ProjektInfo* pi, int32_t x, int32_t y);
// The edit the zone under the point asks for; None when the point misses the object.
ObjectMouseEdit HitTestObject(PlayListEntry* object, ProjektInfo* pi, SampleInfo* track, const ViewRect* rect,
                              int32_t x, int32_t y);
// The x pixel of the object's start and the bottom of its rectangle.
bool GetObjectPixelSpan(ProjektInfo* pi, PlayListEntry* object, SampleInfo* track, int32_t* left, int32_t* bottom);

// ---- selection ----
// Shift-click: every object of the tracks between the selection and the
// object's track whose span meets the span from the selection to the object.
int32_t SelectObjectsInTrackRange(ProjektInfo* pi, PlayListEntry* object, int32_t trackIndex);
// Selects the objects of the group (a group of 0 is the object alone).
void SelectObjectWithGroup(ProjektInfo* pi, PlayListEntry* object);
// Every object of the lasso's tracks that overlaps its sample span, with its group.
int32_t SelectObjectsInLasso(ProjektInfo* pi);
void SetFocusObject(ProjektInfo* pi, PlayListEntry* object, bool redraw);
PlayListEntry* GetFocusObject(ProjektInfo* pi, int32_t* trackIndex);
// Title objects left without length (a drag trimmed them away) are deleted;
// the number deleted.
int32_t RemoveZeroLengthTitleObjects(ProjektInfo* pi);
// The hot marks the drag set go; objects hot only are deselected too.
void DeselectAfterDrag(ProjektInfo* pi, bool redrawSelection);
// The lasso's rectangle drawn NOT-XOR with a dotted pen: twice takes it off.
bool DrawLasso(ProjektInfo* pi);
// The selected objects of the project, track by track.
std::vector<PlayListEntry*> SelectedObjects(ProjektInfo* pi);
