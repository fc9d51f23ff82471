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

    // Values without a settings key; their meaning belongs to the parts that read them.
    int32_t UndoMax;
    int32_t Colors[2];
    int32_t BufferValues[4];
    int32_t RecordValues[12];
    int32_t DrawModeTable[4];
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

// How a setting is read from the settings file: the file's own integer
// reader (leading digits), an integer scanned from the text (a text without a
// number gives the default), a double, or a text.
enum class SettingReader : uint8_t { Number, Int, Double, Text };
// When it is written at exit: only when it changed since the load (against
// the snapshot), or every time.
enum class SettingSave : uint8_t { Snapshot, Always };

// Section and key of each setting that the settings file holds, with its
// reader and save rule. Exactly one field is set. An integer may keep some
// bits out of the file's reach: only fileMask is taken from the file and
// written to it, and forcedBits are set after every load. A text longer than
// textLimit is refused on load (the value stays) and on save (not written).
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
};
std::span<const ProgramSettingKey> ProgramSettingKeys();
// The entry of a section and key (compared without case), or null.
const ProgramSettingKey* FindProgramSettingKey(const char* section, const char* key);
