#pragma once
// The trim editor: the frame-exact edges of the objects at one cut (the cut
// trimmer) or of one object (the object trimmer) of a movie, edited step by
// step while the user watches the frames that meet there. Every step changes
// the arrangement at once through the model's moves; the editor holds an undo
// restore point from its opening, so closing with OK keeps everything as one
// undo step and closing otherwise puts the movie back. START and END move to
// one second around the edited place and go back where they were on close.
//
// At most one editor exists (OpenTrimEditor replaces an open one). While it
// exists the program-wide "UseDynamicFrameCache" setting is 0. Everything
// runs on the user-interface thread. The trim window that shows the editor
// is not built yet: the editor works and answers its keys without it.

#include <cstdint>

#include "engine/video/transitions/transition_entries.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;

inline constexpr int32_t kCommandCutTrimmer = 33402;
inline constexpr int32_t kCommandObjectTrimmer = 33516;
// "There are no fade effects to the left of the selected object."
inline constexpr long kStringNoFadeToTheLeft = 3337;
// "No video or VFX object selected."
inline constexpr long kStringNoVideoOrVfxObject = 1641;
// The main frame's message that retargets the open editor: wParam the trim
// command, its high bit asking for new reference values; lParam the object.
inline constexpr UINT kMessageRetargetTrimEditor = WM_USER + 13;
inline constexpr WPARAM kRetargetRecordReferences = 0x80000000u;

// Play states of the editor (the playback state machine drives them).
inline constexpr int32_t kTrimIdle = 0;
inline constexpr int32_t kTrimLoopPlayback = 1;
inline constexpr int32_t kTrimFramewise = 2;
inline constexpr int32_t kTrimRendering = 4;
inline constexpr int32_t kTrimPositionWaiting = 15;
inline constexpr int32_t kTrimStopped = 16;
inline constexpr int32_t kTrimRenderedLoaded = 64;

// The values the trim window shows, in samples: at a cut the predecessor's
// media end, the transition's start and end, the successor's start and its
// media start; for one object its media start and end, its start and its
// two fade lengths.
enum class TrimValue : uint8_t {
    kEndIn,
    kTransitionStart,
    kTransitionEnd,
    kOutStart,
    kOutLocalStart,
    kLocalStart,
    kLocalEnd,
    kStart,
    kFadeIn,
    kFadeOut,
};

class CTrimEditor {
public:
    // Saves and clears "UseDynamicFrameCache"; with switchMouseMode the
    // arranger's mouse mode becomes "Intelligent" until destruction.
    explicit CTrimEditor(bool switchMouseMode = false);
    virtual ~CTrimEditor();
    CTrimEditor(const CTrimEditor&) = delete;
    CTrimEditor& operator=(const CTrimEditor&) = delete;

    // Makes the editor the cut trimmer of the cut before the object (command
    // 33402) or the object trimmer of the object (33516). False without
    // project or object, and for a cut without a neighbour to trim against
    // (message 3337 shown). START and END at the first targeting are kept for
    // the close.
    bool SetTarget(ProjektInfo* pi, PlayListEntry* object, int32_t command, bool recordReferences);
    // Above 1: the cut trimmer (the relation of the two neighbours); 1 the
    // object trimmer; 0 without target.
    int32_t GetMode() const;
    bool IsCutTrimmer() const { return GetMode() > 1; }

    ProjektInfo* Project() const { return pi_; }
    PlayListEntry* Object() const { return object_; }
    // The cut being trimmed; null without one.
    const TransitionInfoStruct* Transition() const { return kind_ > 1 ? &entry_ : nullptr; }

    // One step of n frames in samples, rounded to nearest.
    int32_t StepSamples(int32_t frames) const;

    // The cut trimmer's steps, each by a signed number of frames.
    void ChangeEndIn(int32_t frames);     // the predecessor's end, the successor follows whole
    void MoveTransition(int32_t frames);  // the cut moves, the overlap keeps its length
    void ChangeTransitionLength(int32_t frames);  // the overlap (or both fades) grows
    void MoveOut(int32_t frames);                 // the successor moves whole
    // The object trimmer's steps.
    void MoveSingle(int32_t frames);
    void ChangeSingleStart(int32_t frames);
    void ChangeSingleEnd(int32_t frames);
    // Content moves: the material under edges that stay where they are,
    // limited by the media's ends (the audio partner slides along). At the
    // cut, with inPoint, the successor's first frame moves later by the step
    // and its end earlier by as much (its last frame stays); otherwise the
    // successor's media slides whole. A positive step shows later material.
    void MoveOutContent(int32_t frames, bool inPoint);
    void MoveSingleContent(int32_t frames);
    // The object's fades by whole frames within its length: the fade-in
    // grows by the step; the fade-out's start moves by it (a positive step
    // shortens the fade-out). Either may close to nothing. A locked object
    // keeps its fades when the program's lock options say so.
    void ChangeSingleFadeIn(int32_t frames);
    void ChangeSingleFadeOut(int32_t frames);

    // Read-outs in samples.
    int32_t TransitionStart() const;
    int32_t TransitionEnd() const;
    // A value of the current trimmer (-1 for one of the other trimmer or
    // without target), and its difference from the value recorded when the
    // target was set with new references (0 when not of this trimmer).
    bool HasValue(TrimValue v) const;
    int32_t Value(TrimValue v) const;
    int64_t Difference(TrimValue v) const;
    // The set forms: the value typed as a target runs the step that moves
    // it (the predecessor's media end: its end, the successor following;
    // the successor's start: a whole move not stopped where the two touch;
    // the successor's media start: its media slides; the object's media
    // start and end: its edges; its start: a whole move). The step's limits
    // apply. False for a value that is only shown, one of the other
    // trimmer, or a negative target.
    bool SetValue(TrimValue v, int32_t target);

    // What a rendered preview depends on, noted when it is rendered: START
    // and END with the objects at the cut (which of them exist, and their
    // positions, media edges, fades, loop, snap point, limits and tempo
    // factor), or the single object. Changed: one of them differs now, or
    // nothing was noted yet.
    void SnapshotTransition();
    bool IsTransitionChanged() const;
    void SnapshotObject();
    bool IsObjectChanged() const;

    // Restore point: taken at opening; kept as one undo step or restored.
    // With a project before the first target: that project, with START and
    // END as they are now kept for the close.
    bool TakeUndoSnapshot(ProjektInfo* pi = nullptr);
    void CommitChanges();
    void RollBackChanges();
    // The restore point given back unused (nothing to keep or restore).
    void ReleaseUndoSnapshot();
    bool HasUndoSnapshot() const { return snapshot_ != nullptr; }
    // START and END to one second around the edited place (force: also when
    // they lie more than three seconds away); back to where they were.
    void AdjustRangeMarkers(bool force);
    void RestoreRangeMarkers();
    int32_t StartAtOpen() const { return startAtOpen_; }
    // The values recorded at targeting that the window's differences count
    // from, in the order of TrimValue: at a cut the predecessor's media end,
    // the cut's start and end, the successor's start and its media start;
    // for one object its media start and end, its start and its two fades.
    int32_t Reference(int index) const { return index >= 0 && index < 5 ? references_[index] : 0; }
    int32_t EndAtOpen() const { return endAtOpen_; }

    int32_t playState = kTrimIdle;
    int32_t currentPosition = -1;
    bool helpPending = false;

    // The words of an object a render reads; all zero for none.
    struct RenderedObject {
        const PlayListEntry* object = nullptr;
        int32_t words[15] = {};
        float tempoFactor = 0;
        bool operator==(const RenderedObject&) const = default;
    };

private:
    int32_t Type() const { return entry_.kind; }
    void Redraw();
    void FitTransitionObject();
    void MarkSuccessorIfNext();
    void ChangeSingleFade(bool in, int32_t samples);
    void ChangeEndInBy(int32_t samples);
    void MoveOutBy(int32_t samples, bool untilTouching);
    void MoveOutContentBy(int32_t samples, bool inPoint);
    void MoveSingleBy(int32_t samples);
    void ChangeSingleStartBy(int32_t samples);
    void ChangeSingleEndBy(int32_t samples);
    void RecordReferences();

    CTransitions transitions_;
    TransitionInfoStruct entry_{};
    int32_t kind_ = 0;
    ProjektInfo* pi_ = nullptr;
    PlayListEntry* object_ = nullptr;
    ProjektInfo* snapshot_ = nullptr;
    int32_t startAtOpen_ = -1;
    int32_t endAtOpen_ = -1;
    int32_t savedDynamicFrameCache_ = 0;
    bool switchedMouseMode_ = false;
    uint32_t savedMouseMode_ = 0;
    int32_t references_[5] = {};
    bool transitionNoted_ = false;
    int32_t renderedStart_ = -1;
    int32_t renderedEnd_ = -1;
    RenderedObject renderedCut_[3];
    bool objectNoted_ = false;
    RenderedObject renderedObject_;
};

// The object before o that the object trimmer's range takes in: the previous
// one on its track (transition objects skipped) when it ends exactly at o's
// start; otherwise a video object on the tracks around whose span holds o's
// start (starting before it, ending at or after it), objects kept out of the
// storyboard only when no other is found: tried one track above, then two
// above (where one below, when it has one, still wins), then one below; of
// the kept-out ones the first one above, below, then two above. Null when
// none.
PlayListEntry* FindPrecedingObject(ProjektInfo* pi, PlayListEntry* o);

// The program's editor. The open forms show 3337 (no neighbour) or 1641 (no
// object) and leave no editor when the target is refused; an open editor is
// closed first, keeping its changes.
enum class TrimOpenResult { kOpened, kNoObject, kNoNeighbour };
TrimOpenResult OpenTrimEditor(ProjektInfo* pi, PlayListEntry* object, int32_t command);
// OK (keep) or close (roll back); START and END go back in both cases.
void CloseTrimEditor(bool keepChanges);
bool IsTrimEditorOpen();
CTrimEditor* CurrentTrimEditor();
// Another target in the open editor; false without editor, for an object
// that is no longer on a track of the editor's movie (the editor keeps its
// target), or when refused (the editor then has no target).
bool RetargetTrimEditor(int32_t command, PlayListEntry* object, bool recordReferences);
// The main frame's message 1037.
bool OnRetargetTrimEditorMessage(WPARAM wParam, LPARAM lParam);
// The application's key filter: the step keys of the open editor (X/C, U/I,
// E/R, N/M, J/K, V/B in the cut trimmer; V/B, J/K, X/C, N/M, E/R, U/I in the
// object trimmer; the first key of a pair steps back, the second forward,
// Ctrl five frames). True when the key was the editor's.
bool HandleTrimEditorKeys(const MSG* msg);
// Clears the editor's help request; always 0.
int ResetTrimEditorHelpState();
