/*
 * Moves between the menus and highlights of a row of skinned buttons by polling the keys and the
 * pointer. current_ is the button whose menu is open or which was highlighted, and pending_ is the
 * one to open next. Poll sets pending_ and gets the open menu ended; the OpenMenu(0) that follows
 * takes pending_ over and asks the host to open it. PreTranslate handles Alt, Escape and clicks,
 * and OnMenuSelect tells Poll which arrow presses belong to the menu itself.
 */
#include "gui/Spindo/main_menu_bar.h"

#include "gui/Spindo/rv_uni_button.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr DWORD kKeyRepeatDelay = 500;
constexpr UINT kMenuSelectPopup = 0x10;   // MF_POPUP
constexpr UINT kMenuSelectMouse = 0x8000;  // MF_MOUSESELECT

// Both live on the user-interface thread, like the bar.
bool g_altPressed = false;
bool g_altDown = false;

bool Held(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

HWND FindDescendant(HWND parent, int id) {
    // Depth first: a child's whole subtree is searched before its next sibling, and the first
    // window with the id wins.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id) return child;
        if (HWND deeper = FindDescendant(child, id)) return deeper;
    }
    return nullptr;
}

RV_UniButton* KitButton(HWND window) {
    return window != nullptr ? dynamic_cast<RV_UniButton*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

}  // namespace

bool MainMenuAltPressed() { return g_altPressed; }
bool MainMenuAltDown() { return g_altDown; }
void ResetMainMenuAltState() { g_altPressed = g_altDown = false; }

void SetMenuButtonHover(HWND window, bool on) {
    if (RV_UniButton* button = KitButton(window)) button->SetHover(on);
}

void SetMenuButtonPressed(HWND window, bool on) {
    if (RV_UniButton* button = KitButton(window)) {
        if (on)
            button->Press();
        else
            button->Release();
    }
}

void CMainMenuBar::AddButton(uint32_t windowId, uint32_t reserved, uint32_t popup) {
    buttons_.push_back(std::make_unique<tagSQZMainMenuButton>(tagSQZMainMenuButton{windowId, reserved, popup, 0}));
}

int CMainMenuBar::FindButton(uint32_t windowId) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->windowId == windowId) return static_cast<int>(i);
    return -1;
}

HWND CMainMenuBar::GetVisibleButtonWindow(int index) const {
    if (!HasFrame() || index < 0 || index >= Count()) return nullptr;
    HWND window = FindDescendant(host_->MainFrameWindow(), static_cast<int>(buttons_[index]->windowId));
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

// Walks in one direction and wraps once; leaving the row a second time means no button is visible.
// With three buttons, index 2 going forward becomes 3, wraps to 0 and may come back to 2 itself.
// Index -1 going forward starts at button 0.
int CMainMenuBar::NextVisibleButton(int index, bool forward) const {
    int passes = 0;
    int i = index;
    while (true) {
        i += forward ? 1 : -1;
        if (i < 0 || i >= Count()) {
            if (++passes == 2) return -1;
            i = forward ? 0 : Count() - 1;
            if (Count() == 0) return -1;
        }
        if (GetVisibleButtonWindow(i) != nullptr) return i;
    }
}

void CMainMenuBar::ShowPressed(int index, bool pressed) const {
    if (index < 0 || index >= Count() || buttons_[index]->popup != 0) return;
    if (HWND window = GetVisibleButtonWindow(index)) SetMenuButtonPressed(window, pressed);
}

void CMainMenuBar::OpenMenu(uint32_t windowId) {
    if (!HasFrame()) return;
    ShowPressed(current_, false);
    current_ = windowId != 0 ? FindButton(windowId) : -1;
    // The popup is forgotten here, so SetOpenPopup has to come after OpenMenu(id).
    openPopup_ = nullptr;
    lastSelectFlags_ = 0;
    selectionInOpenPopup_ = true;
    (void)GetAsyncKeyState(VK_LEFT);
    (void)GetAsyncKeyState(VK_RIGHT);
    if (pending_ >= 0) {
        current_ = pending_;
        // Cleared before the host is called, because the host calls OpenMenu again and would
        // otherwise open the same button once more.
        pending_ = -1;
        host_->OpenMenuOfButton(buttons_[current_]->windowId);
    }
    ShowPressed(current_, true);
}

void CMainMenuBar::SetHighlight(int index) {
    if (index < -1 || index >= Count()) return;
    for (int i = 0; i < Count(); ++i) {
        if (HWND window = GetVisibleButtonWindow(i)) SetMenuButtonHover(window, false);
        buttons_[i]->highlighted = 0;
    }
    // Clearing stops here and leaves current_ alone; setting also makes the button current, which
    // Poll needs before it acts.
    if (index < 0) return;
    current_ = index;
    if (HWND window = GetVisibleButtonWindow(index)) SetMenuButtonHover(window, true);
    buttons_[index]->highlighted = 1;
}

int CMainMenuBar::GetHighlighted() const {
    for (int i = 0; i < Count(); ++i)
        if (buttons_[i]->highlighted != 0) return i;
    return -1;
}

int CMainMenuBar::ButtonAt(POINT screen) const {
    for (int i = Count() - 1; i >= 0; --i) {
        HWND window = GetVisibleButtonWindow(i);
        RECT r{};
        if (window != nullptr && GetWindowRect(window, &r) && screen.x >= r.left && screen.x < r.right &&
            screen.y >= r.top && screen.y < r.bottom)
            return i;
    }
    return -1;
}

void CMainMenuBar::HighlightAt(int x, int y) {
    if (GetHighlighted() < 0) return;
    const int at = ButtonAt(POINT{x, y});
    if (at >= 0) SetHighlight(at);
}

void CMainMenuBar::Poll() {
    if (!HasFrame() || current_ < 0) return;
    const bool right = Held(VK_RIGHT), left = Held(VK_LEFT), down = Held(VK_DOWN);
    const tagSQZMainMenuButton& button = *buttons_[current_];
    int target = -1;
    if (right || left) {
        const DWORD now = plat::clock::TickCount();
        // keyState_ is 0 with no arrow held, 1 after the first step and 2 once repeating. A press
        // at tick 1000 steps at once, then waits until 1500, after which each poll that gets this
        // far may step again.
        if (keyState_ == 1 && static_cast<DWORD>(now - keyTime_) < kKeyRepeatDelay) return;
        if (keyState_ == 0) {
            keyTime_ = now;
            keyState_ = 1;
        } else {
            keyState_ = 2;
        }
        // The arrow belongs to the menu when Right would open the selected item's submenu, or when
        // Left would close a submenu, that is, when the selection lies outside the open popup.
        if (right && button.popup != 0 && (lastSelectFlags_ & kMenuSelectPopup) != 0) return;
        if (!right && button.highlighted == 0 && button.popup != 0 && !selectionInOpenPopup_) return;
        target = NextVisibleButton(current_, right);
    } else {
        keyTime_ = 0;
        keyState_ = 0;
        if (down) {
            const int highlighted = GetHighlighted();
            if (highlighted >= 0) {
                // The highlight goes before the menu opens, since Poll would otherwise move the
                // highlight instead of changing menus.
                pending_ = highlighted;
                SetHighlight(-1);
                OpenMenu(0);
            }
            return;
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        // A resting pointer gives no target, so it cannot undo a step made with the arrows.
        if (cursor.x == lastCursor_.x && cursor.y == lastCursor_.y) return;
        lastCursor_ = cursor;
        target = ButtonAt(cursor);
    }
    if (target < 0) return;
    if (button.highlighted != 0) {
        SetHighlight(target);
    } else if (target != current_) {
        // A tracked popup has to be cancelled first; the frame's OpenMenu(0) after tracking then
        // opens pending_. Without tracking, OpenMenu(0) is called here directly.
        pending_ = target;
        if (button.popup != 0)
            SendMessage(host_->MainFrameWindow(), WM_CANCELMODE, 0, 0);
        else
            OpenMenu(0);
    }
}

int CMainMenuBar::PreTranslate(const MSG& message) {
    switch (message.message) {
        case WM_MOUSEMOVE: {
            POINT cursor{};
            GetCursorPos(&cursor);
            HighlightAt(cursor.x, cursor.y);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
            if (current_ >= 0) OpenMenu(0);
            SetHighlight(-1);
            g_altPressed = false;
            return 0;
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            SetHighlight(-1);
            g_altPressed = false;
            return 0;
        case WM_KEYDOWN:
            if (message.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
                if (current_ >= 0) OpenMenu(0);
                SetHighlight(-1);
            }
            g_altPressed = false;
            return 0;
        case WM_SYSKEYDOWN:
            // g_altDown keeps Alt's auto-repeat from arming g_altPressed again after another key
            // or a click has cleared it.
            if (message.wParam == static_cast<WPARAM>(VK_MENU) && !g_altDown) {
                g_altPressed = true;
                g_altDown = true;
            } else if (message.wParam != static_cast<WPARAM>(VK_MENU)) {
                g_altPressed = false;
            }
            return 0;
        case WM_SYSKEYUP:
            g_altDown = false;
            if (message.wParam != static_cast<WPARAM>(VK_MENU)) return 0;
            if (g_altPressed) {
                if (GetHighlighted() < 0)
                    SetHighlight(NextVisibleButton(-1, true));
                else
                    SetHighlight(-1);
            }
            g_altPressed = false;
            // Consumed, so that the default handling of a lone Alt does not activate the window's
            // own menu.
            return 1;
        default:
            return 0;
    }
}

void CMainMenuBar::OnMenuSelect(UINT /*item*/, UINT flags, HMENU menu) {
    if (current_ < 0) return;
    lastSelectFlags_ = flags;
    selectionInOpenPopup_ = menu == openPopup_;
    // A selection by key restarts the 500 ms wait, so the arrow press that moved inside the menu
    // does not also switch buttons.
    if ((flags & kMenuSelectMouse) == 0) {
        keyTime_ = plat::clock::TickCount();
        keyState_ = 1;
    }
}

void CMainMenuBar::OnExitMenuLoop(bool trackedPopup) {
    // For a tracked popup the frame itself calls OpenMenu(0), and pending_ is taken over there.
    if (trackedPopup) return;
    SetHighlight(-1);
    if (current_ >= 0 && buttons_[current_]->popup == 0) OpenMenu(0);
}
