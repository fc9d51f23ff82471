/*
 * Shows an export's progress, status text and questions, and turns the Escape key into a cancel.
 * CGlobalUserInterface drives the program's status display directly, CExportUserInterface wraps
 * another callback and asks before a cancel, and the connectors let a worker thread report. A
 * connector call stores its state under stateLock_ and sends a message to the notify window;
 * DispatchUiConnectorNotification then passes the newest state to the target. The way back is the
 * continue result: a failure in it stays until something sets it anew, and the work learns of it
 * through CheckContinue.
 */
#include "engine/video/export/export_user_interface.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/export_services.h"
#include "model/records/status_progress.h"
#include "platform/text/utf8.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace video_export {
namespace {

constexpr long kReallyCancelText = 3951, kYesButton = 1638, kNoButton = 1940, kMixingDownText = 1544;
constexpr uint64_t kQuietExportFlags = kExportNoProgress | kExportQuiet;
constexpr const char* kReallyCancelKey = "REALLY_CANCEL_EXPORT";
constexpr int64_t kProgressDistanceNs = 100'000'000;  // 0.1 s
constexpr int64_t kContinueDistanceNs = 300'000'000;  // 0.3 s

std::atomic<HWND> g_notifyWindow{nullptr};

// The connectors that exist; a notice for one that is gone is dropped.
std::recursive_mutex& RegistrationLock() {
    static std::recursive_mutex lock;
    return lock;
}
std::set<const void*>& Registered() {
    // Never freed, so a connector destroyed while the program ends still finds the set.
    static auto* set = new std::set<const void*>();
    return *set;
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string CutCaption(const char* caption) {
    const std::string_view text = caption != nullptr ? std::string_view(caption) : std::string_view();
    return std::string(text.substr(0, plat::Utf8CutPoint(text, kProgressCaptionMax)));
}

// A negative step scaled by `scale`, the fraction carried in `remainder`.
int64_t ScaledStep(int64_t value, double scale, double* remainder) {
    // Zero or more is an absolute position: it passes unscaled and drops the carried fraction.
    // With scale 0.5, the first step of -1 gives -0.5, returned as 0 with -0.5 carried; the second
    // gives -1.0, returned as -1 with nothing carried, so no part of a step is lost.
    if (scale == 1.0 || value >= 0) {
        if (value >= 0) *remainder = 0.0;
        return value;
    }
    const double exact = static_cast<double>(value) * scale + *remainder;
    const double whole = std::trunc(exact);
    *remainder = exact - whole;
    return static_cast<int64_t>(whole);
}

// Sends on the window's own thread, queues a sent message for any other:
// never waits for another thread.
bool SendNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr) return false;
    return SendNotifyMessage(window, message, wParam, lParam) != FALSE;
}

}  // namespace

void SetExportNotifyWindow(HWND window) { g_notifyWindow.store(window); }
HWND ExportNotifyWindow() { return g_notifyWindow.load(); }

bool IsEscapeDownInFront() {
    // The top bit means the key is down at this moment. The key state is the whole system's, so
    // the window in front must also belong to this process, or an Escape typed in another program
    // would cancel the export.
    if ((static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)) & 0x8000u) == 0) return false;
    const HWND front = GetForegroundWindow();
    if (front == nullptr) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(front, &process);
    return process == static_cast<DWORD>(::getpid());
}

// Gives 0 to cancel and 1 to go on, the opposite of what a yes suggests. After a no it blocks
// until Escape is let go, for 100 waits of 30 ms at most, about 3 seconds.
int AskReallyCancelExport() {
    const std::string text = LoadStringLogged(kReallyCancelText);
    if (AskTwoButtonsRemembered(text.c_str(), kYesButton, kNoButton, kReallyCancelKey, nullptr, 0) == 1) return 0;
    // No: the Escape still held must not cancel again at the next check
    // (a few seconds at most, then the key counts as let go).
    for (int i = 0; i < 100 && (static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)) & 0x8000u) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return 1;
}

HRESULT CheckEscapeCancel(bool ask) {
    if (!IsEscapeDownInFront()) return S_OK;
    if (ask && AskReallyCancelExport() == 1) return S_OK;
    return kExportCancelledByUser;
}

// --- CGlobalUserInterface ------------------------------------------------------

HRESULT CGlobalUserInterface::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IQZUserInterfaceCallback)
        *out = static_cast<IQZUserInterfaceCallback*>(this);
    else if (iid == IID_IQZExportUserInterfaceCallback2)
        *out = static_cast<IQZUserInterfaceCallback2*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

HRESULT CAnimatedBkgWorkDisplay::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    // The caller must clear *out first: a pointer already in it is refused rather than
    // overwritten.
    if (*out != nullptr) return E_INVALIDARG;
    if (iid != IID_IUnknown && iid != IID_IQZUserInterfaceCallback) return E_NOINTERFACE;
    *out = static_cast<IQZUserInterfaceCallback*>(this);
    AddRef();
    return S_OK;
}

namespace {

// Every window below `parent` with the indicator's id, depth first.
void CollectIndicators(HWND parent, std::vector<HWND>* found) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == kBackgroundWorkControl) found->push_back(child);
        CollectIndicators(child, found);
    }
}

}  // namespace

HRESULT CAnimatedBkgWorkDisplay::Animate(bool run) {
    const HWND main = ExportNotifyWindow();
    if (main == nullptr || !IsWindow(main)) return E_UNEXPECTED;
    // Only top-level windows of the main window's thread are searched. The controls are gathered
    // first and animated afterwards, so the walk is finished before an animation can change the
    // windows.
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    std::vector<HWND> indicators;
    for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT))
        if (GetWindowThreadProcessId(top, nullptr) == thread) CollectIndicators(top, &indicators);
    reached_ = 0;
    for (HWND control : indicators)
        if (ExportServices().AnimateBackgroundWork(control, run)) ++reached_;
    return S_OK;
}

HRESULT CAnimatedBkgWorkDisplay::OpenProgress(const char*, int32_t, int32_t) { return Animate(true); }

HRESULT CAnimatedBkgWorkDisplay::SetProgress(int32_t) {
    const HWND main = ExportNotifyWindow();
    return main != nullptr && IsWindow(main) ? S_OK : E_UNEXPECTED;
}

// In this interface Refresh marks the end of a progress, so it stops what OpenProgress started.
HRESULT CAnimatedBkgWorkDisplay::Refresh() { return Animate(false); }

CAnimatedBkgWorkDisplay& GetAnimatedBkgWorkDisplay() {
    static CAnimatedBkgWorkDisplay display;
    return display;
}

// E_ABORT makes CheckContinue fail until OpenProgress or SetMode puts a success in its place.
void CGlobalUserInterface::Reset() {
    mode_ = 0;
    continue_ = E_ABORT;
    scale_ = 1.0;
    remainder_ = 0.0;
    quiet_ = false;
}

HRESULT CGlobalUserInterface::SetStatusText(const char* text, int32_t kind) {
    if (quiet_) return S_OK;
    if (text == nullptr) return E_POINTER;
    if (kind <= 0) AppServices().SetMainFrameHintText(text);
    return S_OK;
}

HRESULT CGlobalUserInterface::OpenProgress(const char* caption, int32_t start, int32_t end) {
    // Quiet shows nothing, but the work that opens a progress still starts:
    // its continue result is 0, not the E_ABORT of before any progress.
    if (quiet_) {
        continue_ = S_OK;
        return S_OK;
    }
    // A step scale lasts for one progress: SetMode must set it after this call, or it is lost.
    scale_ = 1.0;
    remainder_ = 0.0;
    OpenStatusProgressText(start, end, CutCaption(caption), 0, 0, kProgressPlainCaption);
    continue_ = S_OK;
    // An Escape still held from before must not cancel the new work at once.
    int polls = 0;
    // Waits 20 times 10 ms, 0.2 seconds, at most; an Escape held longer can still cancel at the
    // next check.
    while (polls < 20 && (static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)) & 0x8000u) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ++polls;
    }
    if (polls > 0)
        TraceLine("CGlobalUserInterface::OpenProgress: some VK_ESCAPE-events are in the queue (%d)\n", polls);
    return S_OK;
}

HRESULT CGlobalUserInterface::SetProgress(int32_t value) {
    if (quiet_) return S_OK;
    SetStatusProgress(ScaledStep(value, scale_, &remainder_), true);
    return S_OK;
}

HRESULT CGlobalUserInterface::Refresh() {
    if (quiet_) return S_OK;
    CloseStatusProgress();
    return S_OK;
}

HRESULT CGlobalUserInterface::CloseUI() {
    if (quiet_) return S_OK;
    TraceLine("CGlobalUserInterface::CloseUI: -> E_ABORT\n");
    continue_ = E_ABORT;
    return S_OK;
}

HRESULT CGlobalUserInterface::CheckContinue() {
    // A failure is kept and returned without looking at the key again. No question is asked here;
    // CExportUserInterface::CheckContinue does that around this call.
    if (FAILED(continue_) || (mode_ & kUiModeNoEscapePoll) != 0) return continue_;
    if (IsEscapeDownInFront()) {
        TraceLine("CGlobalUserInterface::CheckContinue: GetAsyncKeyState(VK_ESCAPE) == %d\n",
                  static_cast<int>(GetAsyncKeyState(VK_ESCAPE)));
        continue_ = kExportCancelledByUser;
    }
    return continue_;
}

HRESULT CGlobalUserInterface::ShowMessage(const char* text, int32_t kind) {
    if (kind == kUiMessageLog) {
        if (text != nullptr) TraceLine("%s\n", text);
    } else if ((kind == 0 || kind == 1) && text != nullptr) {
        ShowMessageBox(text, MB_OK, 0);
    }
    return S_OK;
}

HRESULT CGlobalUserInterface::SetMode(uint32_t flags, void* data, uint32_t size) {
    // A call with data is recognised by flag and exact size, 4 bytes for an HRESULT and 8 for the
    // double, in this order. memcpy is used because data is a bare pointer that need not be
    // aligned.
    if ((flags & kUiModeSetContinueResult) != 0 && data != nullptr && size == 4) {
        std::memcpy(&continue_, data, 4);
        if (FAILED(continue_))
            TraceLine("CGlobalUserInterface::SetMode: SET_CONTINUE_RESULT -> %.8X\n", static_cast<unsigned>(continue_));
    } else if ((flags & kUiModeReadContinueResult) != 0 && data != nullptr && size == 4) {
        std::memcpy(data, &continue_, 4);
    } else if ((flags & kUiModeStepScale) != 0 && data != nullptr && size == 8) {
        std::memcpy(&scale_, data, 8);
    } else if (data != nullptr || size != 0) {
        // Data that matched none of the cases is an error; just a call with null and 0 replaces
        // the whole mode word.
        return E_FAIL;
    } else {
        mode_ = flags;
    }
    return S_OK;
}

HRESULT CGlobalUserInterface::QueryHost(uint32_t code, void* data, uint32_t) {
    switch (code) {
    case 0x40009: return static_cast<HRESULT>(0x40008);
    case 0x4000B:
    case 0x4000C: return static_cast<HRESULT>(0x40007);
    case kQuestionRepairQzvFile: return S_OK;
    case 0x40006:
        vidcraft::RecordFeatureUse("VidSMPEG422Import", "MODULES");
        return static_cast<HRESULT>(0x40007);
    case 0x4000D:
        if (data == nullptr) return E_POINTER;
        // Opening a project from a module's request belongs to the project
        // documents, which this object does not reach.
        TraceLine("CGlobalUserInterface::QueryHost: opening \"%s\" for a module is not available\n",
                  static_cast<const char*>(data));
        return E_FAIL;
    default: return E_FAIL;
    }
}

HRESULT CGlobalUserInterface::GetHostText(uint32_t code, char* buffer, uint32_t* size, uint32_t) {
    long id = 0;
    static constexpr long kFirst[] = {0, 3955, 5108, 9230, 9231, 9232, 9233, 9234, 9235, 9314, 9315, 9316, 9317};
    // Codes 1 to 12 come from the table, whose entry 0 is a filler; 13 to 39 run on from 9325, so
    // 13 is 9325 and 39 is 9351. Any other code leaves id at 0 and fails.
    if (code >= 1 && code <= 12)
        id = kFirst[code];
    else if (code >= 13 && code <= 39)
        id = 9325 + static_cast<long>(code - 13);
    if (id == 0 || size == nullptr) return E_FAIL;
    const std::string text = LoadStringLogged(id);
    if (text.empty()) return E_FAIL;
    if (buffer == nullptr) {
        *size = static_cast<uint32_t>(text.size() + 4);
        return S_OK;
    }
    if (*size == 0) return E_FAIL;
    // Two bytes are held back so the text ends in zeros: a buffer of 8 takes at most 6 bytes of
    // text. The size query asks for 4 more than the text, so a 10-byte text reports 14 and then
    // has room for all of it.
    const size_t room = *size >= 2 ? *size - 2 : 0;
    const size_t n = std::min(room, plat::Utf8CutPoint(text, room));
    std::memset(buffer, 0, *size);
    std::memcpy(buffer, text.data(), n);
    return S_OK;
}

CGlobalUserInterface& GlobalUserInterface() {
    static CGlobalUserInterface ui;
    return ui;
}

HRESULT SetQuietMode(CGlobalUserInterface* ui, bool quiet, bool* old) {
    if (ui == nullptr) return E_POINTER;
    if (old != nullptr) *old = ui->Quiet();
    ui->SetQuiet(quiet);
    return S_OK;
}

HRESULT GetGlobalHostText(uint32_t code, char* buffer, uint32_t* size, uint32_t reserved) {
    return GlobalUserInterface().GetHostText(code, buffer, size, reserved);
}

// --- CExportUserInterface ------------------------------------------------------

CExportUserInterface::~CExportUserInterface() {
    if (target_ != nullptr) target_->Release();
}

HRESULT CExportUserInterface::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IQZUserInterfaceCallback) return E_NOINTERFACE;
    *out = static_cast<IQZUserInterfaceCallback*>(this);
    AddRef();
    return S_OK;
}

ULONG CExportUserInterface::Release() {
    const int32_t left = --refs_;
    if (left <= 0) delete this;
    return static_cast<ULONG>(std::max(left, 0));
}

void CExportUserInterface::SetTarget(IQZUserInterfaceCallback* target) {
    // The new target is referenced before the old one is released; setting the same target again
    // would otherwise risk dropping its last reference.
    if (target != nullptr) target->AddRef();
    if (target_ != nullptr) target_->Release();
    target_ = target;
}

HRESULT CExportUserInterface::SetStatusText(const char* text, int32_t kind) {
    return target_ != nullptr ? target_->SetStatusText(text, kind) : E_POINTER;
}
HRESULT CExportUserInterface::OpenProgress(const char* caption, int32_t start, int32_t end) {
    return target_ != nullptr ? target_->OpenProgress(caption, start, end) : E_POINTER;
}
HRESULT CExportUserInterface::SetProgress(int32_t value) {
    return target_ != nullptr ? target_->SetProgress(value) : E_POINTER;
}
HRESULT CExportUserInterface::Refresh() { return target_ != nullptr ? target_->Refresh() : E_POINTER; }
HRESULT CExportUserInterface::CloseUI() { return target_ != nullptr ? target_->CloseUI() : E_POINTER; }
HRESULT CExportUserInterface::SetMode(uint32_t flags, void* data, uint32_t size) {
    return target_ != nullptr ? target_->SetMode(flags, data, size) : E_POINTER;
}
// Not forwarded: an engine message is only logged, so it cannot hold up the export with a message
// box.
HRESULT CExportUserInterface::ShowMessage(const char* text, int32_t) {
    if (text != nullptr) TraceLine("Export: Engine: %s\n", text);
    return S_OK;
}

HRESULT CExportUserInterface::CheckContinue() {
    if (target_ == nullptr) return E_POINTER;
    // The result from before the check tells a new Escape from an old cancel: only a change from
    // success to cancelled in this very call brings up the question. A target that cannot be read
    // this way is simply checked, without the question.
    HRESULT before = S_OK;
    if (FAILED(target_->SetMode(kUiModeReadContinueResult, &before, sizeof before))) return target_->CheckContinue();
    const HRESULT now = target_->CheckContinue();
    if (SUCCEEDED(before) && now == kExportCancelledByUser) {
        if (AskReallyCancelExport() == 1) {
            // CGlobalUserInterface has already stored the cancel and would return it at each later
            // check, so a no must write S_OK back.
            HRESULT goOn = S_OK;
            return target_->SetMode(kUiModeSetContinueResult, &goOn, sizeof goOn);
        }
        return kExportCancelledByUser;
    }
    return now;
}

// --- CQzUiSinkConnector --------------------------------------------------------

CQzUiSinkConnector::CQzUiSinkConnector() = default;

CQzUiSinkConnector::~CQzUiSinkConnector() { RemoveAllSinks(); }

HRESULT CQzUiSinkConnector::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IQZUserInterfaceCallback)
        *out = static_cast<IQZUserInterfaceCallback*>(this);
    else if (iid == IID_IQZUserInterfaceCallback3)
        *out = static_cast<IQZUserInterfaceCallback3*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CQzUiSinkConnector::Release() {
    const int32_t left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(std::max(left, 0));
}

bool CQzUiSinkConnector::TryAddRef() {
    // Counts up only from a value above zero. Once the count has reached zero the destructor is on
    // its way, and a plain increment could not bring the object back. A failed exchange reloads n,
    // so the loop tests the fresh value.
    int32_t n = refs_.load();
    while (n > 0)
        if (refs_.compare_exchange_weak(n, n + 1)) return true;
    return false;
}

bool CQzUiSinkConnector::Due(std::atomic<int64_t>& last, int64_t distanceNs) {
    const int64_t now = NowNs();
    int64_t before = last.load();
    // INT64_MIN stands for never and is tested first, since subtracting it would overflow. The
    // exchange lets one thread win each interval: with a distance of 100 ms and a last notice at
    // 0, a call at 60 ms gets false and leaves the time alone, and of two calls at 100 ms one gets
    // true.
    while (before == INT64_MIN || now - before >= distanceNs)
        if (last.compare_exchange_weak(before, now)) return true;
    return false;
}

HRESULT CQzUiSinkConnector::SetStatusText(const char* text, int32_t kind) {
    if (kind > 0) return S_OK;
    {
        // The lock ends with this block, before Notify. On the window's own thread the message is
        // handled inside the send, and Dispatch takes stateLock_ again; holding it here would
        // deadlock. The other methods that notify keep this order.
        std::lock_guard<std::mutex> hold(stateLock_);
        text_ = text != nullptr ? text : "";
        textKind_ = kind;
    }
    Notify(kUiNotifyText);
    return S_OK;
}

HRESULT CQzUiSinkConnector::OpenProgress(const char* caption, int32_t start, int32_t end) {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        rangeStart_ = start;
        rangeEnd_ = end;
        position_ = start;
        scale_ = 1.0;
        remainder_ = 0.0;
        continue_ = S_OK;
        progressOpen_ = true;
        text_ = caption != nullptr ? caption : "";
    }
    Notify(kUiNotifyOpened);
    return S_OK;
}

HRESULT CQzUiSinkConnector::SetProgress(int32_t value) {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        // With scale 0.5 at position 100, a first step of -1 leaves 100 and the second gives 101.
        const int64_t step = ScaledStep(value, scale_, &remainder_);
        if (value >= 0)
            position_ = value;
        else
            position_ -= step;  // a negative step advances by its magnitude
    }
    // A position not told now rides on the next notice of any kind, so the
    // newest value is shown before the progress ends.
    if (Due(lastProgressNs_, kProgressDistanceNs)) {
        positionPending_.store(false);
        Notify(kUiNotifyPosition);
    } else {
        positionPending_.store(true);
    }
    return S_OK;
}

// The exchange takes the waiting mark once, so two threads cannot both add the position. Refresh
// and CheckContinue send their bits through here.
uint32_t CQzUiSinkConnector::WithPendingPosition(uint32_t bits) {
    if ((bits & kUiNotifyPosition) == 0 && positionPending_.exchange(false)) bits |= kUiNotifyPosition;
    return bits;
}

HRESULT CQzUiSinkConnector::Refresh() {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        progressOpen_ = false;
    }
    Notify(WithPendingPosition(kUiNotifyEnded));
    return S_OK;
}

HRESULT CQzUiSinkConnector::CloseUI() {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        continue_ = E_ABORT;
    }
    TraceLine("CQzUiSinkConnector::CloseUI: -> Notify(UI_MSG_CLOSE_UI)\n");
    Notify(kUiNotifyClose);
    return S_OK;
}

HRESULT CQzUiSinkConnector::CheckContinue() {
    HRESULT result;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        result = continue_;
    }
    if (FAILED(result)) return result;
    // The key is not read here. The notice makes Dispatch poll Escape and ask, and its answer
    // lands in continue_; this call returns S_OK regardless, so a cancel shows at a later check.
    if (Due(lastContinueNs_, kContinueDistanceNs)) Notify(WithPendingPosition(kUiNotifyContinueCheck));
    return S_OK;
}

HRESULT CQzUiSinkConnector::ShowMessage(const char* text, int32_t) {
    if (text != nullptr) TraceLine("Export: Engine: %s\n", text);
    return S_OK;
}

HRESULT CQzUiSinkConnector::SetMode(uint32_t flags, void* data, uint32_t size) {
    if ((flags & kUiModeSetContinueResult) != 0 && data != nullptr && size == 4) {
        HRESULT value;
        std::memcpy(&value, data, 4);
        {
            std::lock_guard<std::mutex> hold(stateLock_);
            continue_ = value;
        }
        if (FAILED(value))
            TraceLine("CQzUiSinkConnector::SetMode: SET_CONTINUE_RESULT -> %.8X\n", static_cast<unsigned>(value));
        Notify(kUiNotifyContinueSet);
    } else if ((flags & kUiModeStepScale) != 0 && data != nullptr && size == 8) {
        std::lock_guard<std::mutex> hold(stateLock_);
        std::memcpy(&scale_, data, 8);
    } else if ((flags & kUiModeReadContinueResult) != 0 && data != nullptr && size == 4) {
        std::lock_guard<std::mutex> hold(stateLock_);
        std::memcpy(data, &continue_, 4);
    }
    return S_OK;
}

HRESULT CQzUiSinkConnector::AddSink(IQZUserInterfaceMessageSink* sink, uint32_t cookie) {
    if (sink == nullptr) return E_FAIL;
    sink->AddRef();
    IQZUserInterfaceMessageSink* replaced = nullptr;
    {
        std::lock_guard<std::mutex> hold(sinkLock_);
        auto it = sinks_.find(sink);
        // A sink added twice stays one entry with the new cookie; the reference just taken is
        // given back, so the map holds one per sink.
        if (it != sinks_.end()) replaced = it->first;
        sinks_[sink] = cookie;
    }
    if (replaced != nullptr) replaced->Release();
    return S_OK;
}

HRESULT CQzUiSinkConnector::RemoveSink(IQZUserInterfaceMessageSink* sink) {
    {
        std::lock_guard<std::mutex> hold(sinkLock_);
        if (sinks_.erase(sink) == 0) return S_FALSE;
    }
    // Released after the lock is gone, since a last release runs the sink's own code.
    sink->Release();
    return S_OK;
}

void CQzUiSinkConnector::RemoveAllSinks() {
    std::map<IQZUserInterfaceMessageSink*, uint32_t> gone;
    {
        std::lock_guard<std::mutex> hold(sinkLock_);
        gone.swap(sinks_);
    }
    for (auto& entry : gone) entry.first->Release();
}

HRESULT CQzUiSinkConnector::SetState(const UiStateRecord* state, uint32_t flags) {
    if (state == nullptr || state->size != sizeof(UiStateRecord)) return E_FAIL;
    const uint32_t parts = flags & (kUiStateContinue | kUiStateProgress | kUiStateText);
    // Each part asked for in flags must also be marked as present in state->flags; one missing
    // refuses the call before anything is stored.
    if ((parts & ~state->flags) != 0) return E_FAIL;
    uint32_t bits = 0;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        if ((parts & kUiStateContinue) != 0) continue_ = state->continueResult;
        if ((parts & kUiStateProgress) != 0) {
            rangeStart_ = state->rangeStart;
            rangeEnd_ = state->rangeEnd;
            position_ = state->position;
            scale_ = state->scale;
        }
        if ((parts & kUiStateText) != 0) text_ = state->text != nullptr ? state->text : "";
    }
    if ((parts & kUiStateContinue) != 0) bits |= kUiNotifyContinueSet;
    if ((parts & kUiStateProgress) != 0) bits |= kUiNotifyPosition;
    if ((parts & kUiStateText) != 0) bits |= kUiNotifyText;
    // With kUiNotifyClose in flags the state is stored but no notice goes out.
    if ((flags & kUiNotifyClose) == 0 && bits != 0) Notify(bits);
    return S_OK;
}

HRESULT CQzUiSinkConnector::GetState(UiStateRecord* state, uint32_t) {
    if (state == nullptr || state->size != sizeof(UiStateRecord)) return E_FAIL;
    std::lock_guard<std::mutex> hold(stateLock_);
    const uint32_t asked = state->flags;
    uint32_t filled = 0;
    if ((asked & kUiStateContinue) != 0) {
        state->continueResult = continue_;
        filled |= kUiStateContinue;
    }
    if ((asked & kUiStateProgress) != 0) {
        state->rangeStart = rangeStart_;
        state->rangeEnd = rangeEnd_;
        state->position = position_;
        state->scale = scale_;
        filled |= kUiStateProgress;
    }
    // The caller's buffer must hold the text; it cannot be grown from here.
    if ((asked & kUiStateText) != 0) {
        // The size must also hold the end: a text of 6 characters needs 7. When it does not fit, 7
        // goes into textSize and kUiStateText stays out of the returned flags, so the caller can
        // come back with a larger buffer.
        if (state->text == nullptr || state->textSize <= text_.size()) {
            state->textSize = static_cast<uint32_t>(text_.size() + 1);
        } else {
            std::memcpy(state->text, text_.c_str(), text_.size() + 1);
            filled |= kUiStateText;
        }
    }
    state->flags = (asked & ~(kUiStateContinue | kUiStateProgress | kUiStateText)) | filled;
    return S_OK;
}

HRESULT CQzUiSinkConnector::Notify(uint32_t bits) {
    // The sinks are called with sinkLock_ held, so they stay referenced during the call; a sink
    // must not add or remove sinks here from its Notify, as the lock is not recursive.
    std::lock_guard<std::mutex> hold(sinkLock_);
    for (auto& entry : sinks_) entry.first->Notify(bits);
    return S_OK;
}

// --- CQzUiGlobalMainFrameConnector ---------------------------------------------

CQzUiGlobalMainFrameConnector::CQzUiGlobalMainFrameConnector(IQZUserInterfaceCallback* target) : target_(target) {
    if (target_ != nullptr) target_->AddRef();
    std::lock_guard<std::recursive_mutex> hold(RegistrationLock());
    // Registered as the exact class pointer that Notify sends and DispatchUiConnectorNotification
    // casts back to; a base class pointer could hold another address and would not be found.
    Registered().insert(this);
}

CQzUiGlobalMainFrameConnector::~CQzUiGlobalMainFrameConnector() {
    {
        // After the last Release the connector stays in the set with a count of 0 until this
        // erase. A dispatch holding the lock in that time still finds it, TryAddRef refuses, and
        // waiting for the lock here keeps the object's memory in place until then.
        std::lock_guard<std::recursive_mutex> hold(RegistrationLock());
        Registered().erase(this);
    }
    if (target_ != nullptr) target_->Release();
}

HRESULT CQzUiGlobalMainFrameConnector::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IQZUserInterfaceMessageSink) {
        *out = static_cast<IQZUserInterfaceMessageSink*>(this);
        AddRef();
        return S_OK;
    }
    return CQzUiSinkConnector::QueryInterface(iid, out);
}

void CQzUiGlobalMainFrameConnector::SetTarget(IQZUserInterfaceCallback* target) {
    // target_ is not covered by a lock: a change must not run at the same time as Dispatch.
    if (target != nullptr) target->AddRef();
    if (target_ != nullptr) target_->Release();
    target_ = target;
}

HRESULT CQzUiGlobalMainFrameConnector::Notify(uint32_t bits) {
    const HWND window = ExportNotifyWindow();
    if (window == nullptr) return E_FAIL;
    // The message carries the pointer without a reference, so it may arrive after the connector is
    // gone; that is why the receiver looks it up before using it.
    return SendNotify(window, kUiConnectorMessage, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(bits))
               ? S_OK
               : E_FAIL;
}

HRESULT CQzUiGlobalMainFrameConnector::Dispatch(uint32_t bits) {
    IQZUserInterfaceCallback* target = target_;
    if (target == nullptr) return E_FAIL;
    // The state of now, not of the notice's time; the target is called
    // without the lock, so a worker never waits for the user interface.
    std::string text;
    int64_t start, end, position;
    int32_t kind;
    HRESULT continueResult;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        text = text_;
        start = rangeStart_;
        end = rangeEnd_;
        position = position_;
        kind = textKind_;
        continueResult = continue_;
    }
    // Positions are kept in 64 bits but the target takes 32, so 3,000,000,000 becomes
    // 2,147,483,647 instead of wrapping to a negative value, which would count as a step.
    const auto narrow = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    HRESULT result = S_OK;
    // The newest position goes before the end of the progress.
    if ((bits & kUiNotifyOpened) != 0) result = target->OpenProgress(text.c_str(), narrow(start), narrow(end));
    // A position below 0 is raised to 0 for the same reason: the target would take it as a
    // relative step.
    if ((bits & kUiNotifyPosition) != 0) result = target->SetProgress(narrow(std::max<int64_t>(position, 0)));
    if ((bits & kUiNotifyEnded) != 0) result = target->Refresh();
    if ((bits & kUiNotifyText) != 0) result = target->SetStatusText(text.c_str(), kind);
    if ((bits & kUiNotifyClose) != 0) result = target->CloseUI();
    if ((bits & kUiNotifyContinueCheck) != 0) {
        if (SUCCEEDED(continueResult)) {
            // The question may stay open for long while the worker goes on, so no lock is held. If
            // the worker or CloseUI stored a failure meanwhile, the second look at continue_ finds
            // it and keeps it.
            const HRESULT answer = CheckEscapeCancel(true);
            if (FAILED(answer)) {
                std::lock_guard<std::mutex> hold(stateLock_);
                if (SUCCEEDED(continue_)) continue_ = answer;
                continueResult = continue_;
            }
        }
        result = continueResult;
    }
    return result;
}

HRESULT DispatchUiConnectorNotification(WPARAM connector, LPARAM bits) {
    const void* key = reinterpret_cast<const void*>(connector);
    CQzUiGlobalMainFrameConnector* alive = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(RegistrationLock());
        if (Registered().count(key) == 0) return E_FAIL;
        auto* candidate = static_cast<CQzUiGlobalMainFrameConnector*>(const_cast<void*>(key));
        // A connector whose last reference is going is as good as gone.
        if (!candidate->TryAddRef()) return E_FAIL;
        alive = candidate;
    }
    // Runs without the registration lock, because Dispatch may wait for an answer from the user.
    // The reference taken above keeps the connector alive, and the Release that follows may be the
    // one that deletes it.
    const HRESULT hr = alive->Dispatch(static_cast<uint32_t>(bits));
    alive->Release();
    return hr;
}

// --- ExportProgress ------------------------------------------------------------

ExportProgress::ExportProgress(IQZUserInterfaceCallback* callback, uint64_t exportFlags, const char* statusText) {
    // In a quiet export ui_ stays null: nothing is shown, and Step answers S_OK without looking
    // for an Escape.
    if ((exportFlags & kQuietExportFlags) != 0) return;
    IQZUserInterfaceCallback* target = callback != nullptr ? callback : &GlobalUserInterface();
    target->AddRef();
    ui_ = new CExportUserInterface(target);
    const std::string caption =
        statusText != nullptr && statusText[0] != '\0' ? std::string(statusText) : LoadStringLogged(kMixingDownText);
    ui_->OpenProgress(caption.c_str(), 0, 1000);
    open_ = true;
}

ExportProgress::~ExportProgress() {
    Close();
    if (ui_ != nullptr) ui_->Release();
}

HRESULT ExportProgress::Step(int64_t done, int64_t total) {
    if (ui_ == nullptr) return S_OK;
    // Maps the work done to thousandths, matching the range opened in the constructor: 250 of 2000
    // gives 125. A total of 0 or less gives 0.
    const int32_t value = total > 0 ? static_cast<int32_t>(std::clamp<int64_t>(done * 1000 / total, 0, 1000)) : 0;
    // An unchanged value is not sent again, but the continue check below runs on every call, so a
    // cancel is noticed between visible steps.
    if (value != shown_) ui_->SetProgress(shown_ = value);
    const HRESULT go = ui_->CheckContinue();
    return FAILED(go) ? go : S_OK;
}

void ExportProgress::Close() {
    if (ui_ != nullptr && open_) ui_->Refresh();
    open_ = false;
}

}  // namespace video_export
