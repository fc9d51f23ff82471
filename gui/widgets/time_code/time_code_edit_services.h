#pragma once
// What the time code edit asks of the program above it: the mixer's project
// being played, whose rates an edit with SMPTEEDIT_FLG_PLAYING_PROJECT uses,
// and the main frame's strip of unit icons. Until they install their answers
// nothing is playing (such an edit has no rates: its text stays empty and
// reads as 0) and there is no strip (the icon area is filled, without icon).

#include "platform/gdi/gdi.h"

struct ProjektInfo;

class ITimeCodeEditServices {
public:
    virtual ~ITimeCodeEditServices() = default;
    virtual ProjektInfo* GetMixerPlayingProject() { return nullptr; }
    // The strip of unit icons, one cell per format side by side; null for none.
    virtual HBITMAP GetUnitStripBitmap() { return nullptr; }
};

ITimeCodeEditServices& TimeCodeEditServices();
// Installs services (null restores the default). The caller keeps ownership.
void SetTimeCodeEditServices(ITimeCodeEditServices* services);
