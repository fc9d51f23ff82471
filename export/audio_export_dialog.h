#pragma once
// The audio export dialog as logic: format (WAV, MP3 and the modes AMR,
// SMAF, MIDI and OGG that callers open it for), sample rate or bit rate,
// channels, normalisation, range, target file, and the transfer choices
// (file, Bluetooth, infrared, e-mail, a fifth without a sender). WAV and MP3
// exports run here through the export driver; the other modes only collect
// their settings and report their kind back. Settings live in the audio
// export block of the program settings. The window comes with the GUI
// (IAudioExportUi); without one the dialog is not shown and answers Cancel.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/records/program_settings.h"
#include "platform/base/hresult.h"

struct ProjektInfo;

enum AudioExportType : int32_t {
    kAudioExportWav = 0,
    kAudioExportMp3 = 1,
    kAudioExportAmr = 2,
    kAudioExportSmaf = 3,
    kAudioExportMidi = 4,
    kAudioExportOgg = 5,
    kAudioExportOther = 6,
};

// Controls.
inline constexpr int kAudioExportFileBox = 5036;
inline constexpr int kAudioExportBluetoothBox = 5038;
inline constexpr int kAudioExportInfraredBox = 5037;
inline constexpr int kAudioExportEmailBox = 5973;
inline constexpr int kAudioExportOtherBox = 7422;

// The kind code the caller receives: WAV 2, MP3 7, SMAF 12, MIDI 33, others 1.
int32_t AudioExportKindCode(int32_t type);

// The rate lists: WAV sample rates in Hz, MP3 bit rates in kbit/s.
std::span<const int32_t> WavSampleRates();
std::span<const int32_t> Mp3BitRates();
// The list index of a stored rate; one not in the list gives the index of
// 44100 (WAV) or 128 (MP3).
int32_t RateIndexOf(int32_t type, int32_t rate);
// The rate of a list index; an index outside the list gives 44100 or 128.
int32_t RateOfIndex(int32_t type, int32_t index);

// The estimated file size in bytes of an export of `milliseconds` with the
// rate (Hz for WAV, kbit/s for MP3) and channels: WAV rate × seconds × 2 ×
// 1.01 × channels, MP3 ms × kbit/s × 0.125 × 1.01, SMAF ms × 8000 × 0.001 ×
// 0.5 × 1.01, others 0.
double EstimateAudioExportBytes(int32_t type, int32_t rate, int32_t channels, double milliseconds);

// The transfer choices and the rules between them.
struct TransferChoices {
    bool file = true;
    bool bluetooth = false;
    bool infrared = false;
    bool email = false;
    bool other = false;
    bool bluetoothAvailable = false;
    bool infraredAvailable = false;
    bool hasEmailBox = true;
    // A click on one of the boxes.
    void Click(int id);
    // Bluetooth and infrared count only when available.
    bool AnyOtherOn() const;
    bool FileBoxEnabled() const;
};

// What the dialog asks of the program around it: the transfer devices, the
// file dialog and the e-mail sender. The defaults have no devices, no window
// and no sender: every send reports "not available".
class IAudioExportServices {
public:
    virtual ~IAudioExportServices() = default;
    virtual bool IsBluetoothAvailable() { return false; }
    virtual bool IsInfraredAvailable() { return false; }
    // The folder of the Bluetooth device shortcuts; empty when there is none.
    virtual std::string BluetoothDevicesFolder() { return {}; }
    virtual bool SendBluetooth(const std::string& /*file*/, const std::string& /*device*/, std::string& error) {
        error = "Bluetooth transfer is not available";
        return false;
    }
    virtual bool SendInfrared(const std::string& /*file*/, std::string& error) {
        error = "infrared transfer is not available";
        return false;
    }
    virtual bool SendEmail(const std::string& /*file*/, std::string& error) {
        error = "sending by e-mail is not available";
        return false;
    }
    // The program's file dialog for the path with the filter; false when
    // nothing was chosen (without a window: always).
    virtual bool ChooseFile(std::string& /*path*/, const std::string& /*filter*/) { return false; }
};
void SetAudioExportServices(IAudioExportServices* services);
IAudioExportServices& AudioExportServices();

class CCommonAudioExportDlg {
public:
    // Works on a copy of the program settings; the path is the last export
    // file, else the working folder of kind 7, with the title of the
    // project's file and the type's extension.
    CCommonAudioExportDlg(ProjektInfo* project, int32_t type, int32_t* kindOut);

    void OnInitDialog();
    // Shows the type: channels, extension, filter, rate and channel lists,
    // texts and title.
    void SetFormatType(int32_t type);

    // User actions.
    void OnTransferClicked(int id) { transfer_.Click(id); }
    void SelectRate(int32_t index);
    void SelectChannels(int32_t index);
    void SetNormalize(bool on) { normalize_ = on; }
    void SetSelectedRange(bool on);
    void SetOverwriteWithoutWarning(bool on) { overwrite_ = on; }
    void SetPath(const std::string& path) { path_ = path; }
    void SelectBluetoothDevice(int32_t index) { bluetoothDevice_ = index; }
    void OnDir();
    void OnHome();
    void OnReset();
    // OK: true when the dialog closes (the export ran or failed), false when
    // it stays open (overwrite refused, the file could not be deleted).
    bool OnOK();
    void OnCancel();

    HRESULT Result() const { return result_; }
    int32_t Type() const { return type_; }
    const std::string& Path() const { return path_; }
    const std::string& Extension() const { return extension_; }
    const std::string& Filter() const { return filter_; }
    const std::string& Title() const { return title_; }
    const std::string& RateLabel() const { return rateLabel_; }
    const std::string& LengthText() const { return lengthText_; }
    const std::string& SizeText() const { return sizeText_; }
    const std::vector<std::string>& RateItems() const { return rateItems_; }
    int32_t RateSelection() const { return rateIndex_; }
    bool RateListEnabled() const { return rateListEnabled_; }
    const std::vector<std::string>& ChannelItems() const { return channelItems_; }
    bool ChannelListVisible() const { return channelListVisible_; }
    int32_t ChannelMode() const { return channelMode_; }
    bool Normalize() const { return normalize_; }
    bool NormalizeVisible() const { return normalizeVisible_; }
    bool SelectedRange() const { return selectedRange_; }
    const TransferChoices& Transfer() const { return transfer_; }
    const std::vector<std::string>& BluetoothDevices() const { return bluetoothDevices_; }
    int32_t BluetoothDevice() const { return bluetoothDevice_; }
    // The settings copy as OK writes it back.
    AudioExportSettings SettingsCopy() const;
    // The export range [start, end) in project samples.
    void Range(int64_t* start, int64_t* end) const;

private:
    bool IsSurroundProject() const;
    void FillRates();
    void FillChannels();
    void UpdateTexts();
    void StoreRate();
    HRESULT RunExport();

    ProjektInfo* project_;
    int32_t* kindOut_;
    AudioExportSettings settings_;
    int32_t type_;
    HRESULT result_ = E_FAIL;
    std::string path_;
    std::string extension_;
    std::string filter_;
    std::string title_;
    std::string rateLabel_;
    std::string lengthText_;
    std::string sizeText_;
    std::vector<std::string> rateItems_;
    int32_t rateIndex_ = 0;
    bool rateListEnabled_ = true;
    std::vector<std::string> channelItems_;
    bool channelListVisible_ = true;
    int32_t channelMode_ = 2;
    int32_t projectRate_ = 44100;
    bool normalize_ = true;
    bool normalizeVisible_ = true;
    bool overwrite_ = false;
    bool selectedRange_ = false;
    TransferChoices transfer_;
    std::vector<std::string> bluetoothDevices_;
    std::vector<std::string> bluetoothTargets_;
    int32_t bluetoothDevice_ = -1;
};

// The window of the dialog, installed by the GUI.
class IAudioExportUi {
public:
    virtual ~IAudioExportUi() = default;
    // Runs the dialog modally (calling OnInitDialog, then OnOK or OnCancel).
    virtual void RunModal(CCommonAudioExportDlg& dialog) = 0;
};
void SetAudioExportUi(IAudioExportUi* ui);

// Exports the current project's sound: refuses (E_FAIL, message 328) a
// project without enabled objects, warns about MIDI objects (382), then runs
// the dialog; its result (E_ABORT for Cancel or without a window).
HRESULT ExportProjectAudio(int32_t* kind, void* parent, int32_t type);
// The same for a given project.
HRESULT ExportAudioOfProject(ProjektInfo* project, int32_t* kind, int32_t type);

// The last audio export type chosen (program-wide; -1 before any).
int32_t LastAudioExportType();

// The built-in wave exporter with one reference.
struct IQZVideoExport;
IQZVideoExport* CreateBuiltInWavExporter();
