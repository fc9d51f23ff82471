#pragma once
// Listening to a media file before importing it: the sound of a file that
// FFmpeg decodes plays through the preview play unit (preview kind 9), one
// file at a time; starting the file that is playing again stops it. Without
// a window layer a video file's pictures are not shown: its frames are read
// in step with the transport's preview timer and counted.

#include <cstdint>
#include <string>

struct PreviewFillRequest;

inline constexpr int32_t kFilePreviewKind = 9;

// Starts the preview of the file, or stops it when the file is the one
// previewing. False when the file cannot be played (nothing then runs).
bool StartDirectShowPreview(const std::string& path, void* user);
// Stops a running preview (play state 6 is broadcast).
void StopDirectShowPreview();
// The play unit's fill for preview kind 9: the next decoded samples, the
// rest of the buffer silent; false at the end of the sound or on a failure,
// which ends the preview.
bool FillDirectShowPreviewBuffer(PreviewFillRequest& request);
// The preview timer's call: a video preview reads its next frame; at the end
// of the pictures the preview stops.
void CheckDirectShowPreview();

// The running preview's state, for the transport's display.
bool IsDirectShowPreviewActive();
std::string DirectShowPreviewFile();
int64_t DirectShowPreviewFramesShown();
