#pragma once
// The main frame's commands for the video monitor (its size presets, time
// display and full-screen switches), the media explorer's file commands,
// the tutorial and commercial videos, the demo project, the reset of all
// settings and a few window commands.
//
// IMainFrameMonitorServices answers for the monitor, the explorer and the
// video finder. Its defaults size the main preview window's video area;
// for the parts not built yet they say so in the log (or answer "no such
// file") and change nothing.

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

class CCmdUI;
struct ProjektInfo;

inline constexpr UINT kFirstMonitorPresetCommand = 34981;
inline constexpr UINT kLastMonitorPresetCommand = 34995;
inline constexpr UINT kFirstTutorialCommand = 33338;
inline constexpr UINT kLastTutorialCommand = 33342;
inline constexpr UINT kFirstCommercialCommand = 34202;
inline constexpr UINT kLastCommercialCommand = 34204;
inline constexpr UINT kDemoProjectCommand = 35156;
inline constexpr UINT kResetSettingsCommand = 35217;
inline constexpr UINT kMonitorFromSelectionCommand = 33206;

inline constexpr long kStringNoVideoSelected = 3964;
inline constexpr long kStringInsertInstallationDisc = 2028;
inline constexpr long kStringNoDemoProject = 7022;
inline constexpr long kStringResetSettingsQuestion = 7357;
inline constexpr long kMonitorStringContinue = 1633;
inline constexpr long kMonitorStringOk = 2719;
inline constexpr long kMonitorStringCancel = 1583;

// The time display byte of the video monitor: bit 0 the time code, bit 1 its
// background transparent, bit 4 the third option.
inline constexpr uint8_t kTimeDisplayCode = 0x01;
inline constexpr uint8_t kTimeDisplayTransparent = 0x02;
inline constexpr uint8_t kTimeDisplayThird = 0x10;

// The monitor size of a preset command; false for 34981 and ids outside the table.
bool MonitorPresetSize(UINT command, int* width, int* height);

// The program-wide time display settings of the video monitor.
struct MonitorTimeDisplay {
    uint8_t flags = kTimeDisplayCode;
    COLORREF foreground = 0x00FFFFFF;
    COLORREF background = 0x00000000;
};
MonitorTimeDisplay& TimeDisplay();

// The full-screen display switches of the preview window: the transport bar
// shown in full screen, the picture stretched, the third display option.
struct MonitorFullScreenFlags {
    bool transportBar = false;
    bool stretch = false;
    bool third = false;
};
MonitorFullScreenFlags& FullScreenFlags();

// The answer of the selected object for the monitor size.
enum class SelectionSize { None, Empty, Size };

class IMainFrameMonitorServices {
public:
    virtual ~IMainFrameMonitorServices() = default;
    // The video monitor takes the size; false without a monitor.
    virtual bool SetMonitorSize(int width, int height);
    // The size of the preview window's video area; false without one.
    virtual bool MonitorVideoSize(int* width, int* height);
    virtual void RefreshVideoPreview();
    virtual void RebuildTimeDisplay() {}
    // The colour dialog with the colour; false when cancelled.
    virtual bool ChooseColour(COLORREF* colour);
    // The size the first selected video or picture asks for.
    virtual SelectionSize SelectedObjectSize(int* width, int* height);
    // The monitor takes the size of the current movie, the default layout's or the user's.
    virtual void MonitorToProjectSize(ProjektInfo* pi);
    virtual void MonitorToDefaultSize();
    virtual void MonitorToUserSize();
    virtual void ToggleMonitorFullScreen();
    virtual bool MonitorFullScreen();
    virtual void RelayoutFullScreen() {}
    // The media explorer.
    virtual void ExplorerRunCommand(int operation);
    virtual bool ExplorerHasChosenMedia() { return false; }
    // The videos that come with the product; false when the file is not there.
    virtual bool FindTutorialVideo(int n, std::string* path);
    virtual bool FindCommercialVideo(int n, std::string* path);
    virtual bool PlayVideo(const std::string& path);
    // Two-button questions: true for the first.
    virtual bool Ask(const std::string& text, long first, long second);
    virtual void ShowMessageId(long id);
    virtual std::string DemoDefault();
    // A name below the user data folder as a path (empty without that folder).
    virtual std::string UserDataFile(const std::string& name);
    virtual bool OpenMovie(const std::string& path);
    // Parts that are not built yet.
    virtual void RunUnavailable(UINT command, const char* what);
    // The application's reset flag and the restart (empty arguments);
    // false when the restart did not go ahead.
    virtual void SetResetFlag();
    virtual bool RequestRestart();
    virtual std::string IniPath();
};

IMainFrameMonitorServices& MainFrameMonitorServices();
// Null restores the defaults. The caller keeps ownership.
void SetMainFrameMonitorServices(IMainFrameMonitorServices* services);

// "Reset program settings to defaults": asks, and with Continue sets the
// application's reset flag and restarts. True when the restart was requested.
bool ResetProgramSettings(IMainFrameMonitorServices& services);

class MainFrameMonitorCommands {
public:
    explicit MainFrameMonitorCommands(IMainFrameMonitorServices* services = nullptr) : services_(services) {}
    IMainFrameMonitorServices& Services() {
        return services_ != nullptr ? *services_ : MainFrameMonitorServices();
    }
    // True when the command is one of these (and it ran).
    bool OnCommand(UINT id);
    bool OnUpdate(CCmdUI* ui);

private:
    void PlayTutorial(int n);
    void OpenDemoProject();
    void MonitorFromSelection();
    IMainFrameMonitorServices* services_;
};
