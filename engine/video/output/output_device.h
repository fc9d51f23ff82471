#pragma once
// Output devices: where a draw paints for one draw. A device is the active
// video mode's window, or a window's device context and output rectangle
// (main preview, disc authoring preview, style wizard preview, a project's
// preview graphics window), with the monitor areas of a multicam project.

#include <cstdint>
#include <vector>

#include "engine/video/output/output_services.h"
#include "engine/video/frames/video_frame_format.h"

inline constexpr int32_t kDeviceVideoMode = 2;  // a video mode, or a program window
inline constexpr int32_t kDeviceMainPreview = 3;
inline constexpr int32_t kDeviceDiscPreview = 4;
inline constexpr int32_t kDeviceStyleWizard = 5;
inline constexpr int32_t kModeKindHardwareMixer = 6;
inline constexpr uint32_t kDeviceOwnsDC = 1;

struct VideoOutputDevice {
    IPreviewVideoMode* videoMode = nullptr;  // belongs to the output window services
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    int32_t modeKind = 0;
    RECT rect{};
    int32_t deviceType = 0;
    uint32_t flags = 0;
    std::vector<GUID> areas;  // monitor areas; empty for one picture
};

// The device that shows the project's video now (first match: disc
// authoring with a video mode, the disc preview, the main preview, the style
// wizard's preview, the project's preview graphics window). Null, traced,
// when none.
VideoOutputDevice* CreateVideoOutputDevicePtr(ProjektInfo* project);
// Releases the DC the device owns (failure traced) and frees the device.
void ReleaseVideoOutputDevice(VideoOutputDevice* device);
// The first monitor area, or null.
const GUID* GetFirstArea(const VideoOutputDevice* device);

// The format frames for the device are made in: RGB24 of the project's frame
// size for the device and the project's aspect ratio. Without a device the
// project's own frame size; cleared for a null project.
VideoFrameFormat GetOutputFormatForDevice(ProjektInfo* project, VideoOutputDevice* device);
// That format for the project's current device (a new record the caller
// deletes), or null when it is not valid.
VideoFrameFormat* GetOutputFormatForProject(ProjektInfo* project);
