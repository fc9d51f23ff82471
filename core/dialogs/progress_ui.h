#pragma once
// The seam between long operations of the user-interface thread (loading a
// project, unzipping, exporting to a device) and the progress window that
// shows them. An operation asks ProgressUi() for a progress object with the
// string id of its caption and drives it through CUserInterfaceCallback,
// without knowing the window. The program installs its progress dialog at
// start-up; until then, and in tests, CI and batch runs, the headless
// progress counts what it is told and never blocks. A headless progress is
// cancelled only when a script says so.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/hresult.h"

// What a task tells its progress window, in this order.
class CUserInterfaceCallback {
public:
    virtual ~CUserInterfaceCallback() = default;
    // The caption; null changes nothing. 0.
    virtual HRESULT SetText(const char* text) = 0;
    // Opens the window when it has none, then the caption (text may be
    // null), the range and its first position. 0, or E_FAIL without a window.
    virtual HRESULT Begin(const char* text, int32_t low, int32_t high) = 0;
    // A position in the range Begin was given. 0.
    virtual HRESULT SetProgress(int32_t position) = 0;
    // The operation has finished (End) or given up (Abort): the window closes. 0.
    virtual HRESULT End() = 0;
    virtual HRESULT Abort() = 0;
    // 1 while the user has not asked to stop since the last call, else 0.
    virtual int Continue() = 0;
    // A message with an OK button; null shows nothing. 0.
    virtual HRESULT ShowMessageBox(const char* text) = 0;
    // Kept in the interface's order; does nothing.
    virtual void Reserved() = 0;
};

class IProgressUi {
public:
    virtual ~IProgressUi() = default;
    // A progress object (its window opens at Begin) with the caption's string id (0: none).
    virtual std::unique_ptr<CUserInterfaceCallback> CreateProgress(uint32_t titleId) = 0;
};

// The installed progress user interface, or the process-wide headless one.
IProgressUi& ProgressUi();
// Installs a progress user interface (null restores the headless one). The caller keeps ownership.
void SetProgressUi(IProgressUi* ui);

// What one headless progress object was told.
struct HeadlessProgressRecord {
    uint32_t titleId = 0;
    std::string caption;
    int32_t low = 0, high = 0;
    std::vector<int32_t> positions;
    int continues = 0;      // calls of Continue
    bool ended = false;     // End or Abort
    bool cancelled = false; // a Continue answered 0
    std::vector<std::string> messages;
};

class HeadlessProgressUi final : public IProgressUi {
public:
    std::unique_ptr<CUserInterfaceCallback> CreateProgress(uint32_t titleId) override;

    // The next progress object answers its `count`-th Continue with 0 (the
    // user pressed Cancel once); 0 takes the script out again.
    void CancelAtContinue(int count);
    // The progress objects made so far, in order.
    std::vector<HeadlessProgressRecord> Records() const;
    // Forgets the records and the script.
    void Reset();

private:
    friend class HeadlessProgress;
    mutable std::mutex m_lock;  // guards everything below
    std::vector<HeadlessProgressRecord> m_records;
    int m_cancelAt = 0;
};

// The one headless progress user interface of the process.
HeadlessProgressUi& HeadlessProgressBoxes();
