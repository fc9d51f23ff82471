/*
 * Passes a plug-in's progress calls to the status-bar functions, turning its plain numbers into a
 * caption and a flag.
 */
#include "engine/audio/host/access/work_simple_access.h"

#include "model/records/status_progress.h"

void CWorkSimpleAccess::OpenProgress(int64_t start, int64_t end, int32_t captionMode, int32_t index, int32_t count) {
    // Mode 2 or -1, say, gives an empty string, not null.
    const char* caption = captionMode == 0 ? "Creating noise sample..." : captionMode == 1 ? "Analyzing..." : "";
    OpenStatusProgressText(start, end, caption, index, count, 0);
}

void CWorkSimpleAccess::CloseProgress() { CloseStatusProgress(); }

void CWorkSimpleAccess::SetProgress(int64_t position, int32_t /*unused*/, int32_t finish) {
    SetStatusProgress(position, finish != 0);
}
