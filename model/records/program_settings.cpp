/*
 * Holds the program's settings in one mutex-guarded object and describes, row by row, which
 * section and key of the settings file belongs to which field. The table is data only: it names
 * the target field, the reader, the save rule and the corrections for a value, and nothing here
 * opens a file. Other code gets the settings as a copy from ProgramSettingsSnapshot or in place
 * through ProgramSettingsAccess, which keeps the mutex. SetProgramSettingsDefaults works on
 * whatever object it is given and takes no lock itself.
 */
#include "model/records/program_settings.h"

#include <climits>

#include "platform/text/nocase.h"

namespace {

// A plain std::mutex is not re-entrant: a thread that has a ProgramSettingsAccess alive must not
// call ProgramSettingsSnapshot or make a second access object, since both lock this mutex again.
std::mutex g_settingsLock;  // guards g_settings
// This definition does not run SetProgramSettingsDefaults. The built-in values arrive when that
// function is called on the object that ProgramSettingsAccess points to.
ProgramSettings g_settings{};

using S = ProgramSettings;
constexpr SettingSave kAlways = SettingSave::Always;
// Despite its name this is SettingSave::Snapshot. The three row builders below use it unless the
// row passes kAlways.
constexpr SettingSave kChanged = SettingSave::Snapshot;

// Builds the row of a plain integer field. The values are positional, so they depend on the order
// of the first members of ProgramSettingKey; members after save keep the defaults of that type.
constexpr ProgramSettingKey Int(const char* section, const char* key, int32_t S::*field, SettingSave save = kChanged) {
    return {section, key, field, nullptr, SettingReader::Int, save};
}
// Builds the row of a string field. Both number pointers stay null, so the target is found in
// textField alone. The limit travels with the row: 259 in these rows, except 1023 for
// RealtimeDVPlayoutDeviceDisplayName.
constexpr ProgramSettingKey Text(const char* section, const char* key, std::string S::*field, size_t limit,
                                 SettingSave save = kChanged) {
    // Designators must follow the order in which ProgramSettingKey declares its members, so
    // reordering that type breaks this line and the table rows written the same way.
    return {.section = section, .key = key, .intField = nullptr, .doubleField = nullptr,
            .reader = SettingReader::Text, .save = save, .textField = field, .textLimit = limit};
}
// Builds the row of an integer that a pointer to member cannot name, such as one array element or
// a field of the nested AudioExport. The function receives the settings object and returns a
// reference to the integer, so one function serves for reading and for writing. The lambdas in the
// table must stay without captures, or they would not convert to this plain function pointer.
constexpr ProgramSettingKey At(const char* section, const char* key, int32_t& (*at)(S&),
                               int32_t (*adjust)(int32_t) = nullptr, SettingSave save = kChanged) {
    // intField is null here on purpose: code that walks the table has to look at intAt as well
    // before it takes a row to have no integer target.
    return {.section = section, .key = key, .intField = nullptr, .doubleField = nullptr, .save = save,
            .intAt = at, .adjust = adjust};
}

// A stored 0 for an anti-cropping percentage means the built-in 10 %.
constexpr int32_t ZeroIsTen(int32_t v) { return v == 0 ? 10 : v; }
// The recent-file list holds at most 16 entries.
constexpr int32_t RecentFileLimit(int32_t v) { return v > 15 ? 16 : v; }
// The argument is ignored and is there because the row's fileDefault pointer needs this signature,
// which Flags2Default shares. With the masks of the Flags row applied, 0x03400183 becomes
// 0x03400B83: bits 9 and 11 are added, bit 22 is set already and bit 3 is clear.
constexpr int32_t FlagsDefault(int32_t) { return 0x03400183; }
// Flags2: DirectSound output (bit 5) off, the always-on bits and 16-bit output (bit 14 on, bit 13 off).
constexpr int32_t Flags2Default(int32_t current) {
    // Unlike FlagsDefault this builds on the current value and keeps the bits it does not name.
    // From 0 it gives 0x80085148, and from 0x2020 the same, because bits 5 and 13 are removed. The
    // work is done unsigned since bit 31 is among the bits set, so the returned int32_t is
    // negative.
    return static_cast<int32_t>(((static_cast<uint32_t>(current) & ~0x20u) | 0x80081148u | 0x4000u) & ~0x2000u);
}

// Each row names one target: intField, doubleField, textField or intAt. A new setting needs a row
// here and normally a value in SetProgramSettingsDefaults. Masks sit in the row too: for Flags3 a
// stored 0 ends as 0x02A00F90 and a stored 0xFFFFFFFF as 0x07FC3F90. The "Path" row spells out
// neutral masks, 0xFFFFFFFF and 0, because a positional list must fill them to reach textField.
// Order matters when two rows have the same section and key, since the lookup returns the first.
constexpr ProgramSettingKey kKeys[] = {
    {"Factors", "StudioBuffer", &S::StudioBuffer, nullptr},
    {"Factors", "StudioBufferDirectSound", &S::StudioBufferDirectSound, nullptr},
    {"Factors", "TestBuffer1", &S::TestBuffer1, nullptr},
    {"Factors", "TestBuffer2", &S::TestBuffer2, nullptr},
    {"Factors", "PlayBufferNumber", &S::PlayBufferNumber, nullptr},
    {"Factors", "MaxWaveLen", &S::MaxWaveLen, nullptr},
    {"Factors", "CDImportDriveIndex", &S::CDImportDriveIndex, nullptr, SettingReader::Int, SettingSave::Always},
    // Only the bits 0x07FC3000 belong to the file; 0x02A00F90 are always set.
    {"Factors", "Flags3", &S::Flags3, nullptr, SettingReader::Int, SettingSave::Always, 0x07FC3000u, 0x02A00F90u},
    {"Special", "PlayDevice", &S::PlayDevice, nullptr},
    {"Special", "RecordDevice", &S::RecordDevice, nullptr, SettingReader::Int, SettingSave::Always},
    {.section = "Special", .key = "AlwaysSnapToFrames", .intField = &S::AlwaysSnapToFrames, .doubleField = nullptr,
     .writeBack = true},
    {"Record", "Samplingrate", &S::RecordSamplingrate, nullptr},
    {"Colors", "TimeWindowFont", &S::TimeWindowFont, nullptr},
    {"Colors", "TimeWindowBack", &S::TimeWindowBack, nullptr},
    {"Colors", "TimeWindowFlags", &S::TimeWindowFlags, nullptr},
    // The video cache's size was once written to "VideoCapture": read there once.
    {.section = "VideoCache", .key = "Width", .intField = &S::VideoCacheWidth, .doubleField = nullptr,
     .oldSection = "VideoCapture", .oldKey = "Width"},
    {.section = "VideoCache", .key = "Height", .intField = &S::VideoCacheHeight, .doubleField = nullptr,
     .oldSection = "VideoCapture", .oldKey = "Height"},
    {"Video Settings", "VideoRenderStretchThreshold", &S::VideoRenderStretchThreshold, nullptr, SettingReader::Int, SettingSave::Always},
    {"Video Settings", "AntiCroppingShowFrame", &S::AntiCroppingShowFrame, nullptr},
    {"Video Settings", "PreviewTransitions", &S::PreviewTransitions, nullptr},
    {"Video", "DynamicFrameCacheSize", &S::DynamicFrameCacheSize, nullptr},
    {"Video", "CacheDisplayMode", &S::CacheDisplayMode, nullptr},
    {.section = "Video", .key = "UseMultiMediaTimerForVideoPlayback", .intField = &S::UseMultiMediaTimerForVideoPlayback,
     .doubleField = nullptr, .save = kAlways, .writeBack = true},
    {"Video", "MaxGPUFrameCaches", &S::MaxGPUFrameCaches, nullptr},
    {"Video", "UseDynamicFrameCache", &S::UseDynamicFrameCache, nullptr, SettingReader::Int, SettingSave::Always},
    {"Video", "MaxFrameCaches", &S::MaxFrameCaches, nullptr},
    {"Video", "NumberOfPreLoadFrames", &S::NumberOfPreLoadFrames, nullptr},
    {"Video", "NumberOfReLoadFrames", &S::NumberOfReLoadFrames, nullptr},
    {"Video", "CursorDrawMode", &S::CursorDrawMode, nullptr},
    {"Video", "InFrameBlockSize", &S::InFrameBlockSize, nullptr, SettingReader::Int, SettingSave::Always},
    {"Video", "UseDynamicInFrameCache", &S::UseDynamicInFrameCache, nullptr, SettingReader::Int, SettingSave::Always},
    {"Video", "NoUseDynamicFrameCacheMemoryManagement", &S::NoUseDynamicFrameCacheMemoryManagement, nullptr},
    {"Sync", "SyncSMPTEType", &S::SyncSMPTEType, nullptr},
    {"Project", "TrackNumber", &S::TrackNumber, nullptr},
    {"Project", "Volume", &S::Volume, nullptr},
    {"Project", "UseCustomSettings", &S::UseCustomSettings, nullptr},
    {"Project", "AutoSaveActive", &S::AutoSaveActive, nullptr},
    {"Project", "AutoSaveOverwrite", &S::AutoSaveOverwrite, nullptr},
    {"Project", "DrawMode", &S::DrawMode, nullptr},
    {"Project", "ResX", &S::ResX, nullptr},
    {"Project", "ResY", &S::ResY, nullptr},
    {"Project", "FrameRate", nullptr, &S::FrameRate, SettingReader::Double},
    {"Project", "AspectRatio", nullptr, &S::AspectRatio, SettingReader::Double},
    {"Project", "SampleRate", &S::SampleRate, nullptr},
    {"Project", "PlayLoop", &S::PlayLoop, nullptr},
    {"Project", "SpecialPictureAdaption", &S::SpecialPictureAdaption, nullptr},
    {"Project", "PictureLength", &S::PictureLength, nullptr},
    {"Project", "Path", nullptr, nullptr, SettingReader::Text, SettingSave::Snapshot, 0xFFFFFFFFu, 0, &S::ProjectPath, 259},

    // Option words of the program: some bits always set or cleared after a load.
    {.section = "Factors", .key = "Flags", .intField = &S::Flags, .doubleField = nullptr, .forcedBits = 0x00400A00u,
     .clearedBits = 0x8u, .fileDefault = &FlagsDefault},
    {.section = "Factors", .key = "Flags2", .intField = &S::Flags2, .doubleField = nullptr, .forcedBits = 0x00C04000u,
     .clearedBits = 0x2000u, .fileDefault = &Flags2Default},
    Int("Factors", "Flags4", &S::Flags4),
    Int("Factors", "Flags4NoDSP", &S::Flags4NoDSP, kAlways),
    Int("Factors", "Flags6", &S::Flags6),
    Int("Special", "GridFlags", &S::GridFlags),
    Int("DrawModeOptions", "MouseMode", &S::MouseMode, kAlways),
    Int("DrawModeOptions", "DrawModeArranger", &S::DrawModeArranger, kAlways),
    Int("DrawModeOptions", "NoSubsampleStreamsIndex", &S::NoSubsampleStreamsIndex, kAlways),
    Int("Special", "MidiPlayDevice", &S::MidiPlayDevice),
    {.section = "Special", .key = "PlayWhileRecord", .intField = &S::PlayWhileRecord, .doubleField = nullptr,
     .writeBack = true},
    Int("Special", "ExternAVIEncoderOn", &S::ExternAVIEncoderOn),
    Int("Special", "DebugMarkFrames", &S::DebugMarkFrames),
    Int("Special", "MemCpyIndex", &S::MemCpyIndex),
    Int("Special", "UseWaveFormatQuery", &S::UseWaveFormatQuery),
    Int("Special", "RemoveTimerMessages", &S::RemoveTimerMessages, kAlways),
    Int("Project", "DefaultSlideLength", &S::DefaultSlideLength, kAlways),
    Int("Project", "AutoSaveInterval", &S::AutoSaveInterval, kAlways),
    Int("Project", "NewProjDlgFlags", &S::NewProjDlgFlags, kAlways),
    Int("Project", "ProjectThumbnailX", &S::ProjectThumbnailX),
    Int("Project", "ProjectThumbnailY", &S::ProjectThumbnailY),
    Int("Project", "AntiCroppingBmps", &S::AntiCroppingBmps),
    Int("Project", "AntiCroppingVideos", &S::AntiCroppingVideos),
    Int("Project", "AntiCroppingTitles", &S::AntiCroppingTitles),
    Text("Project", "Name", &S::ProjectName, 259),
    Int("SaveLayout", "ActiveInputTab", &S::ActiveInputTab),
    Int("SaveLayout", "SaveLayout", &S::SaveLayout, kAlways),
    Int("SaveLayout", "initialTab", &S::InitialTab),
    Int("Colors", "MainframeSkinIndex", &S::MainframeSkinIndex),
    Int("Factors", "SmallMixerWindowLeft", &S::SmallMixerWindowLeft),
    Int("Factors", "SmallMixerWindowTop", &S::SmallMixerWindowTop),
    Int("Factors", "SmallMixerWindowRight", &S::SmallMixerWindowRight),
    Int("Factors", "SmallMixerWindowBottom", &S::SmallMixerWindowBottom),
    Int("Factors", "TrimEditorWindowLeft", &S::TrimEditorWindowLeft),
    Int("Factors", "TrimEditorWindowTop", &S::TrimEditorWindowTop),
    Int("Factors", "TrimEditorWindowRight", &S::TrimEditorWindowRight),
    Int("Factors", "TrimEditorWindowBottom", &S::TrimEditorWindowBottom),
    Int("Factors", "TransportWindowLeft", &S::TransportWindowLeft),
    Int("Factors", "TransportWindowTop", &S::TransportWindowTop),
    Int("Factors", "TransportWindowRight", &S::TransportWindowRight),
    Int("Factors", "TransportWindowBottom", &S::TransportWindowBottom),
    // The mixer's place was once read from "LeftPos"/"TopPos": read there once.
    {.section = "Mixer", .key = "MixerWindowLeft", .intField = &S::MixerWindowLeft, .doubleField = nullptr,
     .oldSection = "Mixer", .oldKey = "LeftPos"},
    {.section = "Mixer", .key = "MixerWindowTop", .intField = &S::MixerWindowTop, .doubleField = nullptr,
     .oldSection = "Mixer", .oldKey = "TopPos"},
    Int("Video Settings", "ExportVEFlags", &S::ExportVEFlags, kAlways),
    Int("Video Settings", "Bouncing Precision", &S::BouncingPrecision, kAlways),
    {.section = "Video Settings", .key = "Realtime Precision", .intField = &S::RealtimePrecision,
     .doubleField = nullptr, .save = kAlways, .clearedBits = 1u << 17},
    Int("Video Settings", "MaxBitmapRestriction", &S::MaxBitmapRestriction, kAlways),
    Int("Video Settings", "MaxBitmapPixels", &S::MaxBitmapPixels, kAlways),
    At("Video Settings", "AntiCroppingPercentBottom", [](S& s) -> int32_t& { return s.AntiCroppingPercent[3]; }, &ZeroIsTen),
    At("Video Settings", "AntiCroppingPercentTop", [](S& s) -> int32_t& { return s.AntiCroppingPercent[1]; }, &ZeroIsTen),
    At("Video Settings", "AntiCroppingPercentRight", [](S& s) -> int32_t& { return s.AntiCroppingPercent[2]; }, &ZeroIsTen),
    At("Video Settings", "AntiCroppingPercentLeft", [](S& s) -> int32_t& { return s.AntiCroppingPercent[0]; }, &ZeroIsTen),
    {"Sync", "SyncFX", nullptr, &S::SyncFactor, SettingReader::Double},
    Int("Sync", "SyncFlags", &S::SyncFlags),
    Int("Sync", "SyncSMPTEOffset", &S::SyncSMPTEOffset),
    Int("Sync", "SyncSMPTEOffsetCorrection", &S::SyncSMPTEOffsetCorrection),
    Int("Sync", "SyncMidiIn", &S::SyncMidiIn),
    Int("Sync", "SyncMidiOut", &S::SyncMidiOut),
    Int("Sync", "SyncSMPTEIn", &S::SyncSMPTEIn),
    Int("Sync", "SyncSMPTEOut", &S::SyncSMPTEOut),
    Int("Sync", "SyncPreRollFrames", &S::SyncPreRollFrames),
    Int("Sync", "MMC_MIDI_InputDevice", &S::MMC_MIDI_InputDevice),
    Int("Sync", "MMC_MIDI_OutputDevice", &S::MMC_MIDI_OutputDevice),
    Int("Sync", "MMC_UnitID", &S::MMC_UnitID),
    Int("Sync", "MMC_InputID", &S::MMC_InputID),
    Int("Video", "VideoOptimizationMode", &S::VideoOptimizationMode),
    Int("Video", "VideoOptimizationModeCapture", &S::VideoOptimizationModeCapture),
    Int("Video", "VideoOptimizationModeFullscreen", &S::VideoOptimizationModeFullscreen),
    Int("Video", "UseVBIWaitForVideoPlayback", &S::UseVBIWaitForVideoPlayback),
    Int("Video", "KeepAspRatioForVideoMonitor", &S::KeepAspRatioForVideoMonitor, kAlways),
    Int("Video", "VideoMonitorMaximized", &S::VideoMonitorMaximized, kAlways),
    Int("Video", "DDrawShowControlsForMaximized", &S::DDrawShowControlsForMaximized, kAlways),
    Int("Video", "DDrawStretchForMaximized", &S::DDrawStretchForMaximized, kAlways),
    Int("Video", "AllowUserNamesForExtractedAudio", &S::AllowUserNamesForExtractedAudio),
    Int("Video", "ProcessWorkingSize", &S::ProcessWorkingSize),
    Int("Video", "MaxFileSizeInMegaByte", &S::MaxFileSizeInMegaByte),
    Int("Record", "HD", &S::RecordHD),
    Int("Record", "Mono", &S::RecordMono),
    Int("OCL", "TakeFiles", &S::OclTakeFiles, kAlways),
    Int("Twain Settings", "FileFormat", &S::TwainFileFormat),
    Text("Twain Settings", "FileName", &S::TwainFileName, 259),
    Int("IplDebug", "IplErrMode", &S::IplErrMode, kAlways),
    Int("IplDebug", "InstallErrHandler", &S::InstallErrHandler, kAlways),
    Text("BackupRestore", "RestoreDirectory", &S::RestoreDirectory, 259, kAlways),
    Int("BackupRestore", "RestoreOnlyBMP", &S::RestoreOnlyBMP, kAlways),
    Int("preview", "preview_parameter[0]", &S::PreviewParameter0),
    Int("preview", "preview_parameter[1]", &S::PreviewParameter1),
    Int("preview", "preview_parameter[2]", &S::PreviewParameter2),
    Int("system", "defsettings", &S::DefSettings),
    Int("system", "usekatmai", &S::UseKatmai, kAlways),
    Int("system", "ProcessorSpeed", &S::ProcessorSpeed, kAlways),
    Int("system", "UpdateProcessorSpeed", &S::UpdateProcessorSpeed, kAlways),
    Int("system", "RealtimeDVPlayoutMode", &S::RealtimeDVPlayoutMode),
    Text("system", "RealtimeDVPlayoutDeviceDisplayName", &S::RealtimeDVPlayoutDeviceDisplayName, 1023, kAlways),
    {.section = "system", .key = "maxMRU", .intField = &S::MaxMRU, .doubleField = nullptr, .adjust = &RecentFileLimit},
    Int("system", "MulticamHandlingFlags", &S::MulticamHandlingFlags),
    Int("system", "BasicSetting", &S::BasicSetting, kAlways),
    Int("system", "BasicsettingFlags", &S::BasicsettingFlags, kAlways),
    Int("system", "playAroundPosMillis", &S::PlayAroundPosMillis),
    Int("system", "EDLExportDialogFlags", &S::EDLExportDialogFlags),
    Int("system", "ProgramOptions", &S::ProgramOptions),
    Text("Skins", "MixerSkin", &S::MixerSkin, 259),
    Int("vovev", "getlasttrakoid", &S::GetLastTrakoId),
    Int("vovev", "trakoextended", &S::TrakoExtended),
    Int("VideoCapture", "CaptureOptionFlags", &S::CaptureOptionFlags, kAlways),
    Int("VideoCapture", "DirectBurnTypeSetting", &S::DirectBurnTypeSetting, kAlways),
    Int("VideoCapture", "TT150", &S::TT150, kAlways),
    Text("Paths", "ExternAVIEncoderPath", &S::ExternAVIEncoderPath, 259),
    Int("NewsFeedControl", "Settings", &S::NewsFeedSettings, kAlways),
    At("Audio Export", "AudioExportFormat", [](S& s) -> int32_t& { return s.AudioExport.valid; }),
    At("Audio Export", "AudioExportToFile", [](S& s) -> int32_t& { return s.AudioExport.saveToFile; }),
    At("Audio Export", "AudioExportToBluetooth", [](S& s) -> int32_t& { return s.AudioExport.sendBluetooth; }),
    At("Audio Export", "AudioExportToInfrared", [](S& s) -> int32_t& { return s.AudioExport.sendInfrared; }),
    At("Audio Export", "AudioExportToMailClient", [](S& s) -> int32_t& { return s.AudioExport.sendEmail; }),
    At("Audio Export", "AudioExportToWAP", [](S& s) -> int32_t& { return s.AudioExport.sendOther; }),
    At("Audio Export", "AudioExportNormalize", [](S& s) -> int32_t& { return s.AudioExport.normalize; }),
    At("Audio Export", "AudioExportBluetoothDevice", [](S& s) -> int32_t& { return s.AudioExport.bluetoothDevice; }),
    At("Audio Export", "AudioExportWAVChannels", [](S& s) -> int32_t& { return s.AudioExport.wavChannels; }),
    At("Audio Export", "AudioExportWAVSurroundChannels", [](S& s) -> int32_t& { return s.AudioExport.wavChannelsSurround; }),
    At("Audio Export", "AudioExportWAVSamplerate", [](S& s) -> int32_t& { return s.AudioExport.wavSampleRate; }),
    At("Audio Export", "AudioExportMP3Channels", [](S& s) -> int32_t& { return s.AudioExport.mp3Channels; }),
    At("Audio Export", "AudioExportMP3SurroundChannels", [](S& s) -> int32_t& { return s.AudioExport.mp3ChannelsSurround; }),
    At("Audio Export", "AudioExportMP3Bitrate", [](S& s) -> int32_t& { return s.AudioExport.mp3BitRate; }),
};

}  // namespace

// Fills the export block with its built-in values; SetProgramSettingsDefaults calls it as its last
// step. Each field set here has a row under "Audio Export", and some keys differ from the field
// names: valid is stored as "AudioExportFormat", sendEmail as "AudioExportToMailClient" and
// sendOther as "AudioExportToWAP".
void InitAudioExportSettings(AudioExportSettings& a) {
    a.valid = 1;
    a.saveToFile = 1;
    a.sendBluetooth = 0;
    a.sendInfrared = 0;
    a.sendEmail = 0;
    a.sendOther = 0;
    a.normalize = 1;
    a.bluetoothDevice = -1;
    // Stereo and surround counts are separate fields, here and for MP3 below, so changing one
    // leaves the other as it was.
    a.wavChannels = 2;
    a.wavChannelsSurround = 6;
    a.wavSampleRate = 44100;
    a.mp3Channels = 2;
    a.mp3ChannelsSurround = 6;
    // In kbit/s, whereas wavSampleRate above is in Hz.
    a.mp3BitRate = 128;
}

// Puts the built-in values into the caller's object, overwriting what the assigned fields held.
// The ntsc argument decides three of them, SyncSMPTEType, ResY and FrameRate, which therefore have
// to change together. No lock is taken, so for the shared object the caller must hold a
// ProgramSettingsAccess during the call.
void SetProgramSettingsDefaults(ProgramSettings& s, bool ntsc) {
    s.StudioBuffer = 16384;
    s.StudioBufferDirectSound = 8192;
    s.TestBuffer1 = 4096;
    s.TestBuffer2 = 2048;
    s.PlayBufferNumber = 4;  // the output queue: four buffers in flight
    s.MaxWaveLen = 2097152;
    s.CDImportDriveIndex = 0;
    // Zero is not what these words end up as after a load. The rows of Flags and Flags2 have their
    // own functions for the file default, and the row of Flags3 forces bits on.
    s.Flags = 0;
    s.Flags2 = 0;
    s.Flags3 = 0;
    s.PlayDevice = 0;
    s.RecordDevice = 0;
    s.AlwaysSnapToFrames = 1;
    // A small code and not a rate in Hz, unlike SampleRate further down.
    s.RecordSamplingrate = 2;
    s.TimeWindowFont = 255;
    s.TimeWindowBack = 0;
    s.TimeWindowFlags = 18;
    // The lowest int32_t cannot be a real width, so it stays distinguishable from a stored 0 or
    // -1. The height has no such marker, so a check for a missing size has to look at the width.
    s.VideoCacheWidth = INT32_MIN;  // 0x80000000: no stored value
    s.VideoCacheHeight = 72;
    s.VideoRenderStretchThreshold = 0;
    s.AntiCroppingShowFrame = 0;
    s.PreviewTransitions = 1;
    s.DynamicFrameCacheSize = 2;
    s.CacheDisplayMode = 0;
    s.UseMultiMediaTimerForVideoPlayback = 0;
    s.MaxGPUFrameCaches = -1;
    s.UseDynamicFrameCache = 0;
    s.MaxFrameCaches = 0;
    s.NumberOfPreLoadFrames = 0;
    s.NumberOfReLoadFrames = 0;
    s.CursorDrawMode = 0;
    s.InFrameBlockSize = 0;
    s.UseDynamicInFrameCache = 0;
    s.NoUseDynamicFrameCacheMemoryManagement = 1;
    s.SyncSMPTEType = ntsc ? 6 : 4;
    s.TrackNumber = 3;
    s.Volume = 0;
    s.UseCustomSettings = 1;
    s.AutoSaveActive = 1;
    s.AutoSaveOverwrite = 0;
    s.DrawMode = 0;
    s.ResX = 720;
    // With ResX this gives 720 by 480 or 720 by 576, the standard-definition picture sizes.
    s.ResY = ntsc ? 480 : 576;
    // The exact NTSC rate, about 29.97003. The operands must stay floating-point, as integer
    // division would give 29. A rounded 29.97 would fall behind by about a tenth of a frame per
    // hour.
    s.FrameRate = ntsc ? 30000.0 / 1001.0 : 25.0;
    // The shape of the shown picture, 4:3, and not ResX divided by ResY, which is 1.25 for 576
    // lines and 1.5 for 480. It is cut to ten decimals, so it does not compare equal to 4.0 / 3.0;
    // compare with a tolerance.
    s.AspectRatio = 1.3333333333;
    s.SampleRate = 48000;  // the default project rate
    s.PlayLoop = 0;
    s.SpecialPictureAdaption = 0;
    s.PictureLength = 0;

    s.DefaultSlideLength = 7;
    s.AutoSaveInterval = 10;
    s.NewProjDlgFlags = 2;
    s.ProjectThumbnailX = 128;
    s.ProjectThumbnailY = 128;
    s.AntiCroppingBmps = 0;
    s.AntiCroppingVideos = 0;
    s.AntiCroppingTitles = 1;
    s.ProjectName.clear();
    s.MouseMode = 2;
    // Starts equal to MouseMode but has no row in the table, so the table carries MouseMode alone
    // to and from the file.
    s.LastMouseMode = 2;
    s.DrawModeArranger = 0;
    s.NoSubsampleStreamsIndex = 0;
    s.MidiPlayDevice = 0;
    s.PlayWhileRecord = 1;
    s.ExternAVIEncoderOn = 0;
    s.DebugMarkFrames = 0;
    s.MemCpyIndex = -1;
    s.UseWaveFormatQuery = 1;
    s.GridFlags = 0;
    s.RemoveTimerMessages = 1;
    s.ActiveInputTab = 0;
    s.SaveLayout = 1;
    s.InitialTab = 0;
    s.MainframeSkinIndex = 0;
    // Four equal edges enclose no area, so these values cannot be mistaken for a real window
    // rectangle. The same holds for the trim editor below.
    s.SmallMixerWindowLeft = s.SmallMixerWindowTop = s.SmallMixerWindowRight = s.SmallMixerWindowBottom = -1;
    s.TrimEditorWindowLeft = s.TrimEditorWindowTop = s.TrimEditorWindowRight = s.TrimEditorWindowBottom = -1;
    // Unlike the two windows above, this one starts with a usable size: 100 - (-1) = 101 wide and
    // 200 - (-1) = 201 high.
    s.TransportWindowLeft = -1;
    s.TransportWindowTop = -1;
    s.TransportWindowRight = 100;
    s.TransportWindowBottom = 200;
    // Flags4, Flags4NoDSP and Flags6 have rows without masks or a file-default function, so their
    // starting bits are complete here, in contrast to Flags and Flags2. 0x0A60 is bits 5, 6, 9 and
    // 11.
    s.Flags4 = 0x0A60;
    s.Flags4NoDSP = 0x10000;
    s.Flags6 = 0x004CC080;
    s.MixerWindowLeft = 353;
    s.MixerWindowTop = 130;
    s.ExportVEFlags = 0;
    s.BouncingPrecision = 1;
    // The row of this setting clears bit 17, so a stored 0x20001 comes out as 1, the same as this
    // default.
    s.RealtimePrecision = 1;
    s.MaxBitmapRestriction = 0;
    // A count of pixels and not an edge length: a bitmap of 2000 by 2000 reaches it exactly.
    s.MaxBitmapPixels = 4000000;
    s.SyncFlags = 0;
    s.SyncSMPTEOffset = 0;
    s.SyncSMPTEOffsetCorrection = 0;
    s.SyncMidiIn = s.SyncMidiOut = s.SyncSMPTEIn = s.SyncSMPTEOut = 0;
    s.SyncPreRollFrames = 0;
    s.MMC_MIDI_InputDevice = -1;
    s.MMC_MIDI_OutputDevice = -1;
    // In MIDI Machine Control, device id 127 addresses all devices.
    s.MMC_UnitID = 127;
    s.MMC_InputID = 127;
    s.VideoOptimizationMode = 6;
    s.VideoOptimizationModeCapture = 4;
    s.VideoOptimizationModeFullscreen = -1;
    s.UseVBIWaitForVideoPlayback = 0;
    s.KeepAspRatioForVideoMonitor = 1;
    s.VideoMonitorMaximized = 0;
    s.DDrawShowControlsForMaximized = 1;
    s.DDrawStretchForMaximized = 1;
    s.AllowUserNamesForExtractedAudio = 0;
    // 201,326,592 in decimal, which is 192 times 1,048,576.
    s.ProcessWorkingSize = 0x0C000000;
    s.MaxFileSizeInMegaByte = 0;
    s.RecordHD = 0;
    s.RecordMono = 2;
    s.OclTakeFiles = 0;
    s.TwainFileFormat = 1;
    s.TwainFileName.clear();
    s.IplErrMode = 0;
    s.InstallErrHandler = 0;
    s.RestoreDirectory.clear();
    s.RestoreOnlyBMP = 0;
    s.PreviewParameter0 = 3;
    s.PreviewParameter1 = 1;
    s.PreviewParameter2 = 1;
    s.DefSettings = 1;
    s.UseKatmai = 1;
    s.ProcessorSpeed = 0;
    s.UpdateProcessorSpeed = 1;
    s.RealtimeDVPlayoutMode = 0;
    s.RealtimeDVPlayoutDeviceDisplayName.clear();
    // Below the cap that RecentFileLimit puts on this key: 8 and 15 pass unchanged, while 20
    // becomes 16.
    s.MaxMRU = 8;
    s.BasicSetting = 2;
    s.BasicsettingFlags = 7;
    s.PlayAroundPosMillis = 1000;
    s.EDLExportDialogFlags = 22;
    s.MulticamHandlingFlags = 0;
    s.ProgramOptions = 0;
    s.MixerSkin.clear();
    s.GetLastTrakoId = 34663;
    s.TrakoExtended = 0;
    s.CaptureOptionFlags = 5;
    s.DirectBurnTypeSetting = 0;
    s.TT150 = 0;
    s.ExternAVIEncoderPath.clear();
    // Neither this container nor NewsFeedItems has a row in the table. Clearing them matters when
    // the function runs on an object already in use, as old entries would otherwise remain among
    // the defaults.
    s.RecentFileDialogFolders.clear();
    s.NewsFeedItems.clear();
    s.NewsFeedSettings = 0;
    // Four pairs written flat, the first being 8275 and 1, so pair k occupies elements 2k and 2k +
    // 1. FixedPairs has no row in the table.
    const int32_t pairs[8] = {8275, 1, 275, 4, 65621, 1, 257, 10};
    for (int i = 0; i < 8; ++i) s.FixedPairs[i] = pairs[i];

    // From here to the end the table reaches SyncFactor, AntiCroppingPercent and AudioExport; the
    // other fields have no row, so a changed value is not stored through the table.
    s.UndoMax = 10;
    // All three colour bytes are equal, so this is the same light grey in RGB and in BGR order.
    s.Colors[0] = s.Colors[1] = 0xC0C0C0;
    // The loop variable is a reference; a plain int32_t would change copies and leave the array as
    // it was. The loop also follows the array if its length changes, and the similar loops below
    // work the same way.
    for (int32_t& v : s.BufferValues) v = 8192;
    const int32_t record[12] = {100, 80, 100, 100, 300, 80, 2000, 1000, 3, 50, 75, 220500};
    // The count 12 is written out here and in the array above, so adding a value means changing
    // both and checking the size of RecordValues.
    for (int i = 0; i < 12; ++i) s.RecordValues[i] = record[i];
    s.DrawModeTable[0] = 0x53;
    s.DrawModeTable[1] = 2;
    s.DrawModeTable[2] = 0;
    s.DrawModeTable[3] = 0;
    for (int32_t& w : s.DrawModeSecondWords) w = 0;
    for (int32_t& v : s.SixValues) v = 6;
    s.VEFlags = 0x10000007;
    // A factor of 1.0 is neutral. It is stored under the key "SyncFX" and read as a double.
    s.SyncFactor = 1.0;
    // The elements stand for left, top, right and bottom, in that order, as the four table rows
    // show. Zero means "use the built-in percentage": ZeroIsTen in those rows turns it into 10, so
    // code that reads the field without that step sees 0.
    for (int32_t& v : s.AntiCroppingPercent) v = 0;
    s.UseHiPrioTimer = 0;
    s.TimerPeriodMillis = 2;
    s.CacheFaultBeep = 0;
    s.CacheOptions = 3;
    InitAudioExportSettings(s.AudioExport);
}

// Returns an independent copy, strings and containers included, so the caller can read it without
// a lock but does not see later changes. Take one snapshot and use it throughout when several
// values must fit together; two calls may straddle a change by another thread.
ProgramSettings ProgramSettingsSnapshot() {
    std::lock_guard<std::mutex> hold(g_settingsLock);
    // The return value is copied before the guard is destroyed, so the whole copy happens under
    // the lock.
    return g_settings;
}

// Locks first and then exposes the shared object itself, so changes made through it are seen by
// the next snapshot. Other threads wait for as long as this object lives, so keep its scope short
// and do slow work such as file access on a snapshot.
ProgramSettingsAccess::ProgramSettingsAccess() : m_hold(g_settingsLock), m_settings(&g_settings) {}

// A view of the constant table in row order. It needs no lock and stays valid for the whole run,
// because kKeys has static storage.
std::span<const ProgramSettingKey> ProgramSettingKeys() { return kKeys; }

// Searches the rows from the top and compares section and key without regard to case, so "factors"
// with "FLAGS" finds the row of Flags. Both must match, since a key such as "Width" or "Flags"
// means nothing without its section. The result is null for a null argument or an unknown pair;
// otherwise it points into the table, and the caller must not free it.
const ProgramSettingKey* FindProgramSettingKey(const char* section, const char* key) {
    if (section == nullptr || key == nullptr) return nullptr;
    // Iterating by reference is required: the address returned must be that of the table row, and
    // the address of a loop copy would dangle after the return.
    for (const ProgramSettingKey& k : kKeys) {
        if (plat::EqualsNoCase(k.section, section) && plat::EqualsNoCase(k.key, key)) return &k;
    }
    return nullptr;
}
