#pragma once
// The skinned dialog: a framework dialog whose look comes from its design
// record. A flag word switches its behaviours; it paints a background colour
// or bitmap (plainly, through a placement, cached or through an off-screen
// layer) and a bitmap-font caption, shapes its window with a region cut
// from a bitmap, rounded corners or points, hides or clips away the standard
// frame and answers the hit codes of its skinned borders and caption bar,
// places skinned caption buttons and listens to them, darkens while it is
// disabled, and in the control-blitting mode composes its skinned controls
// off screen. It is its own layout designer: the designer applies the
// dialog template's record through ApplyDesign.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"
#include "gui/controls/uni_button.h"
#include "gui/designs/dialog_design.h"
#include "gui/dialogs/beauty_dialog_designer.h"
#include "gui/dialogs/darken_wnd_provider.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/rendering/memory_drawing_manager.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/afx/dialog.h"

class CQZTexFontMapper;
class CQZ_ToolTip;

// Dialog flags.
inline constexpr uint32_t QZBDLG_FLG_NONE = 0;
inline constexpr uint32_t QZBDLG_FLG_CUSTOMBKGND = 0x2;
inline constexpr uint32_t QZBDLG_FLG_HANDLE_KEYS = 0x8;
inline constexpr uint32_t QZBDLG_FLG_HANDLE_FOCUS = 0x10;
inline constexpr uint32_t QZBDLG_FLG_MOUSE_REFLECT = 0x20;
inline constexpr uint32_t QZBDLG_FLG_NO_NONCLIENT = 0x40;
inline constexpr uint32_t QZBDLG_FLG_CLOSE_BUTTON = 0x80;
inline constexpr uint32_t QZBDLG_FLG_MAXIMIZE_BUTTON = 0x100;
inline constexpr uint32_t QZBDLG_FLG_RESTORE_BUTTON = 0x200;
inline constexpr uint32_t QZBDLG_FLG_MINIMIZE_BUTTON = 0x400;
inline constexpr uint32_t QZBDLG_FLG_ALL_MENU_BUTTONS = 0x780;
inline constexpr uint32_t QZBDLG_FLG_NO_DRAGNDROP = 0x800;
inline constexpr uint32_t QZBDLG_FLG_SOLIDERASEBKGND = 0x1000;
inline constexpr uint32_t QZBDLG_FLG_GENERICDRAWING = 0x2000;
inline constexpr uint32_t QZBDLG_FLG_NO_DLGFRAME = 0x8000;
inline constexpr uint32_t QZBDLG_FLG_IMITATE_CAPTION = 0x10000;
inline constexpr uint32_t QZBDLG_FLG_CACHE_BACKGROUND = 0x20000;
inline constexpr uint32_t QZBDLG_FLG_DONOTSWALLOWKEYS = 0x80000;
inline constexpr uint32_t QZBDLG_FLG_BACKBUFFERERASEBKGND = 0x100000;
inline constexpr uint32_t QZBDLG_FLG_DRAGNDROP = 0x200000;
inline constexpr uint32_t QZBDLG_FLG_MEASUREPOPUPITEMS = 0x400000;
inline constexpr uint32_t QZBDLG_FLG_USE_CONTROL_BLITTING = 0x800000;
inline constexpr uint32_t QZBDLG_FLG_NOTIFY_WINDOW_PROC = 0x1000000;
inline constexpr uint32_t QZBDLG_FLG_CREATE_DECORATIONWINDOW = 0x2000000;
inline constexpr uint32_t QZBDLG_FLG_DRAGNDROP_EVERYWHERE = 0x4000000;
inline constexpr uint32_t QZBDLG_FLG_PARENT_NOTIFY_HITTEST = 0x8000000;
inline constexpr uint32_t QZBDLG_FLG_DO_NOT_CLOSE_ON_ENTER = 0x10000000;
inline constexpr uint32_t QZBDLG_FLG_DO_NOT_CLOSE_ON_ESCAPE = 0x20000000;

inline constexpr uint32_t QZBDLG_OPT_MOVEWINDOW = 0x1;
inline constexpr uint32_t QZBDLG_OPT_ENABLE_TOOLTIPS = 0x200;

// Caption font modes.
inline constexpr uint32_t QZBDLG_CFM_USECONTROLTEXT = 0;
inline constexpr uint32_t QZBDLG_CFM_USEDIALOGTEXT = 0x1;
inline constexpr uint32_t QZBDLG_CFM_ERASECTRLBKGND = 0x2;
inline constexpr uint32_t QZBDLG_CFM_SETBACKGROUND = 0x4;

// Init options.
inline constexpr uint32_t QZBDLG_INIT_FORCED_FONT = 0x1;
inline constexpr uint32_t QZBDLG_INIT_RESCALE = 0x2;

// Failure flags of OnLayoutLoaded.
inline constexpr uint32_t QZBDLG_LAYOUT_FAIL_MESSAGE = 0x1;
inline constexpr uint32_t QZBDLG_LAYOUT_FAIL_END = 0x2;

// The message a reflected wheel turn sends to the window under the cursor.
inline constexpr UINT QZBDLG_WM_REFLECTED_WHEEL = WM_USER + 224;

// Notification bits of the dialog's own messages to its designer listeners.
inline constexpr uint32_t kDesignerEventSetText = 0x100;
inline constexpr uint32_t kDesignerEventActivate = 0x200;
inline constexpr uint32_t kDesignerEventWindowProc = 0x10000;
inline constexpr uint32_t kDesignerEventWindowPosChanging = 0x80000;
inline constexpr uint32_t kDesignerEventMenuItemTip = 0x20000;
inline constexpr uint32_t kDesignerEventToolTipText = 0x40000;

// An anchored child: bit 0 moves it with the width, bit 1 with the height,
// bit 2 grows its width, bit 3 its height. The first record of a dialog's
// list is the reference: its rectangle is the client rectangle the others
// were measured in.
struct QZAnchorRecord {
    uint32_t flags = 0;
    RECT rect{0, 0, 0, 0};
    HWND window = nullptr;
};

class CQZ_BeautyDialog : public CDialog,
                         public CQZ_UniButtonListener,
                         public CQZ_ControlBase,
                         public CQZ_BeautyDialogDesigner,
                         public CQZMemoryRCDrawingHandler,
                         public CQZ_DarkenWndProvider {
    DECLARE_DYNAMIC(CQZ_BeautyDialog)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kCaptionBarHeight = 19;

    CQZ_BeautyDialog();
    CQZ_BeautyDialog(UINT templateId, CWnd* parent, DWORD initOptions = 0);
    ~CQZ_BeautyDialog() override;

    // AddListenerForEvents registers with the designer's list; Control()
    // holds the property listeners.
    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask) {
        Designer().AddListenerForEvents(listener, mask);
    }
    void RemoveListenerIfSet(CQZ_Listener* listener) { Designer().RemoveListenerIfSet(listener); }
    CQZ_BeautyDialogDesigner& Designer() { return *this; }
    // The listeners of the dialog's properties (position, size and the others).
    CQZ_ControlBase& Control() { return *this; }
    // The darkening provider's enabling, not the window's.
    using CQZ_DarkenWndProvider::Enable;

    void InitMembers(UINT templateId, CWnd* parent, DWORD initOptions);
    // Modeless: with init option 1 from the in-memory template with the
    // library font, else from the resource.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    bool LoadForcedFontTemplate();
    void FreeForcedFontTemplate();
    bool OwnsForcedFontTemplate() const { return forcedTemplateOwned_; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Own hooks.
    // Not loaded: flag 1 shows "<folder><file>" in a message box, flag 2
    // ends the dialog with IDCANCEL; the answer is whether it was loaded.
    virtual bool OnLayoutLoaded(bool loaded, uint32_t failureFlags, const char* folder, const char* file);
    virtual bool IsResizable();
    virtual void PaintBackground(CDC* dc, const RECT* rect, const RECT* source, const POINT* destination,
                                 bool drawCaption);
    virtual void PaintMemoryRC(CDC* dc, const RECT* rect);
    virtual int DrawCaptionText(CDC* dc);
    virtual bool OnKey(UINT virtualKey);
    virtual bool OnSpaceKey(int /*controlId*/) { return false; }

    // Skin state.
    bool ApplyDesign(const QZDialogDesignRecord* design);
    // The record ApplyDesign was given last (null before).
    const QZDialogDesignRecord* GetDesign() const { return hasDesign_ ? &design_ : nullptr; }
    bool InitDialogSkin(uint32_t flags, COLORREF backgroundColour, const CQZ_DIBBase* bitmap, const RECT* rect);
    // The previous state of those bits.
    uint32_t ModifyDialogFlags(uint32_t bits, bool clear);
    uint32_t GetDialogSkinFlags() const { return flags_; }
    COLORREF SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const { return backgroundColour_; }
    HBRUSH GetBackgroundBrush() const { return backgroundBrush_; }
    void SetBackgroundDIB(const CQZ_DIBBase* bitmap, const RECT* rect);
    bool SetRegionDIB(const CQZ_DIBBase* bitmap, const QZBitmapPlacement* placement);
    bool SetRegionCorners(const int size[2]);
    bool SetRegionPoints(const std::vector<QZRegionPoint>* points);
    void SetGenericPlacement(const QZBitmapPlacement* placement);
    const QZBitmapPlacement& GetGenericPlacement() const { return generic_; }
    void SetCaptionBarHeight(int height);
    int GetCaptionBarHeight() const { return captionBarHeight_; }
    bool ApplyCaptionBitmapFont(const QZCaptionFontRequest* request);
    CQZTexFontMapper* GetCaptionFont() const { return captionFont_.get(); }
    void SetCaptionButtonOffset(const POINT* offset);
    POINT GetCaptionButtonOffset() const { return buttonOffset_; }
    // `which`: 0x80 close, 0x100 maximise, 0x200 restore, 0x400 minimise.
    bool GetCaptionButton(uint32_t which, CWnd** button, int* idOut);
    // Configures the close button from a button design record (its
    // extended flags and text); false without a close button.
    bool ConfigureCloseButton(const QZUniButtonDesign* design);
    void SetNcCursor(int key, UINT cursorId);
    void SetBorderWidths(int left, int top, int right, int bottom);
    RECT GetFrameInsets() const { return frameInsets_; }
    // The mapped region points for a window rectangle moved to 0, 0.
    static POINT MapRegionPoint(const QZRegionPoint& point, const RECT& rect);

    // Frame and size handling.
    void RemoveStandardFrame();
    void ApplyFrameRegion();
    void ApplyWindowRegion();
    void RelayoutAnchors(int cx, int cy);
    void CreateCaptionButtons();
    void PositionCaptionButtons();
    bool LayoutOnSize(UINT type, int cx, int cy);
    BOOL SetFramePos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetFrameRect(RECT* rect) const;
    void SaveFrameStyles();
    DWORD GetKeptStyle(bool extended) const;
    // Anchors and owned objects: the first anchor is the reference.
    void AddAnchorRecord(const QZAnchorRecord& record);
    void AddOwnedObject(std::unique_ptr<CObject> object);

    // Menu tooltips (from WM_MENUSELECT): the listeners give the item's
    // text, shown over its rectangle until the mouse moves.
    void ShowMenuItemTip(CQZ_ToolTip* tooltip, UINT itemId, UINT flags, HMENU menu);
    void ShowTipForRect(CQZ_ToolTip* tooltip, const char* text, const RECT* rect);

    // Painting.
    bool RenderBackground(CDC* dc, const RECT* rect);
    bool BuildBackgroundCache(CDC* dc, const RECT* rect, int layerMode);
    void BlitBackgroundCache(CDC* dc, const RECT* rect);
    void FreeBackgroundCache();
    bool HasBackgroundCache() const { return backgroundCache_ != nullptr; }
    void PrepareMemoryRC(CDC* dc, const RECT* rect);
    void RedrawDrawerChildren(CDC* dc, const RECT* rect);
    CQZControlRC& GetControlRC() { return controlRC_; }
    bool IsMemoryRCDirty() const { return (rcDirty_ & 1) != 0; }
    // Counts for checks of the painting path: backgrounds rendered and
    // off-screen compositions made.
    uint64_t BackgroundRenders() const { return backgroundRenders_; }
    uint64_t Compositions() const { return compositions_; }

    // Control base.
    CQZPoint<int> GetPosition() const override;
    void SetPosition(int x, int y) override;
    CQZSize<int> GetSize() const override;
    void SetSize(int cx, int cy) override;

    // Memory drawing handler.
    bool IsActive() override { return (flags_ & QZBDLG_FLG_USE_CONTROL_BLITTING) != 0; }
    void InvalidateDrawRect(const RECT* rect) override;
    void InvalidateDraw() override;
    void BlitDrawing(CDC* dc, const RECT* rect) override;

    // Caption and other skinned buttons.
    void OnUniButtonClicked(CQZ_Sender* sender, UINT flags, POINT* point) override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnDestroy();
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnNcLButtonDown(UINT hit, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnNcPaint();
    LRESULT OnNcHitTest(CPoint point);
    void OnNcMouseMove(UINT hit, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnActivate(UINT state, CWnd* other, BOOL minimised);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    void OnEnable(BOOL enabled);
    // With QZBDLG_FLG_MEASUREPOPUPITEMS owner-drawn menu items are measured
    // by the menu holding them (MeasureMenuItem: a skinned menu, else the
    // framework's menu object) and other items by their control; without it
    // the framework's measuring.
    void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
    void OnWindowPosChanging(WINDOWPOS* position);
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);

private:
    void FreeRegionAndBrush();
    void DeleteOwnedObjects();
    void DeleteOwnedRecords();
    void DeleteCaptionButtons();
    CQZ_UniButton* MakeCaptionButton(const RECT& rect);
    // The window text, at most 127 bytes (cut at a character boundary).
    std::string CaptionText(HWND window) const;
    // The caption font's colours for an active or inactive dialog.
    void RefreshCaptionColours(bool active);

    UINT templateId_ = 0;
    CWnd* parent_ = nullptr;
    DWORD initOptions_ = 0;
    uint32_t flags_ = 0;
    bool stylesKept_ = false;
    DWORD keptStyle_ = 0, keptExStyle_ = 0;
    std::vector<std::unique_ptr<CObject>> ownedObjects_;
    std::vector<QZAnchorRecord> anchors_;
    HBRUSH backgroundBrush_ = nullptr;
    COLORREF backgroundColour_ = static_cast<COLORREF>(-1);
    std::unique_ptr<CQZ_DIB> background_;
    RECT backgroundRect_{0, 0, 0, 0};
    HRGN frameRegion_ = nullptr;
    RECT frameRegionRect_{0, 0, 0, 0};
    RECT frameInsets_{0, 0, 0, 0};
    std::unique_ptr<CQZ_DIB> regionBitmap_;
    QZBitmapPlacement regionPlacement_;
    int cornerWidth_ = 0, cornerHeight_ = 0;
    std::vector<QZRegionPoint> regionPoints_;
    int captionBarHeight_ = kCaptionBarHeight;
    RECT borders_{3, 3, 3, 3};
    bool hasCaptionOrSysMenu_ = true, hasFrame_ = true;
    CQZ_UniButton* closeButton_ = nullptr;
    CQZ_UniButton* maximizeButton_ = nullptr;
    CQZ_UniButton* restoreButton_ = nullptr;
    CQZ_UniButton* minimizeButton_ = nullptr;
    POINT buttonOffset_{0, 0};
    QZCaptionFontRequest captionRequest_{};
    std::shared_ptr<CQZTexFontMapper> captionFont_;
    QZBitmapPlacement generic_;
    bool commandHelp_ = true;
    std::unique_ptr<CQZDCLayer> backgroundCache_;
    CQZControlRC controlRC_;
    uint32_t rcDirty_ = 1;
    bool forcedTemplateOwned_ = false;
    HGLOBAL forcedTemplate_ = nullptr;  // kept: a modeless creation clears the framework's handle
    bool creatingModeless_ = false;     // the dialog manager still reads the template meanwhile
    HGLOBAL dialogInitTaken_ = nullptr;
    std::map<int32_t, UINT> cursors_;
    QZDialogDesignRecord design_;
    bool hasDesign_ = false;
    uint64_t backgroundRenders_ = 0;
    uint64_t compositions_ = 0;
};
