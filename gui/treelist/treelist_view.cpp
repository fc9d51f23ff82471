/*
 * Wraps a tree-list control made by a factory and keeps its frame geometry, view mode and columns.
 * The factory must be set first; Create then lays out a default frame and passes through a report
 * mode so that header and font can be set up. A mode switch reads the columns back from the old
 * header, changes the control's styles, rebuilds the columns if the new mode has a header, and
 * hands over the areas. Column order, widths and names are held as three texts, which carry them
 * across mode switches and to and from an ini file.
 */
#include "gui/treelist/treelist_view.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "core/messages/message_box.h"
#include "platform/afx/text.h"
#include "platform/text/utf8.h"

namespace {

constexpr DWORD kStyleHeader = 0x400;
constexpr DWORD kStyleVScroll = 0x100;
constexpr DWORD kStyleHScroll = 0x200;
constexpr DWORD kStyleMeasuredRows = 0x10000;
constexpr DWORD kStyleSmoothScroll = 0x20000000;
// With this bit in the control's extended style, mode switches leave smooth scrolling as
// viewStyle_ has it.
constexpr DWORD kExStyleKeepsSmooth = 0x200;
constexpr DWORD kExStyleCellColumns = 0x8000;
constexpr DWORD kExStyleRegion = 0x40;
// Owner background and owner-drawn items: left to the control by the mode
// switches (a template's style bits may hand them to the view's owner, which
// passes the records on to DrawBackground and DrawItem).
constexpr DWORD kStyleOwnerDrawn = 0x2 | 0x4;
constexpr UINT kHeaderTextFormat = 0x8024;  // DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS
constexpr size_t kIniValueSize = 1024;
constexpr int kColumnTextLimit = 256;
// Splitting at quote, comma, quote lets a column name contain a comma of its own.
constexpr const char* kNameSeparator = "\",\"";

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void Offset(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// The decimal number a column text entry starts with; 0 when it has none.
long LeadingNumber(std::string_view entry) {
    size_t at = 0;
    while (at < entry.size() && entry[at] == ' ') ++at;
    long value = 0;
    // from_chars leaves the value untouched when there are no digits or the number does not fit,
    // so both cases give 0. Text after the number is ignored.
    std::from_chars(entry.data() + at, entry.data() + entry.size(), value);
    return value;
}

// The entry of `text` from `*at` up to `separator` (or the end); `*at` moves past it.
std::string_view NextEntry(std::string_view text, size_t* at, std::string_view separator) {
    // Without a further separator the position becomes size + 1, which tells a finished walk from
    // an empty last entry starting exactly at size. Callers must not pass a position beyond size,
    // where substr would throw.
    const size_t end = text.find(separator, *at);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    const std::string_view entry = text.substr(*at, stop - *at);
    *at = end == std::string_view::npos ? text.size() + 1 : end + separator.size();
    return entry;
}

std::string KeyName(const char* prefix, const char* key) {
    return prefix != nullptr ? std::string(prefix) + "_" + key : std::string(key);
}

// The value as stored: the reader takes the quotes off a value that starts
// and ends with one (its length then counts one of them), and a names text
// whose first name is empty starts and ends that way.
std::string IniString(CQZIniFileReader* ini, const char* section, const std::string& key, bool* present) {
    std::vector<char> buffer(kIniValueSize, '\0');
    const DWORD length = ini->GetString(section, key.c_str(), "", buffer.data(), static_cast<DWORD>(buffer.size()));
    // A missing key and an empty value both count as absent.
    if (present != nullptr) *present = length > 0;
    std::string value(buffer.data());
    // A stored "A","B" arrives as A","B, 5 characters with a reported length of 6, and gets both
    // outer quotes back.
    if (length == value.size() + 1 && value.size() + 1 < buffer.size()) value = '"' + value + '"';
    return value;
}

}  // namespace

CQZ_QZTLCView::~CQZ_QZTLCView() { Destroy(); }

// Has to be called before Create, and the two must belong together, since destroy_ receives what
// create_ returned.
void CQZ_QZTLCView::SetControlFactory(CreateQZTreeListCtrlProc create, DestroyQZTreeListCtrlProc destroy) {
    create_ = create;
    destroy_ = destroy;
}

// Returns 0 once the control is set up, and 1 when there already is one or none could be made.
int CQZ_QZTLCView::Create(CWnd* parent, int left, int top, int right, int bottom, int, int, int,
                          const char* iniSection, const char* iniFile) {
    if (control_ != nullptr) return 1;  // one control per view
    parent_ = parent;
    title_.clear();
    reserved_[0] = reserved_[1] = 0;
    outer_ = RECT{left, top, right, bottom};

    // The default frame: a 2-pixel border, the header strip on top, the
    // scroll bars right and below, the items in what is left.
    const RECT inner{left + 2, top + 2, right - 2, bottom - 2};
    // For a frame of 300 by 200 at the origin, the header spans (2, 2) to (281, 20), the items (3,
    // 20) to (280, 180) and the vertical bar (282, 2) to (298, 182).
    headerStrip_ = RECT{inner.left, inner.top, inner.right - 17, inner.top + 18};
    treeList_ = RECT{inner.left + 1, inner.top + 18, inner.right - 18, inner.bottom - 18};
    vScroll_ = RECT{inner.right - 16, inner.top, inner.right, inner.bottom - 16};
    hScroll_ = RECT{inner.left, inner.bottom - 16, inner.right - 16, inner.bottom};
    up_ = down_ = left_ = right_ = clip_ = RECT{0, 0, 0, 0};
    viewStyle_ |= kStyleVScroll | kStyleHScroll | kStyleHeader;
    lineHeight_ = 17;
    cellIcon_ = RECT{0, 0, 92, 92};
    UpdateCellMetrics();

    made_ = create_ != nullptr ? create_(parent, &outer_, nullptr, nullptr, 0, 0, 0, 0) : nullptr;
    // made_ keeps the pointer exactly as the factory returned it, because destroy_ needs that one;
    // control_ is the same object seen through the interface used here.
    control_ = dynamic_cast<CQZTreeListBaseV1_16*>(made_);
    if (control_ == nullptr) {
        if (made_ != nullptr && destroy_ != nullptr) destroy_(made_);
        made_ = nullptr;
        ShowPlainMessageBox(kQZTLCIncompatibleMessage, "", MB_OK);
        return 1;
    }
    // The colours come first because the header info and the background below are taken from
    // colors_.
    LoadColors(iniSection, iniFile);
    headerInfo_ = QZTreeListHeaderInfo{};
    headerInfo_.size = sizeof headerInfo_;
    headerInfo_.mask = kTLHeaderLineColor | kTLHeaderTextColor;
    headerInfo_.lineColor = headerInfo_.textColor = colors_[kQZTLCColorText];
    interfaceInfo_ = QZTreeListInterfaceInfo{};
    interfaceInfo_.size = sizeof interfaceInfo_;
    control_->GetInterfaceInfo(&interfaceInfo_);

    // SetViewMode overwrites viewMode_, so the mode chosen before Create is put aside and set
    // again once font and header look are in place.
    const int stored = viewMode_;
    SetViewMode(kQZTLCViewReportVariable);  // so that the header exists
    control_->SetIndent(static_cast<UINT>(indent_));
    control_->SetItemHeight(static_cast<int16_t>(lineHeight_));
    control_->SetBkColor(colors_[kQZTLCColorBackground]);
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = 1;        // default character set
    lf.lfOutPrecision = 3;   // string precision
    lf.lfClipPrecision = 2;  // stroke precision
    lf.lfQuality = 1;        // draft
    lf.lfPitchAndFamily = 2 | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    SetFont(&lf);
    ApplyHeaderLook();
    SetViewMode(stored);
    return 0;
}

void CQZ_QZTLCView::ApplyHeaderLook() {
    auto* header = dynamic_cast<CHeadCtrlBase*>(control_ != nullptr ? control_->GetHeaderCtrl() : nullptr);
    if (header == nullptr) return;
    header->SetSkinBitmap(nullptr, nullptr, 3, 3, 1);  // flat
    header->SetTextShadow(FALSE);
    header->SetFillRest(TRUE);
    header->SetTextFormat(kHeaderTextFormat);
}

bool CQZ_QZTLCView::Destroy() {
    if (control_ != nullptr) {
        // The columns are read while the header still exists, so that a later Create can rebuild
        // them.
        ReadBackColumns();
        header_ = nullptr;
        // Cleared before the control is destroyed, so a call that reaches the view in the meantime
        // finds no control.
        control_ = nullptr;
        focus_ = nullptr;
        if (destroy_ != nullptr) destroy_(made_);
        made_ = nullptr;
    }
    parent_ = nullptr;
    reserved_[0] = reserved_[1] = 0;
    outer_ = RECT{0, 0, 0, 0};
    return true;
}

DWORD CQZ_QZTLCView::GetStyle() { return control_ != nullptr ? control_->GetStyle() : 0; }

DWORD CQZ_QZTLCView::GetExStyle() { return control_ != nullptr ? control_->GetExStyle() : 0; }

// Derives the control's style from viewStyle_ without changing it, so a bit that one mode drops is
// back at the next switch. Needs a control, because it reads the extended style.
DWORD CQZ_QZTLCView::ControlStyleFor(int mode) const {
    const DWORD ex = control_->GetExStyle();
    DWORD style = viewStyle_ & ~kStyleOwnerDrawn;
    if (mode != kQZTLCViewReport && mode != kQZTLCViewReportVariable) style &= ~kStyleHeader;
    if (mode == kQZTLCViewCellColumns) {
        if ((ex & kExStyleKeepsSmooth) == 0) style |= kStyleSmoothScroll;
    } else if ((ex & kExStyleKeepsSmooth) == 0) {
        style &= ~kStyleSmoothScroll;
    }
    if (mode == kQZTLCViewListVariable || mode == kQZTLCViewReportVariable) style |= kStyleMeasuredRows;
    if (mode == kQZTLCViewGroups) style |= kStyleVScroll;
    if (mode == kQZTLCViewGroupsMeasured) style |= kStyleVScroll | kStyleMeasuredRows;
    return style;
}

// A mode out of range becomes the plain list. Without a control the mode is just recorded, and
// Create applies it later.
int CQZ_QZTLCView::SetViewMode(int mode) {
    const int previous = viewMode_;
    if (mode < kQZTLCViewList || mode > kQZTLCViewGroupsMeasured) mode = kQZTLCViewList;
    viewMode_ = mode;
    if (control_ == nullptr) return previous;
    // Has to run before the style changes, while the old header still holds the widths and order
    // set by the user; RebuildColumns puts them into the next header.
    ReadBackColumns();
    header_ = nullptr;

    control_->SetStyle(ControlStyleFor(mode));
    DWORD ex = control_->GetExStyle();
    ex = mode == kQZTLCViewCellColumns ? (ex | kExStyleCellColumns) : (ex & ~kExStyleCellColumns);
    control_->SetExStyle(ex);
    switch (mode) {
        case kQZTLCViewCells:
            control_->SetViewModeEx(1, previous == kQZTLCViewDetailCells);
            control_->SetArrangement(1);
            control_->SetCellSize(Width(cellRect_), Height(cellRect_));
            control_->SetImageSize(TRUE, Width(cellRect_), Height(cellRect_));
            break;
        case kQZTLCViewDetailCells:
            control_->SetViewModeEx(1, previous == kQZTLCViewCells);
            control_->SetArrangement(2);
            control_->SetCellSize(5, 5);  // grows with the items' texts once the view draws them
            break;
        case kQZTLCViewCellColumns:
            control_->SetViewModeEx(1, previous != kQZTLCViewCells && previous != kQZTLCViewCellColumns);
            control_->SetArrangement(2);
            break;
        case kQZTLCViewGroups:
        case kQZTLCViewGroupsMeasured:
            control_->SetViewModeEx(3, previous != mode);
            control_->SetArrangement(1);
            break;
        default:
            control_->SetViewModeEx(0, FALSE);
            control_->SetArrangement(1);
            if (mode == kQZTLCViewReport || mode == kQZTLCViewReportVariable) {
                header_ = control_->GetHeaderCtrl();
                RebuildColumns();
            }
            break;
    }
    // Runs after the style is set, because the header bit in the control's style decides how tall
    // the items area is.
    UpdateAreas();
    if (control_->m_hWnd != nullptr) control_->Invalidate(TRUE);
    return previous;
}

void CQZ_QZTLCView::UpdateAreas() {
    if (control_ == nullptr) return;
    if (control_->m_hWnd != nullptr && parent_ != nullptr && parent_->m_hWnd != nullptr) {
        RECT placed;
        control_->GetWindowRect(&placed);
        POINT origin{placed.left, placed.top};
        ::ScreenToClient(parent_->m_hWnd, &origin);
        // If the window has moved since the last call, the stored areas shift along with it:
        // outer_.left of 10 and a window now at 30 give a dx of 20.
        const int dx = origin.x - outer_.left, dy = origin.y - outer_.top;
        if (dx != 0 || dy != 0) {
            for (RECT* r : {&outer_, &treeList_, &vScroll_, &hScroll_, &headerStrip_, &up_, &down_, &left_, &right_,
                            &clip_}) {
                Offset(*r, dx, dy);
            }
        }
    }
    control_->SetAreaRect(kTLAreaControl, &outer_);
    RECT area = treeList_;
    if ((control_->GetStyle() & kStyleHeader) != 0) {
        control_->SetAreaRect(kTLAreaHeader, &headerStrip_);
    } else {
        // Without a header the items take over its strip: a top of 20 less a strip of 18 gives 2.
        area.top -= Height(headerStrip_);
    }
    if ((control_->GetExStyle() & kExStyleRegion) != 0) control_->SetAreaRect(kTLAreaRegion, &clip_);
    if ((viewStyle_ & kStyleVScroll) != 0) {
        control_->SetAreaRect(kTLAreaVScroll, &vScroll_);
        control_->SetAreaRect(kTLAreaButtonUp, &up_);
        control_->SetAreaRect(kTLAreaButtonDown, &down_);
    }
    if ((viewStyle_ & kStyleHScroll) != 0) {
        control_->SetAreaRect(kTLAreaHScroll, &hScroll_);
        control_->SetAreaRect(kTLAreaButtonLeft, &left_);
        control_->SetAreaRect(kTLAreaButtonRight, &right_);
    }
    // The control takes every area in the parent's coordinates and makes it
    // relative to the outer frame itself.
    items_ = area;
    Offset(items_, -outer_.left, -outer_.top);
    // This is the one call with the apply flag, so it stays last, after the other areas have been
    // handed over.
    control_->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &area);
}

SIZE CQZ_QZTLCView::SetMinimumSize(int width, int height) {
    const SIZE previous = minimum_;
    minimum_ = SIZE{width, height};
    return previous;
}

// Spreads the change in client size over the stored areas. The size tests come before the first
// change, so a rejected size leaves the areas fitting one another, and the next resize is measured
// from the last accepted frame.
void CQZ_QZTLCView::OnResize() {
    if (control_ == nullptr || control_->m_hWnd == nullptr) return;
    RECT client;
    control_->GetClientRect(&client);
    const int dx = Width(client) - Width(outer_);
    const int dy = Height(client) - Height(outer_);
    if (Width(client) < minimum_.cx || Height(client) < minimum_.cy) return;
    // Keep the last good areas rather than one of 5 pixels or less.
    if ((viewStyle_ & kStyleVScroll) != 0 && Height(vScroll_) + dy <= 5) return;
    if ((viewStyle_ & kStyleHScroll) != 0 && Width(hScroll_) + dx <= 5) return;
    if (Width(headerStrip_) + dx <= 5) return;
    if (Width(treeList_) + dx <= 5 || Height(treeList_) + dy <= 5) return;
    outer_.right += dx;
    outer_.bottom += dy;
    treeList_.right += dx;
    treeList_.bottom += dy;
    headerStrip_.right += dx;
    hScroll_.right += dx;
    Offset(hScroll_, 0, dy);
    // Bars grow along their edge but keep their thickness. When the frame goes from 300 to 340
    // wide, the vertical bar moves 40 to the right while the items and the horizontal bar widen by
    // 40.
    vScroll_.bottom += dy;
    Offset(vScroll_, dx, 0);
    Offset(up_, dx, 0);
    Offset(left_, 0, dy);
    Offset(down_, dx, dy);
    Offset(right_, dx, dy);
    clip_.right += dx;
    clip_.bottom += dy;
    UpdateAreas();
    control_->Invalidate(TRUE);
}

void CQZ_QZTLCView::UpdateCellMetrics() {
    const int m = cellMargin_, h = lineHeight_;
    const int w = Width(cellIcon_) + 2 * m;
    const int ht = Height(cellIcon_) + 2 * (m + h);
    cellRect_ = RECT{-w / 2, -ht / 2, -w / 2 + w, -ht / 2 + ht};
    cellTextRect_ = RECT{cellRect_.left + m, cellRect_.bottom - 2 * h - m + 2, cellRect_.right - m,
                         cellRect_.bottom - m + 2};
    const RECT old = cellIcon_;
    // Moves the icon below the top margin and keeps its size, in that example (-46, -63) to (46,
    // 29), so a repeated call starts from the same width and height.
    cellIcon_ = RECT{cellRect_.left + m, cellRect_.top + m, cellRect_.right - m, old.bottom + cellRect_.top + m - old.top};
}

// Null counts as empty. Without a header the texts wait until SetViewMode enters a report mode.
void CQZ_QZTLCView::SetColumns(const char* order, const char* widths, const char* names) {
    order_ = order != nullptr ? order : "";
    widths_ = widths != nullptr ? widths : "";
    names_ = names != nullptr ? names : "";
    RebuildColumns();
}

// Replaces the header's columns with those the texts describe. Order 2,0 with widths 80,120 and
// names "Name","Size" gives Name, 80 wide with key 2, then Size, 120 wide with key 0. Returns 0
// when there is no header to fill.
int CQZ_QZTLCView::RebuildColumns() {
    if (control_ == nullptr || header_ == nullptr) return 0;
    control_->SetHeaderInfo(&headerInfo_);
    while (header_->GetItemCount() > 0) header_->DeleteItem(0);
    // The three texts in step; the walk ends where the first of them ends.
    const std::string_view order(order_), widths(widths_), names(names_);
    // The names start past their opening quote, which belongs to no separator.
    size_t o = 0, w = 0, n = !names.empty() && names.front() == '"' ? 1 : 0;
    for (int position = 0; o < order.size() && w < widths.size() && n < names.size(); ++position) {
        const long key = LeadingNumber(NextEntry(order, &o, ","));
        const long width = LeadingNumber(NextEntry(widths, &w, ","));
        std::string_view name = NextEntry(names, &n, kNameSeparator);
        if (n > names.size() && !name.empty() && name.back() == '"') name.remove_suffix(1);  // the last one's quote
        // The cut falls on a UTF-8 character boundary, so a long title does not end in half a
        // character. The string has to live until InsertItem returns, because the column points
        // into it.
        std::string text(name.substr(0, plat::Utf8CutPoint(name, kColumnTextLimit - 1)));
        HDITEM column{};
        column.mask = HDI_WIDTH | HDI_TEXT | HDI_LPARAM;
        column.cxy = static_cast<int>(width);
        column.pszText = text.data();
        column.cchTextMax = kColumnTextLimit;
        column.lParam = static_cast<LPARAM>(key);
        header_->InsertItem(position, &column);
    }
    if (header_->m_hWnd != nullptr) header_->Invalidate();
    return 1;
}

// Turns the header's present state into the three texts, in display order, so that columns moved
// by the user come back where they were left. When it returns false the texts are untouched.
bool CQZ_QZTLCView::ReadBackColumns() {
    if (control_ == nullptr || header_ == nullptr || header_->m_hWnd == nullptr) return false;
    const int count = header_->GetItemCount();
    std::vector<int> displayOrder(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) displayOrder[static_cast<size_t>(i)] = i;  // kept when the header cannot tell
    if (count > 0 && !header_->GetOrderArray(displayOrder.data(), count)) {
        // A failed call may have written part of the array, so the plain order is filled in again.
        for (int i = 0; i < count; ++i) displayOrder[static_cast<size_t>(i)] = i;
    }
    std::string order, widths, names;
    for (int i = 0; i < count; ++i) {
        char text[kColumnTextLimit + 1] = {};
        HDITEM column{};
        column.mask = HDI_WIDTH | HDI_TEXT | HDI_LPARAM | HDI_ORDER;
        column.pszText = text;
        column.cchTextMax = kColumnTextLimit;
        header_->GetItem(displayOrder[static_cast<size_t>(i)], &column);
        if (i > 0) {
            order += ',';
            widths += ',';
            names += ',';
        }
        // The lParam is the key taken from the order text; it identifies a column wherever it has
        // been moved.
        order += std::to_string(column.lParam);
        widths += std::to_string(column.cxy);
        names += '"' + std::string(text) + '"';
    }
    order_ = std::move(order);
    widths_ = std::move(widths);
    names_ = std::move(names);
    return true;
}

// Names stored in ColNames take precedence over the string resources listed in ColStringRes. A
// false result can still leave order_ and widths_ replaced, when both name keys are absent.
bool CQZ_QZTLCView::LoadColumns(CQZIniFileReader* ini, const char* section, const char* prefix) {
    if (ini == nullptr || !ini->IsLoaded() || section == nullptr || *section == '\0' || control_ == nullptr ||
        header_ == nullptr) {
        return false;
    }
    order_ = IniString(ini, section, KeyName(prefix, "ColData"), nullptr);
    widths_ = IniString(ini, section, KeyName(prefix, "ColWidths"), nullptr);
    bool present = false;
    names_ = IniString(ini, section, KeyName(prefix, "ColNames"), &present);
    if (present) {
        // RebuildColumns strips one quote at either end, so a value stored without them, such as
        // Name, is given both.
        if (names_.empty() || names_.front() != '"') names_.insert(names_.begin(), '"');
        if (names_.back() != '"') names_ += '"';
        RebuildColumns();
        return true;
    }
    names_.clear();
    const std::string resources = IniString(ini, section, KeyName(prefix, "ColStringRes"), &present);
    if (!present) {
        RebuildColumns();
        return false;
    }
    size_t at = 0;
    // The test includes size itself, so a trailing comma yields one more empty entry, which reads
    // as id 0.
    while (at <= resources.size()) {
        const long id = LeadingNumber(NextEntry(resources, &at, ","));
        // An id of 0 keeps this single space and so gives a column with a blank title.
        CString text(' ');
        if (id != 0) text.LoadString(static_cast<UINT>(id));
        const std::string name = text.GetString();
        if (name.empty()) continue;
        // The first name brings the opening quote and later ones the separator, which leaves one
        // closing quote to add after the loop.
        names_ += names_.empty() ? "\"" : kNameSeparator;
        names_ += name;
    }
    if (!names_.empty()) names_ += '"';
    RebuildColumns();
    return names_.size() > 2;
}

// ReadBackColumns runs last in the test, so what is written is the order and widths the header
// shows now, not the texts last loaded.
bool CQZ_QZTLCView::SaveColumns(CQZIniFileReader* ini, const char* section, const char* prefix) {
    if (ini == nullptr || !ini->IsLoaded() || section == nullptr || *section == '\0' || control_ == nullptr ||
        header_ == nullptr || !ReadBackColumns()) {
        return false;
    }
    ini->SetString(section, KeyName(prefix, "ColData").c_str(), order_.c_str());
    ini->SetString(section, KeyName(prefix, "ColWidths").c_str(), widths_.c_str());
    ini->SetString(section, KeyName(prefix, "ColNames").c_str(), names_.c_str());
    return true;
}

int CQZ_QZTLCView::GetColumnCount() { return header_ != nullptr ? header_->GetItemCount() : 0; }

// Without kTLStyleOwnerDraw just the top-level items are changed; with it their descendants are
// too. Deselecting leaves focus_ as it is, while selecting moves it to the first item, or to null
// in an empty tree.
void CQZ_QZTLCView::SelectAll(bool select) {
    if (control_ == nullptr) return;
    const bool deep = (control_->GetStyle() & kTLStyleOwnerDraw) != 0;
    const UINT add = select ? 0x2 : 0, remove = select ? 0 : 0x2;
    // Depth first below a top-level element, without recursion.
    auto mark = [&](HTREEITEM top) {
        control_->ModifyItemState(top, add, remove);
        if (!deep) return;
        std::vector<HTREEITEM> pending;
        for (HTREEITEM c = control_->GetChildItem(top); c != nullptr; c = control_->GetNextSiblingItem(c)) {
            pending.push_back(c);
        }
        // Items are taken from the back, so the children go in reversed to come out in order: for
        // A and B with C below A, the walk is A, C, B.
        std::reverse(pending.begin(), pending.end());
        while (!pending.empty()) {
            const HTREEITEM item = pending.back();
            pending.pop_back();
            control_->ModifyItemState(item, add, remove);
            std::vector<HTREEITEM> children;
            for (HTREEITEM c = control_->GetChildItem(item); c != nullptr; c = control_->GetNextSiblingItem(c)) {
                children.push_back(c);
            }
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    };
    const HTREEITEM first = control_->GetChildItem(TVI_ROOT);
    for (HTREEITEM top = first; top != nullptr; top = control_->GetNextSiblingItem(top)) mark(top);
    if (select) focus_ = first;
    if (control_->m_hWnd != nullptr) control_->Invalidate(FALSE);
}
