/*
 * Runs the preview window: a skinned dialog with a video monitor inside a drawn frame.
 * Initialisation creates the monitor, loads the layout and derives the margins, and these margins
 * then decide the video rectangle, the title, the frame drawing and the minimum size. Clicks,
 * system commands and double-clicks all reach full screen through ToggleFullScreen, which ends in
 * SetFullScreen. The free functions at the end find windows by role, own the one made by
 * OpenGraphics and tell the video output where to draw.
 */
#include "app/preview/ui/graphics_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/preview/preview_state.h"
#include "app_preview_ui_resource_ids.h"
#include "app/preview/ui/graphics_layout_window.h"
#include "app/preview/ui/monitor_editing.h"
#include "engine/video/ui/preview_player.h"
#include "app/skin/frame_skin_elements.h"
#include "app/skin/program_data_lookup.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "app/preview/ui/transport_graphics_window.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/output/output_draw.h"
#include "layout/layout_services.h"
#include "gui/library/skin_values.h"
#include "model/records/sample_memory_playback.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window.h"

namespace {

// The bits SetFullScreen takes off and later puts back; other style bits are left alone.
constexpr DWORD kFrameStyles = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// The frame around the video area where no skin picture is drawn.
constexpr COLORREF kFrameColour = RGB(0x30, 0x30, 0x30);

// The tracker's handles: orange.
constexpr COLORREF kTrackerColour = 0x3386FF;

// The names the layout gives the window's controls.
constexpr const char* kMonitorName = "IDC_GRAPHICS_MONITOR";
constexpr const char* kFullScreenOnName = "ID_MAIN_MAXIMIZE";
constexpr const char* kFullScreenOffName = "ID_MAIN_RESTORE";

// The first window constructed, unless SetMainGraphics chose another. It does not own the window,
// and the destructor clears it.
CGraphics* g_main = nullptr;

bool PlaybackRuns() { return IsPlayingNow(nullptr, 0); }

// One control's tip: two string numbers, chosen by whether a media preview runs, and a built-in
// text handed to the loader as the fallback. The numbers differ only for 508 and 511.
struct GraphicsToolTip {
    int control;
    long stringId;
    long previewStringId;  // during a media preview
    const char* text;
};
// The tips of the transport's controls and of the caption buttons. A text
// with "\n" holds the hint before it and the tip after it.
constexpr GraphicsToolTip kToolTips[] = {
    {507, 1999, 1999, "Go to the start position (Home)"},
    {508, 2007, 2001, "1 frame backward (Arrow left)"},
    {509, 2002, 2002, "Stop (Space bar), press arrow down for stop at position"},
    {510, 1998, 1998, "Play preview (space bar) or pause (arrow down)"},
    {511, 2008, 2000, "1 frame forward (Arrow right)"},
    {512, 2009, 2009, "Audio or video recording (G)"},
    {1008, 2003, 2003, "Activate/deactivate time display for arranger preview"},
    {1009, 2004, 2004, "Set In-/Outpoints"},
    {1011, 2006, 2006, "Play buttons control the file arranger preview "},
    {2906, 2005, 2005, "Play buttons control the Media Pool preview"},
    {static_cast<int>(kGraphicsFullScreenOnId), static_cast<long>(kGraphicsFullScreenOnId),
     static_cast<long>(kGraphicsFullScreenOnId), "Switches to fullscreen mode\nFull screen"},
    {static_cast<int>(kGraphicsFullScreenOffId), static_cast<long>(kGraphicsFullScreenOffId),
     static_cast<long>(kGraphicsFullScreenOffId), "Leaves fullscreen mode\nBack from full screen"},
};

// Pairs a button of this window with the command sent to the main frame in its place.
struct ForwardedCommand {
    int control;
    UINT command;
};
constexpr ForwardedCommand kForwarded[] = {
    {1091, 33114}, {1092, 33394}, {1093, 33048}, {1095, 33192}, {1096, 33370}, {1097, 33472},
};

bool RectIsEmptyOf(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A skin's sizes and margins beyond this many pixels are taken as this many:
// no screen is that large, and sums of them stay far from overflowing.
constexpr int64_t kLargestSkinSize = 16384;
// Takes 64 bits so that callers can subtract 32-bit layout values without overflow. -5 becomes 0
// and 20000 becomes 16384.
int32_t SkinMargin(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, kLargestSkinSize)); }

}  // namespace

// Returns the part after the first line break, or the whole text when there is none. "Leaves
// fullscreen mode\nBack from full screen" gives "Back from full screen". An unlisted control gives
// an empty text, which qzbddToolTipText takes as a tip it does not handle.
std::string GraphicsToolTipText(int controlId, bool mediaPreview) {
    for (const GraphicsToolTip& e : kToolTips) {
        if (e.control != controlId) continue;
        const std::string text = LoadStringTempOr(mediaPreview ? e.previewStringId : e.stringId, e.text);
        const size_t split = text.find('\n');
        return split == std::string::npos ? text : text.substr(split + 1);
    }
    return {};
}

// 0 means that the control is not forwarded, and HandleCommand relies on that, so no table entry
// may use 0 as its command.
UINT GraphicsMainFrameCommand(int controlId) {
    for (const ForwardedCommand& f : kForwarded) {
        if (f.control == controlId) return f.command;
    }
    return 0;
}

// When the margins exceed the client area the rectangle collapses instead of turning inside out. A
// client 20 wide with margins of 15 on both sides gives left 15 and right 5, and right is then set
// to 15.
RECT GraphicsVideoRect(const RECT& client, const GraphicsMargins& m) {
    RECT r{client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// The margins plus 88 by 68 pixels. Windows applies this tracking size to the whole window, its
// caption and borders included, so the video area can end up smaller than that.
SIZE GraphicsMinimumTrackingSize(const GraphicsMargins& m) { return SIZE{m.left + m.right + 88, m.top + m.bottom + 68}; }

// Gives for example "Preview (400 x 300)". snprintf cuts the text at 511 characters, so a very
// long title loses the size at its end.
std::string GraphicsTitle(const std::string& title, const RECT& video) {
    char text[512];
    std::snprintf(text, sizeof text, "%s (%ld x %ld)", title.c_str(), static_cast<long>(video.right - video.left),
                  static_cast<long>(video.bottom - video.top));
    return text;
}

// The constructor takes one constant and CreateGraphics the other, so the two must name the same
// dialog template.
static_assert(app_preview_ui_ids::IDD_GRAPHICS == kGraphicsTemplateId);

CGraphics::CGraphics() : CQZTuvo_BeautyDialog(kGraphicsTemplateId, nullptr, 0) {
    if (g_main == nullptr) g_main = this;
}

// The window goes first, while monitor_ is still valid, because the WM_DESTROY case uses it to
// destroy the monitor's window. After that the monitor object can be freed. g_main becomes null
// here and no other open window takes its place.
CGraphics::~CGraphics() {
    if (m_hWnd != nullptr) DestroyWindow();
    monitor_.reset();
    if (g_main == this) g_main = nullptr;
}

// The rectangle is applied after Create, as the template sets its own size. With show false the
// window is made and placed, and showing it is left to the caller.
bool CGraphics::CreateGraphics(CWnd* owner, const RECT& rect, const std::string& title, bool show) {
    title_ = title;
    if (!Create(app_preview_ui_ids::IDD_GRAPHICS, owner) || m_hWnd == nullptr) {
        TraceAtLoggerLevel("Preview window: its dialog could not be made");
        return false;
    }
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateTitle();
    if (show) ShowWindow(SW_SHOW);
    return true;
}

// A project set for this window wins over the one that plays; the result can still be null, which
// callers check.
ProjektInfo* CGraphics::GetShownProject() const { return project_ != nullptr ? project_ : GetPlayingProject(); }

// Without a window the client area counts as empty, and the result is an empty rectangle at the
// left and top margins.
RECT CGraphics::GetVideoRect() const {
    RECT client{};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &client);
    return GraphicsVideoRect(client, margins_);
}

double CGraphics::SetTrackerAspect(double aspect) {
    return monitor_ != nullptr ? monitor_->SetTrackerAspect(aspect) : kNoTrackerAspect;
}

void CGraphics::UpdateTitle() {
    if (m_hWnd != nullptr) SetWindowText(GraphicsTitle(title_, GetVideoRect()).c_str());
}

// Safe to call early: it does nothing while there is no monitor or no window, or while the client
// area has no width, as when minimised. The monitor then keeps its last place.
void CGraphics::PlaceMonitor() {
    if (!monitor_ || monitor_->m_hWnd == nullptr) return;
    RECT client{};
    if (m_hWnd == nullptr || !::GetClientRect(m_hWnd, &client) || client.right - client.left <= 0) return;
    const RECT v = GetVideoRect();
    ::MoveWindow(monitor_->m_hWnd, v.left, v.top, v.right - v.left, v.bottom - v.top, TRUE);
}

// Paints the frame as nine pieces of the skin picture. Corners go between the fixed borders, edges
// stretch in one direction, and the middle is left out and filled black. Source and target borders
// are separate values, so corners are scaled when they differ.
void CGraphics::DrawFrameBorder(HDC dc) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const RECT video = GetVideoRect();
    const int w = frame_ != nullptr ? frame_->GetWidth() : 0, h = frame_ != nullptr ? frame_->GetHeight() : 0;
    const RECT& b = frameBorders_;
    // A missing picture has size 0 and fails this test, and so does one with nothing left between
    // its borders; both take the plain frame.
    if (w > b.left + b.right && h > b.top + b.bottom) {
        // Nine pieces: columns and rows of the window against those of the picture.
        const int dx[4] = {0, video.left, video.right, client.right};
        const int dy[4] = {0, video.top, video.bottom, client.bottom};
        // A picture 100 wide with borders of 10 is cut at 0, 10, 90 and 100.
        const int sx[4] = {0, b.left, w - b.right, w};
        const int sy[4] = {0, b.top, h - b.bottom, h};
        const int mode = SetStretchBltMode(dc, HALFTONE);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1) continue;  // the video area
                // Skips pieces without area, for instance where a margin is 0.
                if (dx[col + 1] <= dx[col] || dy[row + 1] <= dy[row]) continue;
                frame_->StretchDraw(dc, dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row], sx[col],
                                    sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            }
        }
        // Puts back the stretch mode the device context came with.
        SetStretchBltMode(dc, mode);
    } else {
        HBRUSH plain = CreateSolidBrush(kFrameColour);
        FillRect(dc, &client, plain);
        DeleteObject(plain);
    }
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &video, black);
    DeleteObject(black);
}

BOOL CGraphics::OnInitDialog() {
    // The monitor stands on the video area before the layout places it.
    monitor_ = std::make_unique<CGraphicsPreviewMonitor>(this, CPreviewMonitor::kModeWhenCreated);
    // Flags and tracker settings are given before the monitor's window is created.
    monitor_->SetOwnerFlags(MonitorOwnerFlags());
    monitor_->SetTrackerStyle(1, 1, 1, 7, kTrackerColour);
    monitor_->SetTrackerMode(kTrackerModeRubberBand);
    if (!monitor_->CreateMonitor(this, GetVideoRect(), kGraphicsMonitorId)) {
        TraceAtLoggerLevel("Preview window: its monitor could not be made");
        // From here on a null monitor_ stands for a window without a monitor, which is why the
        // other methods test it.
        monitor_.reset();
    }
    CQZTuvo_BeautyDialog::OnInitDialog();
    // Comes after the monitor is made, since LoadSkin registers its pointer, and before the
    // placing calls below, which need the margins and button places that it reads.
    LoadSkin();
    // Keeps the parent's painting out of the child windows; otherwise the black fill in
    // DrawFrameBorder would cover the monitor's picture.
    ModifyStyle(0, WS_CLIPCHILDREN);
    if (layout::LayoutServices().DisplayOptionFlags() & layout::kDisplayOptionToolTips) EnableToolTips(TRUE);
    PlaceCaptionButtons();
    PlaceMonitor();
    UpdateTitle();
    return TRUE;
}

bool CGraphics::LoadSkin() {
    // The names are registered before the layout is loaded, so that it can match them to these
    // ids. The monitor already exists and is passed along; the two caption buttons have no object
    // here.
    Designer().RegisterControlName(kMonitorName, static_cast<int>(kGraphicsMonitorId), monitor_.get(), nullptr);
    Designer().RegisterControlName(kFullScreenOnName, static_cast<int>(kGraphicsFullScreenOnId), nullptr, nullptr);
    Designer().RegisterControlName(kFullScreenOffName, static_cast<int>(kGraphicsFullScreenOffId), nullptr, nullptr);
    skinned_ = LoadDialogLayout(kGraphicsLayoutFile, false, kGraphicsLayoutFolder);
    if (!skinned_) {
        TraceAtLoggerLevel("Preview window: its layout \"%s\" did not load, the window stays plain", kGraphicsLayoutFile);
        // Falls back to the default margins and drops the frame picture and button places, so that
        // nothing of a skin loaded earlier remains.
        margins_ = GraphicsMargins{};
        frame_.reset();
        captionButtons_.clear();
    }
    return skinned_;
}

// Takes the window's own values out of a layout: its design size, margins, frame picture and
// caption button places. The design size has to be read first, because the right and bottom
// margins are measured from it.
void CGraphics::qzbddLayoutLoaded(CQZ_Sender* sender, void* layoutReader) {
    CQZTuvo_BeautyDialog::qzbddLayoutLoaded(sender, layoutReader);
    auto* reader = static_cast<CQZIniFileReader*>(layoutReader);
    if (reader == nullptr) return;
    RECT position{};
    if (ReadIniRect(reader, "dialog", "position", &position, RECT{0, 0, 400, 300})) {
        // Subtracts in 64 bits, since extreme coordinates in a layout file could overflow 32. A
        // size outside the limits is ignored and layoutClient_ keeps its former value.
        const int64_t w = int64_t{position.right} - position.left, h = int64_t{position.bottom} - position.top;
        if (w > 0 && h > 0 && w <= kLargestSkinSize && h <= kLargestSkinSize)
            layoutClient_ = SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
    }
    // The margins: the monitor's place in the layout's client area, else the
    // layout's own margins, else the defaults.
    RECT m{};
    const GraphicsMargins defaults;
    ReadIniRect(reader, "dialog", "margins", &m, RECT{defaults.left, defaults.top, defaults.right, defaults.bottom});
    margins_ = GraphicsMargins{SkinMargin(m.left), SkinMargin(m.top), SkinMargin(m.right), SkinMargin(m.bottom)};
    QZLayoutControlEntry monitor;
    // A monitor entry with a real area overrides the margins just read.
    if (Designer().FindControlEntry(kMonitorName, &monitor) >= 0 && !RectIsEmptyOf(monitor.position)) {
        const RECT& r = monitor.position;
        // With a design size of 400 x 300 and a monitor at 10, 20, 390, 280 the margins become 10,
        // 20, 10 and 20.
        margins_ = GraphicsMargins{SkinMargin(r.left), SkinMargin(r.top), SkinMargin(int64_t{layoutClient_.cx} - r.right),
                                   SkinMargin(int64_t{layoutClient_.cy} - r.bottom)};
    }
    // The frame picture, beside the layout.
    frame_.reset();
    RECT borders{};
    // Without an entry of their own the borders are the layout's margins as read, not those
    // derived from the monitor.
    ReadIniRect(reader, "dialog", "frameBorders", &borders, m);
    frameBorders_ = RECT{SkinMargin(borders.left), SkinMargin(borders.top), SkinMargin(borders.right),
                         SkinMargin(borders.bottom)};
    char name[260] = {};
    reader->GetString("dialog", "frameBitmap", "", name, sizeof name);
    if (name[0] != '\0') {
        std::string folder = kGraphicsLayoutFolder, found;
        for (char& c : folder) {
            if (c == '\\') c = '/';
        }
        // The conditions run in order: the name must pass the plain-name check before any file is
        // looked for, and the picture is loaded only from a path that was found. If a step fails,
        // frame_ stays null and DrawFrameBorder paints the plain frame.
        if (!IsPlainDataName(name) || FindInProgramFolder(folder + name, &found) != DataFileLookup::Found ||
            (frame_ = LoadBmpFile(found)) == nullptr)
            TraceAtLoggerLevel("Preview window: the frame picture \"%s\" did not load, the frame stays plain", name);
    }
    // The caption buttons keep the places the layout gave them.
    captionButtons_.clear();
    // The list is built from the layout's entries, and a button without an actual window is left
    // out, so it holds only what can be moved.
    for (const char* n : {kFullScreenOnName, kFullScreenOffName}) {
        QZLayoutControlEntry entry;
        if (Designer().FindControlEntry(n, &entry) < 0) continue;
        const int id = Designer().GetControlId(n);
        if (id > 0 && ::GetDlgItem(m_hWnd, id) != nullptr)
            captionButtons_.push_back(PlacedControl{static_cast<UINT>(id), entry.position});
    }
}

// Works from the places stored at load time and copies each before shifting it, so repeated calls
// do not add up and shrinking the window brings the buttons back.
void CGraphics::PlaceCaptionButtons() {
    if (m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    for (const PlacedControl& c : captionButtons_) {
        const HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(c.id));
        if (button == nullptr) continue;
        // A control in the right (lower) half keeps its distance to the right (bottom) edge.
        RECT r = c.rect;
        // With a design width of 400 and a client width of 600, a button from 360 to 380 has its
        // middle right of 200 and moves by 200 to 560. One from 10 to 30 stays.
        const int shiftX = (r.left + r.right) / 2 > layoutClient_.cx / 2 ? client.right - layoutClient_.cx : 0;
        const int shiftY = (r.top + r.bottom) / 2 > layoutClient_.cy / 2 ? client.bottom - layoutClient_.cy : 0;
        r.left += shiftX, r.right += shiftX, r.top += shiftY, r.bottom += shiftY;
        ::MoveWindow(button, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        // Of the two full-screen buttons just the one that applies now is shown.
        const bool shown = c.id == kGraphicsFullScreenOnId ? !fullScreen_ : c.id == kGraphicsFullScreenOffId ? fullScreen_ : true;
        ::ShowWindow(button, shown ? SW_SHOWNA : SW_HIDE);
    }
}

// True means that the command is used up; false lets WindowProc pass it on to the dialog.
bool CGraphics::HandleCommand(UINT id) {
    // The caption buttons maximise and restore, which for this window is full screen.
    if (id == kGraphicsFullScreenOnId || id == kGraphicsFullScreenOffId) {
        // Sent as a system command so that the buttons take the same path as the window's own
        // maximise and restore.
        SendMessage(WM_SYSCOMMAND, id == kGraphicsFullScreenOnId ? SC_MAXIMIZE : SC_RESTORE, 0);
        return true;
    }
    if (const UINT command = GraphicsMainFrameCommand(static_cast<int>(id))) {
        CWnd* main = layout::LayoutServices().GetMainFrame();
        if (main != nullptr && main->m_hWnd != nullptr) ::SendMessage(main->m_hWnd, WM_COMMAND, command, 0);
        // A listed command counts as handled even when there is no main window to receive it.
        return true;
    }
    return false;
}

bool CGraphics::qzbddToolTipText(CQZ_Sender*, NMTTDISPINFO* info, LRESULT* result) {
    // Only with this flag is idFrom a window handle, as the next lines read it; otherwise it would
    // be a plain id.
    if (info == nullptr || (info->uFlags & TTF_IDISHWND) == 0) return false;
    const HWND tool = reinterpret_cast<HWND>(info->hdr.idFrom);
    const std::string text = GraphicsToolTipText(::GetDlgCtrlID(tool), PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_RUN);
    if (text.empty()) return false;
    // The buffer in the structure has a fixed size, so longer tips are cut, leaving room for the
    // terminator.
    const size_t n = std::min(text.size(), sizeof info->szText - 1);
    std::memcpy(info->szText, text.data(), n);
    info->szText[n] = '\0';
    // Points into the structure itself, because the local string is gone when the tool tip reads
    // the text.
    info->lpszText = info->szText;
    if (result != nullptr) *result = 0;
    return true;
}

// Switches between the framed window and a frameless one over the monitor's work area. A call for
// the state it is already in does nothing, which also protects restoreRect_ and savedStyle_ from
// being overwritten by full-screen values.
void CGraphics::SetFullScreen(bool on) {
    if (m_hWnd == nullptr || on == fullScreen_) return;
    if (PlaybackRuns()) StopPlaybackForEdit(nullptr, 0);
    // Hidden during the change, so that the steps between the two states are not seen.
    ShowWindow(SW_HIDE);
    if (on) {
        ::GetWindowRect(m_hWnd, &restoreRect_);
        // If no monitor information can be had, the window keeps its rectangle and merely loses
        // its frame.
        RECT target = restoreRect_;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
            monitor != nullptr && GetMonitorInfo(monitor, &info))
            target = info.rcWork;
        // Remembers only the frame bits the window really had, so a docked child without a caption
        // does not gain one on the way back.
        savedStyle_ = GetStyle() & kFrameStyles;
        ModifyStyle(kFrameStyles, 0);
        // Set before SetWindowPos, which sends WM_SIZE at once. That case reads the flag to choose
        // the visible button and to decide whether a resize stops playback.
        fullScreen_ = true;
        ::SetWindowPos(m_hWnd, HWND_TOP, target.left, target.top, target.right - target.left,
                       target.bottom - target.top, SWP_FRAMECHANGED | SWP_NOACTIVATE);
    } else {
        // Cleared ahead of the resize for the same reason. SWP_FRAMECHANGED then makes Windows
        // recompute the frame for the changed style.
        fullScreen_ = false;
        ModifyStyle(0, savedStyle_);
        ::SetWindowPos(m_hWnd, nullptr, restoreRect_.left, restoreRect_.top, restoreRect_.right - restoreRect_.left,
                       restoreRect_.bottom - restoreRect_.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Repeated after the switch, because a move that leaves the size unchanged sends no WM_SIZE.
    PlaceMonitor();
    PlaceCaptionButtons();
    if (monitor_) monitor_->RevalidateMode();
    ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

void CGraphics::StillFollower::OnPlayPositionChanged(ProjektInfo* pi, int32_t position) {
    if (PlaybackRuns()) {
        // Forgets the drawn position during playback, so the first position after a stop is drawn
        // even if it equals the last still picture.
        drawn_ = -1;
        // A hidden window comes back when playback publishes a position, without taking the focus.
        if (window_->m_hWnd != nullptr && !window_->IsWindowVisible()) window_->ShowWindow(SW_SHOWNOACTIVATE);
        return;
    }
    // The same position again needs no new picture; this keeps repeated notices cheap.
    if (pi == nullptr || position == drawn_) return;
    drawn_ = position;
    RefreshVideoPreview(pi);
}

// Takes a point in client coordinates. The editing state ends even when the click misses the video
// area; only a hit toggles full screen.
void CGraphics::OnDoubleClick(POINT p) {
    ProjektInfo* pi = GetShownProject();
    if (pi != nullptr) editingState_ = 0;
    SetMonitorEditingState(kMonitorEditNone);
    const RECT video = GetVideoRect();
    // The right and bottom edges lie outside, as usual for a RECT.
    if (p.x < video.left || p.x >= video.right || p.y < video.top || p.y >= video.bottom) return;
    ToggleFullScreen();
    // The toggle changed the size, and without playback no new frame would arrive to fill it.
    if (pi != nullptr && !PlaybackRuns()) RefreshVideoPreview(pi);
}

LRESULT CGraphics::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (info != nullptr) info->ptMinTrackSize = POINT{GraphicsMinimumTrackingSize(margins_).cx,
                                                              GraphicsMinimumTrackingSize(margins_).cy};
            return 0;
        }
        case WM_SIZE: {
            // Stops playback before the dialog handles the new size. The resize into full screen
            // is exempt, since fullScreen_ is already set by then.
            if (PlaybackRuns() && !fullScreen_) StopPlaybackForEdit(nullptr, 0);
            const LRESULT r = CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
            UpdateTitle();
            // After the dialog's own handling, so that the margins have the last word on where the
            // monitor stands.
            PlaceMonitor();
            PlaceCaptionButtons();
            return r;
        }
        case WM_COMMAND:
            // BN_CLICKED is 0, so menu commands, which also carry 0 there, get through this test
            // too.
            if (HIWORD(wParam) == BN_CLICKED && HandleCommand(LOWORD(wParam))) return 0;
            break;
        case WM_SYSCOMMAND:
            // Maximised is full screen on the window's monitor (through the layout when it holds the window).
            if ((wParam & 0xFFF0) == SC_MAXIMIZE || ((wParam & 0xFFF0) == SC_RESTORE && fullScreen_)) {
                // Windows uses the low four bits of the command itself, hence the mask. Maximise
                // while already full screen is swallowed; restore outside full screen goes on to
                // the dialog.
                if (((wParam & 0xFFF0) == SC_MAXIMIZE) != fullScreen_) ToggleFullScreen();
                return 0;
            }
            break;
        case WM_NOTIFY: {
            // The tips of the window's own controls; others take the dialog's path.
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            LRESULT result = 0;
            if (header != nullptr && header->code == TTN_NEEDTEXT &&
                qzbddToolTipText(nullptr, reinterpret_cast<NMTTDISPINFO*>(header), &result))
                return result;
            break;
        }
        case WM_MOVE:
            // A child gets no WM_MOVE when only its parent moves on the screen, so the message is
            // passed on.
            if (monitor_ && monitor_->m_hWnd != nullptr) ::SendMessage(monitor_->m_hWnd, message, wParam, lParam);
            break;
        // DrawFrameBorder paints the entire client area, so erasing it first would only flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            DrawFrameBorder(dc);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_KEYDOWN:
            // The tracker's listeners hear the key first; one that takes it ends it here.
            if (monitor_ != nullptr) {
                bool handled = false;
                // The monitor is named as the sender, although the key arrived at this window.
                CQZ_Sender sender(monitor_.get(), 0);
                monitor_->NotifyOwnerKeyDown(&sender, static_cast<UINT>(wParam), &handled);
                if (handled) return 0;
            }
            break;
        case WM_LBUTTONDBLCLK:
            // The signed casts keep coordinates left of or above the window negative.
            OnDoubleClick(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        case kMonitorTrackerChangedMessage:
        case kMonitorPipetteMessage: {
            // The editing state's edit with the tracker's rectangle or the pipette's point.
            const int32_t before = GetMonitorEditingState();
            // (-1, -1) stands for no click when there is no monitor.
            const POINT point = monitor_ != nullptr ? monitor_->LastClick() : POINT{-1, -1};
            const bool ctrl = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
            ProjektInfo* pi = GetShownProject();
            HandleMonitorEdit(monitor_.get(), pi, message == kMonitorTrackerChangedMessage, point, ctrl);
            // Tests the state from before the edit, because handling the edit may change it and
            // the picture would then not be refreshed.
            if (before > kMonitorEditNone && pi != nullptr && !PlaybackRuns()) RefreshVideoPreview(pi);
            return 0;
        }
        case WM_DESTROY:
            // The monitor's window is destroyed here while its object still lives; the object
            // itself is freed by the destructor.
            if (monitor_ && monitor_->m_hWnd != nullptr) monitor_->DestroyWindow();
            break;
        default: break;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}

// Gives null for a role out of range and for an object whose window is gone, so callers may use
// the handle without a further test.
CGraphics* FindGraphicsWindow(int32_t role) {
    if (role < kGraphicsRoleProgram || role > kGraphicsRoleMainWindow) return nullptr;
    CGraphics* w = nullptr;
    // As soon as one window is registered the registry alone decides. With none registered, the
    // program and source roles both fall back to g_main; the main-window role always asks the
    // registry.
    if (!RegisteredGraphicsWindows().empty() || role == kGraphicsRoleMainWindow)
        w = LookUpGraphicsWindow(GraphicsWindowKeyOf(role));
    else if (role == kGraphicsRoleProgram || role == kGraphicsRoleSource)
        w = g_main;
    return w != nullptr && w->m_hWnd != nullptr ? w : nullptr;
}

CGraphics* MainGraphics() { return g_main; }
// Stores the pointer without taking ownership; the window has to stay alive while it is set.
void SetMainGraphics(CGraphics* window) { g_main = window; }

HWND GetMainGraphicsWindow() {
    CGraphics* w = FindGraphicsWindow(kGraphicsRoleMainWindow);
    return w != nullptr ? w->m_hWnd : nullptr;
}

bool GetGraphicsLayoutRect(RECT* out) {
    CGraphics* w = FindGraphicsWindow(kGraphicsRoleMainWindow);
    if (w == nullptr || out == nullptr) return false;
    RECT r = w->GetVideoRect();
    // Converts both corners to screen coordinates by treating the RECT as two points. On failure
    // above, the caller's rectangle is left untouched.
    MapWindowPoints(w->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    *out = r;
    return true;
}

namespace {
// The holder is allocated once and never deleted, so no destructor closes the window during
// program exit; CloseGraphics has to do that.
std::unique_ptr<CGraphics>& OpenedWindow() {
    static std::unique_ptr<CGraphics>* window = new std::unique_ptr<CGraphics>();
    return *window;
}
}  // namespace

CGraphics* OpenGraphics(CWnd* owner, const RECT& rect, const std::string& title, bool show) {
    // With a window already open the other arguments are ignored and that window is returned as it
    // is.
    if (CGraphics* w = FindGraphicsWindow(kGraphicsRoleMainWindow)) return w;
    auto window = std::make_unique<CTheNewVovevGraphics>();
    // Made as the layout's "Program" window is: role 1 (with one window also 3).
    window->SetGraphicsWindowKey(GraphicsWindowKeyOf(kGraphicsRoleProgram));
    // Registered before the window is created, so lookups made during creation can already find
    // the object.
    SetMainGraphicsWindow(window.get(), true);
    // On failure the local pointer deletes the object on return, and OpenedWindow has not been
    // touched.
    if (!window->CreateGraphics(owner, rect, title, show)) return nullptr;
    // With the program's layout manager the window is the layout's video window.
    if (layout::GetLayoutManager() != nullptr)
        window->RegisterWithLayout(CGraphicsLayoutWnd::kRegistrationName, layout::LAYOUT_WINDOW_VISIBLE_VIDEO, nullptr,
                                   true);
    // Ownership moves here as the last step; the returned pointer is valid until CloseGraphics.
    OpenedWindow() = std::move(window);
    return OpenedWindow().get();
}

// Destroys the window made by OpenGraphics, if there is one; a second call does nothing.
void CloseGraphics() { OpenedWindow().reset(); }

// A window from the base class wins. Otherwise it is the main window's monitor, and null when
// neither exists.
HWND GraphicsOutputWindows::GetPreviewGraphicsWindow(ProjektInfo* project) {
    if (HWND window = VideoModeOutputWindows::GetPreviewGraphicsWindow(project)) return window;
    CGraphics* main = FindGraphicsWindow(kGraphicsRoleMainWindow);
    CPreviewMonitor* monitor = main != nullptr ? main->GetMonitor() : nullptr;
    return monitor != nullptr ? monitor->m_hWnd : nullptr;
}

bool GraphicsOutputWindows::GetMainPreview(HDC* dc, RECT* rect) {
    // A dialog's small player takes the pictures while it is open.
    CVideo* player = CurrentPreviewVideo();
    // A player without a device context cannot take pictures, so the base class answers as if
    // there were none.
    if (player == nullptr || player->DC() == nullptr) return VideoModeOutputWindows::GetMainPreview(dc, rect);
    // Either output may be null when the caller needs only the other.
    if (dc != nullptr) *dc = player->DC();
    if (rect != nullptr) *rect = player->DisplayRect();
    return true;
}

GraphicsOutputWindows& ProgramGraphicsOutputWindows() {
    // Created on first use and kept until the process ends, so the reference stays valid during
    // shutdown as well.
    static GraphicsOutputWindows* windows = new GraphicsOutputWindows();
    return *windows;
}
