#pragma once
// The video formats a movie is offered: PAL and NTSC in standard and high
// definition, and six unnamed computer sizes that only count as standard.
// The table is constant data for the whole program.

#include <span>
#include <string>

struct VideoFormatPreset {
    int stringId;        // 0: not offered in the format list
    const char* label;   // used when the string table has no text for the id
    int width;
    int height;
    double aspect;       // display width over height
    double frameRate;    // frames per second
    int flags;           // kVideoFormatHighDefinition
};
inline constexpr int kVideoFormatHighDefinition = 1;

std::span<const VideoFormatPreset> VideoFormatPresets();

// True when a row of the table matches every criterion given; 0 leaves a
// criterion out: width and height equal, aspect and frame rate within 0.01,
// flags sharing a bit with the row's.
bool IsStandardVideoFormat(int width, int height, double aspect, double frameRate, int flags);
// The largest frame size of the table, 1920 x 1080.
bool GetMaxVideoFormatSize(int* width, int* height);

// The label the format list shows for a row (the string table's text, else
// the built-in label); empty for a row that is not offered.
std::string VideoFormatLabel(const VideoFormatPreset& preset);
// The first offered row whose size is equal, aspect within 1e-6 and frame
// rate within 1e-4 of the given; null when none is.
const VideoFormatPreset* FindOfferedVideoFormat(int width, int height, double aspect, double frameRate);
