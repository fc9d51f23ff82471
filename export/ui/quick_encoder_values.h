#pragma once
// The arithmetic of the quick encoder settings dialogs, apart from their
// windows: the clamp every edit goes through, the number a typed text gives,
// the play length a bit rate gives on a disc, how the MPEG dialog reads
// quality and bit rate from an exporter and how the Windows Media dialog
// reads its one value (bit rate or quality) and writes it back, and the
// range a fader gets.

#include <cstdint>
#include <string>

struct IQZBitrateInfoAndControl;
struct IQZParameter;
struct MediaFormatInfo;

namespace quick_encoder {

// Bit rate codes of IQZBitrateInfoAndControl.
inline constexpr uint32_t kBitrateAudio = 1;
inline constexpr uint32_t kBitrateVideo = 2;
inline constexpr uint32_t kBitrateAudioFromFormat = 5;
inline constexpr uint32_t kBitrateQuality = 6;
// Parameters of the MPEG exporter.
inline constexpr uint32_t kParamVideoKind = 17;
inline constexpr uint32_t kParamQuality = 18;
inline constexpr uint32_t kParamQualityDefault = 19;
inline constexpr uint32_t kParamQualityMaximum = 20;
inline constexpr uint32_t kParamQualityMinimum = 21;
inline constexpr uint32_t kParamSmartRendering = 22;
inline constexpr uint32_t kParamTypeValue = 4;
inline constexpr uint32_t kParamTypeVideoKind = 8;

// The value into [minimum, maximum] when minimum <= maximum; unchanged otherwise.
int32_t ClampValue(int32_t value, int32_t minimum, int32_t maximum);
// The leading decimal digits of `text` as a number (no digits: 0; saturates at INT32_MAX).
int32_t LeadingNumber(const char* text);

// The play length of `kilobitsPerSecond` on a blank disc of `discKind`
// (DVD for 0, 8, 9, 10, 13; CD for 1, 2, 3): the minutes, or -1 when the
// kind shows none or the rate gives none.
int32_t PlayLengthMinutes(int32_t discKind, int32_t kilobitsPerSecond);
// The text of the play length; empty when there is none.
std::string PlayLengthText(int32_t discKind, int32_t kilobitsPerSecond);

// A value with its range; `enabled` false when it could not be read or
// cannot be changed.
struct RangedValue {
    int32_t current = 0;
    int32_t defaultValue = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    bool enabled = false;
};

// The MPEG exporter's quality (parameters 18 to 21; all four must be readable).
RangedValue ReadMpegQuality(IQZParameter* parameter);
// The MPEG exporter's bit rate in kbit/s with the audio included, and the
// audio bit rate in kbit/s. Not enabled when unreadable or when current,
// minimum and maximum are equal.
RangedValue ReadMpegBitrate(IQZBitrateInfoAndControl* bitrate, int32_t* audioKilobits);

// The Windows Media dialog's value.
inline constexpr int32_t kValueModeNone = 0;
inline constexpr int32_t kValueModeQuality = 1;
inline constexpr int32_t kValueModeBitrate = 1000;
struct WmValue {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t defaultValue = 0;
    int32_t mode = kValueModeNone;
    int32_t current = 0;
    int32_t audioBitsPerSecond = 0;
};
// Reads the value: bit rate mode in kbit/s with the audio (code 1, else
// worked out from `format`'s audio fields under code 5; neither gives 0),
// quality mode as the exporter gives it, mode 0 when neither answers.
WmValue ReadWmValue(IQZBitrateInfoAndControl* bitrate, const MediaFormatInfo& format);
// What the dialog writes back: mode x current - audio (bit/s or quality);
// negative means nothing is written.
int64_t WmWriteBackValue(const WmValue& value);
// Whether the value controls can be used.
bool WmValueEnabled(const WmValue& value);

// What a fader is given: its range, default and position. A disabled fader
// whose value is its default gets a range around it.
struct FaderSetting {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t defaultValue = 0;
    int32_t position = 0;
};
FaderSetting FaderFor(bool enabled, int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t current);

}  // namespace quick_encoder
