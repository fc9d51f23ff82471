#include "gui/Spindo/rv_static.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/log/logger.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/text/nocase.h"
#include "platform/ui/window_tree.h"

extern char** environ;

IMPLEMENT_DYNAMIC(CStaticUrl, CStatic)

namespace {

constexpr uint32_t kHelpContextBase = 0x10000;

bool HasScheme(const std::string& text, std::string_view scheme) {
    return text.size() > scheme.size() && plat::EqualsNoCase(std::string_view(text).substr(0, scheme.size()), scheme);
}

}  // namespace

bool IsOpenableLinkTarget(const std::string& target) {
    if (target.empty() || target.size() > kLinkTargetLimit) return false;
    for (unsigned char c : target)
        if (c < 0x20 || c == 0x7F) return false;
    for (std::string_view scheme : {"http:", "https:", "mailto:", "file:"})
        if (HasScheme(target, scheme)) return true;
    std::error_code error;
    return std::filesystem::is_regular_file(target, error) || std::filesystem::is_directory(target, error);
}

bool OpenLinkTarget(const std::string& target) {
    if (!IsOpenableLinkTarget(target)) {
        TraceLine("CStaticUrl: not opened: %s\n", target.c_str());
        return false;
    }
    // A file goes as an absolute path, so that no name is read as an option.
    std::string argument = target;
    bool address = false;
    for (std::string_view scheme : {"http:", "https:", "mailto:", "file:"}) address = address || HasScheme(target, scheme);
    if (!address) {
        std::error_code error;
        argument = std::filesystem::absolute(target, error).string();
        if (error) return false;
    }
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        TraceLine("CStaticUrl: xdg-open could not be started\n");
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CStaticUrl::CStaticUrl() = default;

CStaticUrl::~CStaticUrl() {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    if (font_ != nullptr) DeleteObject(font_);
}

void CStaticUrl::SetUrl(const char* text) {
    target_ = text != nullptr ? text : "";
    if (!m_keepWindowText && GetSafeHwnd() != nullptr) SetWindowText(target_.c_str());
}

void CStaticUrl::SetLinkFont(LOGFONT font) {
    if (font_ != nullptr) DeleteObject(font_);
    if (font.lfHeight == 0) {
        font = LOGFONT{};
        font.lfHeight = -11;
        font.lfUnderline = 1;
        std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
    }
    font_ = CreateFontIndirect(&font);
}

void CStaticUrl::EndHover() {
    ReleaseCapture();
    hovering_ = false;
    Invalidate(TRUE);
}

void CStaticUrl::OnClick() {
    if (hovering_) EndHover();
    bool opened = false;
    switch (kind_) {
        case kOpenLink: {
            std::string target = target_;
            if (target.empty()) {
                char text[kLinkTargetLimit + 2] = {};
                const int n = ::GetWindowText(m_hWnd, text, sizeof text);
                // A text too long for the field is refused, never cut.
                target = n > static_cast<int>(kLinkTargetLimit) ? std::string() : std::string(text, n);
                if (target.empty() && ::GetWindowTextLength(m_hWnd) > static_cast<int>(kLinkTargetLimit))
                    TraceLine("CStaticUrl: the window text is too long to open\n");
            }
            opened = !target.empty() && OpenLinkTarget(target);
            break;
        }
        case kMainFrameCommand:
            if (CWnd* main = AfxGetMainWnd())
                ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, static_cast<WPARAM>(id_), 0);
            break;
        case kHelpTopic:
            if (CWinApp* app = AfxGetApp()) app->WinHelp(id_ + kHelpContextBase);
            break;
        default:
            break;
    }
    if (!opened && m_clickCallback) m_clickCallback();
}

LRESULT CStaticUrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            if (background_ != nullptr) {
                RECT client{};
                GetClientRect(&client);
                FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
                return 1;
            }
            break;
        case WM_MOUSEMOVE: {
            const LRESULT result = CStatic::WindowProc(message, wParam, lParam);
            const int x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
            RECT client{};
            GetClientRect(&client);
            const bool inside = x >= client.left && x < client.right && y >= client.top && y < client.bottom;
            if (inside && !hovering_) {
                SetCapture(m_hWnd);
                hovering_ = true;
                Invalidate(TRUE);
            } else if (!inside && hovering_) {
                EndHover();
            }
            return result;
        }
        case WM_CAPTURECHANGED:
            hovering_ = hovering_ && reinterpret_cast<HWND>(lParam) == m_hWnd;
            break;
        case WM_LBUTTONUP:
            OnClick();
            return 0;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CStaticUrl::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc != nullptr) {
        char text[kLinkTargetLimit + 1] = {};
        if (display_.empty()) ::GetWindowText(m_hWnd, text, sizeof text);
        const std::string shown = display_.empty() ? std::string(text) : display_;
        HGDIOBJ old = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
        ::SetTextColor(dc, hovering_ ? hover_ : normal_);
        SetBkMode(dc, TRANSPARENT);
        RECT client{};
        GetClientRect(&client);
        UINT format = DT_SINGLELINE | DT_VCENTER;
        const DWORD type = GetStyle() & SS_TYPEMASK;
        format |= type == SS_RIGHT ? DT_RIGHT : (type == SS_CENTER ? DT_CENTER : DT_LEFT);
        DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &client, format);
        if (old != nullptr) SelectObject(dc, old);
    }
    EndPaint(m_hWnd, &ps);
}
