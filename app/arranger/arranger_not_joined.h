#pragma once
// The one log line an arranger seam's default writes the first time one of
// its operations is asked for: "<area>: <what> is not available in this
// build yet", once per area and operation. Any thread.

void NoteArrangerNotJoined(const char* area, const char* what);
