// The conversions at the rates a user meets: 48000 samples a second at 25
// and at 30000/1001 frames a second, bars at 120 quarter notes a minute
// with 96 ticks a beat; the text forms written into short buffers; and a
// temporary sample rate that never reaches the project record while other
// threads read it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "model/arrangement/project_info.h"
#include "model/timecode/position_text.h"
#include "model/timecode/time_units.h"

namespace time_conversions_test {

// Runs the position formatters, parsers and unit conversions against results worked out by hand.
// The large table builds a new project for each row, so a row may change it, and the other tests
// make their own in the same way. Small helpers turn results into strings, which lets texts,
// numbers and split fields share one table. The tests set neither time code synchronisation nor
// project services and expect both to be unset, so that the default of 25 frames and no start
// offset hold.
constexpr double kNtsc = 30000.0 / 1001.0;

// Returned by value, so a caller can alter its project without touching another test's.
ProjektInfo Project(double frameRate) {
    ProjektInfo project{};
    project.pi_Periods = 48000;
    project.pi_FrameRate = frameRate;
    project.pi_BPM = 120.0;
    project.pi_TickResolution = 96;
    project.pi_BarMeasures[0] = 4;
    project.pi_BarMeasures[1] = 4;
    project.pi_TimeDisplayFormat = TDF_SMPTE;
    return project;
}

int32_t At(double seconds) { return static_cast<int32_t>(seconds * 48000.0); }

// Gives the buffer forms the size that the header promises is enough. The array is left
// uninitialised on purpose of the check: strlen matches the returned length only if the writer has
// set the terminator, even for an empty text.
std::string Buffer(const std::function<size_t(char*, size_t)>& write) {
    char text[kPositionTextSize];
    const size_t n = write(text, sizeof text);
    EXPECT_EQ(n, std::strlen(text));
    return text;
}

std::string Split(const ProjektInfo* project, int32_t position) {
    int32_t h = 0;
    int32_t m = 0;
    int32_t s = 0;
    int32_t f = 0;
    // The outputs start at 0, so a result of -1 shows that the call wrote the field and did not
    // just leave it.
    SplitTimecode(project, position, &h, &m, &s, &f);
    return std::to_string(h) + " " + std::to_string(m) + " " + std::to_string(s) + " " + std::to_string(f);
}

// Each row runs on a fresh project of 48000 samples a second at its frame
// rate, shown in format 3, without time code synchronisation.
TEST(TimeConversions, EdgeCases) {
    using Text = std::function<std::string(ProjektInfo&)>;
    // The project is passed by non-const reference because some rows change its rate or format
    // before the call.
    struct Row {
        const char* what;
        double frameRate;
        Text got;
        const char* want;
    };
    // The returned function runs later, in the loop, when these parameters are gone. It must
    // therefore capture them by value; references would dangle.
    const auto timecode = [](double seconds, uint32_t flags, int format = 0) -> Text {
        return [=](ProjektInfo& p) { return FormatTimecode(&p, At(seconds), flags, format); };
    };
    const auto as = [](int format, int32_t position, uint32_t flags = 0) -> Text {
        return [=](ProjektInfo& p) { return FormatPositionTextAs(format, &p, position, flags, false); };
    };
    const auto parse = [](std::function<int64_t(ProjektInfo&)> read) -> Text {
        return [=](ProjektInfo& p) { return std::to_string(read(p)); };
    };
    // In the reading rows a frame is 1920 samples: "5" is 9600, "1:2" is 48000 + 3840 = 51840, and
    // "x:y:2" keeps only its two frames, 3840. In "7:0:0:1:0" the four fields from the right give
    // one second and the 7 is ignored. Bars use 24000 samples a beat and 250 a tick.
    const Row rows[] = {
        {"3661.5 s", 25, timecode(3661.5, 0), "1:01:01:12"},
        {"39600 s", 25, timecode(39600, 0), "11:00:00:00"},
        {"1.5 s", 25, timecode(1.5, 0), "00:01:12"},
        {"1.5 s, all fields", 25, timecode(1.5, TIME_FULL), "00:00:01:12"},
        {"1.5 s, shortest", 25, timecode(1.5, TIME_SHORTEST), "01:12"},
        {"1.5 s, h:m:s", 25, timecode(1.5, TIME_HMS), "00:00:01"},
        {"milliseconds field", 25, timecode(1.5, 0, TDF_SMPTE_MS), "00:01:500"},
        {"hundredths field", 25, timecode(1.25, 0, TDF_SMPTE_HUNDREDTHS), "00:01:25"},
        {"29.97 non-drop", kNtsc, timecode(1.0, 0, TDF_SMPTE_2997), "00:00:29"},
        {"29.97 counted as 30", kNtsc, timecode(1.0, 0, TDF_SMPTE), "00:01:00"},
        {"drop 59.9 s", 25, timecode(59.9, TIME_FULL, TDF_SMPTE_DROP), "00:00:59:25"},
        {"drop 60 s", 25, timecode(60.0, TIME_FULL, TDF_SMPTE_DROP), "00:00:59:28"},
        {"drop 60.06 s", 25, timecode(60.06, TIME_FULL, TDF_SMPTE_DROP), "00:00:59:29"},
        {"drop 60.1 s skips 00 and 01", 25, timecode(60.1, TIME_FULL, TDF_SMPTE_DROP), "00:01:00:03"},
        {"drop 600 s", 25, timecode(600, TIME_FULL, TDF_SMPTE_DROP), "00:10:00:00"},
        {"drop 660 s", kNtsc, timecode(660, TIME_FULL, TDF_SMPTE_DROP), "00:10:59:28"},
        {"rate 0", 25, [](ProjektInfo& p) { p.pi_Periods = 0; return FormatTimecode(&p, 48000, 0, 0); },
         "00:00:00:00"},
        {"bars at 0", 25, as(TDF_BARS_BEATS, 0), "001:01:000"},
        {"bars 24000", 25, as(TDF_BARS_BEATS, 24000), "001:02:000"},
        {"bars 96000", 25, as(TDF_BARS_BEATS, 96000), "002:01:000"},
        {"bars 125", 25, as(TDF_BARS_BEATS, 125), "001:01:001"},
        {"bars zero-based", 25, as(TDF_BARS_BEATS, 96000, TIME_RELATIVE), "001:00:000"},
        {"bars negative", 25, as(TDF_BARS_BEATS, -24000), "-001:02:000"},
        {"CD 1.5 s", 25, as(TDF_CD_MSF, At(1.5)), "00:01:37"},
        {"CD 61.5 s", 25, as(TDF_CD_MSF, At(61.5)), "01:01:37"},
        {"feet 16, 1 s", 25, as(TDF_FEET_FRAMES_16, At(1)), "0+15"},
        {"feet 40, 1 s", 25, as(TDF_FEET_FRAMES_40, At(1)), "0+15"},
        {"feet 16, 100 s", 25, as(TDF_FEET_FRAMES_16, At(100)), "93+12"},
        {"feet 40, 100 s", 25, as(TDF_FEET_FRAMES_40, At(100)), "37+20"},
        {"feet 16, 1200 s", 25, as(TDF_FEET_FRAMES_16, At(1200)), "1.125+00"},
        {"samples", 25, as(TDF_SAMPLES, 1234567), "1.234.567"},
        {"samples 999", 25, as(TDF_SAMPLES, 999), "999"},
        {"samples 1000", 25, as(TDF_SAMPLES, 1000), "1.000"},
        {"read dots", 25, parse([](ProjektInfo&) { return ParseSampleText("1.234.567"); }), "1234567"},
        {"read sign passed over", 25, parse([](ProjektInfo&) { return ParseSampleText("-5"); }), "5"},
        {"read signed", 25,
         parse([](ProjektInfo& p) {
             // The signed reader uses the project's format, so samples must be selected first. The
             // digits read as 5 whatever the sign, and the leading '-' then negates them.
             p.pi_TimeDisplayFormat = TDF_SAMPLES;
             return ParseSignedPositionText(&p, "-5", 0);
         }),
         "-5"},
        {"read one field: frames", 25, parse([](ProjektInfo& p) { return ParsePositionText(&p, "5", 0); }), "9600"},
        {"read seconds:frames", 25, parse([](ProjektInfo& p) { return ParsePositionText(&p, "1:2", 0); }), "51840"},
        {"read final ':'", 25, parse([](ProjektInfo& p) { return ParsePositionText(&p, "1:2:", 0); }), "51840"},
        {"read missing fields", 25, parse([](ProjektInfo& p) { return ParsePositionText(&p, "", 0); }), "0"},
        {"read non-numeric field", 25, parse([](ProjektInfo& p) { return ParsePositionText(&p, "x:y:2", 0); }),
         "3840"},
        {"read extra fields", 25,
         parse([](ProjektInfo& p) { return ParsePositionText(&p, "7:0:0:1:0", 0); }), "48000"},
        {"split", 25, [](ProjektInfo& p) { return Split(&p, At(3661.5)); }, "1 1 1 12"},
        {"split h:m:s format", 25,
         [](ProjektInfo& p) {
             // Hours:minutes:seconds has three fields and no frames to split off, hence -1 in all
             // four outputs.
             p.pi_TimeDisplayFormat = TDF_HMS;
             return Split(&p, At(3661.5));
         },
         "-1 -1 -1 -1"},
        {"split rate 0", 25,
         [](ProjektInfo& p) {
             p.pi_Periods = 0;
             return Split(&p, At(1));
         },
         "-1 -1 -1 -1"},
        {"split null project", 25, [](ProjektInfo&) { return Split(nullptr, 0); }, "-1 -1 -1 -1"},
    };
    for (const Row& row : rows) {
        // Built inside the loop, so a rate set to 0 in one row does not reach the next.
        ProjektInfo project = Project(row.frameRate);
        EXPECT_EQ(row.got(project), row.want) << row.what;
    }
}

// The project's own format writes and reads as the given-format forms do,
// with the same flags: bars stay counted from 1 under TIME_FULL.
TEST(TimeConversions, TheProjectsFormatTakesTheFlagsAsTheGivenFormatDoes) {
    ProjektInfo project = Project(25);
    project.pi_TimeDisplayFormat = TDF_BARS_BEATS;
    // 96000 samples are one full bar, so the position is the start of bar 2. TIME_FULL leaves the
    // count starting at 1; only TIME_RELATIVE makes it start at 0.
    EXPECT_EQ(FormatPositionText(&project, 96000, TIME_FULL, false), "002:01:000");
    EXPECT_EQ(FormatPositionText(&project, 96000, TIME_RELATIVE, false), "001:00:000");
    EXPECT_EQ(ParsePositionText(&project, "002:01:000", TIME_FULL), 96000);
    project.pi_TimeDisplayFormat = TDF_SMPTE_HUNDREDTHS;
    EXPECT_EQ(FormatPositionText(&project, At(1.25), 0, false), "00:01:25");
    EXPECT_EQ(ParsePositionText(&project, "00:01:25", 0), At(1.25));
}

TEST(TimeConversions, UnassignedFormatsAndNullProjectsGiveNothing) {
    ProjektInfo project = Project(25);
    for (int format : {4, 5, 8, 17}) {
        project.pi_TimeDisplayFormat = format;
        EXPECT_EQ(FormatPositionText(&project, 48000, 0, true), "") << format;
        EXPECT_EQ(ParsePositionText(&project, "00:00:01:00", 0), 0) << format;
        // The buffer form has to agree with the string form: length 0 and a terminator in place.
        EXPECT_EQ(Buffer([&](char* t, size_t n) { return FormatPositionText(&project, 48000, t, n, 0, true); }), "");
    }
    project.pi_TimeDisplayFormat = TDF_VIDEO_FRAMES;
    EXPECT_EQ(FormatPositionText(&project, 48000 * 60, 0, false), "1.500");
    EXPECT_EQ(ParsePositionText(&project, "1.500", 0), 0) << "frame counts have no parser";

    EXPECT_EQ(FormatPositionText(nullptr, 48000, 0, true), "");
    EXPECT_EQ(FormatTimecode(nullptr, 48000, 0, 0), "");
    EXPECT_EQ(ParsePositionText(nullptr, "1:00", 0), 0);
    EXPECT_EQ(ParseFeetFrames(nullptr, "1+00", true), 1) << "a millisecond is one sample without a project";
    EXPECT_EQ(ParseCdTime(nullptr, "01:00:00"), 0);
    EXPECT_EQ(Buffer([](char* t, size_t n) { return FormatCdTime(nullptr, 48000, t, n); }), "");
    // 7 is neither a valid hour for position 0 nor the error value -1, so a stray write would
    // show.
    int32_t h = 7;
    SplitTimecode(&project, 0, &h, nullptr, nullptr, nullptr);
    EXPECT_EQ(h, 7) << "nothing is written when an output is missing";
}

TEST(TimeConversions, TheOtherReadersAndWriters) {
    ProjektInfo project = Project(25);
    EXPECT_EQ(Buffer([&](char* t, size_t n) { return FormatMillisecondsText(&project, 72000, t, n, true); }),
              "1.500 ms");
    EXPECT_EQ(Buffer([&](char* t, size_t n) { return FormatVideoFramesText(&project, 48000 * 60, t, n); }),
              "1.500");
    // 66150 samples are 1.5 s, or 112.5 CD frames: one second and 37 whole frames.
    EXPECT_EQ(Buffer([](char* t, size_t n) { return FormatCdTimeAtRate(44100, 44100 * 3 / 2, t, n); }),
              "00:01:37");
    EXPECT_EQ(Buffer([](char* t, size_t n) { return FormatCdTimeAtRate(0, 44100, t, n); }), "00:00:00");
    EXPECT_EQ(Buffer([&](char* t, size_t n) { return FormatFeetFrames(&project, At(100), t, n, false); }), "37+20");
    EXPECT_EQ(ParseMillisecondsText(&project, "1.500 ms"), 72000);
    EXPECT_EQ(ParseMillisecondsTextAtRate(44100, "1000"), 44100);
    EXPECT_EQ(ParseCdTime(&project, "00:01:37"), 71680);  // a CD frame is 640 samples
    // 93 * 16 + 12 = 1500 frames, at 15 a second 100 s. The dot in the next text separates
    // thousands of feet.
    EXPECT_EQ(ParseFeetFrames(&project, "93+12", true), At(100));
    EXPECT_EQ(ParseFeetFrames(&project, "1.125+00", true), At(1200));

    // The unrounded reader and the rate-only pair (frames at the 25 of the
    // default frame rate, no current project here).
    EXPECT_DOUBLE_EQ(ParseTimecodeValue(&project, "1:12", true, 0), 71040.0);
    // Even in an hours:minutes:seconds format this reader takes the last field as frames, so
    // "1:2:0" is 62 seconds and no frames.
    EXPECT_DOUBLE_EQ(ParseTimecodeValue(&project, "1:2:0", true, TDF_HMS), 48000 * 62);
    EXPECT_EQ(Buffer([](char* t, size_t n) { return FormatTimecodeAtRate(48000, At(3661.5), t, n, true); }),
              "01:01:01:12");
    EXPECT_EQ(Buffer([](char* t, size_t n) { return FormatTimecodeAtRate(0, 48000, t, n, false); }), "00:00:00:00");
    // 3661 * 48000 + 12 * 1920 = 175751040. That is 960 samples short of 3661.5 s, the half frame
    // which the text cannot show.
    EXPECT_EQ(ParseTimecodeAtRate(48000, "01:01:01:12", 0), 175751040);
    EXPECT_EQ(ParseTimecodeAtRate(48000, "1:01:01", TIME_HMS), At(3661));

    // An hour field appears from 3600 s on even when not asked for. 90061 s is 25 h 1 min 1 s, and
    // the hours wrap at 24 to 01.
    const struct {
        int32_t seconds;
        bool withHours;
        const char* text;
    } clock[] = {{0, false, "00:00"}, {59, false, "00:59"}, {61, true, "00:01:01"}, {3600, false, "01:00:00"},
                 {90061, false, "01:01:01"}, {-5, false, "00:00"}};
    for (const auto& c : clock) EXPECT_EQ(FormatClockTime(c.seconds, c.withHours), c.text) << c.seconds;
}

// A buffer too short for the text gets as much as fits, terminated; a
// buffer of no size gets nothing at all.
TEST(TimeConversions, TextsAreCutToTheCallersBuffer) {
    ProjektInfo project = Project(25);
    char text[6];
    // Filled with a visible character, so the terminator must come from the formatter.
    std::memset(text, 'x', sizeof text);
    // The full text is "00:00:01:12"; five characters and the terminator fill the six bytes.
    EXPECT_EQ(FormatTimecode(&project, At(1.5), text, 6, TIME_FULL, 0), 5u);
    EXPECT_STREQ(text, "00:00");
    EXPECT_EQ(FormatPositionTextAs(TDF_BARS_BEATS, &project, -24000, text, 2, 0, false), 1u);
    EXPECT_STREQ(text, "-");
    // With size 0 not even a terminator may be written. The next check depends on the '-' left by
    // the call before this one.
    EXPECT_EQ(FormatPositionTextAs(TDF_SAMPLES, &project, 1234567, text, 0, 0, false), 0u);
    EXPECT_EQ(text[0], '-') << "a buffer of no size is left alone";
    EXPECT_EQ(FormatPositionTextAs(TDF_SAMPLES, &project, 1234567, nullptr, 10, 0, false), 0u);
    // The longest texts fit the size every caller may use.
    for (int format = 1; format <= 20; ++format) {
        // The extremes give the longest texts, and the magnitude of INT32_MIN does not fit 32
        // bits. A rate of 0 means the project's own; at rate 1 the position counts seconds.
        for (int32_t position : {INT32_MIN, -1, INT32_MAX}) {
            for (int32_t rate : {0, 1, 48000}) {
                char full[kPositionTextSize];
                const size_t n = FormatPositionTextAs(format, &project, position, full, sizeof full, TIME_FULL, true,
                                                      rate);
                // A length of sizeof full - 1 could also be a text cut to fit, so only a shorter
                // one proves that it is complete.
                EXPECT_LT(n, sizeof full - 1) << format << " at " << position << " and " << rate;
            }
        }
    }
}

TEST(TimeConversions, UnitConversionsAndTheirDefaults) {
    ProjektInfo project = Project(25);
    // A frame at this rate is 1601.6 samples, and 30 of them are 48048.
    EXPECT_DOUBLE_EQ(FramesToSamplesAtRate(48000, kNtsc, 30), 48048);
    EXPECT_DOUBLE_EQ(SamplesToFramesAtRate(48000, 25, 96000), 50);
    // 0.5001 * 1920 = 960.192, taken up to the next whole sample.
    EXPECT_EQ(FramesToSamplesRoundedUp(&project, 0.5001), 961);
    // 1919 samples are just under one frame. The last argument is added before the fraction is
    // cut: with 0.0 the result stays 0, with 0.5 it becomes 1.
    EXPECT_EQ(SamplesToFramesRounded(&project, 1919, 0.0), 0);
    EXPECT_EQ(SamplesToFramesRounded(&project, 1919, 0.5), 1);
    EXPECT_DOUBLE_EQ(MillisecondsToFrames(&project, 1000), 25);
    EXPECT_EQ(MillisecondsToFramesFloor(&project, 79.9), 1);
    EXPECT_DOUBLE_EQ(MillisecondsToSamplesOrZero(&project, 1.5), 72);
    EXPECT_DOUBLE_EQ(MillisecondsToSamplesOrZero(nullptr, 1.5), 0);
    EXPECT_DOUBLE_EQ(SamplesToMilliseconds(&project, 72), 1.5);
    EXPECT_DOUBLE_EQ(SamplesToMilliseconds(nullptr, 72), 0);
    EXPECT_DOUBLE_EQ(FrameDurationMs(25), 40);
    EXPECT_DOUBLE_EQ(FrameDurationMs(0), 40);

    EXPECT_DOUBLE_EQ(SamplesPerBeat(120, 48000), 24000);
    EXPECT_DOUBLE_EQ(SamplesPerBeat(0, 48000), 24000);
    EXPECT_DOUBLE_EQ(SamplesToBeats(36000, 120, 48000), 1.5);
    EXPECT_DOUBLE_EQ(BeatsToSamples(1.5, 120, 48000), 36000);
    EXPECT_DOUBLE_EQ(BarsToSamplesAt(2, 1.5, 48000, 0), 192000) << "tempo below 2 and no metre: 120 and 4";
    EXPECT_DOUBLE_EQ(SamplesToBars(192000, 120, 48000, 4), 2);
    // A bar of three beats is 3 * 24000 samples; without a project it is four beats, 96000.
    project.pi_BarMeasures[0] = 3;
    EXPECT_DOUBLE_EQ(ProjectBarsToSamples(&project, 1), 72000);
    EXPECT_DOUBLE_EQ(ProjectBarsToSamples(nullptr, 1), 96000);

    int64_t bar = 0;
    int64_t tick = 0;
    // The beat output may be null when it is not wanted. 96125 samples are one bar and half a
    // tick, which rounds up to tick 1.
    SamplesToBarBeatTickAt(96000 + 125, 48000, 120, &bar, nullptr, &tick, false, 96, 4);
    EXPECT_EQ(bar, 2);
    EXPECT_EQ(tick, 1);
    const BarBeatTick at = GetBarBeatTick(&project, 24000, true);
    EXPECT_EQ(at.bar, 0);
    EXPECT_EQ(at.beat, 1);
    EXPECT_EQ(at.tick, 0);
    EXPECT_EQ(at.reserved, 0);
    project.pi_BarMeasures[1] = 0;
    EXPECT_EQ(EnsureProjectMetre(&project), 0) << "only a loaded arrangement's metre is mended";
    EXPECT_EQ(project.pi_BarMeasures[1], 0);
}

// The formatters and parsers run on the user-interface thread with a
// temporary rate while the audio thread reads the project's rate: the
// reader only ever sees the project's own.
TEST(TimeConversionsThreads, ATemporaryRateNeverReachesTheProject) {
    ProjektInfo project = Project(25);
    std::atomic<bool> done{false};
    std::atomic<int> foreign{0};
    std::thread reader([&] {
        // Reads the rate for as long as the main thread formats and parses. A foreign value is
        // seen only if a read falls in the moment it is there, hence the many calls below.
        while (!done.load(std::memory_order_acquire))
            if (std::atomic_ref<int32_t>(project.pi_Periods).load(std::memory_order_relaxed) != 48000) ++foreign;
    });
    char text[kPositionTextSize];
    for (int i = 0; i < 2000; ++i) {
        for (int format = 1; format <= 20; ++format) {
            // 44100 differs from the project's 48000, so a temporary rate stored in the project,
            // even briefly, could be told apart by the reader.
            FormatPositionTextAs(format, &project, i * 997, text, sizeof text, TIME_FULL, true, 44100);
            ParsePositionTextAs(format, &project, text, TIME_FULL, 44100);
        }
    }
    // Has to come before join, or the reader would loop for ever. The join in turn must finish
    // before the count is checked and the locals it reads go away.
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_EQ(foreign.load(), 0);
}

}  // namespace time_conversions_test
