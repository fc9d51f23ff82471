/*
 * Chooses which user interface runs the small dialogs and provides the headless one, which answers
 * from a queue of scripted actions. Each headless run takes answers from the front of the queue,
 * applies them to the dialog's own logic, and appends a record of what was shown and answered. The
 * countdown is the exception that can block: with OK scripted it pumps messages on the calling
 * thread until its window ends. One mutex guards the queue, the records, the skin flag and the
 * running window's handle.
 */
#include "core/dialogs/small_dialogs_ui.h"

#include <atomic>
#include <map>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"

namespace {

// Atomic so that one thread can install an interface while another looks it up. The pointer is not
// owned, so the installed object must outlive every dialog run through it.
std::atomic<ISmallDialogsUi*> g_installedSmallDialogsUi{nullptr};

// The countdown's window in a headless run: a message window of the running
// thread whose timers come from the program clock.
class HeadlessCountDownWindow final : public ICountDownWindow {
public:
    explicit HeadlessCountDownWindow(bool skinAvailable) : skinAvailable_(skinAvailable) {}

    bool LoadDialogLayout(const char*, int) override { return skinAvailable_; }
    bool LoadCaptionFont(const char*, const char*, int, int) override { return skinAvailable_; }
    void SetItemText(int id, const std::string& text) override { texts[id] = text; }
    bool StartTimer(uintptr_t id, UINT periodMs) override {
        // The handle is null when the window could not be created. A Win32 timer set without a
        // window would not reach this window's procedure, so the start is reported as failed
        // instead.
        if (hwnd == nullptr) return false;
        return SetTimer(hwnd, id, periodMs, nullptr) != 0;
    }
    void EndDialog(int code) override {
        // The first end wins: a timer message handled after a cancel cannot turn IDCANCEL into
        // IDOK.
        if (ended) return;
        ended = true;
        result = code;
    }

    HWND hwnd = nullptr;
    bool ended = false;
    int result = IDCANCEL;
    std::map<int, std::string> texts;

private:
    bool skinAvailable_;
};

}  // namespace

ISmallDialogsUi& SmallDialogsUi() {
    ISmallDialogsUi* installed = g_installedSmallDialogsUi.load();
    if (installed != nullptr) return *installed;
    return HeadlessSmallDialogBoxes();
}

void SetSmallDialogsUi(ISmallDialogsUi* ui) { g_installedSmallDialogsUi.store(ui); }

HeadlessSmallDialogs& HeadlessSmallDialogBoxes() {
    // Built on the first call; C++ makes that initialisation happen once even when several threads
    // arrive together.
    static HeadlessSmallDialogs headless;
    return headless;
}

SmallDialogAnswer SmallDialogAnswer::Ok() { return SmallDialogAnswer{Kind::Ok, std::nullopt}; }
SmallDialogAnswer SmallDialogAnswer::Ok(std::string typed) { return SmallDialogAnswer{Kind::Ok, std::move(typed)}; }
SmallDialogAnswer SmallDialogAnswer::Cancel() { return SmallDialogAnswer{Kind::Cancel, std::nullopt}; }

void HeadlessSmallDialogs::Script(SmallDialogAnswer answer) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_script.push_back(std::move(answer));
}

size_t HeadlessSmallDialogs::PendingScript() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_script.size();
}

std::vector<ShownSmallDialog> HeadlessSmallDialogs::Shown() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_shown;
}

void HeadlessSmallDialogs::SetSkinAvailable(bool available) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_skinAvailable = available;
}

HWND HeadlessSmallDialogs::RunningCountDownWindow() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_runningCountDown;
}

void HeadlessSmallDialogs::Reset() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_script.clear();
    m_shown.clear();
    m_skinAvailable = true;
}

SmallDialogAnswer HeadlessSmallDialogs::NextAnswer() {
    std::lock_guard<std::mutex> hold(m_lock);
    // Running out of answers means Cancel, which also ends the retry loops here and in AskNumber:
    // a script of rejected numbers cannot keep them going forever.
    if (m_script.empty()) return SmallDialogAnswer::Cancel();
    SmallDialogAnswer answer = std::move(m_script.front());
    m_script.pop_front();
    return answer;
}

void HeadlessSmallDialogs::Record(ShownSmallDialog shown) {
    TraceLevel(3, "Headless dialog %d \"%s\": %s -> %d", shown.templateId, shown.caption.c_str(), shown.text.c_str(),
               shown.result);
    std::lock_guard<std::mutex> hold(m_lock);
    m_shown.push_back(std::move(shown));
}

int HeadlessSmallDialogs::RunNumberDialog(CNumber& dialog) {
    ShownSmallDialog shown;
    shown.templateId = kNumberTemplate;
    shown.caption = dialog.m_caption;
    shown.text = dialog.m_text;
    shown.text2 = dialog.m_text2;
    shown.edit = dialog.ValueText();
    // A text that is not a number keeps the dialog open for the next answer,
    // as the framework's data check does.
    int result = IDCANCEL;
    for (;;) {
        // With "abc" and then "12" scripted, the first is refused and the second stored, giving
        // IDOK and a single record for both. A Cancel after a refused text leaves the value
        // unchanged.
        const SmallDialogAnswer answer = NextAnswer();
        if (answer.kind != SmallDialogAnswer::Kind::Ok) break;
        // OK without typed text skips the parsing, so the value stays exactly as it was and is not
        // rounded through ValueText.
        if (!answer.text || dialog.TakeValueText(*answer.text)) {
            result = IDOK;
            break;
        }
    }
    shown.result = result;
    Record(std::move(shown));
    return result;
}

int HeadlessSmallDialogs::RunRenameDialog(CRenameDlg& dialog) {
    ShownSmallDialog shown;
    shown.templateId = kRenameTemplate;
    const std::string caption = dialog.CaptionText();
    shown.caption = caption.empty() ? "Rename" : caption;
    shown.text = dialog.m_name;
    shown.edit = dialog.m_name;
    const SmallDialogAnswer answer = NextAnswer();
    int result = IDCANCEL;
    if (answer.kind == SmallDialogAnswer::Kind::Ok) {
        dialog.OnOK(answer.text ? *answer.text : dialog.m_name);
        result = IDOK;
    }
    shown.result = result;
    Record(std::move(shown));
    return result;
}

int HeadlessSmallDialogs::RunCountDownDialog(CCountDownTimerDlg& dialog) {
    bool skin = false;
    {
        // The flag is copied in a short scope of its own because NextAnswer locks the same mutex,
        // which is not recursive.
        std::lock_guard<std::mutex> hold(m_lock);
        skin = m_skinAvailable;
    }
    const SmallDialogAnswer answer = NextAnswer();
    HeadlessCountDownWindow window(skin);
    // The handler refers to the local window and the dialog by reference, so the message window
    // has to be destroyed before this method returns.
    window.hwnd = plat::ui::CreateMessageWindow([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_TIMER && dialog.OnTimer(window, wParam)) return 0;
        if (message == WM_COMMAND && (wParam & 0xFFFF) == static_cast<WPARAM>(IDCANCEL)) {
            dialog.OnCancel(window);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    });

    // This must follow the creation above, because starting the timer needs window.hwnd. The
    // scripted answer is used up even when the start fails.
    const bool started = dialog.OnInitDialog(window);
    if (answer.kind == SmallDialogAnswer::Kind::Ok && started) {
        {
            // From here another thread can fetch the handle and post a cancel to it. The lock is
            // released before the loop, or that thread would wait until the countdown was over.
            std::lock_guard<std::mutex> hold(m_lock);
            m_runningCountDown = window.hwnd;
        }
        while (!window.ended) {
            MSG msg;
            // No window filter: other windows of this thread keep getting their messages during
            // the countdown, and WM_QUIT is seen.
            const BOOL got = GetMessage(&msg, nullptr, 0, 0);
            if (got == 0) {
                // The thread is asked to quit: the countdown is abandoned and
                // the request goes on to the loop that asked.
                PostQuitMessage(static_cast<int>(msg.wParam));
                dialog.OnCancel(window);
                break;
            }
            if (got < 0) {
                dialog.OnCancel(window);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        std::lock_guard<std::mutex> hold(m_lock);
        // The handle is withdrawn before the window is destroyed, so later callers get null and
        // not a dead window.
        m_runningCountDown = nullptr;
    } else {
        // Nobody there to wait for it, or a countdown that never started: only
        // Cancel ends it.
        dialog.OnCancel(window);
    }
    if (window.hwnd != nullptr) DestroyWindow(window.hwnd);

    ShownSmallDialog shown;
    shown.templateId = kCountDownTemplate;
    shown.caption = "Countdown timer";
    // When the skin did not load, OnInitDialog returned before setting any text, and the fixed
    // text is recorded. The count check is needed because operator[] would insert an empty string
    // and hide that case.
    shown.text = window.texts.count(kCountDownTextId) ? window.texts[kCountDownTextId] : "PC is shutting down.";
    shown.text2 = window.texts[kCountDownRemainingId];
    shown.result = window.result;
    Record(shown);
    return window.result;
}
