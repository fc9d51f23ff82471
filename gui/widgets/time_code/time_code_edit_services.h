#pragma once
// What the time code edit asks of the mixer: the project being played, whose
// rates an edit with SMPTEEDIT_FLG_PLAYING_PROJECT uses. Until the mixer
// installs its answer nothing is playing, and such an edit has no rates (its
// text stays empty and reads as 0).

struct ProjektInfo;

class ITimeCodeEditServices {
public:
    virtual ~ITimeCodeEditServices() = default;
    virtual ProjektInfo* GetMixerPlayingProject() { return nullptr; }
};

ITimeCodeEditServices& TimeCodeEditServices();
// Installs services (null restores the default). The caller keeps ownership.
void SetTimeCodeEditServices(ITimeCodeEditServices* services);
