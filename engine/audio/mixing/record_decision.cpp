/*
 * Turns the user's choice of a recording kind into a posted menu command. ShowRecordDecision asks
 * the installed dialog, or the built-in fallback, and maps the kind to a command number. It gives
 * up with 0 at the first step that fails.
 */
#include "engine/audio/mixing/record_decision.h"

#include <atomic>

#include "core/messages/app_services.h"
#include "engine/audio/trace/audio_trace.h"
#include "platform/ui/message_queue.h"

namespace {

class NoRecordDecisionUi : public IRecordDecisionUi {
public:
    bool AskRecordKind(int32_t& /*kind*/) override {
        AudioTrace("record decision: no dialog available");
        return false;
    }
};

NoRecordDecisionUi g_noDialog;
std::atomic<IRecordDecisionUi*> g_ui{nullptr};

}  // namespace

void SetRecordMode(int32_t mode) { AppServices().WriteIniInt("AudioVideo Record", "RecMode", mode, nullptr); }

// Only the pointer is stored and nothing here deletes it, so the object must outlive its use or be
// replaced with null first.
void SetRecordDecisionUi(IRecordDecisionUi* ui) { g_ui = ui; }

// A kind must match exactly: 4 and combinations such as 3 give 0, so nothing is posted for them.
uint32_t RecordDecisionCommand(int32_t kind) {
    switch (kind) {
    case 1: return 33405;
    case 2: return 33311;
    case 8: return 33192;
    case 16: return 34175;
    case 32: return 33419;
    case 64: return 34377;
    case 128: return 35093;
    case 256: return 35189;
    case 512: return 35298;
    default: return 0;
    }
}

uint32_t ShowRecordDecision(HWND mainWindow) {
    IRecordDecisionUi* ui = g_ui.load();
    int32_t kind = 0;
    if (!(ui != nullptr ? ui : &g_noDialog)->AskRecordKind(kind)) return 0;
    const uint32_t command = RecordDecisionCommand(kind);
    if (command == 0) return 0;
    // Posting only queues the command, so the function returns before it has been handled.
    const bool posted = mainWindow != nullptr
                            ? PostMessage(mainWindow, WM_COMMAND, command, 0)
                            : PostThreadMessage(plat::ui::CurrentThreadId(), WM_COMMAND, command, 0);
    return posted ? command : 0;
}
