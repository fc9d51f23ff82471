/*
 * Turns exporter readings into the numbers the dialogs show, and back. The readers start from
 * zeroed results, so a null interface or a failed read of the main value yields a value that
 * counts as not usable, not an error. Bit rates are shown in kbit/s with the audio included:
 * ReadWmValue adds the audio share and WmWriteBackValue takes the same share off again, which is
 * why WmValue carries it. No state is kept between calls.
 */
#include "export/ui/quick_encoder_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/string_table.h"
#include "engine/video/export/video_export.h"

namespace quick_encoder {

namespace {

constexpr long kStringPlayLengthDvd = 7354;
constexpr long kStringPlayLengthCd = 7353;
constexpr double kDvdCapacity = 4700000000.0;
constexpr double kCdCapacity = 681574400.0;

bool IsDvdKind(int32_t kind) { return kind == 0 || kind == 8 || kind == 9 || kind == 10 || kind == 13; }
bool IsCdKind(int32_t kind) { return kind >= 1 && kind <= 3; }

bool ReadValue(IQZParameter* parameter, uint32_t id, int32_t* value) {
    uint32_t type = kParamTypeValue;
    uint32_t size = sizeof(int32_t);
    return SUCCEEDED(parameter->GetParameter(id, &type, value, &size, 0));
}

}  // namespace

int32_t ClampValue(int32_t value, int32_t minimum, int32_t maximum) {
    // An inverted range is treated as no range, so the value passes through.
    if (minimum > maximum) return value;
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

int32_t LeadingNumber(const char* text) {
    if (text == nullptr) return 0;
    int64_t value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checked after every digit, so the 64-bit accumulator cannot overflow however long the
        // text is. "12abc" gives 12, and "-5" gives 0 because the sign is not a digit.
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

int32_t PlayLengthMinutes(int32_t discKind, int32_t kilobitsPerSecond) {
    const double capacity = IsDvdKind(discKind) ? kDvdCapacity : IsCdKind(discKind) ? kCdCapacity : 0.0;
    if (capacity == 0.0 || kilobitsPerSecond <= 0) return -1;
    // 125 converts kbit/s to bytes per second, 1.08 holds back part of the capacity, and the 0.5
    // taken off before truncating keeps the result cautious. A DVD kind at 8000 kbit/s: 4.7e9 /
    // 1.08 / 1,000,000 is about 4352 s or 72.5 min, which becomes 72. Rates that leave less than
    // half a minute give -1.
    const double minutes = capacity / 1.08 / (static_cast<double>(kilobitsPerSecond) * 125.0) / 60.0 - 0.5;
    return minutes < 0.0 ? -1 : static_cast<int32_t>(std::trunc(minutes));
}

std::string PlayLengthText(int32_t discKind, int32_t kilobitsPerSecond) {
    const int32_t minutes = PlayLengthMinutes(discKind, kilobitsPerSecond);
    if (minutes < 0) return {};
    const std::string format = LoadStringLogged(IsDvdKind(discKind) ? kStringPlayLengthDvd : kStringPlayLengthCd);
    char text[256] = {};
    // The program's own string: two integer places.
    std::snprintf(text, sizeof text, format.c_str(), minutes / 60, minutes % 60);
    return text;
}

RangedValue ReadMpegQuality(IQZParameter* parameter) {
    RangedValue q;
    if (parameter == nullptr) return q;
    q.enabled = ReadValue(parameter, kParamQuality, &q.current) &&
                ReadValue(parameter, kParamQualityDefault, &q.defaultValue) &&
                ReadValue(parameter, kParamQualityMinimum, &q.minimum) &&
                ReadValue(parameter, kParamQualityMaximum, &q.maximum);
    // The reads stop at the first failure and may leave some fields filled, so the whole record is
    // cleared to keep a partial range from showing.
    if (!q.enabled) q = RangedValue{};
    q.current = ClampValue(q.current, q.minimum, q.maximum);
    return q;
}

RangedValue ReadMpegBitrate(IQZBitrateInfoAndControl* bitrate, int32_t* audioKilobits) {
    RangedValue b;
    *audioKilobits = 0;
    if (bitrate == nullptr) return b;
    uint32_t audio = 0;
    if (FAILED(bitrate->GetBitrate(&audio, nullptr, nullptr, nullptr, kBitrateAudio))) audio = 0;
    *audioKilobits = static_cast<int32_t>(audio / 1000);
    uint32_t current = 0, defaultValue = 0, minimum = 0, maximum = 0;
    // On failure the range stays zero and disabled, but the audio rate stored above still reaches
    // the caller.
    if (FAILED(bitrate->GetBitrate(&current, &defaultValue, &minimum, &maximum, kBitrateVideo))) return b;
    // Audio and video are each cut to whole kbit before adding: 224,000 and 6,000,500 bit/s give
    // 224 + 6000 = 6224.
    const auto kilobits = [&](uint32_t v) { return static_cast<int32_t>(*audioKilobits + static_cast<int64_t>(v / 1000)); };
    b.current = kilobits(current);
    b.defaultValue = kilobits(defaultValue);
    b.minimum = kilobits(minimum);
    b.maximum = kilobits(maximum);
    b.enabled = !(b.current == b.minimum && b.current == b.maximum);
    b.current = ClampValue(b.current, b.minimum, b.maximum);
    return b;
}

WmValue ReadWmValue(IQZBitrateInfoAndControl* bitrate, const MediaFormatInfo& format) {
    WmValue v;
    if (bitrate == nullptr) return v;
    uint32_t current = 0, defaultValue = 0, minimum = 0, maximum = 0;
    // The order decides the mode: quality is asked for only when the exporter refuses a video bit
    // rate.
    if (SUCCEEDED(bitrate->GetBitrate(&current, &defaultValue, &minimum, &maximum, kBitrateVideo))) {
        v.mode = kValueModeBitrate;
    } else if (SUCCEEDED(bitrate->GetBitrate(&current, &defaultValue, &minimum, &maximum, kBitrateQuality))) {
        v.mode = kValueModeQuality;
    } else {
        return v;
    }
    // Exporter values are unsigned 32-bit, and with audio added they can grow further, so they
    // saturate at INT32_MAX instead of turning negative.
    const auto narrow = [](int64_t x) { return static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX)); };
    if (v.mode == kValueModeQuality) {
        v.current = narrow(current);
        v.defaultValue = narrow(defaultValue);
        v.minimum = narrow(minimum);
        v.maximum = narrow(maximum);
        return v;
    }
    // The audio bit rate in whole kbit; an exporter that gives it neither way counts none.
    int64_t audio = 0;
    uint32_t asked = 0;
    if (SUCCEEDED(bitrate->GetBitrate(&asked, nullptr, nullptr, nullptr, kBitrateAudio))) {
        // Cut to whole kbit so that subtracting it on write-back leaves a video rate that is also
        // a whole number of kbit.
        audio = static_cast<int64_t>(asked / 1000) * 1000;
    } else if (SUCCEEDED(bitrate->GetBitrate(&asked, nullptr, nullptr, nullptr, kBitrateAudioFromFormat))) {
        const int64_t bits = static_cast<int64_t>(format.audioBitsPerSample) * format.audioChannels *
                             static_cast<int64_t>(format.audioSamplesPerSecond);
        audio = bits / 8000 * 1000;
    }
    const auto kilobits = [&](uint32_t x) { return narrow((static_cast<int64_t>(x) + audio) / 1000); };
    v.audioBitsPerSecond = narrow(audio);
    v.current = kilobits(current);
    v.defaultValue = kilobits(defaultValue);
    v.minimum = kilobits(minimum);
    v.maximum = kilobits(maximum);
    return v;
}

int64_t WmWriteBackValue(const WmValue& value) {
    // The mode constant doubles as the unit factor: 1000 turns kbit/s into bit/s, 1 leaves a
    // quality unchanged, with audio still 0 in that mode. At 1628 kbit/s with 128,000 bit/s of
    // audio the result is 1,500,000; at 100 kbit/s it is -28,000. The 64-bit product keeps large
    // rates from overflowing.
    return static_cast<int64_t>(value.mode) * value.current - value.audioBitsPerSecond;
}

bool WmValueEnabled(const WmValue& value) {
    if (value.mode == kValueModeNone) return false;
    return !(value.current == value.minimum && value.current == value.maximum);
}

FaderSetting FaderFor(bool enabled, int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t current) {
    // Gives the disabled fader a range that is not empty, with the position in its middle: a value
    // and default of 50 yield 49 to 51, and an unread value of 0 yields -1 to 1.
    if (!enabled && current == defaultValue) return {current - 1, current + 1, defaultValue, current};
    return {minimum, maximum, defaultValue, current};
}

}  // namespace quick_encoder
