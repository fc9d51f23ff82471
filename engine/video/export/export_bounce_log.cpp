/*
 * Times a running mixdown against the length of its material and appends the results to a text
 * file. Starting resets the shared state and reads the switch; position reports then alternate
 * between waiting for an object of the first track to start and waiting for that object to end;
 * ending writes the total and clears the state. The state has no lock, so the calls belong on one
 * thread, in that order.
 */
#include "engine/video/export/export_bounce_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/text/text_helpers.h"
#include "engine/video/export/export_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"

namespace video_export {
namespace {

using Clock = std::chrono::steady_clock;

// The log's state for the export that runs (one at a time, on the
// user-interface thread).
struct BounceLog {
    bool enabled = false;
    Clock::time_point start;
    // Kept between position reports without ownership: the object must stay alive until its end is
    // logged or the state is reset.
    const PlayListEntry* timed = nullptr;
    Clock::time_point timedStart;
    unsigned long objectNumber = 0;
};
BounceLog g_bounce;

// Measured on the steady clock, so setting the system time during an export does not distort
// durations.
int64_t ElapsedMs(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Multiplies before dividing: 22050 samples at 44100 give 500 ms, where the other order would
// round down to 0. A project without a rate gives 0 instead of a division by zero.
int64_t SamplesToMs(const ProjektInfo* project, int64_t samples) {
    return project->pi_Periods > 0 ? samples * 1000 / project->pi_Periods : 0;
}

// The file is opened and closed for each piece of text, so earlier lines are already handed to the
// system if the export breaks off. A missing path or a file that cannot be opened drops the text
// silently; logging does not stop an export.
void Append(const std::string& text) {
    const std::string path = BouncePerformanceLogPath();
    if (path.empty()) return;
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // The first pass only measures, the second writes. The extra byte in the size is the closing
    // zero, for which the string already has room; a formatting error gives an empty text.
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return Format("%02d/%02d/%d  %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min,
                  t.tm_sec);
}

// Below 1 is faster than real time: 30000 ms spent on 60000 ms of material is 0.50. Empty material
// reads as 0.
double RealTimeFactor(int64_t elapsedMs, int64_t lengthMs) {
    return lengthMs > 0 ? double(elapsedMs) / double(lengthMs) : 0.0;
}

}  // namespace

std::string BouncePerformanceLogPath() {
    const std::string log = GetDefaultLogFilePath();
    if (log.empty()) return {};
    return (std::filesystem::path(log).parent_path() / "performance.log").string();
}

void StartBouncePerformanceLog(ProjektInfo* project) {
    // Reset before the checks, so that a refused start also leaves the log off and forgets an
    // object timed earlier.
    g_bounce = BounceLog{};
    if (project == nullptr || AppServices().GetIniInt("Special", "BouncingPerformanceLog", 0) == 0) return;
    g_bounce.enabled = true;
    g_bounce.start = Clock::now();
    const std::string line = std::string(80, '-') + "\n" +
                             Format("bounce performance logging of '%s' started %s\n", project->pi_FileName,
                                    LocalDateTime().c_str());
    Append(line);
    TraceLineText(line.c_str());
}

void LogBounceObjectProgress(ProjektInfo* project, int64_t position) {
    if (!g_bounce.enabled || project == nullptr || project->pi_Periods <= 0) return;
    // At 44100 this is 1764 samples. A start is noticed from the object's first sample up to 1763
    // after it, an end from 1763 samples before it up to the end itself.
    const int64_t window = project->pi_Periods / 25;  // a twenty-fifth of a second
    // While an object is being timed, only its end is looked for; starts are searched again once
    // it is logged.
    if (const PlayListEntry* o = g_bounce.timed) {
        if (position > o->ple_EndZeit || o->ple_EndZeit - position >= window) return;
        const int64_t elapsed = ElapsedMs(g_bounce.timedStart);
        const int64_t length = SamplesToMs(project, int64_t{o->ple_EndZeit} - o->ple_StartZeit);
        Append(Format("\tfinished\t\t\t\t\tduration: %s (%s msec)  object length %s ms (%.2f x RT)\n",
                      FormatMillisecondsHMS(elapsed).c_str(), FormatThousands64(elapsed).c_str(),
                      FormatThousands64(length).c_str(), RealTimeFactor(elapsed, length)));
        g_bounce.timed = nullptr;
        // An object that starts where this one ended is timed from here on.
    }
    SampleInfo* first = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList);
    if (first == nullptr) return;
    for (auto* o = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (o->ple_StartZeit > position || position - o->ple_StartZeit >= window) continue;
        g_bounce.timed = o;
        g_bounce.timedStart = Clock::now();
        ++g_bounce.objectNumber;
        std::string text = Format("\n\tstarted obj #%03lu @ position %s\n", g_bounce.objectNumber,
                                  FormatMillisecondsHMS(SamplesToMs(project, position)).c_str());
        int number = 1;
        for (auto* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); track != nullptr;
             track = ListNextAs(track), ++number)
            for (auto* p = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); p != nullptr; p = ListNextAs(p))
                if (p->ple_StartZeit == position) text += Format("\t\ttrack %02d: '%s'\n", number, p->ple_Name);
        Append(text);
        return;
    }
}

// Without a project the length counts as 0 and the factor as 0.00, but the closing line is still
// written.
void EndBouncePerformanceLog(ProjektInfo* project) {
    if (!g_bounce.enabled) return;
    const int64_t elapsed = ElapsedMs(g_bounce.start);
    const int64_t length = project != nullptr ? SamplesToMs(project, GetEndOfLastObject(project, 0)) : 0;
    Append(Format("\nbounce performance logging properly closed: %s --- duration: %s (%s msec)  proj length %s ms "
                  "(%.2f x RT)\n\n",
                  LocalDateTime().c_str(), FormatMillisecondsHMS(elapsed).c_str(), FormatThousands64(elapsed).c_str(),
                  FormatThousands64(length).c_str(), RealTimeFactor(elapsed, length)));
    g_bounce = BounceLog{};
}

}  // namespace video_export
