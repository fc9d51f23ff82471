/*
 * Joins the effect base's settings-file interface to the functions that do the work. One stateless
 * object passes each call on with its arguments unchanged and returns the function's own result,
 * so null checks and success values are decided there.
 */
#include "engine/audio/files/effect_settings_files.h"

#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/files/afx_chain_file.h"
#include "engine/audio/files/effect_settings_ini.h"

namespace {

class ChainFileSettings final : public IEffectSettingsFileServices {
public:
    int32_t ReadRiffSettings(CAudioEffect* effect, void* riff) override { return ReadEffectRiffSettings(effect, riff); }
    int32_t WriteRiffSettings(CAudioEffect* effect, void* riff) override {
        return WriteEffectRiffSettings(effect, riff);
    }
    int32_t LoadIniSettings(CAudioEffect* effect, const char* file, const char* section) override {
        return LoadEffectSettingsFromIni(effect, file, section);
    }
    int32_t SaveIniSettings(CAudioEffect* effect, const char* file, const char* section) override {
        return SaveEffectSettingsToIni(effect, file, section);
    }
};

}  // namespace

IEffectSettingsFileServices& EffectSettingsFiles() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static ChainFileSettings files;
    return files;
}
