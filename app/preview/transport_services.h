#pragma once
// What the application's key filter, the views and the main frame ask of the
// preview's transport: its key handling (offered every message before any
// other pre-translation: the first press of Space toggles the current
// project's playback), the play and stop toggle, the locate commands and the
// preview state. The defaults are the transport's own; tests install fakes.

#include <cmath>
#include <cstdint>

#include "platform/ui/ui_types.h"

struct ProjektInfo;

class ITransportServices {
public:
    virtual ~ITransportServices() = default;
    // True when the transport handled the message (it is then not translated).
    virtual bool HandleTransportKeys(MSG* msg) = 0;

    // The view's keys and commands: playback of the range, its stop, and the
    // main preview window's full screen (false, and nothing changes, without
    // that window).
    virtual void TogglePlayback(ProjektInfo* pi);
    virtual void StopPreview(ProjektInfo* pi);
    virtual bool IsMainPreviewFullScreen() { return false; }
    virtual bool SetMainPreviewFullScreen(bool /*on*/) { return false; }

    // The document's transport commands: the play cursor to the project's
    // start, fast forward and rewind (one step forward or back by the preview state).
    virtual void TransportToStart(ProjektInfo* pi);
    virtual void TransportFastForward(ProjektInfo* pi);
    virtual void TransportRewind(ProjektInfo* pi);
    // The preview's state (PREVIEW_STATE_NONE while nothing plays), the transport's
    // play-range mode, and the one-shot range flag the update of "play back
    // range" clears.
    virtual uint32_t PreviewState();
    virtual int PlayRangeMode() { return 0; }
    virtual void ClearOneShotRangeFlag() {}
    // Cuts source n (1..4) of the multicam overview in (the arranger's
    // object editing does it); false, and nothing changes, without it.
    virtual bool SelectMulticamSource(ProjektInfo* pi, int n);

    // The registered preview graphics window of a key slot (slot 1: the
    // window the second arranger view of a movie draws into); null while
    // the preview has none.
    virtual HWND FindGraphicsWindowOfSlot(int slot);
};

// The installed services, else the transport's own.
ITransportServices& TransportServices();
// Installs services (null restores the transport's own). The caller keeps ownership.
void SetTransportServices(ITransportServices* services);
