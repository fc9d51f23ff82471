/*
 * Shows message boxes through an installed UI object, or, while none is set, logs the text and
 * answers with the box's default button. ShowMessage and ShowMessageBoxWrap both end in
 * ShowMessageBox, while ShowPlainMessageBox makes the same choice for boxes with a caption.
 */
#include "core/message_box.h"

#include <atomic>

#include "core/logger.h"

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

// The object is not owned and must outlive its use here; null returns to logged answers.
void SetMessageBoxUi(IMessageBoxUi* ui) { g_ui = ui; }

int DefaultMessageBoxAnswer(unsigned type) {
    unsigned set = type & MB_TYPEMASK;
    if (set >= std::size(kButtons)) set = 0;
    // The default-button bits become a column: MB_YESNO with MB_DEFBUTTON2 (0x104) gives row 4,
    // index 1, so IDNO. MB_OKCANCEL with MB_DEFBUTTON3 hits an empty slot and falls back to IDOK.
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
