// Time code and position texts as the user types them: the first bytes pick
// the format, the flags and a temporary sample rate, the rest is the text.
// Every text reads without fault, and what it reads writes again within the
// 31 characters a time code edit holds.

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "model/arrangement/project_info.h"
#include "model/timecode/position_text.h"

namespace fuzz_timecode {

// A 29.97 fps movie at 97.5 quarter notes a minute in 3/8.
static ProjektInfo TimecodeFuzzProject() {
    ProjektInfo project{};
    project.pi_Periods = 48000;
    project.pi_FrameRate = 30000.0 / 1001.0;
    project.pi_BPM = 97.5;
    project.pi_TickResolution = 96;
    project.pi_BarMeasures[0] = 3;
    project.pi_BarMeasures[1] = 8;
    return project;
}

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int format = data[0] % 24;
    const uint32_t flags = data[1] % 32;
    const int32_t rate = (data[2] | (data[3] << 8)) * 3;  // 0 (the project's) up to 196605
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    ProjektInfo project = TimecodeFuzzProject();
    project.pi_TimeDisplayFormat = format;
    const int32_t position = ParsePositionTextAs(format, &project, text, flags, rate);
    if (FormatPositionTextAs(format, &project, position, flags, true, rate).size() > 31) std::abort();
    const int64_t timecode = ParseTimecodeSamples(&project, text, flags, format);
    if (FormatTimecodeEx(&project, static_cast<double>(timecode), flags, format).size() > 31 &&
        timecode >= INT32_MIN && timecode <= INT32_MAX)
        std::abort();
    const int64_t bars = ParseBarsBeatsTicks(&project, text, (flags & 1) != 0, rate);
    if (bars < 0) std::abort();
    (void)FormatBarsBeatsTicks(&project, bars, (flags & 1) != 0, rate);
    return 0;
}

// Texts the formatters write, in every format, and a few typed by hand.
static std::vector<std::string> FuzzSeeds() {
    ProjektInfo project = TimecodeFuzzProject();
    std::vector<std::string> seeds;
    for (int format : {1, 2, 3, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20}) {
        for (uint32_t flags : {0u, TIME_FULL}) {
            const std::string head{static_cast<char>(format), static_cast<char>(flags), 0, 0};
            seeds.push_back(head + FormatPositionTextAs(format, &project, 123456789, flags, true));
        }
    }
    for (const char* typed : {"-00:01:02:03", "+1:2", "12::34:", "1.000.000 ms", "999999999999999999999:1"})
        seeds.push_back(std::string{3, 0, 16, 0} + typed);
    return seeds;
}

}  // namespace fuzz_timecode

VIDCRAFT_FUZZ_TARGET(timecode)
