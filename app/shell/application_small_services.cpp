/*
 * Gathers small independent helpers, most of them usable before the root record, main window or
 * dialog they ask for exists: they test for it and answer with an empty, false or zero result. Two
 * keep state between calls. The loaded proxy module stays in an optional that the load, free and
 * query functions share, and the image library choice is held as a plain copy for later readers.
 */
#include "app/shell/application_small_services.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "model/arrangement/sample_base.h"
#include "model/records/loading_hint.h"
#include "platform/module/module.h"
#include "platform/text/nocase.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr long kDateKeywordStrings = 7651;
constexpr const char* kRasProxyName = "jxrashlp.dll";

// The RAS proxy module and the image library choice: set and read on the
// user-interface thread at start-up and exit.
std::optional<plat::Module> g_rasProxy;
IplErrorHandling g_iplHandling;
std::once_flag g_rasProxyAbsentLogged;

}  // namespace

bool DisableWindowsGhosting() { return false; }

const plat::Module* LoadRasProxyLibrary() {
    ShowLoadingHint("Initializing RAS proxy", "WEM4", 0, 0x21);
    // Releasing the old module first means a failed load leaves none held. It also ends the life
    // of any pointer an earlier call returned.
    FreeRasProxyLibrary();
    plat::Module module;
    if (!module.Load(GetProgramFolder(), kRasProxyName)) {
        const std::string why = module.ErrorText();
        // Only the first failure in the process is logged; a later one with a different reason
        // still returns null but leaves no line.
        std::call_once(g_rasProxyAbsentLogged, [&why] {
            TraceLine("RAS proxy library not available (%s): %s\n", kRasProxyName, why.c_str());
        });
        return nullptr;
    }
    g_rasProxy.emplace(std::move(module));
    // The pointer refers to the module inside the optional, so it holds until FreeRasProxyLibrary
    // or the next load. Callers must not delete it.
    return &*g_rasProxy;
}

void FreeRasProxyLibrary() { g_rasProxy.reset(); }

bool IsRasProxyLibraryLoaded() { return g_rasProxy.has_value() && g_rasProxy->IsLoaded(); }

IplErrorHandling SetIplErrorHandling(const ProgramSettings& settings) {
    IplErrorHandling handling;
    if (settings.IplErrMode == 1) handling.errorMode = 2;
    if (settings.IplErrMode == 2) handling.errorMode = 1;
    handling.reportHandler = settings.InstallErrHandler != 0;
    if (handling.errorMode != 0 || handling.reportHandler)
        TraceLine("Image library: error mode %d%s asked for; its functions report errors by their status only\n",
                  handling.errorMode, handling.reportHandler ? " with the report box" : "");
    g_iplHandling = handling;
    return handling;
}

IplErrorHandling GetIplErrorHandling() { return g_iplHandling; }

std::string GetProgramTextShort() {
    const SampleBase* root = GetSampleBase();
    if (root == nullptr) return std::string();
    // The length is bounded by the field's size, so a name that fills the field without a
    // terminator is still copied without reading past it.
    return std::string(root->sb_ProgramTextShort, strnlen(root->sb_ProgramTextShort, sizeof root->sb_ProgramTextShort));
}

int LoadDateKeywordText(int index, char* buffer, size_t size) {
    // Index -7651 would give string number 0, since 7651 is added to it; index 3 gives string
    // 7654.
    if (buffer == nullptr || index == -kDateKeywordStrings) return 0;
    const char* text = FindProgramString(kDateKeywordStrings + index);
    if (text == nullptr || *text == '\0') return 0;
    const std::string lower = plat::AsciiToLower(text);
    // Equality is refused too, because the terminator needs a byte: eight characters require a
    // size of at least 9.
    if (lower.size() >= size) return 0;  // refused, never cut
    std::memcpy(buffer, lower.c_str(), lower.size() + 1);
    return 1;
}

bool IsEditWindow(HWND window) {
    if (window == nullptr) return false;
    char name[257] = {};
    if (::GetClassName(window, name, static_cast<int>(sizeof name)) <= 0) return false;
    return plat::EqualsNoCase(name, "Edit") || plat::EqualsNoCase(name, "RichEdit") ||
           plat::EqualsNoCase(name, "MixerEdit");
}

bool IsLevelAtLeast255() { return false; }

void RefreshMainFrameOnTop(HWND frame) {
    if (frame == nullptr) {
        CWnd* main = AfxGetMainWnd();
        frame = main != nullptr ? main->m_hWnd : nullptr;
    }
    // A handle can outlive its window, so it is tested before use, whether passed in or taken from
    // the main window.
    if (frame == nullptr || !::IsWindow(frame)) return;
    // Both placing calls share these flags, which make the zero position and size ignored. The
    // order matters: the redraw happens while the window is top-most, and the last call removes
    // that state.
    constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE;
    ::SetWindowPos(frame, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace | SWP_SHOWWINDOW);
    ::RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ::SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace | SWP_NOACTIVATE);
}

bool SetDialogItemText(HWND dialog, int item, const std::string& text) {
    if (dialog == nullptr) return false;
    HWND control = ::GetDlgItem(dialog, item);
    if (control == nullptr) return false;
    return ::SetWindowText(control, text.c_str()) != FALSE;
}
