// What an export or a capture asks of the QZV writer besides its frames:
// settings, the settings dialog, the module's description and the position
// units.

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "engine/video/export/export_values.h"
#include "engine/video/qzv/qzv_writer.h"
#include "platform/base/media_subtypes.h"

namespace qzv {

namespace {

// QzvWriterSettingsDialog() falls back to this object while no dialog is registered, so its
// callers get a usable reference and need no null check.
IQzvWriterSettingsDialog g_noDialog;
// Stored with release and loaded with acquire, so a thread that picks up the pointer also sees the
// dialog fully built. Nothing here deletes the dialog; whoever registers it must keep it alive as
// long as it can still be called.
std::atomic<IQzvWriterSettingsDialog*> g_dialog{nullptr};
std::atomic<QzvExternalPreview> g_externalPreview{nullptr};

// Units per second of the time units; 0 for the frame units and unknown ones.
double UnitsPerSecond(int unit) {
    switch (unit) {
        case kPosUnitSeconds: return 1.0;
        case kPosUnitMillis: return 1000.0;
        case kPosUnitTenThousandths: return 10000.0;
        default: return 0.0;
    }
}

// The units per second of a time unit at a usable frame rate (at least 1);
// 0, traced, otherwise.
double UsableTimeUnit(int unit, double frameRate) {
    const double perSecond = UnitsPerSecond(unit);
    if (perSecond == 0.0) {
        TraceLine("QZV writer: unknown position unit %d", unit);
        return 0.0;
    }
    // Written as a negated comparison so that NaN is refused as well.
    if (!(frameRate >= 1.0)) {
        TraceLine("QZV writer: invalid frame rate %g", frameRate);
        return 0.0;
    }
    return perSecond;
}

int64_t Saturated(double value, double roundMode) {
    if (value >= 9223372036854775807.0) return INT64_MAX;
    return RoundToInt64(value, roundMode);
}

}  // namespace

// Divides the position down to seconds, then multiplies by the frame rate: 2000 in milliseconds at
// 25 frames/s is 2 s, so 50 frames. Frame units return before the rate is looked at. An unknown
// unit or a rate below 1 gives 0, which a caller cannot tell from a true position 0.
int64_t PosToFrames(int unit, int64_t position, double frameRate, double roundMode) {
    if (unit == kPosUnitFrames || unit == kPosUnitFrameNumber) return position;
    const double perSecond = UsableTimeUnit(unit, frameRate);
    if (perSecond == 0.0) return 0;
    const double frames = static_cast<double>(position) / perSecond * frameRate;
    // As a double this literal becomes 2^63, the first value an int64_t cannot hold, so the test
    // has to come before the conversion to an integer.
    if (std::fabs(frames) >= 9223372036854775807.0) {
        TraceLine("QZV writer: overflow converting position %lld at %g frames/s", static_cast<long long>(position), frameRate);
        return INT64_MAX;
    }
    return Saturated(frames, roundMode);
}

// Reverse of PosToFrames, but with fixed rounding: 1 frame at 30 frames/s is 33.33 ms and becomes
// 33. PosToFrames turns that 33 into 0.99 frames, so whether the round trip returns to 1 depends
// on the roundMode passed there.
int64_t FramesToPos(int unit, int64_t frames, double frameRate) {
    if (unit == kPosUnitFrames || unit == kPosUnitFrameNumber) return frames;
    const double perSecond = UsableTimeUnit(unit, frameRate);
    if (perSecond == 0.0) return 0;
    const double position = static_cast<double>(frames) / frameRate * perSecond;
    if (std::fabs(position) >= 9223372036854775807.0) {
        TraceLine("QZV writer: overflow converting %lld frames at %g frames/s", static_cast<long long>(frames), frameRate);
        return INT64_MAX;
    }
    return RoundToInt64(position, kRoundDown);
}

// Goes through seconds as well: 50 frames at 25 frames/s and 44100 Hz are 2 s, so 88200 samples.
int64_t FramesToSamples(int64_t frames, double frameRate, uint32_t sampleRate, double roundMode) {
    if (!(frameRate >= 1.0)) {
        TraceLine("QZV writer: invalid frame rate = %g", frameRate);
        return 0;
    }
    if (sampleRate == 0) {
        TraceLine("QZV writer: invalid sample rate = 0");
        return 0;
    }
    const double samples = static_cast<double>(frames) / frameRate * sampleRate;
    if (std::fabs(samples) >= 9223372036854775807.0) {
        TraceLine("QZV writer: overflow (frames = %lld, frame rate = %g, sample rate = %u)", static_cast<long long>(frames),
                  frameRate, sampleRate);
        return INT64_MAX;
    }
    return Saturated(samples, roundMode);
}

IQzvWriterSettingsDialog& QzvWriterSettingsDialog() {
    IQzvWriterSettingsDialog* dialog = g_dialog.load(std::memory_order_acquire);
    return dialog != nullptr ? *dialog : g_noDialog;
}
// Passing nullptr brings the fallback dialog back.
void SetQzvWriterSettingsDialog(IQzvWriterSettingsDialog* dialog) { g_dialog.store(dialog, std::memory_order_release); }
void SetQzvExternalPreview(QzvExternalPreview preview) { g_externalPreview.store(preview); }

HRESULT CJpegVideoExport::ShowExternalPreview() const {
    if (!IsWriting() || files_.empty()) return E_FAIL;
    // Loaded once into a local, so the null test and the call use the same function even if
    // another thread replaces it in between.
    const QzvExternalPreview preview = g_externalPreview.load();
    return preview != nullptr ? preview(files_.back()) : E_NOTIMPL;
}

// audioMode 1 leaves out the audio line and 2 the video line; a part left out stays an empty
// string. The default settings give "QZV Export: ", then "Video: 640x480; 25.00 Frames/s" and
// "Audio: 44100 Hz; Stereo; PCM" on lines of their own. Text too long for the destination is cut
// but still terminated.
void DescribeQzvExport(const QzvExportSettings& s, char* destination, size_t size) {
    if (destination == nullptr || size == 0) return;
    char video[96] = "";
    char audio[96] = "";
    if (s.audioMode != 2)
        std::snprintf(video, sizeof video, "\r\nVideo: %ux%u; %.2f Frames/s", s.width, s.height, s.frameRate);
    if (s.audioMode != 1)
        std::snprintf(audio, sizeof audio, "\r\nAudio: %u Hz; %s; PCM", s.audioFormat.samplesPerSec,
                      s.audioFormat.channels == 1 ? "Mono" : "Stereo");
    std::snprintf(destination, size, "QZV Export: %s%s", video, audio);
}

// S_FALSE is itself a success code, so callers must compare with S_OK; SUCCEEDED() would accept
// every format.
HRESULT IsColorFormatSupported(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_YV12 || subtype == MEDIASUBTYPE_YUY2 ? S_OK : S_FALSE;
}

// Settings are frozen while a file is being written. On failure the old ones stay untouched.
// SetStatus and GetSettings store through here too and so get the same checks.
HRESULT CJpegVideoExport::SetSettings(const QzvExportSettings& settings) {
    if (IsWriting() || !IsValidExportSettings(settings)) return E_FAIL;
    settings_ = settings;
    return S_OK;
}

HRESULT CJpegVideoExport::SetSource(const QzvHeader* source) {
    if (IsWriting()) return E_FAIL;
    // The file list is cleared before the outcome is known, so it is gone even if the dialog is
    // cancelled or the header refused.
    splitter_.ClearFiles();
    if (source == nullptr) {
        const HRESULT hr = ShowSettingsDialog(nullptr);
        // A cancelled dialog comes back as S_FALSE, which would pass for success, so it is turned
        // into an error here.
        return hr == S_FALSE ? QZV_E_CANCELLED : hr;
    }
    // Tag, size, aspect ratio and audio format are not taken from the header; they keep their
    // default values.
    QzvExportSettings s = DefaultExportSettings();
    s.width = source->qzv_width;
    s.height = source->qzv_height;
    s.frameRate = source->frameRate;
    s.quality = source->quality;
    s.fieldMode = 0;
    s.audioMode = (source->flags & kFlagVideoOnly) != 0 ? 1 : 0;
    // A header this writer could not write again is refused rather than kept half.
    if (!IsValidExportSettings(s)) return E_INVALIDARG;
    settings_ = s;
    return S_OK;
}

// The dialog edits a copy, so settings_ changes only after a result of 1 and a passed check.
// Result 2 means cancelled; other results are failures. A state whose size field is not 20 is
// ignored in favour of the default one.
HRESULT CJpegVideoExport::ShowSettingsDialog(const QzvSettingsDialogState* state) {
    const QzvSettingsDialogState shown = state != nullptr && state->size == 20 ? *state : WriterDefaultQzvDialogState();
    QzvExportSettings copy = settings_;
    const int result = QzvWriterSettingsDialog().Run(&copy, shown);
    if (result == 1) {
        // Tested after Run returns, so the dialog may be opened during a write, but its changes
        // are then not accepted.
        if (IsWriting() || !IsValidExportSettings(copy)) return E_FAIL;
        settings_ = copy;
        return S_OK;
    }
    return result == 2 ? S_FALSE : E_FAIL;
}

// Meant to be called twice: with a null destination it reports the record size in descriptor[0]
// and 0 in descriptor[1], then with a buffer and those same two values it copies the settings.
HRESULT CJpegVideoExport::GetStatus(void* destination, uint32_t descriptor[2], int32_t kind) const {
    if (kind < 0) return E_FAIL;
    if (descriptor == nullptr) return E_POINTER;
    if (destination == nullptr) {
        descriptor[0] = sizeof(QzvExportSettings);
        descriptor[1] = 0;
        return S_OK;
    }
    if (descriptor[0] != sizeof(QzvExportSettings) || descriptor[1] != 0) return E_INVALIDARG;
    std::memcpy(destination, &settings_, sizeof settings_);
    return S_OK;
}

HRESULT CJpegVideoExport::SetStatus(const void* source, uint32_t length, uint32_t reserved, uint32_t flags) {
    // Handled before the IsWriting() test, so pausing works in the middle of a write. If the reset
    // flag is set too, this one wins.
    if ((flags & kStatusPauseValue) != 0) {
        if (source == nullptr || length != 4 || reserved != 0) return E_FAIL;
        uint32_t value = 0;
        std::memcpy(&value, source, 4);
        // Only the low byte counts: 0x101 pauses, while 2 resumes.
        paused_ = (value & 0xFF) == 1;
        return S_OK;
    }
    if (IsWriting()) return E_FAIL;
    // A reset ignores source and length, so both may be empty.
    if ((flags & kStatusResetSettings) != 0) {
        settings_ = DefaultExportSettings();
        return S_OK;
    }
    if (source == nullptr) return E_POINTER;
    if (length != sizeof(QzvExportSettings) || reserved != 0) return E_INVALIDARG;
    QzvExportSettings record;
    std::memcpy(&record, source, sizeof record);
    return SetSettings(record);
}

// Handles one setting per call. The low eight bits of the request choose check, read or store;
// bits 8 to 19 choose the setting and stay unshifted for comparison with the constants. S_FALSE
// means the value is out of range, E_FAIL that the request itself cannot be met.
HRESULT CJpegVideoExport::GetSettings(QzvSettingExchange* record, uint32_t request) {
    if (record == nullptr) return E_POINTER;
    const uint32_t settingClass = request & 0xFFF00u;
    const uint32_t operation = request & 0xFFu;
    if (operation != kSettingCheck && operation != kSettingRead && operation != kSettingStore) return E_FAIL;
    record->settingClass = settingClass;
    if (settingClass == kSettingNone) {
        if (operation == kSettingStore) return E_FAIL;
        record->value1 = record->value2 = 0;
        record->number = 0;
        return S_OK;
    }
    // Changes go into this copy. Reads return from within the switch; check and store leave it
    // with the new value in the copy.
    QzvExportSettings s = settings_;
    switch (settingClass) {
        case kSettingSize:
            if (operation == kSettingRead) {
                record->value1 = static_cast<int32_t>(s.width);
                record->value2 = static_cast<int32_t>(s.height);
                return S_OK;
            }
            if (video_export::IsInvalidExportSize(record->value1, record->value2)) return S_FALSE;
            s.width = static_cast<uint32_t>(record->value1);
            s.height = static_cast<uint32_t>(record->value2);
            break;
        case kSettingFrameRate:
        case kSettingAspectRatio: {
            double& value = settingClass == kSettingFrameRate ? s.frameRate : s.aspectRatio;
            if (operation == kSettingRead) {
                record->number = value;
                return S_OK;
            }
            if (settingClass == kSettingFrameRate ? video_export::IsInvalidFrameRate(record->number)
                                                  : video_export::IsInvalidAspectRatio(record->number))
                return S_FALSE;
            value = record->number;
            break;
        }
        case kSettingAudioMode:
        case kSettingFieldMode: {
            uint32_t& value = settingClass == kSettingAudioMode ? s.audioMode : s.fieldMode;
            if (operation == kSettingRead) {
                record->value1 = static_cast<int32_t>(value);
                return S_OK;
            }
            // Tested while still signed, before the cast could turn a negative value into a large
            // one. Audio mode 2 cannot be chosen this way.
            if (record->value1 < 0 || record->value1 > (settingClass == kSettingAudioMode ? 1 : 2)) return S_FALSE;
            value = static_cast<uint32_t>(record->value1);
            break;
        }
        default:
            return E_FAIL;
    }
    // A check ends here without asking whether a write is running, so a value that passes may
    // still be refused when stored.
    if (operation == kSettingCheck) return S_OK;
    return SetSettings(s);
}

// The mask works both ways: on entry it names the wanted items, on return the ones handled. It is
// read before the record is cleared, since clearing wipes it; items not asked for keep their
// initial values.
HRESULT CJpegVideoExport::GetModuleInfo(QzvModuleInfo* info) const {
    if (info == nullptr) return E_POINTER;
    // A mask of 0 asks for the first seven items only.
    const uint32_t asked = info->mask == 0 ? 127u : info->mask;
    *info = QzvModuleInfo{};
    const QzvExportSettings& s = settings_;
    if (asked & kModuleInfoType) info->exportType = kExportSettingsTag;
    if (asked & kModuleInfoCapabilities)
        info->capabilities = 0xC0000u | (s.audioMode == 1 ? 4u : 0u) | (s.audioMode == 2 ? 2u : 0u);
    if (asked & kModuleInfoSize) {
        info->width = static_cast<int32_t>(s.width);
        info->height = static_cast<int32_t>(s.height);
    }
    if (asked & kModuleInfoAspect) info->aspectRatio = s.aspectRatio;
    if (asked & kModuleInfoFrameRate) info->frameRate = s.frameRate;
    // The numbering is swapped on the way out: fieldMode 1 is reported as 2, and 2 as 1.
    if (asked & kModuleInfoInterlace) info->interlace = s.fieldMode == 1 ? 2u : s.fieldMode == 2 ? 1u : 0u;
    if (asked & kModuleInfoAudio) info->audioFormat = s.audioFormat;
    // Four bytes, so the terminating zero is copied too.
    if (asked & kModuleInfoExtension) std::memcpy(info->extension, "qzv", 4);
    if (asked & kModuleInfoDescription) DescribeQzvExport(s, info->description, sizeof info->description);
    info->mask = asked & (kModuleInfoType | kModuleInfoCapabilities | kModuleInfoSize | kModuleInfoAspect |
                          kModuleInfoFrameRate | kModuleInfoInterlace | kModuleInfoAudio | kModuleInfoExtension |
                          kModuleInfoDescription);
    return S_OK;
}

}  // namespace qzv
