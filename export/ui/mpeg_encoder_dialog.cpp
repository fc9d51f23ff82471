/*
 * Edits an MPEG exporter's quality and bit rate through a cached copy of the values. Refresh reads
 * the exporter into that copy, and the Show methods bring fader and edit in line with it; a moved
 * fader or a changed edit alters only the copy and drops the preset selection. WriteBack carries
 * the copy to the exporter, which OnOK, OnAdaptBitrate and OnAdvanced do before they go on.
 * Presets and "Reset" act on the exporter directly, so the copy is then read anew.
 */
#include "export/ui/mpeg_encoder_dialog.h"

#include <string>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "export_ui_resource_ids.h"

namespace ids = export_ui_ids;
using namespace quick_encoder;

// The edits are taken over when they lose the focus, not on each keystroke, so a half-typed number
// is not clamped while the user is still typing.
BEGIN_MESSAGE_MAP(CZazuBurnConfigDlg, CZazuBurnBase)
    ON_CONTROL(EN_KILLFOCUS, ids::IDC_MPEG_QUALITY_EDIT, OnQualityEdited)
    ON_CONTROL(EN_KILLFOCUS, ids::IDC_MPEG_BITRATE_EDIT, OnBitrateEdited)
    ON_BN_CLICKED(ids::IDC_MPEG_ADAPT_BITRATE, OnAdaptBitrate)
    ON_BN_CLICKED(ids::IDC_MPEG_ADVANCED, OnAdvanced)
    ON_BN_CLICKED(ids::IDC_MPEG_RESET, OnReset)
    ON_BN_CLICKED(ids::IDC_MPEG_TRACK_EDIT, OnAudioTrackEdit)
    ON_BN_CLICKED(ids::IDC_MPEG_TRACK_INFO, OnAudioTrackInfo)
END_MESSAGE_MAP()

CZazuBurnConfigDlg::CZazuBurnConfigDlg(CWnd* parent) : CZazuBurnBase(kTemplate, parent) {}

// The faders are created and registered under their layout names before InitZazuBurnDialog loads
// the layout. Refresh comes last because it fills controls that must exist by then.
BOOL CZazuBurnConfigDlg::OnInitDialog() {
    CZazuBurnBase::OnInitDialog();
    // The faders stand where the description leaves room for them.
    if (!CreateFaderAt(bitrateFader_, 80, 52, 140, 14, ids::IDC_MPEG_BITRATE_FADER, "IDC_BITRATE_SLIDER") ||
        !CreateFaderAt(qualityFader_, 80, 112, 140, 14, ids::IDC_MPEG_QUALITY_FADER, "IDC_QUALITY_SLIDER")) {
        // A result other than IDOK makes ShowForExporter roll the settings back.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Without the arranger's audio track list the tracks cannot be read:
    // the one-track layout, the group disabled.
    if (!InitZazuBurnDialog(kLayoutFile)) return TRUE;  // the dialog is ending
    for (CQZ_Fader* fader : {&bitrateFader_, &qualityFader_})
        fader->Init(static_cast<UINT>(fader->GetDlgCtrlID()), 1, 0, 0, this, QZF_HORIZONTAL | QZF_SEND_MESSAGES, 0,
                    true);
    for (int id : {ids::IDC_MPEG_TRACKS, ids::IDC_MPEG_TRACK_EDIT, ids::IDC_MPEG_TRACK_INFO, ids::IDC_MPEG_TRACK_NAME})
        EnableControl(id, false);
    Refresh(true);
    return TRUE;
}

void CZazuBurnConfigDlg::SetFader(CQZ_Fader& fader, const RangedValue& value) {
    const FaderSetting s = FaderFor(value.enabled, value.minimum, value.maximum, value.defaultValue, value.current);
    // OnFaderScroll drops scroll reports while updating_ is set, so a position set here does not
    // come back as a move by the user.
    updating_ = true;
    fader.SetRangeAndDefault(s.minimum, s.maximum, s.defaultValue);
    fader.SetPos(s.position, false, false);
    updating_ = false;
    fader.EnableWindow(value.enabled ? TRUE : FALSE);
}

void CZazuBurnConfigDlg::ShowQuality() {
    SetFader(qualityFader_, quality_);
    updating_ = true;
    SetDlgItemText(ids::IDC_MPEG_QUALITY_EDIT, quality_.enabled ? std::to_string(quality_.current).c_str() : "");
    updating_ = false;
    EnableControl(ids::IDC_MPEG_QUALITY_EDIT, quality_.enabled);
}

void CZazuBurnConfigDlg::ShowBitrate() {
    SetFader(bitrateFader_, bitrate_value_);
    updating_ = true;
    SetDlgItemText(ids::IDC_MPEG_BITRATE_EDIT,
                   bitrate_value_.enabled ? std::to_string(bitrate_value_.current).c_str() : "");
    updating_ = false;
    EnableControl(ids::IDC_MPEG_BITRATE_EDIT, bitrate_value_.enabled);
    EnableControl(ids::IDC_MPEG_ADAPT_BITRATE, bitrate_value_.enabled);
    // The play length follows from the bit rate, so it is renewed whenever the rate is shown.
    UpdatePlayLength();
}

void CZazuBurnConfigDlg::Refresh(bool reloadPresets) {
    videoKind_ = 0;
    if (parameter_ != nullptr) {
        uint32_t type = kParamTypeVideoKind;
        uint32_t size = sizeof videoKind_;
        if (FAILED(parameter_->GetParameter(kParamVideoKind, &type, &videoKind_, &size, 0))) videoKind_ = 0;
    }
    quality_ = ReadMpegQuality(parameter_);
    ShowQuality();
    // audioKilobits_ is filled along with the total rate; WriteBack subtracts it again to get the
    // video share.
    bitrate_value_ = ReadMpegBitrate(bitrate_, &audioKilobits_);
    ShowBitrate();

    // -1 stands for a switch the exporter does not report: the check box is then disabled and
    // WriteBack leaves the parameter alone.
    smartRendering_ = -1;
    if (parameter_ != nullptr) {
        int32_t value = 0;
        uint32_t type = kParamTypeValue;
        uint32_t size = sizeof value;
        if (SUCCEEDED(parameter_->GetParameter(kParamSmartRendering, &type, &value, &size, 0)))
            smartRendering_ = value != 0 ? 1 : 0;
    }
    EnableControl(ids::IDC_MPEG_SMART_RENDERING, smartRendering_ >= 0);
    ::CheckDlgButton(m_hWnd, ids::IDC_MPEG_SMART_RENDERING, smartRendering_ == 1 ? BST_CHECKED : BST_UNCHECKED);
    EnableControl(ids::IDC_MPEG_ANTI_FLICKER, context_ != nullptr);
    ::CheckDlgButton(m_hWnd, ids::IDC_MPEG_ANTI_FLICKER,
                     context_ != nullptr && context_->antiFlicker ? BST_CHECKED : BST_UNCHECKED);
    EnableControl(ids::IDC_MPEG_ADVANCED, exportSettings_ != nullptr);
    EnableControl(ids::IDC_MPEG_RESET, status_ != nullptr);
    // Matching also applies the preset it finds. Whole blobs are compared here, so that preset
    // equals what the exporter already holds.
    LoadAndMatchPresets(reloadPresets, PresetCompareBytes(), PresetsCompared());
}

void CZazuBurnConfigDlg::UpdatePlayLength() {
    SetDlgItemText(ids::IDC_MPEG_PLAY_LENGTH,
                   PlayLengthText(discKind_, bitrate_value_.enabled ? bitrate_value_.current : 0).c_str());
}

void CZazuBurnConfigDlg::OnFaderMoved(UINT id, long position) {
    RangedValue& value = id == static_cast<UINT>(ids::IDC_MPEG_QUALITY_FADER) ? quality_ : bitrate_value_;
    if (!value.enabled) return;
    // The position arrives by posted message and may be older than the present range, hence the
    // clamp.
    const int32_t clamped = ClampValue(static_cast<int32_t>(position), value.minimum, value.maximum);
    // An unchanged value must not cost the user the selected preset.
    if (clamped == value.current) return;
    value.current = clamped;
    if (&value == &quality_) ShowQuality();
    else ShowBitrate();
    ClearPresetSelection();
}

void CZazuBurnConfigDlg::OnQualityEdited() {
    if (updating_ || !quality_.enabled) return;
    const int32_t typed =
        ClampValue(LeadingNumber(ControlText(ids::IDC_MPEG_QUALITY_EDIT).c_str()), quality_.minimum, quality_.maximum);
    const bool changed = typed != quality_.current;
    quality_.current = typed;
    // Shown even without a change, to replace the typed text: in a range of 1 to 31 with 31
    // current, a typed 99 is clamped to 31 and the edit must return to 31.
    ShowQuality();
    if (changed) ClearPresetSelection();
}

void CZazuBurnConfigDlg::OnBitrateEdited() {
    if (updating_ || !bitrate_value_.enabled) return;
    const int32_t typed = ClampValue(LeadingNumber(ControlText(ids::IDC_MPEG_BITRATE_EDIT).c_str()),
                                     bitrate_value_.minimum, bitrate_value_.maximum);
    const bool changed = typed != bitrate_value_.current;
    bitrate_value_.current = typed;
    ShowBitrate();
    if (changed) ClearPresetSelection();
}

// Enter can press OK while an edit still has the focus, so its kill-focus handler may not have
// run; calling both handlers first picks up that text. Each value is written only if it was
// readable and its interface exists.
void CZazuBurnConfigDlg::WriteBack() {
    // The edits' texts count as typed, each clamped into its range.
    OnQualityEdited();
    OnBitrateEdited();
    if (parameter_ != nullptr && quality_.enabled)
        parameter_->SetParameter(kParamQuality, kParamTypeValue, &quality_.current, sizeof quality_.current, 0);
    if (bitrate_ != nullptr && bitrate_value_.enabled) {
        // The shown rate includes audio, the exporter gets the video rate alone: 6000 with
        // audioKilobits_ 224 gives (6000 - 224) * 1000 = 5776000. The 64-bit product cannot wrap,
        // and a total below the audio rate turns negative and is not written.
        const int64_t video = (static_cast<int64_t>(bitrate_value_.current) - audioKilobits_) * 1000;
        if (video >= 0 && video <= UINT32_MAX) bitrate_->SetBitrateControl(static_cast<uint32_t>(video), kBitrateVideo);
    }
    if (parameter_ != nullptr && smartRendering_ >= 0) {
        const int32_t on = ::IsDlgButtonChecked(m_hWnd, ids::IDC_MPEG_SMART_RENDERING) == BST_CHECKED ? 1 : 0;
        parameter_->SetParameter(kParamSmartRendering, kParamTypeValue, &on, sizeof on, 0);
    }
    if (context_ != nullptr)
        context_->antiFlicker = ::IsDlgButtonChecked(m_hWnd, ids::IDC_MPEG_ANTI_FLICKER) == BST_CHECKED;
}

void CZazuBurnConfigDlg::OnPresetChosen(int row) {
    // SelectPreset has already changed the exporter, so its new values only need reading; the
    // preset list itself stays as loaded.
    if (SelectPreset(row)) Refresh(false);
}

void CZazuBurnConfigDlg::OnAdaptBitrate() {
    // Without this the Refresh below would replace the values on screen with the exporter's older
    // ones.
    WriteBack();
    const HRESULT hr = QuickEncoderDiscHost().AdaptDiscBitrate();
    if (hr == E_NOTIMPL) ShowMessageText("Fitting the bit rate to the disc is not available in this build.", MB_OK);
    Refresh(false);
}

void CZazuBurnConfigDlg::OnAdvanced() {
    if (exportSettings_ == nullptr) return;
    WriteBack();
    // S_OK alone leads to a new reading; another success code such as S_FALSE leaves the display
    // as it is.
    if (exportSettings_->ShowSettingsDialog(m_hWnd, nullptr, 0, 0) == S_OK) Refresh(false);
}

// There is no WriteBack here: the values on screen are to be dropped, and Refresh replaces them
// with what the exporter and the context hold after the reset.
void CZazuBurnConfigDlg::OnReset() {
    if (context_ != nullptr) QuickEncoderDiscHost().ResetDiscContext(context_, modeWord_);
    if (status_ != nullptr) {
        const HRESULT hr = status_->SetStatus(nullptr, 0, kStatusResetToDefaults | ModeByte());
        if (FAILED(hr)) TraceLine("MPEG encoder settings: the exporter refused its defaults (0x%08X)\n", static_cast<unsigned>(hr));
    }
    // The settings from before the dialog stay kept: Cancel gives them back.
    Refresh(false);
}

void CZazuBurnConfigDlg::OnAudioTrackEdit() {
    ShowMessageText("Editing DVD audio tracks is not available in this build.", MB_OK);
}

void CZazuBurnConfigDlg::OnAudioTrackInfo() { ShowMessageText("The help is not available in this build.", MB_OK); }

void CZazuBurnConfigDlg::OnOK() {
    // Has to happen before the dialog ends, because ShowForExporter detaches from the exporter
    // once DoModal returns.
    WriteBack();
    EndDialog(IDOK);
}

// `context` may be null, which disables the anti-flicker box; otherwise it must stay valid for the
// whole call, as the dialog writes into it.
INT_PTR ShowMpegEncoderSettings(IQZVideoExport* exporter, int32_t discKind, QuickDiscContext* context,
                                uint32_t modeWord, CWnd* parent) {
    CZazuBurnConfigDlg dialog(parent);
    return dialog.ShowForExporter(exporter, discKind, context, modeWord);
}
