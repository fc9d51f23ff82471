#pragma once
// What the key-frame animation dialog asks of the transport, the mixer, the
// arranger's drawing and the main window. The application installs its
// answers at start-up; until then the default says that nothing plays, that
// playback cannot be started or stopped and that no time code can be shown,
// so the dialog's transport stays honestly unavailable; time codes are the
// program's own formatter's.

#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

namespace vidcraft::video::keyframes {

// Preview states of the transport.
inline constexpr int kPreviewNone = 0;
inline constexpr int kPreviewArrangerPlayback = 1;
inline constexpr int kPreviewOther = 2;

class IKfaHostServices {
public:
    virtual ~IKfaHostServices() = default;

    // Transport.
    virtual int GetPreviewState() { return kPreviewNone; }
    // False when playback cannot be started or stopped here.
    virtual bool TogglePlayback(ProjektInfo* /*project*/) { return false; }
    virtual bool StopPreview(ProjektInfo* /*project*/) { return false; }
    // The arrangement position playback has reached.
    virtual int32_t GetPlaybackPosition() { return 0; }
    // A sample count as time code in the project's format with the time code
    // formatter's flags (TIME_FULL and the others); empty without a project.
    virtual std::string FormatTimecodeEx(ProjektInfo* project, int64_t samples, int flags);

    // Solo of one track: sets the track's solo flag and tells whether it changed;
    // then the mute and solo states are applied and the mixer's master refreshed.
    virtual bool SetTrackSolo(ProjektInfo* /*project*/, SampleInfo* /*track*/, bool /*solo*/) {
        return false;
    }
    virtual void ApplyTrackMuteSolo(ProjektInfo* /*project*/) {}

    // Drawing of the arrangement and the preview.
    virtual void RedrawObjectTracks(ProjektInfo* /*project*/, PlayListEntry* /*object*/) {}
    virtual void DrawPreviewFrame(ProjektInfo* /*project*/, int32_t /*position*/) {}
    virtual void SetFocusObject(ProjektInfo* /*project*/, PlayListEntry* /*object*/) {}
    virtual void RedrawArrangement(ProjektInfo* /*project*/) {}

    // Windows the dialog places itself by (screen coordinates); false when there is none.
    virtual bool GetMainWindowRect(RECT* /*rect*/) { return false; }
    virtual bool GetProjectWindowRect(ProjektInfo* /*project*/, RECT* /*rect*/) { return false; }

    // Usage statistics; the default counts into the program-wide statistics.
    virtual void RecordFeatureUse(const char* section, const char* key);
};

// The services in force (the default when none is installed).
IKfaHostServices& KfaHostServices();
// Installs services (null restores the default). The caller keeps ownership.
void SetKfaHostServices(IKfaHostServices* services);

}  // namespace vidcraft::video::keyframes
