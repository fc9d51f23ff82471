#pragma once
// Scene markers: SCENE cursor entries of a video file's media project that
// keep the histogram differences they were found with, so that whether one
// counts as a scene change is decided later against a sensitivity factor
// (the user moves a slider without detecting again).

#include <cstdint>

#include "model/records/marker_list_entry.h"

struct PlayListEntry;
struct ProjektInfo;

inline constexpr uint32_t kSceneFlagMaybeWrong = 0x02;
inline constexpr uint32_t kSceneFlagHighlighted = 0x04;
inline constexpr uint32_t kSceneFlagFrameNumber = 0x10;
// The value fields of markers found by the DV recording time: they pass any sensitivity.
inline constexpr int32_t kSceneValueAlways = 0x7FFFFFFF;

// The sensitivity the scene recognition dialog's slider sets while the dialog
// exists: each marker's factor is taken from it before it is tested.
class ISceneSensitivitySource {
public:
    virtual ~ISceneSensitivitySource() = default;
    virtual int32_t SliderPosition() = 0;  // 20..90
};
void SetSceneSensitivitySource(ISceneSensitivitySource* source);  // null: none (no dialog)
ISceneSensitivitySource* SceneSensitivitySource();

// Null for a null project or when the entry cannot be made.
MarkerListEntry* NewSceneMarker(ProjektInfo* pi, int32_t position, int32_t red, int32_t redMean, int32_t green,
                                int32_t greenMean, int32_t blue, int32_t blueMean, double threshold, int64_t frame,
                                uint32_t flags, int32_t extra);
// A copy of the marker's scene values at another position (or in another project).
MarkerListEntry* CopySceneMarker(ProjektInfo* pi, int32_t position, const MarkerListEntry* source);
bool IsSceneMarker(const MarkerListEntry* mle);
// At least two of the three differences exceed factor x the mean reference
// (at least 15). With the dialog open the factor comes from its slider first.
bool IsSceneChange(MarkerListEntry* mle);
// The marker's media position (frame number or milliseconds, snapped to a
// frame); turned into an arrangement position when the project is virtual
// and an object is given. A frame rate of 0 or less counts as 25.
int32_t GetSceneMarkerPosition(const MarkerListEntry* mle, ProjektInfo* pi, double frameRate,
                               const PlayListEntry* ple);
MarkerListEntry* FindSceneMarkerAfter(ProjektInfo* pi, int32_t position, double frameRate, const PlayListEntry* ple);
MarkerListEntry* FindPassingSceneMarkerAfter(ProjektInfo* pi, int32_t position, double frameRate,
                                             const PlayListEntry* ple);
MarkerListEntry* NextSceneMarker(MarkerListEntry* mle);
int32_t CountSceneMarkers(ProjektInfo* pi, int32_t from, int32_t to);
void DeleteSceneMarkersInRange(ProjektInfo* pi, int32_t from, int32_t to, bool redraw);
void SetSceneMarkerHighlight(ProjektInfo* pi, int32_t position, double frameRate, bool on);
bool HasSceneMarkers(ProjektInfo* pi);
bool ArrangementHasSceneMarkers(ProjektInfo* arrangement);

// Positions between an object's arrangement time and its media time.
int32_t ArrangementToMediaPos(const PlayListEntry* ple, int32_t position);
int32_t MediaToArrangementPos(const PlayListEntry* ple, int32_t position);
