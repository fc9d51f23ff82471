// The photo overview's logic (see the header).

#include "app/arranger/storyboard/photo_overview_items.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "app/arranger/draw_mode_table.h"
#include "core/memory/node_list.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/marker_list_entry.h"
#include "model/timecode/time_units.h"
#include "platform/text/utf8.h"

namespace {

// Turns the first track's objects into overview cells and computes the cells' geometry and
// thumbnail times. One predicate decides which objects count, and both the incremental pass and
// the full rebuild walk the track through it, so they agree on the cells. Records are compared
// with the live objects so that an unchanged cell costs no refill. The zoom functions chain: per
// cent, then base cell, then the width fitted to the row. The last function pulls the movie's
// length, markers and play cursor back to its objects' end.
constexpr uint32_t kOverviewMaterial = SI_FLAG_VIDEO | SI_FLAG_PICTURE;
constexpr uint32_t kKeptOutMaterial = 0x12010;  // video, picture, title
constexpr uint32_t kOverviewMarkerMoveQuiet = MCE_NO_MARKER_REDRAW | MCE_NO_PREVIEW;

uint32_t OverviewMaterialOf(const PlayListEntry* o) {
    return o->ple_SampleInfo != nullptr ? o->ple_SampleInfo->si_Flags : 0;
}

SampleInfo* OverviewFirstTrack(ProjektInfo* pi) {
    return pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr;
}

PlayListEntry* NextOverviewObject(PlayListEntry* o) {
    while (o != nullptr && !IsStoryboardObject(o)) o = ListNextAs(o);
    return o;
}

void DeleteCellsFrom(IPhotoOverviewCells& cells, void* cell, PhotoOverviewSyncCounts& counts) {
    while (cell != nullptr) {
        // The successor is read first because the handle is gone once its cell is deleted.
        void* next = cells.NextCell(cell);
        cells.DeleteCell(cell);
        ++counts.deleted;
        cell = next;
    }
}

}  // namespace

bool IsStoryboardObject(const PlayListEntry* object) {
    if (object == nullptr || (object->ple_Flags2 & PLE2_LINKED_PART) != 0) return false;
    const uint32_t material = OverviewMaterialOf(object);
    if ((material & SI_FLAG_3D_EFFECT) != 0) return false;
    // The keep-out flag counts only for material in this mask; the last test still demands video
    // or picture, so a title without either gets no cell.
    if ((material & kKeptOutMaterial) != 0 && (object->ple_Flags5 & PLE5_NOT_IN_STORYBOARD) != 0) return false;
    return (material & kOverviewMaterial) != 0;
}

bool operator==(const PhotoOverviewRecord& a, const PhotoOverviewRecord& b) {
    return a.object == b.object && std::strcmp(a.name, b.name) == 0 && a.startSample == b.startSample &&
           a.media == b.media && a.material == b.material && a.start == b.start && a.end == b.end;
}

void FillPhotoOverviewRecord(PhotoOverviewRecord* record, PlayListEntry* object) {
    if (record == nullptr) return;
    *record = PhotoOverviewRecord{};
    if (object == nullptr) return;
    record->object = object;
    // The length is bounded by the array, so a name that fills it without a NUL is not read past
    // its end.
    const std::string_view name(object->ple_Name, strnlen(object->ple_Name, sizeof object->ple_Name));
    // At most 29 bytes are kept, which leaves room for the NUL. A two-byte character that would
    // straddle bytes 29 and 30 is dropped whole, giving a cut at 28.
    const size_t cut = plat::Utf8CutPoint(name, kPhotoOverviewNameSize - 1);
    std::memcpy(record->name, name.data(), cut);
    record->name[cut] = '\0';
    record->startSample = object->ple_StartSample;
    record->media = object->ple_Projekt;
    record->material = OverviewMaterialOf(object);
    record->start = object->ple_StartZeit;
    record->end = object->ple_EndZeit;
}

namespace {

// Whether the record still holds what the object holds, without making a
// fresh record (the pass runs before every paint, over every cell).
bool RecordHolds(const PhotoOverviewRecord& r, PlayListEntry* o) {
    if (r.object != o || r.startSample != o->ple_StartSample || r.media != o->ple_Projekt ||
        r.material != OverviewMaterialOf(o) || r.start != o->ple_StartZeit || r.end != o->ple_EndZeit)
        return false;
    const size_t length = strnlen(o->ple_Name, sizeof o->ple_Name);
    // A name below 29 bytes was stored uncut and can be compared directly. The NUL test catches a
    // longer stored name: "Clip 2" in the record matches the object's "Clip" for four bytes but
    // has a space where the NUL must be.
    if (length < kPhotoOverviewNameSize - 1) return std::memcmp(r.name, o->ple_Name, length) == 0 && r.name[length] == '\0';
    PhotoOverviewRecord fresh;  // a long name: compared as cut
    FillPhotoOverviewRecord(&fresh, o);
    return std::strcmp(r.name, fresh.name) == 0;
}

}  // namespace

PhotoOverviewRecord* PhotoOverviewRecordOf(LPARAM data) {
    if (data == 0 || data == static_cast<LPARAM>(-1)) return nullptr;
    return reinterpret_cast<PhotoOverviewRecord*>(data);
}

// Cells and objects are paired by position, not by identity. With cells A, B, C and objects A, C
// the second cell is refilled with C and the third deleted, so one removal in the middle of a long
// track refills the cells behind it.
PhotoOverviewSyncCounts SyncPhotoOverviewCells(ProjektInfo* pi, IPhotoOverviewCells& cells) {
    PhotoOverviewSyncCounts counts;
    SampleInfo* track = OverviewFirstTrack(pi);
    // Without a track the existing cells stay as they are, unlike in RebuildPhotoOverviewCells,
    // which empties the list first.
    if (track == nullptr) return counts;
    void* cell = cells.FirstCell();
    void* last = nullptr;
    for (PlayListEntry* o = NextOverviewObject(ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList));
         o != nullptr; o = NextOverviewObject(ListNextAs(o))) {
        void* here = cell;
        if (here != nullptr) {
            // Advance now, since this cell may be deleted below.
            cell = cells.NextCell(here);
            PhotoOverviewRecord* record = PhotoOverviewRecordOf(cells.CellData(here));
            if (record == nullptr) {
                // A cell without a record is not one of ours: put a fresh one in its place.
                void* made = cells.InsertCell(o, last);
                // The foreign cell goes even when no replacement could be made; the object then
                // has no cell until a later pass.
                cells.DeleteCell(here);
                ++counts.deleted;
                if (made == nullptr) continue;
                ++counts.inserted;
                here = made;
            } else if (!RecordHolds(*record, o)) {
                FillPhotoOverviewRecord(record, o);
                cells.CellRecordChanged(here);
                ++counts.refilled;
            }
        } else {
            here = cells.InsertCell(o, last);
            if (here == nullptr) continue;  // skipped; the next pass tries again
            ++counts.inserted;
        }
        const bool selected = (o->ple_Flags & PLE_SELECTED) != 0;
        // Set only on a difference, so a pass over an unchanged track leaves the list untouched
        // and its counts at zero.
        if (cells.CellSelected(here) != selected) {
            cells.SelectCell(here, selected);
            ++counts.selectionChanged;
        }
        // Moves on only past a cell that exists, so after a failed insertion the next object still
        // lands behind the last good cell.
        last = here;
    }
    // What remains from here on had no object to pair with.
    DeleteCellsFrom(cells, cell, counts);
    return counts;
}

int32_t RebuildPhotoOverviewCells(ProjektInfo* pi, IPhotoOverviewCells& cells) {
    PhotoOverviewSyncCounts dropped;
    DeleteCellsFrom(cells, cells.FirstCell(), dropped);
    SampleInfo* track = OverviewFirstTrack(pi);
    if (track == nullptr) return 0;
    int32_t made = 0;
    void* last = nullptr;
    for (PlayListEntry* o = NextOverviewObject(ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList));
         o != nullptr; o = NextOverviewObject(ListNextAs(o))) {
        void* cell = cells.InsertCell(o, last);
        if (cell == nullptr) continue;
        if ((o->ple_Flags & PLE_SELECTED) != 0) cells.SelectCell(cell, true);
        last = cell;
        ++made;
    }
    return made;
}

// Two straight lines meet at 100 per cent on the default step. With default 5, maximum 10 and a
// range of 50 to 200 per cent, step 3 gives 50 / 4 * 2 + 50 = 75 and step 7 gives 100 / 5 * 2 +
// 100 = 140.
double PhotoOverviewZoomPercent(const PhotoOverviewZoom& z) {
    const double a = z.step, b = z.defaultStep, m = z.maxStep;
    if (a <= b) {
        // A default step of 1 would divide by zero.
        if (b - 1.0 <= 0.0 || 100.0 - z.minPercent <= 0.0) return 100.0;
        return (100.0 - z.minPercent) / (b - 1.0) * (a - 1.0) + z.minPercent;
    }
    if (m - b <= 0.0 || z.maxPercent - 100.0 <= 0.0) return 100.0;
    return (z.maxPercent - 100.0) / (m - b) * (a - b) + 100.0;
}

PhotoOverviewCellSize PhotoOverviewBaseCell(const PhotoOverviewZoom& z) {
    const double percent = PhotoOverviewZoomPercent(z);
    const double height = std::nearbyint(percent * 0.01 * z.baseHeight);
    // Guarded: a skin's base size is outside data.
    const int32_t h = std::isfinite(height) && std::fabs(height) < 1e8 ? static_cast<int32_t>(height) : 0;
    const double ratio = z.baseWidth > 0 && z.baseHeight > 0 ? double(z.baseWidth) / z.baseHeight : -1.0;
    // A 160 x 90 base at 75 per cent gives height 68 (67.5 rounded) and width 120 (120.9
    // truncated). The width follows the rounded height, not the per cent.
    return PhotoOverviewCellSize{static_cast<int32_t>(std::trunc(h * ratio)), h};
}

int32_t FitPhotoOverviewCellWidth(int32_t width, int32_t height, int32_t contentWidth) {
    if (height <= 0) return width;
    const double c = contentWidth;
    const double perCell = double(width) + 1.0;
    // The count is rounded to the nearest, so cells may grow or shrink. For a content width of
    // 500, width 120 gives 4 cells of 123, while width 100 gives 5 cells of 98. A width of -1 or
    // less counts as one cell per row.
    int64_t n = perCell > 0.0 ? static_cast<int64_t>(std::nearbyint((c - 1.0) / perCell)) : 1;
    if (n < 1) n = 1;
    const double fitted = std::floor((c - 1.0 - double(n) - 1.0) / double(n));
    // A content width too small for a single cell still yields 1, never zero or a negative width.
    return fitted > 0.0 ? static_cast<int32_t>(fitted) : 1;
}

int64_t PhotoOverviewThumbnailMs(const PlayListEntry* object) {
    if (object == nullptr || object->ple_Projekt == nullptr) return -1;
    const int32_t local = CalcLocalPosition(object, object->ple_StartZeit, 0);
    // Converted with the media project, not the movie, because the local position counts in the
    // media's samples.
    return static_cast<int64_t>(SamplesToMilliseconds(object->ple_Projekt, local));
}

bool AdjustProjectToStoryboard(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const DrawModeTableWords table = GetDrawModeTable();
    const int32_t mode = pi->pi_DrawMode;
    // The mode must be validated before it indexes the table.
    if (!IsValidDrawMode(table, mode) || (table[size_t(mode)].second & kDrawModeStoryboardWindow) == 0) return false;
    const int32_t size = GetEndOfLastObject(pi, 0);
    pi->pi_Size = size;
    // Only positions strictly beyond the end move; one exactly at the end stays.
    if (UsesSeparatePlayCursor() && GetPlayCursorPos(pi) > size) SetPlayCursor(pi, 0, -1, kOverviewMarkerMoveQuiet);
    if (MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr); start != nullptr && start->mle_StartSample > size)
        MoveCursorEntry(pi, start, 0, -1, kOverviewMarkerMoveQuiet, nullptr);
    // END stops at the new end while START returned to 0, so a range wholly beyond it stays a
    // range: with size 1000, START 1200 and END 1500 become 0 and 1000.
    if (MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr); end != nullptr && end->mle_StartSample > size)
        MoveCursorEntry(pi, end, size, -1, kOverviewMarkerMoveQuiet, nullptr);
    return true;
}
