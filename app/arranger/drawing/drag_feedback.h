#pragma once
// What the arranger shows while an object is dragged or trimmed: a short
// text (the edited position, length or volume) in the position tooltip,
// the edited span marked in the ruler, and the video frame at the edited
// edge in the preview. User-interface thread only.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

enum DragFeedbackType : int {
    kFeedbackVolume = 0,
    kFeedbackStart = 1,
    kFeedbackEnd = 2,
    kFeedbackStartOffset = 3,
    kFeedbackEndOffset = 4,
    kFeedbackMove = 5,
};

// Flags of ShowDragFeedback.
inline constexpr uint32_t kFeedbackShowFrame = 0x1;
inline constexpr uint32_t kFeedbackRulerFlag = 0x2;
inline constexpr uint32_t kFeedbackOwnFrame = 0x4;

// The edit the drag runs, as the feedback tells them apart.
enum class DragFeedbackEdit { Move, Volume, TrimStart, RollStart, ContentDrag, TrimEnd, RollEnd, StartOffset, EndOffset };

// The feedback type of an edit.
int DragFeedbackTypeFor(DragFeedbackEdit edit);
// The text of a feedback type for the object ("S: ..", "E: ..", "V: .. dB"); empty above 5.
std::string FormatDragFeedbackText(ProjektInfo* pi, const PlayListEntry* object, int type);
// The same into a buffer (cut at its size); the length written.
inline constexpr size_t kDragFeedbackTextSize = 160;
size_t FormatDragFeedbackText(ProjektInfo* pi, const PlayListEntry* object, int type, char* text, size_t size);
// The volume in whole decibels as the feedback shows it (0 counts as 1).
int32_t FeedbackVolumeDecibels(int32_t volume);
// The position whose frame the type shows; -1 for none.
int32_t DragFeedbackFramePosition(ProjektInfo* pi, PlayListEntry* object, int type, uint32_t flags);

// The feedback of the edit: the type's text, ruler marks and frame.
void ShowDragFeedbackForMode(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, DragFeedbackEdit edit,
                             bool moved, uint32_t flags);
// Nothing while playing or for a type above 5.
void ShowDragFeedback(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, int type, uint32_t flags);
// The frame at the play cursor when it lies inside the object; false for a
// null argument, with the frame preview off or while playing.
bool ShowFrameAtCursorInObject(ProjektInfo* pi, PlayListEntry* object);

// The program's preview option word; bit 24 switches the frame preview while dragging on (default on).
inline constexpr uint32_t kPreviewFramesWhileDragging = 0x1000000;
uint32_t GetPreviewOptionWord();
void SetPreviewOptionWord(uint32_t word);
bool IsFramePreviewOff();

// What the feedback showed last (the feedback text buffer and the frame asked for).
struct DragFeedbackState {
    std::string text;
    int32_t framePosition = -1;
    int frames = 0;  // frames asked for since the last reset
};
const DragFeedbackState& LastDragFeedback();
void ResetDragFeedback();
