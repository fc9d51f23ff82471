/*
 * Runs a CReq as a modal skinned dialog and decides whether a window can be shown at all.
 * ProgramRequesterUi checks the display and the calling thread, then runs CReqQZGUI directly,
 * sends the CReq to the main window, or falls back to an answer without a window. During
 * initialisation the dialog fills its controls from the logic, loads the skin, whose reader also
 * feeds the logic its offsets, and then measures, arranges and centres. User input goes back to
 * the logic, and the dialog ends when the returned ReqAnswer says so. The logic is held by
 * reference and must outlive the window.
 */
#include "app/widgets/requester/skinned_requester.h"

#include <chrono>
#include <string>
#include <string_view>

#include "core/dialogs/requester_message_box.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "gui/library/skin_values.h"
#include "platform/afx/app.h"
#include "platform/base/clock.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"
#include "platform/x11/screen.h"

namespace {

// Index i stands for button i + 1 of the logic and goes with kReqPartButtons[i], so the order
// matters: 399 at index 1 is button 2.
constexpr int kButtonIds[4] = {197, 399, 834, 401};
constexpr int kHelpId = 208;
constexpr int kCaptionId = 5831;
constexpr int kTitleCaptionId = 7900;
constexpr int kCloseId = 4283;
constexpr int kLineId = 4282;
constexpr int kIconId = 5090;
constexpr int kTextId = 371;
constexpr int kCheckId = 1026;
constexpr int kFrameId = 4285;
constexpr int kButtonPanelId = 4223;
constexpr int kContentPanelId = 1227;

// A control's rectangle in the dialog's client coordinates.
ReqRect RectOf(HWND dialog, int id)
{
    RECT rect{};
    HWND control = ::GetDlgItem(dialog, id);
    // A control absent from the template gives an all-zero rectangle. A hidden one still gives its
    // real place, which the icon drawing relies on.
    if (control == nullptr) return {};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void Place(HWND dialog, int id, const ReqRect& rect)
{
    // An absent control is skipped. Stacking order and activation stay untouched, so arranging the
    // controls does not move the focus.
    if (HWND control = ::GetDlgItem(dialog, id))
        ::SetWindowPos(control, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void Show(HWND dialog, int id, bool shown)
{
    if (HWND control = ::GetDlgItem(dialog, id)) ::ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// Measures lines in the font of one control of the dialog.
class ControlFontMetrics final : public ITextMetrics {
public:
    explicit ControlFontMetrics(HWND control) : control_(control) {}
    bool MeasureLine(std::string_view line, bool expandTabs, int& width, int& height) const override
    {
        width = height = 0;
        if (control_ == nullptr) return false;
        std::string text;
        for (char c : line) {
            // A tab counts as eight spaces wherever it stands, without tab stops: "a\tb" is
            // measured as ten characters. Without expandTabs the tab character itself is measured.
            if (c == '\t' && expandTabs) text += "        ";
            else if (c != '&') text += c;  // prefix characters take no room
        }
        HDC dc = ::GetDC(control_);
        if (dc == nullptr) return false;
        // WM_GETFONT gives null for a control that uses the system font; the device context's own
        // font is then measured.
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessage(control_, WM_GETFONT, 0, 0));
        HGDIOBJ old = font != nullptr ? ::SelectObject(dc, font) : nullptr;
        SIZE size{};
        // An empty line is measured as one space, so that it still gets a line's height; its width
        // is reported as 0 below.
        const BOOL measured = ::GetTextExtentPoint32(dc, text.empty() ? " " : text.c_str(),
                                                     static_cast<int>(text.empty() ? 1 : text.size()), &size);
        // The control's font must be out of the device context before the context is released.
        if (old != nullptr) ::SelectObject(dc, old);
        ::ReleaseDC(control_, dc);
        if (!measured) return false;
        width = text.empty() ? 0 : size.cx;
        height = size.cy;
        return true;
    }

private:
    HWND control_;
};

// What the input lock asks of the shown window.
class LockWindow final : public IRequesterWindow {
public:
    explicit LockWindow(HWND dialog) : dialog_(dialog) {}
    // The high bit tells that the key is down at this moment, whatever key messages are still
    // queued.
    bool IsEscapeDown() override { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }
    void SleepMs(int milliseconds) override { plat::clock::Sleep(static_cast<DWORD>(milliseconds)); }
    void DropPendingMessages() override
    {
        MSG msg{};
        // The null window takes in all windows of this thread, and the range limits the removal to
        // keyboard messages; mouse and timer messages stay queued.
        while (::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
    }
    void KillLockTimer() override { ::KillTimer(dialog_, kReqLockTimerId); }

private:
    HWND dialog_;
};

}  // namespace

CReqQZGUI::CReqQZGUI(CReq& logic, CWnd* parent) : CQZTuvo_BeautyDialog(kTemplate, parent, 0), logic_(logic) {}

BOOL CReqQZGUI::OnInitDialog()
{
    // The order of the steps matters: the skin comes before Layout because it brings offsets and
    // control sizes, and centring comes after Layout because that changes the window's size.
    CQZTuvo_BeautyDialog::OnInitDialog();
    skinApplied_ = false;
    // A null instance asks for one of the system's icons, which are shared and need no release. A
    // null icon_ later means no room and no drawing.
    icon_ = (logic_.VisibleParts() & kReqPartIcon) != 0
                ? ::LoadIcon(nullptr, MAKEINTRESOURCE(logic_.IconResource()))
                : nullptr;
    ShowControls();
    SetTexts();
    // Quiet: a missing skin must not ask for a requester of its own.
    skinApplied_ = LoadDialogLayout(kLayoutFile, false, "Bitmaps\\qzgui.4.0\\", true);
    if (skinApplied_) LoadCaptionBitmapFont("IDC_TITLE_CAPTION", "qzgui4_0_caption", false);
    Layout();
    CenterOverMainWindow();
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The logic says whether input is to be locked at first. The flag makes WindowProc act on one
    // tick, although the timer itself repeats.
    lockTimer_ = logic_.FinishInit();
    if (lockTimer_) SetTimer(kReqLockTimerId, kReqLockTimerMs);
    ::CheckDlgButton(m_hWnd, kCheckId, logic_.IsChecked() ? BST_CHECKED : BST_UNCHECKED);
    // This still runs inside the initialisation, so input posted by the callback waits in the
    // queue until the modal loop fetches it.
    if (onShown) onShown(*this);
    return FALSE;  // the focus is on the default button
}

void CReqQZGUI::ShowControls()
{
    const uint32_t parts = logic_.VisibleParts();
    Show(m_hWnd, kCaptionId, false);
    // The icon control serves as a place marker: WindowProc paints the icon at its rectangle when
    // the background is erased.
    Show(m_hWnd, kIconId, false);
    Show(m_hWnd, kHelpId, false);  // Help is one of the four buttons, with its topic
    ::EnableWindow(::GetDlgItem(m_hWnd, kCloseId), (logic_.Style() & kReqNoClosing) == 0);
    Show(m_hWnd, kTextId, (parts & kReqPartText) != 0);
    Show(m_hWnd, kCheckId, (parts & kReqPartCheck) != 0);
    // Counted from 1, with 0 for no default: 2 gives the default style and the focus to
    // kButtonIds[1], control 399.
    const int defaultButton = logic_.DefaultButton();
    for (int i = 0; i < 4; ++i) {
        HWND button = ::GetDlgItem(m_hWnd, kButtonIds[i]);
        if (button == nullptr) continue;
        ::ShowWindow(button, (parts & kReqPartButtons[i]) != 0 ? SW_SHOW : SW_HIDE);
        ::SendMessage(button, BM_SETSTYLE, i + 1 == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    if (defaultButton != 0) ::SetFocus(::GetDlgItem(m_hWnd, kButtonIds[defaultButton - 1]));
}

void CReqQZGUI::SetTexts()
{
    SetDlgItemText(kTextId, logic_.Text().c_str());
    SetDlgItemText(kCheckId, logic_.CheckText().c_str());
    for (int i = 0; i < 4; ++i) SetDlgItemText(kButtonIds[i], logic_.ButtonText(i).c_str());
    const std::string caption = logic_.Caption();
    SetWindowText(caption.c_str());
    SetDlgItemText(kCaptionId, caption.c_str());
}

void CReqQZGUI::OnDesignerLayoutFolder(CQZ_Sender* sender, QZDialogLayoutInfo* record, CQZIniFileReader* reader)
{
    CQZTuvo_BeautyDialog::OnDesignerLayoutFolder(sender, record, reader);
    // Without a reader the offsets the logic already has stay in force.
    if (reader == nullptr) return;
    logic_.OnDesignerSkinIniRead([reader](const std::string& section, const std::string& key, int def) {
        return static_cast<int>(ReadIniInt(reader, section.c_str(), key.c_str(), def));
    });
}

// Works in two passes. LayoutText first sizes the message and check box, which are placed at once;
// their rectangles are then read back, so that ArrangeControls works with the new sizes and
// returns the final places and the window's growth.
void CReqQZGUI::Layout()
{
    const uint32_t parts = logic_.VisibleParts();
    const bool check = (parts & kReqPartCheck) != 0;
    ReqTextGeometry geometry;
    geometry.textControl = RectOf(m_hWnd, kTextId);
    geometry.textClientWidth = geometry.textControl.Width();
    geometry.textClientHeight = geometry.textControl.Height();
    geometry.hasCheckBox = check;
    geometry.checkBox = RectOf(m_hWnd, kCheckId);
    geometry.buttonGap = logic_.Spacing().buttonGap;
    for (int i = 0; i < 4; ++i) {
        const ReqRect button = RectOf(m_hWnd, kButtonIds[i]);
        geometry.buttons[static_cast<size_t>(i)] = {(parts & kReqPartButtons[i]) != 0, button.Width(), button.Width()};
    }
    const ControlFontMetrics textFont(::GetDlgItem(m_hWnd, kTextId));
    const ControlFontMetrics checkFont(::GetDlgItem(m_hWnd, kCheckId));
    // The first button's font stands for all four when their texts are measured.
    const ControlFontMetrics buttonFont(::GetDlgItem(m_hWnd, kButtonIds[0]));
    const ReqTextLayout text = logic_.LayoutText(geometry, textFont, checkFont, buttonFont);
    // If the text was not laid out, message and check box keep their present rectangles, and the
    // arranging below goes on with those.
    if (text.laidOut) {
        SetDlgItemText(kTextId, text.text.c_str());
        Place(m_hWnd, kTextId, text.textControl);
        if (check) Place(m_hWnd, kCheckId, text.checkBox);
    }

    // These rectangles must be read after the placing above; read earlier, they would bring the
    // old text size into the arrangement.
    ReqControls controls;
    controls.background = RectOf(m_hWnd, kFrameId);
    controls.buttonRow = RectOf(m_hWnd, kButtonPanelId);
    controls.content = RectOf(m_hWnd, kContentPanelId);
    controls.closeButton = RectOf(m_hWnd, kCloseId);
    controls.caption = RectOf(m_hWnd, kCaptionId);
    controls.separator = RectOf(m_hWnd, kLineId);
    controls.iconPlace = RectOf(m_hWnd, kIconId);
    controls.text = RectOf(m_hWnd, kTextId);
    controls.checkBox = RectOf(m_hWnd, kCheckId);
    for (int i = 0; i < 4; ++i) controls.buttons[static_cast<size_t>(i)] = RectOf(m_hWnd, kButtonIds[i]);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Without an icon both sizes are 0, so the arrangement is given no icon to make room for.
    const int iconWidth = icon_ != nullptr ? ::GetSystemMetrics(SM_CXICON) : 0;
    const int iconHeight = icon_ != nullptr ? ::GetSystemMetrics(SM_CYICON) : 0;
    const ReqArrangement arranged =
        logic_.ArrangeControls(controls, iconWidth, iconHeight, client.right, client.bottom);
    const ReqControls& c = arranged.controls;
    Place(m_hWnd, kFrameId, c.background);
    Place(m_hWnd, kButtonPanelId, c.buttonRow);
    Place(m_hWnd, kContentPanelId, c.content);
    Place(m_hWnd, kCloseId, c.closeButton);
    Place(m_hWnd, kCaptionId, c.caption);
    // The title caption gets the same rectangle as the hidden caption control.
    Place(m_hWnd, kTitleCaptionId, c.caption);
    Place(m_hWnd, kLineId, c.separator);
    Place(m_hWnd, kIconId, c.iconPlace);
    Place(m_hWnd, kTextId, c.text);
    Place(m_hWnd, kCheckId, c.checkBox);
    for (int i = 0; i < 4; ++i) Place(m_hWnd, kButtonIds[i], c.buttons[static_cast<size_t>(i)]);

    // The growth is added to the outer size, which widens the client area by the same amount: a
    // 400 by 150 window with growth 60 and 0 becomes 460 by 150.
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left + arranged.growWidth,
                   window.bottom - window.top + arranged.growHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CReqQZGUI::CenterOverMainWindow()
{
    CWinApp* app = AfxGetApp();
    const HWND main = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
    // Without a usable main window, or when this dialog is itself registered as the main window,
    // the position stays as it is.
    if (main == nullptr || main == m_hWnd || !::IsWindow(main)) return;
    RECT over{}, own{};
    ::GetWindowRect(main, &over);
    ::GetWindowRect(m_hWnd, &own);
    // With the main window from 100 to 900 and a dialog 300 wide, x is 100 + (800 - 300) / 2 =
    // 350. A dialog wider than the main window starts to the left of it.
    const int x = over.left + ((over.right - over.left) - (own.right - own.left)) / 2;
    const int y = over.top + ((over.bottom - over.top) - (own.bottom - own.top)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CReqQZGUI::ReadCheckBox()
{
    // Without a visible check box the logic keeps its own state. The callers read the box before
    // they ask for the answer, so the logic already knows the tick when it decides.
    if ((logic_.VisibleParts() & kReqPartCheck) != 0)
        logic_.SetChecked(::IsDlgButtonChecked(m_hWnd, kCheckId) == BST_CHECKED);
}

void CReqQZGUI::Answer(const ReqAnswer& answer)
{
    // An answer that does not end the requester leaves the dialog open; otherwise the result
    // becomes DoModal's return value.
    if (answer.ends) EndDialog(answer.result);
}

void CReqQZGUI::OnOK()
{
    // The base class's OnOK is not called, because it would end the dialog without asking the
    // logic.
    ReadCheckBox();
    Answer(logic_.OnOK());
}

void CReqQZGUI::OnCancel()
{
    ReadCheckBox();
    Answer(logic_.OnCancel());
}

BOOL CReqQZGUI::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control, the high word its notification. A click on control 399 is found
    // at i = 1 and reaches the logic as button 2.
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < 4; ++i) {
            if (id != kButtonIds[i]) continue;
            ReadCheckBox();
            Answer(logic_.OnButton(i + 1));
            return TRUE;
        }
        if (id == kCloseId) {
            OnCancel();
            return TRUE;
        }
    }
    return CQZTuvo_BeautyDialog::OnCommand(wParam, lParam);
}

BOOL CReqQZGUI::PreTranslateMessage(MSG* msg)
{
    // The keys are taken before the focused control sees them, so Enter does not press whichever
    // button has the focus. Keys for windows outside this dialog pass on to the base class.
    if (msg->message == WM_KEYDOWN && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        if (msg->wParam == VK_RETURN) {
            OnOK();
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            OnCancel();
            return TRUE;
        }
    }
    return CQZTuvo_BeautyDialog::PreTranslateMessage(msg);
}

LRESULT CReqQZGUI::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        OnCancel();  // refused with the no-closing style
        return 0;
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(kReqLockTimerId) && lockTimer_) {
            // Cleared before the logic runs, so that a further tick already queued is not handled
            // as a second lock. Other timers go to the base class.
            lockTimer_ = false;
            // Lives for this one call, so the logic must not keep it.
            LockWindow window(m_hWnd);
            logic_.OnLockTimer(window);
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        // The base class paints the background first; an icon drawn before that would be painted
        // over.
        const LRESULT erased = CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
        if (icon_ != nullptr) {
            const ReqRect place = RectOf(m_hWnd, kIconId);
            ::DrawIcon(reinterpret_cast<HDC>(wParam), place.left, place.top, icon_);
        }
        return erased;
    }
    default:
        break;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}

LRESULT RunRequesterCopy(CReq* requester)
{
    if (requester == nullptr) return 2;
    // The window works on a copy, so changes to the requester during the dialog stay there; the
    // check box state alone is copied back.
    CReq copy(*requester);
    CReqQZGUI window(copy);
    // The callback comes from the program's single object, since the message from the other thread
    // carries the CReq and nothing else.
    window.onShown = ProgramRequesters().onShown;
    const LRESULT result = window.DoModal();
    requester->SetChecked(copy.IsChecked());
    return result;
}

ProgramRequesterUi::ProgramRequesterUi()
    : uiThread_(std::this_thread::get_id()),
      showsWindows_([] { return plat::x11::Connected(); }),
      mainWindow_([]() -> HWND {
          // Looked up at each call rather than stored, as the main window may not exist yet when
          // this object is made.
          CWinApp* app = AfxGetApp();
          return app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
      })
{
}

int ProgramRequesterUi::RunRequesterDialog(CReq& requester)
{
    // The function is tested before the call because calling an empty std::function throws.
    if (!showsWindows_ || !showsWindows_()) return HeadlessRequesters().RunRequesterDialog(requester);
    if (std::this_thread::get_id() != uiThread_) {
        const HWND main = mainWindow_ ? mainWindow_() : nullptr;
        if (main == nullptr || !::IsWindow(main)) return HeadlessRequesters().RunRequesterDialog(requester);
        // SendMessage blocks this thread until the main window has answered, which keeps the
        // referenced requester alive meanwhile. The main window's thread must be handling messages
        // for the answer to come.
        return static_cast<int>(
            ::SendMessage(main, kRequesterForOtherThread, 0, reinterpret_cast<LPARAM>(&requester)));
    }
    CReqQZGUI window(requester);
    window.onShown = onShown;
    return static_cast<int>(window.DoModal());
}

void ProgramRequesterUi::OpenHelpTopic(int32_t topic)
{
    if (CWinApp* app = AfxGetApp()) app->WinHelp(static_cast<DWORD_PTR>(topic), HELP_CONTEXT);
}

bool ProgramRequesterUi::BoxesShowHere() const
{
    // These conditions must match those in RunRequesterDialog. If they differed, a box could pass
    // here and still end at the headless requesters instead of getting its default button.
    if (!showsWindows_ || !showsWindows_()) return false;
    if (std::this_thread::get_id() == uiThread_) return true;
    const HWND main = mainWindow_ ? mainWindow_() : nullptr;
    return main != nullptr && ::IsWindow(main);
}

int ProgramRequesterUi::ShowSkinnedMessageBox(const std::string& text, unsigned type, unsigned flags)
{
    if (!BoxesShowHere()) {
        // As without a user interface: the default button, in the log.
        const int answer = DefaultMessageBoxAnswer(type);
        // For a Yes/No box with the second button as default, the logged and returned answer is
        // IDNO.
        TraceAtLoggerLevel("Message box (type 0x%x, answered %d): %s", type, answer, text.c_str());
        return answer;
    }
    // Flags 0 and 0xFFFFFFFF give no check box; 1, for instance, does.
    return RequesterMessageBox(text, type, 0, flags != 0 && flags != static_cast<unsigned>(-1));
}

int ProgramRequesterUi::ShowPlainMessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    if (!BoxesShowHere()) {
        const int answer = DefaultMessageBoxAnswer(type);
        TraceAtLoggerLevel("Message box \"%s\" (type 0x%x, answered %d): %s", caption.c_str(), type, answer,
                           text.c_str());
        return answer;
    }
    return RequesterMessageBox(text, type, 0, false, caption);
}

ProgramRequesterUi& ProgramRequesters()
{
    // Made at the first call, whose thread counts as the user-interface thread until SetUiThread
    // names another.
    static ProgramRequesterUi requesters;
    return requesters;
}
