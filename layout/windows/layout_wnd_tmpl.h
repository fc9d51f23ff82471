// The window classes that join the layout: a window class T and a layout
// base B (derived from CLayoutWnd) in one object. The window procedure runs
// B's Pre hook of each message before T (a consumed message goes no
// further, by ApplyPreHookRule) and its Post hook after T. At WM_NCDESTROY
// the object is deleted when it is marked auto-delete, unless T deletes
// itself there (a frame or view with its own auto-delete mark): one owner
// deletes, and nothing is touched after it.
//
// CChildLayoutWndTmpl is the form of the windows that live as owned pop-ups
// or children of the main window: SC_MOVE and SC_SIZE run the layout's own
// move and size loop, the caption buttons maximise, restore and close
// inside the layout, and a right click on the caption asks the main frame for
// the frame's context menu.
#pragma once

#include <cassert>
#include <type_traits>

#include "layout/hooks/non_z_order_change_popup_hook.h"
#include "layout/layout_services.h"
#include "layout/windows/layout_wnd.h"
#include "layout/windows/size_move_loop.h"
#include "platform/afx/frame.h"
#include "platform/afx/menu.h"
#include "platform/desktop/input.h"
#include "platform/ui/monitors.h"

namespace layout {

template <class T, class B = CLayoutWnd>
class CLayoutWndTmpl : public T, public B {
    static_assert(std::is_base_of_v<CWnd, T>, "T is a window class");
    static_assert(std::is_base_of_v<CLayoutWnd, B>, "B is a layout base");

public:
    using T::T;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCDESTROY) {
            const bool selfDeletes = WindowClassDeletesItself();
            assert(!(B::m_autoDelete && selfDeletes) && "the window class already deletes this object");
            const bool deleteHere = B::m_autoDelete != 0 && !selfDeletes;
            const LRESULT result = T::WindowProc(message, wParam, lParam);
            if (deleteHere) delete this;
            return result;
        }
        const PreHookOutcome pre = RunPreHook(message, wParam, lParam);
        if (message == WM_SHOWWINDOW) m_showRefused = wParam != 0 && !pre.goesOn;
        if (message == WM_WINDOWPOSCHANGING && m_showRefused) {
            // The show that follows a refused WM_SHOWWINDOW does not happen.
            if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam)) pos->flags &= ~SWP_SHOWWINDOW;
            m_showRefused = false;
        }
        if (!pre.goesOn) return pre.result;
        const LRESULT result = T::WindowProc(message, wParam, lParam);
        RunPostHook(message, wParam, lParam);
        return result;
    }

protected:
    // Whether T's own class deletes the object after WM_NCDESTROY.
    bool WindowClassDeletesItself() const {
        if constexpr (std::is_base_of_v<CFrameWnd, T> || std::is_base_of_v<CView, T>)
            return this->m_bAutoDelete;
        else
            return false;
    }

private:
    bool m_showRefused = false;

    // The hooks by virtual call: a window class overrides single hooks.
    B& Hooks() { return *this; }

    PreHookOutcome RunPreHook(UINT message, WPARAM wParam, LPARAM lParam) {
        using R = PreHookRule;
        switch (message) {
            case WM_SHOWWINDOW: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreShowWindow(wParam, lParam));
            case WM_CREATE: return ApplyPreHookRule(R::Create, Hooks().PreCreate(wParam, lParam));
            case WM_DESTROY: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreDestroy(wParam, lParam));
            case WM_MOVE: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreMove(wParam, lParam));
            case WM_SIZE: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreSize(wParam, lParam));
            case WM_CLOSE: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreClose(wParam, lParam));
            case WM_GETMINMAXINFO:
                return ApplyPreHookRule(R::GoOnOrConsume,
                                        Hooks().PreGetMinMaxInfo(wParam, reinterpret_cast<MINMAXINFO*>(lParam)));
            case WM_WINDOWPOSCHANGING:
                return ApplyPreHookRule(R::GoOnOrConsume,
                                        Hooks().PreWindowPosChanging(wParam, reinterpret_cast<WINDOWPOS*>(lParam)));
            case WM_WINDOWPOSCHANGED: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreWindowPosChanged(wParam, lParam));
            case WM_STYLECHANGING: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreStyleChanging(wParam, lParam));
            case WM_NCMOUSEMOVE: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreNcMouseMove(wParam, lParam));
            case WM_NCLBUTTONDOWN: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreNcLButtonDown(wParam, lParam));
            case WM_NCLBUTTONUP: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreNcLButtonUp(wParam, lParam));
            case WM_SYSCOMMAND: return ApplyPreHookRule(R::GoOnOrConsume, Hooks().PreSysCommand(wParam, lParam));
            case WM_SIZING:
                return ApplyPreHookRule(R::SizingStep, Hooks().PreSizing(wParam, reinterpret_cast<RECT*>(lParam)));
            case WM_MOVING:
                return ApplyPreHookRule(R::SizingStep, Hooks().PreMoving(wParam, reinterpret_cast<RECT*>(lParam)));
            default: return PreHookOutcome{true, 0};
        }
    }

    void RunPostHook(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_SHOWWINDOW: Hooks().PostShowWindow(wParam, lParam); break;
            case WM_CREATE: Hooks().PostCreate(wParam, lParam); break;
            case WM_INITDIALOG: Hooks().PostInitDialog(wParam, lParam); break;
            case WM_DESTROY: Hooks().PostDestroy(wParam, lParam); break;
            case WM_MOVE: Hooks().PostMove(wParam, lParam); break;
            case WM_SIZE: Hooks().PostSize(wParam, lParam); break;
            case WM_WINDOWPOSCHANGED:
                Hooks().PostWindowPosChanged(wParam, lParam);
                Hooks().TellDockingParent();
                break;
            case WM_MOVING: Hooks().PostMoving(wParam, lParam); break;
            case WM_ENTERSIZEMOVE: Hooks().PostEnterSizeMove(wParam, lParam); break;
            case WM_EXITSIZEMOVE: Hooks().PostExitSizeMove(wParam, lParam); break;
            case WM_ACTIVATE: Hooks().PostActivate(wParam, lParam); break;
            case WM_SETFOCUS: Hooks().PostSetFocus(wParam, lParam); break;
            case WM_DISPLAYCHANGE: Hooks().PostDisplayChange(wParam, lParam); break;
            default: break;
        }
    }
};

// Over a sizing border of a docking layout's window: the main frame's hint
// line tells of Ctrl, until the pointer leaves the frame.
void ShowDockingHint(HWND hwnd);

template <class T, class B = CLayoutWndChangeStyle>
class CChildLayoutWndTmpl : public CLayoutWndTmpl<T, B>, public IChildLayoutWnd, public CNonZOrderChangePopupHook {
public:
    using CLayoutWndTmpl<T, B>::CLayoutWndTmpl;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LAYOUT_ACTIVATED) {
            OnActivated();
            return 1;
        }
        if (message == WM_LAYOUT_ACTIVATION_REFUSED) {
            // Asked while another thread's window is active: through the main
            // frame; 1 when the window is one of a layout's.
            if (this->m_manager == nullptr) return 0;
            CWnd* main = LayoutServices().GetMainFrame();
            if (main == nullptr || main->m_hWnd == nullptr) return 1;
            ::SetActiveWindow(main->m_hWnd);
            if (::GetActiveWindow() == main->m_hWnd) ::SetActiveWindow(this->m_hWnd);
            return 1;
        }
        // The items of its own menus (the frame menu) take their states from its update handlers.
        if (message == WM_INITMENUPOPUP && HIWORD(lParam) == 0 && wParam != 0)
            AfxUpdateMenuItems(reinterpret_cast<HMENU>(wParam), this, false);
        if (message == WM_NCMOUSEMOVE && wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT && this->GetLayoutDock() != nullptr)
            ShowDockingHint(this->m_hWnd);
        if (message == WM_NCMOUSELEAVE && this->GetLayoutDock() != nullptr) LayoutServices().SetMainFrameHintText("");
        // Floating windows answer their frame like the framework's mini frames.
        if (message == WM_FLOATSTATUS) return OnFloatStatus(wParam);
        if (message == WM_NCACTIVATE && m_stayActive && (::GetWindowLongPtr(this->m_hWnd, GWL_STYLE) & MFS_SYNCACTIVE))
            wParam = TRUE;
        // A dialog's object meets its window only at WM_INITDIALOG: it follows its frame from there.
        if (message == WM_INITDIALOG && this->m_hWnd != nullptr &&
            !(::GetWindowLongPtr(this->m_hWnd, GWL_STYLE) & MFS_SYNCACTIVE))
            OnNcCreated();
        const LRESULT result = CLayoutWndTmpl<T, B>::WindowProc(message, wParam, lParam);
        if (message == WM_NCCREATE && result != FALSE && this->m_hWnd != nullptr) OnNcCreated();
        if (message == WM_ACTIVATE && this->m_hWnd != nullptr) KeepFrameActive(wParam, lParam);
        return result;
    }

    // Activated without being raised: the layout's record decides.
    void OnActivated() override { BringToFront(); }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const WPARAM command = wParam & 0xFFF0;
        if (message == WM_SYSCOMMAND && (command == SC_MOVE || command == SC_SIZE)) {
            DoSizeMove(this->m_hWnd, wParam);
            return 0;
        }
        if (message == WM_NCRBUTTONUP && wParam == HTCAPTION) {
            // The caption's menu: "Bring to front upon mouse-click".
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            LayoutServices().ShowContextMenu(IDR_MENU_LAYOUT_CHILD, this->m_hWnd, at);
            return 0;
        }
        return T::DefWindowProc(message, wParam, lParam);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        if (id == ID_MAIN_MAXIMIZE || id == ID_MAIN_RESTORE) {
            // The layout window holding the focus, else this one.
            HWND target = this->m_hWnd;
            for (HWND h = ::GetFocus(); h != nullptr; h = ::GetParent(h))
                if (dynamic_cast<CLayoutWnd*>(CWnd::FromHandlePermanent(h)) != nullptr) {
                    target = h;
                    break;
                }
            auto* layoutWnd = dynamic_cast<CLayoutWnd*>(CWnd::FromHandlePermanent(target));
            const bool maximized = layoutWnd != nullptr ? layoutWnd->IsMaximized()
                                                        : (GetWindowLongPtr(target, GWL_STYLE) & WS_MAXIMIZE) != 0;
            ::SendMessage(target, WM_SYSCOMMAND, maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
            return TRUE;
        }
        if (id == ID_MAIN_CLOSE) {
            if (this->m_manager != nullptr) this->m_manager->ToggleLayoutWindow(this->m_id);
            return TRUE;
        }
        if (id == ID_LAYOUT_BRING_TO_FRONT) {
            // Flips whether a click brings the window to the front, in the record.
            _tLayoutWindowInfo record;
            if (this->m_manager != nullptr && this->m_manager->GetCurrentWindowInfo(this->m_id, &record)) {
                record.userFlags ^= 1;
                this->m_manager->SetCurrentWindowInfo(this->m_id, record);
            }
            return TRUE;
        }
        return T::OnCommand(wParam, lParam);
    }

    // The caption buttons' and the frame menu's updates.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if (code == CN_UPDATE_COMMAND_UI && extra != nullptr && info == nullptr) {
            auto* ui = static_cast<CCmdUI*>(extra);
            if (id == ID_MAIN_MAXIMIZE || id == ID_MAIN_RESTORE) {
                UpdateCaptionButton(ui, id == ID_MAIN_RESTORE);
                return TRUE;
            }
            if (id == ID_LAYOUT_BRING_TO_FRONT) {
                ui->SetCheck(UpdateBringToFrontItem() ? 1 : 0);
                return TRUE;
            }
        }
        return T::OnCmdMsg(id, code, extra, info);
    }

    // A caption button (the update's control) of the current layout: none for
    // a window always maximised there; maximise while not maximised, restore
    // while maximised. Without the button, a manager or a layout nothing.
    void UpdateCaptionButton(CCmdUI* ui, bool showWhileMaximized) {
        if (ui->m_pOther == nullptr || ui->m_pOther->m_hWnd == nullptr || this->m_manager == nullptr) return;
        if (this->m_manager->GetCurrentLayout() == nullptr) return;
        _tLayoutWindowInfo record;
        const bool always = this->m_manager->GetCurrentWindowInfo(this->m_id, &record) &&
                            (record.flags & LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED) != 0;
        const bool show = !always && this->IsMaximized() == showWhileMaximized;
        ::ShowWindow(ui->m_pOther->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
    }

    // Whether the menu item "Bring to front upon mouse-click" is checked (the
    // record's user flag bit 0 is clear); updating the item also brings the
    // window to the front as the record says.
    bool UpdateBringToFrontItem() {
        _tLayoutWindowInfo record;
        const bool checked = this->m_manager != nullptr && this->m_manager->GetCurrentWindowInfo(this->m_id, &record) &&
                             (record.userFlags & 1) == 0;
        BringToFront();
        return checked;
    }

    // Puts the windows of this ID in front of the top-most child layout
    // window among the siblings, unless the record's user flag bit 0 says
    // they stay where they are.
    void BringToFront() override {
        _tLayoutWindowInfo record;
        if (this->m_manager == nullptr || !this->m_manager->GetCurrentWindowInfo(this->m_id, &record) ||
            (record.userFlags & 1) || this->m_hWnd == nullptr)
            return;
        for (HWND h = GetWindow(this->m_hWnd, GW_HWNDFIRST); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
            if (dynamic_cast<IChildLayoutWnd*>(CWnd::FromHandlePermanent(h)) == nullptr) continue;
            if (h == this->m_hWnd) return;  // already the top-most one
            const HWND above = GetWindow(h, GW_HWNDPREV);
            if (above != nullptr)
                this->PlaceBehind(CWnd::FromHandle(above));
            else
                ::SetWindowPos(this->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return;
        }
    }

    // The main window's active frame, when it is a frame window.
    CWnd* GetOwnerFrame() override { return dynamic_cast<CFrameWnd*>(LayoutServices().MainWindowActiveFrame()); }

private:
    // Whether the frame is active, so this window's caption stays drawn active.
    bool m_stayActive = false;

    // The bits may come together: the style as it was decides the answer.
    LRESULT OnFloatStatus(WPARAM status) {
        const bool follows = (::GetWindowLongPtr(this->m_hWnd, GWL_STYLE) & MFS_SYNCACTIVE) != 0;
        if (status & (FS_ENABLE | FS_DISABLE)) ::EnableWindow(this->m_hWnd, (status & FS_ENABLE) ? TRUE : FALSE);
        if (follows && (status & (FS_ACTIVATE | FS_DEACTIVATE))) {
            m_stayActive = (status & FS_ACTIVATE) != 0;
            ::SendMessage(this->m_hWnd, WM_NCACTIVATE, m_stayActive ? TRUE : FALSE, 0);
        }
        return follows && (status & FS_SYNCACTIVE) ? TRUE : FALSE;
    }

    // Made: the window follows its frame, and is drawn as the foreground
    // window says (active when that is its top-level window or a window
    // there that follows it).
    void OnNcCreated() {
        const HWND hwnd = this->m_hWnd;
        ::SetWindowLongPtr(hwnd, GWL_STYLE, ::GetWindowLongPtr(hwnd, GWL_STYLE) | MFS_SYNCACTIVE);
        const HWND top = ::GetAncestor(hwnd, GA_ROOTOWNER);
        const HWND foreground = ::GetForegroundWindow();
        bool active = foreground != nullptr && foreground == top;
        if (!active && foreground != nullptr && foreground != hwnd && ::GetAncestor(foreground, GA_ROOTOWNER) == top)
            active = ::SendMessage(foreground, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0;
        m_stayActive = active;
        ::SendMessage(hwnd, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
    }

    // After the activation: the owner frame stays drawn active while the
    // activation stays with it or with a window of it that follows it.
    void KeepFrameActive(WPARAM wParam, LPARAM lParam) {
        auto* frame = dynamic_cast<CFrameWnd*>(GetOwnerFrame());
        if (frame == nullptr || frame->m_hWnd == nullptr) return;
        const HWND gaining = LOWORD(wParam) != WA_INACTIVE ? this->m_hWnd : reinterpret_cast<HWND>(lParam);
        bool stay = false;
        if (gaining != nullptr && ::IsWindow(gaining)) {
            if (gaining == frame->m_hWnd) {
                stay = true;
            } else {
                CWnd* other = CWnd::FromHandlePermanent(gaining);
                CWnd* otherFrame = nullptr;
                if (auto* child = dynamic_cast<IChildLayoutWnd*>(other))
                    otherFrame = child->GetOwnerFrame();
                else if (auto* otherAsFrame = dynamic_cast<CFrameWnd*>(other))
                    otherFrame = otherAsFrame->GetTopLevelFrame();
                stay = otherFrame == frame && ::SendMessage(gaining, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0;
            }
        }
        if (stay)
            frame->m_nFlags |= WF_STAYACTIVE;
        else
            frame->m_nFlags &= ~WF_STAYACTIVE;
        const bool drawActive = stay && ::IsWindowEnabled(frame->m_hWnd) && frame->m_hWnd != this->m_hWnd;
        frame->SendMessage(WM_NCACTIVATE, drawActive ? TRUE : FALSE);
    }
};

}  // namespace layout
