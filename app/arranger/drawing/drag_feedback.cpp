#include "app/arranger/drawing/drag_feedback.h"

#include <cmath>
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

constexpr uint32_t kFeedbackMaterialTitle = 0x10000;

std::string FeedbackPosition(ProjektInfo* pi, int32_t position) { return FormatPositionText(pi, position, 0, false); }

uint32_t FeedbackMaterialOf(const PlayListEntry* object) {
    return object != nullptr && object->ple_SampleInfo != nullptr ? object->ple_SampleInfo->si_Flags : 0;
}

void AskFeedbackFrame(ProjektInfo* pi, int32_t position) {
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
        case DragFeedbackEdit::Move: break;
    }
    return kFeedbackMove;
}

int32_t FeedbackVolumeDecibels(int32_t volume) {
    const double v = volume <= 0 ? 1.0 : static_cast<double>(volume);
    return static_cast<int32_t>(-20.0 * std::log10(65536.0 / v));
}

std::string FormatDragFeedbackText(ProjektInfo* pi, const PlayListEntry* o, int type) {
    if (o == nullptr) return {};
    switch (type) {
        case kFeedbackVolume: {
            char db[32];
            std::snprintf(db, sizeof db, "%ld dB", static_cast<long>(FeedbackVolumeDecibels(o->ple_Volume)));
            return std::string("V: ") + db;
        }
        case kFeedbackStart: return "S: " + FeedbackPosition(pi, o->ple_StartZeit);
        case kFeedbackEnd: return "E: " + FeedbackPosition(pi, o->ple_EndZeit);
        case kFeedbackStartOffset: return "SO: " + FeedbackPosition(pi, o->ple_StartOffset);
        case kFeedbackEndOffset: return "EO: " + FeedbackPosition(pi, o->ple_EndOffset);
        case kFeedbackMove:
            if (o->ple_HotOffset != 0)
                return "S: " + FeedbackPosition(pi, o->ple_StartZeit) + " X: " +
                       FeedbackPosition(pi, GetObjectHotPointPosition(o)) + " E: " + FeedbackPosition(pi, o->ple_EndZeit);
            return "S: " + FeedbackPosition(pi, o->ple_StartZeit) + " E: " + FeedbackPosition(pi, o->ple_EndZeit);
        default: return {};
    }
}

int32_t DragFeedbackFramePosition(ProjektInfo* pi, PlayListEntry* o, int type, uint32_t flags) {
    if (o == nullptr) return -1;
    // Just before the end: one millisecond and one sample less.
    auto beforeEnd = [&] {
        const auto ms = static_cast<int32_t>(MillisecondsToSamplesOrZero(pi, 1.0));
        return std::max<int32_t>(o->ple_StartZeit, o->ple_EndZeit - ms - 1);
    };
    switch (type) {
        case kFeedbackVolume: return GetObjectInnerStart(o);
        case kFeedbackStart: return o->ple_StartZeit;
        case kFeedbackEnd: return beforeEnd();
        case kFeedbackStartOffset: return o->ple_StartZeit + o->ple_StartOffset;
        case kFeedbackEndOffset: return o->ple_EndOffset == 0 ? beforeEnd() : o->ple_EndZeit - o->ple_EndOffset;
        case kFeedbackMove:
            if ((flags & kFeedbackShowFrame) == 0 || (pi != nullptr && pi->pi_MulticamState != nullptr)) return -1;
            if ((FeedbackMaterialOf(o) & kFeedbackMaterialTitle) != 0) return o->ple_StartZeit + (o->ple_EndZeit - o->ple_StartZeit) / 2;
            return o->ple_StartZeit;
        default: return -1;
    }
}

void ShowDragFeedbackForMode(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, DragFeedbackEdit edit,
                             bool moved, uint32_t flags) {
    const int type = DragFeedbackTypeFor(edit);
    if (type < kFeedbackMove || moved) flags |= kFeedbackShowFrame;
    ShowDragFeedback(pi, track, object, type, flags);
}

void ShowDragFeedback(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, int type, uint32_t flags) {
    (void)track;
    if (pi == nullptr || object == nullptr || type < 0 || type > kFeedbackMove) return;
    if (IsPlaying(pi, 0)) return;
    g_feedback.text = FormatDragFeedbackText(pi, object, type);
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
        default:
            ShowObjectMoveTooltipText(pi, object->ple_StartZeit, g_feedback.text);
            break;
    }
    if (type < kFeedbackMove) {
        if (ShowFrameAtCursorInObject(pi, object)) return;
        if (!IsFramePreviewOff()) AskFeedbackFrame(pi, DragFeedbackFramePosition(pi, object, type, flags | kFeedbackShowFrame));
        return;
    }
    if (!IsFramePreviewOff()) AskFeedbackFrame(pi, DragFeedbackFramePosition(pi, object, type, flags));
}

bool ShowFrameAtCursorInObject(ProjektInfo* pi, PlayListEntry* object) {
    if (pi == nullptr || object == nullptr || IsFramePreviewOff() || IsPlaying(pi, 0)) return false;
    const int32_t cursor = GetPlayCursorPosition(pi);
    if (cursor < object->ple_StartZeit || cursor >= object->ple_EndZeit) return false;
    AskFeedbackFrame(pi, cursor);
    return true;
}
