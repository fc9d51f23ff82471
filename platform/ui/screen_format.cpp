/*
 * Keeps a copy of the format a screen back-end installs, under one lock, and answers with it until
 * null removes it; from then on GetScreenFormat is asked again.
 */
#include "platform/ui/screen_format.h"

#include "platform/ui/window_tree.h"

#include <mutex>
#include <optional>

namespace plat::ui {

namespace {
std::mutex g_formatLock;
std::optional<ScreenFormat> g_backEndFormat;  // guarded by g_formatLock
}  // namespace

void SetBackEndScreenFormat(const ScreenFormat* format) {
    std::lock_guard lk(g_formatLock);
    if (format)
        g_backEndFormat = *format;
    else
        g_backEndFormat.reset();
}

ScreenFormat CurrentScreenFormat() {
    std::lock_guard lk(g_formatLock);
    if (g_backEndFormat) return *g_backEndFormat;
    return GetScreenFormat();
}

}  // namespace plat::ui
