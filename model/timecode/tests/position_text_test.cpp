// Positions as texts and back, on a project of 48000 samples and 25 frames
// per second at 120 quarter notes a minute with 96 ticks a beat.

#include "model/timecode/position_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace position_text_test {

// Runs tables of positions and texts through the formatters and parsers, mostly on one small
// project that the fixture sets up anew for each test, so a test may change its fields freely.
// Time code synchronisation and the project services live outside the project and would carry over
// between tests. The fixture therefore clears the synchronisation before and after each test, and
// the TimeUnits tests, which run without the fixture, set the services back to null themselves.
class PositionText : public ::testing::Test {
protected:
    void SetUp() override {
        // These values make the units whole: a frame is 48000 / 25 = 1920 samples, a beat 48000 *
        // 60 / 120 = 24000 and a tick 24000 / 96 = 250.
        project_.pi_Periods = 48000;
        project_.pi_FrameRate = 25.0;
        project_.pi_BPM = 120.0;
        project_.pi_TickResolution = 96;
        project_.pi_BarMeasures[0] = 4;
        project_.pi_BarMeasures[1] = 4;
        project_.pi_TimeDisplayFormat = TDF_SMPTE;
        SetActiveTimecodeSync({});
    }
    void TearDown() override { SetActiveTimecodeSync({}); }

    // Truncates toward zero. The result must fit 32 bits, which at 48000 allows about 44739
    // seconds.
    int32_t Seconds(double s) const { return static_cast<int32_t>(s * project_.pi_Periods); }
    std::string Timecode(double seconds, uint32_t flags, int format = 0) const {
        return FormatTimecodeEx(&project_, Seconds(seconds), flags, format);
    }

    ProjektInfo project_{};
};

TEST_F(PositionText, TimecodeFormsFollowTheFlagsAndTheFormat) {
    struct Case {
        double seconds;
        uint32_t flags;
        int format;
        const char* text;
    };
    // 1.5 s is 37.5 frames: one second and 12 whole frames, the half cut off. Without flags a zero
    // hour field is left out. TIME_SHORTEST beats TIME_FULL under a minute, and hundredths beat
    // TIME_HMS, so 1.25 s ends in 25.
    const Case cases[] = {
        {3661.5, 0, 0, "1:01:01:12"},
        {39600.0, 0, 0, "11:00:00:00"},
        {1.5, 0, 0, "00:01:12"},
        {1.5, TIME_FULL, 0, "00:00:01:12"},
        {1.5, TIME_SHORTEST, 0, "01:12"},
        {1.5, TIME_FULL | TIME_SHORTEST, 0, "01:12"},
        {1.5, TIME_HMS, 0, "00:00:01"},
        {1.25, TIME_HMS | TIME_HUNDREDTHS, 0, "00:01:25"},
        {1.5, 0, TDF_SMPTE_MS, "00:01:500"},
        {1.25, 0, TDF_SMPTE_HUNDREDTHS, "00:01:25"},
        {1.5, TIME_FULL, TDF_SMPTE_MS, "00:00:01:500"},
        {7384.0, 0, TDF_HMS, "02:03:04"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Timecode(c.seconds, c.flags, c.format), c.text) << c.seconds << " s, flags " << c.flags;
}

// A length as a time code: all four fields; formats that show no frames
// (samples, hours:minutes:seconds) fall back to frames at the project's rate.
TEST_F(PositionText, FormatTimecodeAlwaysShowsHoursMinutesSecondsAndFrames) {
    const struct {
        int shown;
        const char* text;
    } cases[] = {{TDF_SMPTE, "00:00:04:12"}, {TDF_SAMPLES, "00:00:04:12"}, {TDF_HMS, "00:00:04:12"},
                 {TDF_SMPTE_MS, "00:00:04:500"}, {TDF_SMPTE_HUNDREDTHS, "00:00:04:50"}};
    for (const auto& c : cases) {
        // This overload takes no format argument, so the format shown must be set in the project.
        // 4.5 s is 4 seconds and 12.5 frames, cut to 12.
        project_.pi_TimeDisplayFormat = c.shown;
        EXPECT_EQ(FormatTimecode(&project_, Seconds(4.5)), c.text) << "format " << c.shown;
    }
    EXPECT_EQ(FormatTimecode(nullptr, 100.0), "");
}

TEST_F(PositionText, TwentyNineNinetySevenCountsThirtyLabelsAndDropsTwoAMinute) {
    // A frame now lasts 48000 * 1001 / 30000 = 1601.6 samples, so one second holds 29 whole
    // frames. Plain SMPTE labels 30 to the second instead and reaches exactly one second.
    project_.pi_FrameRate = 30000.0 / 1001.0;
    EXPECT_EQ(Timecode(1.0, 0, TDF_SMPTE_2997), "00:00:29");
    EXPECT_EQ(Timecode(1.0, 0, TDF_SMPTE), "00:01:00");
    project_.pi_FrameRate = 25.0;
    // 60.1 s holds 1801 whole frames. Frame 1800 opens minute one as label 02, so 1801 is 03. The
    // tenth minute skips no labels: of the 19780 frames in 660 s the first ten minutes take 17982,
    // and the other 1798 are 59 seconds and 28 frames.
    const std::pair<double, const char*> drop[] = {
        {59.9, "00:00:59:25"}, {60.0, "00:00:59:28"}, {60.06, "00:00:59:29"},
        {60.1, "00:01:00:03"}, {600.0, "00:10:00:00"}, {660.0, "00:10:59:28"},
    };
    for (const auto& [seconds, text] : drop) EXPECT_EQ(Timecode(seconds, TIME_FULL, TDF_SMPTE_DROP), text) << seconds;
}

TEST_F(PositionText, ActiveSynchronisationChoosesTheFormatAndAddsTheOffset) {
    // The fields are the flags, whose bit 0x1 means active, the type, and the start offset in
    // milliseconds. The 10000 here turns 1 s into 11 s unless the text is relative.
    SetActiveTimecodeSync({0x1, 4, 10000});
    EXPECT_EQ(Timecode(1.0, TIME_FULL, TDF_SMPTE_30), "00:00:11:00");          // type 4 counts 25
    EXPECT_EQ(Timecode(1.0, TIME_FULL | TIME_RELATIVE, TDF_SMPTE_30), "00:00:01:00");
    // Parsing takes the offset off again, 11 - 10 = 1 s; with TIME_HMS, in the next check, it
    // stays in.
    EXPECT_EQ(ParseTimecodeSamples(&project_, "00:00:11:00", 0, TDF_SMPTE_25), Seconds(1.0));
    EXPECT_EQ(ParseTimecodeSamples(&project_, "00:00:11", TIME_HMS, 0), Seconds(11.0));
    SetActiveTimecodeSync({0x0, 4, 10000});  // not active: neither added nor taken off
    EXPECT_EQ(Timecode(1.0, TIME_FULL, TDF_SMPTE_30), "00:00:01:00");
    EXPECT_EQ(ParseTimecodeSamples(&project_, "00:00:01:00", 0, TDF_SMPTE_30), Seconds(1.0));
}

TEST_F(PositionText, TimecodeFieldsAreReadFromTheRight) {
    struct Case {
        const char* text;
        uint32_t flags;
        int format;
        int64_t samples;
    };
    // A field's weight depends on its distance from the right end: "1:02:03:04" is 3600 + 120 + 3
    // = 3723 seconds and 4 frames of 1920 samples. In the millisecond format "1:500" is 1.5 s,
    // 72000 samples.
    const Case cases[] = {
        {"5", 0, 0, 5 * 1920},
        {"1:2", 0, 0, 48000 + 2 * 1920},
        {"1:2:", 0, 0, 48000 + 2 * 1920},        // a final ':' changes nothing
        {"1:02:03:04", 0, 0, (3723 * 25 + 4) * 1920LL},
        {"9:1:02:03:04", 0, 0, (3723 * 25 + 4) * 1920LL},  // further fields are ignored
        {"x:2", 0, 0, 2 * 1920},                 // a field without a number is 0
        {"1:2", TIME_HMS, 0, 62 * 48000},        // hours:minutes:seconds start at the seconds
        {"1:500", 0, TDF_SMPTE_MS, 72000},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTimecodeSamples(&project_, c.text, c.flags, c.format), c.samples) << '"' << c.text << '"';
}

TEST_F(PositionText, BarsBeatsAndTicks) {
    // 125 samples are half a tick and round up to 1. The negative row formats the magnitude 24000
    // and puts the sign in front. Zero-based texts lower bar and beat by one, not the ticks.
    const std::tuple<int64_t, bool, const char*> cases[] = {
        {0, false, "001:01:000"},     {24000, false, "001:02:000"}, {96000, false, "002:01:000"},
        {125, false, "001:01:001"},   {96000, true, "001:00:000"},  {-24000, false, "-001:02:000"},
        {95999, false, "002:01:000"},  // ticks rounded up into the next bar
    };
    for (const auto& [position, zeroBased, text] : cases)
        EXPECT_EQ(FormatBarsBeatsTicks(&project_, position, zeroBased), text) << position;
    EXPECT_EQ(ParseBarsBeatsTicks(&project_, "002:01:000", false), 96000);
    EXPECT_EQ(ParseBarsBeatsTicks(&project_, "001:00:000", true), 96000);
    EXPECT_EQ(ParseBarsBeatsTicks(&project_, "001:01:000", true), 120000);
    EXPECT_EQ(ParseBarsBeatsTicks(&project_, "000:01:000", false), 0) << "negative results become 0";
    // Must follow the checks above, which assume four beats. A bar now reads as 3 * 24000 samples,
    // whereas the formatter stays at four beats.
    project_.pi_BarMeasures[0] = 3;
    EXPECT_EQ(ParseBarsBeatsTicks(&project_, "002:01:000", false), 72000) << "the metre counts when reading";
    // Without a project: 44100 samples, tempo 120, 384 ticks, four beats.
    EXPECT_EQ(FormatBarsBeatsTicks(nullptr, 88200, false), "002:01:000");
    EXPECT_EQ(ParseBarsBeatsTicks(nullptr, "2:1:0", false), 88200);
    // At 22050 a bar is 44100 samples, so the same 88200 fill two bars and start the third.
    EXPECT_EQ(FormatBarsBeatsTicks(nullptr, 88200, false, 22050), "003:01:000") << "a temporary rate";
}

TEST_F(PositionText, CountsCdTimeAndFeet) {
    struct Case {
        int format;
        double seconds;
        const char* text;
    };
    // CD time has 75 frames a second: 1.5 s is 112.5, cut to one second and 37. Film has 15: 100 s
    // is 1500 frames, which is 93 * 16 + 12 or 37 * 40 + 20. Milliseconds round instead, so
    // 1234567.8 ends in 568.
    const Case cases[] = {
        {TDF_SAMPLES, 1234567.0 / 48000, "1.234.567"}, {TDF_SAMPLES, 999.0 / 48000, "999"},
        {TDF_SAMPLES, 1000.0 / 48000, "1.000"},        {TDF_MILLISECONDS, 1234.5678, "1.234.568"},
        {TDF_CD_MSF, 1.5, "00:01:37"},                 {TDF_CD_MSF, 61.5, "01:01:37"},
        {TDF_FEET_FRAMES_16, 1.0, "0+15"},             {TDF_FEET_FRAMES_40, 1.0, "0+15"},
        {TDF_FEET_FRAMES_16, 100.0, "93+12"},          {TDF_FEET_FRAMES_40, 100.0, "37+20"},
        {TDF_FEET_FRAMES_16, 1200.0, "1.125+00"},      {TDF_VIDEO_FRAMES, 60.0, "1.500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPositionTextAs(c.format, &project_, Seconds(c.seconds), 0, false), c.text) << c.format;
    EXPECT_EQ(FormatPositionTextAs(TDF_MILLISECONDS, &project_, 48000, 0, true), "1.000 ms");
    EXPECT_EQ(ParsePositionTextAs(TDF_SAMPLES, &project_, "1.234.567", 0), 1234567);
    EXPECT_EQ(ParsePositionTextAs(TDF_SAMPLES, &project_, "-5", 0), 5) << "signs are passed over";
    EXPECT_EQ(ParsePositionTextAs(TDF_MILLISECONDS, &project_, "1.500 ms", 0), 72000);
    EXPECT_EQ(ParsePositionTextAs(TDF_VIDEO_FRAMES, &project_, "1.500", 0), 0) << "frame counts are not read";
}

TEST_F(PositionText, ATemporaryRateServesOneCallAndLeavesTheProject) {
    // At the project's own 48000 these samples would be 918.75 ms, so 1.000 shows that the passed
    // rate was used.
    EXPECT_EQ(FormatPositionTextAs(TDF_MILLISECONDS, &project_, 44100, 0, false, 44100), "1.000");
    EXPECT_EQ(ParsePositionTextAs(TDF_SMPTE_MS, &project_, "00:00:01:000", 0, 44100), 44100);
    EXPECT_EQ(project_.pi_Periods, 48000);
    project_.pi_Periods = 0;
    EXPECT_EQ(FormatTimecodeEx(&project_, 1000, 0, 0), "00:00:00:00");
}

// Every format with a text: the text of a position reads back as that
// position (29.97 formats within a frame, their labels being scaled), and
// reads as the same text again.
TEST_F(PositionText, EveryFormatRoundTrips) {
    struct Case {
        int format;
        int32_t step;       // positions on the format's grid
        int32_t tolerance;  // samples the position may move
        bool stableText;
    };
    // Exact rows step by amounts that lose nothing to rounding, such as 640 = 48000 / 75 for CD
    // frames and 3200 = 48000 / 15 for film. The tolerance of 1602 just covers one 29.97 frame of
    // 1601.6 samples.
    const Case cases[] = {
        {TDF_SAMPLES, 7919, 0, true},        {TDF_MILLISECONDS, 48, 0, true},
        {TDF_SMPTE, 1920, 0, true},          {TDF_BARS_BEATS, 250, 0, true},
        {TDF_CD_MSF, 640, 0, true},          {TDF_SMPTE_MS, 48, 0, true},
        {TDF_FEET_FRAMES_40, 3200, 0, true}, {TDF_FEET_FRAMES_16, 3200, 0, true},
        {TDF_SMPTE_24, 1920, 0, true},       {TDF_SMPTE_25, 1920, 0, true},
        {TDF_SMPTE_DROP, 1600, 1602, false}, {TDF_SMPTE_2997, 1600, 1602, false},
        {TDF_SMPTE_30, 1920, 0, true},       {TDF_HMS, 48000, 0, true},
        {TDF_SMPTE_HUNDREDTHS, 480, 0, true},
    };
    for (const Case& c : cases) {
        for (uint32_t flags : {0u, TIME_FULL}) {
            // k has 64 bits because the products outgrow 32: the hours:minutes:seconds row passes
            // INT32_MAX at k = 3478.
            for (int64_t k = 0; k < 4000; k += 37) {
                // Drop-frame labels read back as if nothing were dropped: below a minute.
                const int64_t position = k * c.step * (c.format == TDF_SMPTE_DROP ? 1 : 13);
                if (position > INT32_MAX || (c.format == TDF_SMPTE_DROP && position >= 59 * 48000)) break;
                const auto p = static_cast<int32_t>(position);
                const std::string text = FormatPositionTextAs(c.format, &project_, p, flags, true);
                ASSERT_FALSE(text.empty()) << c.format;
                ASSERT_LT(text.size(), 32u);
                const int32_t back = ParsePositionTextAs(c.format, &project_, text, flags);
                // Widened before subtracting, so that a badly wrong result cannot overflow the
                // difference.
                ASSERT_LE(std::abs(int64_t{back} - p), c.tolerance) << c.format << " \"" << text << '"';
                if (c.stableText) {
                    ASSERT_EQ(FormatPositionTextAs(c.format, &project_, back, flags, true), text) << c.format;
                }
            }
        }
    }
}

TEST_F(PositionText, FormatsWithoutTextAndNullProjectsGiveNothing) {
    // Numbers outside the range are tried as well as gaps inside it. The text is a valid time
    // code, so the 0 comes from the format.
    for (int format : {0, 4, 5, 8, 17, 21, 22, -1}) {
        EXPECT_FALSE(TimeFormatHasText(format)) << format;
        EXPECT_EQ(FormatPositionTextAs(format, &project_, 48000, 0, true), "") << format;
        EXPECT_EQ(ParsePositionTextAs(format, &project_, "00:00:01:00", 0), 0) << format;
    }
    for (int format = 0; format <= 22; ++format) {
        EXPECT_EQ(FormatPositionTextAs(format, nullptr, 48000, 0, true), "") << format;
        EXPECT_EQ(ParsePositionTextAs(format, nullptr, "1:2:3", 0), 0) << format;
    }
    EXPECT_EQ(FormatTimecodeEx(nullptr, 48000, 0, 3), "");
    EXPECT_EQ(ParseTimecodeSamples(nullptr, "1:00", 0, 3), 0);
}

// Random texts of each format's characters and of any bytes, against a
// project with extreme values as well: every parse ends, and what it reads
// formats within the edit's 31 characters.
TEST_F(PositionText, RandomTextsParseCleanly) {
    std::mt19937 random(125);
    const std::string alphabet = "0123456789:.+-, x";
    // A copy, so project_ keeps its ordinary values. At one sample a second a position counts
    // whole seconds, which gives very long hour and millisecond texts.
    ProjektInfo odd = project_;
    odd.pi_Periods = 1;
    odd.pi_FrameRate = 1e12;
    odd.pi_BPM = 1e300;
    odd.pi_TickResolution = 1;
    odd.pi_BarMeasures[0] = -3;
    const ProjektInfo* projects[] = {&project_, &odd};
    for (const ProjektInfo* project : projects) {
        for (int format = 1; format <= 21; ++format) {
            for (int i = 0; i < 10000; ++i) {
                std::string text(random() % 40, ' ');
                // One text in four takes arbitrary bytes, zeros included; the others mix digits
                // and separators to get deeper into the parsers.
                const bool anyBytes = i % 4 == 0;
                for (char& c : text)
                    c = anyBytes ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
                // 32 values cover every combination of the five flag bits.
                const uint32_t flags = random() % 32;
                const int32_t p = ParsePositionTextAs(format, project, text, flags);
                const std::string again = FormatPositionTextAs(format, project, p, flags, true);
                ASSERT_LT(again.size(), 32u) << format << " \"" << text << '"';
            }
        }
    }
}

TEST(TimeUnits, ConversionsUseTheProjectsRatesAndTheirDefaults) {
    ProjektInfo project{};
    project.pi_Periods = 44100;
    project.pi_FrameRate = 30.0;
    EXPECT_DOUBLE_EQ(FramesToSamples(&project, 3.0), 4410.0);
    EXPECT_DOUBLE_EQ(SamplesToFrames(&project, 4410.0), 3.0);
    EXPECT_DOUBLE_EQ(FramesToSamples(nullptr, 1.0), 1920.0) << "48000 and 25 without any project";
    ProjektInfo current{};
    current.pi_Periods = 96000;
    current.pi_FrameRate = 24.0;
    // Supplies the current project that a null argument falls back to. It lives on the stack, so
    // it must be unregistered before the test returns.
    struct Current : IProjectServices {
        ProjektInfo* pi = nullptr;
        ProjektInfo* GetCurrentPI() override { return pi; }
    } services;
    services.pi = &current;
    SetProjectServices(&services);
    EXPECT_DOUBLE_EQ(FramesToSamples(nullptr, 1.0), 4000.0) << "the current project's rates";
    EXPECT_EQ(GetTimeUnitFrameRate(nullptr, TDF_SMPTE), 24);
    SetProjectServices(nullptr);

    EXPECT_DOUBLE_EQ(GetSamplesPerBar(1.0, 120.0, 48000.0, 4), 96000.0);
    // Rate 0, tempo 0.5 and 0 beats are replaced by 44100, 120 and 4: a bar is 88200 samples.
    EXPECT_DOUBLE_EQ(GetSamplesPerBar(0.5, 0.5, 0.0, 0), 44100.0);  // the defaults, half a bar
    project.pi_FrameRate = 29.97;
    EXPECT_EQ(GetTimeUnitFrameRate(&project, TDF_SMPTE), 30);
    project.pi_FrameRate = 23.976;
    EXPECT_EQ(GetTimeUnitFrameRate(&project, TDF_SMPTE_24), 24);
    EXPECT_EQ(GetTimeUnitFrameRate(&project, TDF_SMPTE_MS), 1000);
    EXPECT_EQ(GetTimeUnitFrameRate(&project, TDF_SMPTE_HUNDREDTHS), 100);
    EXPECT_EQ(GetTimeUnitFrameRate(&project, TDF_SMPTE_DROP), 30);
}

TEST(TimeUnits, SelectingSmpteTakesTheVariantOfTheRateCode) {
    struct Redraws : IProjectServices {
        int count = 0;
        void RedrawArrangement(ProjektInfo*, int) override { ++count; }
    } services;
    SetProjectServices(&services);
    ProjektInfo project{};
    project.pi_Type = PI_TYPE_VIRTUAL;
    project.pi_TimeDisplayFormat = TDF_SAMPLES;
    const std::pair<int32_t, int> variants[] = {{2, TDF_SMPTE_30}, {4, TDF_SMPTE_25}, {5, TDF_SMPTE_24},
                                                {6, TDF_SMPTE_2997}, {3, TDF_SMPTE_2997}, {0, TDF_SMPTE_2997}};
    for (const auto& [code, format] : variants) {
        SetSmpteRateCode(code);
        // The generic format is swapped for the variant of the rate code; the CD format below is
        // stored as passed.
        SelectTimeDisplayFormat(&project, TDF_SMPTE);
        EXPECT_EQ(project.pi_TimeDisplayFormat, format) << "code " << code;
    }
    SelectTimeDisplayFormat(&project, TDF_CD_MSF);
    EXPECT_EQ(project.pi_TimeDisplayFormat, TDF_CD_MSF);
    EXPECT_EQ(services.count, 0) << "no redraw without the grid shown";
    // The seven selections so far ran with the grid off. With it on, one selection asks for
    // exactly one redraw.
    project.pi_RasterOn = 1;
    SelectTimeDisplayFormat(&project, TDF_HMS);
    EXPECT_EQ(services.count, 1);
    SetSmpteRateCode(0);
    SetProjectServices(nullptr);
}

}  // namespace position_text_test
