/*
 * Shows the user what a drag is changing: a short text in a tooltip, marks in the ruler and, if
 * the option allows, a video frame. An edit kind becomes a feedback type, and ShowDragFeedback
 * uses that type to choose the text, the marks and the frame position. The last text and requested
 * frame stay in g_feedback, where LastDragFeedback exposes them. Nothing is shown during playback.
 */
#include "app/arranger/drawing/drag_feedback.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "app/arranger/drawing/object_move_marks.h"
#include "engine/video/output/threaded_drawer.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/records/sample_memory_playback.h"
#include "model/timecode/position_text.h"
#include "model/timecode/time_units.h"

namespace {

uint32_t g_previewOptions = kPreviewFramesWhileDragging;
DragFeedbackState g_feedback;
char g_feedbackText[kDragFeedbackTextSize];

constexpr uint32_t kFeedbackMaterialTitle = 0x10000;

// An object without material yields 0, so flag tests on the result simply fail.
uint32_t FeedbackMaterialOf(const PlayListEntry* object) {
    return object != nullptr && object->ple_SampleInfo != nullptr ? object->ple_SampleInfo->si_Flags : 0;
}

void AskFeedbackFrame(ProjektInfo* pi, int32_t position) {
    // A negative position means that no frame is wanted; it leaves the recorded position and count
    // untouched.
    if (position < 0) return;
    g_feedback.framePosition = position;
    ++g_feedback.frames;
    // The preview draws it when it has a window; without one nothing shows.
    DrawRealTimeFrame(pi, position, 0);
}

}  // namespace

uint32_t GetPreviewOptionWord() { return g_previewOptions; }
void SetPreviewOptionWord(uint32_t word) { g_previewOptions = word; }
bool IsFramePreviewOff() { return (g_previewOptions & kPreviewFramesWhileDragging) == 0; }

const DragFeedbackState& LastDragFeedback() { return g_feedback; }
void ResetDragFeedback() { g_feedback = DragFeedbackState{}; }

int DragFeedbackTypeFor(DragFeedbackEdit edit) {
    switch (edit) {
        case DragFeedbackEdit::Volume: return kFeedbackVolume;
        case DragFeedbackEdit::TrimStart:
        case DragFeedbackEdit::ContentDrag:
        case DragFeedbackEdit::RollStart: return kFeedbackStart;
        case DragFeedbackEdit::TrimEnd:
        case DragFeedbackEdit::RollEnd: return kFeedbackEnd;
        case DragFeedbackEdit::StartOffset: return kFeedbackStartOffset;
        case DragFeedbackEdit::EndOffset: return kFeedbackEndOffset;
        // Move leaves the switch for the return below, which also gives any value outside the
        // enumeration a defined type.
        case DragFeedbackEdit::Move: break;
    }
    return kFeedbackMove;
}

int32_t FeedbackVolumeDecibels(int32_t volume) {
    // 65536 is 0 dB. Zero or less counts as 1, which keeps the division and logarithm finite and
    // gives -96 dB. The cast cuts towards zero: 32768 is about -6.02 and shows as -6.
    const double v = volume <= 0 ? 1.0 : static_cast<double>(volume);
    return static_cast<int32_t>(-20.0 * std::log10(65536.0 / v));
}

size_t FormatDragFeedbackText(ProjektInfo* pi, const PlayListEntry* o, int type, char* text, size_t size) {
    if (text == nullptr || size == 0) return 0;
    // Emptied before the object is checked, so a null object or an unknown type still leaves a
    // valid, empty string.
    text[0] = '\0';
    if (o == nullptr) return 0;
    // Three buffers, because the move text passes up to three positions to one snprintf call and
    // each must stay intact until it returns.
    char a[48], b[48], c[48];
    auto pos = [pi](int32_t p, char* out) {
        FormatPositionText(pi, p, out, 48, 0, false);
        return out;
    };
    int n = 0;
    switch (type) {
        case kFeedbackVolume:
            n = std::snprintf(text, size, "V: %ld dB", static_cast<long>(FeedbackVolumeDecibels(o->ple_Volume)));
            break;
        case kFeedbackStart: n = std::snprintf(text, size, "S: %s", pos(o->ple_StartZeit, a)); break;
        case kFeedbackEnd: n = std::snprintf(text, size, "E: %s", pos(o->ple_EndZeit, a)); break;
        case kFeedbackStartOffset: n = std::snprintf(text, size, "SO: %s", pos(o->ple_StartOffset, a)); break;
        case kFeedbackEndOffset: n = std::snprintf(text, size, "EO: %s", pos(o->ple_EndOffset, a)); break;
        case kFeedbackMove:
            // The hot point is named only when it is set apart from the object's start.
            if (o->ple_HotOffset != 0)
                n = std::snprintf(text, size, "S: %s X: %s E: %s", pos(o->ple_StartZeit, a),
                                  pos(GetObjectHotPointPosition(o), b), pos(o->ple_EndZeit, c));
            else
                n = std::snprintf(text, size, "S: %s E: %s", pos(o->ple_StartZeit, a), pos(o->ple_EndZeit, b));
            break;
        default: return 0;
    }
    // snprintf returns the length the full text would have had. If 12 characters were needed and
    // size is 8, the result is 7, the number actually stored; size is not 0 here.
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
}

std::string FormatDragFeedbackText(ProjektInfo* pi, const PlayListEntry* o, int type) {
    char text[kDragFeedbackTextSize];
    FormatDragFeedbackText(pi, o, type, text, sizeof text);
    return text;
}

int32_t DragFeedbackFramePosition(ProjektInfo* pi, PlayListEntry* o, int type, uint32_t flags) {
    if (o == nullptr) return -1;
    // Just before the end: one millisecond and one sample less.
    auto beforeEnd = [&] {
        const auto ms = static_cast<int32_t>(MillisecondsToSamplesOrZero(pi, 1.0));
        // The maximum keeps very short objects from giving a position before their start. If a
        // millisecond is 48 samples, an end at 96000 gives 95951.
        return std::max<int32_t>(o->ple_StartZeit, o->ple_EndZeit - ms - 1);
    };
    switch (type) {
        case kFeedbackVolume: return GetObjectInnerStart(o);
        case kFeedbackStart: return o->ple_StartZeit;
        case kFeedbackEnd: return beforeEnd();
        case kFeedbackStartOffset: return o->ple_StartZeit + o->ple_StartOffset;
        // With no end offset the sum would be the end itself, which is already outside the object,
        // so the position just before it is used.
        case kFeedbackEndOffset: return o->ple_EndOffset == 0 ? beforeEnd() : o->ple_EndZeit - o->ple_EndOffset;
        case kFeedbackMove:
            // A move wants a frame only when the caller set the flag, and not while the project
            // has a multicam state.
            if ((flags & kFeedbackShowFrame) == 0 || (pi != nullptr && pi->pi_MulticamState != nullptr)) return -1;
            // A title is shown at its middle: from 1000 to 5000 that is 3000. Adding half the
            // length to the start avoids summing two large positions.
            if ((FeedbackMaterialOf(o) & kFeedbackMaterialTitle) != 0) return o->ple_StartZeit + (o->ple_EndZeit - o->ple_StartZeit) / 2;
            return o->ple_StartZeit;
        default: return -1;
    }
}

void ShowDragFeedbackForMode(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, DragFeedbackEdit edit,
                             bool moved, uint32_t flags) {
    const int type = DragFeedbackTypeFor(edit);
    // A plain move gets its frame only once the object has really moved; the other edits always
    // ask for one.
    if (type < kFeedbackMove || moved) flags |= kFeedbackShowFrame;
    ShowDragFeedback(pi, track, object, type, flags);
}

void ShowDragFeedback(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, int type, uint32_t flags) {
    (void)track;
    // The range test and the comparisons with kFeedbackMove below rely on it being the highest
    // type.
    if (pi == nullptr || object == nullptr || type < 0 || type > kFeedbackMove) return;
    // Returning here leaves the previous text and frame in g_feedback.
    if (IsPlaying(pi, 0)) return;
    // Into the kept buffer: a drag's motion allocates no text.
    FormatDragFeedbackText(pi, object, type, g_feedbackText, sizeof g_feedbackText);
    g_feedback.text.assign(g_feedbackText);
    // The ruler marks the edited edges; the tooltip shows the text at the first.
    switch (type) {
        case kFeedbackVolume:
        case kFeedbackStart:
            DrawObjectBorderMarks(pi, object->ple_StartZeit, -1, false);
            ShowObjectMoveTooltipText(pi, object->ple_StartZeit, g_feedback.text);
            break;
        case kFeedbackEnd:
            DrawObjectBorderMarks(pi, object->ple_EndZeit, -1, false);
            ShowObjectMoveTooltipText(pi, object->ple_EndZeit, g_feedback.text);
            break;
        case kFeedbackMove:
            DrawObjectBorderMarks(pi, object->ple_StartZeit, object->ple_EndZeit, false);
            ShowObjectMoveTooltipText(pi, object->ple_StartZeit, g_feedback.text);
            break;
        // The two offset types set no ruler marks, and their text appears at the object's start.
        default:
            ShowObjectMoveTooltipText(pi, object->ple_StartZeit, g_feedback.text);
            break;
    }
    if (type < kFeedbackMove) {
        // A play cursor inside the object takes precedence over the edited edge. True means that
        // its frame has already been requested, so a second request is skipped.
        if (ShowFrameAtCursorInObject(pi, object)) return;
        // The option is tested again because the call above also returns false when previews are
        // off.
        if (!IsFramePreviewOff()) AskFeedbackFrame(pi, DragFeedbackFramePosition(pi, object, type, flags | kFeedbackShowFrame));
        return;
    }
    // For a move the position may be -1, which AskFeedbackFrame ignores.
    if (!IsFramePreviewOff()) AskFeedbackFrame(pi, DragFeedbackFramePosition(pi, object, type, flags));
}

bool ShowFrameAtCursorInObject(ProjektInfo* pi, PlayListEntry* object) {
    if (pi == nullptr || object == nullptr || IsFramePreviewOff() || IsPlaying(pi, 0)) return false;
    const int32_t cursor = GetPlayCursorPosition(pi);
    // The start belongs to the object and the end does not: for 1000 to 2000 a cursor at 1000
    // counts, one at 2000 does not.
    if (cursor < object->ple_StartZeit || cursor >= object->ple_EndZeit) return false;
    AskFeedbackFrame(pi, cursor);
    return true;
}
