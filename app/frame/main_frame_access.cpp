#include "app/frame/main_frame_access.h"

#include <atomic>
#include <cstring>

#include "app/frame/frame_services.h"
#include "app/frame/place_holder_icon.h"
#include "app/frame/work_display_hints.h"
#include "platform/afx/mdi.h"

namespace {

// Written and read on the user-interface thread only.
MainFrameParts g_parts;
// The window handle alone is read by other threads (posts, "is there a frame").
std::atomic<HWND> g_window{nullptr};

}  // namespace

bool SetMainFrame(const MainFrameParts& parts) {
    if (parts.window == nullptr || parts.window->m_hWnd == nullptr) {
        ClearMainFrame();
        return false;
    }
    g_parts = parts;
    g_window.store(parts.window->m_hWnd, std::memory_order_release);
    return true;
}

void ClearMainFrame() {
    g_window.store(nullptr, std::memory_order_release);
    g_parts = MainFrameParts{};
}

bool HasMainFrame() { return g_window.load(std::memory_order_acquire) != nullptr; }

CMainFrame* GetMainFrame() { return g_parts.frame; }

CMDIFrameWnd* GetMainFrameWindow() { return g_parts.window; }

HWND GetMainFrameHwnd() { return g_window.load(std::memory_order_acquire); }

bool PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = g_window.load(std::memory_order_acquire);
    return window != nullptr && ::PostMessage(window, message, wParam, lParam) != FALSE;
}

void FocusMainFrame() {
    if (const HWND window = GetMainFrameHwnd()) ::SetFocus(window);
}

CView* GetMainFrameActiveView() {
    if (g_parts.window == nullptr) return nullptr;
    auto* child = dynamic_cast<CFrameWnd*>(g_parts.window->MDIGetActive());
    return child != nullptr ? child->GetActiveView() : nullptr;
}

MainFrameHints* GetMainFrameHints() { return g_parts.hints; }

void SetMainFrameHintText(const char* text) {
    if (g_parts.hints != nullptr) g_parts.hints->SetHintText(text);
}

CDIB* GetMainFramePlaceHolderIcon() {
    return g_parts.placeHolderIcon != nullptr ? g_parts.placeHolderIcon->Get() : nullptr;
}

std::string GetExplorerFolder() { return FrameServices().GetCurrentExplorerLocation(); }

bool GetExplorerFolderBuf(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return false;
    buffer[0] = '\0';
    const std::string folder = GetExplorerFolder();
    if (folder.empty() || folder.size() >= size) return false;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return true;
}

void EmptyHook() {}
