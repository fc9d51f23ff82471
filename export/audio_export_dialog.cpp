/*
 * Lets the user set up an audio export of a project and carries it out, with the dialog kept as
 * plain logic that an installed UI drives. ExportAudioOfProject checks the project and hands the
 * dialog object to the UI. The object loads the stored settings, OnInitDialog fits them to the
 * devices present, and SetFormatType fills the lists. OnOK settles the target file, stores the
 * settings, exports through RunExport and passes the result on to the chosen transfer. RunExport
 * handles WAV and MP3; for other types the caller gets the kind code.
 */
#include "export/audio_export_dialog.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "export/export_driver.h"
#include "export/export_engine.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/wave_exporter.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/objects/object_queries.h"
#include "model/records/project_services.h"
#include "model/soundtracks/surround_services.h"

namespace {

constexpr long kNoObjectsText = 328;
constexpr long kMidiObjectsText = 382;
constexpr long kFileExistsText = 1642;
constexpr long kOverwriteButton = 1643;
constexpr long kCancelButton = 1583;
constexpr long kCannotOverwriteText = 4924;
constexpr long kNormalizingText = 1563;
constexpr long kSampleRateLabel = 4872;
constexpr long kBitRateLabel = 4873;
constexpr long kLengthLabel = 4876;
constexpr long kSizeLabel = 4877;
constexpr long kKilobytes = 7181;
constexpr long kTitleFormat = 5069;
constexpr long kKbitText = 7766;
constexpr long kWaveFilter = 4878;
constexpr long kMp3Filter = 714;
constexpr long kAmrFilter = 4844;
constexpr long kSmafFilter = 5033;
constexpr long kMidiFilter = 440;
constexpr int kProjectChangedEvent = 29;
constexpr int kMediaFolderKind = 7;
constexpr int kAudioFolderKind = 6;
constexpr size_t kBluetoothDeviceMax = 128;

// List positions in the dialog are positions in these tables. The fallbacks 44100 and 128 must
// stay in them, or RateIndexOf would return an index past the end.
constexpr int32_t kWavRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
constexpr int32_t kMp3Rates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr const char* kAmrRates[] = {"4.75 kBit/s", "5.15 kBit/s", "5.90 kBit/s",  "6.70 kBit/s",
                                     "7.40 kBit/s", "7.95 kBit/s", "10.20 kBit/s", "12.20 kBit/s"};
constexpr int32_t kChannelModes[] = {1, 2, 6};

// Nothing here deletes the installed objects, so they must outlive their use or be replaced by
// null first.
std::atomic<IAudioExportServices*> g_services{nullptr};
std::atomic<IAudioExportUi*> g_ui{nullptr};
std::atomic<int32_t> g_lastType{-1};

// The format must take one string and then one double. Text beyond 511 bytes is cut.
std::string Format(const char* format, const std::string& a, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str(), value);
    return text;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    // With the error code a path that cannot be examined counts as not existing instead of
    // throwing. A folder gives false too.
    return std::filesystem::is_regular_file(path, ec);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the closing slash so that a name can be appended directly. A bare file name gives an empty
// folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file's title: its name without the extension.
std::string TitleOf(const std::string& path) {
    std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    // A leading dot does not start an extension, so ".wav" stays whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// "song.wav" has an extension; "song." and ".wav" have none.
bool HasExtension(const std::string& path) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

std::string Lower(std::string text) {
    // std::tolower needs a non-negative value, and bytes above 127 are negative where char is
    // signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool HasMidiObjects(ProjektInfo* pi) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (ObjectMatches(o, kMaterialMidi)) return true;
        }
    }
    return false;
}

// Scales the project's master volumes for a normalised export and puts them
// back however the export ends.
class MasterVolumeScale {
public:
    // The project may be null as long as Scale is not called: the destructor touches it only after
    // scaling.
    explicit MasterVolumeScale(ProjektInfo* pi) : pi_(pi) {}
    ~MasterVolumeScale() {
        if (!scaled_) return;
        pi_->pi_MasterChannel.mcr_GainLeft = left_;
        pi_->pi_MasterChannel.mcr_GainRight = right_;
        // Sent after both gains are back, so listeners read the restored values.
        BroadcastProjectEvent(pi_, nullptr, kProjectChangedEvent, 0);
    }
    MasterVolumeScale(const MasterVolumeScale&) = delete;
    MasterVolumeScale& operator=(const MasterVolumeScale&) = delete;

    // Call it at most once per object. A second call would save the scaled gains as the ones to
    // restore.
    void Scale(double factor) {
        left_ = pi_->pi_MasterChannel.mcr_GainLeft;
        right_ = pi_->pi_MasterChannel.mcr_GainRight;
        scaled_ = true;
        pi_->pi_MasterChannel.mcr_GainLeft = static_cast<float>(left_ * factor);
        pi_->pi_MasterChannel.mcr_GainRight = static_cast<float>(right_ * factor);
        BroadcastProjectEvent(pi_, nullptr, kProjectChangedEvent, 0);
    }

private:
    ProjektInfo* pi_;
    float left_ = 1.0f;
    float right_ = 1.0f;
    bool scaled_ = false;
};

// Holds one reference of an exporter.
struct ExporterRef {
    IQZVideoExport* exporter = nullptr;
    ~ExporterRef() {
        // Runs on each return path of RunExport, so the early error returns need no release of
        // their own.
        if (exporter != nullptr) exporter->Release();
    }
};

}  // namespace

// --- Tables and rules ----------------------------------------------------------

int32_t AudioExportKindCode(int32_t type) {
    switch (type) {
    case kAudioExportWav: return 2;
    case kAudioExportMp3: return 7;
    case kAudioExportSmaf: return 12;
    case kAudioExportMidi: return 33;
    // AMR and kAudioExportOther have no code of their own and share this one.
    default: return 1;
    }
}

std::span<const int32_t> WavSampleRates() { return kWavRates; }
std::span<const int32_t> Mp3BitRates() { return kMp3Rates; }

int32_t RateIndexOf(int32_t type, int32_t rate) {
    const std::span<const int32_t> list = type == kAudioExportMp3 ? Mp3BitRates() : WavSampleRates();
    const int32_t fallback = type == kAudioExportMp3 ? 128 : 44100;
    auto it = std::find(list.begin(), list.end(), rate);
    // A rate missing from the table selects the fallback: a WAV rate of 88200 gives index 5, which
    // is 44100.
    if (it == list.end()) it = std::find(list.begin(), list.end(), fallback);
    return static_cast<int32_t>(it - list.begin());
}

int32_t RateOfIndex(int32_t type, int32_t index) {
    const std::span<const int32_t> list = type == kAudioExportMp3 ? Mp3BitRates() : WavSampleRates();
    // An index outside the table, such as -1, gives the same default that RateIndexOf falls back
    // to.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return type == kAudioExportMp3 ? 128 : 44100;
    return list[static_cast<size_t>(index)];
}

double EstimateAudioExportBytes(int32_t type, int32_t rate, int32_t channels, double milliseconds) {
    switch (type) {
    // Two bytes per sample plus one percent. Ten seconds of stereo at 44100 Hz give 1,781,640
    // bytes.
    case kAudioExportWav: return rate * (milliseconds / 1000.0) * 2 * 1.01 * channels;
    // Here the rate is in kbit/s, so milliseconds times rate are bits and the channels do not
    // matter. Ten seconds at 128 give 161,600 bytes.
    case kAudioExportMp3: return milliseconds * rate * 0.125 * 1.01;
    case kAudioExportSmaf: return milliseconds * 8000 * 0.001 * 0.5 * 1.01;
    default: return 0;
    }
}

// A device transfer that is switched on but not available does not count, so it cannot stand in
// for saving to a file.
bool TransferChoices::AnyOtherOn() const {
    return (bluetooth && bluetoothAvailable) || (infrared && infraredAvailable) || email || other;
}

bool TransferChoices::FileBoxEnabled() const {
    // Unlike in AnyOtherOn, the email box counts by being there, even when it is not ticked.
    return (bluetooth && bluetoothAvailable) || (infrared && infraredAvailable) || other || hasEmailBox;
}

// Keeps two rules: switching one transfer on switches the other three off, and the file box is on
// whenever no usable transfer is.
void TransferChoices::Click(int id) {
    if (id == kAudioExportFileBox) {
        // On, or off when another transfer is chosen.
        file = !file || !AnyOtherOn();
    } else {
        bool* box = id == kAudioExportBluetoothBox ? &bluetooth
                    : id == kAudioExportInfraredBox ? &infrared
                    : id == kAudioExportEmailBox    ? &email
                    : id == kAudioExportOtherBox    ? &other
                                                    : nullptr;
        if (box == nullptr) return;
        *box = !*box;
        if (*box) {
            for (bool* b : {&bluetooth, &infrared, &email, &other})
                if (b != box) *b = false;
        }
    }
    // With email alone chosen, switching it off turns the file box on, so the export keeps a
    // destination.
    if (!AnyOtherOn()) file = true;
}

void SetAudioExportServices(IAudioExportServices* services) { g_services.store(services); }

// Callers need no null check: while nothing is installed, or after null was set, they get the
// default object.
IAudioExportServices& AudioExportServices() {
    static IAudioExportServices none;
    IAudioExportServices* s = g_services.load();
    return s != nullptr ? *s : none;
}

void SetAudioExportUi(IAudioExportUi* ui) { g_ui.store(ui); }

int32_t LastAudioExportType() { return g_lastType.load(); }

IQZVideoExport* CreateBuiltInWavExporter() { return CWAVExport::Create(); }

// --- The dialog ------------------------------------------------------------------

CCommonAudioExportDlg::CCommonAudioExportDlg(ProjektInfo* project, int32_t type, int32_t* kindOut)
    : project_(project), kindOut_(kindOut), settings_(ProgramSettingsSnapshot().AudioExport), type_(type) {
    // Zero or negative rates are not taken over, because UpdateTexts divides by projectRate_.
    if (project_ != nullptr && project_->pi_Periods > 0) projectRate_ = project_->pi_Periods;
    // The dialog starts at the project's rate, not at the stored WAV rate. The MP3 bit rate does
    // come from the settings.
    settings_.wavSampleRate = projectRate_;
    transfer_.file = settings_.saveToFile != 0;
    transfer_.bluetooth = settings_.sendBluetooth != 0;
    transfer_.infrared = settings_.sendInfrared != 0;
    transfer_.email = settings_.sendEmail != 0;
    transfer_.other = settings_.sendOther != 0;
    normalize_ = settings_.normalize != 0;
    bluetoothDevice_ = settings_.bluetoothDevice;
    const LastExportFile last = ReadLastExportFile();
    overwrite_ = last.overwriteWithoutWarning;
    selectedRange_ = last.selectedRangeOnly;
    // Just the folder of this path is used. The name comes from the project: a last export
    // "/music/old.mp3" and a project titled "Song" give "/music/Song", and SetFormatType adds the
    // extension.
    const std::string start = !last.path.empty() ? last.path : ProjectLookupServices().GetFolderByType(kMediaFolderKind, project_);
    const std::string projectFile = project_ != nullptr ? project_->pi_FileName : "";
    std::string title = TitleOf(projectFile);
    if (title.empty()) title = "Audio";
    path_ = FolderOf(start) + title;
}

bool CCommonAudioExportDlg::IsSurroundProject() const {
    // The answer depends on type_, so SetFormatType assigns the type before it asks. For MP3 a
    // surround project counts as a normal one.
    return type_ != kAudioExportMp3 && project_ != nullptr && IsSurroundActive(project_);
}

void CCommonAudioExportDlg::OnInitDialog() {
    IAudioExportServices& services = AudioExportServices();
    transfer_.infraredAvailable = services.IsInfraredAvailable();
    transfer_.bluetoothAvailable = services.IsBluetoothAvailable();
    if (!transfer_.infraredAvailable) transfer_.infrared = false;
    // The shown names and the link files share their index, so both lists are cleared and filled
    // together.
    bluetoothDevices_.clear();
    bluetoothTargets_.clear();
    if (transfer_.bluetoothAvailable) {
        const std::string folder = services.BluetoothDevicesFolder();
        std::error_code ec;
        if (!folder.empty()) {
            // If the folder cannot be opened, the error code turns this into an empty loop instead
            // of an exception.
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
                if (bluetoothDevices_.size() >= kBluetoothDeviceMax) break;
                if (Lower(entry.path().extension().string()) != ".lnk") continue;
                bluetoothDevices_.push_back(entry.path().stem().string());
                bluetoothTargets_.push_back(entry.path().string());
            }
        }
        // A stored index from a longer device list moves to the last entry: 4 with three devices
        // becomes 2. With no devices it is kept, and OnOK passes an empty target.
        if (!bluetoothDevices_.empty() && bluetoothDevice_ >= static_cast<int32_t>(bluetoothDevices_.size()))
            bluetoothDevice_ = static_cast<int32_t>(bluetoothDevices_.size()) - 1;
    } else {
        transfer_.bluetooth = false;
    }
    // The stored settings can have several transfers on. Infrared wins over Bluetooth, and either
    // of them wins over email and other.
    if (transfer_.bluetoothAvailable && transfer_.infraredAvailable && transfer_.bluetooth && transfer_.infrared)
        transfer_.bluetooth = false;
    if (transfer_.bluetooth || transfer_.infrared) transfer_.email = transfer_.other = false;
    if (!transfer_.AnyOtherOn()) transfer_.file = true;
    SetFormatType(type_);
}

// Type, channel mode and extension are set first because the later steps read them: FillChannels
// corrects the mode, and UpdateTexts needs both the mode and the rate index.
void CCommonAudioExportDlg::SetFormatType(int32_t type) {
    type_ = type;
    switch (type_) {
    case kAudioExportWav:
        channelMode_ = IsSurroundProject() ? settings_.wavChannelsSurround : settings_.wavChannels;
        extension_ = "WAV";
        filter_ = LoadStringLogged(kWaveFilter);
        break;
    case kAudioExportMp3:
        channelMode_ = settings_.mp3Channels;
        extension_ = "MP3";
        filter_ = LoadStringLogged(kMp3Filter);
        break;
    case kAudioExportAmr:
        channelMode_ = 1;
        extension_ = "AMR";
        filter_ = FindProgramString(kAmrFilter) != nullptr ? LoadStringLogged(kAmrFilter) : std::string();
        break;
    case kAudioExportSmaf:
        channelMode_ = 1;
        extension_ = "MMF";
        filter_ = FindProgramString(kSmafFilter) != nullptr ? LoadStringLogged(kSmafFilter) : std::string();
        break;
    case kAudioExportMidi:
        extension_ = "MID";
        filter_ = LoadStringLogged(kMidiFilter);
        break;
    default: break;
    }
    normalizeVisible_ = type_ != kAudioExportMidi;
    // SettingsCopy leaves the normalise setting out for MIDI, so this does not overwrite the
    // stored choice.
    if (!normalizeVisible_) normalize_ = false;
    if (!extension_.empty() && !path_.empty()) {
        // Replaces the extension when the format changes: "/music/Song.wav" becomes
        // "/music/Song.mp3".
        std::string name = TitleOf(path_);
        path_ = FolderOf(path_) + name + "." + Lower(extension_);
    }
    rateLabel_ = type_ == kAudioExportMidi ? std::string()
                 : LoadStringLogged(type_ == kAudioExportWav || type_ == kAudioExportSmaf || type_ == kAudioExportOther
                                        ? kSampleRateLabel
                                        : kBitRateLabel);
    FillRates();
    FillChannels();
    UpdateTexts();
    std::string shown = extension_;
    if (type_ == kAudioExportSmaf) shown = "SMAF";
    if (type_ == kAudioExportMidi) shown = "MIDI";
    char title[256];
    // The empty string is there for a second placeholder in the loaded title text.
    std::snprintf(title, sizeof title, LoadStringLogged(kTitleFormat).c_str(), shown.c_str(), "");
    title_ = title;
}

void CCommonAudioExportDlg::FillRates() {
    rateItems_.clear();
    rateListEnabled_ = true;
    char text[64];
    if (type_ == kAudioExportWav) {
        for (int32_t rate : kWavRates) {
            std::snprintf(text, sizeof text, "%d Hz", rate);
            rateItems_.push_back(text);
        }
        rateIndex_ = RateIndexOf(type_, settings_.wavSampleRate);
    } else if (type_ == kAudioExportMp3) {
        const std::string unit = LoadStringLogged(kKbitText);
        for (int32_t rate : kMp3Rates) {
            std::snprintf(text, sizeof text, "%d %s", rate, unit.c_str());
            rateItems_.push_back(text);
        }
        rateIndex_ = RateIndexOf(type_, settings_.mp3BitRate);
    } else if (type_ == kAudioExportAmr) {
        rateItems_.assign(std::begin(kAmrRates), std::end(kAmrRates));
        rateIndex_ = 0;
    } else if (type_ == kAudioExportSmaf) {
        rateItems_ = {"8,000 Hz"};
        rateIndex_ = 0;
        rateListEnabled_ = false;
    } else {
        // The list is empty here. UpdateTexts and StoreRate ask for a rate just for WAV and MP3,
        // so -1 is not looked up.
        rateIndex_ = -1;
    }
}

void CCommonAudioExportDlg::FillChannels() {
    channelListVisible_ = type_ == kAudioExportWav || type_ == kAudioExportMp3;
    channelItems_.clear();
    if (!channelListVisible_) return;
    channelItems_ = {"Mono", "Stereo"};
    const bool surround = type_ == kAudioExportWav && IsSurroundProject();
    // The third entry exists just for surround projects. SelectChannels checks against this list,
    // so mode 6 cannot be picked otherwise.
    if (surround) channelItems_.push_back("5.1 Surround");
    // A stored 5.1 mode becomes stereo when the project or format has no surround. The next line
    // does the same for values such as 0 or 4.
    if (channelMode_ > 2 && !surround) channelMode_ = 2;
    if (channelMode_ != 1 && channelMode_ != 2 && channelMode_ != 6) channelMode_ = 2;
}

// The end is raised to the start if it lies before it, so the length is not negative. Without a
// project the range is empty.
void CCommonAudioExportDlg::Range(int64_t* start, int64_t* end) const {
    int64_t a = 0, b = 0;
    if (project_ != nullptr) {
        if (selectedRange_) {
            a = project_->pi_RangeInfo.ri_Left;
            b = project_->pi_RangeInfo.ri_Right;
        } else {
            b = project_->pi_Size;
        }
    }
    *start = a;
    *end = std::max(a, b);
}

void CCommonAudioExportDlg::UpdateTexts() {
    int64_t start = 0, end = 0;
    Range(&start, &end);
    // Positions count at the project's rate, not at the export rate: 441,000 at 44100 Hz are
    // 10,000 ms.
    const double milliseconds = static_cast<double>(end - start) * 1000.0 / projectRate_;
    lengthText_ = Format("%s %.1f s", LoadStringLogged(kLengthLabel), milliseconds / 1000.0);
    int32_t rate = 0;
    if (type_ == kAudioExportWav || type_ == kAudioExportMp3) rate = RateOfIndex(type_, rateIndex_);
    const double bytes = EstimateAudioExportBytes(type_, rate, channelMode_, milliseconds);
    char text[512];
    std::snprintf(text, sizeof text, "%s %.1f %s", LoadStringLogged(kSizeLabel).c_str(), bytes / 1024.0,
                  LoadStringLogged(kKilobytes).c_str());
    sizeText_ = type_ == kAudioExportMidi ? std::string() : std::string(text);
}

// FillRates reads the rate back from settings_, so a choice survives a switch to another format
// and back.
void CCommonAudioExportDlg::StoreRate() {
    if (type_ == kAudioExportWav) settings_.wavSampleRate = RateOfIndex(type_, rateIndex_);
    if (type_ == kAudioExportMp3) settings_.mp3BitRate = RateOfIndex(type_, rateIndex_);
}

void CCommonAudioExportDlg::SelectRate(int32_t index) {
    rateIndex_ = index;
    StoreRate();
    UpdateTexts();
}

void CCommonAudioExportDlg::SelectChannels(int32_t index) {
    // The list has at most three entries, so this check also keeps the index inside kChannelModes.
    if (index < 0 || index >= static_cast<int32_t>(channelItems_.size())) return;
    channelMode_ = kChannelModes[index];
    UpdateTexts();
}

void CCommonAudioExportDlg::SetSelectedRange(bool on) {
    selectedRange_ = on;
    UpdateTexts();
}

void CCommonAudioExportDlg::OnDir() {
    // The chooser works on a copy, so a cancelled choice leaves path_ as it was.
    std::string chosen = path_;
    if (!AudioExportServices().ChooseFile(chosen, filter_)) return;
    if (!HasExtension(chosen)) chosen += "." + Lower(extension_);
    path_ = chosen;
}

void CCommonAudioExportDlg::OnHome() {
    path_ = ProjectLookupServices().GetFolderByType(kMediaFolderKind, project_) + FileNameOf(path_);
}

void CCommonAudioExportDlg::OnReset() {
    if (type_ == kAudioExportWav) {
        // The WAV default is the project's own rate, or 44100 when the table does not have it.
        rateIndex_ = RateIndexOf(type_, projectRate_);
        channelMode_ = IsSurroundProject() ? 6 : 2;
    } else if (type_ == kAudioExportMp3) {
        rateIndex_ = RateIndexOf(type_, 128);
        channelMode_ = 2;
    }
    StoreRate();
    normalize_ = true;
    FillChannels();
    UpdateTexts();
}

AudioExportSettings CCommonAudioExportDlg::SettingsCopy() const {
    // Starts from the loaded settings, so the values of the formats not being exported are stored
    // back unchanged.
    AudioExportSettings s = settings_;
    if (type_ == kAudioExportWav) {
        (IsSurroundProject() ? s.wavChannelsSurround : s.wavChannels) = channelMode_;
        s.wavSampleRate = RateOfIndex(type_, rateIndex_);
    } else if (type_ == kAudioExportMp3) {
        s.mp3Channels = channelMode_;
        s.mp3BitRate = RateOfIndex(type_, rateIndex_);
    }
    if (type_ != kAudioExportMidi) s.normalize = normalize_ ? 1 : 0;
    s.saveToFile = transfer_.file ? 1 : 0;
    s.sendEmail = transfer_.email ? 1 : 0;
    s.sendOther = transfer_.other ? 1 : 0;
    // OnInitDialog switches a transfer off when its device is missing. Skipping it here keeps the
    // user's stored choice for when the device is back.
    if (transfer_.bluetoothAvailable) {
        s.sendBluetooth = transfer_.bluetooth ? 1 : 0;
        s.bluetoothDevice = bluetoothDevice_;
    }
    if (transfer_.infraredAvailable) s.sendInfrared = transfer_.infrared ? 1 : 0;
    return s;
}

bool CCommonAudioExportDlg::OnOK() {
    if (transfer_.file && FileExists(path_)) {
        if (!overwrite_) {
            char text[1024];
            std::snprintf(text, sizeof text, LoadStringLogged(kFileExistsText).c_str(), path_.c_str());
            // Answers other than the overwrite button return before the file is removed or a
            // setting is stored.
            if (AskTwoButtonsSecondDefault(text, kOverwriteButton, kCancelButton, 0) != 1) return false;
        }
        // overwrite_ skips just the question. A file that cannot be removed still ends the attempt
        // here, before the export starts.
        if (std::remove(path_.c_str()) != 0) {
            ShowMessageID(kCannotOverwriteText, MB_OK);
            return false;
        }
    }
    {
        // The inner block ends the settings access before the export, which can take long.
        ProgramSettingsAccess access;
        access->AudioExport = SettingsCopy();
    }
    if (!transfer_.file) {
        // A transfer needs a file as well, so without the file box the export goes to a fixed name
        // in the audio folder. The file of an earlier transfer is removed first.
        path_ = ProjectLookupServices().GetFolderByType(kAudioFolderKind, project_) + "Audio." + Lower(extension_);
        std::remove(path_.c_str());
    }
    result_ = RunExport();
    // Remembered even when the export failed.
    g_lastType.store(type_);
    if (SUCCEEDED(result_) && (type_ == kAudioExportWav || type_ == kAudioExportMp3)) {
        // Skipped for a pure transfer, so the fixed "Audio" file does not become the remembered
        // export path.
        if (transfer_.file) WriteLastExportFile({path_, overwrite_, selectedRange_});
        IAudioExportServices& services = AudioExportServices();
        std::string error;
        bool sent = true;
        if (transfer_.bluetooth && transfer_.bluetoothAvailable) {
            // The device list can be empty or the index negative; the service then gets an empty
            // target.
            const bool chosen = bluetoothDevice_ >= 0 && bluetoothDevice_ < static_cast<int32_t>(bluetoothTargets_.size());
            sent = services.SendBluetooth(path_, chosen ? bluetoothTargets_[static_cast<size_t>(bluetoothDevice_)] : "",
                                          error);
        } else if (transfer_.infrared && transfer_.infraredAvailable) {
            sent = services.SendInfrared(path_, error);
        } else if (transfer_.email) {
            sent = services.SendEmail(path_, error);
        }
        if (!sent) ShowMessageText(error.c_str(), MB_OK);
    }
    if (kindOut_ != nullptr) *kindOut_ = AudioExportKindCode(type_);
    // True also after a failed export: the caller learns the outcome from Result().
    return true;
}

HRESULT CCommonAudioExportDlg::RunExport() {
    if (type_ != kAudioExportWav && type_ != kAudioExportMp3) return S_OK;
    TExportParams params;
    ClearExportParams(&params);
    params.project = project_;
    SetExportParamsTitle(&params, Lower(extension_).c_str());
    std::string path = path_;
    if (!HasExtension(path)) path += "." + Lower(extension_);
    if (!SetExportParamsFileName(&params, path.c_str())) return E_INVALIDARG;
    // Written back so that OnOK sends and remembers the path that was really exported, extension
    // included.
    path_ = path;
    params.exportFlags = kExportFlagsFixed | kExportNoVideo;
    if (selectedRange_) {
        int64_t start = 0, end = 0;
        Range(&start, &end);
        // The range is passed as start and length: a selection from 44100 to 132300 gives a length
        // of 88200.
        params.rangeMode = kExportRangeExplicit;
        params.rangeStart = start;
        params.rangeLength = end - start;
    }
    ExporterRef exporter;
    if (type_ == kAudioExportWav) {
        exporter.exporter = CreateBuiltInWavExporter();
        params.audioSampleRate = static_cast<uint32_t>(RateOfIndex(type_, rateIndex_));
        params.audioChannels = static_cast<uint32_t>(channelMode_);
    } else {
        params.exportFlags |= kExportDirect;
        exporter.exporter = CreateMp3ExportObject();
        if (exporter.exporter == nullptr) return E_FAIL;
        IQZStatus* status = nullptr;
        HRESULT hr = exporter.exporter->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status));
        if (SUCCEEDED(hr)) {
            // The first value is the block's own size, five times four bytes. The bit rate goes in
            // as bits per second, so 128 becomes 128000.
            const int32_t block[5] = {20, project_ != nullptr ? projectRate_ : 48000,
                                      RateOfIndex(type_, rateIndex_) * 1000, channelMode_, 1};
            hr = status->SetStatus(block, sizeof block, 0);
            // Gives back the reference from QueryInterface. The exporter's own reference stays
            // with ExporterRef.
            status->Release();
        }
        // Catches both an exporter without the status interface and one that rejects the block.
        if (FAILED(hr)) {
            TraceLine("audx_Dialog: the MP3 exporter refused its settings (0x%08X)\n", static_cast<unsigned>(hr));
            return hr;
        }
    }
    if (exporter.exporter == nullptr) return E_FAIL;
    params.exporter = exporter.exporter;

    // The destructor restores the gains on each return below. In the last one the export runs
    // before the destructor, so it still uses the scaled gains.
    MasterVolumeScale volumes(project_);
    if (normalize_ && project_ != nullptr) {
        // Normalising takes two passes: this one measures the peaks over the same range, and the
        // final export then runs with adjusted gains.
        TExportParams measure;
        CopyExportParams(&measure, &params);
        measure.exporterFlags |= kExportAnalysisPass;
        SetExportParamsStatusTextFromId(&measure, kNormalizingText);
        ExporterRef meter;
        meter.exporter = CreateBuiltInWavExporter();
        // The copied parameters still name the real exporter, so a separate WAV exporter takes its
        // place for measuring.
        measure.exporter = meter.exporter;
        measure.audioSampleRate = static_cast<uint32_t>(projectRate_);
        measure.audioChannels = 2;
        const HRESULT hr = movie_export::CExport().Export(measure);
        if (FAILED(hr)) return hr;
        double left = -1, right = -1;
        // The peaks belong to the last wave export, so they must be read before another one runs.
        // A left value still at -1 means no scaling.
        GetLastWaveExportPeaks(&left, &right);
        if (left >= 0) {
            const double peak = std::max(left, right);
            // Brings the louder side to 32768, full scale for 16 bits: a peak of 16384 doubles
            // both gains. Silence has peak 0 and is left alone, which also avoids a division by
            // zero.
            if (peak > 0) volumes.Scale(32768.0 / peak);
        }
    }
    return movie_export::CExport().Export(params);
}

void CCommonAudioExportDlg::OnCancel() {
    // The kind is reported on cancel too, so a caller has to look at the result to tell the two
    // apart.
    if (kindOut_ != nullptr) *kindOut_ = AudioExportKindCode(type_);
    result_ = E_ABORT;
}

HRESULT ExportAudioOfProject(ProjektInfo* project, int32_t* kind, int32_t type) {
    if (project == nullptr || CountEnabledObjects(project) == 0) {
        ShowMessageID(kNoObjectsText, MB_OK);
        return E_FAIL;
    }
    // This is just a notice; the export goes on after it.
    if (HasMidiObjects(project)) ShowMessageID(kMidiObjectsText, MB_OK);
    CCommonAudioExportDlg dialog(project, type, kind);
    IAudioExportUi* ui = g_ui.load();
    // Without a UI the call ends like a cancelled dialog: E_ABORT, with the kind code filled in.
    if (ui == nullptr) {
        TraceLine("ExportProjectAudio: no window to show the dialog in\n");
        dialog.OnCancel();
        return dialog.Result();
    }
    // The dialog lives on this stack frame, so the UI must be done with it when RunModal returns.
    ui->RunModal(dialog);
    return dialog.Result();
}

HRESULT ExportProjectAudio(int32_t* kind, void* /*parent*/, int32_t type) {
    // With no current project the null pointer is caught by the first check in
    // ExportAudioOfProject.
    return ExportAudioOfProject(ProjectServices().GetCurrentPI(), kind, type);
}
