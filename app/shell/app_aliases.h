#pragma once
// The names other parts of the program use for the application's services,
// each an alias of the one function that does the work, so that no service
// exists twice under two names.

#include <unistd.h>

#include <cstddef>

#include "app/paths/working_folders.h"
#include "model/arrangement/sample_base.h"

// A free name for a temporary replay file (the working folders' GetTempReplayFileName).
inline bool MakeTempReplayName(char* buffer, size_t size, const char* extension) {
    return GetTempReplayFileName(buffer, size, extension);
}

// True on the user-interface thread, the one start-up stored in the root record
// (false before it did).
inline bool IsMainThread() {
    const SampleBase* root = GetSampleBase();
    return root != nullptr && root->sb_UiThreadId != 0 && root->sb_UiThreadId == static_cast<uint32_t>(::gettid());
}

// SetMenuAppearance, the menus' default look, is the skinned menus' own
// (gui/controls/skinned_menu.h).
