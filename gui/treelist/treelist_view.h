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
// Item drawing is not the view's yet: its DrawItem answers "not drawn" and
// the control draws its own rows (the style handed to the control leaves out
// the owner-draw bits the view style word keeps for that).

#include <memory>
#include <string>

#include "gui/treelist/QZTreeListCtrl.h"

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
    // The reserved values and the INI colour section are taken and not used
    // yet (the view's colours come with its look).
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

    // The control's draw notification: not drawn (E_FAIL) until the view
    // draws items, so the control draws its own rows.
    virtual HRESULT DrawItem(tagsTLCNDrawMessageData* record);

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
};
