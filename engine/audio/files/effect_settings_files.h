#pragma once
// The chain files' answer to the effect base's settings-file seam: RIFF effect
// data (afx_chain_file.h) and INI sections (effect_settings_ini.h).

class IEffectSettingsFileServices;

IEffectSettingsFileServices& EffectSettingsFiles();
