#pragma once
// Opening one file the user picked (media explorer double click, import,
// shortcut): project files become the movie, disc and movie projects are
// loaded, everything else goes into the current movie, through the current
// insert mode or, in the append mode, by the program's own rules ending in
// LoadFileAsObject. A file is only ever read as data: nothing is run or
// loaded as a module because of it, and its path never reaches a shell.
// User-interface thread only.

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Load flag of OpenFileByType: no usage count for disc and movie projects.
inline constexpr uint32_t kOpenNoUsageCount = 0x80000;

// path: at most 259 characters; track -1 or out of range: the file's own track.
void OpenFileByType(const char* path, int32_t track, uint32_t flags);
// 160 for a program effect clip or an effect file with a companion, else 32.
uint32_t GetRenderedEffectLoadFlags(const char* path);

