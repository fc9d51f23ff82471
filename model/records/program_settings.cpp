#include "model/records/program_settings.h"

#include <climits>

#include "platform/text/nocase.h"

namespace {

std::mutex g_settingsLock;  // guards g_settings
ProgramSettings g_settings{};

using S = ProgramSettings;

constexpr ProgramSettingKey kKeys[] = {
    {"Factors", "StudioBuffer", &S::StudioBuffer, nullptr},
    {"Factors", "StudioBufferDirectSound", &S::StudioBufferDirectSound, nullptr},
    {"Factors", "TestBuffer1", &S::TestBuffer1, nullptr},
    {"Factors", "TestBuffer2", &S::TestBuffer2, nullptr},
    {"Factors", "PlayBufferNumber", &S::PlayBufferNumber, nullptr},
    {"Factors", "MaxWaveLen", &S::MaxWaveLen, nullptr},
    {"Factors", "CDImportDriveIndex", &S::CDImportDriveIndex, nullptr, SettingReader::Int, SettingSave::Always},
    {"Factors", "Flags", &S::Flags, nullptr},
    {"Factors", "Flags2", &S::Flags2, nullptr},
    // Only the bits 0x07FC3000 belong to the file; 0x02A00F90 are always set.
    {"Factors", "Flags3", &S::Flags3, nullptr, SettingReader::Int, SettingSave::Always, 0x07FC3000u, 0x02A00F90u},
    {"Special", "PlayDevice", &S::PlayDevice, nullptr},
    {"Special", "RecordDevice", &S::RecordDevice, nullptr, SettingReader::Int, SettingSave::Always},
    {"Special", "AlwaysSnapToFrames", &S::AlwaysSnapToFrames, nullptr},
    {"Record", "Samplingrate", &S::RecordSamplingrate, nullptr},
    {"Colors", "TimeWindowFont", &S::TimeWindowFont, nullptr},
    {"Colors", "TimeWindowBack", &S::TimeWindowBack, nullptr},
    {"Colors", "TimeWindowFlags", &S::TimeWindowFlags, nullptr},
    {"VideoCache", "Width", &S::VideoCacheWidth, nullptr},
    {"VideoCache", "Height", &S::VideoCacheHeight, nullptr},
    {"Video Settings", "VideoRenderStretchThreshold", &S::VideoRenderStretchThreshold, nullptr, SettingReader::Int, SettingSave::Always},
    {"Video Settings", "AntiCroppingShowFrame", &S::AntiCroppingShowFrame, nullptr},
    {"Video Settings", "PreviewTransitions", &S::PreviewTransitions, nullptr},
    {"Video", "DynamicFrameCacheSize", &S::DynamicFrameCacheSize, nullptr},
    {"Video", "CacheDisplayMode", &S::CacheDisplayMode, nullptr},
    {"Video", "UseMultiMediaTimerForVideoPlayback", &S::UseMultiMediaTimerForVideoPlayback, nullptr, SettingReader::Int, SettingSave::Always},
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
};

}  // namespace

void InitAudioExportSettings(AudioExportSettings& a) {
    a.valid = 1;
    a.saveToFile = 1;
    a.sendBluetooth = 0;
    a.sendInfrared = 0;
    a.sendEmail = 0;
    a.sendOther = 0;
    a.normalize = 1;
    a.bluetoothDevice = -1;
    a.wavChannels = 2;
    a.wavChannelsSurround = 6;
    a.wavSampleRate = 44100;
    a.mp3Channels = 2;
    a.mp3ChannelsSurround = 6;
    a.mp3BitRate = 128;
}

void SetProgramSettingsDefaults(ProgramSettings& s, bool ntsc) {
    s.StudioBuffer = 16384;
    s.StudioBufferDirectSound = 8192;
    s.TestBuffer1 = 4096;
    s.TestBuffer2 = 2048;
    s.PlayBufferNumber = 4;  // the output queue: four buffers in flight
    s.MaxWaveLen = 2097152;
    s.CDImportDriveIndex = 0;
    s.Flags = 0;
    s.Flags2 = 0;
    s.Flags3 = 0;
    s.PlayDevice = 0;
    s.RecordDevice = 0;
    s.AlwaysSnapToFrames = 1;
    s.RecordSamplingrate = 2;
    s.TimeWindowFont = 255;
    s.TimeWindowBack = 0;
    s.TimeWindowFlags = 18;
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
    s.ResY = ntsc ? 480 : 576;
    s.FrameRate = ntsc ? 30000.0 / 1001.0 : 25.0;
    s.AspectRatio = 1.3333333333;
    s.SampleRate = 48000;  // the default project rate
    s.PlayLoop = 0;
    s.SpecialPictureAdaption = 0;
    s.PictureLength = 0;

    s.UndoMax = 10;
    s.Colors[0] = s.Colors[1] = 0xC0C0C0;
    for (int32_t& v : s.BufferValues) v = 8192;
    const int32_t record[12] = {100, 80, 100, 100, 300, 80, 2000, 1000, 3, 50, 75, 220500};
    for (int i = 0; i < 12; ++i) s.RecordValues[i] = record[i];
    s.DrawModeTable[0] = 0x53;
    s.DrawModeTable[1] = 2;
    s.DrawModeTable[2] = 0;
    s.DrawModeTable[3] = 0;
    for (int32_t& v : s.SixValues) v = 6;
    s.VEFlags = 0x10000007;
    s.SyncFactor = 1.0;
    for (int32_t& v : s.AntiCroppingPercent) v = 0;
    s.UseHiPrioTimer = 0;
    s.TimerPeriodMillis = 2;
    s.CacheFaultBeep = 0;
    s.CacheOptions = 3;
    InitAudioExportSettings(s.AudioExport);
}

ProgramSettings ProgramSettingsSnapshot() {
    std::lock_guard<std::mutex> hold(g_settingsLock);
    return g_settings;
}

ProgramSettingsAccess::ProgramSettingsAccess() : m_hold(g_settingsLock), m_settings(&g_settings) {}

std::span<const ProgramSettingKey> ProgramSettingKeys() { return kKeys; }

const ProgramSettingKey* FindProgramSettingKey(const char* section, const char* key) {
    if (section == nullptr || key == nullptr) return nullptr;
    for (const ProgramSettingKey& k : kKeys) {
        if (plat::EqualsNoCase(k.section, section) && plat::EqualsNoCase(k.key, key)) return &k;
    }
    return nullptr;
}
