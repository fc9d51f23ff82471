#pragma once
// "MPEG encoder settings": the disc maker's quick dialog over an MPEG
// exporter. A bit rate fader and edit (kbit/s, audio included) with the
// play length it gives on the disc, a quality fader and edit, the presets of
// the exporter's format, smart rendering, the disc's anti-flicker filter,
// "Adapt bit rate" (the disc maker fits the rate to the disc), "Advanced..."
// (the exporter's own settings dialog) and "Reset" (the exporter's
// defaults). OK writes the values into the exporter; Cancel gives it back
// the settings it had before the dialog. The DVD audio tracks group stays
// disabled: the arranger's audio track list is not reachable from here.

#include <cstdint>

#include "export/ui/quick_encoder_base.h"
#include "export/ui/quick_encoder_values.h"
#include "gui/valuecontrols/fader.h"

class CZazuBurnConfigDlg : public CZazuBurnBase {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 1012;
    static constexpr const char* kLayoutFile = "CZazuBurnConfigDlg.ini";

    explicit CZazuBurnConfigDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Reads the exporter's values again and shows them; with `reloadPresets`
    // the preset list is loaded anew, else only matched again.
    virtual void Refresh(bool reloadPresets);
    virtual void UpdatePlayLength();

    const quick_encoder::RangedValue& Quality() const { return quality_; }
    const quick_encoder::RangedValue& Bitrate() const { return bitrate_value_; }

private:
    void OnFaderMoved(UINT id, long position) override;
    void OnPresetChosen(int row) override;
    // The first 20 presets, whole blobs.
    size_t PresetCompareBytes() const override { return 0; }
    int PresetsCompared() const override { return 20; }
    void OnQualityEdited();
    void OnBitrateEdited();
    void OnAdaptBitrate();
    void OnAdvanced();
    void OnReset();
    void OnAudioTrackEdit();
    void OnAudioTrackInfo();

    // The controls' values into the exporter (and the anti-flicker switch into the disc context).
    void WriteBack();
    void ShowQuality();
    void ShowBitrate();
    void SetFader(CQZ_Fader& fader, const quick_encoder::RangedValue& value);

    CQZ_Fader qualityFader_;
    CQZ_Fader bitrateFader_;
    int32_t videoKind_ = 0;
    quick_encoder::RangedValue quality_;
    quick_encoder::RangedValue bitrate_value_;
    int32_t audioKilobits_ = 0;
    int32_t smartRendering_ = -1;  // -1 until read (or unreadable)
};

// Runs the MPEG dialog over `exporter` for a disc of `discKind`.
INT_PTR ShowMpegEncoderSettings(IQZVideoExport* exporter, int32_t discKind, QuickDiscContext* context,
                                uint32_t modeWord, CWnd* parent);
