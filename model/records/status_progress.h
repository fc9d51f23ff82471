#pragma once
// The status-bar progress of long operations: a range, a caption and an
// optional remaining-time estimate, opened, advanced and closed by the
// operations and shown by the status bar (status_progress_ui.h). One global
// progress record serves every call that names no record; a caller may bind
// the progress to its own record instead. The progress belongs to the
// user-interface thread.

#include <cstdint>
#include <string>

// The progress fields of a record (a sample pointer can carry them).
struct StatusProgressFields {
    int64_t vp_ProgStart = 0;
    int64_t vp_ProgEnd = 0;
    int64_t vp_ProgPos = 0;
    int32_t vp_ShowProgress = 0;
};

// Caption modes.
inline constexpr int32_t kProgressPlainCaption = 0;
inline constexpr int32_t kProgressRemainingTime = 1;  // "<caption>, remaining time: hh:mm:ss"
inline constexpr int32_t kProgressIndexOfCount = 2;   // "<caption> <index> of <count>"

// The global record.
StatusProgressFields& StatusProgressRecord();
bool IsStatusProgressOpen();

// Opening: the open flag, start, position and end set, the caption (from the
// string table for the Id forms) shown by the status bar with its mode.
void OpenStatusProgress(int64_t start, int64_t end, long captionId, int32_t index, int32_t count, int32_t mode);
void OpenStatusProgressById(StatusProgressFields* record, int64_t start, int64_t end, long captionId,
                            int32_t index, int32_t count, int32_t mode);
void OpenStatusProgressText(int64_t start, int64_t end, const std::string& caption, int32_t index,
                            int32_t count, int32_t mode);
// Moves the progress: a value of 0 or more is the new position, a negative
// one advances by its magnitude; the position never passes the end. With
// pump, pending paint messages go first. Nothing while no progress is open.
void SetStatusProgress(int64_t value, bool pump = false);
void CloseStatusProgress();
void PumpPaintMessages();

// The caption a mode shows: mode 2 adds "index of count" when count is
// positive and not below index; others show the caption alone.
std::string StatusProgressCaption(const std::string& caption, int32_t index, int32_t count, int32_t mode);
// Mode 1's caption after `elapsedSeconds` from start to position.
std::string RemainingTimeCaption(const std::string& caption, double elapsedSeconds, int64_t start, int64_t end,
                                 int64_t position);

// The class text of a file size in kilobytes ("01 0K-3K" ... "19 >9G").
std::string FormatSizeClass(int64_t kilobytes);
