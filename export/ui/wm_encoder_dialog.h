#pragma once
// "Windows Media Encoder settings": the disc maker's quick dialog for
// exporters driven by one value, a bit rate (kbit/s with the audio) or, in
// the exporter's variable "quality" mode, a quality value. A fader and an
// edit for the value, the presets of the exporter's format, "Adapt bit rate"
// (the disc maker fits the rate to the disc), the output format's
// description, "Advanced..." (the exporter's own settings) and "Reset" (the
// exporter's defaults, or the preset file the disc maker named). Switching
// the exporter into quality mode warns once per switch unless the user chose
// not to see it again. OK writes the value into the exporter; Cancel gives it
// back the settings it had before the dialog, also after "Reset".

#include <cstdint>
#include <string>
#include <utility>

#include "export/ui/quick_encoder_base.h"
#include "export/ui/quick_encoder_values.h"
#include "gui/valuecontrols/fader.h"

class CZazuBurnWm2Dlg : public CZazuBurnBase {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 5702;
    static constexpr const char* kLayoutFile = "CZazuBurnWm2Dlg.ini";
    static constexpr const char* kQualityWarningKey = "DONT_SHOW_WARNING_WINDOWSMEDIA_VBR_QUALITY_SETTING";

    explicit CZazuBurnWm2Dlg(CWnd* parent);

    // Set by the disc maker before the dialog runs.
    void SetDialogTitle(const std::string& title) { title_ = title; }
    bool SetShowAdapt(bool show) { return std::exchange(showAdapt_, show); }
    bool SetShowAdvanced(bool show) { return std::exchange(showAdvanced_, show); }
    // E_FAIL for a null name or one of 260 characters or more (the name kept
    // before stays); the format code and mode word are taken in any case.
    HRESULT SetPresetFile(uint32_t formatCode, uint32_t modeWord, const char* fileName);

    BOOL OnInitDialog() override;
    void OnOK() override;

    const quick_encoder::WmValue& Value() const { return value_; }

private:
    void OnFaderMoved(UINT id, long position) override;
    void OnPresetChosen(int row) override;
    // Every preset in combo order, by the first 448 bytes of its settings.
    size_t PresetCompareBytes() const override { return 448; }
    int PresetsCompared() const override { return 1 << 30; }
    void OnValueEdited();
    void OnAdaptBitrate();
    void OnAdvanced();
    void OnReset();

    // With `read` the value is read from the exporter first.
    void UpdateControls(bool read);
    void ReadFormatInformation();
    void WriteBack();
    // After the exporter's mode may have changed: the warning on a switch into quality mode.
    void WarnOnQualitySwitch(int32_t modeBefore);

    CQZ_Fader fader_;
    quick_encoder::WmValue value_;
    std::string title_;
    bool showAdapt_ = true;
    bool showAdvanced_ = true;
    uint32_t presetFormatCode_ = 0;
    uint32_t presetModeWord_ = 0;
    std::string presetFile_;
};

// Runs the Windows Media dialog over `exporter` (prepared by the caller's setters).
INT_PTR ShowWmEncoderSettings(CZazuBurnWm2Dlg& dialog, IQZVideoExport* exporter, int32_t discKind, uint32_t modeWord);

// The quick encoder settings of a disc's exporter, as the disc maker opens
// them: the MPEG dialog for an MPEG exporter (with the disc context), the
// Windows Media dialog for any other. S_OK after OK, S_FALSE after Cancel,
// E_FAIL without an exporter.
HRESULT ShowDiscEncoderSettings(IQZVideoExport* exporter, int32_t discKind, QuickDiscContext* context,
                                uint32_t modeWord, CWnd* parent);
