#pragma once
// What the object and marker code of the model asks of the arranger, its
// views, the transport and playback. Two kinds of things live here:
//
// - Small model-level operations of the arranger that need nothing but the
//   model's lists (free group and chapter numbers, sorted linking of objects
//   into a track, copying and deleting track objects, the hot point of an
//   object). The play cursor position lives with the cursor entries
//   (play_cursor.h).
// - IArrangerServices: drawing, views, rulers, keyboard and playback state.
//   The arranger installs its implementation at start-up; until then, and in
//   tests, the defaults answer as a program without windows would: nothing is
//   drawn, nothing plays, no view exists and the grid does not snap.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct ProjektParams;
struct SampleInfo;
struct PlayListEntry;
struct MarkerListEntry;

class IArrangerServices {
public:
    virtual ~IArrangerServices() = default;

    // Drawing.
    virtual void DrawMarkers(ProjektInfo* /*pi*/) {}
    virtual void RedrawPlayCursor(ProjektInfo* /*pi*/, int32_t /*newPos*/, int32_t /*oldPos*/) {}
    // The range preview's own update of the play cursor while it plays.
    virtual void UpdateRangePreview(ProjektInfo* /*pi*/) {}
    virtual void RedrawArrangement(ProjektInfo* /*pi*/, int /*option*/) {}
    // The transport's range display and position display.
    virtual void RefreshRangeDisplay(ProjektInfo* /*pi*/) {}
    virtual void UpdatePositionDisplay(ProjektInfo* /*pi*/, int32_t /*position*/) {}
    // Publishes the play cursor position to the transport.
    virtual void PublishPlayPosition(ProjektInfo* /*pi*/, int32_t /*position*/) {}
    // Draws the preview frame at the position (through the active external video mode when asked).
    virtual void DrawPreviewFrame(ProjektInfo* /*pi*/, int32_t /*position*/, bool /*externalVideoMode*/) {}
    // Releases an object's drawing bitmap and deletes its device context.
    virtual void ReleaseObjectBitmap(void* /*bitmap*/) {}
    virtual void DeleteObjectDC(void* /*dc*/) {}

    // Playback and transport.
    // True while arrangement playback runs (flags bit 0: also while a preview plays)
    // and the project is null or the one being played.
    virtual bool IsPlaying(ProjektInfo* /*pi*/, int /*flags*/) { return false; }
    virtual bool IsRangePreviewPlaying() { return false; }
    // The program's pre-roll setting in milliseconds.
    virtual int32_t GetPreRollMilliseconds() { return 0; }
    // The transport's preview state (8 is the state in which the range stays untouched).
    virtual int GetTransportState() { return 0; }
    virtual int32_t GetPlaybackPosition() { return 0; }
    // Where the running playback started; -1 when none.
    virtual int32_t GetPlayStartPosition(ProjektInfo* /*pi*/) { return -1; }
    virtual void MarkPlayingProjectChanged(ProjektInfo* /*pi*/) {}
    // The range start reported to MIDI machine control.
    virtual void SendMachineControlPosition(ProjektInfo* /*pi*/, int32_t /*position*/) {}

    // Views and rulers. A project without a current view answers false.
    // Bit 0 of the program's view option word: the view follows a moved cursor entry.
    virtual bool ViewFollowsCursor() { return false; }
    // Visible range [start, end) of the project's current view.
    virtual bool GetCurrentViewRange(ProjektInfo* /*pi*/, int32_t* /*start*/, int32_t* /*end*/) { return false; }
    // Scrolls the current view so that the position shows at the anchor
    // (0 left edge, 1 right edge, 2 centre), keeping the zoom.
    virtual void ScrollViewToPosition(ProjektInfo* /*pi*/, int32_t /*position*/, int /*anchor*/) {}
    // Scrolls the current view after a cursor entry moved close to its left
    // (direction < 0) or right edge (direction > 0).
    virtual void ScrollViewForCursor(ProjektInfo* /*pi*/, int32_t /*position*/, int /*direction*/) {}
    // The fine, main and second unit of the current view's ruler, in samples.
    virtual bool GetRulerScale(ProjektInfo* /*pi*/, int32_t /*units*/[3]) { return false; }
    // The view's basic step in samples.
    virtual int32_t GetViewBasicStep(ProjektInfo* /*pi*/) { return 1; }
    // The position snapped in the active view (rounding 0 down, 1 up, else
    // nearest); unchanged while the project's grid is off.
    virtual int32_t SnapToGridInActiveView(ProjektInfo* /*pi*/, int32_t position, double /*rounding*/,
                                           int /*snapMode*/) {
        return position;
    }
    // The grid step of the project's grid (samples).
    virtual int32_t GetGridStep(ProjektInfo* /*pi*/) { return 1; }
    virtual int32_t SampleToPixelInView(ProjektInfo* /*pi*/, int32_t position) { return position; }
    virtual int32_t PixelToSampleInView(ProjektInfo* /*pi*/, int32_t x) { return x; }
    // Ruler row (0, 1, ...) at y, or -1 outside the ruler; the row of a cursor entry.
    virtual int GetRulerRowAt(ProjektInfo* /*pi*/, int /*y*/) { return -1; }
    virtual int GetRulerRowOf(ProjektInfo* /*pi*/, const MarkerListEntry* /*entry*/) { return 0; }
    // True when x lies on the handle of the cursor entry.
    virtual bool HitMarkerHandle(ProjektInfo* /*pi*/, const MarkerListEntry* /*entry*/, int /*x*/) { return false; }
    virtual bool IsMulticamOverviewShown(ProjektInfo* /*pi*/) { return false; }
    virtual void LeaveMulticamOverview(ProjektInfo* /*pi*/, int32_t /*position*/) {}

    // The current project of the user-interface thread, or null.
    virtual ProjektInfo* GetCurrentPI() { return nullptr; }

    // Dialogs and keyboard.
    virtual bool IsBpmFinderOpen() { return false; }
    virtual bool IsShiftDown() { return false; }
    virtual bool IsCtrlDown() { return false; }
    // The rename dialog for a position marker name; false when cancelled.
    virtual bool AskPositionMarkerName(ProjektInfo* /*pi*/, int32_t /*n*/, std::string& /*name*/) { return false; }

    // The outside disc-authoring module (absent in this build). Releases,
    // respectively duplicates, the chapter data handle of a CHAPTER entry.
    virtual void ReleaseMarkerChapterData(MarkerListEntry* /*entry*/) {}
    virtual bool DuplicateMarkerChapterData(MarkerListEntry* /*target*/, const MarkerListEntry* /*source*/) {
        return false;
    }
};

// The installed services, or the process-wide defaults.
IArrangerServices& ArrangerServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetArrangerServices(IArrangerServices* services);

// Group numbers 1..59999: the smallest that no object of any loaded virtual
// project uses as its group number or saved group number; 0 when none is free.
int32_t GetFreeGroupNumber();
// The smallest chapter id from 1 that no cursor entry and no object of any
// loaded virtual project uses.
int32_t GetFreeChapterId();
// The same search starting at a program-wide counter (1 at program start,
// back to 1 when it reaches INT_MAX); the counter then holds the value after the result.
// Costs no walk while the counter is above every id in use.
int32_t NextFreeChapterId();
// Announces a chapter id put into an object or cursor entry by other means
// than the two searches above (a project loader restoring stored ids, a
// command setting one): later searches then never hand it out again. The
// ids of linked objects are counted beside the tracks' indexes; an id
// changed in place on a linked object is announced here (the count is read
// afresh) or set with SetObjectChapterId.
void NoteChapterIdInUse(int32_t id);
// Sets the object's chapter id (linked or not) and announces it.
void SetObjectChapterId(PlayListEntry* ple, int32_t id);
// Tests only: puts the program-wide counter where a long session would have it.
void SetChapterIdCounterForTesting(int32_t next);

// Links the object into the track's object list by ple_StartZeit: searching
// from the end it goes behind the last object whose start is not greater;
// searching from the front before the first whose start is not smaller.
void InsertObjectSorted(PlayListEntry* ple, SampleInfo* track, bool fromEnd);
// Removes the object from its track and deletes it: object event 53 is
// broadcast first (with the arrangement holding the track) while the object
// is whole; then, under the playback lock and the list lock (the mixer and
// the engines' walks never see it half unlinked or freed), it is unlinked,
// the track (its count one lower) is invalidated in all views, and the
// object is freed with its use of the sample info dropped. The caller must
// not hold the list lock (the playback lock comes first).
void DeleteTrackObject(SampleInfo* track, PlayListEntry* ple);
// Copies every object of the source track that overlaps [from, to] into the
// target track (whole objects, copy flags as given); false when a copy fails.
bool CopyTrackObjectsInRange(SampleInfo* source, SampleInfo* target, int32_t from, int32_t to, uint32_t options);

// The arrangement position of the object's hot point:
// start + (hot offset - original start sample) / tempo factor, truncated.
int32_t GetObjectHotPointPosition(const PlayListEntry* ple);

// The object's media length in samples of the arrangement: the media's
// sample frames over the object's resample factor, rounded (0 without media).
int32_t GetObjectMediaLength(const PlayListEntry* ple);
// Length of one video frame of the project in samples (at least 1).
int32_t GetFrameLengthSamples(const ProjektInfo* pi);

// The arranger's per-project state: the marker sub-record starts with its two
// values at 1 and empty lists (project_stand_ins.cpp).
void InitMarkerSubRecord(ProjektInfo* pi);
void FreeMarkerSubRecord(ProjektInfo* pi);
// An empty range at 0, and every view of every track showing the whole
// project (project_views_reset.cpp).
void ResetProjectViews(ProjektInfo* pi);
// One grid division in samples at the project's tempo (beat_length.cpp):
// divisions count notes in a bar of four beats, 1, 6 and 12 following the
// project's metre; a division of 0 or less means the project's own. At least
// 1; 1 without a project, at tempo 0 or division 0.
int32_t GetBeatLengthSamples(const ProjektInfo* pi, int32_t division);

