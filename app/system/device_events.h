#pragma once
// Drives, media and cameras coming and going, as the main frame sees them:
// the device-change broadcast (WM_DEVICECHANGE, a mount point in place of
// the drive mask) and the AutoPlay action forwarded to the frame. The state
// between the two decides what the program does: burn a blank disc, show a
// video disc or camera card in the media explorer, open the DV capture, or
// move the explorer away from a drive that went.
//
// Nothing on this system sends the broadcasts or AutoPlay actions yet (the
// desktop's automatic handling stays in charge); the frame and the tests
// deliver them as messages.

#include <string>

// The broadcast message; wParam the event, lParam the volume's mount point
// (a NUL-terminated text that lives through the call) or 0.
inline constexpr unsigned kWmDeviceChange = 0x0219;

// Broadcast events.
inline constexpr unsigned kDbtDevNodesChanged = 0x0007;
inline constexpr unsigned kDbtDeviceArrival = 0x8000;
inline constexpr unsigned kDbtDeviceRemoveComplete = 0x8004;

// Device-change states.
inline constexpr int kDeviceIdle = 0;
inline constexpr int kDeviceNodesChanged = 1;
inline constexpr int kDeviceArrived = 2;
inline constexpr int kDeviceEventsBlocked = 4;

// AutoPlay action kinds.
enum AutoPlayKind : int {
    kAutoPlayBurnBlankDisc = 0,
    kAutoPlayShowPictures = 1,
    kAutoPlayPlayMusicFiles = 2,
    kAutoPlayPlayVideoFiles = 3,
    kAutoPlayPlayCdAudio = 4,
    kAutoPlayPlayDvdMovie = 5,
    kAutoPlayStillImageDevice = 6,
    kAutoPlayGenericVolume = 7,
    kAutoPlayMixedContent = 8,
};

// The private message of the deferred blank-disc action: wParam the state.
inline constexpr unsigned kBlankDiscMessage = 0x0004;

// Kinds of medium the explorer shows.
enum class VideoMediumKind { None, VideoDvd, HighDefinition, VideoDvdWithData, CameraCard };
// Classifies the medium at a drive root: a VIDEO_TS folder with .VOB files
// (with other top-level entries besides: a video DVD with data); a BDMV or
// AVCHD structure with a STREAM folder or .MTS/.M2TS files; a camera card
// (BPAV with MEDIAPRO.XML).
VideoMediumKind ClassifyVideoMedium(const std::string& root);

// What the handlers use of the program; the defaults answer "not there".
class IDeviceEventServices {
public:
    virtual ~IDeviceEventServices() = default;
    // The media explorer's own device handling, which always comes first.
    virtual void ExplorerDeviceChanged(unsigned event, const std::string& mountPoint);
    virtual std::string ExplorerLocation();
    virtual void SetExplorerLocation(const std::string& location);
    virtual void OpenExplorerLocation(const std::string& location);
    // The working folder the explorer goes to when its drive is removed.
    virtual std::string FallbackExplorerFolder();
    // The active window is the main frame or one of its main children.
    virtual bool ProgramInFront();
    virtual bool ActiveApplication();
    virtual void PostBlankDiscAction(int state, const std::string& mountPoint);
    virtual bool DiscMakerVisible();
    virtual bool CaptureOrDeviceExportRunning();
    virtual bool CtrlKeyDown();
    virtual void SwitchToEditingScreen();
    virtual void TraceLine(const std::string& line);
    // The blank disc: the burning screen shown, playback stopped and the
    // preview hidden, the disc maker opened for the current movie, the
    // question "Burn project" / "Ignore" (true for the first), the switch.
    virtual bool OnBurningScreen();
    virtual void StopPlaybackAndHidePreview();
    virtual void OpenDiscMaker();
    virtual bool AskBurnProject();
    virtual void SwitchToBurningScreen();
    // The camera: DV live output, or the preview to idle and the DV capture command.
    virtual bool RealtimeDvPlayout();
    virtual void StartDvLiveOutput();
    virtual void PostDvCapture();
};

class DeviceEvents {
public:
    explicit DeviceEvents(IDeviceEventServices& services) : s_(services) {}

    // The broadcast; `mountPoint` is the volume's (empty when the broadcast
    // describes no volume).
    void OnDeviceChange(unsigned event, const std::string& mountPoint);
    // The AutoPlay action (kind null for a dropped file); the text is the
    // mount point or file path. Non-zero when the program handled it.
    int OnAutoPlayAction(const int* kind, const std::string& text);
    // The deferred blank-disc action; answers 1 for an arrival.
    int OnBlankDisc(int state, const std::string& mountPoint);

    void Block() { state_ = kDeviceEventsBlocked; }
    void Unblock() { state_ = kDeviceIdle; }
    int State() const { return state_; }
    const std::string& ArrivalMountPoint() const { return arrival_; }

private:
    int ShowVideoMedium(int state, const std::string& mountPoint);
    int CameraConnected();
    void TraceAction(int state, const char* name);

    IDeviceEventServices& s_;
    int state_ = kDeviceIdle;
    std::string arrival_;
};

// The mount point a path lies on (the longest drive root it is below; "/"
// when none), empty for an empty path: the drive of an AutoPlay text.
std::string MountPointOfPath(const std::string& path);
