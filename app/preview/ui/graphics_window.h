#pragma once
// The preview graphics window of the main screen: a frame around a video
// area in which its preview monitor shows the arrangement's frames. The
// window keeps the monitor on the video area (the client area less the
// frame margins), shows the video area's size in its title, cannot be made
// smaller than the margins plus 88 x 68, and goes full screen on its
// monitor's work area (and back) on a double-click in the video area.
//
// The window is a skinned dialog dressed by "CGraphics.ini" of the main
// screen's Graphics folder: the layout places the monitor (control 2267,
// whose distances to the client edges become the margins; without it the
// layout's "margins"), names the frame picture drawn nine-slice around the
// video area, and places the full-screen caption buttons. A layout that
// does not load is reported and leaves a plain window with the default
// margins, which works as the skinned one does.
//
// The windows of the program are registered with their roles (see
// graphics_window_ex.h); FindGraphicsWindow answers the window of a role,
// GetMainGraphicsWindow names the main one, OpenGraphics makes it once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/preview/graphics_window_key.h"
#include "app/preview/transport_commands.h"
#include "app/preview/ui/tracker_preview_monitor.h"
#include "engine/video/bitmaps/cdib.h"
#include "engine/video/modes/preview_mode_adapter.h"
#include "gui/program/tuvo_beauty_dialog.h"
#include "platform/afx/wnd.h"

struct ProjektInfo;

// The distances between the client area and the video area.
struct GraphicsMargins {
    int32_t left = 9, top = 7, right = 6, bottom = 71;
};

// The client rectangle less the margins (empty when they do not fit).
RECT GraphicsVideoRect(const RECT& client, const GraphicsMargins& margins);
// The smallest tracking size: margins plus 88 x 68.
SIZE GraphicsMinimumTrackingSize(const GraphicsMargins& margins);
// "<title> (<width> x <height>)" of the video area.
std::string GraphicsTitle(const std::string& title, const RECT& video);

// The roles a preview graphics window plays: 1 the program monitor
// (arrangements), 3 the source monitor (media), 4 the main window
// (graphics_window_key.h). The two names below are the older names of
// roles 1 and 3; the main window is kGraphicsRoleMainWindow.
inline constexpr int32_t kGraphicsRoleMain = kGraphicsRoleProgram;
inline constexpr int32_t kGraphicsRoleArrangement = kGraphicsRoleSource;
// The monitor's control id in the window.
inline constexpr UINT kGraphicsMonitorId = 2267;
// The window's dialog template and its layout.
inline constexpr UINT kGraphicsTemplateId = 8608;
inline constexpr const char* kGraphicsLayoutFile = "CGraphics.ini";
inline constexpr const char* kGraphicsLayoutFolder = "Bitmaps\\qzgui.4.0\\mainscreen\\Graphics\\";
// The caption buttons: full screen on, and off again.
inline constexpr UINT kGraphicsFullScreenOnId = 33280;
inline constexpr UINT kGraphicsFullScreenOffId = 34956;

// The tool tip of a control of the window: the catalogue's string (its
// text when the catalogue lacks it); empty for a control without a tip.
// Stepping shows its media preview string during a media preview.
std::string GraphicsToolTipText(int controlId, bool mediaPreview);
// The main frame command a control of the window stands for, 0 for none.
UINT GraphicsMainFrameCommand(int controlId);

class CGraphics : public CQZTuvo_BeautyDialog {
public:
    CGraphics();
    ~CGraphics() override;

    // A pop-up owned by `owner` (may be null) at `rect` (screen), titled
    // `title`; false when the window cannot be made. A window made hidden
    // shows itself when playback starts.
    bool CreateGraphics(CWnd* owner, const RECT& rect, const std::string& title, bool show = true);

    // The project the window shows: the one set, else the playing one.
    ProjektInfo* GetShownProject() const;
    void SetShownProject(ProjektInfo* pi) { project_ = pi; }

    RECT GetVideoRect() const;
    const GraphicsMargins& Margins() const { return margins_; }
    // The client size the layout's positions are measured in.
    SIZE LayoutClientSize() const { return layoutClient_; }
    CGraphicsPreviewMonitor* GetMonitor() const { return monitor_.get(); }
    // The monitor tracker's aspect ratio (-1: free); the previous one, the
    // largest double without a tracker monitor.
    double SetTrackerAspect(double aspect);

    bool IsFullScreen() const { return fullScreen_; }
    // Full screen on the work area of the window's monitor, or back to the
    // place it had. Nothing when the state matches. A playing arrangement is
    // stopped first.
    void SetFullScreen(bool on);

    // The window text: "<title> (<width> x <height>)" of the video area here;
    // a window with roles names the project it shows instead.
    virtual void UpdateTitle();
    // The title text the window was made with ("Program", "Source").
    const std::string& TitleText() const { return title_; }
    // The monitor back on the video area; nothing while the client area has no width.
    void UpdateMonitorPlacement() { PlaceMonitor(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    // The preview window stays up on Enter and Escape.
    void OnOK() override {}
    void OnCancel() override {}

    // The skin: whether the layout loaded, and the frame picture it names
    // (null without one).
    bool IsSkinned() const { return skinned_; }
    const CDIB* FrameBitmap() const { return frame_.get(); }
    // The skin frame: the frame picture's borders stretched around the video
    // area, which is filled black; without a picture a plain dark frame.
    void DrawFrameBorder(HDC dc);

    // Tool tips of the window's controls.
    bool qzbddToolTipText(CQZ_Sender* sender, NMTTDISPINFO* info, LRESULT* result) override;
    void qzbddLayoutLoaded(CQZ_Sender* sender, void* layoutReader) override;

    // Whether a press in the video area may edit the monitor's shape.
    virtual bool MonitorEditingAllowed() const { return true; }

    // The editing state a double-click resets (mouse editing of the video area).
    int32_t EditingState() const { return editingState_; }
    void SetEditingState(int32_t state) { editingState_ = state; }

protected:
    // The flags the window's monitor registers as video mode owner with.
    virtual uint32_t MonitorOwnerFlags() const { return 0; }
    // A double-click's full-screen switch; the layout's window asks the layout.
    virtual void ToggleFullScreen() { SetFullScreen(!fullScreen_); }

private:
    // A position published while nothing plays (the stop, a locate) has the
    // preview drawn there, so the window keeps the frame of where the sound stopped.
    class StillFollower final : public PlayPositionListener {
    public:
        explicit StillFollower(CGraphics* window) : window_(window) {}
        void OnPlayPositionChanged(ProjektInfo* pi, int32_t position) override;

    private:
        CGraphics* window_;
        int32_t drawn_ = -1;
    };

    void PlaceMonitor();
    void OnDoubleClick(POINT p);
    // Reads "CGraphics.ini"; false (reported) leaves the plain window.
    bool LoadSkin();
    // The caption buttons keep their distances to the nearer edges; the one
    // of the other full-screen state is hidden.
    void PlaceCaptionButtons();
    bool HandleCommand(UINT id);

    // A control the layout placed: its rectangle in the layout's client area.
    struct PlacedControl {
        UINT id;
        RECT rect;
    };

    GraphicsMargins margins_;
    bool skinned_ = false;
    std::unique_ptr<CDIB> frame_;
    RECT frameBorders_{9, 7, 6, 71};
    SIZE layoutClient_{400, 300};
    std::vector<PlacedControl> captionButtons_;
    std::unique_ptr<CGraphicsPreviewMonitor> monitor_;
    std::string title_;
    ProjektInfo* project_ = nullptr;
    bool fullScreen_ = false;
    RECT restoreRect_{};
    DWORD savedStyle_ = 0;
    int32_t editingState_ = 0;
    StillFollower still_{this};
};

// The window of a role (1 to 4), else null. Without registered windows a
// plain main window answers roles 1 and 3.
CGraphics* FindGraphicsWindow(int32_t role);
// The main window (the first one made until another is made main); null without one.
CGraphics* MainGraphics();
void SetMainGraphics(CGraphics* window);
// The main preview graphics window's handle, null without one.
HWND GetMainGraphicsWindow();
// The video area of the main window in screen coordinates; false without one.
bool GetGraphicsLayoutRect(RECT* out);
// Makes the main window (owned by `owner`) unless there is one; the window,
// null when it cannot be made.
CGraphics* OpenGraphics(CWnd* owner, const RECT& rect, const std::string& title, bool show = true);
// Destroys the main window, when there is one.
void CloseGraphics();

// The output windows of the program: the current mode's window, and without
// a mode the main window's monitor, which the engine then paints through its
// window context.
class GraphicsOutputWindows : public VideoModeOutputWindows {
public:
    HWND GetPreviewGraphicsWindow(ProjektInfo* project) override;
    // While a dialog's small player is open, its picture area.
    bool GetMainPreview(HDC* dc, RECT* rect) override;
};
GraphicsOutputWindows& ProgramGraphicsOutputWindows();
