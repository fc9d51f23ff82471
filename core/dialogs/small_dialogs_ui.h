#pragma once
// The seam between the small dialogs and the user interface. The application
// installs its dialogs at start-up; until then, and in tests, CI and batch
// runs, the headless implementation answers each dialog from a script, or
// with Cancel when there is none (a dialog nobody sees changes nothing; the
// shut-down countdown in particular never runs out on its own).

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/small_dialogs.h"
#include "platform/ui/ui_types.h"

class ISmallDialogsUi {
public:
    virtual ~ISmallDialogsUi() = default;
    // Each runs its dialog modally on the calling (user-interface) thread over
    // the dialog's logic and answers IDOK or IDCANCEL.
    virtual int RunNumberDialog(CNumber& dialog) = 0;
    virtual int RunRenameDialog(CRenameDlg& dialog) = 0;
    virtual int RunCountDownDialog(CCountDownTimerDlg& dialog) = 0;
};

// The installed user interface, or the process-wide headless one.
ISmallDialogsUi& SmallDialogsUi();
// Installs a user interface (null restores the headless one). The caller keeps ownership.
void SetSmallDialogsUi(ISmallDialogsUi* ui);

// One scripted user action for the next small dialog.
struct SmallDialogAnswer {
    enum class Kind { Ok, Cancel };
    Kind kind = Kind::Cancel;
    // What is typed into the edit before OK; none keeps what the dialog shows.
    std::optional<std::string> text;

    // For the countdown, OK means the user leaves it alone until it runs out.
    static SmallDialogAnswer Ok();
    static SmallDialogAnswer Ok(std::string typed);
    static SmallDialogAnswer Cancel();
};

// What the headless user interface was asked to show, and what it answered.
struct ShownSmallDialog {
    int templateId = 0;
    std::string caption;
    std::string text;      // the number's text, the rename's name, the countdown's text
    std::string text2;     // the number's second text, the countdown's seconds left
    std::string edit;      // what the edit showed when the dialog opened
    int result = 0;
};

class HeadlessSmallDialogs final : public ISmallDialogsUi {
public:
    int RunNumberDialog(CNumber& dialog) override;
    int RunRenameDialog(CRenameDlg& dialog) override;
    // With OK scripted the countdown really runs: a message window of the
    // calling thread gets its 500 ms timer from the program clock (virtual in
    // tests) until it runs out or is cancelled (WM_COMMAND IDCANCEL, or the
    // thread's WM_QUIT, which is posted again). Otherwise it is cancelled at once.
    int RunCountDownDialog(CCountDownTimerDlg& dialog) override;

    void Script(SmallDialogAnswer answer);
    size_t PendingScript() const;
    std::vector<ShownSmallDialog> Shown() const;
    // Whether the skin's layout and caption font load (true unless a test says not).
    void SetSkinAvailable(bool available);
    // The window of a countdown running now (null when none), for cancelling it
    // from another thread.
    HWND RunningCountDownWindow() const;
    // Forgets the script and what was shown; the skin is available again.
    void Reset();

private:
    SmallDialogAnswer NextAnswer();
    void Record(ShownSmallDialog shown);

    mutable std::mutex m_lock;  // guards everything below
    std::deque<SmallDialogAnswer> m_script;
    std::vector<ShownSmallDialog> m_shown;
    bool m_skinAvailable = true;
    HWND m_runningCountDown = nullptr;
};

// The one headless user interface of the process.
HeadlessSmallDialogs& HeadlessSmallDialogBoxes();
