#pragma once
// The program-wide settings record and its built-in defaults. The model's
// root creation gives every setting its default; the application's settings
// loader then reads the program's INI file over them, taking the current
// values as its defaults (ProgramSettingKeys names section and key of each).
//
// One lock guards the record: read a copy with ProgramSettingsSnapshot(), or
// hold a ProgramSettingsAccess to read and change it in place.

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The audio export block of the settings record: what the audio export
// dialog offers next time.
struct AudioExportSettings {
    int32_t valid;
    int32_t saveToFile;
    int32_t sendBluetooth;
    int32_t sendInfrared;
    int32_t sendEmail;
    int32_t sendOther;  // a fifth transfer choice without a sender
    int32_t normalize;
    int32_t bluetoothDevice;  // -1: none chosen
    int32_t wavChannels;          // projects without surround: 1, 2
    int32_t wavChannelsSurround;  // surround projects: 1, 2, 6
    int32_t wavSampleRate;
    int32_t mp3Channels;
    int32_t mp3ChannelsSurround;  // kept; MP3 export never offers surround
    int32_t mp3BitRate;           // kbit/s
};

// The defaults of the block: saved to a file, normalised, stereo (six
// channels for surround) WAV at 44100 Hz, stereo MP3 at 128 kbit/s.
void InitAudioExportSettings(AudioExportSettings& settings);

// Bits of the program option word (ProgramSettings::ProgramOptions).
inline constexpr int32_t kProgramOptionNoExportFolder = 0x800;      // an exported file's folder is not shown
inline constexpr int32_t kProgramOptionOpenExportedFile = 0x1000;   // a single exported file is opened

struct ProgramSettings {
    // Factors
    int32_t StudioBuffer;
    int32_t StudioBufferDirectSound;
    int32_t TestBuffer1;
    int32_t TestBuffer2;
    int32_t PlayBufferNumber;
    int32_t MaxWaveLen;
    int32_t CDImportDriveIndex;
    int32_t Flags;
    int32_t Flags2;
    int32_t Flags3;  // bit 11: audio of another sample rate is adapted to the project's
    // Special
    int32_t PlayDevice;
    int32_t RecordDevice;
    int32_t AlwaysSnapToFrames;
    // Record
    int32_t RecordSamplingrate;
    // Colors
    int32_t TimeWindowFont;
    int32_t TimeWindowBack;
    int32_t TimeWindowFlags;
    // VideoCache
    int32_t VideoCacheWidth;  // INT32_MIN: no stored value
    int32_t VideoCacheHeight;
    // Video Settings
    int32_t VideoRenderStretchThreshold;
    int32_t AntiCroppingShowFrame;
    int32_t PreviewTransitions;
    // Video
    int32_t DynamicFrameCacheSize;
    int32_t CacheDisplayMode;
    int32_t UseMultiMediaTimerForVideoPlayback;
    int32_t MaxGPUFrameCaches;
    // Video: the dynamic frame cache (the cache level sets most of them at start-up)
    int32_t UseDynamicFrameCache;
    int32_t MaxFrameCaches;
    int32_t NumberOfPreLoadFrames;
    int32_t NumberOfReLoadFrames;
    int32_t CursorDrawMode;
    int32_t InFrameBlockSize;
    int32_t UseDynamicInFrameCache;
    int32_t NoUseDynamicFrameCacheMemoryManagement;
    // Sync
    int32_t SyncSMPTEType;
    // Project: the defaults of new projects
    int32_t TrackNumber;
    int32_t Volume;
    int32_t UseCustomSettings;
    int32_t AutoSaveActive;
    int32_t AutoSaveOverwrite;
    int32_t DrawMode;
    int32_t ResX;
    int32_t ResY;
    double FrameRate;
    double AspectRatio;
    int32_t SampleRate;
    int32_t PlayLoop;
    int32_t SpecialPictureAdaption;
    int32_t PictureLength;  // new still objects: seconds when positive, frames when negative, 0 = 10 s

    // Project: more defaults of new projects and the project dialogs
    int32_t DefaultSlideLength;
    int32_t AutoSaveInterval;  // minutes
    int32_t NewProjDlgFlags;
    int32_t ProjectThumbnailX;
    int32_t ProjectThumbnailY;
    int32_t AntiCroppingBmps;
    int32_t AntiCroppingVideos;
    int32_t AntiCroppingTitles;
    std::string ProjectName;  // "Project"/"Name": the name of new projects
    // DrawModeOptions
    int32_t MouseMode;
    int32_t LastMouseMode;  // no key: the mouse mode read at start
    int32_t DrawModeArranger;
    int32_t NoSubsampleStreamsIndex;
    // Special
    int32_t MidiPlayDevice;
    int32_t PlayWhileRecord;
    int32_t ExternAVIEncoderOn;
    int32_t DebugMarkFrames;
    int32_t MemCpyIndex;  // -1: measured at the next start
    int32_t UseWaveFormatQuery;
    int32_t GridFlags;
    int32_t RemoveTimerMessages;
    // SaveLayout
    int32_t ActiveInputTab;
    int32_t SaveLayout;
    int32_t InitialTab;  // the main screen mode at start
    // Colors
    int32_t MainframeSkinIndex;
    // Factors: window positions (-1: none stored) and more option words
    int32_t SmallMixerWindowLeft, SmallMixerWindowTop, SmallMixerWindowRight, SmallMixerWindowBottom;
    int32_t TrimEditorWindowLeft, TrimEditorWindowTop, TrimEditorWindowRight, TrimEditorWindowBottom;
    int32_t TransportWindowLeft, TransportWindowTop, TransportWindowRight, TransportWindowBottom;
    int32_t Flags4;
    int32_t Flags4NoDSP;
    int32_t Flags6;
    // Mixer: the mixer window's place
    int32_t MixerWindowLeft;
    int32_t MixerWindowTop;
    // Video Settings
    int32_t ExportVEFlags;
    int32_t BouncingPrecision;
    int32_t RealtimePrecision;  // bit 17 never survives a load
    int32_t MaxBitmapRestriction;
    int32_t MaxBitmapPixels;
    // Sync: the MIDI sync settings
    int32_t SyncFlags;
    int32_t SyncSMPTEOffset;
    int32_t SyncSMPTEOffsetCorrection;
    int32_t SyncMidiIn;   // low 16 bits: the MIDI input
    int32_t SyncMidiOut;
    int32_t SyncSMPTEIn;  // low 16 bits: the MIDI input
    int32_t SyncSMPTEOut;
    int32_t SyncPreRollFrames;
    int32_t MMC_MIDI_InputDevice;
    int32_t MMC_MIDI_OutputDevice;
    int32_t MMC_UnitID;
    int32_t MMC_InputID;
    // Video
    int32_t VideoOptimizationMode;
    int32_t VideoOptimizationModeCapture;
    int32_t VideoOptimizationModeFullscreen;
    int32_t UseVBIWaitForVideoPlayback;
    int32_t KeepAspRatioForVideoMonitor;
    int32_t VideoMonitorMaximized;
    int32_t DDrawShowControlsForMaximized;
    int32_t DDrawStretchForMaximized;
    int32_t AllowUserNamesForExtractedAudio;
    int32_t ProcessWorkingSize;
    int32_t MaxFileSizeInMegaByte;
    // Record
    int32_t RecordHD;
    int32_t RecordMono;
    // OCL
    int32_t OclTakeFiles;
    // Twain Settings
    int32_t TwainFileFormat;
    std::string TwainFileName;
    // IplDebug: the image library's error handling
    int32_t IplErrMode;
    int32_t InstallErrHandler;
    // BackupRestore
    std::string RestoreDirectory;
    int32_t RestoreOnlyBMP;
    // preview
    int32_t PreviewParameter0, PreviewParameter1, PreviewParameter2;
    // system
    int32_t DefSettings;
    int32_t UseKatmai;  // the SIMD paths only when set and the processor has them
    int32_t ProcessorSpeed;  // kHz, 0: not measured
    int32_t UpdateProcessorSpeed;
    int32_t RealtimeDVPlayoutMode;
    std::string RealtimeDVPlayoutDeviceDisplayName;
    int32_t MaxMRU;  // the recent-file list's size; above 15 counts as 16
    int32_t BasicSetting;
    int32_t BasicsettingFlags;
    int32_t PlayAroundPosMillis;
    int32_t EDLExportDialogFlags;
    int32_t MulticamHandlingFlags;
    // The program option word ("system"/"ProgramOptions", 0): kProgramOption... bits.
    int32_t ProgramOptions;
    // Skins
    std::string MixerSkin;
    // vovev
    int32_t GetLastTrakoId;
    int32_t TrakoExtended;
    // VideoCapture
    int32_t CaptureOptionFlags;
    int32_t DirectBurnTypeSetting;
    int32_t TT150;
    // Paths
    std::string ExternAVIEncoderPath;
    // The file dialogs' recent folders ("Paths"/"FormatFileDialog_RecentDir0..15").
    std::vector<std::string> RecentFileDialogFolders;
    // The news feed's items, pairs of numbers, and its settings word.
    std::vector<std::pair<int32_t, int32_t>> NewsFeedItems;
    int32_t NewsFeedSettings;
    // Four fixed pairs set before any key is read.
    int32_t FixedPairs[8];

    // Values without a settings key; their meaning belongs to the parts that read them.
    int32_t UndoMax;
    int32_t Colors[2];
    int32_t BufferValues[4];
    int32_t RecordValues[12];
    int32_t DrawModeTable[4];        // first flag word of each draw mode
    int32_t DrawModeSecondWords[4];  // second flag word of each draw mode
    int32_t SixValues[6];
    int32_t VEFlags;
    double SyncFactor;
    int32_t AntiCroppingPercent[4];  // left, top, right, bottom
    // The frame cache's timer and fault switches.
    int32_t UseHiPrioTimer;
    int32_t TimerPeriodMillis;
    int32_t CacheFaultBeep;
    int32_t CacheOptions;  // bit 0x2: the out cache only while a play unit starts or runs

    // Folders (end with '/'). The project folder ("Paths"/"VipDirectory") and
    // the audio temp folder ("Paths"/"HDDirectory") come from the profile when
    // it has them, else the user data folder and its "AudioTemp/"
    // (InitProjectFolderSettings, when the root record is created).
    std::string ssb_PlayListDirectory;
    std::string ssb_HDDirectory;
    std::string ssb_ExportDirectory;
    std::string ssb_TakeDirectory;
    std::string ssb_CaptureDirectory;
    std::string ssb_ImportDirectory0;
    std::string ssb_CustomImportDirectory0;
    std::string ssb_CustomImportDirectory1;
    std::string ssb_CustomImportDirectory2;
    std::string ProjectPath;          // "Project"/"Path"
    std::string PlaySessionFileName;  // the playback session file ".../HDP/PlaySession.wav"

    AudioExportSettings AudioExport;
};

// Every setting to its built-in default; `ntsc` chooses the 60 Hz video defaults.
// Folders are left alone (they depend on the profile and the data folder).
void SetProgramSettingsDefaults(ProgramSettings& settings, bool ntsc);

// The program's settings, under their lock.
ProgramSettings ProgramSettingsSnapshot();
class ProgramSettingsAccess {
public:
    ProgramSettingsAccess();
    ProgramSettings& operator*() { return *m_settings; }
    ProgramSettings* operator->() { return m_settings; }

private:
    std::unique_lock<std::mutex> m_hold;
    ProgramSettings* m_settings;
};

// One value of the record read under its lock, without copying the record
// (whose texts a copy allocates): for the paths that run per frame or per
// mouse move. ProgramSetting(&ProgramSettings::DrawMode).
template <typename T>
T ProgramSetting(T ProgramSettings::*field) {
    ProgramSettingsAccess settings;
    return (*settings).*field;
}

// How a setting is read from the settings file: the file's own integer
// reader (leading digits), an integer scanned from the text (a text without a
// number gives the default), a double, or a text.
enum class SettingReader : uint8_t { Number, Int, Double, Text };
// When it is written at exit: only when it changed since the load (against
// the snapshot), or every time.
enum class SettingSave : uint8_t { Snapshot, Always };

// Section and key of each setting that the settings file holds, with its
// reader and save rule. Exactly one field is set: a member, or for an integer
// inside a block or an array an accessor (intAt). An integer may keep some
// bits out of the file's reach: only fileMask is taken from the file and
// written to it, forcedBits are set and clearedBits cleared after every load,
// and `adjust` maps the value read (a limit, a replaced 0). Its default is
// the current value, or `fileDefault` of the current value. A setting that
// moved to another name is read once under its old name (oldSection, oldKey)
// while the new one is missing, and then written under the new name only. A
// text longer than textLimit is refused on load (the value stays) and on save
// (not written). `writeBack`: written straight back when read.
struct ProgramSettingKey {
    const char* section;
    const char* key;
    int32_t ProgramSettings::*intField;   // null for a double or text setting
    double ProgramSettings::*doubleField;  // null for an integer or text setting
    SettingReader reader = SettingReader::Int;
    SettingSave save = SettingSave::Snapshot;
    uint32_t fileMask = 0xFFFFFFFFu;
    uint32_t forcedBits = 0;
    std::string ProgramSettings::*textField = nullptr;
    size_t textLimit = 0;
    int32_t& (*intAt)(ProgramSettings&) = nullptr;
    uint32_t clearedBits = 0;
    int32_t (*adjust)(int32_t read) = nullptr;
    int32_t (*fileDefault)(int32_t current) = nullptr;
    const char* oldSection = nullptr;
    const char* oldKey = nullptr;
    bool writeBack = false;

    // The integer of the setting; null for a double or text setting.
    int32_t* Int(ProgramSettings& s) const {
        if (intField != nullptr) return &(s.*intField);
        return intAt != nullptr ? &intAt(s) : nullptr;
    }
    const int32_t* Int(const ProgramSettings& s) const { return Int(const_cast<ProgramSettings&>(s)); }
    bool IsInt() const { return intField != nullptr || intAt != nullptr; }
};
std::span<const ProgramSettingKey> ProgramSettingKeys();
// The entry of a section and key (compared without case), or null.
const ProgramSettingKey* FindProgramSettingKey(const char* section, const char* key);
