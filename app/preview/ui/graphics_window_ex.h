#pragma once
// The preview graphics windows of the main screen with their roles, and the
// program-wide registry that holds every one of them.
//
// With one window, that window is both program monitor (arrangements) and
// source monitor (media previews). When the layout makes its "Source" window
// the two split the roles: the source window shows media, the program window
// arrangements; a media project the single window showed moves into the
// source window and the program window takes the source window's project.
// The main window (word 4 of the keys) is the one last focused or activated.

#include <memory>
#include <string>
#include <vector>

#include "app/preview/graphics_window_access.h"
#include "app/preview/graphics_window_key.h"
#include "app/preview/ui/graphics_layout_window.h"
#include "core/events/program_listener.h"

struct ProjektInfo;
class CGraphicsDropTarget;
class CGraphicsMarkerData;
class CGraphicsTimeLineStrip;

class CGraphicsEx : public CGraphicsLayoutWnd, public IProjectListener {
    DECLARE_DYNCREATE(CGraphicsEx)

public:
    // Registered from here to the destructor; shows the playing project.
    CGraphicsEx();
    ~CGraphicsEx() override;

    const GraphicsWindowKey& Key() const { return key_; }
    bool HasRole(int32_t role) const { return GraphicsWindowKeyHasKind(key_, role); }
    // Takes the key, then the roles are assigned again.
    void SetGraphicsWindowKey(const GraphicsWindowKey& key);
    // One window: roles 1 and 3. Two: the "Source" window roles 2 and 3,
    // the other role 1, swapping their projects when the program window's
    // project is no arrangement. Any other number: no change.
    void AssignGraphicsWindowRoles();
    // Word 4 of the key: set for the main window, clear for the others.
    void MarkMain(bool main) { key_.words[kGraphicsRoleMainWindow] = main ? kGraphicsRoleMainWindow : 0; }

    // The project set, accepted or not.
    ProjektInfo* SetProject() const { return shown_; }
    // The project set when the window accepts it under its own key, else null.
    ProjektInfo* AcceptedProject() const;
    void SetGraphicsWindowProject(ProjektInfo* pi, bool redraw, bool takeFocus);

    // The layout's "Program" window (the video window's ID) gets role 1, its
    // "Source" window (the second video window's ID) role 2.
    int CreateLayoutWindow(CWnd* parent, layout::_tLayoutWndID id, const char* caption) override;
    // Full screen on or off as a double-click switches it (through the layout when it holds the window).
    void SwitchFullScreen(bool on) {
        if (on != IsFullScreen()) ToggleFullScreen();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The window text names the project shown (GraphicsWindowCaption).
    void UpdateTitle() override;

    // The record control (52411) belongs to the source monitor: hidden in a
    // window without role 3, shown again when the window gets that role back.
    void ApplyRoleToControls();

    // The source monitor offers the media it shows (a loaded project without
    // a view of its own) for dragging out.
    bool CanDragMedia() const;
    // Drags that media as the project bin drags a project (the arranger
    // inserts it where it is dropped); the effect the drop took, none when
    // the window offers nothing. A left-button drag in the window starts it.
    DWORD StartMediaDrag();
    // While the media can be dragged, a press in the video area is for the drag.
    bool MonitorEditingAllowed() const override { return !CanDragMedia(); }
    // The window's drop target (null until the window is made).
    CGraphicsDropTarget* DropTarget() const { return dropTarget_; }

    // A project that goes leaves the window without a project (any project
    // set, so that no window keeps a removed one).
    void OnProjectRemoved(ProjektInfo* pi) override;

    // The time line strip under the picture, made where the layout names it
    // (null until then, and in a layout without it), and the range marker
    // data the window gives it.
    CGraphicsTimeLineStrip* TimeLineStrip() const { return strip_.get(); }
    const std::shared_ptr<CGraphicsMarkerData>& MarkerData() const { return markers_; }
    // The strip shows the window's project and its range and cursor as they are now.
    void FollowTimeLine();
    // The layout's unknown control of the strip: made, answered, destroyed.
    void qzbddInstantiateUnknownControl(CQZ_Sender* sender, const std::string& name, const RECT& position,
                                        bool create, CWnd** control) override;
    void qzbddApplyUnknownTemplate(CQZ_Sender* sender, const std::string& name, const std::string& templateName,
                                   const RECT& position, bool create, HWND* window, int* id,
                                   CQZControlTemplateCacheEntry* templateFile) override;
    void qzbddDestroyUnknownControl(CQZ_Sender* sender, const std::string& name, const RECT& position,
                                    bool create) override;

protected:
    // The program monitor's monitor is the shared master (6), any other shared (2).
    uint32_t MonitorOwnerFlags() const override;

private:
    void Listen(bool on);
    // One use of the window kind counted as it closes in the running program.
    void CountWindowUse() const;

    GraphicsWindowKey key_;
    ProjektInfo* shown_ = nullptr;
    double aspect_ = 0.0;
    bool recordHidden_ = false;
    CGraphicsDropTarget* dropTarget_ = nullptr;  // one reference, the window's
    bool buttonDown_ = false;
    POINT downAt_{};
    std::shared_ptr<CGraphicsMarkerData> markers_;
    std::unique_ptr<CGraphicsTimeLineStrip> strip_;
    // The strip's place in the layout's client area: it keeps its distances
    // to the left, right and bottom edges.
    RECT stripLayout_{0, 0, 0, 0};
    void PlaceTimeLine();
};

// The record control of the transport area, shown in the source monitor only.
inline constexpr int kGraphicsRecordControlId = 52411;
// The usage counts of the two window kinds, counted as a window closes.
inline constexpr const char* kWindowUseSection = "LAYOUT";
inline constexpr const char* kSourceMonitorUse = "UseWindow_SourceMonitor";
inline constexpr const char* kProgramMonitorUse = "UseWindow_ProgramMonitor";

// The name a window with roles gives the project it shows: "EMPTY" without
// one; a preview project the name of its first object (EMPTY when it holds
// none); an arrangement its file name without folder and extension, cleaned
// of characters no file name may hold, with " *" while it has unsaved
// changes; any other project its file name as it is.
std::string GraphicsWindowProjectName(const ProjektInfo* pi);
// The window text: the name alone without a title text, else "<title>: <name>".
std::string GraphicsWindowCaption(const std::string& title, const std::string& name);
inline constexpr long kStringEmptyMonitor = 1510;

// Every registered window, in registration order.
const std::vector<CGraphicsEx*>& RegisteredGraphicsWindows();
// Role 4: the main window. Otherwise the first window sharing a role with the key.
CGraphics* LookUpGraphicsWindow(const GraphicsWindowKey& key);
// The first window that accepts the project; null when none.
CGraphicsEx* FindGraphicsWindowShowing(const ProjektInfo* pi);
// Every window that accepts the project shows it (a playing source monitor
// stops first); with `makeMain` each draws its frame as the main window.
void ShowProjectInGraphicsWindows(ProjektInfo* pi, bool makeMain, bool takeFocus);
// With `activate`: the window becomes main (word 4 of every key follows)
// and its monitor refreshes its output device.
void SetMainGraphicsWindow(CGraphics* window, bool activate);
// The project of the window playing the role; null without one.
ProjektInfo* GetGraphicsWindowProject(const GraphicsWindowKey& key);
// The window that shows the project; null when none.
CGraphicsEx* FindGraphicsWindowOfProject(const ProjektInfo* pi);
// The window of the key shows no project.
void ClearGraphicsWindowProject(const GraphicsWindowKey& key);
// The main window's project while its monitor's video mode owner is active
// and the window accepts that project; otherwise the project being played.
ProjektInfo* GetShownGraphicsProject();
// The program monitor becomes the main window.
void MakeProgramMonitorMain();

// The transport's access to these windows, installed at start-up.
class ProgramGraphicsWindowAccess : public IGraphicsWindowAccess {
public:
    bool IsMainFullScreen() override;
    bool SetMainFullScreen(bool on) override;
    HWND WindowOfRole(int32_t role) override;
    bool FitMainToProject(ProjektInfo* pi, uint32_t options) override;
    void RelayoutWindows(ProjektInfo* pi, SIZE size, double aspect, double frameRate) override;
};
ProgramGraphicsWindowAccess& ProgramGraphicsWindows();
