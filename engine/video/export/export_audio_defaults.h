#pragma once
// The program-wide audio parameters of exports: the sample rate, the channel
// counts of a stereo and of a surround export, and an override rate that
// replaces a project's own rate while its switch is on. The export settings
// set them; until then the defaults below hold.

#include <cstdint>

struct ExportAudioSettings {
    uint32_t sampleRate = 44100;
    uint16_t stereoChannels = 2;
    uint16_t surroundChannels = 6;
    uint32_t overrideRate = 48000;
    bool overrideOn = false;
};

ExportAudioSettings ExportAudioDefaults();
void SetExportAudioDefaults(const ExportAudioSettings& settings);
