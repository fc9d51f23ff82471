#pragma once
// Start-up hints ("Initializing vip templates..."): the splash window shows
// them once it exists; until then, and without a display, they go to the log.

using LoadingHintSink = void (*)(const char* text);

void ShowLoadingHint(const char* text, const char* file, int line, int flags);
// Installs the window that shows the hints (null: log only).
void SetLoadingHintSink(LoadingHintSink sink);
