#pragma once
// The settings dialog of the program's own video files as logic: picture
// size, frame rate, aspect ratio, interlace mode, JPEG quality, audio on or
// off, channels, sample rate and the two correction options of a QZV
// export, on a working copy of the settings record, with the control state
// record deciding which control groups are shown and enabled. The window
// comes with the GUI through `IQzvSettingsUi`.

#include <cstdint>
#include <map>
#include <string>

#include "engine/video/export/export_choice_lists.h"
#include "engine/video/qzv/qzv_format.h"
#include "engine/video/qzv/qzv_writer.h"

inline constexpr int32_t kQzvSettingsDialogId = 1669;
// Controls.
inline constexpr int kQzvResolutionList = 1007;
inline constexpr int kQzvResolutionButton = 3868;
inline constexpr int kQzvFrameRateList = 1006;
inline constexpr int kQzvFrameRateButton = 3869;
inline constexpr int kQzvAspectList = 1014;
inline constexpr int kQzvAspectButton = 3870;
inline constexpr int kQzvInterlaceList = 1003;
inline constexpr int kQzvJitterCheck = 1015;
inline constexpr int kQzvQualityText = 945;
inline constexpr int kQzvQualityBar = 946;
inline constexpr int kQzvAudioEncoderButton = 1036;
inline constexpr int kQzvAudioFormatText = 1024;
inline constexpr int kQzvNoAudioCheck = 1013;
inline constexpr int kQzvStereoRadio = 4286;
inline constexpr int kQzvMonoRadio = 4287;
inline constexpr int kQzvSampleRateList = 1008;
inline constexpr int kQzvSampleRateButton = 3871;
inline constexpr int kQzvDriftCheck = 1016;
inline constexpr int kQzvManualDriftEdit = 6558;
inline constexpr int kQzvManualDriftHelp = 6559;
// The text of the "?" button (the program's name goes in for "%s").
inline constexpr long kQzvDriftHelpString = 5163;

class CExportJpegConfigDlg;

// The window of the dialog and the export framework's small value dialogs,
// installed by the GUI. Without them the dialog cannot be shown (Cancel)
// and no value can be edited (false).
class IQzvSettingsUi {
public:
    virtual ~IQzvSettingsUi() = default;
    // Runs the dialog modally (OnInitDialog, the user's actions, then OnOK
    // until it answers true, or Cancel); the dialog result, 1 OK or 2 Cancel.
    virtual int RunModal(CExportJpegConfigDlg& /*dialog*/) { return 2; }
    virtual bool EditSize(int32_t* /*width*/, int32_t* /*height*/) { return false; }
    virtual bool EditFrameRate(double* /*rate*/) { return false; }
    virtual bool EditAspectRatio(double* /*ratio*/) { return false; }
    virtual bool EditSampleRate(uint32_t* /*rate*/) { return false; }
};
void SetQzvSettingsUi(IQzvSettingsUi* ui);
IQzvSettingsUi& QzvSettingsUi();

class CExportJpegConfigDlg {
public:
    // A working copy of the settings; the state record when given, else the
    // dialog's default.
    CExportJpegConfigDlg(const qzv::QzvExportSettings& settings, const qzv::QzvSettingsDialogState* state);

    void OnInitDialog();

    // --- what the window shows ---
    bool IsVisible(int control) const;
    bool IsEnabled(int control) const;
    bool IsChecked(int control) const;
    CQZ_DataSortedComboBox& List(int control);
    int QualityPosition() const { return static_cast<int>(settings_.quality); }
    std::string QualityText() const;
    const qzv::QzvExportSettings& Settings() const { return settings_; }

    // --- the user's actions ---
    // The list selections (the window tells which item was chosen).
    void SelectItem(int list, int index);
    void OnNoAudioClicked(bool checked);
    void OnStereo();
    void OnMono();
    void OnJitterClicked(bool checked);
    void OnDriftClicked(bool checked);
    // A scroll code of the quality bar (SB_LINELEFT ... SB_BOTTOM) and the thumb position.
    void OnQualityScroll(int code, int thumb);
    void OnResolutionButton();
    void OnFrameRateButton();
    void OnAspectButton();
    void OnSampleRateButton();
    // The drift help text.
    static std::string DriftHelpText();
    // Completes the audio format and reads the lists back; false (the
    // dialog stays open) when a list has no value.
    bool OnOK();

private:
    void ApplyState(int control, int stateByte, bool dependsOnAudio);
    void UpdateAudioGroup();
    void FillResolution();
    void FillFrameRate();
    void FillAspect();
    void FillSampleRate();
    void SetCheck(int control, bool checked) { checked_[control] = checked; }

    struct ControlState {
        bool visible = true;
        bool enabled = true;
    };
    qzv::QzvExportSettings settings_;
    qzv::QzvSettingsDialogState state_;
    std::map<int, ControlState> controls_;
    std::map<int, bool> checked_;
    std::map<int, CQZ_DataSortedComboBox> lists_;
};

// Runs the dialog on the record (and state record, or null): 1 OK with the
// edited record copied back, 2 Cancel with the record untouched.
int RunQzvSettingsDialog(qzv::QzvExportSettings* settings, const qzv::QzvSettingsDialogState* state);
// The same as the QZV writer's settings dialog (RunQzvSettingsDialog with the state record).
qzv::IQzvWriterSettingsDialog& ProgramQzvWriterSettingsDialog();
