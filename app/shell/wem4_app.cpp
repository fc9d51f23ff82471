#include "app/shell/wem4_app.h"

#include <cstring>

#include "core/log/logger.h"

#include "app/shell/application_profile.h"
#include "app/shell/message_loop_rules.h"

namespace {

// The step after which start-up has opened its monitor: every way out of
// start-up after it closes the monitor again.
constexpr const char* kMonitorOpenedAt = "OpenStartupMonitor";

}  // namespace

CWem4App::CWem4App(StartupSlots& slots, const std::vector<std::string>& args, bool headless)
    : slots_(slots), commandLine_(JoinCommandLine(args)), modes_(ClassifyCommandLine(commandLine_)),
      headless_(headless) {
    slots_.Construct(*this);
}

CWem4App::~CWem4App() { slots_.Destroy(*this); }

BOOL CWem4App::InitInstance() {
    bool monitorOpen = false;
    for (const StartupStep& step : StartupStepTable()) {
        currentStep_ = step.name;
        const bool goOn = (slots_.*step.run)(*this);
        if (std::strcmp(step.name, kMonitorOpenedAt) == 0) monitorOpen = true;
        if (!goOn) {
            // The monitor step itself is the last one: it has closed the monitor.
            if (monitorOpen && std::strcmp(step.name, "CloseStartupMonitor") != 0) slots_.CloseStartupMonitor(*this);
            currentStep_ = "";
            return FALSE;
        }
    }
    currentStep_ = "";
    return TRUE;
}

int CWem4App::ExitInstance() {
    if (exitWithoutWindow_ || state_ < 2) {
        currentStep_ = "ShortExit";
        slots_.ShortExit(*this);
        currentStep_ = "";
        return exitCode_;
    }
    for (const ShutdownStep& step : ShutdownStepTable()) {
        currentStep_ = step.name;
        (slots_.*step.run)(*this);
    }
    currentStep_ = "";
    return exitCode_;
}

// The loop's hooks follow the program's rules: the main frame's idle work
// only in a quiet first idle call, cursor, hit-test and timer messages are no
// activity, an error escaping a message's handling is reported and the loop
// goes on, and the transport, the mixer's edit fields, the recording window
// and the trim editor see keys before the framework translates them.
BOOL CWem4App::OnIdle(LONG count) { return vidcraft::shell::RunApplicationIdle(count, CWinApp::OnIdle(count)); }

BOOL CWem4App::IsIdleMessage(MSG* msg) {
    if (msg == nullptr) return CWinApp::IsIdleMessage(msg);
    return vidcraft::shell::IsApplicationIdleMessage(*msg, CWinApp::IsIdleMessage(msg) != FALSE) ? TRUE : FALSE;
}

BOOL CWem4App::PumpMessage() {
    return vidcraft::shell::PumpApplicationMessage([this] { return CWinApp::PumpMessage(); });
}

BOOL CWem4App::PreTranslateMessage(MSG* msg) {
    if (msg == nullptr) return CWinApp::PreTranslateMessage(msg);
    const int routed = vidcraft::shell::RouteApplicationKey(*msg);
    return routed >= 0 ? routed : CWinApp::PreTranslateMessage(msg);
}

void CWem4App::OnSettingsChanged() {
    if (!ApplicationProfile().DeleteIniSection("Hidden Dialogs"))
        TraceLine("The hidden questions could not be reset: the settings file cannot be had\n");
}

// The generated tables and the recording wrapper.

namespace {

// Without a set to hand on to, the recording set still reaches the running
// state at its step, so an order-only run takes the full shut-down.
void MarkRunning(CWem4App& app, const char* step) {
    if (std::strcmp(step, "EnterRunningState") == 0) app.SetState(255);
}

}  // namespace

const std::vector<StartupStep>& StartupStepTable() {
    static const std::vector<StartupStep> table = {
#define VIDCRAFT_START_ROW(name) {#name, &StartupSlots::name},
        VIDCRAFT_STARTUP_STEPS(VIDCRAFT_START_ROW)
#undef VIDCRAFT_START_ROW
    };
    return table;
}

const std::vector<ShutdownStep>& ShutdownStepTable() {
    static const std::vector<ShutdownStep> table = {
#define VIDCRAFT_EXIT_ROW(name) {#name, &StartupSlots::name},
        VIDCRAFT_SHUTDOWN_STEPS(VIDCRAFT_EXIT_ROW)
#undef VIDCRAFT_EXIT_ROW
    };
    return table;
}

void RecordingStartupSlots::Construct(CWem4App& app) {
    calls.emplace_back("Construct");
    if (inner_) inner_->Construct(app);
}

#define VIDCRAFT_RECORD_START_BODY(name)                     \
    bool RecordingStartupSlots::name(CWem4App& app) {        \
        calls.emplace_back(#name);                           \
        if (failAt == #name) return false;                   \
        if (inner_ != nullptr) return inner_->name(app);     \
        MarkRunning(app, #name);                             \
        return true;                                         \
    }
VIDCRAFT_STARTUP_STEPS(VIDCRAFT_RECORD_START_BODY)
#undef VIDCRAFT_RECORD_START_BODY

#define VIDCRAFT_RECORD_EXIT_BODY(name)                      \
    void RecordingStartupSlots::name(CWem4App& app) {        \
        calls.emplace_back(#name);                           \
        if (inner_) inner_->name(app);                       \
    }
VIDCRAFT_SHUTDOWN_STEPS(VIDCRAFT_RECORD_EXIT_BODY)
#undef VIDCRAFT_RECORD_EXIT_BODY

void RecordingStartupSlots::ShortExit(CWem4App& app) {
    calls.emplace_back("ShortExit");
    if (inner_) inner_->ShortExit(app);
}

void RecordingStartupSlots::Destroy(CWem4App& app) {
    calls.emplace_back("Destroy");
    if (inner_) inner_->Destroy(app);
}
