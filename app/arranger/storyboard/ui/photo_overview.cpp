// The photo overview (see the header).

#include "app/arranger/storyboard/ui/photo_overview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/editing/focus_object.h"
#include "app/arranger/photo_overview_services.h"
#include "app/arranger/editing/object_selection.h"
#include "app/arranger/storyboard/storyboard_clipboard.h"
#include "app/edited_media/external_editing.h"
#include "core/events/program_event_services.h"
#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/text/text_helpers.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/threading_settings.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/output/output_draw.h"
#include "engine/video/output/video_painting.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/project_length_view_records.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/placeholder_info.h"
#include "model/objects/object_queries.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr UINT kSelectedState = TVIS_SELECTED;
// Height in pixels of the name band at the bottom of a cell; GetItemRects gives the picture what
// is left above it.
constexpr int kTextLineHeight = 14;
constexpr int kObjectEventFocus = 19;
constexpr int kExplorerObjectCommand = 1394;

HTREEITEM AsItem(void* cell) { return static_cast<HTREEITEM>(cell); }

// Each selected item in order, as many as the control counts; the last one.
template <class Visit>
HTREEITEM WalkSelectedItems(CQZTreeListBase* control, Visit visit) {
    // The count taken here bounds the walk, so visit should not change the selection while it
    // runs. With nothing selected the result is null, which ObjectOfItem accepts.
    const UINT count = control->GetSelectedCount();
    HTREEITEM last = nullptr;
    HTREEITEM item = control->GetFirstSelectedVisibleItem();
    for (UINT n = 0; n < count && item != nullptr; ++n, item = control->GetNextSelectedItem(item)) {
        visit(item);
        last = item;
    }
    return last;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// Nothing is clamped: a rectangle 3 wide inset by 2 comes out with width -1, so GetItemRects tests
// the width and height before it fits a picture.
RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }
void Move(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// The overview shows the first track of the movie. A null project gives a null track, so callers
// can test the track alone.
SampleInfo* OverviewFirstTrack(ProjektInfo* pi) {
    return pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr;
}

// A placeholder counts as one only until it is filled; after that its cell is drawn without the
// placeholder frame.
bool IsPlaceholderObject(const PlayListEntry* o) {
    return o->ple_PlaceHolder != nullptr && (o->ple_PlaceHolder->phi_Flags & PLACE_HOLDER_FILLED) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The control's cells.

void* TreeListPhotoCells::FirstCell() {
    return control_ != nullptr ? control_->GetRootItem() : nullptr;
}
void* TreeListPhotoCells::NextCell(void* cell) {
    return control_ != nullptr ? control_->GetNextSiblingItem(AsItem(cell)) : nullptr;
}
LPARAM TreeListPhotoCells::CellData(void* cell) {
    return control_ != nullptr ? control_->GetItemData(AsItem(cell)) : 0;
}
// The object's record becomes the item's data, and the cell owns it from then on: DeleteCell is
// the place that frees it. With no cell to follow, the new one goes to the top.
void* TreeListPhotoCells::InsertCell(PlayListEntry* object, void* after) {
    if (control_ == nullptr || object == nullptr) return nullptr;
    auto record = std::make_unique<PhotoOverviewRecord>();
    FillPhotoOverviewRecord(record.get(), object);
    HTREEITEM item = control_->InsertItemEx(record->name, reinterpret_cast<LPARAM>(record.get()),
                                            kPhotoOverviewItemState, TVI_ROOT,
                                            after != nullptr ? AsItem(after) : TVI_FIRST);
    // The record is still held by the unique_ptr here, so a failed insertion frees it on return.
    if (item == nullptr) return nullptr;
    record.release();  // the cell's now
    // The object's flag is carried over to the new cell, so a selection survives the deletion and
    // rebuilding of the cells.
    if ((object->ple_Flags & PLE_SELECTED) != 0) control_->ModifyItemState(item, kSelectedState, 0);
    return item;
}
// The control was handed the name when the cell was inserted, so a record that changes later needs
// its text set again.
void TreeListPhotoCells::CellRecordChanged(void* cell) {
    if (PhotoOverviewRecord* r = PhotoOverviewRecordOf(CellData(cell))) control_->SetItemText(AsItem(cell), r->name);
}
// The record is fetched while the item can still be asked and freed only after the item is gone,
// so the control never holds data that points to freed memory.
void TreeListPhotoCells::DeleteCell(void* cell) {
    if (control_ == nullptr) return;
    PhotoOverviewRecord* record = PhotoOverviewRecordOf(control_->GetItemData(AsItem(cell)));
    control_->DeleteItem(AsItem(cell));
    delete record;
}
bool TreeListPhotoCells::CellSelected(void* cell) {
    return control_ != nullptr && (control_->GetItemState(AsItem(cell)) & kSelectedState) != 0;
}
void TreeListPhotoCells::SelectCell(void* cell, bool selected) {
    if (control_ == nullptr) return;
    // The second argument names the state bits to set and the third those to clear, so selecting
    // and deselecting swap the two.
    control_->ModifyItemState(AsItem(cell), selected ? kSelectedState : 0, selected ? 0 : kSelectedState);
}
void TreeListPhotoCells::DeleteAll() {
    // Every top-level cell first, then each with its record.
    std::vector<void*> all;
    // The handles are collected before anything is deleted, because a deleted cell can no longer
    // be asked for its next sibling.
    for (void* c = FirstCell(); c != nullptr; c = NextCell(c)) all.push_back(c);
    for (void* c : all) DeleteCell(c);
}

// ---------------------------------------------------------------------------
// The view.

CFotoOverViewBase::CFotoOverViewBase(UINT templateId, CWnd* parent, ProjektInfo* project)
    : CQZTuvo_BeautyDialog(templateId, parent, 0), project_(project) {}

CFotoOverViewBase::~CFotoOverViewBase() {
    // This does nothing when WM_DESTROY has already released the control; it matters for a view
    // that goes without that message.
    ReleaseControl();
    for (HBRUSH b : brushes_)
        if (b != nullptr) ::DeleteObject(b);
}

BOOL CFotoOverViewBase::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (HWND combo = ::GetDlgItem(m_hWnd, kPhotoOverviewZoomComboId)) {
        // The order of the six entries is tied to WM_COMMAND, which turns entry n into step
        // defaultStep - 2 + n. Entry 2, chosen below, is therefore the default step. CB_SETCURSEL
        // sends no CBN_SELCHANGE, so the zoom is not set from here.
        for (long id : {3486L, 3496L, 3487L, 3497L, 3488L, 3498L})
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadStringTemp(id).c_str()));
        ::SendMessage(combo, CB_SETCURSEL, 2, 0);
    }
    // This has to come before the control is made: the colours are passed to it below, and
    // LayoutContent returns without placing anything while template_.loaded is false.
    ReadSkin();

    // The control comes from the module "QZTLC", bound by name as an outside
    // module would be; the program answers the name with its own control.
    // Both entries are bound before a control is made: one that could not be
    // destroyed again is never made.
    module_ = ::LoadLibrary("QZTLC.dll");
    auto create = module_ != nullptr
                      ? reinterpret_cast<CreateQZTreeListCtrlProc>(
                            reinterpret_cast<void*>(::GetProcAddress(module_, "CreateQZTreeListCtrl")))
                      : nullptr;
    destroy_ = module_ != nullptr ? reinterpret_cast<DestroyQZTreeListCtrlProc>(
                                        reinterpret_cast<void*>(::GetProcAddress(module_, "DestroyQZTreeListCtrl")))
                                  : nullptr;
    const RECT start{0, 0, 100, 100};
    // The start rectangle only serves the creation; LayoutContent sets the real areas further
    // down.
    control_ = create != nullptr && destroy_ != nullptr ? create(this, &start, nullptr, nullptr, 0, 0, 0, 0) : nullptr;
    if (control_ == nullptr) {
        // The dialog still opens without the control. LayoutContent, RebuildItems and SyncItems
        // return at once while control_ is null.
        TraceLine("Photo overview: the tree-list control is not available; the overview stays empty\n");
        if (module_ != nullptr) ::FreeLibrary(module_);
        module_ = nullptr;
        return TRUE;
    }
    cells_.SetControl(control_);
    control_->SetStyle(kPhotoOverviewStyle);
    // The extended style is set only when the control also offers the V1_5 interface; an older one
    // goes without it.
    if (auto* v15 = dynamic_cast<CQZTreeListBaseV1_5*>(control_)) v15->SetExStyle(kPhotoOverviewExStyle);
    control_->SetTextColor(textColour_);
    control_->SetBkColor(background_);
    control_->SetViewMode(1);
    control_->SetArrangement(1);
    QZTreeListHeaderInfo header{};
    header.size = sizeof header;
    header.mask = kTLHeaderInsertMarkColor;
    header.insertMarkColor = selectedFrame_;
    control_->SetHeaderInfo(&header);
    LayoutContent();
    LOGFONTA font{};
    // A negative height asks for the character height in pixels: 8 points at 96 dots per inch are
    // 8 * 96 / 72 = 10.67, rounded to 11.
    font.lfHeight = -11;  // 8 points
    std::strcpy(font.lfFaceName, "Arial");
    control_->SetFontIndirect(&font);
    // From here on the control reports back through kPhotoOverviewNotifyMessage, with the code in
    // wParam and the data in lParam; WindowProc passes both to OnControlNotify.
    control_->SetNotifyTarget(kPhotoOverviewNotifyMessage, this);
    DeleteAllItems();
    RebuildItems(kRebuildShowSelection);
    return TRUE;
}

// The order matters. The thumbnails stop first, so that no timer or arriving frame reaches for the
// cells; the cells go while the control can still give up their records; and the module is freed
// last, because destroy_ points into it. Since control_ ends as null, a second call from the
// destructor does nothing.
void CFotoOverViewBase::ReleaseControl() {
    if (control_ == nullptr) return;
    thumbnails_.Stop();
    DeleteAllItems();
    if (destroy_ != nullptr) destroy_(control_);
    destroy_ = nullptr;
    control_ = nullptr;
    cells_.SetControl(nullptr);
    if (module_ != nullptr) ::FreeLibrary(module_);
    module_ = nullptr;
}

// LayoutContent calls this before it computes the cell size, so every layout starts from the same
// base and not from what an earlier one left behind.
void CFotoOverViewBase::ResetBaseCellSize() {
    zoom_.baseWidth = 100;
    zoom_.baseHeight = 100;
}

PhotoOverviewRecord* CFotoOverViewBase::RecordOfItem(HTREEITEM item) {
    return control_ != nullptr && item != nullptr ? PhotoOverviewRecordOf(control_->GetItemData(item)) : nullptr;
}
bool CFotoOverViewBase::IsOnOverviewTrack(const PlayListEntry* object) {
    // By address in the track's index: the object is not read.
    SampleInfo* track = object != nullptr ? OverviewFirstTrack(GetProject()) : nullptr;
    return TrackHoldsObject(track, object);
}

// A walk over the top-level items that compares addresses and never reads the object, so a pointer
// to an object that has gone is merely not found. A null object gives null, which MarkPlayPosition
// relies on.
HTREEITEM CFotoOverViewBase::ItemOfObject(const PlayListEntry* object) {
    if (control_ == nullptr || object == nullptr) return nullptr;
    for (HTREEITEM i = control_->GetRootItem(); i != nullptr; i = control_->GetNextSiblingItem(i))
        if (PhotoOverviewRecord* r = RecordOfItem(i); r != nullptr && r->object == object) return i;
    return nullptr;
}

// A record can outlive its object until the next sync. This gives the object only while the track
// still holds it, so code that reads through the pointer should get it here and not from the
// record.
PlayListEntry* CFotoOverViewBase::ObjectOfItem(HTREEITEM item) {
    PhotoOverviewRecord* r = RecordOfItem(item);
    return r != nullptr && IsOnOverviewTrack(r->object) ? r->object : nullptr;
}

void CFotoOverViewBase::DeleteAllItems() {
    if (control_ != nullptr) cells_.DeleteAll();
}

// The callers here empty the control first. The flags choose what is scrolled into view
// afterwards: the cell remembered by RememberTopItem, the last selected one, or with 0 neither.
void CFotoOverViewBase::RebuildItems(int flags) {
    ProjektInfo* pi = GetProject();
    if (pi == nullptr || control_ == nullptr || OverviewFirstTrack(pi) == nullptr) return;
    RebuildPhotoOverviewCells(pi, cells_);
    HTREEITEM top = nullptr, lastSelected = nullptr;
    int index = 0;
    // The top cell is found again by its position, since handles from before the deletion mean
    // nothing now. A topItemIndex_ of -1 matches no cell, and the last selected one takes its
    // place below.
    for (HTREEITEM i = control_->GetRootItem(); i != nullptr; i = control_->GetNextSiblingItem(i), ++index) {
        if (index == topItemIndex_) top = i;
        if ((control_->GetItemState(i) & kSelectedState) != 0) lastSelected = i;
    }
    if ((flags & kRebuildScrollToTopItem) != 0) {
        if (HTREEITEM shown = top != nullptr ? top : lastSelected) control_->ScrollItemToTop(shown);
    }
    if ((flags & kRebuildShowSelection) != 0 && lastSelected != nullptr) control_->EnsureVisible(lastSelected);
    control_->Invalidate(FALSE);
}

PhotoOverviewSyncCounts CFotoOverViewBase::SyncItems() {
    if (control_ == nullptr) return {};
    return SyncPhotoOverviewCells(GetProject(), cells_);
}

// The control's selection is the master here: the objects' flags are cleared for the whole project
// and then set again from the selected cells.
void CFotoOverViewBase::SelectObjectsFromItems() {
    ProjektInfo* pi = GetProject();
    if (pi == nullptr || control_ == nullptr) return;
    ClearObjectFlags(pi, PLE_SELECTED);
    // The cells' objects are compared by address with the track's: a cell
    // whose object went since the last pass selects nothing.
    selectedObjects_.clear();
    const HTREEITEM last = WalkSelectedItems(control_, [this](HTREEITEM item) {
        if (PhotoOverviewRecord* r = RecordOfItem(item)) selectedObjects_.push_back(r->object);
    });
    // Sorting lets the single walk over the track below look up each object with a binary search,
    // instead of comparing every selected cell with every object.
    std::sort(selectedObjects_.begin(), selectedObjects_.end());
    if (SampleInfo* track = OverviewFirstTrack(pi); track != nullptr && !selectedObjects_.empty())
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (std::binary_search(selectedObjects_.begin(), selectedObjects_.end(), o)) o->ple_Flags |= PLE_SELECTED;
    // The focus goes to the object of the last selected cell, or to none when nothing is selected
    // or that object has left the track.
    SetFocusObject(pi, ObjectOfItem(last));
}

// With bit 1 of the flags set, the focus object is also broadcast and the play cursor moves to it;
// without that bit only the selection and OnSelectionChanged are brought up to date.
void CFotoOverViewBase::SelectObjectsFromItemsAndNotify(int flags) {
    SelectObjectsFromItems();
    ProjektInfo* pi = GetProject();
    if (pi == nullptr || control_ == nullptr) return;
    PlayListEntry* focus = ObjectOfItem(WalkSelectedItems(control_, [](HTREEITEM) {}));
    // The number passed is that of the selected cells, which may include one whose object has
    // gone, while focus is then null.
    OnSelectionChanged(focus, static_cast<int>(control_->GetSelectedCount()));
    if ((flags & 1) != 0 && focus != nullptr) {
        BroadcastObjectEvent(pi, focus, kObjectEventFocus);
        // The inner start is also where the play mark tests begin for an object that has a
        // predecessor, so the mark falls on this object and not on the one before it.
        SetPlayCursorPosition(pi, GetObjectInnerStart(focus), -1, 0);
    }
}

// Both sides of the selection are cleared, the cells' state and the objects' flag, and either may
// be missing. OnSelectionChanged is told in any case, with no object and a count of 0.
void CFotoOverViewBase::DeselectAll() {
    if (control_ != nullptr)
        for (HTREEITEM i = control_->GetRootItem(); i != nullptr; i = control_->GetNextSiblingItem(i))
            control_->ModifyItemState(i, 0, kSelectedState);
    if (ProjektInfo* pi = GetProject()) ClearObjectFlags(pi, PLE_SELECTED);
    OnSelectionChanged(nullptr, 0);
}

// The position is kept as an index because the item handles end with DeleteAllItems, so this must
// run before the cells are deleted. If no top-level item is the first visible one the index
// becomes -1.
void CFotoOverViewBase::RememberTopItem() {
    if (control_ == nullptr) return;
    HTREEITEM first = control_->GetFirstVisibleItem();
    int index = 0;
    for (HTREEITEM i = control_->GetRootItem(); i != nullptr; i = control_->GetNextSiblingItem(i), ++index)
        if (i == first) {
            topItemIndex_ = index;
            return;
        }
    topItemIndex_ = -1;
}

// ---- zoom and layout ----

SIZE CFotoOverViewBase::ComputeCellSize() {
    const PhotoOverviewCellSize base = PhotoOverviewBaseCell(zoom_);
    // AdjustCellSize may change the base size before the width is fitted to the content area. That
    // fit uses content_, so LayoutContent sets content_ before it asks for the cell size.
    SIZE cell = AdjustCellSize(base.width, base.height);
    if (control_ != nullptr && cell.cy > 0) cell.cx = FitPhotoOverviewCellWidth(cell.cx, cell.cy, Width(content_));
    return cell;
}

void CFotoOverViewBase::SetZoomStep(int step, bool updateFader) {
    // The current step, 0 and anything beyond the last step are ignored, so repeated fader
    // messages do not rebuild the cells.
    if (step == zoom_.step || step == 0 || step > zoom_.maxStep) return;
    zoom_.step = step;
    if (control_ != nullptr) {
        // The cells are removed before the new size is applied and made again afterwards, so they
        // are all laid out with the new size.
        DeleteAllItems();
        ApplyCellSize(ComputeCellSize());
        RebuildItems(0);
    }
    if (updateFader) {
        // TBM_SETPOS does not notify the parent, so moving the fader here does not come back as
        // another zoom change.
        if (HWND fader = ::GetDlgItem(m_hWnd, kPhotoOverviewZoomFaderId))
            ::SendMessage(fader, TBM_SETPOS, FALSE, step);
    }
}

// Fits the template's areas to the placeholder: they are moved to its corner, then stretched by
// the difference between its size and the template picture's. Right-hand parts move by dx, the
// lower button by dy, and the scroll bar and the list grow.
void CFotoOverViewBase::LayoutContent() {
    HWND placeholder = ::GetDlgItem(m_hWnd, kPhotoOverviewContentId);
    // WM_SIZE can arrive before OnInitDialog has made the control or read the template; nothing is
    // laid out then.
    if (control_ == nullptr || placeholder == nullptr || !template_.loaded) return;
    RECT r{};
    ::GetWindowRect(placeholder, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const PhotoOverviewTemplate& t = template_;
    // A placeholder no larger than the borders is widened to leave 5 pixels inside them, so the
    // control does not get an empty or inverted area.
    if (Width(r) <= t.border.left + t.border.right) r.right = r.left + t.border.left + t.border.right + 5;
    if (Height(r) <= t.border.top + t.border.bottom) r.bottom = r.top + t.border.top + t.border.bottom + 5;
    const int dx = Width(r) - t.picture.cx;
    const int dy = Height(r) - std::abs(static_cast<int>(t.picture.cy));
    control_->SetAreaRect(kTLAreaControl, &r);
    const int ox = r.left - t.placement.left, oy = r.top - t.placement.top;
    // In CPhotoOverviewWindow with the placeholder at (10,20)-(410,320), dx is 400 and dy 300. The
    // list (0,0,-16,0) moves to (10,20,-6,20) and stretches to (10,20)-(394,320); the scroll bar
    // (-16,0,0,0) ends at (394,20)-(410,320), right beside it.
    RECT vs = t.vScroll, up = t.faderUp, down = t.faderDown, list = t.treeList;
    for (RECT* each : {&vs, &up, &down, &list}) Move(*each, ox, oy);
    const int scrollWidth = t.vScroll.right - t.vScroll.left;
    // Measured from the control's own corner and not from the dialog's: a placeholder 400 wide
    // with a 16-pixel bar gives the columns 384 to 400.
    scrollColumn_ = RECT{Width(r) - scrollWidth, 0, Width(r), Height(r)};
    vs.left += dx;
    vs.right += dx;
    vs.bottom += dy;
    control_->SetAreaRect(kTLAreaVScroll, &vs);
    up.left += dx;
    up.right += dx;
    control_->SetAreaRect(kTLAreaButtonUp, &up);
    down.left += dx;
    down.right += dx;
    down.top += dy;
    down.bottom += dy;
    control_->SetAreaRect(kTLAreaButtonDown, &down);
    list.right += dx;
    list.bottom += dy;
    content_ = list;
    // The offset of the item area inside the control. CellClientRect adds it to the item
    // rectangles to get client coordinates of the control.
    itemsOrigin_ = POINT{content_.left - r.left, content_.top - r.top};
    // The flag that applies the layout goes with the last area, once the others have been set.
    control_->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &content_);
    ResetBaseCellSize();
    ApplyCellSize(ComputeCellSize());
}

// The control must exist: both callers test control_ before they get here.
void CFotoOverViewBase::ApplyCellSize(SIZE cell) {
    // The cell with its 1-pixel gap; the control hands the owner a picture
    // box of the cell's own size to draw into.
    control_->SetCellSize(cell.cx + 1, cell.cy + 1);
    control_->SetImageSize(TRUE, cell.cx, cell.cy);
}

bool CFotoOverViewBase::CellClientRect(HTREEITEM item, RECT* out) {
    RECT r{};
    if (control_ == nullptr || out == nullptr || !control_->GetItemRect(item, &r, FALSE)) return false;
    Move(r, itemsOrigin_.x, itemsOrigin_.y);
    const CSize image = control_->GetImageSize(TRUE);
    // The picture box is centred across the item but keeps its top. An item 121 wide at 242 with a
    // picture 120 wide gives 242 + 60 - 60 = 242 as the left edge and 362 as the right, which
    // leaves the gap pixel at the right.
    const int left = r.left + (r.right - r.left) / 2 - image.cx / 2;
    *out = RECT{left, r.top, left + image.cx, r.top + image.cy};
    return true;
}

// For callers outside a draw request: the cell is measured from the control, while DrawItem passes
// the rectangle it was given.
bool CFotoOverViewBase::GetItemRects(HTREEITEM item, PhotoOverviewCellRects* out) {
    RECT cell{};
    return CellClientRect(item, &cell) && GetItemRects(item, cell, out);
}

// ---- drawing ----

HBRUSH CFotoOverViewBase::Brush(int which, COLORREF colour) {
    // Kept between paints: drawing a cell makes no drawing objects.
    if (brushes_[which] == nullptr || brushColours_[which] != colour) {
        // The old brush is deleted here, so a handle from an earlier call for this slot must not
        // be used after a call with another colour.
        if (brushes_[which] != nullptr) ::DeleteObject(brushes_[which]);
        brushes_[which] = ::CreateSolidBrush(colour);
        brushColours_[which] = colour;
    }
    return brushes_[which];
}

// For a cell of 120 by 90 at the origin the area inside the 2-pixel frame is (2,2)-(118,88), the
// name takes 74 to 88 and the picture area is 116 by 72. In a cell too low for the name line the
// text starts at the top of the area and the picture area has no height.
bool CFotoOverViewBase::GetItemRects(HTREEITEM item, const RECT& itemRect, PhotoOverviewCellRects* out) {
    if (out == nullptr) return false;
    out->frame = itemRect;
    out->inner = Inset(itemRect, 1);
    const RECT area = Inset(itemRect, 2);
    out->text = RECT{area.left, std::max(area.top, area.bottom - kTextLineHeight), area.right, area.bottom};
    out->pictureArea = RECT{area.left, area.top, area.right, out->text.top};
    // The whole picture area stands when the object has gone or its aspect is unusable; the
    // function still returns true.
    out->picture = out->pictureArea;
    PlayListEntry* o = ObjectOfItem(item);
    const double aspect = o != nullptr ? GetObjectDisplayAspect(o) : 0.0;
    const int w = Width(out->pictureArea), h = Height(out->pictureArea);
    if (aspect > 0.0 && std::isfinite(aspect) && w > 0 && h > 0) {
        // With 116 by 72 and an aspect of 4:3, 72 * 4/3 = 96 is less than 116, so the picture
        // becomes 96 wide and starts 10 further right. With 16:9 the product is 128, so the height
        // shrinks to 65 and the picture starts 3 lower.
        if (w > h * aspect) {
            const int fit = static_cast<int>(std::lround(h * aspect));
            out->picture.left += (w - fit) / 2;
            out->picture.right = out->picture.left + fit;
        } else {
            const int fit = static_cast<int>(std::lround(w / aspect));
            out->picture.top += (h - fit) / 2;
            out->picture.bottom = out->picture.top + fit;
        }
    }
    return true;
}

void CFotoOverViewBase::DrawItem(const tagsTLCNDrawMessageData* request) {
    if (request == nullptr || request->dc == nullptr) return;
    PlayListEntry* o = ObjectOfItem(request->item);
    // A cell whose object has left the track is not drawn; the sync at the start of the next paint
    // deals with it.
    if (o == nullptr) return;
    PhotoOverviewCellRects rects;
    if (!GetItemRects(request->item, request->draw, &rects)) return;
    HDC dc = request->dc;
    ::FillRect(dc, &rects.pictureArea, Brush(0, itemBackground_));
    // The result is not needed: when no picture can be drawn, the fill from the line above stays
    // visible.
    DrawThumbnail(dc, rects.picture, rects.pictureArea, o);
    const bool selected = (control_->GetItemState(request->item) & kSelectedState) != 0;
    if (selected || IsPlaceholderObject(o)) {
        const RECT& f = rects.frame;
        // Selection takes precedence over the placeholder colour. The edges are 2 pixels thick,
        // which is the inset GetItemRects keeps free, so they do not cover the picture or the
        // name.
        HBRUSH b = Brush(1, selected ? selectedFrame_ : placeholderFrame_);
        const RECT edges[4] = {{f.left, f.top, f.right, f.top + 2},
                               {f.left, f.bottom - 2, f.right, f.bottom},
                               {f.left, f.top, f.left + 2, f.bottom},
                               {f.right - 2, f.top, f.right, f.bottom}};
        for (const RECT& e : edges) ::FillRect(dc, &e, b);
    }
    // The mark is 1 pixel thick and drawn after the frame, so the inner pixel of a selection frame
    // still shows beside it.
    if (marked_ && o->ple_ID == markedId_) DrawMarkFrame(dc, rects.frame, GetCursorColor());
    // The record cannot be null here, because ObjectOfItem found the object through it.
    PhotoOverviewRecord* record = RecordOfItem(request->item);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, selected ? selectedTextColour_ : textColour_);
    RECT text = rects.text;
    ::DrawText(dc, record->name, -1, &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void CFotoOverViewBase::EraseBackground(const tagsTLCNDrawMessageData* request) {
    if (request == nullptr || request->dc == nullptr) return;
    ::FillRect(request->dc, &request->area, Brush(2, background_));
}

bool CFotoOverViewBase::DrawThumbnail(HDC dc, const RECT& picture, const RECT& pictureArea, PlayListEntry* object) {
    (void)pictureArea;
    // The timer for awaited frames needs the dialog's window, whose WM_TIMER goes to
    // thumbnails_.OnTimer. It is set at each drawing because the window is made after this object.
    thumbnails_.SetWindow(m_hWnd);
    return thumbnails_.Draw(dc, picture, object);
}

// Draws straight into the control's window without invalidating it, so the other cells are not
// painted again. The object must still exist, since the drawing reads it.
void CFotoOverViewBase::RedrawObjectCell(PlayListEntry* object) {
    if (control_ == nullptr || object == nullptr || control_->m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(control_->m_hWnd, &client);
    HDC dc = nullptr;
    // Only the visible cells of this object (compared by address: a cell of
    // a deleted object is not read through).
    for (HTREEITEM i = control_->GetFirstVisibleItem(); i != nullptr; i = control_->GetNextVisibleItem(i)) {
        PhotoOverviewRecord* r = RecordOfItem(i);
        if (r == nullptr || r->object != object) continue;
        PhotoOverviewCellRects rects;
        if (!GetItemRects(i, &rects)) continue;
        const RECT& p = rects.picture;
        // A picture that is partly outside the client area is left to the next ordinary paint.
        if (p.left < client.left || p.top < client.top || p.right > client.right || p.bottom > client.bottom) continue;
        // The device context is fetched at the first cell that needs it, shared by any further
        // ones and released once after the loop.
        if (dc == nullptr) dc = ::GetDC(control_->m_hWnd);
        if (dc == nullptr) return;
        // Only a picture that was really drawn is counted; the cache may have let the frame go
        // again by now.
        if (DrawThumbnail(dc, rects.picture, rects.pictureArea, object)) thumbnails_.CountRedrawn();
    }
    if (dc != nullptr) ::ReleaseDC(control_->m_hWnd, dc);
}

// ---- hit tests and positions ----

bool CFotoOverViewBase::VisibleRange(int32_t* start, int32_t* end) {
    ProjektInfo* pi = GetProject();
    if (control_ == nullptr || pi == nullptr || start == nullptr || end == nullptr) return false;
    PlayListEntry* first = ObjectOfItem(control_->GetFirstVisibleItem());
    PlayListEntry* last = nullptr;
    // A control without the V1_14 interface cannot name its last visible item; the range then
    // reaches to the end of the project.
    if (auto* v14 = dynamic_cast<CQZTreeListBaseV1_14*>(control_)) last = ObjectOfItem(v14->GetLastVisibleItem());
    *start = first != nullptr ? first->ple_StartZeit : 0;
    *end = last != nullptr ? last->ple_EndZeit : pi->pi_Size;
    return true;
}

void CFotoOverViewBase::UpdateVisibleRange() {
    ProjektInfo* pi = GetProject();
    SampleInfo* track = OverviewFirstTrack(pi);
    int32_t start = 0, end = 0;
    // A null project also gives a null track, so pi may be read below this test.
    if (track == nullptr || !VisibleRange(&start, &end)) return;
    if (end < 0) end = INT32_MAX - 1;
    // The loop is bounded twice, by the project's number of views and by the size of the track's
    // record array.
    for (int32_t view = 0; view < pi->pi_ViewCount && view < kSampleViewCount; ++view) {
        if (view == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0) continue;
        ViewRect& r = track->si_ViewRecords[view].svr_Rect;
        r.StartSample = start;
        r.EndSample = end;
        SpreadViewRange(pi, view);
    }
}

HTREEITEM CFotoOverViewBase::DrawPlayMarkIfInside(HDC dc, int32_t position, COLORREF colour, HTREEITEM item) {
    PlayListEntry* o = ObjectOfItem(item);
    if (o == nullptr || control_ == nullptr) return nullptr;
    // The first object counts from its start, a later one from its inner start, so a stretch
    // shared by two objects belongs to the earlier. If A ends at 1000 and B starts at 900 with an
    // inner start of 1000, position 950 is A's and 1000 is B's.
    const int32_t start = PrevObjectSkipLinked(o) != nullptr ? GetObjectInnerStart(o) : o->ple_StartZeit;
    if (position < start || position >= o->ple_EndZeit) return nullptr;
    RECT r{};
    // With no device context nothing is drawn, but the item is still returned, so the call can
    // serve as a plain hit test.
    if (dc != nullptr && CellClientRect(item, &r)) DrawMarkFrame(dc, r, colour);
    return item;
}

void CFotoOverViewBase::DrawMarkFrame(HDC dc, const RECT& r, COLORREF colour) {
    const RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                           {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.left, r.top, r.left + 1, r.bottom},
                           {r.right - 1, r.top, r.right, r.bottom}};
    HBRUSH b = Brush(3, colour);
    for (const RECT& e : edges) ::FillRect(dc, &e, b);
}

// Moves the play mark to the cell at the position and scrolls it into view. The result is 0 only
// when there is no control or window, otherwise 1, even if nothing changed.
int CFotoOverViewBase::MarkPlayPosition(int32_t position) {
    if (control_ == nullptr || control_->m_hWnd == nullptr) return 0;
    // The objects come from the track (a cell may still record one that
    // went); their cells are found by address.
    PlayListEntry* object = nullptr;
    PlayListEntry* before = nullptr;
    if (SampleInfo* track = OverviewFirstTrack(GetProject()))
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!IsStoryboardObject(o)) continue;
            // The mark is remembered by the object's id and not its address, so the marked object
            // may be deleted between two calls.
            if (marked_ && before == nullptr && o->ple_ID == markedId_) before = o;
            const int32_t start = PrevObjectSkipLinked(o) != nullptr ? GetObjectInnerStart(o) : o->ple_StartZeit;
            if (object == nullptr && position >= start && position < o->ple_EndZeit) object = o;
        }
    const HTREEITEM hit = ItemOfObject(object);
    const HTREEITEM old = ItemOfObject(before);
    // An object that has no cell yet counts as none, so the mark is not recorded for something
    // that is not shown.
    if (hit == nullptr) object = nullptr;
    // While playback stays within one object the calls end here, without a redraw or scrolling the
    // user's view back.
    if (object != nullptr && marked_ && object->ple_ID == markedId_) return 1;
    if (object == nullptr && !marked_) return 1;
    // The new state is stored before the redraws because DrawItem reads it: the old cell is then
    // drawn without the mark and the new one with it.
    marked_ = object != nullptr;
    markedId_ = object != nullptr ? object->ple_ID : 0;
    if (old != nullptr) control_->RedrawItem(old);
    if (hit != nullptr) {
        control_->EnsureVisible(hit);
        control_->RedrawItem(hit);
    }
    return 1;
}

PlayListEntry* CFotoOverViewBase::ObjectAtPoint(POINT screen) {
    if (control_ == nullptr || control_->m_hWnd == nullptr) return nullptr;
    ::ScreenToClient(control_->m_hWnd, &screen);
    UINT part = 0;
    return ObjectOfItem(control_->HitTest(screen.x, screen.y, &part));
}

int32_t CFotoOverViewBase::ObjectIndexAtPoint(POINT screen) {
    SampleInfo* track = OverviewFirstTrack(GetProject());
    if (track == nullptr) return 0;
    PlayListEntry* hit = ObjectAtPoint(screen);
    int32_t index = 0;
    // The index counts the objects in the track's list, not the cells. When the point hits none
    // the list's length is returned, which is the place after the last object; without a track it
    // is 0.
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o), ++index)
        if (o == hit) return index;
    return track->si_PlayListEntryCount;
}

void CFotoOverViewBase::ScrollToPosition(int32_t position, bool ensureVisible) {
    ProjektInfo* pi = GetProject();
    // During playback this does nothing, so it does not compete with MarkPlayPosition, which
    // brings the marked cell into view itself.
    if (control_ == nullptr || (pi != nullptr && ArrangerServices().IsPlaying(pi, 0))) return;
    for (HTREEITEM i = control_->GetRootItem(); i != nullptr; i = control_->GetNextSiblingItem(i)) {
        PhotoOverviewRecord* r = RecordOfItem(i);
        // Both ends count as inside and the first match wins: with cells from 0 to 1000 and 1000
        // to 2000, position 1000 shows the first. The times come from the record, so the object
        // itself is not read.
        if (r == nullptr || r->start > position || position > r->end) continue;
        if (ensureVisible) control_->EnsureVisible(i);
        else control_->ScrollItemToTop(i);
        return;
    }
}

// ---- messages ----

void CFotoOverViewBase::OnActivated() {
    // With nothing requested an activation just repaints. Bit 1 is tested first, so the rebuild
    // below runs only when bit 2 is set without it.
    if (activationFlags_ == 0) activationFlags_ = 1;
    if ((activationFlags_ & 1) != 0) {
        if (control_ != nullptr) control_->Invalidate(FALSE);
    } else if ((activationFlags_ & 2) != 0) {
        // The top position has to be taken before the cells are deleted; RebuildItems then scrolls
        // back to it.
        RememberTopItem();
        DeleteAllItems();
        RebuildItems(kRebuildScrollToTopItem);
    }
    activationFlags_ = 0;
}

LRESULT CFotoOverViewBase::OnControlNotify(UINT code, LPARAM data) {
    ProjektInfo* pi = GetProject();
    if (pi == nullptr) return 1;
    switch (code) {
        // The cells are matched with the track before the control draws them, so objects added or
        // removed elsewhere show up without a separate message.
        case kTLNPaintBegins: SyncItems(); break;
        case kTLNLButtonDown: dragging_ = true; break;
        case kTLNLButtonUp: {
            dragging_ = false;
            const auto* hit = reinterpret_cast<const tagsTLCNItemsMessageData*>(data);
            // A release that hit no item is a click on empty space. It deselects only when
            // something is selected, which avoids a needless OnSelectionChanged.
            if ((hit == nullptr || hit->count == 0) && control_ != nullptr && control_->GetSelectedCount() > 0)
                DeselectAll();
            break;
        }
        case kTLNSelectionChanged: SelectObjectsFromItemsAndNotify(1); break;
        case kTLNLButtonDblClk: {
            // On the last selected cell: its frame to the preview and the
            // media explorer's command for the object.
            const auto* hit = reinterpret_cast<const tagsTLCNItemsMessageData*>(data);
            HTREEITEM last = control_ != nullptr ? WalkSelectedItems(control_, [](HTREEITEM) {}) : nullptr;
            PhotoOverviewCellRects rects;
            if (hit == nullptr || last == nullptr || !GetItemRects(last, &rects)) break;
            POINT at{hit->x, hit->y};
            ::ScreenToClient(control_->m_hWnd, &at);
            const RECT& f = rects.frame;
            // The last selected cell need not be the one under the mouse, so the point, turned
            // from screen into control coordinates, is tested against its frame.
            if (at.x < f.left || at.x >= f.right || at.y < f.top || at.y >= f.bottom) break;
            PlayListEntry* o = ObjectOfItem(last);
            if (o == nullptr) break;  // its object went: the next pass takes the cell away
            DrawObjectFrameToOutput(o, o->ple_StartZeit, 0);
            ArrangerViewServices().ExplorerRunCommand(kExplorerObjectCommand);
            break;
        }
        case kTLNDeleteRequest: {
            // The objects go; the cells go with them at the next pass, their records with them.
            if (auto* record = reinterpret_cast<tagsTLCNItemsMessageData*>(data)) record->flags |= 0x2;
            // The deletion works on the objects' selection flags, so these are first brought in
            // line with the selected cells. The sync afterwards removes the cells of the deleted
            // objects.
            SelectObjectsFromItems();
            DeleteSelectedStoryboardObjects(pi, true);
            SyncItems();
            break;
        }
        case kTLNEraseBackground: EraseBackground(reinterpret_cast<const tagsTLCNDrawMessageData*>(data)); break;
        case kTLNDrawItem: {
            const auto* request = reinterpret_cast<const tagsTLCNDrawMessageData*>(data);
            if (request != nullptr && (request->flags & kTLDrawIconCell) != 0) DrawItem(request);
            break;
        }
        case kTLNQueryCursor: return 0;
        default: break;
    }
    return 1;
}

LRESULT CFotoOverViewBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kPhotoOverviewNotifyMessage: return OnControlNotify(static_cast<UINT>(wParam), lParam);
        case WM_SIZE: {
            // The base class handles the new size first, so that LayoutContent measures the
            // placeholder where it ends up.
            const LRESULT r = CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
            LayoutContent();
            return r;
        }
        case WM_TIMER:
            if (thumbnails_.OnTimer(wParam)) return 0;
            break;
        case WM_ACTIVATE: {
            const LRESULT r = CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
            if (LOWORD(wParam) != WA_INACTIVE) {
                // Pictures edited in another program meanwhile are loaded again.
                edited_media::CheckExternallyEditedFiles();
                OnActivated();
            }
            return r;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kPhotoOverviewZoomComboId && HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT entry = ::SendMessage(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0);
                // With a default step of 3, entries 0 to 5 give the steps 1 to 6. The range test
                // also drops the -1 that CB_GETCURSEL returns when nothing is selected.
                if (entry >= 0 && entry <= 5) SetZoomStep(zoom_.defaultStep - 2 + static_cast<int>(entry), false);
                return 0;
            }
            break;
        case WM_DESTROY:
            // Windows sends WM_DESTROY to a parent before its children, so the control can still
            // be emptied here. Stop is called separately because ReleaseControl returns at once
            // when there is no control.
            thumbnails_.Stop();
            ReleaseControl();
            break;
        default: break;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The program's overview window.

namespace {
// The list does not own its windows: each one takes itself out and deletes itself in
// PostNcDestroy.
std::vector<CPhotoOverviewWindow*>& OpenOverviews() {
    static std::vector<CPhotoOverviewWindow*> windows;
    return windows;
}
}  // namespace

CPhotoOverviewWindow::CPhotoOverviewWindow(CWnd* parent, ProjektInfo* project)
    : CFotoOverViewBase(kTemplate, parent, project) {
    if (CGeneralProgramListenerAccu* accu = ProgramEventModel().ListenerAccu()) accu->AddProjectListener(this);
}

// Undoes the registration made in the constructor, so that no project event is sent to a deleted
// window.
CPhotoOverviewWindow::~CPhotoOverviewWindow() {
    if (CGeneralProgramListenerAccu* accu = ProgramEventModel().ListenerAccu()) accu->RemoveProjectListener(this);
}

void CPhotoOverviewWindow::OnPlayPositionChanged(ProjektInfo* pi, int32_t position) {
    // The listener is told of other projects too, so events for another movie are dropped, as are
    // those that come before the window exists.
    if (pi != nullptr && pi == project_ && m_hWnd != nullptr) MarkPlayPosition(position);
}

void CPhotoOverviewWindow::OnProjectRemoved(ProjektInfo* pi) {
    if (pi == nullptr || pi != project_) return;
    // Nothing reads the movie from here on.
    project_ = nullptr;
    // The project is already null, so notifications that arrive during the destruction find none.
    // DestroyWindow ends in PostNcDestroy, which deletes this object, so no member may be touched
    // after this call.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CPhotoOverviewWindow::ReadSkin() {
    // No skin picture: the control fills the placeholder, the scroll bar a
    // 16-pixel column at its right.
    zoom_ = PhotoOverviewZoom{3, 12, 3, 80, 200, 100, 100};
    template_.loaded = true;
    // With a picture size of 0 by 0, LayoutContent's dx and dy are the placeholder's full width
    // and height. The negative edges below therefore count from the right edge, and the two
    // buttons end up with no height.
    template_.picture = SIZE{0, 0};
    template_.placement = RECT{0, 0, 0, 0};
    template_.border = RECT{0, 0, 0, 0};
    template_.treeList = RECT{0, 0, -16, 0};
    template_.vScroll = RECT{-16, 0, 0, 0};
    template_.faderUp = RECT{-16, 0, 0, 0};
    template_.faderDown = RECT{-16, 0, 0, 0};
}

// The last call a window gets. The object leaves the list and deletes itself, so it must have been
// made with new and nobody may delete it after its window has gone.
void CPhotoOverviewWindow::PostNcDestroy() {
    auto& open = OpenOverviews();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    delete this;
}

LRESULT CPhotoOverviewWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // A modeless dialog has to be destroyed, not merely ended. The object is deleted when this
        // returns, so the code goes straight back to the caller.
        DestroyWindow();
        return 0;
    }
    return CFotoOverViewBase::WindowProc(message, wParam, lParam);
}

CPhotoOverviewWindow* FindPhotoOverview(const ProjektInfo* movie) {
    for (CPhotoOverviewWindow* w : OpenOverviews())
        if (w->GetProject() == movie) return w;
    return nullptr;
}

CPhotoOverviewWindow* OpenPhotoOverview(ProjektInfo* movie, CWnd* parent) {
    if (movie == nullptr || movie->pi_Type != PI_TYPE_VIRTUAL) return nullptr;
    // A movie has one overview at most: a window that is already open is brought to the front with
    // its place and size kept.
    if (CPhotoOverviewWindow* open = FindPhotoOverview(movie)) {
        ::SetWindowPos(open->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        return open;
    }
    auto* window = new CPhotoOverviewWindow(parent, movie);
    if (!window->Create(CPhotoOverviewWindow::kTemplate, parent) || window->m_hWnd == nullptr) {
        TraceLine("Photo overview: its window could not be made\n");
        delete window;
        return nullptr;
    }
    // The window is listed only after it was made, so FindPhotoOverview does not return one whose
    // creation failed.
    OpenOverviews().push_back(window);
    ::ShowWindow(window->m_hWnd, SW_SHOW);
    return window;
}

namespace {

class ProgramPhotoOverviews final : public IPhotoOverviewServices {
public:
    bool OpenPhotoOverview(ProjektInfo* movie) override {
        // The leading :: is needed because the member of the same name hides the free function
        // inside this class.
        return ::OpenPhotoOverview(movie, AfxGetMainWnd()) != nullptr;
    }
    bool IsPhotoOverviewOpen(const ProjektInfo* movie) override { return FindPhotoOverview(movie) != nullptr; }
};
ProgramPhotoOverviews g_programPhotoOverviews;

}  // namespace

void InstallPhotoOverview() { SetPhotoOverviewServices(&g_programPhotoOverviews); }

void UninstallPhotoOverview() {
    // The service is withdrawn first, so no new overview can be opened through it while the
    // windows are being closed.
    SetPhotoOverviewServices(nullptr);
    // Each window leaves the list as it is destroyed.
    while (!OpenOverviews().empty()) {
        CPhotoOverviewWindow* w = OpenOverviews().back();
        if (w->m_hWnd != nullptr && ::IsWindow(w->m_hWnd)) {
            // PostNcDestroy takes the window out of the list, and that is what lets the loop end.
            w->DestroyWindow();
        } else {
            // An entry without a window gets no PostNcDestroy, so it is removed by hand; otherwise
            // the loop would not end.
            OpenOverviews().pop_back();
        }
    }
}
