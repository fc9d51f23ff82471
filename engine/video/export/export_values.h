#pragma once
// The checks and corrections of export and capture formats (frame size,
// frame rate, aspect ratio, sample rate) that the export dialogs, the capture
// settings and the QZV writer share. Pure functions without state.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace video_export {

inline constexpr int32_t kMinVideoDimension = 16;
inline constexpr int32_t kMaxVideoWidth = 9600;
inline constexpr int32_t kMaxVideoHeight = 9600;
inline constexpr double kMinFrameRate = 0.00001;
inline constexpr double kMaxFrameRate = 100.0;
inline constexpr double kMinAspectRatio = 0.1;
inline constexpr double kMaxAspectRatio = 10.0;
inline constexpr int64_t kMinSampleRate = 8000;
inline constexpr int64_t kMaxSampleRate = 96000;

// True when the value is not a multiple of the alignment, below 16 or above
// 9600. An alignment below 1 counts as 1.
bool IsInvalidVideoWidth(int32_t width, int32_t alignment);
bool IsInvalidVideoHeight(int32_t height, int32_t alignment);
bool IsInvalidVideoSize(int32_t width, int32_t height, int32_t alignment);
// A value valid for an alignment of 4 stays (false). Any other is rounded
// down to a multiple of the alignment, raised to 16 and lowered to 9600
// (true). So a width valid for 4 but not for 8 is left as it is.
bool FixVideoWidth(int32_t* width, int32_t alignment);
bool FixVideoHeight(int32_t* height, int32_t alignment);
// False and nothing changed for a size valid for the alignment; otherwise
// both values go through the fixes above and the answer is true, even when
// neither of them changed.
bool FixVideoSize(int32_t* width, int32_t* height, int32_t alignment);

// The export's own size rule: both multiples of 4 within the limits.
inline bool IsInvalidExportSize(int32_t width, int32_t height) { return IsInvalidVideoSize(width, height, 4); }
inline bool CorrectExportSize(int32_t* width, int32_t* height) { return FixVideoSize(width, height, 4); }

// The standard sizes valid for the export, smallest first: 160 × 120 up to
// 640 × 480, the TV sizes of the user's country (704 and 720 × 480 for a
// 60 Hz country, else 704, 720 and 768 × 576), 1280 × 720 and 1920 × 1080.
class VideoSizeList {
public:
    VideoSizeList();  // for the country of the user's locale
    explicit VideoSizeList(bool ntscCountry);
    size_t GetCount() const { return sizes_.size(); }
    bool GetAt(size_t index, int32_t* width, int32_t* height) const;
    bool Contains(int32_t width, int32_t height) const;

private:
    std::vector<std::pair<int32_t, int32_t>> sizes_;
};
// A size in one word: the width in the low 16 bits, the height in the high ones.
inline uint32_t PackVideoSize(int32_t width, int32_t height) {
    return (static_cast<uint32_t>(width) & 0xFFFFu) | (static_cast<uint32_t>(height) << 16);
}
inline void UnpackVideoSize(uint32_t packed, int32_t* width, int32_t* height) {
    *width = static_cast<int32_t>(packed & 0xFFFFu);
    *height = static_cast<int32_t>(packed >> 16);
}
// -1, 0 or 1 by width first, then height.
int CompareVideoSizes(uint32_t a, uint32_t b);
// "%dx%d" into the buffer (cut to its size).
void FormatVideoSize(char* text, size_t size, int32_t width, int32_t height);
// A rate with as many decimals as it needs to show its first two digits:
// "%.2f" from 0.0099 up, then one more per decade down to "%.7f", else "%f".
void FormatSmallNumber(char* text, size_t size, double value);

// Range checks; NaN is always invalid.
bool IsInvalidFrameRate(double rate);
bool IsInvalidAspectRatio(double ratio);
bool IsInvalidSampleRate(int64_t rate);
// False for a valid rate; otherwise the nearer limit (NaN: the lower one).
bool FixFrameRate(double* rate);

// The standard frame rates, 7 to 30 (index 0 to 7); false outside.
bool GetStandardFrameRate(int index, double* rate);
bool IsStandardFrameRate(double rate);
// Rates closer than 0.000001, or both that close to members of one group of
// NTSC rates ({29.97, 30000/1001}, {59.94, 60000/1001}, {23.97, 24000/1001}).
bool IsSameFrameRate(double a, double b);
// 0: 4/3, 1: 16/9, 2: 2.21; false for another type.
bool GetAspectRatioByType(int type, double* ratio);

// Makes the width the height times the display aspect ratio (rounded), a
// multiple of the granularity; falls back to the height times 4/3 and then to
// 320 × 240. A size below 1 × 1 becomes 320 × 240 at 4/3. The aspect ratio
// is then rewritten as width / height. The height changes only in the
// 320 × 240 cases.
void FitExportSizeToAspect(int32_t* width, int32_t* height, double* aspectRatio, int32_t granularity);

}  // namespace video_export
