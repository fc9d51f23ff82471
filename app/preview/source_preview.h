#pragma once
// The source preview: the project the source monitor shows (null: none),
// the time its pre-listening started (0: not set) and the main preview
// window's source-video flag; and the preview In, Out and position of a
// project: for an arrangement its START and END markers and its play
// cursor, for a media project points of its own kept here. A project that is
// not loaded gives 0 and changes nothing. User-interface thread only.

#include <cstdint>
#include <string>

struct ProjektInfo;

// The project while it is still a loaded project, else null.
ProjektInfo* GetPreviewSourceProject();
// True when the project is a loaded one (and then stored); null clears.
bool SetPreviewSourceProject(ProjektInfo* pi, uint32_t startTimeMs);
void ClearPreviewSourceProject();
// The media file in the source monitor: a project already open for the path,
// else a new media project of the file whose reader is opened with the
// program's preview quality for the source preview. Null (with the reason
// traced and the source preview unchanged) when the file cannot be opened.
ProjektInfo* OpenPreviewSourceProject(const std::string& path);
// The position a media preview shows next: one millisecond's worth of
// samples and one more after the position, or the position itself when that
// reaches the end of the project.
int32_t NextPreviewPosition(ProjektInfo* pi, int32_t position);
uint32_t GetPreListenStartTime();
bool GetMainWindowSourceVideo();
void SetMainWindowSourceVideo(bool on);
// Forgets the project, the start time and the flag, empties the pending
// preview file and asks the main frame for a refresh.
void EndSourcePreview();

// 0 for a null project (and for a media project without points); -1 for
// an arrangement without the marker.
int32_t GetPreviewInPoint(ProjektInfo* pi);
int32_t GetPreviewOutPoint(ProjektInfo* pi);
int32_t GetPreviewPosition(ProjektInfo* pi);
// The points snapped to the media's frames (In down, Out up; see
// SnapToMediaFrames in preview_points.h); each returns the previous point.
int32_t SetPreviewInPoint(ProjektInfo* pi, int32_t position);
int32_t SetPreviewOutPoint(ProjektInfo* pi, int32_t position);
// The points as given, without snapping (the file preview's remembered points).
int32_t StorePreviewInPoint(ProjektInfo* pi, int32_t position);
int32_t StorePreviewOutPoint(ProjektInfo* pi, int32_t position);
// Returns the previous position.
int32_t SetPreviewPosition(ProjektInfo* pi, int32_t position);
// The points of a media project that is closed are forgotten.
void ForgetPreviewPoints(ProjektInfo* pi);
