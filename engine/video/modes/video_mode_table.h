#pragma once
// The video mode table: the kinds this program knows, in the order every
// list of modes follows (0 "VfW", 6 "D3dDraw", 4 "DShowOverlay",
// 3 "DShowVMR9", 5 "DShowDefaultRenderer"), with their display strings,
// their creators and their availability.

#include <cstdint>

#include "engine/video/modes/video_mode.h"

struct ProjektInfo;

// Makes a playback mode of the row's kind for a window (null lock).
using VideoModeCreator = HRESULT (*)(IQZVideoMode** out, HWND window, const RECT* rect, ProjektInfo* project,
                                     uint32_t flags);
using VideoModeAvailability = bool (*)();

struct VideoModeTableRow {
    int32_t kind;
    int32_t stringId;
    VideoModeCreator creator;
    VideoModeAvailability available;
    const char* name;
};

inline constexpr int kVideoModeTableRows = 5;
const VideoModeTableRow* VideoModeTable();
// The row of a kind, null outside the table.
const VideoModeTableRow* FindVideoModeRow(int32_t kind);
// The kind's name, "unknown" outside the table.
const char* VideoModeKindName(int32_t kind);
// The row's availability test; false outside the table. The tests of the
// overlay mixer and VMR9 rows run once a run: neither renderer exists on
// this system, and the first answer is logged and kept.
bool IsVideoModeAvailable(int32_t kind);

// Forgets the kept answers of the availability tests and of the hardware
// mixer lookup (tests of the once-a-run logging).
void ResetVideoModeRunState();
