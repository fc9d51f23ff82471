/*
 * Turns a broken contract into one finished text, logs it and shows it in the plain box. The main
 * window is focused first if there is one, and the time is taken before the box opens, so it tells
 * when the error was reported and not when the user answered.
 */
#include "core/messages/internal_error.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "platform/base/clock.h"

namespace {

// "%A, %d.%B %Y; %H:%M:%S" of the program clock's local time.
std::string FormatLocalTime() {
    const plat::clock::SystemTime t = plat::clock::LocalTime();
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The
    // weekday is copied as well because strftime does not work it out from the date.
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay;
    tm.tm_wday = t.wDayOfWeek;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    char buffer[128];
    const size_t n = std::strftime(buffer, sizeof buffer, "%A, %d.%B %Y; %H:%M:%S", &tm);
    // strftime gives 0 when the text does not fit and leaves the buffer unspecified; passing n
    // then makes an empty string without reading it.
    return std::string(buffer, n);
}

}  // namespace

std::string FormatInternalErrorText(const char* message, const char* file, long line, const std::string& time) {
    const char* m = message ? message : "";
    const char* f = file ? file : "";
    // The first pass only measures, so a message of any usual length is shown uncut. Both passes
    // need the same format and arguments; n leaves out the terminator, hence the extra byte.
    const int n = std::snprintf(nullptr, 0, "Sorry, Internal Error!\n %s\nFile: %s\nLine: %ld\nTime: %s", m, f, line,
                                time.c_str());
    if (n <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), "Sorry, Internal Error!\n %s\nFile: %s\nLine: %ld\nTime: %s", m, f,
                  line, time.c_str());
    return std::string(buffer.data(), static_cast<size_t>(n));
}

void InternalError(const char* message, const char* file, long line) {
    IAppServices& app = AppServices();
    if (app.HasMainFrame()) app.FocusMainFrame();
    const std::string text = FormatInternalErrorText(message, file, line, FormatLocalTime());
    // The log keeps it too: the box may be shown where nobody reads it.
    TraceLevelFlags(5, kLogBarLineBreaks, "%s", text.c_str());
    ShowPlainMessageBox(text.c_str(), app.GetProgramTextShort().c_str(), MB_OK | MB_ICONERROR);
}
