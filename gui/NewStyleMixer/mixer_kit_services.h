#pragma once
// What the mixer's control kit asks of the mixer above it. The mixer installs
// its implementation at start-up; until then (and in tests without a fixture)
// the warning boxes go to the program's plain message box, which without a
// display is logged.

#include <string>
#include <vector>

struct SctrlControl;
struct SctrlContainer;
struct SctrlPanel;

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
