#pragma once
// The skinned dialogs inside the main window's tool bars. The upper one holds
// the menu buttons, the main screen buttons and the caption band by which the
// main window is dragged; the lower one the work display and the CPU load.
// Their controls, bitmaps and positions come from a layout INI of the main
// screen's skin folder, which refers to controls by the main screen's names.
// Commands and tooltip requests go to the application's main window.

#include <string>

#include "gui/program/tuvo_beauty_dialog.h"
#include "layout/project/main_screen_name_table.h"

inline constexpr int IDC_WORK_DISPLAY = 5830;
inline constexpr int IDC_GENERALCONTROLS_STC_CAPTION = 8158;
inline constexpr int ID_MAIN_LED = 7055;
inline constexpr UINT ID_MAIN_MAXIMIZE = 33280;
inline constexpr UINT ID_MAIN_RESTORE = 34956;
// The framework's help hit test: lParam the point in client coordinates.
inline constexpr UINT WM_HELPHITTEST = 0x0366;

// The answer of a window to the help hit test: 0x10000 added to the id of
// its child under the point, else 0x50000 added to its own id (0 without one).
LRESULT HelpHitTestOf(HWND window, LPARAM lParam);

class CToolDialogBase : public layout::CMainScreenNameTableTmpl<CQZTuvo_BeautyDialog> {
public:
    static constexpr const char* kLayoutFolder = "Bitmaps\\qzgui.4.0\\mainscreen\\";

    CToolDialogBase();
    ~CToolDialogBase() override;

    using CQZ_BeautyDialog::Create;
    // Stores the name when given, then makes the dialog modelessly from the template.
    bool Create(const char* layoutIniName, CWnd* parent, UINT templateId);
    // False for a null name or the present one (without regard to case);
    // otherwise the new design is loaded while the dialog is hidden; true.
    bool ReloadDesign(const char* layoutIniName);
    // Loads the stored layout INI, takes the parent's client width and keeps
    // its own height, enters its skinned buttons into the application's set
    // and tells the main frame; false when the layout does not load.
    bool LoadDesign();

    const std::string& LayoutIniName() const { return layoutIniName_; }
    bool DesignLoaded() const { return designLoaded_; }

    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The main window's title without "Tovek " into control 8158, or into the
    // dialog's own title when its caption is drawn from the dialog text in a
    // bitmap font.
    void SetCaptionText();

private:
    LRESULT ForwardToolTipRequest(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HelpHitTest(LPARAM lParam);

    std::string layoutIniName_;
    std::string toolTipText_;  // what a tooltip request was answered with
    bool designLoaded_ = false;
};

// The upper bar's dialog: a press in the band above the caption height drags
// the main window; a double click there maximises or restores it.
class CToolDialogTop : public CToolDialogBase {
public:
    bool IsInDragArea(POINT client) const;
    bool IsDragging() const { return dragging_ != 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    uint8_t dragging_ = 0;
    POINT dragStart_{0, 0};
};

class CToolDialogBottom : public CToolDialogBase {};
