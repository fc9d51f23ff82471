/*
 * Picks the user interface that shows the logging console and supplies a headless one that plays a
 * script in place of a user. A run opens the dialog on an in-memory window, then takes queued
 * actions one at a time, altering the controls and calling the dialog's handlers until one of them
 * ends it. The final state is then added to the record that Shown returns. Script and record share
 * one lock, which is not held while handlers run.
 */
#include "core/dialogs/logging_console_ui.h"

#include <atomic>
#include <map>
#include <utility>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "platform/text/nocase.h"

namespace {

std::atomic<ILoggingConsoleUi*> g_installed{nullptr};

// The console's controls in memory: three edits and a list that sorts
// without regard to case, as the dialog's list box does.
class MemoryConsoleWindow final : public ILoggerConsoleWindow {
public:
    bool HasControl(int id) override {
        return id == kLogFileEditId || id == kLoggerLevelEditId || id == kModuleLevelEditId || id == kModuleListId;
    }
    // A control never written reads as empty text, since the map lookup creates its entry.
    std::string GetItemText(int id) override { return texts_[id]; }
    void SetItemText(int id, const std::string& text) override {
        texts_[id] = text;
        // Typed texts and those the dialog writes back are both recorded, in order.
        if (id == kModuleLevelEditId) shown.moduleLevelsShown.push_back(text);
    }
    void CenterOverMainWindow() override {}
    void ResetList() override {
        items_.clear();
        selection_ = -1;
    }
    // Inserts behind the items that sort before or equal to the text: with "audio" and "video"
    // present, "net" gets index 1 and "video" moves to 2. An index therefore holds only until the
    // next insertion, and the item's data moves with it.
    int AddListString(const std::string& text) override {
        size_t at = 0;
        while (at < items_.size() && SortsBefore(items_[at].first, text)) ++at;
        items_.insert(items_.begin() + static_cast<long>(at), {text, 0});
        // Keeps the selection on the same item when the new one lands at or above it; -1 is below
        // any position and stays.
        if (selection_ >= static_cast<int>(at)) ++selection_;
        return static_cast<int>(at);
    }
    bool SetListItemData(int index, intptr_t data) override {
        if (index < 0 || index >= GetListCount()) return false;
        items_[static_cast<size_t>(index)].second = data;
        return true;
    }
    intptr_t GetListItemData(int index) override {
        if (index < 0 || index >= GetListCount()) return -1;
        return items_[static_cast<size_t>(index)].second;
    }
    int GetListCount() override { return static_cast<int>(items_.size()); }
    int GetListSelection() override { return selection_; }
    void SetListSelection(int index) override { selection_ = index >= 0 && index < GetListCount() ? index : -1; }
    void ShowDataError(const std::string& text) override { shown.dataErrors.push_back(text); }
    // Only marks the end; the run loop notices once the handler has returned.
    void EndDialog(int result) override {
        ended = true;
        shown.result = result;
    }

    int FindItem(const std::string& text) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            // Unlike the sorting, this match is case-sensitive, and the first of equal names wins.
            if (items_[i].first == text) return static_cast<int>(i);
        }
        return -1;
    }
    void Snapshot() {
        shown.listItems.clear();
        for (const auto& item : items_) shown.listItems.push_back(item.first);
        shown.selection = selection_;
        shown.logFile = texts_[kLogFileEditId];
        shown.loggerLevel = texts_[kLoggerLevelEditId];
        shown.moduleLevel = texts_[kModuleLevelEditId];
    }

    ShownLoggingConsole shown;
    bool ended = false;

private:
    static bool SortsBefore(const std::string& a, const std::string& b) {
        // Counting equal as before places a duplicate after the ones already there.
        return plat::CompareNoCase(a, b) <= 0;
    }

    std::map<int, std::string> texts_;
    std::vector<std::pair<std::string, intptr_t>> items_;
    int selection_ = -1;
};

}  // namespace

ILoggingConsoleUi& LoggingConsoleUi() {
    ILoggingConsoleUi* installed = g_installed.load();
    if (installed != nullptr) return *installed;
    return HeadlessLoggingConsoleUi();
}

// Only the pointer is kept, so the object must outlive its use here; null brings the headless
// console back.
void SetLoggingConsoleUi(ILoggingConsoleUi* ui) { g_installed.store(ui); }

HeadlessLoggingConsole& HeadlessLoggingConsoleUi() {
    static HeadlessLoggingConsole headless;
    return headless;
}

void HeadlessLoggingConsole::Script(LoggingConsoleAction action) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_script.push_back(std::move(action));
}

size_t HeadlessLoggingConsole::PendingScript() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_script.size();
}

std::vector<ShownLoggingConsole> HeadlessLoggingConsole::Shown() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_shown;
}

void HeadlessLoggingConsole::Reset() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_script.clear();
    m_shown.clear();
}

// Locks for one action only, so more can be scripted while a console is running.
bool HeadlessLoggingConsole::NextAction(LoggingConsoleAction& action) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_script.empty()) return false;
    action = std::move(m_script.front());
    m_script.pop_front();
    return true;
}

int HeadlessLoggingConsole::RunLoggerControlDialog(CLoggerControlDialog& dialog) {
    MemoryConsoleWindow window;
    dialog.OnInitDialog(window);
    while (!window.ended) {
        LoggingConsoleAction action;
        // Nobody left to act: the console is cancelled.
        if (!NextAction(action)) action = LoggingConsoleAction::Cancel();
        switch (action.kind) {
        case LoggingConsoleAction::Kind::SelectCategory: {
            const int item = window.FindItem(action.text);
            // A name not in the list uses up its action and changes nothing.
            if (item >= 0) {
                window.SetListSelection(item);
                dialog.OnSelChangeModuleList(window);
            }
            break;
        }
        case LoggingConsoleAction::Kind::TypeModuleLevel:
            // The text must be in place first, because the handler reads it back from the control.
            window.SetItemText(kModuleLevelEditId, action.text);
            dialog.OnChangeModuleLevel(window);
            break;
        case LoggingConsoleAction::Kind::TypeLoggerLevel:
            // No handler follows; the dialog reads this edit at its next data exchange, at the
            // latest on OK.
            window.SetItemText(kLoggerLevelEditId, action.text);
            break;
        case LoggingConsoleAction::Kind::Ok:
            // A refused value leaves the console open: logger level "9" followed by OK records a
            // data error, and with no actions left the next pass cancels.
            dialog.OnOK(window);
            break;
        case LoggingConsoleAction::Kind::Cancel:
            dialog.OnCancel(window);
            break;
        }
    }
    window.Snapshot();
    TraceLevel(3, "Headless logging console: %d categories -> %d", static_cast<int>(window.shown.listItems.size()),
               window.shown.result);
    std::lock_guard<std::mutex> hold(m_lock);
    m_shown.push_back(window.shown);
    return window.shown.result;
}
