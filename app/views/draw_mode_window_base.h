#pragma once
// What every draw-mode window shares, as a template over the skinned dialog
// class T that draws it: the IDrawModeWindow interface with its reference
// count, the routing of commands and tooltip requests to the main frame, the
// layout file name of the main screen's skin folder, the reload when the
// screen changes, and the small displays other parts of the program feed
// (play position, zoom, range positions, CPU load, the movie title with its
// unsaved-changes marker).
//
// The window object is made with no reference; the creator's first
// QueryInterface takes one and the last Release destroys the window and
// deletes the object. All of it runs on the user-interface thread; only the
// count is changed atomically.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/views/draw_mode_displays.h"
#include "app/views/draw_mode_window.h"
#include "app/views/mode_drop_downs.h"
#include "app/views/project_view.h"
#include "app/widgets/toolbars/cpu_display.h"
#include "core/config/program_folders.h"
#include "core/events/program_listener.h"
#include "core/log/logger.h"
#include "gui/controls/static/static_control.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/drawing/blit_operations.h"
#include "gui/program/gui_app_services.h"
#include "layout/project/main_screen_name_table.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/timecode/position_text.h"
#include "platform/desktop/tooltips.h"
#include "platform/fs/file_info.h"
#include "platform/ui/registered_messages.h"

// The named controls the shared displays live in.
inline constexpr int IDC_VIP_MOVIE_TITLE = 1206;
inline constexpr int IDC_STC_BKG_ANI = 6538;
inline constexpr int IDC_VIP_PLAY_POSITION = 1013;
inline constexpr int IDC_VIP_ZOOM_DISPLAY = 1016;
inline constexpr int IDC_VIP_ZOOM_MENU_BUTTON = 1015;
inline constexpr int IDC_POS_DISPLAY_RANGE_START = 8245;
inline constexpr int IDC_POS_DISPLAY_RANGE_END = 8246;
inline constexpr int IDC_POS_DISPLAY_RANGE_LENGTH = 8247;
inline constexpr int IDC_POS_DISPLAY_RANGE_VIP_LENGTH = 8364;
// The caption commands of a window that stands in a child frame.
inline constexpr UINT kDrawModeMainMaximize = 33280;
inline constexpr UINT kDrawModeMainClose = 33282;
inline constexpr UINT kDrawModeMainRestore = 34956;
// Sent by the screen's watcher when the displays changed; the windows reload their layouts.
inline constexpr const char* kDisplayChangeMessageName = "WM_DISPLAYCHANGE_NO_TOPMOST";

// The folders of the main screen's layouts under the program folder.
inline constexpr const char* kMainScreenLayoutFolder = "Bitmaps\\qzgui.4.0\\mainscreen\\";

namespace draw_mode_window_detail {

// The program folder followed by `relative`, with '/' separators; empty when it does not fit.
inline std::string ProgramPath(const std::string& relative) {
    char buffer[260] = {};
    const DWORD copied = GetProgramFilePath(buffer, relative.c_str(), sizeof buffer);
    if (copied == 0 || copied > sizeof buffer) return {};
    std::string path = buffer;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

inline std::string ReplaceExtension(const std::string& name, const char* extension) {
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + extension;
}

inline void CopyCut(char* out, size_t size, const std::string& text) {
    if (out == nullptr || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

inline UINT DisplayChangeMessage() {
    static const UINT message = ::RegisterWindowMessage(kDisplayChangeMessageName);
    return message;
}

}  // namespace draw_mode_window_detail

template <class T>
class CDrawModeWindowBaseTmpl : public layout::CMainScreenNameTableTmpl<T>,
                                public IDrawModeWindow,
                                public CQZ_StaticListener,
                                public IPositionListener,
                                public CCPUDisplayOwnerBase,
                                public CZoomDisplayOwner,
                                public CRangePositionDisplayOwner {
public:
    using Base = layout::CMainScreenNameTableTmpl<T>;

    explicit CDrawModeWindowBaseTmpl(UINT templateId) : Base(templateId, nullptr, 0) {}

    // ---- IUnknown ----
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // IUnknown is no interface of its own here: a caller names the one it needs.
        if (!IsEqualIID(iid, IID_IDrawModeWindow)) return E_NOINTERFACE;
        *out = static_cast<IDrawModeWindow*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG Release() override {
        const int32_t left = --references_;
        if (left == 0) {
            Destroy();
            delete this;
        }
        return static_cast<ULONG>(std::max<int32_t>(left, 0));
    }
    int32_t ReferenceCount() const { return references_.load(); }

    // ---- IDrawModeWindow ----
    HRESULT Create(ProjektInfo*, HWND, int32_t) override { return E_FAIL; }
    HRESULT Destroy() override {
        if (this->m_hWnd == nullptr) return E_FAIL;
        return this->DestroyWindow() ? S_OK : E_FAIL;
    }
    // S_OK when the window was visible before the call, else (and before
    // the window is made) E_FAIL.
    HRESULT Show(int showCommand) override {
        if (this->m_hWnd == nullptr) return E_FAIL;
        return ::ShowWindow(this->m_hWnd, showCommand) ? S_OK : E_FAIL;
    }
    // E_FAIL before the window is made.
    HRESULT Move(const RECT& rect) override {
        if (this->m_hWnd == nullptr) return E_FAIL;
        ::MoveWindow(this->m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        return S_OK;
    }
    BOOL IsVisible() override { return this->m_hWnd != nullptr && ::IsWindowVisible(this->m_hWnd); }
    BOOL ContainsWindow(HWND window) override {
        if (this->m_hWnd == nullptr || window == nullptr) return 0;
        return window == this->m_hWnd || ::IsChild(this->m_hWnd, window) ? 1 : 0;
    }
    HWND GetHwnd() override { return this->m_hWnd; }
    HRESULT EnableToolTips(BOOL on) override {
        if (this->m_hWnd == nullptr) return E_FAIL;
        this->CWnd::EnableToolTips(on);
        return S_OK;
    }
    int32_t GetMode() override { return drawMode_; }
    HRESULT SetOwnerView(HWND view) override {
        if (view == ownerView_) return S_OK;
        ownerView_ = view;
        if (this->m_hWnd != nullptr) ::InvalidateRect(this->m_hWnd, nullptr, TRUE);
        return S_OK;
    }
    HWND GetOwnerView() override { return ownerView_; }
    // The window classes that take drops register their own target.
    HRESULT RegisterDragDrop() override { return S_OK; }
    HRESULT RevokeDragDrop() override { return S_OK; }

    // ---- layout ----
    // Reads the window's layout; the template has none to read.
    virtual bool LoadLayout() { return true; }
    // Loads the layout again, hidden, and shows the window only when it was visible.
    virtual void ReloadLayout() {
        const bool visible = this->m_hWnd != nullptr && ::IsWindowVisible(this->m_hWnd);
        if (this->m_hWnd != nullptr) ::ShowWindow(this->m_hWnd, SW_HIDE);
        LoadLayout();
        ListenToStatics();
        if (this->m_hWnd != nullptr) ::ShowWindow(this->m_hWnd, visible ? SW_SHOW : SW_HIDE);
    }
    // The layout file's name: `name`, else the run-time class's name, as
    // "<name>.ini" or, on a screen at most 800 pixels wide and when the main
    // screen's folder holds it, "<name>_800.ini"; then the skin's variant of
    // it when there is one. Cut to size - 1; false without any name.
    virtual bool GetLayoutIniName(char* out, size_t size, const char* name) {
        std::string base;
        if (name != nullptr && *name != '\0') {
            base = name;
        } else if (const CRuntimeClass* type = this->GetRuntimeClass(); type != nullptr && type->m_lpszClassName) {
            base = type->m_lpszClassName;
        }
        if (base.empty() || out == nullptr || size == 0) return false;
        base = base.substr(0, 259);
        using namespace draw_mode_window_detail;
        if (::GetSystemMetrics(SM_CXSCREEN) <= 800) {
            const std::string narrow = ReplaceExtension(base + "_800", ".ini");
            const std::string path = ProgramPath(std::string(kMainScreenLayoutFolder) + narrow);
            if (!path.empty() && plat::IsRegularFile(path)) base += "_800";
        }
        std::string file = ReplaceExtension(base, ".ini");
        const std::string path = ProgramPath(std::string(kMainScreenLayoutFolder) + file);
        if (!path.empty()) {
            const std::string selected = GuiAppServices().SelectSkinFile(path);
            const size_t slash = selected.find_last_of("/\\");
            file = slash == std::string::npos ? selected : selected.substr(slash + 1);
        }
        CopyCut(out, size, file);
        return true;
    }

    // ---- the displays ----
    void OnPositionChanged(ProjektInfo* project, int32_t position) {
        if (project == nullptr || this->m_hWnd == nullptr) return;
        std::string text = FormatPositionTextAs(project->pi_TimeDisplayFormat, project, position, TIME_FULL, true);
        if (text.size() > 31) text.resize(31);
        if (const HWND control = ::GetDlgItem(this->m_hWnd, IDC_VIP_PLAY_POSITION)) ::SetWindowText(control, text.c_str());
    }
    void SetZoomText(ProjektInfo* project, const char* text) override {
        if (!ShownFor(project)) return;
        for (int id : {IDC_VIP_ZOOM_DISPLAY, IDC_VIP_ZOOM_MENU_BUTTON})
            if (const HWND control = ::GetDlgItem(this->m_hWnd, id)) ::SetWindowText(control, text != nullptr ? text : "");
    }
    void SetRangeTexts(ProjektInfo* project, const char* start, const char* end, const char* length,
                       const char* movieLength) override {
        if (!ShownFor(project)) return;
        const std::pair<int, const char*> texts[] = {{IDC_POS_DISPLAY_RANGE_START, start},
                                                     {IDC_POS_DISPLAY_RANGE_END, end},
                                                     {IDC_POS_DISPLAY_RANGE_LENGTH, length},
                                                     {IDC_POS_DISPLAY_RANGE_VIP_LENGTH, movieLength}};
        for (const auto& [id, text] : texts) {
            if (text == nullptr) continue;
            if (const HWND control = ::GetDlgItem(this->m_hWnd, id)) ::SetWindowText(control, text);
        }
    }
    // The background work's menu of static 6538 belongs to the view's context
    // menus, which this program does not have yet: it says so in the log.
    virtual void OnStaticClicked(CQZ_Sender* sender) {
        if (sender == nullptr || sender->id != IDC_STC_BKG_ANI) return;
        TraceLine("Draw-mode window: the background work menu is not available yet\n");
    }
    // The movie title with " *" behind it while the current project has unsaved changes.
    bool OnStaticDrawText(CQZ_Sender* sender, QZStaticTextDrawing* drawing) override {
        if (sender == nullptr || drawing == nullptr || sender->id != IDC_VIP_MOVIE_TITLE || drawing->mode != 0)
            return false;
        const ProjektInfo* current = GetCurrentPI();
        if (current == nullptr || GetChangeCount(current) == 0 || drawing->context == nullptr) return false;
        CDC* dc = drawing->context->GetDC();
        if (dc == nullptr || dc->GetSafeHdc() == nullptr) return false;
        const std::string title = MarkedTitle(dc->GetSafeHdc(), drawing->text != nullptr ? drawing->text : "",
                                              drawing->rect, drawing->format);
        RECT rect = drawing->rect;
        if (drawing->alpha) {
            const uint16_t rgb[3] = {
                static_cast<uint16_t>(drawing->color != nullptr ? drawing->color->red : 0),
                static_cast<uint16_t>(drawing->color != nullptr ? drawing->color->green : 0),
                static_cast<uint16_t>(drawing->color != nullptr ? drawing->color->blue : 0)};
            HFONT font = drawing->font != nullptr && drawing->font->GetSafeHandle() != nullptr
                             ? static_cast<HFONT>(drawing->font->GetSafeHandle())
                             : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
            DrawTextAlpha(dc->GetSafeHdc(), title.c_str(), rect, nullptr, font, drawing->format, rgb);
        } else {
            ::DrawText(dc->GetSafeHdc(), title.c_str(), -1, &rect, drawing->format);
        }
        return true;
    }
    // The title as drawn with the marker: shortened so that " *" still fits
    // behind it. A format without an ellipsis shortens at the end, so the
    // marker is never the part that is cut off.
    static std::string MarkedTitle(HDC dc, const std::string& title, const RECT& rect, UINT format) {
        char buffer[260 + 4] = {};
        draw_mode_window_detail::CopyCut(buffer, 260, "* " + title);
        UINT measure = format | DT_CALCRECT | DT_MODIFYSTRING | DT_SINGLELINE;
        if ((measure & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) == 0) measure |= DT_END_ELLIPSIS;
        RECT box = rect;
        ::DrawText(dc, buffer, -1, &box, measure);
        std::string cut = buffer;
        cut.erase(0, std::min(cut.find_first_not_of("* "), cut.size()));
        return cut + " *";
    }

    void OnStaticLButtonUp(CQZ_Sender* sender, UINT, POINT) override { OnStaticClicked(sender); }
    void OnPlayPositionChanged(void* project, int position) override {
        OnPositionChanged(static_cast<ProjektInfo*>(project), position);
    }

    BOOL OnInitDialog() override {
        const BOOL result = T::OnInitDialog();
        if (CGeneralProgramListenerAccu* listeners = ProgramListeners()) listeners->AddPositionListener(this);
        RegisterCPUDisplay(this);
        RegisterZoomDisplayOwner(this);
        RegisterRangePositionDisplayOwner(this);
        return result;
    }

protected:
    ~CDrawModeWindowBaseTmpl() override { LeaveDisplays(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const HWND self = this->m_hWnd;
        if (message == draw_mode_window_detail::DisplayChangeMessage()) {
            ReloadLayout();
            return 0;
        }
        switch (message) {
            case WM_INITDIALOG: {
                T::WindowProc(message, wParam, lParam);
                ListenToStatics();
                ::DragAcceptFiles(self, TRUE);
                return 0;
            }
            case WM_COMMAND: {
                const UINT id = LOWORD(wParam);
                if ((this->GetStyle() & WS_CHILD) != 0) {
                    if (id == kDrawModeMainClose) break;
                    if (id == kDrawModeMainMaximize || id == kDrawModeMainRestore) {
                        if (const HWND parent = ::GetParent(self)) return ::SendMessage(parent, message, wParam, lParam);
                        break;
                    }
                }
                if (const HWND main = GetMainFrameHwnd()) return ::SendMessage(main, message, wParam, lParam);
                break;
            }
            case WM_NOTIFY: {
                const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                if (header != nullptr && header->code == TTN_NEEDTEXT)
                    if (const HWND main = GetMainFrameHwnd()) return ::SendMessage(main, message, wParam, lParam);
                break;
            }
            case WM_DROPFILES:
                if (const HWND parent = ::GetParent(self)) return ::SendMessage(parent, message, wParam, lParam);
                break;
            case WM_USER: this->ClearCPULoad(); return 0;
            case WM_STYLECHANGED:
                if ((this->GetDialogSkinFlags() & QZBDLG_FLG_USE_CONTROL_BLITTING) != 0 &&
                    (this->GetStyle() & WS_CLIPCHILDREN) != 0)
                    this->ModifyStyle(WS_CLIPCHILDREN, 0);
                break;
            case WM_DESTROY: LeaveDisplays(); break;
            default: break;
        }
        return T::WindowProc(message, wParam, lParam);
    }

    // The title and background-work statics tell the window of their drawing and clicks.
    void ListenToStatics() {
        if (this->m_hWnd == nullptr) return;
        for (int id : {IDC_VIP_MOVIE_TITLE, IDC_STC_BKG_ANI}) {
            auto* control = dynamic_cast<CQZ_Static*>(CWnd::FromHandlePermanent(::GetDlgItem(this->m_hWnd, id)));
            if (control != nullptr)
                control->AddStaticListener(this, CQZ_StaticListenerAccu::kDrawText | CQZ_StaticListenerAccu::kLButtonUp);
        }
    }

    int32_t drawMode_ = -1;

private:
    static CGeneralProgramListenerAccu* ProgramListeners() {
        SampleBase* root = GetSampleBase();
        return root != nullptr ? root->sb_ListenerAccu : nullptr;
    }
    void LeaveDisplays() {
        if (CGeneralProgramListenerAccu* listeners = ProgramListeners()) listeners->RemovePositionListener(this);
        UnregisterZoomDisplayOwner(this);
        UnregisterCPUDisplayOwner(this);
        UnregisterRangePositionDisplayOwner(this);
    }
    // The window stands in a project view that shows `project`.
    bool ShownFor(const ProjektInfo* project) const {
        if (project == nullptr || this->m_hWnd == nullptr) return false;
        auto* view = dynamic_cast<CWem4View*>(CWnd::FromHandlePermanent(::GetParent(this->m_hWnd)));
        return view != nullptr && project->pi_View == static_cast<const void*>(static_cast<CView*>(view));
    }

    std::atomic<int32_t> references_{0};
    HWND ownerView_ = nullptr;
};

template <class T>
class CDrawModeWndDropDownContainerTmpl : public CDrawModeWindowBaseTmpl<T>, public CDrawModeWndBase {
public:
    using CDrawModeWindowBaseTmpl<T>::CDrawModeWindowBaseTmpl;

    BOOL OnInitDialog() override {
        const BOOL result = CDrawModeWindowBaseTmpl<T>::OnInitDialog();
        InitModeDropDowns(this);
        return result;
    }
    // The reloaded layout's buttons are new windows: the drop-downs follow them.
    void ReloadLayout() override {
        CDrawModeWindowBaseTmpl<T>::ReloadLayout();
        RemakeModeDropDowns();
    }
};
