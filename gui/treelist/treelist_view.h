#pragma once
// The tree-list view: the one place where a list of the program holds its
// tree-list control. It makes the control through the program's factory
// (refusing one that does not speak interface version V1_16), keeps the
// skinned frame's areas and hands them to the control, switches the control
// between nine display modes, and keeps the header columns as three texts
// that survive modes without a header and, through an INI file, sessions:
//   order  "0,1"        the columns' keys (the header items' lParam)
//   widths "1,180"      their widths in pixels
//   names  "","Name"    their names, each quoted, joined by ","
//
// The view draws the control's items itself when its owner hands it the
// control's draw notifications (DrawItem): rows, icon cells and detail cells
// in the view's colours, with tree lines, expanders, state images, report
// columns and insert markers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/treelist/QZTreeListCtrl.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/treelist/treelist_view_item.h"
#include "gui/treelist/treelist_view_look.h"

class CQZIniFileReader;

// The view modes.
inline constexpr int kQZTLCViewList = 0;
inline constexpr int kQZTLCViewListVariable = 1;
inline constexpr int kQZTLCViewReport = 2;
inline constexpr int kQZTLCViewReportVariable = 3;
inline constexpr int kQZTLCViewCells = 4;
inline constexpr int kQZTLCViewDetailCells = 5;
inline constexpr int kQZTLCViewCellColumns = 6;
inline constexpr int kQZTLCViewGroups = 7;
inline constexpr int kQZTLCViewGroupsMeasured = 8;

// The view style word after Create: the control style bits 0x1, 0x2, 0x4,
// 0x8000, 0x20000, 0x100000 .. 0x800000, with both scroll bars and the header.
inline constexpr DWORD kQZTLCViewBaseStyle = 0xF28007;
inline constexpr DWORD kQZTLCViewCreatedStyle = kQZTLCViewBaseStyle | 0x700;

inline constexpr const char* kQZTLCIncompatibleMessage = "Incompatible DLL Version! QZTLC not instantiated.";

class CQZ_QZTLCView {
public:
    CQZ_QZTLCView() = default;
    CQZ_QZTLCView(const CQZ_QZTLCView&) = delete;
    CQZ_QZTLCView& operator=(const CQZ_QZTLCView&) = delete;
    virtual ~CQZ_QZTLCView();

    // The factory pair the view makes its control with; the program's own
    // until changed (a module bound by name, or a test's).
    void SetControlFactory(CreateQZTreeListCtrlProc create, DestroyQZTreeListCtrlProc destroy);

    // 0 with a control in the rectangle (parent client coordinates), else 1:
    // a control that is not V1_16 is destroyed again after one message
    // through the message-box seam, and the view stays without control.
    // The colours come from the INI section of the file when both are given,
    // else from the system colours; the reserved values are not used.
    int Create(CWnd* parent, int left, int top, int right, int bottom, int reserved1, int reserved2, int reserved3,
               const char* iniSection, const char* iniFile);
    // Reads the columns back, destroys the control through the factory and
    // forgets the parent and the frame; true.
    virtual bool Destroy();

    // Modes 0 to 8 (others are 0): the control's styles, view mode and
    // arrangement for the mode; the columns are read back first and rebuilt
    // in the report modes. The previous mode.
    int SetViewMode(int mode);
    int GetViewMode() const { return viewMode_; }
    // The control's style words; 0 without control.
    virtual DWORD GetStyle();
    virtual DWORD GetExStyle();
    DWORD GetViewStyle() const { return viewStyle_; }

    // The control's client area changed size: the areas follow, unless an
    // area would be 5 pixels or less or the client is below the minimum size.
    virtual void OnResize();
    // The previous pair; (0, 0) means no minimum.
    SIZE SetMinimumSize(int width, int height);
    // Hands the areas to the control and lays it out.
    void UpdateAreas();

    // The cell of the icon modes from the icon rectangle (centred on 0, 0).
    void UpdateCellMetrics();
    RECT GetCellRect() const { return cellRect_; }
    RECT GetCellTextRect() const { return cellTextRect_; }
    RECT GetCellIconRect() const { return cellIcon_; }

    // Columns.
    void SetColumns(const char* order, const char* widths, const char* names);
    // 1 after rebuilding the header's columns from the three texts; 0 without header.
    int RebuildColumns();
    // The header's columns in display order into the three texts; false without header.
    bool ReadBackColumns();
    // Through a loaded INI file and a non-empty section, with the header of a
    // report mode: false, nothing changed, without them.
    bool LoadColumns(CQZIniFileReader* ini, const char* section, const char* prefix);
    bool SaveColumns(CQZIniFileReader* ini, const char* section, const char* prefix);
    int GetColumnCount();
    const std::string& GetColumnOrder() const { return order_; }
    const std::string& GetColumnWidths() const { return widths_; }
    const std::string& GetColumnNames() const { return names_; }

    // Sets or clears the selection of every top-level element and, only when
    // the control's style has 0x4, of every element below them; selecting
    // makes the first top-level element the focus.
    void SelectAll(bool select);
    HTREEITEM GetFocusElement() const { return focus_; }

    // Item drawing. The control's draw notification for the record's element
    // and its view item, by view mode: 0 drawn; E_FAIL in mode 8, for a
    // record of another size or an element without view item.
    virtual HRESULT DrawItem(tagsTLCNDrawMessageData* record);
    int DrawListItem(HDC dc, const RECT& rect, UINT flags, CQZ_QZTLCViewItem* item, bool columns);
    int DrawIconItem(HDC dc, const RECT& rect, UINT flags, CQZ_QZTLCViewItem* item);
    int DrawDetailsItem(HDC dc, const RECT& rect, UINT flags, CQZ_QZTLCViewItem* item);
    // The width taken: levels x indent.
    int DrawTreeLines(HDC dc, const RECT& row, CQZ_QZTLCViewItem* item, int x);
    // The cell gap + the icon's width.
    int DrawStateImage(HDC dc, int left, int top, int right, int bottom, bool checked, bool partly);
    // The rectangle each item really covered, for the control's hit test;
    // only with the control's extended style bit 0x800.
    void BeginItemExtent(CQZ_QZTLCViewItem* item);
    void AddItemExtent(const RECT& rect);
    void AddTextExtent(HDC dc, const char* text, UINT format, const RECT& rect);
    bool HitStateImage(CQZ_QZTLCViewItem* item, int x, int y);
    bool IsItemAltColor(CQZ_QZTLCViewItem* item);
    bool ShowsStateImage(CQZ_QZTLCViewItem* item, UINT state, bool* checked);
    // The view item an element carries as its data; null without control or element.
    CQZ_QZTLCViewItem* ItemOf(HTREEITEM element) const;

    // What the drawing reads: the active flag, the insert markers (elements of
    // the items), the marked items, the state images per mode, the expander icons.
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    void SetInsertMarkers(CQZ_QZTLCViewItem* before, CQZ_QZTLCViewItem* after);
    // Null empties the list.
    void AddMarkedItem(CQZ_QZTLCViewItem* item);
    // Icons 0, 1 and (with three or more) 2 of the list: checked, unchecked,
    // partly checked; at (x, y) moved by the alignment code. Enable 0, no
    // list or a single image switch state images off.
    void SetItemStateImages(int enable, CImageList* list, int mode, int x, int y, int alignment);
    // Icons 0 (collapsed) and 1 (expanded) of the list, centred in one indent.
    void SetExpanderImages(bool enable, CImageList* list);
    // The expander icons from two parts of a bitmap, black as the mask colour.
    void SetParentButtons(bool enable, const CQZ_DIBBase* bitmap, const RECT* closed, const RECT* opened);
    void SetFocusElement(HTREEITEM element) { focus_ = element; }
    void SetDrawTextFormat(UINT format) { drawFormat_ = format; }
    // How a report column's cell is drawn (the owning list box's DrawColumn);
    // unset, the item draws its own cell.
    using ColumnDrawer = std::function<bool(HDC, RECT*, int, CQZ_QZTLCViewItem*)>;
    void SetColumnDrawer(ColumnDrawer drawer) { columnDrawer_ = std::move(drawer); }
    // Draws one report cell through the column drawer, or the item's own cell.
    bool DrawCell(HDC dc, RECT* rect, int key, CQZ_QZTLCViewItem* item);
    const RECT& GetItemExtent() const { return extent_; }

    // The look (colours, template, background bitmaps).
    // Sets every colour whose id bit is in `ids`; the background also becomes
    // the control's. The control's answer to that (its previous background), else 0.
    COLORREF SetColor(DWORD ids, COLORREF colour);
    // The colour of the last of the state's bits in the colour table's order; 0 for none.
    COLORREF GetColorForState(DWORD state) const;
    COLORREF GetColor(QZTLCViewColorIndex index) const { return colors_[index]; }
    COLORREF SetBackgroundColor(COLORREF colour);
    // Reads the key through the private-profile functions (at most 255
    // characters): false and `values` unchanged for a missing or empty key,
    // false and four zeros for a value without numbers, else true.
    static bool ReadColorKey(const char* iniFile, const char* section, const char* key, int values[4]);
    // 1 without template or control; otherwise applies the groups of its mask and answers 0.
    int ApplyTemplate(const QZTreeListViewTemplate* design);
    // Bits 1 standard, 2 pressed, 4 hilite: each becomes a copy of the source's
    // rectangle; false for a null source or at the first failed copy (the
    // earlier copies stay). A given description replaces the view's.
    bool SetViewBitmap(UINT which, const CQZ_DIBBase* source, const RECT* rect, const QZBitmapPlacement* description);
    const CQZ_DIB* GetViewBitmap(int index) const { return viewBitmaps_[index].get(); }
    // 0 horizontal, 1 vertical: re-creates the control's skinned scroll bar
    // from the template; false while the control has no skinned scroll bar.
    bool ApplyScrollBarTemplate(int which, const QZScrollBarDesign* design);
    // The background of the control or of a scroll-button area (the control's
    // erase notification); E_FAIL for a record of another size, else 0.
    HRESULT DrawBackground(tagsTLCNDrawMessageData* record);
    // The item font, made from the LOGFONT and given to the control; false without control.
    bool SetFont(const LOGFONT* font);
    // Kept in the header info record and applied while a header shows.
    void SetHeaderFont(const LOGFONT* font);
    const QZTreeListHeaderInfo& GetHeaderInfo() const { return headerInfo_; }
    // The icon rectangle of the icon modes becomes (0, 0, width, height).
    void SetItemCellSize(int width, int height);
    int GetIndent() const { return indent_; }

    CQZTreeListBaseV1_16* GetControl() const { return control_; }
    CWnd* GetParentWindow() const { return parent_; }
    RECT GetOuterRect() const { return outer_; }
    RECT GetTreeListRect() const { return treeList_; }
    RECT GetHeaderRect() const { return headerStrip_; }
    RECT GetVScrollRect() const { return vScroll_; }
    RECT GetHScrollRect() const { return hScroll_; }
    // The items area, relative to the outer frame.
    RECT GetItemsArea() const { return items_; }

private:
    DWORD ControlStyleFor(int mode) const;
    void ApplyHeaderLook();
    // The colours of Create: from the INI section when both it and the file are given, else the system's.
    void LoadColors(const char* iniSection, const char* iniFile);
    void ApplyLayoutRects(const QZTreeListViewTemplate& design);
    void ApplyHeaderTemplate(const QZTreeListViewTemplate& design);
    bool ShowsHeader() const;

    CWnd* parent_ = nullptr;
    std::string title_;
    int reserved_[2] = {0, 0};
    CreateQZTreeListCtrlProc create_ = &CreateQZTreeListCtrl;
    DestroyQZTreeListCtrlProc destroy_ = &DestroyQZTreeListCtrl;
    CQZTreeListBase* made_ = nullptr;  // what the factory gave, to give back
    CQZTreeListBaseV1_16* control_ = nullptr;
    CHeaderCtrl* header_ = nullptr;
    HTREEITEM focus_ = nullptr;

    RECT outer_{0, 0, 0, 0};
    RECT treeList_{0, 0, 0, 0};
    RECT vScroll_{0, 0, 0, 0};
    RECT hScroll_{0, 0, 0, 0};
    RECT headerStrip_{0, 0, 0, 0};
    RECT items_{0, 0, 0, 0};
    RECT up_{0, 0, 0, 0}, down_{0, 0, 0, 0}, left_{0, 0, 0, 0}, right_{0, 0, 0, 0};
    RECT clip_{0, 0, 0, 0};

    int indent_ = 15;
    int lineHeight_ = 17;
    RECT cellIcon_{0, 0, 92, 92};
    RECT cellRect_{0, 0, 0, 0};
    RECT cellTextRect_{0, 0, 0, 0};
    int cellMargin_ = 4;

    DWORD viewStyle_ = kQZTLCViewBaseStyle;
    int viewMode_ = kQZTLCViewListVariable;
    SIZE minimum_{0, 0};

    std::string order_, widths_, names_;
    std::unique_ptr<CFont> font_;
    QZTreeListHeaderInfo headerInfo_{};
    QZTreeListInterfaceInfo interfaceInfo_{};

    COLORREF colors_[kQZTLCColorCount] = {
        kQZTLCBuiltInColors[0],  kQZTLCBuiltInColors[1],  kQZTLCBuiltInColors[2],  kQZTLCBuiltInColors[3],
        kQZTLCBuiltInColors[4],  kQZTLCBuiltInColors[5],  kQZTLCBuiltInColors[6],  kQZTLCBuiltInColors[7],
        kQZTLCBuiltInColors[8],  kQZTLCBuiltInColors[9],  kQZTLCBuiltInColors[10], kQZTLCBuiltInColors[11],
        kQZTLCBuiltInColors[12], kQZTLCBuiltInColors[13]};
    std::unique_ptr<CQZ_DIB> viewBitmaps_[3];  // standard, pressed, hilite
    std::unique_ptr<QZBitmapPlacement> viewBitmapPlacement_;
    int textHeight_ = 16;  // |lfHeight| of the item font

    struct IconRelease {
        void operator()(HICON icon) const { ::DestroyIcon(icon); }
    };
    using Icon = std::unique_ptr<HICON__, IconRelease>;
    struct StateImages {
        Icon checked, unchecked, partly;
        RECT rect{0, 0, 0, 0};  // relative to the anchor point
        int alignment = 6;
    };
    void BlendFill(HDC dc, const RECT& rect, COLORREF colour) const;
    void DrawMarkerGlyph(HDC dc, const POINT* points, int count, COLORREF pen, const COLORREF* brush) const;
    void DrawCellMarkerGlyph(HDC dc, const RECT& icon, COLORREF pen) const;
    RECT StateImageRect(int left, int top, int right, int bottom) const;
    COLORREF RowTextColor(UINT state) const;

    bool active_ = true;
    HTREEITEM insertBefore_ = nullptr, insertAfter_ = nullptr;
    std::vector<CQZ_QZTLCViewItem*> marked_;
    StateImages stateImages_[9];
    int stateImageMode_ = 0;
    Icon collapsed_, expanded_;
    RECT expanderRect_{0, 0, 0, 0};
    UINT drawFormat_ = 0;
    RECT extent_{0, 0, 0, 0};
    ColumnDrawer columnDrawer_;
};
