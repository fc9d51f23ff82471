#pragma once
// What a project's view asks of the arranger for keys and right clicks: the
// play marker's steps by key, the range preview, the track head, ruler and
// marker hit tests under a right click, the arranger's own right-button
// handling, the focused object and the media facts an object menu shows.
// (The ruler's press and release and the marker strip's hit test are the
// mouse's: arranger_mouse_services.h.)
// The arranger is not built yet: until it installs its own, the defaults
// answer as a program without it (no step, nothing hit, no focused object)
// and name the missing part in the log once. Tests install a recording
// fake. User-interface thread only.

#include <cstdint>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;

// What lies in the rulers under a point.
enum class RulerMarker : uint8_t {
    NotHit,       // nothing in the rulers
    Other,        // something in the rulers that opens no menu
    Start,        // the START marker
    End,          // the END marker
    Play,         // the PLAY marker
    AdBreak,      // the start or end of an ad break
    ChapterLike,  // a jump or chapter marker
};
struct RulerHit {
    RulerMarker marker = RulerMarker::NotHit;
    bool onSymbol = false;  // the point lies on the marker's symbol
};

// The DVD audio tracks of a disc project's movie: the eight names the
// project keeps (empty: unused) and the one a track plays (-1: available on
// all audio tracks).
struct DvdAudioTracks {
    std::string names[8];
    int32_t trackNumber = -1;
};

class IArrangerKeyServices {
public:
    virtual ~IArrangerKeyServices() = default;

    // ---- keys ----
    // Moves the play marker of `pi` by `steps` steps of the key (VK_LEFT or
    // VK_RIGHT); `second` is moved along when not null.
    virtual void MoveCursorByKey(ProjektInfo* pi, int key, int steps, UINT flags, int speed, ProjektInfo* second);
    virtual bool IsRangePreviewPlaying();
    // Ends a running range preview; true when one was running.
    virtual bool StopRangePreview(ProjektInfo* pi);

    // ---- right clicks ----
    // The track whose head lies under a client point of the view; -1 when none.
    virtual int32_t TrackHeadAtPoint(ProjektInfo* pi, POINT point);
    virtual RulerHit HitTestRuler(ProjektInfo* pi, POINT point, UINT keys);
    // The point lies on a shown zoom button of a pane or in a view's second area.
    virtual bool IsOnZoomButtons(ProjektInfo* pi, POINT point);
    // The arranger's mouse mode (0: the arranger handles right clicks itself).
    virtual int MouseMode();
    virtual void ArrangerRightButtonDown(ProjektInfo* pi, POINT point, UINT keys);
    virtual void ArrangerRightButtonUp(ProjektInfo* pi, POINT point, UINT keys);
    virtual void ObjectDoubleClick(ProjektInfo* pi, POINT point, UINT keys);
    // The focused object and its track (null: none).
    virtual PlayListEntry* GetFocusObject(ProjektInfo* pi, int32_t* track);
    // The track under a client point of the view; -1 when none.
    virtual int32_t TrackIndexAtPoint(ProjektInfo* pi, POINT point);
    // The object is the target of the menu about to open.
    virtual void MarkMenuObject(ProjektInfo* pi, PlayListEntry* object);

    // The DVD audio tracks of the project and of one of its tracks; false
    // when the project keeps none (disc authoring is not built: none).
    virtual bool GetDvdAudioTracks(ProjektInfo* pi, int32_t track, DvdAudioTracks* out);

    // ---- what an object's medium offers its menu ----
    // Audio streams of the object's medium (0 when not known), after the
    // object's current stream was brought up to date from its reader.
    virtual int CountAudioStreams(PlayListEntry* object);
    // The medium's reader says its video is already analysed (scene and
    // stabilisation tools then leave the menu); false without reader.
    virtual bool IsAnalysedVideo(PlayListEntry* object);

protected:
    // Logs "<what> is not available" once per name.
    static void NotJoined(const char* what);
};

// The installed services, else the defaults.
IArrangerKeyServices& ArrangerKeyServices();
// Null restores the defaults. The caller keeps ownership.
void SetArrangerKeyServices(IArrangerKeyServices* services);
