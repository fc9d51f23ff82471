/*
 * Keeps the installed questions object in one atomic pointer, paired release and acquire, and
 * lends out a built-in default instance while that pointer is null.
 */
#include "engine/audio/play/play_questions_ui.h"

#include <atomic>

#include "engine/audio/play/ring_output.h"

namespace {

IPlayQuestionsUi g_headless;
std::atomic<IPlayQuestionsUi*> g_ui{nullptr};

}  // namespace

bool IPlayQuestionsUi::SwitchToWaveDriver() { return AskFreezeWarning(); }

IPlayQuestionsUi& PlayQuestionsUi() {
    IPlayQuestionsUi* ui = g_ui.load(std::memory_order_acquire);
    return ui != nullptr ? *ui : g_headless;
}

void SetPlayQuestionsUi(IPlayQuestionsUi* ui) { g_ui.store(ui, std::memory_order_release); }
