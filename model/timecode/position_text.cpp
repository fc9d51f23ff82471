// Positions as texts and back.

#include "model/timecode/position_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/round_to_int.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"

namespace {

constexpr double kBarsDefaultRate = 44100.0;
constexpr double kBarsDefaultTempo = 120.0;
constexpr int32_t kBarsDefaultTicks = 384;
constexpr int kMaxTimecodeFields = 4;
// Fields stop growing here, far above any position a 32-bit count can hold.
constexpr int64_t kFieldLimit = 100000000000000LL;

// Truncated toward zero, held to the 64-bit range; NaN gives 0.
int64_t Trunc64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(v);
}

int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and digits at the start of the text.
int64_t ReadField(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (v < kFieldLimit) v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

// The numbers after each ':' of the text with a ':' in front, from the right;
// returns how many were read (at most max). A final ':' starts no field when
// ignoreFinal is set.
int ScanColonFields(std::string_view text, bool ignoreFinal, int64_t* out, int max) {
    int count = 0;
    const auto n = static_cast<std::ptrdiff_t>(text.size());
    for (std::ptrdiff_t i = n - 1; i >= -1 && count < max; --i) {
        if (i >= 0 && text[static_cast<size_t>(i)] != ':') continue;
        if (ignoreFinal && i == n - 1) continue;
        out[count++] = ReadField(text.substr(static_cast<size_t>(i + 1)));
    }
    return count;
}

// Digit runs from the right, every other character ending one.
int ScanDigitFields(std::string_view text, int64_t* out, int max) {
    int count = 0;
    auto end = static_cast<std::ptrdiff_t>(text.size());
    for (std::ptrdiff_t i = end - 1; i >= -1 && count < max; --i) {
        if (i >= 0 && IsDigit(text[static_cast<size_t>(i)])) continue;
        int64_t v = 0;
        for (std::ptrdiff_t j = i + 1; j < end; ++j)
            if (v < kFieldLimit) v = v * 10 + (text[static_cast<size_t>(j)] - '0');
        out[count++] = v;
        end = i;
    }
    return count;
}

// Every decimal digit appended to a 32-bit count; everything else passed over.
uint32_t ReadDigits(std::string_view text) {
    uint32_t v = 0;
    for (char c : text)
        if (IsDigit(c)) v = v * 10u + static_cast<uint32_t>(c - '0');
    return v;
}

std::string Printf(const char* format, long long a, long long b, long long c = 0, long long d = 0) {
    char text[96];
    const int n = std::snprintf(text, sizeof text, format, a, b, c, d);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

// The sample rate of a call: the temporary one when given, else the project's.
double CallRate(const ProjektInfo* project, int32_t sampleRate) {
    if (sampleRate > 0) return sampleRate;
    return project->pi_Periods;
}

double BarsRate(const ProjektInfo* project, int32_t sampleRate) {
    if (sampleRate > 0) return sampleRate;
    if (project != nullptr && project->pi_Periods > 0) return project->pi_Periods;
    return kBarsDefaultRate;
}

double BarsTempo(const ProjektInfo* project) {
    if (project != nullptr && project->pi_BPM > 1.0 && std::isfinite(project->pi_BPM)) return project->pi_BPM;
    return kBarsDefaultTempo;
}

int32_t BarsTicks(const ProjektInfo* project) {
    if (project != nullptr && project->pi_TickResolution > 0) return project->pi_TickResolution;
    return kBarsDefaultTicks;
}

// SMPTE drop-frame labels of a millisecond value: frame labels 0 and 1 are
// left out at the start of every minute but every tenth.
void DropFrameLabels(double m, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frames) {
    hours = Trunc64(m / 3600000.0);
    const double rest = m - static_cast<double>(hours) * 3600000.0;
    const int64_t tens = Trunc64(rest / 60000.0) / 10 * 10;
    const int64_t counted = Trunc64(0.001 + (rest - static_cast<double>(tens) * 60000.0) * 0.999 * 0.03);
    int64_t f = counted;
    for (int k = 0; k < 9; ++k)
        if (counted >= 1800 + 1798 * k) f += 2;
    frames = f % 30;
    seconds = (f / 30) % 60;
    minutes = tens + f / 1800;
    if (minutes > 59) {
        minutes -= 60;
        ++hours;
    }
    if (hours > 23) hours -= 24;
}

std::string TimecodeText(const ProjektInfo* project, double rate, double x, uint32_t flags, int format) {
    if (format == 0) format = project->pi_TimeDisplayFormat;
    if ((flags & TIME_HMS) != 0) format = TDF_HMS;
    if ((flags & TIME_HUNDREDTHS) != 0) format = TDF_SMPTE_HUNDREDTHS;
    const TimecodeSync sync = ActiveTimecodeSync();
    const bool syncActive = (sync.flags & kTimecodeSyncActiveMask) != 0;
    if (syncActive && sync.smpteType >= 2 && sync.smpteType <= 6) {
        static constexpr int kSyncFormats[] = {TDF_SMPTE_30, TDF_SMPTE_DROP, TDF_SMPTE_25, TDF_SMPTE_24,
                                               TDF_SMPTE_2997};
        format = kSyncFormats[sync.smpteType - 2];
    }
    if (!(rate > 0.0)) return "00:00:00:00";
    const int32_t n = GetTimeUnitFrameRate(project, format);
    double m = 0.0;
    if (syncActive) {
        m = (x + 0.5) * 1000.0 / rate;
        if (format == TDF_SMPTE_2997) m = m * 0.999 + 0.1;
        if ((flags & TIME_RELATIVE) == 0) m += sync.startOffsetMs;
    } else {
        const int64_t whole = Trunc64(x);
        const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX));
        const int32_t snapped = SnapToFrameAtRateRounded(clamped, rate, n, kRoundDown);
        m = static_cast<double>(snapped) * 1000.0 / rate;
        if (format == TDF_SMPTE_2997) m *= 0.999;
    }
    const double s = m / 1000.0;
    const int64_t secs = Trunc64(s);
    int64_t frames = RoundToInt64((s - static_cast<double>(secs)) * n, kRoundDown);
    int64_t seconds = secs % 60;
    int64_t minutes = (secs / 60) % 60;
    int64_t hours = secs / 3600;
    if (format == TDF_SMPTE_DROP) DropFrameLabels(m, hours, minutes, seconds, frames);
    if (format == TDF_HMS) return Printf("%02lld:%02lld:%02lld", hours, minutes, seconds);
    const bool wide = n >= 1000;
    if (hours > 9 || ((flags & TIME_FULL) != 0 && (flags & TIME_SHORTEST) == 0))
        return Printf(wide ? "%02lld:%02lld:%02lld:%03lld" : "%02lld:%02lld:%02lld:%02lld", hours, minutes, seconds,
                      frames);
    if (hours >= 1)
        return Printf(wide ? "%01lld:%02lld:%02lld:%03lld" : "%01lld:%02lld:%02lld:%02lld", hours, minutes, seconds,
                      frames);
    if (minutes <= 0 && (flags & TIME_SHORTEST) != 0)
        return Printf(wide ? "%02lld:%03lld" : "%02lld:%02lld", seconds, frames);
    return Printf(wide ? "%02lld:%02lld:%03lld" : "%02lld:%02lld:%02lld", minutes, seconds, frames);
}

int64_t TimecodePosition(const ProjektInfo* project, double rate, std::string_view text, uint32_t flags,
                         int format) {
    if (format == 0) format = project->pi_TimeDisplayFormat;
    if ((flags & TIME_HMS) != 0) format = TDF_HMS;
    const double n = GetTimeUnitFrameRate(project, format);
    int64_t fields[kMaxTimecodeFields] = {};
    const int first = format == TDF_HMS ? 1 : 0;
    const int count = ScanColonFields(text, true, fields + first, kMaxTimecodeFields - first);
    double m = 0.0;
    static constexpr double kFieldMs[] = {0.0, 1000.0, 60000.0, 3600000.0};
    for (int k = first; k < first + count; ++k)
        m += k == 0 ? static_cast<double>(fields[0]) * 1000.0 / n : static_cast<double>(fields[k]) * kFieldMs[k];
    // The start offset is taken off where the formatter adds it.
    const TimecodeSync sync = ActiveTimecodeSync();
    if ((flags & TIME_HMS) == 0 && (sync.flags & kTimecodeSyncActiveMask) != 0) m -= sync.startOffsetMs;
    if (format == TDF_SMPTE_DROP || format == TDF_SMPTE_2997) m *= 1.001001001001001;
    return Trunc64(rate * m / 1000.0 + 0.5);
}

std::string BarsText(const ProjektInfo* project, int64_t position, bool zeroBased, int32_t sampleRate) {
    if (position < 0) {
        const int64_t magnitude = position == INT64_MIN ? INT64_MAX : -position;
        std::string text = BarsText(project, magnitude, zeroBased, sampleRate);
        text.insert(text.begin(), '-');
        return text;
    }
    const double rate = BarsRate(project, sampleRate);
    const double tempo = BarsTempo(project);
    const int64_t ticksPerBeat = BarsTicks(project);
    constexpr int64_t kBeatsPerBar = 4;
    const double m = static_cast<double>(position) * 1000.0 / rate;
    int64_t bar = Trunc64(m * tempo / kBeatsPerBar / 60000.0);
    const int64_t t = Trunc64((m - static_cast<double>(bar) * kBeatsPerBar * 60000.0 / tempo) *
                                  static_cast<double>(ticksPerBeat) * tempo / 60000.0 + 0.5);
    int64_t beat = t / ticksPerBeat;
    const int64_t tick = t % ticksPerBeat;
    if (beat >= kBeatsPerBar) {
        beat -= kBeatsPerBar;
        ++bar;
    }
    if (!zeroBased) {
        ++bar;
        ++beat;
    }
    return Printf("%03lld:%02lld:%03lld", bar, beat, tick);
}

int64_t BarsPosition(const ProjektInfo* project, std::string_view text, bool zeroBased, int32_t sampleRate) {
    const double rate = BarsRate(project, sampleRate);
    const double tempo = BarsTempo(project);
    const double ticksPerBeat = BarsTicks(project);
    double numerator = 4.0;
    double denominator = 4.0;
    if (project != nullptr) {
        if (project->pi_BarMeasures[0] > 0) numerator = project->pi_BarMeasures[0];
        if (project->pi_BarMeasures[1] > 0) denominator = project->pi_BarMeasures[1];
    }
    int64_t fields[3] = {};
    const int count = ScanColonFields(text, false, fields, 3);
    double m = 0.0;
    if (count > 0) m += static_cast<double>(fields[0]) * 60000.0 / ticksPerBeat / tempo;
    const double origin = zeroBased ? 0.0 : 1.0;
    if (count > 1) m += (static_cast<double>(fields[1]) - origin) * 60000.0 / tempo * 4.0 / denominator;
    if (count > 2) m += numerator * (static_cast<double>(fields[2]) - origin) * 60000.0 / tempo * 4.0 / denominator;
    const int64_t position = Trunc64(rate * m / 1000.0 + 0.5);
    return position < 0 ? 0 : position;
}

std::string CdText(double rate, int32_t position) {
    if (!(rate > 0.0)) return "00:00:00";
    const int64_t ms = Trunc64(position * 1000.0 / rate + 0.5);
    const int64_t frames = Trunc64(position * 75.0 / rate) % 75;
    return Printf("%02lld:%02lld:%02lld", (ms / 1000) / 60, (ms / 1000) % 60, frames);
}

int64_t CdPosition(double rate, std::string_view text) {
    int64_t fields[4] = {};
    const int count = ScanColonFields(text, false, fields, 4);
    static constexpr double kFieldMs[] = {1000.0 / 75.0, 1000.0, 60000.0, 3600000.0};
    double m = 0.0;
    for (int k = 0; k < count; ++k) m += static_cast<double>(fields[k]) * kFieldMs[k];
    return Trunc64(rate * m / 1000.0 + 0.5);
}

std::string FeetText(double rate, int32_t position, int64_t perFoot) {
    if (!(rate > 0.0)) return "0+00";
    const int64_t n = Trunc64(position * 1000.0 / rate * 0.015 + 0.5);
    const int64_t feet = n / perFoot;
    const int64_t frames = n % perFoot;
    if (feet < 1000) return Printf("%lld+%02lld", feet, frames);
    return Printf("%lld.%03lld+%02lld", feet / 1000, feet % 1000, frames);
}

int64_t FeetPosition(double rate, std::string_view text, int64_t perFoot) {
    int64_t fields[3] = {};
    ScanDigitFields(text, fields, 3);
    const double feet = static_cast<double>(fields[2]) * 1000.0 + static_cast<double>(fields[1]);
    const double ms = (feet * static_cast<double>(perFoot) + static_cast<double>(fields[0])) * 1000.0 / 15.0;
    return Trunc64(rate * ms / 1000.0);
}

bool IsTimecodeFormat(int format) {
    return format == TDF_SMPTE || format == TDF_SMPTE_MS || (format >= TDF_SMPTE_24 && format <= TDF_SMPTE_30) ||
           format == TDF_HMS || format == TDF_SMPTE_HUNDREDTHS;
}

}  // namespace

bool TimeFormatHasText(int format) {
    return format == TDF_SAMPLES || format == TDF_MILLISECONDS || format == TDF_BARS_BEATS ||
           format == TDF_CD_MSF || format == TDF_FEET_FRAMES_40 || format == TDF_FEET_FRAMES_16 ||
           format == TDF_VIDEO_FRAMES || IsTimecodeFormat(format);
}

std::string FormatPositionTextAs(int format, const ProjektInfo* project, int32_t position, uint32_t flags,
                                 bool unitSuffix, int32_t sampleRate) {
    if (project == nullptr) return {};
    const double rate = CallRate(project, sampleRate);
    if (IsTimecodeFormat(format)) return TimecodeText(project, rate, position, flags, format);
    switch (format) {
    case TDF_SAMPLES: return FormatThousands(position);
    case TDF_MILLISECONDS: {
        const int64_t ms = rate > 0.0 ? Trunc64(position * 1000.0 / rate + 0.5) : 0;
        return FormatThousands64(ms) + (unitSuffix ? " ms" : "");
    }
    case TDF_BARS_BEATS: return BarsText(project, position, (flags & TIME_RELATIVE) != 0, sampleRate);
    case TDF_CD_MSF: return CdText(rate, position);
    case TDF_FEET_FRAMES_40: return FeetText(rate, position, 40);
    case TDF_FEET_FRAMES_16: return FeetText(rate, position, 16);
    case TDF_VIDEO_FRAMES: {
        const double frameRate = TimeFrameRate(project);
        const int64_t frames = rate > 0.0 ? Trunc64(position / rate * frameRate) : 0;
        return FormatThousands64(frames);
    }
    default: return {};
    }
}

int32_t ParsePositionTextAs(int format, const ProjektInfo* project, std::string_view text, uint32_t flags,
                            int32_t sampleRate) {
    if (project == nullptr) return 0;
    const double rate = CallRate(project, sampleRate);
    if (IsTimecodeFormat(format)) return Low32(TimecodePosition(project, rate, text, flags, format));
    switch (format) {
    case TDF_SAMPLES: return static_cast<int32_t>(ReadDigits(text));
    case TDF_MILLISECONDS: return Low32(Trunc64(static_cast<double>(ReadDigits(text)) * rate / 1000.0));
    case TDF_BARS_BEATS: return Low32(BarsPosition(project, text, (flags & TIME_RELATIVE) != 0, sampleRate));
    case TDF_CD_MSF: return Low32(CdPosition(rate, text));
    case TDF_FEET_FRAMES_40: return Low32(FeetPosition(rate, text, 40));
    case TDF_FEET_FRAMES_16: return Low32(FeetPosition(rate, text, 16));
    default: return 0;
    }
}

std::string FormatTimecodeEx(const ProjektInfo* project, double position, uint32_t flags, int format) {
    if (project == nullptr) return {};
    return TimecodeText(project, project->pi_Periods, position, flags, format);
}

std::string FormatTimecode(const ProjektInfo* project, double position) {
    if (project == nullptr) return {};
    const int shown = project->pi_TimeDisplayFormat;
    const int format = IsTimecodeFormat(shown) && shown != TDF_HMS ? shown : TDF_SMPTE;
    return TimecodeText(project, project->pi_Periods, position, TIME_RELATIVE | TIME_FULL, format);
}

int64_t ParseTimecodeSamples(const ProjektInfo* project, std::string_view text, uint32_t flags, int format) {
    if (project == nullptr) return 0;
    return TimecodePosition(project, project->pi_Periods, text, flags, format);
}

std::string FormatBarsBeatsTicks(const ProjektInfo* project, int64_t position, bool zeroBased, int32_t sampleRate) {
    return BarsText(project, position, zeroBased, sampleRate);
}

int64_t ParseBarsBeatsTicks(const ProjektInfo* project, std::string_view text, bool zeroBased, int32_t sampleRate) {
    return BarsPosition(project, text, zeroBased, sampleRate);
}
