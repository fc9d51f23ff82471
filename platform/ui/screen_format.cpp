#include "platform/ui/screen_format.h"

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
    return g_backEndFormat.value_or(ScreenFormat{});
}

}  // namespace plat::ui
