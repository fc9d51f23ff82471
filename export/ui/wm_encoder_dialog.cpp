/*
 * Runs the Windows Media quick settings dialog and picks between it and the MPEG dialog by the
 * exporter's format code. The dialog works on value_, a copy of the exporter's bit rate or
 * quality: UpdateControls(true) refreshes it from the exporter, fader and edit change the copy,
 * and WriteBack hands it over. Bit rates in the copy are kbit/s with the audio included, while the
 * exporter takes bit/s of video alone. Steps that may change the exporter behind the dialog's
 * back, such as a preset, its own dialog or a reset, are followed by a fresh read.
 */
#include "export/ui/wm_encoder_dialog.h"

#include <cstring>

#include "core/dialogs/requester_flex.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "export/ui/mpeg_encoder_dialog.h"
#include "export_ui_resource_ids.h"

namespace ids = export_ui_ids;
using namespace quick_encoder;

namespace {

// Reset loads a preset file for these two formats; for others the exporter supplies its own
// defaults.
constexpr uint32_t kPresetFormatH264 = 0x7000000;
constexpr uint32_t kPresetFormatAvchd = 0xE000000;
constexpr long kStringQualityWarning = 7348;
constexpr long kStringOk = 2719;
constexpr int32_t kDiscKindWithoutAdapt = 9;

}  // namespace

BEGIN_MESSAGE_MAP(CZazuBurnWm2Dlg, CZazuBurnBase)
    ON_CONTROL(EN_KILLFOCUS, ids::IDC_WM_VALUE_EDIT, OnValueEdited)
    ON_BN_CLICKED(ids::IDC_WM_ADAPT_BITRATE, OnAdaptBitrate)
    ON_BN_CLICKED(ids::IDC_WM_ADVANCED, OnAdvanced)
    ON_BN_CLICKED(ids::IDC_WM_RESET, OnReset)
END_MESSAGE_MAP()

CZazuBurnWm2Dlg::CZazuBurnWm2Dlg(CWnd* parent) : CZazuBurnBase(kTemplate, parent) {}

// A null name or one longer than 259 characters is refused, and the file name set earlier stays.
HRESULT CZazuBurnWm2Dlg::SetPresetFile(uint32_t formatCode, uint32_t modeWord, const char* fileName) {
    presetFormatCode_ = formatCode;
    presetModeWord_ = modeWord;
    if (fileName == nullptr || std::strlen(fileName) > 259) return E_FAIL;
    presetFile_ = fileName;
    return S_OK;
}

BOOL CZazuBurnWm2Dlg::OnInitDialog() {
    CZazuBurnBase::OnInitDialog();
    if (!CreateFaderAt(fader_, 80, 52, 140, 14, ids::IDC_WM_VALUE_FADER, "IDC_SLIDER_BITRATE")) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (!InitZazuBurnDialog(kLayoutFile)) return TRUE;  // the dialog is ending
    if (!title_.empty()) SetWindowText(title_.c_str());
    fader_.Init(ids::IDC_WM_VALUE_FADER, 1, 0, 0, this, QZF_HORIZONTAL | QZF_SEND_MESSAGES, 0, true);
    // Comes before the reads below because a matching preset may be applied to the exporter, and
    // the controls have to show the result.
    LoadAndMatchPresets(true, PresetCompareBytes(), PresetsCompared());
    // The format first: a value whose audio is worked out from the format needs it.
    ReadFormatInformation();
    UpdateControls(true);
    return TRUE;
}

void CZazuBurnWm2Dlg::ReadFormatInformation() {
    format_ = MakeFormatRequest(kFormatGroupsAll);
    if (exporter_ == nullptr || FAILED(exporter_->GetExportInfo(&format_, nullptr))) std::memset(&format_, 0, sizeof format_);
    // One byte longer than the source and zeroed, so the text is terminated even if the exporter
    // fills the whole field.
    char description[sizeof format_.description + 1] = {};
    std::memcpy(description, format_.description, sizeof format_.description);
    if (m_hWnd != nullptr) SetDlgItemText(ids::IDC_WM_FORMAT_TEXT, description);
}

// Pass true after the exporter may have changed. Pass false when value_ itself was just changed,
// because a read would replace it with the exporter's old value.
void CZazuBurnWm2Dlg::UpdateControls(bool read) {
    if (read) value_ = ReadWmValue(bitrate_, format_);
    const bool enabled = WmValueEnabled(value_);
    EnableControl(ids::IDC_WM_VALUE_EDIT, enabled);
    fader_.EnableWindow(enabled ? TRUE : FALSE);
    // While this is set, OnValueEdited returns at once, so filling the controls cannot be mistaken
    // for the user's typing.
    updating_ = true;
    SetDlgItemText(ids::IDC_WM_VALUE_EDIT, enabled ? std::to_string(value_.current).c_str() : "");
    const FaderSetting s = FaderFor(enabled, value_.minimum, value_.maximum, value_.defaultValue, value_.current);
    fader_.SetRangeAndDefault(s.minimum, s.maximum, s.defaultValue);
    fader_.SetPos(s.position, false, false);
    updating_ = false;
    ShowControl(ids::IDC_WM_ADAPT_BITRATE, showAdapt_);
    EnableControl(ids::IDC_WM_ADAPT_BITRATE,
                  showAdapt_ && enabled && value_.mode == kValueModeBitrate && discKind_ != kDiscKindWithoutAdapt);
    ShowControl(ids::IDC_WM_ADVANCED, showAdvanced_);
    EnableControl(ids::IDC_WM_ADVANCED, exportSettings_ != nullptr);
    EnableControl(ids::IDC_WM_RESET, status_ != nullptr);
}

void CZazuBurnWm2Dlg::OnFaderMoved(UINT id, long position) {
    if (id != static_cast<UINT>(ids::IDC_WM_VALUE_FADER) || value_.mode == kValueModeNone) return;
    value_.current = ClampValue(static_cast<int32_t>(position), value_.minimum, value_.maximum);
    ClearPresetSelection();
    UpdateControls(false);
}

void CZazuBurnWm2Dlg::OnValueEdited() {
    if (updating_ || value_.mode == kValueModeNone) return;
    const int32_t typed =
        ClampValue(LeadingNumber(ControlText(ids::IDC_WM_VALUE_EDIT).c_str()), value_.minimum, value_.maximum);
    // The selection is dropped only for a real change. WriteBack comes through here as well, and
    // must not turn a matching preset into a user-defined one when nothing was edited.
    if (typed != value_.current) ClearPresetSelection();
    value_.current = typed;
    UpdateControls(false);
}

void CZazuBurnWm2Dlg::WriteBack() {
    // Pressing Enter closes the dialog without moving the focus out of the edit, so text typed
    // last is picked up here.
    OnValueEdited();
    if (bitrate_ == nullptr || value_.mode == kValueModeNone) return;
    const int64_t value = WmWriteBackValue(value_);
    // Computed in 64 bits so both ends can be checked before the cast. 5 kbit/s with 224 of audio
    // gives -219000; an unclamped 5000000 kbit/s would exceed the 32-bit limit.
    if (value < 0 || value > UINT32_MAX) {
        TraceLine("Windows Media encoder settings: the value %lld is not written\n", static_cast<long long>(value));
        return;
    }
    bitrate_->SetBitrateControl(static_cast<uint32_t>(value),
                                value_.mode == kValueModeQuality ? kBitrateQuality : kBitrateVideo);
}

void CZazuBurnWm2Dlg::WarnOnQualitySwitch(int32_t modeBefore) {
    // The switch back to bit rates is silent, and so is staying in the same mode. Callers must
    // save the old mode before UpdateControls(true) overwrites it.
    if (!(modeBefore == kValueModeBitrate && value_.mode == kValueModeQuality)) return;
    CFlexReq warning(m_hWnd, 1);
    warning.SetTextID(kStringQualityWarning);
    warning.SetButtonTextID(0, kStringOk);
    warning.SetCheckMode(kCheckRemember, kQualityWarningKey);
    warning.DoModal();
}

void CZazuBurnWm2Dlg::OnPresetChosen(int row) {
    const int32_t before = value_.mode;
    SelectPreset(row);
    ReadFormatInformation();
    UpdateControls(true);
    WarnOnQualitySwitch(before);
}

void CZazuBurnWm2Dlg::OnAdaptBitrate() {
    if (value_.mode != kValueModeBitrate) return;
    // Takes in text still in the edit and gives the exporter the current rate before the disc
    // maker is asked.
    WriteBack();
    uint32_t value = static_cast<uint32_t>(value_.current) * 1000u;
    const HRESULT hr = QuickEncoderDiscHost().FitBitrateToDisc(&value, static_cast<uint32_t>(value_.minimum) * 1000u,
                                                               static_cast<uint32_t>(value_.maximum) * 1000u);
    if (hr == E_NOTIMPL) {
        ShowMessageText("Fitting the bit rate to the disc is not available in this build.", MB_OK);
        return;
    }
    if (hr != S_OK) return;  // no readjustment needed, or no rate fits: the disc maker said so
    // Whole kbit/s, rounded down: 5555555 becomes 5555. The exporter gets the new rate at the next
    // write-back, so Cancel can still drop it.
    value_.current = static_cast<int32_t>(value / 1000u);
    UpdateControls(false);
}

void CZazuBurnWm2Dlg::OnAdvanced() {
    if (exportSettings_ == nullptr) return;
    // The exporter's own dialog then opens with the values shown here, not with older ones.
    WriteBack();
    const int32_t before = value_.mode;
    if (exportSettings_->ShowSettingsDialog(m_hWnd, nullptr, 0, modeWord_) != S_OK) return;
    ReadFormatInformation();
    UpdateControls(true);
    LoadAndMatchPresets(true, PresetCompareBytes(), PresetsCompared());
    WarnOnQualitySwitch(before);
}

void CZazuBurnWm2Dlg::OnReset() {
    if (status_ == nullptr) return;
    // The file is used if a mode word, a name and an exporter are set as well as one of the two
    // formats; otherwise the exporter is told to reset itself.
    const bool presetFile = presetModeWord_ != 0 &&
                            (presetFormatCode_ == kPresetFormatH264 || presetFormatCode_ == kPresetFormatAvchd) &&
                            !presetFile_.empty() && exporter_ != nullptr;
    if (presetFile) {
        presets_->LoadFile(presetFile_, exporter_, presetModeWord_, kPresetLoadDefaultsOnFailure);
    } else if (const HRESULT hr = status_->SetStatus(nullptr, 0, modeWord_ | kStatusResetToDefaults); FAILED(hr)) {
        TraceLine("Windows Media encoder settings: the exporter refused its defaults (0x%08X)\n", static_cast<unsigned>(hr));
    }
    ClearPresetSelection();
    ReadFormatInformation();
    UpdateControls(true);
    LoadAndMatchPresets(false, PresetCompareBytes(), PresetsCompared());
}

void CZazuBurnWm2Dlg::OnOK() {
    // Has to come before the dialog ends, since it reads the edit. A value that is refused does
    // not keep the dialog open.
    WriteBack();
    EndDialog(IDOK);
}

INT_PTR ShowWmEncoderSettings(CZazuBurnWm2Dlg& dialog, IQZVideoExport* exporter, int32_t discKind, uint32_t modeWord) {
    return dialog.ShowForExporter(exporter, discKind, nullptr, modeWord);
}

HRESULT ShowDiscEncoderSettings(IQZVideoExport* exporter, int32_t discKind, QuickDiscContext* context,
                                uint32_t modeWord, CWnd* parent) {
    if (exporter == nullptr) return E_FAIL;
    MediaFormatInfo format = MakeFormatRequest(kFormatGroupCode);
    // An exporter that cannot report its format gets the Windows Media dialog, like any format
    // other than MPEG.
    const bool mpeg = SUCCEEDED(exporter->GetExportInfo(&format, nullptr)) && format.formatCode == kExportFormatMpeg;
    INT_PTR result = IDCANCEL;
    if (mpeg) {
        result = ShowMpegEncoderSettings(exporter, discKind, context, modeWord, parent);
    } else {
        CZazuBurnWm2Dlg dialog(parent);
        result = ShowWmEncoderSettings(dialog, exporter, discKind, modeWord);
    }
    // Any result but IDOK, a dialog that failed to open included, counts as no change.
    return result == IDOK ? S_OK : S_FALSE;
}
