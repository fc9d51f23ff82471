#pragma once
// The host side of the progress and cancel callbacks:
// - CGlobalUserInterface drives the progress bar of the main window's status
//   line and reads the Escape key (one object for the whole run);
// - CExportUserInterface wraps any callback and asks "Really cancel that
//   export?" before an Escape cancel takes effect;
// - CQzUiSinkConnector and CQzUiGlobalMainFrameConnector carry reports from
//   another thread (a module's encoder) to a callback on the user-interface
//   thread: the state is kept under a lock and the main window is told by a
//   message (WM_USER + 24) that it never waits for, at most one progress
//   notice per 100 ms, the newest state winning.
// The user-interface thread's main window hands those messages to
// DispatchUiConnectorNotification.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "engine/video/export/user_interface_callback.h"
#include "platform/ui/ui_types.h"

namespace video_export {

// The notice of a connector: wParam the connector, lParam the bits.
inline constexpr UINT kUiConnectorMessage = 0x0400 + 24;

// Notification bits.
inline constexpr uint32_t kUiNotifyOpened = 0x01;
inline constexpr uint32_t kUiNotifyPosition = 0x02;
inline constexpr uint32_t kUiNotifyEnded = 0x04;
inline constexpr uint32_t kUiNotifyContinueSet = 0x08;
inline constexpr uint32_t kUiNotifyText = 0x10;
inline constexpr uint32_t kUiNotifyClose = 0x40;
inline constexpr uint32_t kUiNotifyContinueCheck = 0x100;

// Captions of the status line are cut to this many bytes (at a character).
inline constexpr size_t kProgressCaptionMax = 127;

// A cancel by the user or by the closing UI.
inline bool IsCancelResult(HRESULT hr) { return hr == kExportCancelledByUser || hr == E_ABORT; }

// The window that receives the connectors' notices (the main frame while it
// exists; null before and after).
void SetExportNotifyWindow(HWND window);
HWND ExportNotifyWindow();

// Escape is down and a window of this program is in front.
bool IsEscapeDownInFront();
// "Really cancel that export?": 0 for Yes; 1 for No, after Escape is let go.
int AskReallyCancelExport();
// S_OK unless Escape is down while the program is in front: then
// 0x80040006, or S_OK when `ask` and the question is answered No.
HRESULT CheckEscapeCancel(bool ask);

class CGlobalUserInterface : public IQZUserInterfaceCallback, public IQZUserInterfaceCallback2 {
public:
    CGlobalUserInterface() = default;
    virtual ~CGlobalUserInterface() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT SetStatusText(const char* text, int32_t kind) override;
    HRESULT OpenProgress(const char* caption, int32_t start, int32_t end) override;
    HRESULT SetProgress(int32_t value) override;
    HRESULT Refresh() override;
    HRESULT CloseUI() override;
    HRESULT CheckContinue() override;
    HRESULT ShowMessage(const char* text, int32_t kind) override;
    HRESULT SetMode(uint32_t flags, void* data, uint32_t size) override;

    HRESULT QueryHost(uint32_t code, void* data, uint32_t reserved) override;
    HRESULT GetHostText(uint32_t code, char* buffer, uint32_t* size, uint32_t reserved) override;

    void SetQuiet(bool quiet) { quiet_ = quiet; }
    bool Quiet() const { return quiet_; }
    // For tests: back to the state after construction.
    void Reset();

private:
    uint32_t mode_ = 0;
    HRESULT continue_ = E_ABORT;
    double scale_ = 1.0;
    double remainder_ = 0.0;
    bool quiet_ = false;
};

// The program's one global callback.
CGlobalUserInterface& GlobalUserInterface();

// A callback that only runs the animated work indicator (the controls with
// id kBackgroundWorkControl) in the windows of the main window's thread:
// OpenProgress starts it, Refresh stops it; without a main window those and
// SetProgress answer E_UNEXPECTED. Everything else answers S_OK and does
// nothing. One object for the program; AddRef and Release only count.
inline constexpr int kBackgroundWorkControl = 6538;
class CAnimatedBkgWorkDisplay final : public IQZUserInterfaceCallback {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override { return static_cast<ULONG>(--refs_); }
    HRESULT SetStatusText(const char*, int32_t) override { return S_OK; }
    HRESULT OpenProgress(const char* caption, int32_t start, int32_t end) override;
    HRESULT SetProgress(int32_t value) override;
    HRESULT Refresh() override;
    HRESULT CloseUI() override { return S_OK; }
    HRESULT CheckContinue() override { return S_OK; }
    HRESULT ShowMessage(const char*, int32_t) override { return S_OK; }
    HRESULT SetMode(uint32_t, void*, uint32_t) override { return S_OK; }
    // The indicators it reached at the last start or stop.
    int LastReached() const { return reached_; }

private:
    HRESULT Animate(bool run);
    std::atomic<int32_t> refs_{0};
    int reached_ = 0;
};
CAnimatedBkgWorkDisplay& GetAnimatedBkgWorkDisplay();
HRESULT SetQuietMode(CGlobalUserInterface* ui, bool quiet, bool* old);
HRESULT GetGlobalHostText(uint32_t code, char* buffer, uint32_t* size, uint32_t reserved);

class CExportUserInterface final : public IQZUserInterfaceCallback {
public:
    // Takes over one reference of `target` (adds none). One reference.
    explicit CExportUserInterface(IQZUserInterfaceCallback* target) : target_(target) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override;

    HRESULT SetStatusText(const char* text, int32_t kind) override;
    HRESULT OpenProgress(const char* caption, int32_t start, int32_t end) override;
    HRESULT SetProgress(int32_t value) override;
    HRESULT Refresh() override;
    HRESULT CloseUI() override;
    HRESULT CheckContinue() override;
    HRESULT ShowMessage(const char* text, int32_t kind) override;
    HRESULT SetMode(uint32_t flags, void* data, uint32_t size) override;

    // Releases the old target, keeps the new one with a reference.
    void SetTarget(IQZUserInterfaceCallback* target);
    IQZUserInterfaceCallback* GetTarget() const { return target_; }

private:
    ~CExportUserInterface();
    IQZUserInterfaceCallback* target_;
    std::atomic<int32_t> refs_{1};
};

class CQzUiSinkConnector : public IQZUserInterfaceCallback, public IQZUserInterfaceCallback3 {
public:
    CQzUiSinkConnector();
    virtual ~CQzUiSinkConnector();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override;

    HRESULT SetStatusText(const char* text, int32_t kind) override;
    HRESULT OpenProgress(const char* caption, int32_t start, int32_t end) override;
    HRESULT SetProgress(int32_t value) override;
    HRESULT Refresh() override;
    HRESULT CloseUI() override;
    HRESULT CheckContinue() override;
    HRESULT ShowMessage(const char* text, int32_t kind) override;
    HRESULT SetMode(uint32_t flags, void* data, uint32_t size) override;

    HRESULT AddSink(IQZUserInterfaceMessageSink* sink, uint32_t cookie) override;
    HRESULT RemoveSink(IQZUserInterfaceMessageSink* sink) override;
    HRESULT SetState(const UiStateRecord* state, uint32_t flags) override;
    HRESULT GetState(UiStateRecord* state, uint32_t reserved) override;

    virtual HRESULT Notify(uint32_t bits);
    void RemoveAllSinks();
    // A reference unless the last one is already gone (the object is being
    // destroyed): false then.
    bool TryAddRef();

protected:
    // The state, read by a derived class under stateLock_.
    mutable std::mutex stateLock_;
    HRESULT continue_ = S_OK;
    int64_t rangeStart_ = 0, rangeEnd_ = 0, position_ = 0;
    double scale_ = 1.0, remainder_ = 0.0;
    bool progressOpen_ = false;
    std::string text_;
    int32_t textKind_ = 0;

private:
    // True when a notice of that kind is due (and marks it sent).
    bool Due(std::atomic<int64_t>& last, int64_t distanceNs);
    // The bits with the position added when one is waiting to be told.
    uint32_t WithPendingPosition(uint32_t bits);

    std::atomic<bool> positionPending_{false};

    std::mutex sinkLock_;
    std::map<IQZUserInterfaceMessageSink*, uint32_t> sinks_;
    std::atomic<int64_t> lastProgressNs_{INT64_MIN};
    std::atomic<int64_t> lastContinueNs_{INT64_MIN};
    std::atomic<int32_t> refs_{1};
};

class CQzUiGlobalMainFrameConnector final : public CQzUiSinkConnector, public IQZUserInterfaceMessageSink {
public:
    // Keeps `target` (the callback on the user-interface thread) with a
    // reference and registers itself. One reference.
    explicit CQzUiGlobalMainFrameConnector(IQZUserInterfaceCallback* target);
    ~CQzUiGlobalMainFrameConnector() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return CQzUiSinkConnector::AddRef(); }
    ULONG Release() override { return CQzUiSinkConnector::Release(); }
    // The message sink's slot: the same as Notify.
    HRESULT Notify(uint32_t bits) override;

    void SetTarget(IQZUserInterfaceCallback* target);
    IQZUserInterfaceCallback* GetTarget() const { return target_; }
    // On the user-interface thread: hands the current state to the target.
    HRESULT Dispatch(uint32_t bits);

private:
    IQZUserInterfaceCallback* target_;
};

// The main window's handler of kUiConnectorMessage: E_FAIL for a connector
// that no longer exists, else the connector's Dispatch result.
HRESULT DispatchUiConnectorNotification(WPARAM connector, LPARAM bits);

// The progress of one export run on the calling thread: the request's
// callback wrapped in the cancel question, or the global status line; none
// with the quiet flags. Steps report thousandths of the run.
class ExportProgress {
public:
    ExportProgress(IQZUserInterfaceCallback* callback, uint64_t exportFlags, const char* statusText);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;
    // S_OK to go on, else the cancel code.
    HRESULT Step(int64_t done, int64_t total);
    void Close();

private:
    CExportUserInterface* ui_ = nullptr;
    int32_t shown_ = -1;
    bool open_ = false;
};

}  // namespace video_export
