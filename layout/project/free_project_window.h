// The free project window: in layouts that show LAYOUT_WINDOW_VISIBLE_PROJECT_FREE
// the project's arranger lives in this skinned pop-up instead of the MDI
// child frame. The window hosts the project's draw-mode window, keeps the
// view on its control 2224 (or its whole client area) and hands the view the
// mouse, cursor, scrolling and file-drop messages. Its layout part places,
// docks and stacks it like the other child layout windows.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/program/tuvo_beauty_dialog.h"
#include "layout/project/main_screen_name_table.h"
#include "layout/project/project_view_host.h"
#include "layout/windows/layout_wnd_tmpl.h"

namespace layout {

class CFreeProjectWindow : public CMainScreenNameTableTmpl<CQZTuvo_BeautyDialog> {
    DECLARE_DYNCREATE(CFreeProjectWindow)

public:
    static constexpr UINT kTemplateId = 8420;
    static constexpr int kViewAreaId = 2224;  // IDC_PLACEHOLDER
    static constexpr const char* kLayoutFile = "CFreeProjectWindow.ini";
    static constexpr const char* kLayoutFolder = "Bitmaps\\qzgui.4.0\\mainscreen\\Project\\";

    CFreeProjectWindow();
    // Out of line: one definition with its thunks, in one object.
    ~CFreeProjectWindow() override;
    // Makes the window from its template (a sizable pop-up of 227 x 186
    // dialog units with caption, system menu and clipped children); false
    // when it cannot be made or its layout does not load.
    bool CreateFromTemplate(CWnd* parent);

    // The project view: the window of the first child, when that child is a
    // draw-mode window whose view window is a project view; null otherwise.
    HWND GetViewWindow() const;
    IProjectView* GetView() const;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Puts the view on control 2224, else on the client area.
    void PlaceView();

    std::vector<uint16_t> m_template;
    bool m_forwarding = false;
};

// The layout part of the free project window: registered as "ProjectWindow"
// with show-with-layout 0, no docked or floating style bits of its own.
class CFreeProjectWindowLayoutWnd
    : public CChildLayoutWndTmpl<CFreeProjectWindow, CLayoutWndHandleCloseAndChangeStyle> {
    DECLARE_DYNCREATE(CFreeProjectWindowLayoutWnd)

public:
    static constexpr const char* kRegistrationName = "ProjectWindow";

    CFreeProjectWindowLayoutWnd();
    ~CFreeProjectWindowLayoutWnd() override;

    int CreateLayoutWindow(CWnd* parent, _tLayoutWndID id, const char* caption) override;
    void OnShownByLayout(int32_t switchFlags, int32_t maximized) override;
    // IDC_ACTIVE_FRAME of every dialog among the window's children.
    void ShowActiveFrame(bool show) override;
    int ChangeStyle(_tLayoutWndID visibleWindows, int32_t options) override;
};

}  // namespace layout
