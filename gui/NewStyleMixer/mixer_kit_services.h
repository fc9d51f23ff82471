#pragma once
// What the mixer's control kit asks of the mixer above it. The mixer installs
// its implementation at start-up; until then (and in tests without a fixture)
// the warning boxes go to the program's plain message box, which without a
// display is logged.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

struct SctrlControl;
struct SctrlContainer;
struct SctrlPanel;

// The mixer's layout record as the strip operations read it.
struct SctrlMixerLayout {
    int32_t sectionHeights[16] = {};  // by section number
    uint32_t sectionMasks[16] = {};   // a section is folded while the panel flags hold its mask
    std::vector<int32_t> order;       // section numbers from top to bottom
    int32_t leftColumnWidth = 0;
    int32_t stripWidth = 0;
    int32_t stripOrigin = 0;
    uint32_t flags = 0;  // 0x1 single-width strips, 0x4000 fixed positions, 0x40000 footer, 0x100000 left column kept
};

// A track of the project as the strips see it.
struct SctrlTrack {
    uint32_t flags = 0;  // 0x4 special, 0x2 alternate picture, 0x800 not in single-width mode
    SctrlContainer* group = nullptr;
};

// Each call's default is what the kit does without the mixer.
class IMixerKitServices {
public:
    virtual ~IMixerKitServices() = default;
    // The plain warning box (warning icon, the system's caption).
    virtual void ShowWarning(const std::string& text);
    // The kit's error box: caption "sctrl Error", one OK button.
    virtual void ShowError(const std::string& text);
    // The context record handed to the controls' callbacks.
    virtual void* PanelProject(SctrlPanel* panel);
    // The control groups of the panel's project's tracks, in track order.
    virtual std::vector<SctrlContainer*> TrackGroups(SctrlPanel* panel);
    // A track's control group: made when create is positive; for a negative
    // create null when the group has no children.
    virtual SctrlContainer* TrackControlGroup(void* track, int create);
    // Closes the panel's inline value editor (committing its text or not).
    virtual void CloseValueEditor(SctrlControl* control, bool commit);
    // The project's mixer panel (which −1 or 1), its layout, a section container (700 to 705).
    virtual SctrlPanel* MixerPanel(void* project, int which);
    virtual const SctrlMixerLayout* MixerLayout(SctrlPanel* panel);
    virtual SctrlContainer* MixerSection(SctrlPanel* panel, int32_t id);
    // The project's tracks in order, with their control groups.
    virtual std::vector<SctrlTrack> ProjectTracks(void* project);
    virtual bool IsSurroundActive(void* project);
    // Applies the mixer's strip layout to a track group again; false when
    // there is no layout to apply.
    virtual bool ReloadStripLayout(void* project, SctrlContainer* group);
    virtual int32_t ProjectMode(void* project);
    // The meter object of a level meter: with master the master or bus meter
    // numbered by channel, else channel `channel` of track `track`; null when none.
    virtual void* FindMeter(void* project, bool master, int32_t track, int32_t channel);
    // Tells the meter where it is drawn (left −1: the kit draws its bars).
    virtual void PlaceMeter(void* meter, const RECT& rect);
    // The mixer's own meter drawing into dc.
    virtual void DrawMeter(void* meter, SctrlControl* control, HDC dc);
    // Opens the panel's inline value editor over the control with the text;
    // false while there is none.
    virtual bool OpenValueEditor(SctrlControl* control, const char* text);
    // Whether the window may move to the rectangle (screen coordinates).
    virtual bool AcceptsWindowRect(HWND window, const RECT& rect);
};

// The installed services, never null. Until the mixer installs its own, the
// boxes go to the program's message boxes, the context is the record of a
// panel of context kind 1, and there are no tracks, groups or editors.
IMixerKitServices& MixerKitServices();
// Installs the services (null goes back to the default). The caller keeps
// ownership and uninstalls before destroying them.
void SetMixerKitServices(IMixerKitServices* services);

// Formats into 128 bytes (cut at a character boundary when longer) and shows
// the text in the warning box; 0.
int MixerWarningBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
void CutAtCharacter(std::string& text, size_t limit);
