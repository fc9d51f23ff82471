#pragma once
// What the effect base asks of the settings files of effects: reading and
// writing an effect's data as RIFF chunks (riff is the chain files'
// AfxRiffContext) and as the entries of an INI section. The chain files
// (engine/audio/files) answer once the program installs them; the head-less
// default reads and writes nothing and answers 0 (not done), so a chain file or
// preset that needs them is reported as not saved or not loaded.

#include <cstdint>

class CAudioEffect;

class IEffectSettingsFileServices {
public:
    virtual ~IEffectSettingsFileServices() = default;
    // Each answers non-zero when the settings were read or written in full.
    virtual int32_t ReadRiffSettings(CAudioEffect* /*effect*/, void* /*riff*/) { return 0; }
    virtual int32_t WriteRiffSettings(CAudioEffect* /*effect*/, void* /*riff*/) { return 0; }
    virtual int32_t LoadIniSettings(CAudioEffect* /*effect*/, const char* /*file*/, const char* /*section*/) {
        return 0;
    }
    virtual int32_t SaveIniSettings(CAudioEffect* /*effect*/, const char* /*file*/, const char* /*section*/) {
        return 0;
    }
};

// The installed services, or the default.
IEffectSettingsFileServices& EffectSettingsFileServices();
// Null restores the default. The caller keeps ownership.
void SetEffectSettingsFileServices(IEffectSettingsFileServices* services);
