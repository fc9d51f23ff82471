#pragma once
// The In and Out points of a preview beyond their accessors: the snapping to
// the media's frames, the main frame's commands that set them at the play
// cursor and go to them, and the take that describes the marked part of the
// source preview for inserting it into an arrangement. User-interface
// thread only.

#include <cstdint>

struct ProjektInfo;

// The frame rate of the project's video: for an arrangement that of its first
// video file object's media, for a media project its own when it has video.
// False when there is none (no video, no reader, or no rate from it).
bool GetPreviewFrameRate(ProjektInfo* pi, double* rate);

// Snapping directions: down to the frame that holds the position, or up to
// the next frame boundary; a position on a boundary stays.
inline constexpr double kSnapDown = 0.0;
inline constexpr double kSnapUp = 1.0;
// The position on the frame grid of the project's video at its sample rate;
// the position itself without a project or a frame rate.
int32_t SnapToMediaFrames(ProjektInfo* pi, int32_t position, double direction);

// The source preview's In (Out) at the transport's position: the play start
// while something plays, else the preview position; In and Out are then put
// in order and the current preview file's cached points updated. False
// without an active preview and a source project.
bool SetSourcePreviewInFromTransport();
bool SetSourcePreviewOutFromTransport();
// The source preview's position to its Out point (JumpSourcePreviewToIn in
// transport_commands.h goes to the In point).
bool JumpSourcePreviewToOut();

// The main frame's In/Out commands: while a preview is active they act on
// the source preview; otherwise on the project's START (END) marker and its
// play cursor. An arrangement without the marker is left as it is.
void SetInPointAtCursor(ProjektInfo* pi);
void SetOutPointAtCursor(ProjektInfo* pi);
void GoToInPoint(ProjektInfo* pi);
void GoToOutPoint(ProjektInfo* pi);

// The description of a piece of media to insert.
inline constexpr uint32_t kTakeFirstColour = 0x323232;
inline constexpr uint32_t kTakeSecondColour = 0x006E0000;
struct TakeRecord {
    int32_t first;   // 0 by default
    int32_t length;  // samples
    int32_t in;      // samples
    int32_t out;     // samples
    uint32_t colours[2];
    char name[32];        // "Take" by default
    ProjektInfo* source;  // the project of the source project's own folder and file
    ProjektInfo* media;
};
// Zeroed, named "Take", length and Out the project's length, the default colours.
void InitTakeRecord(TakeRecord* take, ProjektInfo* pi);
// The take of the project's In and Out points. For an arrangement the media
// is its first video file object's, and In and Out are moved into that
// media's samples; false without a project, without a take or when an
// arrangement has no video file object.
bool FillTakeFromSourcePreview(TakeRecord* take, ProjektInfo* pi);
