#pragma once
// The photo overview: a skinned dialog that shows the objects of a movie's
// first track as a grid of cells in the program's tree-list control (bound
// by name from the module "QZTLC", which the program answers itself), one
// cell per picture or video object with its thumbnail and name. The cells
// follow the track before every paint of the control, changing only what
// differs; clicks select objects, the delete key deletes them, the zoom
// steps resize the cells. Video thumbnails come from the frame cache: a
// frame it does not hold is asked for without waiting, and when it arrives
// only the cells showing it are drawn again.
//
// CFotoOverViewBase is the base the storyboard builds on; it reads no skin.
// CPhotoOverviewWindow is the program's own overview over it: its zoom
// steps, the control filling the content placeholder, and the entry that
// opens it for a movie. User-interface thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/arranger/storyboard/photo_overview_items.h"
#include "app/arranger/storyboard/ui/object_thumbnails.h"
#include "app/preview/transport_commands.h"
#include "core/events/program_listener.h"
#include "gui/program/tuvo_beauty_dialog.h"
#include "gui/treelist/QZTreeListCtrl.h"
#include "platform/com/unknown.h"
#include "platform/module/built_in_modules.h"

struct PlayListEntry;
struct ProjektInfo;
class CFotoOverViewBase;

// The message the control reports with (wParam the code, lParam its data).
inline constexpr UINT kPhotoOverviewNotifyMessage = 1797;
// The content placeholder the control follows, the zoom combo box and fader.
inline constexpr int kPhotoOverviewContentId = 4945;
inline constexpr int kPhotoOverviewZoomComboId = 2161;
inline constexpr int kPhotoOverviewZoomFaderId = 5701;
// RebuildItems flags.
inline constexpr int kRebuildScrollToTopItem = 2;
inline constexpr int kRebuildShowSelection = 4;
// The control's set-up.
inline constexpr DWORD kPhotoOverviewStyle = 0x881107;
inline constexpr DWORD kPhotoOverviewExStyle = 0x20400;
inline constexpr UINT kPhotoOverviewItemState = 16;

// The control's cells as the overview's logic walks them.
class TreeListPhotoCells final : public IPhotoOverviewCells {
public:
    explicit TreeListPhotoCells(CQZTreeListBase* control = nullptr) : control_(control) {}
    ~TreeListPhotoCells() override = default;
    void SetControl(CQZTreeListBase* control) { control_ = control; }
    void* FirstCell() override;
    void* NextCell(void* cell) override;
    LPARAM CellData(void* cell) override;
    void* InsertCell(PlayListEntry* object, void* after) override;
    void CellRecordChanged(void* cell) override;
    void DeleteCell(void* cell) override;
    bool CellSelected(void* cell) override;
    void SelectCell(void* cell, bool selected) override;
    // Every top-level cell with its record.
    void DeleteAll();

private:
    CQZTreeListBase* control_;
};

// The rectangles of one cell (client coordinates of the control).
struct PhotoOverviewCellRects {
    RECT frame{};        // the item's rectangle
    RECT inner{};        // inside the 1-pixel frame
    RECT picture{};      // the thumbnail, in the object's display aspect
    RECT text{};         // the name line
    RECT pictureArea{};  // where the picture may go
};

// Where the skin places the parts of the content, in its picture's
// coordinates; the layout moves them with the placeholder.
struct PhotoOverviewTemplate {
    bool loaded = false;
    SIZE picture{0, 0};  // the content picture's size
    RECT placement{}, border{}, treeList{}, vScroll{}, faderUp{}, faderDown{};
};

class CFotoOverViewBase : public CQZTuvo_BeautyDialog, public IObjectThumbnailView {
public:
    CFotoOverViewBase(UINT templateId, CWnd* parent, ProjektInfo* project);
    ~CFotoOverViewBase() override;

    BOOL OnInitDialog() override;

    // ---- what a derived view replaces ----
    virtual ProjektInfo* GetProject() { return project_; }
    virtual void OnSelectionChanged(PlayListEntry* /*object*/, int /*selectedCount*/) {}
    virtual void ReadSkin() {}
    virtual void ResetBaseCellSize();
    virtual void RebuildItems(int flags);
    virtual void SelectObjectsFromItems();
    virtual void DrawItem(const tagsTLCNDrawMessageData* request);
    virtual void EraseBackground(const tagsTLCNDrawMessageData* request);
    virtual SIZE AdjustCellSize(int width, int height) { return SIZE{width, height}; }
    // The rectangles of a cell the control draws into `itemRect`.
    virtual bool GetItemRects(HTREEITEM item, const RECT& itemRect, PhotoOverviewCellRects* out);
    // The same where the control draws the item now; false without it.
    bool GetItemRects(HTREEITEM item, PhotoOverviewCellRects* out);

    // ---- cells ----
    // The object a cell records while it is still on the overview's track;
    // null once it went (until the next pass the cell still records it, and
    // it is never read through).
    PlayListEntry* ObjectOfItem(HTREEITEM item);
    PhotoOverviewRecord* RecordOfItem(HTREEITEM item);
    void DeleteAllItems();
    PhotoOverviewSyncCounts SyncItems();
    // Selection from the control to the objects; with flag bit 0 and a focus
    // object the play cursor goes to its start.
    void SelectObjectsFromItemsAndNotify(int flags);
    void DeselectAll();
    void RememberTopItem();

    // ---- zoom and layout ----
    void SetZoomStep(int step, bool updateFader);
    SIZE ComputeCellSize();
    void LayoutContent();
    const PhotoOverviewZoom& Zoom() const { return zoom_; }
    const RECT& ContentRect() const { return content_; }

    // ---- thumbnails ----
    // Draws the object's thumbnail when the frame cache holds it; otherwise
    // asks for it without waiting (the cell is drawn again when it comes).
    // True when a picture was drawn.
    bool DrawThumbnail(HDC dc, const RECT& picture, const RECT& pictureArea, PlayListEntry* object);
    // Draws the object's cells that lie wholly inside the control again.
    void RedrawObjectCell(PlayListEntry* object);
    // A frame of `reader` at `ms` arrived: the live objects of the project
    // that show it get their cells drawn again. False when none does.
    bool OnFrameArrived(IUnknown* reader, int64_t ms) { return thumbnails_.OnFrameArrived(reader, ms); }
    ProjektInfo* ThumbnailProject() override { return GetProject(); }
    void RedrawObjectThumbnails(PlayListEntry* object) override { RedrawObjectCell(object); }

    // ---- hit tests and the play position ----
    // Frames the item in the colour when the position lies in its object
    // (from its inner start when it has a predecessor, to its end); the item,
    // else null.
    HTREEITEM DrawPlayMarkIfInside(HDC dc, int32_t position, COLORREF colour, HTREEITEM item);
    // The cell of the object under the position gets the play mark (the
    // play cursor's colour); when that object changes, only the old and the
    // new cell are drawn again and the new one is brought into view. 0
    // without control.
    int MarkPlayPosition(int32_t position);
    // The object marked last (its ple_ID), or none.
    bool HasPlayMark() const { return marked_; }
    uint64_t MarkedObjectId() const { return markedId_; }
    // The objects' range the visible cells show: the first visible cell's
    // start to the last visible cell's end (pi_Size without one).
    bool VisibleRange(int32_t* start, int32_t* end);
    // That range into the first track's record of every view of the movie
    // (not the timeline overview), an end below 0 as INT_MAX - 1, spread to
    // the view's other tracks.
    void UpdateVisibleRange();
    PlayListEntry* ObjectAtPoint(POINT screen);
    int32_t ObjectIndexAtPoint(POINT screen);
    void ScrollToPosition(int32_t position, bool ensureVisible);

    CQZTreeListBase* Control() const { return control_; }
    bool Dragging() const { return dragging_; }

    // What the thumbnails did (tests and the benchmark read it).
    using ThumbnailCounts = ObjectThumbnails::Counts;
    const ThumbnailCounts& Thumbnails() const { return thumbnails_.Thumbnails(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlNotify(UINT code, LPARAM data);
    void ReleaseControl();
    void OnActivated();

    ProjektInfo* project_;
    CQZTreeListBase* control_ = nullptr;
    HMODULE module_ = nullptr;
    DestroyQZTreeListCtrlProc destroy_ = nullptr;  // bound with the control
    TreeListPhotoCells cells_;
    PhotoOverviewZoom zoom_{0, 0, 0, 0, 0, 100, 100};
    int32_t topItemIndex_ = -1;
    uint32_t activationFlags_ = 0;
    // Colours: selected frame, placeholder frame, text, selected text, background, item background.
    COLORREF selectedFrame_ = RGB(255, 200, 0), placeholderFrame_ = RGB(128, 128, 128);
    COLORREF textColour_ = RGB(220, 220, 220), selectedTextColour_ = RGB(255, 255, 255);
    COLORREF background_ = RGB(40, 40, 44), itemBackground_ = RGB(0, 0, 0);
    PhotoOverviewTemplate template_;
    RECT scrollColumn_{}, content_{};
    bool dragging_ = false;
    ObjectThumbnails thumbnails_{this};
    bool marked_ = false;
    uint64_t markedId_ = 0;

private:
    HBRUSH Brush(int which, COLORREF colour);
    void DrawMarkFrame(HDC dc, const RECT& frame, COLORREF colour);
    // The place the control draws the item's cell (its client coordinates).
    bool CellClientRect(HTREEITEM item, RECT* out);
    void ApplyCellSize(SIZE cell);
    bool IsOnOverviewTrack(const PlayListEntry* object);
    HTREEITEM ItemOfObject(const PlayListEntry* object);
    POINT itemsOrigin_{0, 0};  // the items area's corner in the control
    std::vector<PlayListEntry*> selectedObjects_;  // reused by each selection pass
    HBRUSH brushes_[4] = {};
    COLORREF brushColours_[4] = {};
};

// The program's photo overview of a movie: cells of 100 x 100 pixels at the
// default step 3 (80 per cent at step 1, 200 per cent at step 12) filling
// the dialog's content placeholder. Modeless; it frees itself when its
// window is destroyed.
// The window closes when its movie is removed and marks the cell under the
// play position.
class CPhotoOverviewWindow final : public CFotoOverViewBase, public IProjectListener, public PlayPositionListener {
public:
    static constexpr UINT kTemplate = 5697;
    CPhotoOverviewWindow(CWnd* parent, ProjektInfo* project);
    ~CPhotoOverviewWindow() override;
    void ReadSkin() override;
    void OnProjectRemoved(ProjektInfo* pi) override;
    // The published play position of its movie marks its cell.
    void OnPlayPositionChanged(ProjektInfo* pi, int32_t position) override;

protected:
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Opens the overview of the movie over `parent` (null: the main frame's
// window when there is one); null without a movie or when the window
// cannot be made. A second request for the same movie brings its overview
// to the front.
CPhotoOverviewWindow* OpenPhotoOverview(ProjektInfo* movie, CWnd* parent);
// The open overview of the movie, or null.
CPhotoOverviewWindow* FindPhotoOverview(const ProjektInfo* movie);

// The program's answers to the photo overview's seam (photo_overview_services.h):
// the overview over the main frame. Uninstalling closes the open overviews.
void InstallPhotoOverview();
void UninstallPhotoOverview();
