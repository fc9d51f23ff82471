// Files dragged over the timeline (see the header).

#include "app/arranger/mouse/file_drop_handler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/arranger/editing/snap_positions.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_hit_tests.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object_services.h"
#include "model/objects/drop_neighbours.h"
#include "model/records/project_services.h"
#include "model/views/mouse_mode.h"
#include "platform/media/media_probe.h"

namespace {

// Object edges and the grid: the snap request of a dragged media file.
constexpr uint32_t kFileDropSnapRequest = 31;
constexpr int32_t kNeighbourPixels = 5;

// A null project, or one whose pi_Periods is not positive, falls back to the default sample rate,
// so the conversion from duration to samples does not collapse to 0.
int32_t ProjectRate(ProjektInfo* pi) { return pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : GetDefaultSampleRate(); }

// The length is measured here against the current project, but the press may come in a project
// with another rate, so the handler is told to measure again then. Only a negative length refuses
// the file; a length of 0 still gets a handler.
IArrangerDropHandler* CreateFileHandler(const std::string& file) {
    if (file.empty()) return nullptr;
    const int32_t length = DroppedFileLength(ProjectServices().GetCurrentPI(), file);
    if (length < 0) {
        TraceLine("Arranger: '%s' is not placed on the timeline: its length is not known\n", file.c_str());
        return nullptr;
    }
    auto* handler = new CFileDropHandler(file, length);
    handler->MeasureOnPress();
    return handler;
}

// An unknown length (-1) becomes 0 here, which takes away the centring shift: the file then starts
// at the snapped sample under the pointer.
int32_t ImportDropPosition(ProjektInfo* pi, ArrangerHitRecord* record, const std::string& file, POINT point) {
    const auto* rect = reinterpret_cast<const ViewRect*>(record);
    if (pi == nullptr || rect == nullptr) return 0;
    return FileDropPositionAt(pi, rect, std::max(0, DroppedFileLength(pi, file)), point.x, false);
}

const ArrangerFileDrops kFileDrops{&CreateFileHandler, &ImportDropPosition};

}  // namespace

int32_t DroppedFileLength(ProjektInfo* pi, const std::string& path) {
    // A pool length of 0 counts as known; only a negative answer leads on to probing the media.
    const int32_t pooled = LoadFileServices().GetAdaptedSoundFileLength(pi, path.c_str());
    if (pooled >= 0) return pooled;
    plat::media::MediaInfo info;
    if (plat::media::Probe(path, info) || info.durationMicros <= 0) return -1;
    // For example, 2500000 microseconds at 44100 Hz give 110250 samples. The product is formed in
    // double and capped before rounding, so a very long file cannot overflow the 32-bit result.
    const double samples = static_cast<double>(info.durationMicros) * ProjectRate(pi) / 1e6;
    return samples >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(std::lround(samples));
}

int32_t FileDropPositionAt(ProjektInfo* pi, const ViewRect* rect, int32_t length, int32_t x, bool exact) {
    if (rect == nullptr) return 0;
    int64_t p = ClampedPixelToSampleInView(x, rect, pi);
    if (!exact) {
        const int64_t span = static_cast<int64_t>(rect->EndSample) - rect->StartSample;
        // With 100000 samples visible, a file of 30000 moves left by min(15000, 5000) = 5000,
        // while one of 4000 moves by 2000 and is truly centred.
        p -= std::min<int64_t>(std::max(0, length) / 2, std::max<int64_t>(0, span / 20));
    }
    const double snapped = SnapPositionByDefault(pi, rect, static_cast<double>(p), 0.5, kFileDropSnapRequest);
    // Rounds to the nearest sample and clamps before the cast, because converting an out-of-range
    // double to an integer is undefined. The shift can push a start near the beginning below 0,
    // hence the outer max.
    return std::max<int32_t>(0, static_cast<int32_t>(std::clamp<double>(std::floor(snapped + 0.5), INT32_MIN, INT32_MAX)));
}

RECT FileDropRect(ProjektInfo* pi, const ViewRect* rect, int32_t position, int32_t length) {
    if (rect == nullptr) return RECT{-1, -1, -1, -1};
    const int64_t end = std::min<int64_t>(INT32_MAX, static_cast<int64_t>(position) + std::max(0, length));
    const int32_t x0 = SampleToPixelInView(position, rect, pi);
    const int32_t x1 = SampleToPixelInView(static_cast<int32_t>(end), rect, pi);
    // With a width of 800, x0 = 100 and x1 = 5000, the span of 4900 exceeds 1600, so right becomes
    // 1701.
    const int32_t right = (x1 - x0 > 2 * rect->Width ? x0 + 2 * rect->Width : x1) + 1;
    return RECT{x0, rect->Top, right, rect->Top + rect->Height};
}

bool WouldDropBetweenObjects(ProjektInfo* pi, POINT point, int32_t length, bool intelligentMode) {
    SampleInfo* track = nullptr;
    const ViewRect* rect = ::HitTestTrack(pi, point.x, point.y, &track);
    if (rect == nullptr || track == nullptr) return false;
    // Uses the same position rule as the handler's own frame, so the answer fits the place where
    // the frame is shown.
    const int32_t position = FileDropPositionAt(pi, rect, length, point.x, false);
    const int64_t span = static_cast<int64_t>(rect->EndSample) - rect->StartSample;
    // Converts the pixel distance to samples at the current zoom: 96000 visible samples on 960
    // pixels make 5 pixels 500 samples. A rectangle without width gives 0 instead of a division by
    // zero.
    const int32_t tolerance =
        rect->Width > 0 ? static_cast<int32_t>(std::min<int64_t>(INT32_MAX, span * kNeighbourPixels / rect->Width)) : 0;
    const int64_t end = std::min<int64_t>(INT32_MAX, static_cast<int64_t>(position) + std::max(0, length));
    const DropNeighbours n = FindDropNeighbours(track, position, static_cast<int32_t>(end), tolerance);
    return n.before != nullptr && n.after != nullptr && (intelligentMode || n.adjacent);
}

bool WouldDropBetweenObjects(ProjektInfo* pi, POINT point, int32_t length) {
    return WouldDropBetweenObjects(pi, point, length, IsMouseModeCommandChecked(kMouseCommandIntelligent, pi));
}

CFileDropHandler::CFileDropHandler(std::string path, int32_t fileLength)
    : path_(std::move(path)), fileLength_(fileLength) {}

void CFileDropHandler::ButtonDown(ProjektInfo* pi) {
    project_ = pi;
    if (!measureOnPress_ || pi == nullptr) return;
    const int32_t length = DroppedFileLength(pi, path_);
    // If the new measurement fails, the length given at construction stays in use.
    if (length >= 0) fileLength_ = length;
}

void CFileDropHandler::MouseMove(ProjektInfo* pi, UINT, POINT point) {
    UpdateInsertPosition(pi, point);
    // Remembered because InsertPosition is given no project and needs one for its conversion and
    // snapping.
    project_ = pi;
}

// Without a point, the track and position of the last move stand. Erase removes only the frame, so
// both can still be asked for after the release.
void CFileDropHandler::ButtonUp(ProjektInfo* pi, const POINT* point) {
    if (point != nullptr) UpdateInsertPosition(pi, *point);
    Erase(pi);
    project_ = pi;
}

int32_t CFileDropHandler::InsertPosition(ArrangerHitRecord* record, POINT point) {
    const auto* rect = reinterpret_cast<const ViewRect*>(record);
    if (rect == nullptr) return -1;
    return FileDropPositionAt(project_, rect, Length(), point.x, false);
}

bool CFileDropHandler::SetDragLength(ProjektInfo*, int32_t length) {
    // 0 is what a drag of files without a length of its own passes: the file's length stays.
    if (length <= 0 || length > fileLength_) return false;
    lengthOverride_ = length;
    return true;
}

bool CFileDropHandler::UpdateInsertPosition(ProjektInfo* pi, POINT point) {
    SampleInfo* track = nullptr;
    const ViewRect* rect = pi != nullptr ? ::HitTestTrack(pi, point.x, point.y, &track) : nullptr;
    if (rect == nullptr) {
        // Off the tracks nothing would land: a drop there places nothing.
        Erase(pi);
        insertTrack_ = -1;
        position_ = 0;
        return false;
    }
    position_ = FileDropPositionAt(pi, rect, Length(), point.x, false);
    const int32_t index = HitTestTrackIndex(pi, point.x, point.y);
    if (index != insertTrack_) {
        Erase(pi);
        insertTrack_ = index;
    }
    // Set after the possible Erase above, which resets area_ to -1.
    area_ = FileDropRect(pi, rect, position_, Length());
    cursor_.DrawInView(pi, area_.left, area_.top, area_.right, area_.bottom);
    return true;
}

void CFileDropHandler::Erase(ProjektInfo* pi) {
    if (cursor_.IsShown() && pi != nullptr) cursor_.EraseInView(pi);
    area_ = RECT{-1, -1, -1, -1};
}

// kFileDrops has static storage, so the registered pointer stays valid until UninstallFileDrops
// clears it.
void InstallFileDrops() { SetArrangerFileDrops(&kFileDrops); }
void UninstallFileDrops() { SetArrangerFileDrops(nullptr); }
