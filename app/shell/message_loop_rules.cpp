#include "app/shell/message_loop_rules.h"

#include <strings.h>

#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "app/arranger/trim_editor_services.h"
#include "app/preview/transport_services.h"
#include "app/shell_services/troubleshooting_services.h"
#include "capture/recording_services.h"
#include "core/dialogs/framework_exception.h"
#include "core/dialogs/info_exception.h"
#include "core/dialogs/winapi_exception.h"
#include "disc/disc_services.h"
#include "engine/audio/play/play_unit.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/archive.h"
#include "platform/ui/input_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_tree.h"

namespace vidcraft::shell {
namespace {

// Set and called on the user-interface thread only.
std::function<void()>& IdleWork() {
    static std::function<void()> work;
    return work;
}

bool KeyHeld(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// Nothing real-time runs and the user is not scrubbing with the arrow keys.
bool IdleWorkMayRun() {
    return !IsPlaying(nullptr, 0) && !RecordingServices().AudioRecordingActive() && !IsExportRunning() &&
           !DiscServices().IsDiscModuleBusy() && !KeyHeld(VK_LEFT) && !KeyHeld(VK_RIGHT);
}

constexpr UINT kFirstKeyMessage = 0x0100;  // WM_KEYDOWN
constexpr UINT kLastKeyMessage = 0x0108;
// The class names read back are cut at this many characters.
constexpr int kClassNameRead = 127;

bool IsMixerEditKey(const MSG& msg) {
    if (msg.message < kFirstKeyMessage || msg.message > kLastKeyMessage || msg.hwnd == nullptr) return false;
    char name[kClassNameRead + 1] = {};
    if (GetClassName(msg.hwnd, name, sizeof name) <= 0) return false;
    return strcasecmp(name, "MixerEdit") == 0;
}

// The report of an error that escaped a message, with the error trail of
// that message; the trail is emptied for the next one.
void Report(const std::string& what) {
    std::string report = "An error escaped the handling of a message: " + what;
    const std::string trail = GetWinApiErrorTrail();
    if (!trail.empty()) report += "\nErrors raised meanwhile:\n" + trail;
    ClearWinApiErrorTrail();
    TroubleshootingServices().ShowTroubleshootingDialog(report.c_str());
}

std::string Describe(const CFrameworkException& e) {
    char text[1024] = {};
    const char* name = e.GetRuntimeClass().name;
    std::string what = name != nullptr ? name : "CFrameworkException";
    if (e.GetErrorMessage(text, sizeof text, nullptr)) what += std::string(": ") + text;
    return what;
}

}  // namespace

void SetMainFrameIdleWork(std::function<void()> work) { IdleWork() = std::move(work); }

BOOL RunApplicationIdle(LONG count, BOOL frameworkResult) {
    if (count == 0 && IdleWork() && IdleWorkMayRun()) {
        // A copy: the work may replace or remove itself (the main frame going).
        const std::function<void()> work = IdleWork();
        work();
    }
    return frameworkResult;
}

bool IsApplicationIdleMessage(const MSG& msg, bool frameworkResult) {
    if (msg.message == WM_SETCURSOR || msg.message == WM_NCHITTEST || msg.message == WM_TIMER) return false;
    return frameworkResult;
}

BOOL PumpApplicationMessage(const std::function<BOOL()>& frameworkPump) {
    // The program's own error objects and the standard ones are reported and
    // the loop goes on; a fault of any other kind is not caught here.
    try {
        const BOOL result = frameworkPump();
        ClearWinApiErrorTrail();
        return result;
    } catch (const CInfoException& e) {
        Report(e.LogText("CInfoException"));
    } catch (CFrameworkException* e) {
        Report(e != nullptr ? Describe(*e) : std::string("CFrameworkException"));
        if (e != nullptr) e->Delete();
    } catch (const CException& e) {
        const CRuntimeClass* type = e.GetRuntimeClass();
        Report(type != nullptr && type->m_lpszClassName != nullptr ? type->m_lpszClassName : "CException");
    } catch (const std::exception& e) {
        Report(std::string("std::exception: ") + e.what());
    }
    return TRUE;
}

int RouteApplicationKey(MSG& msg) {
    if (TransportServices().HandleTransportKeys(&msg)) return 1;
    if (IsMixerEditKey(msg)) return 0;
    if (RecordingServices().HandleRecordingKeys(&msg)) return 1;
    if (TrimEditorServices().HandleTrimEditorKeys(&msg)) return 1;
    return -1;
}

}  // namespace vidcraft::shell
