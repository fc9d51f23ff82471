#include "core/messages/message_box.h"

#include <atomic>

#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box_ui.h"
#include "core/text/string_table.h"

namespace {

std::atomic<IMessageBoxUi*> g_ui{nullptr};

// The buttons of each set, in their order on the box.
constexpr int kButtons[][3] = {
    {IDOK, 0, 0},                   // MB_OK
    {IDOK, IDCANCEL, 0},            // MB_OKCANCEL
    {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
    {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
    {IDYES, IDNO, 0},               // MB_YESNO
    {IDRETRY, IDCANCEL, 0},         // MB_RETRYCANCEL
};

}  // namespace

void SetMessageBoxUi(IMessageBoxUi* ui) { g_ui = ui; }

int DefaultMessageBoxAnswer(unsigned type) {
    unsigned set = type & MB_TYPEMASK;
    if (set >= std::size(kButtons)) set = 0;
    const unsigned index = (type & MB_DEFMASK) >> 8;
    if (index < 3 && kButtons[set][index] != 0) return kButtons[set][index];
    return kButtons[set][0];
}

int ShowMessageBox(const char* text, unsigned type, unsigned flags) {
    const char* shown = text ? text : "";
    if (IMessageBoxUi* ui = g_ui.load()) return ui->ShowSkinnedMessageBox(shown, type, flags);
    const int answer = DefaultMessageBoxAnswer(type);
    TraceAtLoggerLevel("Message box (type 0x%x, answered %d): %s", type, answer, shown);
    return answer;
}

int ShowMessage(const char* text) { return ShowMessageBox(text, MB_OK, 0); }

int ShowMessageBoxWrap(const char* text, unsigned type, unsigned flags) { return ShowMessageBox(text, type, flags); }

int ShowPlainMessageBox(const char* text, const char* caption, unsigned type) {
    const char* shown = text ? text : "";
    if (IMessageBoxUi* ui = g_ui.load()) return ui->ShowPlainMessageBox(shown, caption ? caption : "", type);
    const int answer = DefaultMessageBoxAnswer(type);
    TraceAtLoggerLevel("Message box \"%s\" (type 0x%x, answered %d): %s", caption ? caption : "", type, answer,
                       shown);
    return answer;
}

namespace {
// Shown in the hint line when a message box could not be shown at all.
constexpr const char* kNoMemoryHint = "Katastrophe: Kein Speicher";
}  // namespace

void ShowMessageID(long id, uint32_t type) {
    AppServices().FocusMainFrame();
    // The box's own answer, before MessageBoxByID maps a failure to a button:
    // 0 means it could not be shown, and the hint line says so.
    int answer = 0;
    if (!HasProgramString(id))
        answer = ShowMessageBox(LoadMessageText(id).c_str(), MB_OK, 0);
    else
        answer = ShowMessageBox(LoadMessageText(id).c_str(), type, static_cast<unsigned>(-1));
    if (answer == 0) AppServices().SetMainFrameHintText(kNoMemoryHint);
}

int ShowMessageText(const char* text, uint32_t type) {
    AppServices().FocusMainFrame();
    const int answer = ShowMessageBox(text != nullptr ? text : "", type, 0);
    if (answer == 0) AppServices().SetMainFrameHintText(kNoMemoryHint);
    return answer;
}
