#pragma once
// Files dragged over the timeline: the handler shows where a file would
// land — a frame of the file's length (the big cursor) on the track under
// the pointer, its start snapped like an object edge and the file centred
// on the pointer as far as a twentieth of the visible span allows — and
// answers the track and position the drop inserts it at. The dragged path
// is kept whole, however long. Points are client coordinates of the window
// the project's views draw into. User-interface thread.

#include <cstdint>
#include <string>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/drawing/big_cursor.h"
#include "model/arrangement/view_rect.h"

struct ProjektInfo;

// The file's length in samples of the project: the sound pool's length
// adapted to the project when the pool knows the file, else the media's own
// duration read with FFmpeg at the project's rate; -1 when neither knows it.
int32_t DroppedFileLength(ProjektInfo* pi, const std::string& path);

// The sample where a file of `length` dropped at x of the track rectangle
// starts: the sample under x (kept inside the rectangle's range), unless
// exact moved left by the smaller of half the length and a twentieth of the
// visible span, snapped as an object edge; never below 0.
int32_t FileDropPositionAt(ProjektInfo* pi, const ViewRect* rect, int32_t length, int32_t x, bool exact);
// The frame of a file of `length` at `position` on the track rectangle: at
// most twice the rectangle's width (plus one pixel) wide.
RECT FileDropRect(ProjektInfo* pi, const ViewRect* rect, int32_t position, int32_t length);
// A file dropped at the point would land between two objects of the track
// under it (within five pixels): with an object before and one after it,
// the two next to each other unless the intelligent mouse mode is on.
bool WouldDropBetweenObjects(ProjektInfo* pi, POINT point, int32_t length, bool intelligentMode);
// The same in the program's mouse mode (the intelligent mode with the project's switch).
bool WouldDropBetweenObjects(ProjektInfo* pi, POINT point, int32_t length);

class CFileDropHandler final : public IArrangerDropHandler {
public:
    CFileDropHandler(std::string path, int32_t fileLength);
    ~CFileDropHandler() override = default;

    void ButtonDown(ProjektInfo* pi) override;
    void MouseMove(ProjektInfo* pi, UINT keys, POINT point) override;
    void ButtonUp(ProjektInfo* pi, const POINT* point) override;
    int32_t DestinationTrack() override { return insertTrack_; }
    int32_t InsertPosition(ArrangerHitRecord* record, POINT point) override;
    // A length above 0 up to the file's own is shown instead of it.
    bool SetDragLength(ProjektInfo* pi, int32_t length) override;

    // The length is read again for the project of the press (its rate).
    void MeasureOnPress() { measureOnPress_ = true; }

    // The track under the point becomes the insert track (-1 when none) and
    // its drop area the frame at the position; true when a track is there.
    bool UpdateInsertPosition(ProjektInfo* pi, POINT point);

    const std::string& Path() const { return path_; }
    int32_t Length() const { return lengthOverride_ > 0 ? lengthOverride_ : fileLength_; }
    int32_t DropPosition() const { return position_; }
    const RECT& DropArea() const { return area_; }

private:
    void Erase(ProjektInfo* pi);

    std::string path_;
    int32_t fileLength_;
    int32_t lengthOverride_ = -1;
    bool measureOnPress_ = false;
    int32_t insertTrack_ = -1;
    int32_t position_ = 0;
    RECT area_{-1, -1, -1, -1};
    ProjektInfo* project_ = nullptr;
    CBigCursor cursor_;
};

// The handler for files and the import's drop position, for the views (start-up).
void InstallFileDrops();
void UninstallFileDrops();
