/*
 * Holds the logic of an export settings dialog apart from the windows that show it. The dialog
 * object works on its own copy of the settings, fills its lists from them and records for each
 * control whether it is visible, enabled and checked. An installed user interface runs it and
 * supplies the small editors behind the buttons; a built-in one stands in when none is installed.
 * List selections reach the settings only in OnOK, and RunQzvSettingsDialog copies the result back
 * to the caller only when the dialog is confirmed.
 */
#include "engine/video/ui/qzv_settings_dialog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/text/text_helpers.h"
#include "platform/desktop/controls.h"

using qzv::QzvExportSettings;
using qzv::QzvSettingsDialogState;
using qzv::IQzvWriterSettingsDialog;

namespace {

IQzvSettingsUi g_headless;
std::atomic<IQzvSettingsUi*> g_installedQzvSettingsUi{nullptr};

constexpr const char* kProgramName = "vidcraft";
constexpr const char* kDriftHelpFallback =
    "In this dialog area you can specify the settings for your audio recording device.\nFor most analog recordings "
    "an audio-video offset usually occurs due to differing hardware.\nAutomatic drift correction (audio sample rate "
    "drift correction) %s automatically corrects the sample rate of your audio hardware by analyzing the previous "
    "recording.\n\nIts level of success depends on the length of the analyzed recordings (the longer, the better). "
    "The drift correction always refers to the current sample rate.\nUnder \"Manual drift correction\" you can set "
    "the correction values for each device and each sample rate.\n\nTo remove the manually set correction values "
    "again, enter '0' as the correction value.";

constexpr int kPageStep = 10;

}  // namespace

// The pointer is only stored, not owned: the interface has to live until another one, or null, is
// set. Null brings the built-in one back.
void SetQzvSettingsUi(IQzvSettingsUi* ui) { g_installedQzvSettingsUi.store(ui); }
IQzvSettingsUi& QzvSettingsUi() {
    IQzvSettingsUi* ui = g_installedQzvSettingsUi.load();
    return ui != nullptr ? *ui : g_headless;
}

CExportJpegConfigDlg::CExportJpegConfigDlg(const QzvExportSettings& settings, const QzvSettingsDialogState* state)
    : settings_(settings), state_(state != nullptr ? *state : qzv::DefaultQzvDialogState()) {}

// Turns one state byte into the control's visible and enabled flags. Values other than enabled and
// hidden count as disabled, and audio mode 1 also disables an enabled control that depends on
// audio. A hidden control stays hidden whatever the audio mode is.
void CExportJpegConfigDlg::ApplyState(int control, int stateByte, bool dependsOnAudio) {
    uint8_t state = state_.Get(stateByte);
    if (state != qzv::kQzvControlEnabled && state != qzv::kQzvControlHidden) state = qzv::kQzvControlDisabled;
    if (state == qzv::kQzvControlEnabled && dependsOnAudio && settings_.audioMode == 1) state = qzv::kQzvControlDisabled;
    controls_[control] = ControlState{state != qzv::kQzvControlHidden, state == qzv::kQzvControlEnabled};
}

void CExportJpegConfigDlg::OnInitDialog() {
    FillResolution();
    ApplyState(kQzvResolutionList, qzv::kQzvStateResolution, false);
    ApplyState(kQzvResolutionButton, qzv::kQzvStateResolutionButton, false);
    FillFrameRate();
    ApplyState(kQzvFrameRateList, qzv::kQzvStateFrameRate, false);
    ApplyState(kQzvFrameRateButton, qzv::kQzvStateFrameRateButton, false);
    FillAspect();  // the aspect list and its button are always enabled
    FillInterlaceCombo(&lists_[kQzvInterlaceList], static_cast<int>(settings_.fieldMode));
    ApplyState(kQzvInterlaceList, qzv::kQzvStateInterlace, false);
    FillSampleRate();
    SetCheck(kQzvJitterCheck, (settings_.options & qzv::kOptionJitterCorrection) != 0);
    SetCheck(kQzvDriftCheck, (settings_.options & qzv::kOptionDriftCorrection) != 0);
    ApplyState(kQzvJitterCheck, qzv::kQzvStateJitterCorrection, false);
    ApplyState(kQzvDriftCheck, qzv::kQzvStateDriftCorrection, false);
    controls_[kQzvAudioFormatText] = ControlState{false, false};
    // The manual drift correction belongs to the capture dialog's use of
    // this dialog, which has no parent here: edit and help stay disabled.
    controls_[kQzvManualDriftEdit] = ControlState{true, false};
    controls_[kQzvManualDriftHelp] = ControlState{true, false};
    // Caps a stored value above 100, so that 250 becomes 100. Being unsigned, it needs no lower
    // bound.
    settings_.quality = std::min<uint32_t>(settings_.quality, 100);
    UpdateAudioGroup();
}

// Runs again after each change of audio mode or channels, since both the check marks and the
// enabled states follow from them. The no-audio check does not depend on audio itself; otherwise
// it could not be cleared again once set.
void CExportJpegConfigDlg::UpdateAudioGroup() {
    SetCheck(kQzvNoAudioCheck, settings_.audioMode == 1);
    SetCheck(kQzvStereoRadio, settings_.audioFormat.channels == 2);
    SetCheck(kQzvMonoRadio, settings_.audioFormat.channels == 1);
    ApplyState(kQzvNoAudioCheck, qzv::kQzvStateNoAudio, false);
    ApplyState(kQzvSampleRateList, qzv::kQzvStateSampleRate, true);
    ApplyState(kQzvSampleRateButton, qzv::kQzvStateSampleRateButton, true);
    ApplyState(kQzvStereoRadio, qzv::kQzvStateChannels, true);
    ApplyState(kQzvMonoRadio, qzv::kQzvStateChannels, true);
    ApplyState(kQzvAudioEncoderButton, qzv::kQzvStateAudioEncoder, false);
}

// The Fill methods hand the current value in settings_ to the list, so an edited value has to be
// stored before they are called.
void CExportJpegConfigDlg::FillResolution() {
    FillResolutionCombo(&lists_[kQzvResolutionList], static_cast<int32_t>(settings_.width),
                        static_cast<int32_t>(settings_.height));
}
void CExportJpegConfigDlg::FillFrameRate() { FillFrameRateCombo(&lists_[kQzvFrameRateList], settings_.frameRate); }
void CExportJpegConfigDlg::FillAspect() { FillAspectRatioCombo(&lists_[kQzvAspectList], settings_.aspectRatio); }
void CExportJpegConfigDlg::FillSampleRate() {
    FillSampleRateCombo(&lists_[kQzvSampleRateList], static_cast<int32_t>(settings_.audioFormat.samplesPerSec));
}

// A control without an entry counts as visible and enabled, which is what the aspect list and its
// button rely on.
bool CExportJpegConfigDlg::IsVisible(int control) const {
    auto it = controls_.find(control);
    return it == controls_.end() || it->second.visible;
}

bool CExportJpegConfigDlg::IsEnabled(int control) const {
    auto it = controls_.find(control);
    return it == controls_.end() || it->second.enabled;
}

bool CExportJpegConfigDlg::IsChecked(int control) const {
    auto it = checked_.find(control);
    return it != checked_.end() && it->second;
}

// An unknown id gets a new empty list here, while SelectItem below ignores it.
CQZ_DataSortedComboBox& CExportJpegConfigDlg::List(int control) { return lists_[control]; }

std::string CExportJpegConfigDlg::QualityText() const { return std::to_string(settings_.quality); }

// Changes only the list's selection; settings_ takes it over in OnOK.
void CExportJpegConfigDlg::SelectItem(int list, int index) {
    auto it = lists_.find(list);
    if (it != lists_.end()) it->second.SetCurSel(index);
}

void CExportJpegConfigDlg::OnNoAudioClicked(bool checked) {
    // The channel count and sample rate are kept, so clearing the check brings the earlier audio
    // choice back.
    settings_.audioMode = checked ? 1 : 0;
    UpdateAudioGroup();
}

void CExportJpegConfigDlg::OnStereo() {
    // UpdateAudioGroup derives both radio checks from the channel count, so choosing one clears
    // the other.
    settings_.audioFormat.channels = 2;
    UpdateAudioGroup();
}

void CExportJpegConfigDlg::OnMono() {
    settings_.audioFormat.channels = 1;
    UpdateAudioGroup();
}

void CExportJpegConfigDlg::OnJitterClicked(bool checked) {
    // Only this option's bit changes; the others in the word are kept.
    if (checked) settings_.options |= qzv::kOptionJitterCorrection;
    else settings_.options &= ~qzv::kOptionJitterCorrection;
    SetCheck(kQzvJitterCheck, checked);
}

void CExportJpegConfigDlg::OnDriftClicked(bool checked) {
    if (checked) settings_.options |= qzv::kOptionDriftCorrection;
    else settings_.options &= ~qzv::kOptionDriftCorrection;
    SetCheck(kQzvDriftCheck, checked);
}

void CExportJpegConfigDlg::OnQualityScroll(int code, int thumb) {
    // Worked out as a signed number, so a page step down from 5 gives -5 and is clamped to 0. An
    // unsigned value would wrap to a huge one.
    int quality = static_cast<int>(settings_.quality);
    switch (code) {
        case SB_LINELEFT: quality -= 1; break;
        case SB_LINERIGHT: quality += 1; break;
        case SB_PAGEUP: quality -= kPageStep; break;
        case SB_PAGEDOWN: quality += kPageStep; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: quality = thumb; break;
        case SB_TOP: quality = 0; break;
        case SB_BOTTOM: quality = 100; break;
        // Other codes, such as SB_ENDSCROLL, leave the quality as it is.
        default: return;
    }
    settings_.quality = static_cast<uint32_t>(std::clamp(quality, 0, 100));
}

void CExportJpegConfigDlg::OnResolutionButton() {
    int32_t width = 0, height = 0;
    if (!GetResolutionComboSelection(&lists_[kQzvResolutionList], &width, &height)) return;
    // The editor works on local copies, so when it returns false the settings and lists stay
    // unchanged. The other three edit buttons follow the same pattern.
    if (!QzvSettingsUi().EditSize(&width, &height)) return;
    settings_.width = static_cast<uint32_t>(width);
    settings_.height = static_cast<uint32_t>(height);
    FillResolution();
    // A new size also resets the aspect to that of square pixels: 1280 x 720 gives about 1.778. A
    // height of 0 would divide by zero, so the aspect is then kept.
    if (height > 0) {
        settings_.aspectRatio = static_cast<double>(width) / height;
        FillAspect();
    }
}

void CExportJpegConfigDlg::OnFrameRateButton() {
    double rate = 0;
    if (!GetRatioComboSelection(&lists_[kQzvFrameRateList], &rate)) return;
    if (!QzvSettingsUi().EditFrameRate(&rate)) return;
    settings_.frameRate = rate;
    FillFrameRate();
}

void CExportJpegConfigDlg::OnAspectButton() {
    double ratio = 0;
    if (!GetRatioComboSelection(&lists_[kQzvAspectList], &ratio)) return;
    if (!QzvSettingsUi().EditAspectRatio(&ratio)) return;
    settings_.aspectRatio = ratio;
    FillAspect();
}

void CExportJpegConfigDlg::OnSampleRateButton() {
    uint32_t rate = 0;
    if (!GetPlainComboSelection(&lists_[kQzvSampleRateList], &rate)) return;
    if (!QzvSettingsUi().EditSampleRate(&rate)) return;
    settings_.audioFormat.samplesPerSec = rate;
    FillSampleRate();
}

std::string CExportJpegConfigDlg::DriftHelpText() {
    std::string text = LoadStringTempOr(kQzvDriftHelpString, kDriftHelpFallback);
    // The name is put in by plain replacement of the first %s, not by a printf call, so a text
    // without the placeholder, or with other percent signs, does no harm.
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, kProgramName);
    return text;
}

bool CExportJpegConfigDlg::OnOK() {
    qzv::WaveFormat& audio = settings_.audioFormat;
    // The audio format is fixed to 16-bit PCM, two bytes per sample and channel. Stereo thus has a
    // block of 4 bytes.
    audio.formatTag = 1;
    audio.bitsPerSample = 16;
    audio.blockAlign = static_cast<uint16_t>(audio.channels * 2);
    audio.avgBytesPerSec = audio.samplesPerSec * 2 * audio.channels;
    audio.extraSize = 0;
    std::memset(settings_.reserved40 + 4, 0, 12);  // the words at 44, 48 and 52
    int32_t width = 0, height = 0;
    double rate = 0, ratio = 0;
    int mode = 0;
    uint32_t sampleRate = 0;
    // The selections are read into locals first, so if one of them fails, the size, rates, aspect
    // and field mode keep their old values. The audio fields set above are already changed by
    // then.
    if (!GetResolutionComboSelection(&lists_[kQzvResolutionList], &width, &height) ||
        !GetRatioComboSelection(&lists_[kQzvFrameRateList], &rate) ||
        !GetRatioComboSelection(&lists_[kQzvAspectList], &ratio) ||
        !GetInterlaceComboSelection(&lists_[kQzvInterlaceList], &mode) ||
        !GetPlainComboSelection(&lists_[kQzvSampleRateList], &sampleRate))
        return false;
    settings_.width = static_cast<uint32_t>(width);
    settings_.height = static_cast<uint32_t>(height);
    settings_.frameRate = rate;
    settings_.aspectRatio = ratio;
    settings_.fieldMode = static_cast<uint32_t>(mode);
    audio.samplesPerSec = sampleRate;
    // Worked out again because the list may have changed the sample rate: 44100 in stereo gives
    // 176400 bytes per second.
    audio.avgBytesPerSec = sampleRate * 2 * audio.channels;
    return true;
}

// Returns the dialog's result, or 2 for null settings. Only result 1 writes the edited copy back,
// so any other leaves the caller's settings untouched.
int RunQzvSettingsDialog(QzvExportSettings* settings, const QzvSettingsDialogState* state) {
    if (settings == nullptr) return 2;
    CExportJpegConfigDlg dialog(*settings, state);
    const int result = QzvSettingsUi().RunModal(dialog);
    if (result == 1) *settings = dialog.Settings();
    return result;
}

namespace {
class WriterSettingsDialog final : public IQzvWriterSettingsDialog {
public:
    int Run(QzvExportSettings* settings, const QzvSettingsDialogState& state) override {
        return RunQzvSettingsDialog(settings, &state);
    }
};
}  // namespace

IQzvWriterSettingsDialog& ProgramQzvWriterSettingsDialog() {
    // Made at the first call and kept until the program ends, so callers may hold the reference
    // but must not delete it.
    static WriterSettingsDialog dialog;
    return dialog;
}
