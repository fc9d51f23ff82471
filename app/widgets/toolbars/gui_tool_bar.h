#pragma once
// The main window's tool bars: control bars docked at the frame's top and
// bottom edge, each hosting one skinned tool dialog whose layout INI gives its
// controls and its fixed size. The bar carries the work display: the hint
// line drawn over the dialog's control 5830 with a small marker, through an
// off-screen layer when long operations paint into it. The lower bar also
// shows the CPU load.

#include <memory>
#include <string>

#include "app/widgets/toolbars/cpu_display.h"
#include "app/widgets/toolbars/tool_dialog.h"
#include "app/widgets/toolbars/work_display.h"
#include "engine/video/bitmaps/dc_layer.h"
#include "gui/dialogs/beauty_dialog_designer.h"
#include "platform/afx/controlbar.h"

// The control bar made by its class record (dynamic creation).
class CToolDialogBarBase : public CDialogBar {
    DECLARE_DYNCREATE(CToolDialogBarBase)
};

class CQZGUIToolBar : public CToolDialogBarBase, public CQZ_BeautyDialogDesignerListener, public COldWorkDisplay {
    DECLARE_DYNCREATE(CQZGUIToolBar)
public:
    static constexpr UINT kBarTemplate = 1468;
    static constexpr UINT kBarId = 1692;
    static constexpr UINT kTopTemplate = 5818;
    static constexpr UINT kBottomTemplate = 5719;
    // Alignment and border bits of the bar style.
    static constexpr DWORD kStyleMask = 0xAA00;
    static constexpr DWORD kStyleTop = 0x2800;     // aligned top, border at the bottom
    static constexpr DWORD kStyleBottom = 0x8200;  // aligned bottom, border at the top
    static constexpr size_t kWorkTextMax = 1023;   // bytes, cut at a character boundary

    CQZGUIToolBar();
    ~CQZGUIToolBar() override;

    using CDialogBar::Create;
    // Makes the bar from template 1468 as child 1692 of the parent and, for a
    // top or bottom style, its tool dialog from the inner template with the
    // layout INI. The result is the bar's creation; a dialog that cannot be
    // made or loaded leaves the bar without (a working) design.
    virtual BOOL Create(const char* layoutIniName, CWnd* parent, DWORD barStyle, DWORD ignored, UINT innerTemplate);
    // The tool dialog's ReloadDesign, then the frame lays out its bars; 0.
    // Nothing without a tool dialog.
    virtual int ReloadDesign(const char* layoutIniName);
    // The height of the design when it gives one, else the bar's own.
    int FixedHeight() const override;
    void EnableToolTipsAll(bool on);

    // The "position" of the layout's [dialog] section gives the fixed size.
    void qzbddDialogSectionRead(CQZ_Sender* sender, const char* dialogName, void* layoutReader) override;

    // The work display.
    HDC BeginWorkPaint(bool withText) override;
    int EndWorkPaint(bool withText) override;
    void SetWorkText(const char* text, bool frame) override;
    void DrawWorkBackground(HDC dc, bool frame) override;
    void RedrawWorkDisplay(bool frame) override;
    void DrawWorkText(HDC dc);
    void DrawWorkMarker(HDC dc, const RECT& rect);
    void DrawFrameRect(HDC dc, const RECT& rect, COLORREF colour);

    CToolDialogBase* GetToolDialog() const { return dialog_.get(); }
    const RECT& WorkRect() const { return workRect_; }
    const std::string& WorkText() const { return workText_; }
    SIZE FixedSize() const { return fixedSize_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceToolDialog();

    RECT workRect_{0, 0, 0, 0};
    std::unique_ptr<CQZDCLayer> layer_;
    RECT layerRect_{0, 0, 0, 0};
    std::unique_ptr<CToolDialogBase> dialog_;
    SIZE fixedSize_{0, 0};
    std::string workText_;
};

// The lower bar, with the CPU load display.
class CToolDialogBarBottom : public CQZGUIToolBar, public CCPUDisplayOwnerBase {
    DECLARE_DYNCREATE(CToolDialogBarBottom)
public:
    // The bar's creation, then the CPU display starts.
    BOOL Create(const char* layoutIniName, CWnd* parent, DWORD barStyle, DWORD ignored, UINT innerTemplate) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// "TopToolbarBurn.ini" for the burn screen (mode 1), "TopToolbar.ini" for the
// others, as the active skin's variant when it has one (the file name only).
std::string GetTopToolbarIniName(int mainScreenMode);

// Fills the font record of the skin's fonts: height from the size (-13 gives
// 13), style 0 the regular weight 500.
void MakeSkinLogFont(LOGFONT* font, const char* faceName, int size, int style);
