// Position texts as they come from typed edits and settings files, read in
// the project's own display format: the first byte picks the format, the
// second the flags and the frame rate, the rest is the text, handed over
// as a copy of exactly its bytes with nothing after them, so a reader that
// looks one byte too far is caught. Every reader ends, the bar reader never
// gives a negative position, and what was read writes again into a buffer
// of the size every caller uses, terminated.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_target.h"
#include "model/arrangement/project_info.h"
#include "model/timecode/position_text.h"

namespace fuzz_position_text {

static ProjektInfo PositionProject(int format, uint8_t rates) {
    ProjektInfo project{};
    project.pi_Periods = (rates & 0x80) != 0 ? 44100 : 48000;
    static constexpr double kFrameRates[] = {25.0, 30000.0 / 1001.0, 24.0, 1000.0, 0.0, 50.0, 23.976, 1e9};
    project.pi_FrameRate = kFrameRates[(rates >> 4) & 7];
    project.pi_BPM = 120.0;
    project.pi_TickResolution = 96;
    project.pi_BarMeasures[0] = 4;
    project.pi_BarMeasures[1] = 4;
    project.pi_TimeDisplayFormat = format;
    return project;
}

static void WritesBack(const ProjektInfo& project, int32_t position, uint32_t flags) {
    char text[kPositionTextSize];
    const size_t n = FormatPositionText(&project, position, text, sizeof text, flags, true);
    if (n >= sizeof text || text[n] != '\0') std::abort();
}

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int format = data[0] % 22;
    const uint32_t flags = data[1] & 0x1f;
    const ProjektInfo project = PositionProject(format, data[1]);
    const size_t length = size - 2;
    const std::unique_ptr<char[]> bytes(new char[length == 0 ? 1 : length]);
    if (length > 0) std::memcpy(bytes.get(), data + 2, length);
    const std::string_view text(bytes.get(), length);

    WritesBack(project, ParsePositionText(&project, text, flags), flags);
    WritesBack(project, ParseSignedPositionText(&project, text, flags), flags);
    if (ParseBarsBeatsTicks(&project, text, (flags & TIME_RELATIVE) != 0) < 0) std::abort();
    (void)ParseTimecodeValue(&project, text, (flags & TIME_RELATIVE) != 0, format);
    (void)ParseTimecodeAtRate(project.pi_Periods, text, flags);
    (void)ParseCdTime(&project, text);
    (void)ParseFeetFrames(&project, text, (flags & 1) != 0);
    (void)ParseMillisecondsText(&project, text);
    (void)ParseSampleText(text);
    return 0;
}

// The texts every format writes for a few positions, and the edge cases of
// typed texts: missing, non-numeric, extra and huge fields.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (int format : {1, 2, 3, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20}) {
        const ProjektInfo project = PositionProject(format, 0);
        for (int32_t position : {0, 125, 72000, 175752000, -24000}) {
            const std::string head{static_cast<char>(format), static_cast<char>(TIME_FULL)};
            seeds.push_back(head + FormatPositionText(&project, position, TIME_FULL, true));
        }
    }
    for (const char* typed : {"5", "1:2", "1:2:", "", ":", "x:y:2", "7:0:0:1:0", "-5", "1.234.567", "93+12",
                              "1.125+00", "-001:02:000", "99999999999999999999999:1", "1:-2::+3"})
        seeds.push_back(std::string{3, 0} + typed);
    return seeds;
}

}  // namespace fuzz_position_text

VIDCRAFT_FUZZ_TARGET(position_text)
