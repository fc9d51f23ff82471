#pragma once
// The seam between the core's requesters and the user interface. The
// application installs the skinned requester dialog at start-up; until then,
// and in tests, CI and batch runs, the headless implementation answers: it
// logs each requester and gives a scripted answer or the dialog's default
// answer at once, so no thread ever waits on a dialog nobody can see.
// (Message boxes have their own seam in message_box.h.)

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/dialogs/requester_dialog.h"

class CFlexReq;

class IRequesterUi {
public:
    virtual ~IRequesterUi() = default;
    // Runs the requester dialog modally over the requester's logic; its result
    // code, or -1 when it could not be shown.
    virtual int RunRequesterDialog(CReq& requester) = 0;
    // Hands a requester to the main window, which shows it on its own thread
    // (message 1047) and returns the result of ShowFlexReq. The default runs it here.
    virtual int SendToMainWindow(CFlexReq& requester);
    // The application's help for a button's topic.
    virtual void OpenHelpTopic(int32_t topic) = 0;
};

// The installed user interface, or the process-wide headless one.
IRequesterUi& RequesterUi();
// Installs a user interface (null restores the headless one). The caller keeps ownership.
void SetRequesterUi(IRequesterUi* ui);

// One scripted user action for the next requester.
struct RequesterAction {
    enum class Kind { Button, Ok, Cancel };
    Kind kind = Kind::Ok;
    int button = 1;      // 1..4 for Kind::Button
    bool tick = false;   // tick the check box first (when it is shown)

    static RequesterAction Press(int button, bool tick = false);
    static RequesterAction Enter(bool tick = false);
    static RequesterAction Escape(bool tick = false);
};

// What the headless user interface was asked to show, and what it answered.
struct ShownRequester {
    std::string caption;
    std::string text;
    std::string checkText;              // empty without a check box
    std::vector<std::string> buttons;   // the visible buttons in order
    uint32_t style = 0;
    uint32_t iconResource = 0;
    int32_t variant = 0;
    int result = 0;
};

class HeadlessRequesterUi final : public IRequesterUi {
public:
    int RunRequesterDialog(CReq& requester) override;
    void OpenHelpTopic(int32_t topic) override;

    // Answers of the next requesters, in order. Without one the default answer
    // is given: the default button, or button 1 (which has the focus) when the
    // style names none.
    void Script(RequesterAction action);
    std::vector<ShownRequester> Shown() const;
    size_t PendingScript() const;
    // Forgets the script and what was shown.
    void Reset();

private:
    mutable std::mutex m_lock;  // guards the script and the record
    std::deque<RequesterAction> m_script;
    std::vector<ShownRequester> m_shown;
};

// The one headless user interface of the process.
HeadlessRequesterUi& HeadlessRequesters();
