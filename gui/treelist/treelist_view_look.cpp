// The tree-list view's look: colours, templates and the background of the
// control and its scroll-button areas.
#include <algorithm>
#include <cstring>

#include "gui/drawing/bitmap_placement.h"
#include "gui/treelist/treelist_header.h"
#include "gui/treelist/treelist_layout.h"
#include "gui/treelist/treelist_view.h"
#include "platform/config/profile.h"
#include "platform/desktop/controls.h"

namespace {

// Changes the size and nothing else: with SWP_NOMOVE the 0, 0 position passed along is ignored,
// and no repaint happens between the two resizes of ApplyLayoutRects.
constexpr DWORD kSizeNoRedraw = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
constexpr int kColorKeyLimit = 256;  // at most 255 characters

// True for four zeros alone, which template records use for "not given". A rectangle such as {5,
// 5, 5, 5} has no area but counts as given.
bool IsEmpty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One field of a colour key: an optionally signed decimal number after
// spaces; false when the field holds none.
bool ParseField(std::string_view field, long* value) {
    // The position moves over blanks, then one sign, then digits. What follows the digits is
    // ignored, so "12abc" gives 12.
    size_t at = 0;
    while (at < field.size() && (field[at] == ' ' || field[at] == '\t')) ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '-' || field[at] == '+')) negative = field[at++] == '-';
    // A sign must be followed directly by a digit: "-" and "- 5" hold no number, and *value stays
    // untouched.
    if (at >= field.size() || field[at] < '0' || field[at] > '9') return false;
    long n = 0;
    // Capped at 100000 in each round, so a long run of digits cannot overflow: the largest
    // intermediate value is 100000 * 10 + 9. The caller clamps to 255 anyway, so the cap loses
    // nothing.
    for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) n = std::min(n * 10 + (field[at] - '0'), 100000L);
    *value = negative ? -n : n;
    return true;
}

}  // namespace

// Splits at commas and leaves a field without a number at 0 while later fields keep their places:
// "10,,300" gives {10, 0, 255, 0} and true. Fields after the fourth are not looked at.
bool ParseColorKeyValue(std::string_view value, int out[4]) {
    int parsed[4] = {0, 0, 0, 0};
    bool any = false;
    size_t at = 0;
    // With at equal to the size, after a trailing comma, substr still yields a valid empty field,
    // which ParseField refuses.
    for (int i = 0; i < 4 && at <= value.size(); ++i) {
        const size_t comma = value.find(',', at);
        const size_t stop = comma == std::string_view::npos ? value.size() : comma;
        long n = 0;
        if (ParseField(value.substr(at, stop - at), &n)) {
            any = true;
            // Clamped rather than cut to 8 bits: 300 means full, -5 none.
            parsed[i] = static_cast<int>(std::clamp(n, 0L, 255L));
        }
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    // out is written on failure too, so a caller that wants to keep its earlier values must pass a
    // scratch array.
    for (int i = 0; i < 4; ++i) out[i] = any ? parsed[i] : 0;
    return any;
}

// Each component must be within 0..255, which ParseColorKeyValue guarantees; a larger one would
// spill into its neighbour's byte. {255, 128, 0, 0} gives 0xFF0080FF: red lowest, and the opacity
// 0 turned into 255.
COLORREF ComposeAlphaColor(const int rgba[4]) {
    const DWORD alpha = rgba[3] == 0 ? 255u : static_cast<DWORD>(rgba[3]);
    return static_cast<DWORD>(rgba[0]) | static_cast<DWORD>(rgba[1]) << 8 | static_cast<DWORD>(rgba[2]) << 16 |
           alpha << 24;
}

// A missing or blank key returns false with values untouched, while a key whose text holds no
// number returns false with values zeroed. Callers therefore use values after true alone.
bool CQZ_QZTLCView::ReadColorKey(const char* iniFile, const char* section, const char* key, int values[4]) {
    if (iniFile == nullptr || section == nullptr || key == nullptr || values == nullptr) return false;
    char text[kColorKeyLimit] = {};
    // The empty default makes a missing key come back with length 0. A longer text is cut to fit
    // the buffer and still ends in a zero.
    const DWORD length = ::GetPrivateProfileString(section, key, "", text, sizeof text, iniFile);
    if (length == 0 || text[0] == '\0') return false;
    return ParseColorKeyValue(std::string_view(text, std::strlen(text)), values);
}

// Fills colors_ from the system colours when no section or file is named, otherwise from the INI
// keys. Colours with neither a key nor a derived default keep what they had. The control is not
// told here; that is done by SetBackgroundColor.
void CQZ_QZTLCView::LoadColors(const char* iniSection, const char* iniFile) {
    COLORREF* c = colors_;
    if (iniSection == nullptr || *iniSection == '\0' || iniFile == nullptr || *iniFile == '\0') {
        c[kQZTLCColorText] = ::GetSysColor(COLOR_WINDOWTEXT);
        c[kQZTLCColorBackground] = ::GetSysColor(COLOR_WINDOW);
        c[kQZTLCColorComment] = ::GetSysColor(COLOR_GRAYTEXT);
        // The two selection backgrounds carry their opacity in the top byte, so the system colour
        // is cut to 24 bits and made fully opaque.
        c[kQZTLCColorSelectedBackground] = (::GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF) | 0xFF000000;
        c[kQZTLCColorSelectedPassive] = (::GetSysColor(COLOR_GRAYTEXT) & 0xFFFFFF) | 0xFF000000;
        c[kQZTLCColorSelectedText] = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        return;
    }
    int v[4] = {0, 0, 0, 0};
    // read and rgb share v: rgb() is meaningful right after a read that returned true and before
    // the next one.
    auto read = [&](const char* key) { return ReadColorKey(iniFile, iniSection, key, v); };
    auto rgb = [&] { return static_cast<COLORREF>(v[0] | v[1] << 8 | v[2] << 16); };
    if (read("TextCol")) c[kQZTLCColorText] = rgb();
    if (read("BkgCol")) c[kQZTLCColorBackground] = rgb();
    if (read("CmtCol")) c[kQZTLCColorComment] = rgb();
    // Without keys of their own the selection is drawn inverted.
    c[kQZTLCColorSelectedBackground] = (c[kQZTLCColorText] & 0xFFFFFF) | 0xFF000000;
    // The derived default above needs the text colour already read, and a key given here then
    // replaces it. The passive selection has no derived default and keeps its old value without a
    // key.
    if (read("SelBkgCol")) c[kQZTLCColorSelectedBackground] = ComposeAlphaColor(v);
    if (read("SelPassiveBkgCol")) c[kQZTLCColorSelectedPassive] = ComposeAlphaColor(v);
    if (read("LineCol")) c[kQZTLCColorLine] = rgb();
    // Has to follow the reading of BkgCol, or the selected text would take the previous background
    // colour.
    c[kQZTLCColorSelectedText] = c[kQZTLCColorBackground];
    if (read("SelTxtCol")) c[kQZTLCColorSelectedText] = rgb();
}

// Passes the colour to the control and leaves colors_ alone; SetColor does both. Gives 0 without a
// control.
COLORREF CQZ_QZTLCView::SetBackgroundColor(COLORREF colour) {
    return control_ != nullptr ? control_->SetBkColor(colour) : 0;
}

// ids may combine several id bits, and each matching entry gets the same colour. The answer is the
// control's reply for the background, or 0 when the background bit is not among them.
COLORREF CQZ_QZTLCView::SetColor(DWORD ids, COLORREF colour) {
    COLORREF answer = 0;
    for (int i = 0; i < kQZTLCColorCount; ++i) {
        if ((ids & kQZTLCColorIdBits[i]) == 0) continue;
        colors_[i] = colour;
        if (i == kQZTLCColorBackground) answer = SetBackgroundColor(colour);
    }
    return answer;
}

// The last match in table order wins, which is not the highest bit: 0x800 | 0x40 gives the line
// colour, since 0x40 stands later in the table. 0 means no match but is also black, so the two
// cannot be told apart.
COLORREF CQZ_QZTLCView::GetColorForState(DWORD state) const {
    COLORREF found = 0;
    for (int i = 0; i < kQZTLCColorCount; ++i) {
        if ((state & kQZTLCColorIdBits[i]) != 0) found = colors_[i];
    }
    return found;
}

// The new font is created before the old one is given up, so a failed creation leaves font_,
// textHeight_ and the control as they were.
bool CQZ_QZTLCView::SetFont(const LOGFONT* font) {
    if (control_ == nullptr || font == nullptr) return false;
    auto made = std::make_unique<CFont>();
    if (!made->CreateFontIndirect(font)) return false;
    font_ = std::move(made);
    // A LOGFONT height is negative when it means the character height; the sign is dropped, so -12
    // gives 12.
    textHeight_ = std::abs(font->lfHeight);
    control_->SetFontIndirect(font);
    return true;
}

// Tells whether header settings can reach the control: it takes one of the two report modes and an
// existing header window.
bool CQZ_QZTLCView::ShowsHeader() const {
    return control_ != nullptr && (viewMode_ == kQZTLCViewReport || viewMode_ == kQZTLCViewReportVariable) &&
           control_->GetHeaderCtrl() != nullptr;
}

// The font is remembered in headerInfo_ even while no header shows, so a later SetHeaderInfo call
// carries it along. ApplyTemplate clears that record.
void CQZ_QZTLCView::SetHeaderFont(const LOGFONT* font) {
    if (font == nullptr) return;
    headerInfo_.font = *font;
    headerInfo_.mask |= kTLHeaderFont;
    if (ShowsHeader()) control_->SetHeaderInfo(&headerInfo_);
}

// UpdateCellMetrics runs between storing the icon size and reading cellRect_, so the control gets
// a cell that belongs to the new icon. Without a control the sizes are just kept.
void CQZ_QZTLCView::SetItemCellSize(int width, int height) {
    cellIcon_ = RECT{0, 0, width, height};
    UpdateCellMetrics();
    if (control_ == nullptr) return;
    control_->SetCellSize(cellRect_.right - cellRect_.left, cellRect_.bottom - cellRect_.top);
    control_->SetImageSize(TRUE, width, height);
}

// which is a bit mask over the slots: 1 standard, 2 pressed, 4 highlighted. The view owns copies
// of the source part, so the caller keeps its bitmap. If a copy fails, slots done earlier keep
// their new bitmap and the placement stays unchanged.
bool CQZ_QZTLCView::SetViewBitmap(UINT which, const CQZ_DIBBase* source, const RECT* rect,
                                  const QZBitmapPlacement* description) {
    if (source == nullptr) return false;
    for (int i = 0; i < 3; ++i) {
        if ((which & (1u << i)) == 0) continue;
        auto copy = std::make_unique<CQZ_DIB>();
        // A failed copy keeps the bitmap the view had.
        if (!copy->CopyFrom(*source, rect)) return false;
        viewBitmaps_[i] = std::move(copy);
    }
    // Without a description the earlier placement stays in force.
    if (description != nullptr) viewBitmapPlacement_ = std::make_unique<QZBitmapPlacement>(*description);
    return true;
}

// Turning the buttons off, or leaving out the bitmap or a rectangle, removes the custom expander
// images. A failure further down returns early and leaves the present images in place.
void CQZ_QZTLCView::SetParentButtons(bool enable, const CQZ_DIBBase* bitmap, const RECT* closed,
                                     const RECT* opened) {
    if (!enable || bitmap == nullptr || closed == nullptr || opened == nullptr) {
        SetExpanderImages(false, nullptr);
        return;
    }
    // An image list holds images of one size, so the closed rectangle sets the size for both.
    const int w = closed->right - closed->left, h = closed->bottom - closed->top;
    CImageList list;
    if (w <= 0 || h <= 0 || !list.Create(w, h, ILC_COLOR24 | ILC_MASK, 2, 0)) return;
    // The order fixes the indexes: 0 is the closed image, 1 the opened one. Black serves as the
    // mask colour, so black pixels become transparent.
    for (const RECT* part : {closed, opened}) {
        CQZ_DIB piece;
        CBitmap image;
        if (!piece.CopyFrom(*bitmap, part) || !piece.WriteToBitmap(&image, w, h, 0)) return;
        list.Add(&image, RGB(0, 0, 0));
    }
    SetExpanderImages(true, &list);
}

bool CQZ_QZTLCView::ApplyScrollBarTemplate(int which, const QZScrollBarDesign* design) {
    // The control's scroll bars are plain windows until the skinned scroll
    // bar can be made from a template; nothing is re-created.
    (void)which;
    (void)design;
    return false;
}

// The template's rectangles are relative to its own frame. They are moved by the window's present
// position in the parent's client area, then stretched to its real size through OnResize. The
// caller guarantees a control_.
void CQZ_QZTLCView::ApplyLayoutRects(const QZTreeListViewTemplate& d) {
    // Stays zero while the control has no window, so the rectangles are then stored unmoved.
    RECT placed{0, 0, 0, 0};
    if (control_->m_hWnd != nullptr) {
        control_->GetWindowRect(&placed);
        if (parent_ != nullptr && parent_->m_hWnd != nullptr) {
            POINT corners[2] = {{placed.left, placed.top}, {placed.right, placed.bottom}};
            ::ScreenToClient(parent_->m_hWnd, &corners[0]);
            ::ScreenToClient(parent_->m_hWnd, &corners[1]);
            placed = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        }
    }
    // Pairs each template rectangle with the view field it fills. With the window at (10, 20), a
    // rectangle {0, 0, 16, 16} becomes {10, 20, 26, 36}.
    const std::pair<const RECT*, RECT*> areas[] = {
        {&d.itemRect, &outer_},      {&d.treeListRect, &treeList_}, {&d.headerControlRect, &headerStrip_},
        {&d.vScrollRect, &vScroll_}, {&d.faderUpRect, &up_},        {&d.faderDownRect, &down_},
        {&d.hScrollRect, &hScroll_}, {&d.faderLeftRect, &left_},    {&d.faderRightRect, &right_},
        {&d.foregroundClipRect, &clip_}};
    for (const auto& [from, to] : areas) {
        if (IsEmpty(*from)) continue;  // all zero: keep
        *to = RECT{from->left + placed.left, from->top + placed.top, from->right + placed.left,
                   from->bottom + placed.top};
    }
    if (control_->m_hWnd == nullptr) return;
    // Sized to the template's frame and back: the second change stretches
    // the template's layout to the window's real size.
    const int w = placed.right - placed.left, h = placed.bottom - placed.top;
    // OnResize has to run after each of the two size changes, because it adapts the areas to the
    // size the window has at that moment.
    control_->SetWindowPos(nullptr, 0, 0, outer_.right - outer_.left, outer_.bottom - outer_.top, kSizeNoRedraw);
    OnResize();
    control_->SetWindowPos(nullptr, 0, 0, w, h, kSizeNoRedraw);
    OnResize();
}

// Expects a control that shows a header, which ApplyTemplate checks first. Skin, text format and
// states go to the header object, colours and font through the control.
void CQZ_QZTLCView::ApplyHeaderTemplate(const QZTreeListViewTemplate& d) {
    // A header of another class gives null; the skin part is then skipped, while colours and font
    // still apply.
    auto* header = dynamic_cast<CHeadCtrlBase*>(control_->GetHeaderCtrl());
    if ((d.whatIsSet & QZTLCV_SET_HEADER_PLACEMENT) != 0 && header != nullptr) {
        if (d.headerBitmap != nullptr) {
            CQZ_DIB part;
            if (part.CopyFrom(*d.headerBitmap, &d.headerPlacement)) {
                header->SetSkinBitmap(part.GetHeader(), part.GetBits(), d.headerBorders.left, d.headerBorders.right,
                                      static_cast<int>(d.headerStates));
            }
        }
        header->SetTextFormat(d.headerTextFlags);
        header->SetFillRest(TRUE);
        // The states are stored unsigned, so "not given" is a value that turns negative in the
        // cast, such as 0xFFFFFFFF.
        if (static_cast<int32_t>(d.headerMouseOverState) >= 0) header->SetHoverState(static_cast<int>(d.headerMouseOverState));
        if (static_cast<int32_t>(d.headerPressedState) >= 0) header->SetPressedState(static_cast<int>(d.headerPressedState));
    }
    if ((d.whatIsSet & QZTLCV_SET_HEADER_COLORS) != 0) {
        // The mask bit is set for given colours alone, so the control can tell an absent colour
        // from a real one.
        if (d.headerTextColor != kQZTLCColorNone) {
            headerInfo_.textColor = d.headerTextColor;
            headerInfo_.mask |= kTLHeaderTextColor;
        }
        if (d.headerDividerColor != kQZTLCColorNone) {
            headerInfo_.lineColor = d.headerDividerColor;
            headerInfo_.mask |= kTLHeaderLineColor;
        }
        control_->SetHeaderInfo(&headerInfo_);
    }
    if ((d.whatIsSet & QZTLCV_SET_HEADER_FONT) != 0) SetHeaderFont(&d.headerFont);
}

// Applies the parts whose bits are set in whatIsSet and leaves the rest of the look alone. Returns
// 1 when there is no template or control. Otherwise it returns 0, even if a single step such as
// the font could not be carried out.
int CQZ_QZTLCView::ApplyTemplate(const QZTreeListViewTemplate* design) {
    if (design == nullptr || control_ == nullptr) return 1;
    const QZTreeListViewTemplate& d = *design;
    const uint32_t mask = d.whatIsSet;
    headerInfo_ = QZTreeListHeaderInfo{};  // an earlier template's header look is forgotten
    headerInfo_.size = sizeof headerInfo_;
    if ((mask & QZTLCV_SET_FLAGS) != 0) {
        // Removal comes last, so a flag named in both sets ends up cleared.
        viewStyle_ = (control_->GetStyle() | d.flagsToAdd) & ~d.flagsToRemove;
        control_->SetStyle(viewStyle_);
    }
    if ((mask & QZTLCV_SET_EXTENDED_FLAGS) != 0) {
        control_->SetExStyle((control_->GetExStyle() | d.extendedFlagsToAdd) & ~d.extendedFlagsToRemove);
    }
    if ((mask & QZTLCV_SET_FADER_FLAGS) != 0) {
        // The second option word of each fader is its extended one.
        control_->SetScrollBarOptions(TRUE, TRUE, d.hFaderExFlagsToAdd, d.hFaderExFlagsToRemove);
        control_->SetScrollBarOptions(TRUE, FALSE, d.hFaderFlagsToAdd, d.hFaderFlagsToRemove);
        control_->SetScrollBarOptions(FALSE, TRUE, d.vFaderExFlagsToAdd, d.vFaderExFlagsToRemove);
        control_->SetScrollBarOptions(FALSE, FALSE, d.vFaderFlagsToAdd, d.vFaderFlagsToRemove);
    }
    if ((mask & QZTLCV_SET_COLORS) != 0) {
        // Must stay in the order of QZTLCViewColorIndex, since the loop uses the same index for
        // the colour and its id bit.
        const COLORREF given[kQZTLCColorCount] = {
            d.textColor,        d.backgroundColor,          d.commentColor,         d.selectedBackgroundColor,
            d.selectedTextColor, d.selectedPassiveColor,    d.alternativeTextColor, d.alternativeBackgroundColor,
            d.lineColor,        d.frameColor,               d.frameShadowColor,     d.selectedTextBackgroundColor,
            d.dottedFrameColor, d.inactiveTextColor};
        for (int i = 0; i < kQZTLCColorCount; ++i) {
            // kQZTLCColorNone marks a colour the template does not give; the present one stays.
            if (given[i] != kQZTLCColorNone) SetColor(kQZTLCColorIdBits[i], given[i]);
        }
    }
    if ((mask & QZTLCV_SET_FONT) != 0) SetFont(&d.font);
    if ((mask & QZTLCV_SET_PLACEMENT) != 0) {
        const CQZ_DIB* bitmaps[3] = {d.standard, d.pressed, d.highlighted};
        // A missing bitmap is skipped by SetViewBitmap, so its slot keeps the old picture. The
        // placement is stored along with the bitmaps that are there.
        for (int i = 0; i < 3; ++i) SetViewBitmap(1u << i, bitmaps[i], &d.itemPlacementRect, d.itemPlacement);
    }
    if ((mask & QZTLCV_SET_MINIMUM_SIZE) != 0) SetMinimumSize(d.minimumMainSize.cx, d.minimumMainSize.cy);
    if ((mask & QZTLCV_SET_LAYOUT_RECTS) != 0) ApplyLayoutRects(d);
    if ((mask & QZTLCV_SET_PARENT_PLACEMENTS) != 0) {
        SetParentButtons(true, d.parentButtons, &d.parentClosedPlacement, &d.parentOpenedPlacement);
    }
    if (ShowsHeader()) ApplyHeaderTemplate(d);  // header bits are ignored while no header shows
    if ((mask & QZTLCV_SET_DYNAMIC_SCROLLBARS) != 0) {
        if (d.hDynamicScrollBar != nullptr) ApplyScrollBarTemplate(0, d.hDynamicScrollBar);
        if (d.vDynamicScrollBar != nullptr) ApplyScrollBarTemplate(1, d.vDynamicScrollBar);
    }
    if ((mask & QZTLCV_SET_FOREGROUND_CORNERS) != 0) control_->SetRegionCornerSize(&d.foregroundCorners);
    if ((mask & QZTLCV_SET_BIG_ICON_SIZE) != 0) SetItemCellSize(d.bigIconSize.cx, d.bigIconSize.cy);
    if ((mask & QZTLCV_SET_ITEM_HEIGHT) != 0) {
        lineHeight_ = d.itemHeight;
        control_->SetItemHeight(static_cast<int16_t>(d.itemHeight));
    }
    if ((mask & QZTLCV_SET_CHILD_INDENT) != 0) {
        indent_ = d.childIndent;
        control_->SetIndent(static_cast<UINT>(d.childIndent));
    }
    return 0;
}

// Paints one background area, choosing the bitmap by button state, and falls back to a plain
// sunken box when no usable bitmap exists. A record of another size is refused before its other
// fields are read.
HRESULT CQZ_QZTLCView::DrawBackground(tagsTLCNDrawMessageData* record) {
    if (record == nullptr || record->size != sizeof(tagsTLCNDrawMessageData)) return E_FAIL;
    const HDC dc = record->dc;
    const RECT& r = record->area;
    const CQZ_DIB* bitmap = nullptr;
    if (control_ != nullptr) {
        BOOL pressed = FALSE;
        RECT hot{0, 0, 0, 0};
        // The hot button counts just when its rectangle equals the area being drawn; another area
        // painted meanwhile keeps its normal look.
        if (control_->GetHotScrollButton(&pressed, &hot) != kTLNoScrollButton && SameRect(hot, r)) {
            bitmap = viewBitmaps_[pressed ? 1 : 2].get();
        }
    }
    // Also reached when the hot button has no bitmap of its own; flag 0x4 then picks the pressed
    // slot, otherwise the standard one.
    if (bitmap == nullptr) bitmap = viewBitmaps_[(record->flags & 0x4) != 0 ? 1 : 0].get();
    if (bitmap == nullptr || !bitmap->IsUsable()) {
        // DrawEdge takes a rectangle it may change, so it gets a copy.
        RECT edge = r;
        // GDI reads the top byte of a COLORREF as a colour type, so an opacity kept there must not
        // reach the brush.
        const HBRUSH brush = ::CreateSolidBrush(colors_[kQZTLCColorBackground] & 0xFFFFFF);
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
        ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
        return 0;
    }
    // Saved before clipping, so that RestoreDC takes the narrower clip off again. The DC belongs
    // to the record's sender.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    CDC cdc;
    cdc.AttachTemporary(dc);
    if (viewBitmapPlacement_ != nullptr) {
        const QZBitmapPlacement& p = *viewBitmapPlacement_;
        // A DIB's height can be negative, depending on its row order; the rectangle needs the
        // magnitude.
        const RECT whole{0, 0, bitmap->GetWidth(), std::abs(bitmap->GetHeight())};
        const int32_t sides[4] = {p.leftMode, p.topMode, p.rightMode, p.bottomMode};
        // Zeros in the placement mean "not given": four zero side modes and an all-zero inner
        // rectangle are passed as null, and centre mode 0 counts as 1.
        const bool noSides = sides[0] == 0 && sides[1] == 0 && sides[2] == 0 && sides[3] == 0;
        DrawWithBorders(*bitmap, &cdc, r, whole, p.borders, p.centerMode == 0 ? 1 : p.centerMode,
                        noSides ? nullptr : sides, IsEmpty(p.inner) ? nullptr : &p.inner, p.centerColor);
    } else {
        // Without a placement the bitmap is drawn from the top left corner, and the clip cuts off
        // what reaches beyond the area.
        bitmap->Draw(&cdc, r.left, r.top, SRCCOPY);
    }
    // The wrapper merely borrowed the DC, so it lets go before the DC is restored for its owner.
    cdc.AttachTemporary(nullptr);
    ::RestoreDC(dc, saved);
    return 0;
}
