/*
 * Keeps one process-wide main frame pointer, not owned, and one feature-use recorder, both reached
 * through free functions.
 */
#include "app/dialogs/shortcuts/shortcut_main_frame.h"

#include <cassert>
#include <thread>
#include <utility>

namespace {

IShortcutMainFrame* installedShortcutMainFrame = nullptr;

ShortcutFeatureUseRecorder& FeatureUseRecorder() {
    // Allocated on first use and never deleted, so it can still be called while static objects are
    // being destroyed.
    static ShortcutFeatureUseRecorder* recorder = new ShortcutFeatureUseRecorder;
    return *recorder;
}

}  // namespace

IShortcutMainFrame* ShortcutMainFrame() { return installedShortcutMainFrame; }
void SetShortcutMainFrame(IShortcutMainFrame* frame) { installedShortcutMainFrame = frame; }

void SetShortcutFeatureUseRecorder(ShortcutFeatureUseRecorder recorder) { FeatureUseRecorder() = std::move(recorder); }

void RecordShortcutFeatureUse(const std::string& group, const std::string& key, uint32_t flags) {
    if (FeatureUseRecorder()) FeatureUseRecorder()(group, key, flags);
}

void AssertShortcutUiThread() {
    // Set once, by the first call; with NDEBUG the assert vanishes and the check with it.
    static const std::thread::id owner = std::this_thread::get_id();
    assert(std::this_thread::get_id() == owner && "the shortcut lookup runs on the user-interface thread");
    (void)owner;
}
