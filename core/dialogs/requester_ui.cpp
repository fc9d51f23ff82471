/*
 * Selects the UI that requesters run through and supplies a headless one for when none is
 * installed. The headless UI takes a CReq through its start, applies one scripted or default
 * action by calling the same handlers a window would, and records what was shown with its result.
 * Script and record are shared between threads under m_lock, while the installed UI is an atomic
 * pointer.
 */
#include "core/dialogs/requester_ui.h"

#include <atomic>

#include "core/dialogs/requester_flex.h"
#include "core/log/logger.h"

namespace {

// Null selects the headless UI. The pointer is not owned: nothing here deletes it, so the object
// must outlive its use.
std::atomic<IRequesterUi*> g_installedRequesterUi{nullptr};

// The headless window: Escape is never held and nothing is queued.
class HeadlessWindow final : public IRequesterWindow {
public:
    bool IsEscapeDown() override { return false; }
    void SleepMs(int) override {}
    void DropPendingMessages() override {}
    void KillLockTimer() override {}
};

// Does not look at action.tick; the caller must set the check box beforehand. The answer may say
// that the requester stays open.
ReqAnswer Apply(CReq& requester, const RequesterAction& action)
{
    switch (action.kind) {
    case RequesterAction::Kind::Button:
        return requester.OnButton(action.button);
    case RequesterAction::Kind::Ok:
        return requester.OnOK();
    case RequesterAction::Kind::Cancel:
        return requester.OnCancel();
    }
    return {};
}

}  // namespace

int IRequesterUi::SendToMainWindow(CFlexReq& requester)
{
    return ShowFlexReq(&requester);
}

// The acquire load pairs with the release store in SetRequesterUi, so a thread that sees a new
// pointer also sees the finished object behind it.
IRequesterUi& RequesterUi()
{
    IRequesterUi* installed = g_installedRequesterUi.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : HeadlessRequesters();
}

// Passing null brings back the headless UI. A requester already running in the old one is not
// waited for.
void SetRequesterUi(IRequesterUi* ui)
{
    g_installedRequesterUi.store(ui, std::memory_order_release);
}

RequesterAction RequesterAction::Press(int button, bool tick)
{
    return {Kind::Button, button, tick};
}

RequesterAction RequesterAction::Enter(bool tick)
{
    // The 1 is a filler, as Apply reads the button for Kind::Button alone.
    return {Kind::Ok, 1, tick};
}

RequesterAction RequesterAction::Escape(bool tick)
{
    return {Kind::Cancel, 1, tick};
}

HeadlessRequesterUi& HeadlessRequesters()
{
    // Never destroyed: requesters may still be asked while the process ends.
    static HeadlessRequesterUi* const ui = new HeadlessRequesterUi;
    return *ui;
}

int HeadlessRequesterUi::RunRequesterDialog(CReq& requester)
{
    ShownRequester shown;
    shown.caption = requester.Caption();
    shown.text = requester.Text();
    const uint32_t parts = requester.VisibleParts();
    const bool checkShown = (parts & kReqPartCheck) != 0;
    if (checkShown) {
        shown.checkText = requester.CheckText();
    }
    std::string buttonList;
    for (int i = 0; i < 4; ++i) {
        if ((parts & kReqPartButtons[i]) != 0) {
            shown.buttons.push_back(requester.ButtonText(i));
            buttonList += (buttonList.empty() ? "" : " | ") + requester.ButtonText(i);
        }
    }
    shown.style = requester.Style();
    shown.iconResource = requester.IconResource();
    shown.variant = requester.Variant();

    // The input lock ends at once: nobody holds Escape here.
    if (requester.FinishInit()) {
        HeadlessWindow window;
        requester.OnLockTimer(window);
    }

    // Without a script entry the default button is pressed, or button 1 when the requester reports
    // 0 for none.
    const int defaultButton = requester.DefaultButton();
    RequesterAction action = RequesterAction::Press(defaultButton != 0 ? defaultButton : 1);
    {
        // Held just to take the entry: the handlers below run unlocked, so they may call back into
        // this object without blocking on a non-recursive mutex.
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_script.empty()) {
            action = m_script.front();
            m_script.pop_front();
        }
    }
    // Must precede Apply so that the handler sees the tick. It is ignored when no check box is
    // visible.
    if (action.tick && checkShown) {
        requester.SetChecked(true);
    }
    ReqAnswer answer = Apply(requester, action);
    if (!answer.ends) {
        // A help button or an Enter without default button leaves a real dialog
        // open; here nobody would close it, so the requester is cancelled.
        answer = requester.OnCancel();
    }
    // If even the cancel leaves the requester open, the cancelled code is reported so that the
    // call still returns.
    shown.result = answer.ends ? answer.result : kReqResultCancelled;

    TraceLevelFlags(5, kLogBarLineBreaks, "Requester \"%s\": %s [%s]%s%s -> %d",
                    shown.caption.c_str(), shown.text.c_str(), buttonList.c_str(),
                    checkShown ? " with check box: " : "", shown.checkText.c_str(), shown.result);
    // Copied out before shown is moved into the record.
    const int result = shown.result;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_shown.push_back(std::move(shown));
    }
    return result;
}

void HeadlessRequesterUi::OpenHelpTopic(int32_t topic)
{
    TraceLevel(5, "Requester help topic %d asked for (no help viewer)", static_cast<int>(topic));
}

// Entries are used first in, first out, one per requester: after Press(2) and Escape, the first
// gets button 2, the second is cancelled and a third gets its default.
void HeadlessRequesterUi::Script(RequesterAction action)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_script.push_back(action);
}

// Returns a copy made under the lock, so requesters that finish later don't alter it.
std::vector<ShownRequester> HeadlessRequesterUi::Shown() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_shown;
}

// Above zero after a run means fewer requesters appeared than were scripted.
size_t HeadlessRequesterUi::PendingScript() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_script.size();
}

// Clears script and record together under one lock; the installed UI stays as it is.
void HeadlessRequesterUi::Reset()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_script.clear();
    m_shown.clear();
}
