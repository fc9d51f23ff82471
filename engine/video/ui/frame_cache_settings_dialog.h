#pragma once
// The settings dialog of the dynamic frame cache and its timers as logic:
// which list item and check box shows each setting, the status text with the
// memory the caches would need, and writing the settings back on OK. The
// dialog window comes with the GUI.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr int32_t kFrameCacheSettingsDialogId = 3749;
// Check boxes.
inline constexpr int kFcsOutCache = 3744;
inline constexpr int kFcsInCache = 3746;
inline constexpr int kFcsNoMemoryManagement = 3956;
inline constexpr int kFcsNoCursorControls = 3957;
inline constexpr int kFcsFaultBeep = 3959;
// List boxes.
inline constexpr int kFcsMaxFrames = 3742;
inline constexpr int kFcsPreload = 3743;
inline constexpr int kFcsReload = 3854;
inline constexpr int kFcsBlockSize = 3745;
inline constexpr int kFcsMaxGpuFrames = 3755;
inline constexpr int kFcsMaxDvbFrames = 3747;
inline constexpr int kFcsDvbPreload = 3748;
inline constexpr int kFcsCursorDrawMode = 3857;
inline constexpr int kFcsTimeDisplayPos = 5002;
inline constexpr int kFcsTimerPeriod = 6552;
inline constexpr int kFcsCopyRoutine = 3958;
// The status text and the plot mode radio buttons.
inline constexpr int kFcsStatusText = 3855;
inline constexpr int kFcsModeStandard = 234;
inline constexpr int kFcsModeFrameTime = 235;
inline constexpr int kFcsModeVbiSync = 236;
// The check boxes of the debug marks, bit 0x1 first.
inline constexpr int kFcsDebugMarkControls[6] = {3856, 3865, 3943, 5026, 5027, 5028};
// Time display position bits of "TimeWindowFlags": on, top, middle, bottom.
inline constexpr int32_t kTimeDisplayPositionBits = 0x1D;

// What the status text tells about the machine and the program.
struct FrameCacheStatusFacts {
    bool directSound = false;      // the audio output kind: DirectSound or wave out
    int32_t drawingKind = 0;       // preview drawing: 0, 3 or 6
    bool vbiWait = false;          // "UseVBIWaitForVideoPlayback"
    int32_t readFlags = 0;         // the program's default read flags
    int32_t frameWidth = 0;        // the current project's frame size
    int32_t frameHeight = 0;
    int64_t availableMemoryMb = 0; // physical memory free
};
// The facts of this program: the settings, the current project and `sysinfo`.
FrameCacheStatusFacts ReadFrameCacheStatusFacts();

class CDynamicFrameCacheSettings {
public:
    struct List {
        std::vector<std::string> items;
        int selection = -1;  // -1: none
    };

    explicit CDynamicFrameCacheSettings(FrameCacheStatusFacts facts = ReadFrameCacheStatusFacts());

    // Fills the lists and shows the current settings.
    void OnInitDialog();
    // The user changed a check box or a list; the status text follows the
    // two cache check boxes and the lists 3742 and 3745.
    void SetCheck(int control, bool checked);
    void SetSelection(int control, int index);
    void SetDisplayMode(int radio);
    // Writes every setting back; the preview is redrawn unless playback runs.
    void OnOK();
    void OnCancel() {}

    bool IsChecked(int control) const;
    const List& ListOf(int control) const;
    // The text of the selected item, empty without one.
    std::string SelectedText(int control) const;
    int CheckedDisplayMode() const { return displayRadio_; }
    const std::string& StatusText() const { return status_; }
    // The estimate the status text gives, in MB.
    int64_t EstimatedCacheMemoryMb() const;

private:
    void UpdateStatusText();

    FrameCacheStatusFacts facts_;
    std::map<int, bool> checks_;
    std::map<int, List> lists_;
    int displayRadio_ = kFcsModeStandard;
    std::string status_;
    bool hiPrioTimer_ = false;
    bool aviPrio_ = false;
};

// The dialog's window, installed by the GUI. Without one the dialog cannot
// be shown: Cancel, nothing changes.
class IFrameCacheSettingsUi {
public:
    virtual ~IFrameCacheSettingsUi() = default;
    // Runs the dialog modally (OnInitDialog, the user's changes, then OnOK or
    // OnCancel); 1 OK, 2 Cancel.
    virtual int RunModal(CDynamicFrameCacheSettings& /*dialog*/) { return 2; }
};
void SetFrameCacheSettingsUi(IFrameCacheSettingsUi* ui);
// The settings command: the modal dialog; its result.
int ShowFrameCacheSettings();
