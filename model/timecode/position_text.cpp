// Positions as texts and back.

#include "model/timecode/position_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/text/round_to_int.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace {

// Turns sample positions into texts and texts back into sample positions: grouped samples and
// milliseconds, bars and beats, CD time, feet and frames, video frames and time codes.
// FormatPositionTextAs and ParsePositionTextAs choose a helper by format, and the remaining public
// functions reach the same helpers or do the sum at a bare sample rate. Texts go through Put or
// PutEmpty into a bounded buffer, which AsString wraps for the std::string forms. Texts with
// several fields are read from the right, so leading fields may be missing. Time codes also depend
// on the shared state from ActiveTimecodeSync, which must not change between writing and reading
// if a text is to lead back to its position.
constexpr double kBarsDefaultRate = 44100.0;
constexpr double kBarsDefaultTempo = 120.0;
constexpr int32_t kBarsDefaultTicks = 384;
// Index 0 holds frames, 1 seconds, 2 minutes and 3 hours, the order in which a scan from the right
// meets them; the kFieldMs tables rely on it.
constexpr int kMaxTimecodeFields = 4;
// Fields stop growing here, far above any position a 32-bit count can hold.
constexpr int64_t kFieldLimit = 100000000000000LL;

// Truncated toward zero, held to the 64-bit range; NaN gives 0.
int64_t Trunc64(double v) {
    if (std::isnan(v)) return 0;
    // The bounds lie just inside ±2^63 (about 9.223e18), because casting a double outside the
    // 64-bit range is undefined behaviour.
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// The printf formats here use %lld, while int64_t may be plain long on some platforms; this makes
// the argument type match.
long long LL(int64_t v) { return v; }

// Keeps the low 32 bits instead of clamping, so 2^32 + 5 becomes 5. Going through unsigned types
// drops the high bits without a signed overflow.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and digits at the start of the text.
int64_t ReadField(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Further digits are still consumed but no longer counted, so a very long number stops
        // below 10^15 and cannot overflow.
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
    // Index -1 stands for the ':' imagined in front of the text, so the leftmost number is read as
    // well. "1:02:03" gives 3, 2, 1, since ReadField stops at the next ':'.
    for (std::ptrdiff_t i = n - 1; i >= -1 && count < max; --i) {
        if (i >= 0 && text[static_cast<size_t>(i)] != ':') continue;
        // With ignoreFinal, "1:30:" reads like "1:30", and an empty text gives no field at all, as
        // its imagined ':' is also the final one. Without it an empty text gives one field of 0.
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
        // Index -1 ends the leftmost run. "1.234+05" gives 5, 234, 1; two separators side by side
        // give a field of 0 between them.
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
    // Being unsigned, the count wraps modulo 2^32 on long input. Skipping other characters lets
    // "1.234 ms" read as 1234, but also loses a minus sign.
    uint32_t v = 0;
    for (char c : text)
        if (IsDigit(c)) v = v * 10u + static_cast<uint32_t>(c - '0');
    return v;
}

// A text into the caller's buffer: terminated, cut to fit; the length written.
[[gnu::format(printf, 3, 4)]] size_t Put(char* text, size_t size, const char* format, ...) {
    if (text == nullptr || size == 0) return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, size, format, args);
    va_end(args);
    if (n < 0) {
        text[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the whole text would have had, so a cut text has to be reported
    // as size - 1, the characters really stored.
    return std::min(static_cast<size_t>(n), size - 1);
}

size_t PutEmpty(char* text, size_t size) {
    if (text != nullptr && size > 0) text[0] = '\0';
    return 0;
}

// The value in groups of three digits separated by '.', as FormatThousands
// writes it: at most maxGroups groups, the first taking what is left over.
size_t PutThousands(char* text, size_t size, int64_t value, int maxGroups, const char* suffix) {
    // Negating in unsigned arithmetic keeps INT64_MIN representable.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    uint64_t limit = 1;
    int groups = 1;
    // Finds the unit of the leading group: 1234567 raises limit to 1000000 with three groups. When
    // maxGroups stops the loop, the leading group simply grows beyond three digits.
    while (groups < maxGroups && magnitude >= limit * 1000) {
        limit *= 1000;
        ++groups;
    }
    char digits[64];
    size_t n = static_cast<size_t>(std::snprintf(digits, sizeof digits, "%s%llu", value < 0 ? "-" : "",
                                                 static_cast<unsigned long long>(magnitude / limit)));
    // Walks the unit down by thousands and pads each later group with zeros: after "1" for 1234567
    // come ".234" and ".567".
    for (uint64_t unit = limit; unit > 1;) {
        unit /= 1000;
        n += static_cast<size_t>(std::snprintf(digits + n, sizeof digits - n, ".%03u",
                                               static_cast<unsigned>((magnitude / unit) % 1000)));
    }
    return Put(text, size, "%s%s", digits, suffix);
}

// The std::string form of a buffer formatter.
template <typename Write>
std::string AsString(Write write) {
    char text[kPositionTextSize];
    // The text is built in a fixed buffer, so anything beyond kPositionTextSize - 1 characters is
    // cut; write must return the length it stored, as Put does.
    const size_t n = write(text, sizeof text);
    return std::string(text, n);
}

// The sample rate of a call: the temporary one when given, else the project's.
double CallRate(const ProjektInfo* project, int32_t sampleRate) {
    // The project is read without a check, so callers rule out null first. BarsRate is the variant
    // that copes without a project.
    if (sampleRate > 0) return sampleRate;
    return project->pi_Periods;
}

double BarsRate(const ProjektInfo* project, int32_t sampleRate) {
    if (sampleRate > 0) return sampleRate;
    if (project != nullptr && project->pi_Periods > 0) return project->pi_Periods;
    return kBarsDefaultRate;
}

double BarsTempo(const ProjektInfo* project) {
    // A tempo of 1.0 or less, NaN or infinity falls back to 120, which keeps the divisions by
    // tempo in BarsPosition finite.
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
    // The pattern of left-out labels repeats every ten minutes, so the whole tens are split off
    // and only the remainder is counted in frames.
    const int64_t tens = Trunc64(rest / 60000.0) / 10 * 10;
    // 0.999 * 0.03 is 29.97 frames per second expressed per millisecond. The added 0.001 keeps a
    // product that comes out just under a whole frame from being truncated to the frame before.
    const int64_t counted = Trunc64(0.001 + (rest - static_cast<double>(tens) * 60000.0) * 0.999 * 0.03);
    int64_t f = counted;
    // A ten-minute block has 1800 frames in its first minute and 1798 in each of the other nine,
    // so each boundary passed adds the two skipped labels. Frame 1800 becomes 1802, which splits
    // into minute 1, second 0, frame 2.
    for (int k = 0; k < 9; ++k)
        if (counted >= 1800 + 1798 * k) f += 2;
    frames = f % 30;
    seconds = (f / 30) % 60;
    minutes = tens + f / 1800;
    // In the last instant of an hour the 0.001 can lift the count to 17982, which becomes label
    // 18000 and so a tenth minute on top of 50; the carry turns that into the next hour.
    if (minutes > 59) {
        minutes -= 60;
        ++hours;
    }
    // Takes off a single day, so 30 hours shows as 6 and 50 hours as 26.
    if (hours > 23) hours -= 24;
}

size_t TimecodeText(const ProjektInfo* project, double rate, double x, uint32_t flags, int format, char* text,
                    size_t size) {
    // The order of these choices sets the priority: the project's format only fills in for 0,
    // TIME_HUNDREDTHS beats TIME_HMS, and an active synchronisation of type 2 to 6 beats both
    // flags.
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
    // Written as a negated comparison so that a NaN rate is caught as well as zero and negative
    // ones.
    if (!(rate > 0.0)) return Put(text, size, "00:00:00:00");
    const int32_t n = GetTimeUnitFrameRate(project, format);
    double m = 0.0;
    if (syncActive) {
        // Measures at the middle of the sample, so rounding errors at a frame's first sample do
        // not pull the result into the frame before.
        m = (x + 0.5) * 1000.0 / rate;
        if (format == TDF_SMPTE_2997) m = m * 0.999 + 0.1;
        // The offset is added after the 0.999 scaling; the parsers undo the two in the reverse
        // order, so keep both sides in step.
        if ((flags & TIME_RELATIVE) == 0) m += sync.startOffsetMs;
    } else {
        const int64_t whole = Trunc64(x);
        // The snapping works on 32-bit positions, so a larger one is held at the limit instead of
        // wrapping. The fraction of x has already been dropped here, unlike in the synchronised
        // branch.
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
    // Replaces all four fields, since the drop-frame labels are counted from the milliseconds and
    // not from the plain seconds split above.
    if (format == TDF_SMPTE_DROP) DropFrameLabels(m, hours, minutes, seconds, frames);
    if (format == TDF_HMS) return Put(text, size, "%02lld:%02lld:%02lld", LL(hours), LL(minutes), LL(seconds));
    const bool wide = n >= 1000;
    // Hours above 9 force the long form whatever the flags say. Below that, TIME_SHORTEST cancels
    // TIME_FULL, hours appear only from 1 on, and minutes disappear only at zero with
    // TIME_SHORTEST.
    if (hours > 9 || ((flags & TIME_FULL) != 0 && (flags & TIME_SHORTEST) == 0))
        return Put(text, size, wide ? "%02lld:%02lld:%02lld:%03lld" : "%02lld:%02lld:%02lld:%02lld", LL(hours),
                   LL(minutes), LL(seconds), LL(frames));
    if (hours >= 1)
        return Put(text, size, wide ? "%01lld:%02lld:%02lld:%03lld" : "%01lld:%02lld:%02lld:%02lld", LL(hours),
                   LL(minutes), LL(seconds), LL(frames));
    if (minutes <= 0 && (flags & TIME_SHORTEST) != 0)
        return Put(text, size, wide ? "%02lld:%03lld" : "%02lld:%02lld", LL(seconds), LL(frames));
    return Put(text, size, wide ? "%02lld:%02lld:%03lld" : "%02lld:%02lld:%02lld", LL(minutes), LL(seconds),
               LL(frames));
}

// Milliseconds of a time code text (format already resolved), the fields
// read from the right starting with the given one (0 frames, 1 seconds).
double TimecodeMs(const ProjektInfo* project, std::string_view text, int format, int first) {
    const double n = GetTimeUnitFrameRate(project, format);
    int64_t fields[kMaxTimecodeFields] = {};
    // Writing from fields + first leaves lower fields at zero and lowers the maximum, so the array
    // cannot overrun. "1:30" is 1 minute 30 seconds (90000 ms) with first = 1, but 1 second 30
    // frames with first = 0, which is 2200 ms at 25 frames per second.
    const int count = ScanColonFields(text, true, fields + first, kMaxTimecodeFields - first);
    double m = 0.0;
    static constexpr double kFieldMs[] = {0.0, 1000.0, 60000.0, 3600000.0};
    for (int k = first; k < first + count; ++k)
        m += k == 0 ? static_cast<double>(fields[0]) * 1000.0 / n : static_cast<double>(fields[k]) * kFieldMs[k];
    return m;
}

// The start offset is taken off where the formatter adds it: while time
// code synchronisation is active.
double WithoutStartOffset(double m) {
    const TimecodeSync sync = ActiveTimecodeSync();
    return (sync.flags & kTimecodeSyncActiveMask) != 0 ? m - sync.startOffsetMs : m;
}

double Unscaled(double m, int format) {
    // The factor is 1 / 0.999 and takes back the 0.999 that TimecodeText applies for
    // TDF_SMPTE_2997: 1000 ms of text become about 1001.001 ms of real time.
    return format == TDF_SMPTE_DROP || format == TDF_SMPTE_2997 ? m * 1.001001001001001 : m;
}

int64_t TimecodePosition(const ProjektInfo* project, double rate, std::string_view text, uint32_t flags,
                         int format) {
    if (format == 0) format = project->pi_TimeDisplayFormat;
    if ((flags & TIME_HMS) != 0) format = TDF_HMS;
    // An hours:minutes:seconds text has no frames, so its last field already counts as seconds.
    double m = TimecodeMs(project, text, format, format == TDF_HMS ? 1 : 0);
    // Only the flag keeps the start offset in; TDF_HMS chosen through the format still has it
    // taken off.
    if ((flags & TIME_HMS) == 0) m = WithoutStartOffset(m);
    // Adding 0.5 before truncating rounds a non-negative result to the nearest sample.
    return Trunc64(rate * Unscaled(m, format) / 1000.0 + 0.5);
}

size_t BarsText(const ProjektInfo* project, int64_t position, bool zeroBased, int32_t sampleRate, char* text,
                size_t size) {
    if (position < 0) {
        // A sign needs room for itself and the terminator; a smaller buffer gets an empty text
        // instead of a lone character.
        if (text == nullptr || size < 2) return PutEmpty(text, size);
        // -INT64_MIN does not fit in 64 bits, so the largest positive value stands in for it. The
        // magnitude is never negative, so the call below recurses once at most.
        const int64_t magnitude = position == INT64_MIN ? INT64_MAX : -position;
        text[0] = '-';
        return 1 + BarsText(project, magnitude, zeroBased, sampleRate, text + 1, size - 1);
    }
    int64_t bar = 0;
    int64_t beat = 0;
    int64_t tick = 0;
    SamplesToBarBeatTickAt(position, BarsRate(project, sampleRate), BarsTempo(project), &bar, &beat, &tick,
                           zeroBased, BarsTicks(project), 4);
    return Put(text, size, "%03lld:%02lld:%03lld", LL(bar), LL(beat), LL(tick));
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
    // The scan gives ticks, beats and bars in that order; the count tells a missing field from a
    // zero one, which matters because beats and bars have the origin subtracted.
    const int count = ScanColonFields(text, false, fields, 3);
    double m = 0.0;
    if (count > 0) m += static_cast<double>(fields[0]) * 60000.0 / ticksPerBeat / tempo;
    const double origin = zeroBased ? 0.0 : 1.0;
    if (count > 1) m += (static_cast<double>(fields[1]) - origin) * 60000.0 / tempo * 4.0 / denominator;
    // A bar is numerator beats long. At 120 BPM, 4/4 and 44100 Hz, "002:01:000" counted from one
    // is one bar past the start: 4 × 500 ms = 2000 ms, or sample 88200.
    if (count > 2) m += numerator * (static_cast<double>(fields[2]) - origin) * 60000.0 / tempo * 4.0 / denominator;
    const int64_t position = Trunc64(rate * m / 1000.0 + 0.5);
    // Counted from one, a bar or beat of 0 lies before the start; such results are held at 0.
    return position < 0 ? 0 : position;
}

size_t CdText(double rate, int32_t position, char* text, size_t size) {
    if (!(rate > 0.0)) return Put(text, size, "00:00:00");
    const int64_t ms = Trunc64(position * 1000.0 / rate + 0.5);
    // CD time has 75 frames per second. Sample 66150 at 44100 Hz is 1500 ms and frame 112, 37
    // within its second, giving "00:01:37". There is no hours field, so minutes run on past 59.
    const int64_t frames = Trunc64(position * 75.0 / rate) % 75;
    return Put(text, size, "%02lld:%02lld:%02lld", LL((ms / 1000) / 60), LL((ms / 1000) % 60), LL(frames));
}

int64_t CdPosition(double rate, std::string_view text) {
    int64_t fields[4] = {};
    // The fourth field is accepted as hours although CdText writes only three.
    const int count = ScanColonFields(text, false, fields, 4);
    static constexpr double kFieldMs[] = {1000.0 / 75.0, 1000.0, 60000.0, 3600000.0};
    double m = 0.0;
    for (int k = 0; k < count; ++k) m += static_cast<double>(fields[k]) * kFieldMs[k];
    return Trunc64(rate * m / 1000.0 + 0.5);
}

size_t FeetText(double rate, int32_t position, int64_t perFoot, char* text, size_t size) {
    if (!(rate > 0.0)) return Put(text, size, "0+00");
    // The count runs at 15 frames per second, 0.015 per millisecond, rounded to the nearest. Ten
    // seconds are 150 frames, which at 40 per foot reads "3+30".
    const int64_t n = Trunc64(position * 1000.0 / rate * 0.015 + 0.5);
    const int64_t feet = n / perFoot;
    const int64_t frames = n % perFoot;
    if (feet < 1000) return Put(text, size, "%lld+%02lld", LL(feet), LL(frames));
    return Put(text, size, "%lld.%03lld+%02lld", LL(feet / 1000), LL(feet % 1000), LL(frames));
}

int64_t FeetPosition(double rate, std::string_view text, int64_t perFoot) {
    int64_t fields[3] = {};
    // The count returned is not needed, because fields not found stay zero. A thousands dot
    // separates like the '+', so the third field holds thousands of feet: "1.234+05" is 1234 feet
    // and 5 frames, while a bare "12" is 12 frames.
    ScanDigitFields(text, fields, 3);
    const double feet = static_cast<double>(fields[2]) * 1000.0 + static_cast<double>(fields[1]);
    const double ms = (feet * static_cast<double>(perFoot) + static_cast<double>(fields[0])) * 1000.0 / 15.0;
    return Trunc64(rate * ms / 1000.0);
}

size_t MillisecondsText(double rate, int32_t position, bool unitSuffix, char* text, size_t size) {
    // Multiplying by a double keeps a large position from overflowing 32 bits. A rate that is not
    // positive shows 0 instead of dividing by it.
    const int64_t ms = rate > 0.0 ? Trunc64(position * 1000.0 / rate + 0.5) : 0;
    return PutThousands(text, size, ms, 5, unitSuffix ? " ms" : "");
}

size_t VideoFramesText(double rate, double frameRate, int32_t position, char* text, size_t size) {
    const int64_t frames = rate > 0.0 ? Trunc64(position / rate * frameRate) : 0;
    return PutThousands(text, size, frames, 5, "");
}

bool IsTimecodeFormat(int format) {
    // The range test depends on the numeric order of the TDF_ constants; a new constant between
    // the two ends would count as a time code too.
    return format == TDF_SMPTE || format == TDF_SMPTE_MS || (format >= TDF_SMPTE_24 && format <= TDF_SMPTE_30) ||
           format == TDF_HMS || format == TDF_SMPTE_HUNDREDTHS;
}

// The frame rate the rate-only time code counts at: the current project's
// stored one, unrounded, else the default.
double CurrentFrameRate() { return TimeFrameRate(nullptr); }

}  // namespace

bool TimeFormatHasText(int format) {
    // Keep this list in step with the switch in FormatPositionTextAs: each format accepted here
    // has a branch there.
    return format == TDF_SAMPLES || format == TDF_MILLISECONDS || format == TDF_BARS_BEATS ||
           format == TDF_CD_MSF || format == TDF_FEET_FRAMES_40 || format == TDF_FEET_FRAMES_16 ||
           format == TDF_VIDEO_FRAMES || IsTimecodeFormat(format);
}

size_t FormatPositionTextAs(int format, const ProjektInfo* project, int32_t position, char* text, size_t size,
                            uint32_t flags, bool unitSuffix, int32_t sampleRate) {
    if (project == nullptr) return PutEmpty(text, size);
    const double rate = CallRate(project, sampleRate);
    if (IsTimecodeFormat(format)) return TimecodeText(project, rate, position, flags, format, text, size);
    switch (format) {
    // Four groups are enough for a 32-bit position, as in 2.147.483.647.
    case TDF_SAMPLES: return PutThousands(text, size, position, 4, "");
    case TDF_MILLISECONDS: return MillisecondsText(rate, position, unitSuffix, text, size);
    // For bars and beats TIME_RELATIVE means counting from zero. The raw sampleRate goes along
    // instead of rate, because BarsRate has a fallback of its own.
    case TDF_BARS_BEATS: return BarsText(project, position, (flags & TIME_RELATIVE) != 0, sampleRate, text, size);
    case TDF_CD_MSF: return CdText(rate, position, text, size);
    case TDF_FEET_FRAMES_40: return FeetText(rate, position, 40, text, size);
    case TDF_FEET_FRAMES_16: return FeetText(rate, position, 16, text, size);
    case TDF_VIDEO_FRAMES: return VideoFramesText(rate, TimeFrameRate(project), position, text, size);
    default: return PutEmpty(text, size);
    }
}

std::string FormatPositionTextAs(int format, const ProjektInfo* project, int32_t position, uint32_t flags,
                                 bool unitSuffix, int32_t sampleRate) {
    return AsString([&](char* text, size_t size) {
        return FormatPositionTextAs(format, project, position, text, size, flags, unitSuffix, sampleRate);
    });
}

size_t FormatPositionText(const ProjektInfo* project, int32_t position, char* text, size_t size, uint32_t flags,
                          bool unitSuffix) {
    if (project == nullptr) return PutEmpty(text, size);
    return FormatPositionTextAs(project->pi_TimeDisplayFormat, project, position, text, size, flags, unitSuffix);
}

std::string FormatPositionText(const ProjektInfo* project, int32_t position, uint32_t flags, bool unitSuffix) {
    return AsString([&](char* text, size_t size) {
        return FormatPositionText(project, position, text, size, flags, unitSuffix);
    });
}

int32_t ParsePositionTextAs(int format, const ProjektInfo* project, std::string_view text, uint32_t flags,
                            int32_t sampleRate) {
    if (project == nullptr) return 0;
    const double rate = CallRate(project, sampleRate);
    // The helpers work in 64 bits; Low32 then wraps a result too large for the return type instead
    // of clamping it.
    if (IsTimecodeFormat(format)) return Low32(TimecodePosition(project, rate, text, flags, format));
    switch (format) {
    case TDF_SAMPLES: return ParseSampleText(text);
    case TDF_MILLISECONDS: return Low32(Trunc64(static_cast<double>(ReadDigits(text)) * rate / 1000.0));
    case TDF_BARS_BEATS: return Low32(BarsPosition(project, text, (flags & TIME_RELATIVE) != 0, sampleRate));
    case TDF_CD_MSF: return Low32(CdPosition(rate, text));
    case TDF_FEET_FRAMES_40: return Low32(FeetPosition(rate, text, 40));
    case TDF_FEET_FRAMES_16: return Low32(FeetPosition(rate, text, 16));
    default: return 0;
    }
}

int32_t ParsePositionText(const ProjektInfo* project, std::string_view text, uint32_t flags) {
    if (project == nullptr) return 0;
    return ParsePositionTextAs(project->pi_TimeDisplayFormat, project, text, flags);
}

int32_t ParseSignedPositionText(const ProjektInfo* project, std::string_view text, uint32_t flags) {
    const bool negative = !text.empty() && text.front() == '-';
    // The sign is taken off before parsing, because the sample and millisecond readers skip it and
    // in a time code it would bind to the first field alone: "-1:10" in minutes and seconds would
    // give -50 seconds instead of -70.
    const int32_t magnitude = ParsePositionText(project, negative ? text.substr(1) : text, flags);
    // Negating as unsigned avoids a signed overflow when the magnitude is INT32_MIN.
    return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude)) : magnitude;
}

size_t FormatTimecodeEx(const ProjektInfo* project, double position, char* text, size_t size, uint32_t flags,
                        int format) {
    if (project == nullptr) return PutEmpty(text, size);
    // Takes the position as a double, so while synchronisation is active a fraction of a sample
    // still counts.
    return TimecodeText(project, project->pi_Periods, position, flags, format, text, size);
}

std::string FormatTimecodeEx(const ProjektInfo* project, double position, uint32_t flags, int format) {
    return AsString(
        [&](char* text, size_t size) { return FormatTimecodeEx(project, position, text, size, flags, format); });
}

size_t FormatTimecode(const ProjektInfo* project, int32_t position, char* text, size_t size, uint32_t flags,
                      int format) {
    return FormatTimecodeEx(project, position, text, size, flags, format);
}

std::string FormatTimecode(const ProjektInfo* project, int32_t position, uint32_t flags, int format) {
    return FormatTimecodeEx(project, position, flags, format);
}

std::string FormatTimecode(const ProjektInfo* project, double position) {
    if (project == nullptr) return {};
    const int shown = project->pi_TimeDisplayFormat;
    // TDF_HMS and the formats that are not time codes give way to TDF_SMPTE, so a frames field is
    // asked for.
    const int format = IsTimecodeFormat(shown) && shown != TDF_HMS ? shown : TDF_SMPTE;
    return FormatTimecodeEx(project, position, TIME_RELATIVE | TIME_FULL, format);
}

int64_t ParseTimecodeSamples(const ProjektInfo* project, std::string_view text, uint32_t flags, int format) {
    if (project == nullptr) return 0;
    return TimecodePosition(project, project->pi_Periods, text, flags, format);
}

double ParseTimecodeValue(const ProjektInfo* project, std::string_view text, bool relative, int format) {
    if (project == nullptr) return 0.0;
    if (format == 0) format = project->pi_TimeDisplayFormat;
    // The last field counts as frames for every format, TDF_HMS included, and the result keeps its
    // fraction of a sample.
    double m = TimecodeMs(project, text, format, 0);
    if (!relative) m = WithoutStartOffset(m);
    return project->pi_Periods * Unscaled(m, format) / 1000.0;
}

size_t FormatTimecodeAtRate(int32_t sampleRate, int32_t position, char* text, size_t size, bool relative) {
    if (sampleRate <= 0) return Put(text, size, "00:00:00:00");
    const TimecodeSync sync = ActiveTimecodeSync();
    // The half sample keeps the truncation of frames below from slipping back one at a frame's
    // first sample. At 48000 Hz and 25 frames per second, sample 72000 gives second 1, frame 12.
    double m = (position + 0.5) * 1000.0 / sampleRate;
    // Type 6 is the one TimecodeText maps to TDF_SMPTE_2997. Here it scales even while
    // synchronisation is inactive, and ParseTimecodeAtRate does the same.
    if (sync.smpteType == 6) m *= 0.999;
    if (!relative && (sync.flags & kTimecodeSyncActiveMask) != 0) m += sync.startOffsetMs;
    const double frameRate = CurrentFrameRate();
    const double s = m / 1000.0;
    const int64_t secs = Trunc64(s);
    const int64_t frames = Trunc64((s - static_cast<double>(secs)) * frameRate);
    return Put(text, size, frameRate == 1000.0 ? "%02lld:%02lld:%02lld:%03lld" : "%02lld:%02lld:%02lld:%02lld",
               LL(secs / 3600), LL((secs / 60) % 60), LL(secs % 60), LL(frames));
}

int64_t ParseTimecodeAtRate(int32_t sampleRate, std::string_view text, uint32_t flags) {
    const double frameRate = CurrentFrameRate();
    int64_t fields[kMaxTimecodeFields] = {};
    const int first = (flags & TIME_HMS) != 0 ? 1 : 0;
    const int count = ScanColonFields(text, true, fields + first, kMaxTimecodeFields - first);
    static constexpr double kFieldMs[] = {0.0, 1000.0, 60000.0, 3600000.0};
    double m = 0.0;
    for (int k = first; k < first + count; ++k)
        m += static_cast<double>(fields[k]) * (k == 0 ? 1000.0 / frameRate : kFieldMs[k]);
    if ((flags & TIME_HMS) == 0) m = WithoutStartOffset(m);
    // Follows the removal of the offset, because FormatTimecodeAtRate scales first and adds the
    // offset last.
    if (ActiveTimecodeSync().smpteType == 6) m *= 1.001001001001001;
    return Trunc64(sampleRate * m / 1000.0);
}

void SplitTimecode(const ProjektInfo* project, int32_t position, int32_t* hours, int32_t* minutes,
                   int32_t* seconds, int32_t* frames) {
    if (hours == nullptr || minutes == nullptr || seconds == nullptr || frames == nullptr) return;
    *hours = *minutes = *seconds = *frames = -1;
    if (project == nullptr || project->pi_Periods <= 0) return;
    // A project without a frame rate of its own is replaced by the current project; if there is
    // none, the text stays empty and the scan below fails.
    const ProjektInfo* counted = project->pi_FrameRate > 0.0 ? project : ProjectServices().GetCurrentPI();
    char text[kPositionTextSize] = "";
    // TIME_FULL is needed for the four fields the scan expects, since short forms leave out the
    // hours. A display format of TDF_HMS gives only three, so the results stay at -1.
    if (counted != nullptr) FormatTimecode(counted, position, text, sizeof text, TIME_FULL, 0);
    int32_t values[4];
    if (std::sscanf(text, "%d:%d:%d:%d", &values[0], &values[1], &values[2], &values[3]) != 4) return;
    *hours = values[0];
    *minutes = values[1];
    *seconds = values[2];
    *frames = values[3];
}

size_t FormatBarsBeatsTicks(const ProjektInfo* project, int64_t position, char* text, size_t size, bool zeroBased,
                            int32_t sampleRate) {
    return BarsText(project, position, zeroBased, sampleRate, text, size);
}

std::string FormatBarsBeatsTicks(const ProjektInfo* project, int64_t position, bool zeroBased, int32_t sampleRate) {
    return AsString([&](char* text, size_t size) {
        return BarsText(project, position, zeroBased, sampleRate, text, size);
    });
}

int64_t ParseBarsBeatsTicks(const ProjektInfo* project, std::string_view text, bool zeroBased, int32_t sampleRate) {
    return BarsPosition(project, text, zeroBased, sampleRate);
}

size_t FormatCdTime(const ProjektInfo* project, int32_t position, char* text, size_t size) {
    if (project == nullptr) return PutEmpty(text, size);
    return CdText(project->pi_Periods, position, text, size);
}

size_t FormatCdTimeAtRate(int32_t sampleRate, int32_t position, char* text, size_t size) {
    return CdText(sampleRate, position, text, size);
}

size_t FormatFeetFrames(const ProjektInfo* project, int32_t position, char* text, size_t size, bool sixteenPerFoot) {
    if (project == nullptr) return PutEmpty(text, size);
    return FeetText(project->pi_Periods, position, sixteenPerFoot ? 16 : 40, text, size);
}

size_t FormatMillisecondsText(const ProjektInfo* project, int32_t position, char* text, size_t size,
                              bool unitSuffix) {
    if (project == nullptr) return PutEmpty(text, size);
    return MillisecondsText(project->pi_Periods, position, unitSuffix, text, size);
}

size_t FormatVideoFramesText(const ProjektInfo* project, int32_t position, char* text, size_t size) {
    return VideoFramesText(TimeSampleRate(project), TimeFrameRate(project), position, text, size);
}

// Reads back what PutThousands writes: "1.234.567" gives 1234567. A minus sign is skipped, so
// signed input belongs to ParseSignedPositionText.
int32_t ParseSampleText(std::string_view text) { return static_cast<int32_t>(ReadDigits(text)); }

int64_t ParseMillisecondsTextAtRate(int32_t sampleRate, std::string_view text) {
    // Truncates to the sample at or before the given time, without rounding to the nearest.
    return Trunc64(static_cast<double>(ReadDigits(text)) * sampleRate * 0.001);
}

int64_t ParseMillisecondsText(const ProjektInfo* project, std::string_view text) {
    return project != nullptr ? ParseMillisecondsTextAtRate(project->pi_Periods, text) : 0;
}

int64_t ParseCdTime(const ProjektInfo* project, std::string_view text) {
    return project != nullptr ? CdPosition(project->pi_Periods, text) : 0;
}

int64_t ParseFeetFrames(const ProjektInfo* project, std::string_view text, bool sixteenPerFoot) {
    if (project == nullptr) return 1;
    return FeetPosition(project->pi_Periods, text, sixteenPerFoot ? 16 : 40);
}

std::string FormatClockTime(int32_t seconds, bool withHours) {
    if (seconds < 0) seconds = 0;
    char text[16];
    const int s = seconds % 60;
    const int m = (seconds / 60) % 60;
    // Hours wrap at a day: 90000 seconds show as "01:00:00". The form without hours is used only
    // below 3600 seconds, so 65 gives "01:05", or "00:01:05" with withHours.
    const int h = (seconds / 3600) % 24;
    if (withHours || seconds >= 3600)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", m, s);
    return text;
}
