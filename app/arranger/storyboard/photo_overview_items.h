#pragma once
// The photo overview's logic, without windows: which objects of a movie's
// first track get a cell, the record each cell keeps of its object, keeping
// a list of cells in step with the track by changing only what differs, the
// cell size of a zoom step and how many cells fill a row, the thumbnail time
// of an object, and the markers and play cursor pulled back to the movie's
// end in the storyboard mode.
//
// The cells live in a list the caller owns (the overview's tree-list
// control, a plain list in tests and benchmarks) reached through
// IPhotoOverviewCells. User-interface thread.

#include <cstdint>

#include "platform/base/wintypes.h"

struct PlayListEntry;
struct ProjektInfo;

// A video (0x10) or picture (0x2000) object that is not a linked part, not a
// 3D effect and not kept out of the storyboard (ple_Flags5 0x40000000). Null
// and audio objects are not.
bool IsStoryboardObject(const PlayListEntry* object);

// What a cell knows of its object, compared to tell whether it must be
// filled again.
inline constexpr int kPhotoOverviewNameSize = 30;  // 29 bytes and the NUL
struct PhotoOverviewRecord {
    PlayListEntry* object = nullptr;
    char name[kPhotoOverviewNameSize] = {};
    int32_t startSample = 0;
    ProjektInfo* media = nullptr;
    uint32_t material = 0;
    int32_t start = -1;
    int32_t end = -1;
};
bool operator==(const PhotoOverviewRecord& a, const PhotoOverviewRecord& b);
// The record as the object holds it now (the name cut at a character
// boundary); an empty record for null.
void FillPhotoOverviewRecord(PhotoOverviewRecord* record, PlayListEntry* object);
// A cell's data word as its record: 0 and -1 are no record.
PhotoOverviewRecord* PhotoOverviewRecordOf(LPARAM data);
inline PlayListEntry* PhotoOverviewObjectOf(LPARAM data) {
    PhotoOverviewRecord* r = PhotoOverviewRecordOf(data);
    return r != nullptr ? r->object : nullptr;
}

// The cells, in order. A cell is an opaque non-null handle; the data word of
// a cell is its record (owned by the list: deleting a cell frees it).
class IPhotoOverviewCells {
public:
    virtual ~IPhotoOverviewCells() = default;
    virtual void* FirstCell() = 0;
    virtual void* NextCell(void* cell) = 0;
    virtual LPARAM CellData(void* cell) = 0;
    // A new cell for the object with a fresh record, after `after` (first
    // when null); null when it cannot be made.
    virtual void* InsertCell(PlayListEntry* object, void* after) = 0;
    // The cell's text follows its record's name (after the record changed).
    virtual void CellRecordChanged(void* cell) = 0;
    virtual void DeleteCell(void* cell) = 0;
    virtual bool CellSelected(void* cell) = 0;
    virtual void SelectCell(void* cell, bool selected) = 0;
};

// What one pass of SyncPhotoOverviewCells changed.
struct PhotoOverviewSyncCounts {
    int32_t refilled = 0;
    int32_t inserted = 0;
    int32_t deleted = 0;
    int32_t selectionChanged = 0;
    bool Changed() const { return refilled + inserted + deleted + selectionChanged > 0; }
};

// The cells follow the storyboard objects of the first track: a cell whose
// record differs from its object's is filled again, missing cells are
// appended, cells left over are deleted, and each cell's selection follows
// its object's (ple_Flags 0x1). Nothing without project or tracks.
PhotoOverviewSyncCounts SyncPhotoOverviewCells(ProjektInfo* pi, IPhotoOverviewCells& cells);
// Empties the list and makes one cell per storyboard object of the first
// track, in order; the number made.
int32_t RebuildPhotoOverviewCells(ProjektInfo* pi, IPhotoOverviewCells& cells);

// Zoom: step 1 .. maximum, cells of the base size at the default step,
// `minPercent` at step 1 and `maxPercent` at the maximum step.
struct PhotoOverviewZoom {
    int32_t step = 0;
    int32_t maxStep = 0;
    int32_t defaultStep = 0;
    int32_t minPercent = 0;
    int32_t maxPercent = 0;
    int32_t baseWidth = 100;
    int32_t baseHeight = 100;
};
// The cell size of the step in per cent of the base size (100 where the
// steps give no slope).
double PhotoOverviewZoomPercent(const PhotoOverviewZoom& zoom);
struct PhotoOverviewCellSize {
    int32_t width = 0;
    int32_t height = 0;
};
// The cell at the step's per cent: height rounded, width in the base's aspect.
PhotoOverviewCellSize PhotoOverviewBaseCell(const PhotoOverviewZoom& zoom);
// The width that makes the cells fill a row of the content width exactly
// (n cells with a 1-pixel gap); the width unchanged for a height of 0 or less.
int32_t FitPhotoOverviewCellWidth(int32_t width, int32_t height, int32_t contentWidth);

// The media time the object's cell shows (its start mapped into its media),
// in milliseconds of its media project; -1 without media.
int64_t PhotoOverviewThumbnailMs(const PlayListEntry* object);

// In the storyboard mode (a valid draw mode whose second word has 0x2, not
// the unused entry): pi_Size becomes the end of the last object, a separate
// play cursor beyond it goes to 0, START beyond it to 0 and END beyond it
// to it. False when the project is not in that mode.
bool AdjustProjectToStoryboard(ProjektInfo* pi);
