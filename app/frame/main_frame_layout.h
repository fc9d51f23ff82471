#pragma once
// The window the program makes as its main window: the main frame joined
// with the layout engine's window side, so that the layout manager sizes,
// maximises and restores it like its other windows. What it adds to the
// main frame:
// - it joins the layout manager as the main frame window, and lays the
//   current layout's windows out again whenever the frame recalculates its
//   own layout;
// - a shrink by the sizing border stops at the current layout's minimum for
//   the frame (growth is never limited), and a maximised frame covers the
//   work area of its monitor;
// - the MDI client (the project windows' area) takes what the tool bars and
//   the windows docked in the frame leave (ClientBesideDockedWindows), again
//   whenever the frame lays itself out or a docked window moves, changes
//   size, shows or hides;
// - the caption's maximise and restore commands maximise or restore the
//   frame, or the layout window holding the focus when the layout asks for
//   it, and their buttons show only what can happen now;
// - activation gives the focus back to the layout's focus window;
// - the help commands count one help use and reach the application's help.
// Without a layout manager or a current layout the size limits and the
// caption buttons' updates change nothing; everything else is the frame's.
//
// Its rows are found before the main frame's, and the close (WM_CLOSE)
// goes on to the main frame's own close.
//
// Beside the window: the caption line of the open project shown in the
// preview windows' title controls, the main frame's rectangle for other
// parts, and the list of open projects stored at the close.

#include <functional>
#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "layout/windows/layout_wnd_tmpl.h"

class CDocument;
struct ProjektInfo;

// The strings and window IDs of the frame's title texts.
inline constexpr long kStringProjectLabel = 2730;  // "Project:"
inline constexpr int kCaptionLineControl = 1214;
inline constexpr int kDiscFileTitleControl = 8050;
inline constexpr int kCurrentProjectTitleControl = 8051;
inline constexpr int kDiscFileTitleControl2 = 8052;

// The help commands of the frame and the topic of the fourth.
inline constexpr UINT kHelpFirstPageCommand = 57666;
inline constexpr UINT kHelpShowCommand = 57670;
inline constexpr UINT kHelpIndexCommand = 57671;
inline constexpr UINT kHelpTopicCommand = 34527;
inline constexpr DWORD_PTR kHelpTopicOfCommand = 100063;

// The caption line: "<label> <caption>", or the caption alone without label.
std::string MakeCaptionLine(const std::string& label, const std::string& caption);

// One step of a sizing loop against a minimum size (frame included). The
// last size starts at 0 x 0, so the first step is never limited; a step that
// grows in both directions is not limited either. A width below the minimum
// moves the dragged left or right edge back, a height below it the dragged
// top or bottom edge; the edge that is not dragged stays. The size the step
// ends with becomes the last one. True when the rectangle was changed.
class FrameSizingLimit {
public:
    bool Apply(UINT edge, RECT& proposed, SIZE minimum);
    SIZE Last() const { return last_; }

private:
    SIZE last_{0, 0};
};

// The MDI client's rectangle beside the windows docked in the frame (all in
// the frame's client coordinates): each docked window that overlaps it, in
// turn, takes the side of the client that leaves the client the largest
// area, so the project windows never lie under a docked window. An empty
// docked rectangle takes nothing; a client left empty stays as it was.
RECT ClientBesideDockedWindows(const RECT& client, const std::vector<RECT>& docked);

// The minimum frame size of a layout's limit for the frame's client area
// (the MDI client): grown on each side by what lies between the frame's
// window rectangle and the client's. An empty limit stays empty.
SIZE MinimumFrameSize(SIZE clientLimit, const RECT& frameWindow, const RECT& clientWindow);

class CMainFrameLayoutWnd : public layout::CLayoutWndTmpl<CMainFrame, layout::CLayoutWnd> {
    DECLARE_DYNAMIC(CMainFrameLayoutWnd)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr const char* kLayoutName = "MainFrame";
    // The layout option that lets the caption buttons act on the focused
    // layout window instead of the frame.
    static constexpr int32_t kOptionCaptionToFocusWindow = 0x4;

    CMainFrameLayoutWnd();
    ~CMainFrameLayoutWnd() override;

    // Joins the application's layout manager (when there is one) as its
    // main frame window "MainFrame"; start-up does so once the frame is made.
    void JoinLayout();
    // The frame's own layout, then the current layout's windows again, then
    // the MDI client beside the docked ones.
    void RecalcLayout() override;
    // A docked window changed: the MDI client is fitted beside it.
    void OnDockedWindowChanged(layout::CLayoutWnd* docked) override;
    // The MDI client into the area the tool bars and the shown docked layout
    // windows leave; nothing without one.
    void FitClientBesideDockedWindows();
    // The layout engine moves the frame to a rectangle: moved and repainted.
    int MoveToRect(const RECT* rect) override;
    // After a display change the mixin keeps the frame on a monitor, every
    // child window hears it without top-most windows, and the frame lays
    // itself out again.
    void PostDisplayChange(WPARAM wParam, LPARAM lParam) override;

    // The caption line and the project titles into the title controls of
    // every top-level window of this thread. Nothing without a window.
    void UpdateTitle();

    const FrameSizingLimit& SizingLimit() const { return sizing_; }

protected:
    void OnSizingStep(UINT edge, RECT* proposed);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnMaximizeOrRestore();
    void OnUpdateMaximize(CCmdUI* ui);
    void OnUpdateRestore(CCmdUI* ui);
    void OnUpdateMinimize(CCmdUI* ui);
    void OnHelpShow();
    void OnHelpIndex();
    void OnHelpTopic();

private:
    bool HasCaptionStyles() const;
    // The caption buttons' update: shown as the layout says, nothing without one.
    void UpdateCaptionButton(CCmdUI* ui, bool showWhileMaximized);

    FrameSizingLimit sizing_;
    bool fittingClient_ = false;
    // The docked windows' rectangles of the last fit, kept so that a docked
    // window's every move does not allocate.
    std::vector<RECT> docked_;
};

// The main frame's window rectangle on the screen; false (nothing written)
// without main frame or out pointer.
bool GetMainFrameRect(RECT* rect);
// Moves and sizes the main frame to the rectangle, brings it to the top and
// shows it; false without main frame.
bool SetMainFrameRect(const RECT& rect);

// The open projects under `section` of the program's settings: the section
// is emptied, then each non-empty file name goes under "file<n>" (n counts
// the written ones from 0), then "count". The file name of a document is
// its path, or, for a project written to a file, its folder and name. True
// when "count" was written.
struct OpenProjectEntry {
    std::string documentPath;
    const ProjektInfo* project = nullptr;
};
struct OpenProjectListWriter {
    std::function<void(const std::string& section)> deleteSection;
    std::function<bool(const std::string& section, const std::string& key, const std::string& value)> writeText;
    std::function<bool(const std::string& section, const std::string& key, int value)> writeInt;
};
bool StoreOpenProjectList(const std::string& section, const std::vector<OpenProjectEntry>& documents,
                          const OpenProjectListWriter& writer);
// The file name the list stores for one document.
std::string OpenProjectFileName(const OpenProjectEntry& entry);
// Every document of the application's templates with the project its first view shows.
std::vector<OpenProjectEntry> OpenProjectDocuments();
// The list into the program's settings file; false without one.
bool StoreOpenProjectListInProgramSettings(const std::string& section);
