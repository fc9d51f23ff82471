#pragma once
// The CD track list dialog as logic: the tracks of the CD in the drive, kept
// current on a 500 ms timer; read speed and copy mode; selection with a
// summary of time and required bytes; per-track read start and end marks;
// the preview of tracks through play unit 0; saving the selection.
// The window draws what this class holds and calls its handlers.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cd/drive_map.h"
#include "platform/cd/scsi_cd.h"
#include "platform/ui/ui_types.h"

struct PreviewFillRequest;

// Program-wide option bits; 0x20 "Apply CD track markers".
extern std::atomic<uint32_t> ProgramOptionFlags;
inline constexpr uint32_t kOptionApplyCdTrackMarkers = 0x20;

// The preview kind of the CD track preview on play unit 0.
inline constexpr int32_t kCdPreviewKind = 42;

// Control and command identifiers.
namespace cdlist {
inline constexpr int kList = 188;
inline constexpr int kStatus = 1033;
inline constexpr int kSummary = 400;
inline constexpr int kDriveLabel = 6632;
inline constexpr int kInfoList = 6633;
inline constexpr int kCopyMode = 6635;
inline constexpr int kSpeed = 6636;
inline constexpr int kPosition = 6642;
inline constexpr int kReadStart = 6643;
inline constexpr int kReadEnd = 6644;
inline constexpr int kPositionText = 6645;
inline constexpr int kTrackText = 6646;
inline constexpr int kApplyMarkers = 6649;
inline constexpr int kVolume = 1021;
inline constexpr int kSave = 1041;
inline constexpr int kSelectAll = 1044;
inline constexpr int kSelectNone = 1045;
inline constexpr int kPlayDrive = 1037;
inline constexpr int kStopPreview = 1038;
inline constexpr int kStopDrive = 1039;
inline constexpr int kResumeDrive = 1040;
inline constexpr int kEject = 1042;
inline constexpr int kLoad = 1043;
inline constexpr int kPrevious = 6638;
inline constexpr int kPlay = 185;
inline constexpr int kPause = 6639;
inline constexpr int kStop = 271;
inline constexpr int kNext = 6640;
inline constexpr int kTray = 6641;
inline constexpr int kTimerId = 16962;
}  // namespace cdlist

// What the window offers the logic.
class ITrackListView {
public:
    virtual ~ITrackListView() = default;
    // Hidden controls of the template exist only when the window has them.
    virtual bool HasControl(int /*id*/) { return true; }
    // Posts a command to the dialog (handled later on its thread).
    virtual void PostCommand(int /*id*/) {}
    virtual void Redraw() {}
};

struct TrackRow {
    TTrackList info;
    std::array<std::string, 7> texts;
    bool selected = false;
};

struct ComboItem {
    std::string text;
    int value = 0;
};

class TrackListDlg {
public:
    TrackListDlg(TDriveInfo* record, CMapDrive* map, HWND parent);
    ~TrackListDlg();
    TrackListDlg(const TrackListDlg&) = delete;
    TrackListDlg& operator=(const TrackListDlg&) = delete;

    void SetView(ITrackListView* view) { view_ = view; }
    CBaseCD& Drive() { return *cd_; }
    TDriveInfo& Record() { return *record_; }

    void OnInitDialog();
    // OK or Cancel: writes the column widths; the end code, or 0 while closing is blocked.
    int OnClose(int result);
    void OnTimer();
    // A command of a button or menu.
    void OnCommand(int id);
    void OnSpeedSelected(int item);
    void OnCopyModeSelected(int item);
    void OnApplyMarkers(bool checked);
    // The list's notifications.
    void OnRowSelected(int row, bool selected);
    void OnRowDoubleClick(int row);

    void RefillTrackList(int keepSelection);
    void RefreshTrackRows();
    int GetTrackInfo(TTrackList* track);
    // The estimated bytes of the selection (whole seconds × 176400 plus 1/128).
    long long UpdateSelectionInfo(int force);
    void EnableControls(int enable);
    void SelectAllTracks();

    // Preview.
    void OnPlay();
    void OnPause();
    void StopPreview();
    void OnPrevious();
    void OnNext();
    void OnPositionTrack(int position);
    void OnPositionEnd();
    void OnVolume(int position);
    void UpdatePositionDisplay();
    // The track holding the sector (record filled), 0 when none.
    int FindTrackAtPosition(long sector, TTrackList* track);
    long HeardPosition() const;
    // The engine's fill of the preview kind: one output buffer.
    static bool FillPreviewBuffer(PreviewFillRequest& request);

    // Saving the selection (command 1041).
    void SaveSelectedCdTracks();

    // Volume slider position <-> factor.
    static float VolumeFactorOfPosition(int position);
    static int VolumePositionOfFactor(float factor);

    // What the window shows.
    std::string statusText = "No CD inserted";
    std::string summaryText;
    std::string driveLabel;
    std::string positionText;
    std::string trackText;
    std::vector<std::string> infoLines;
    std::vector<TrackRow> rows;
    std::vector<ComboItem> speeds;
    int speedSelection = -1;
    std::vector<ComboItem> copyModes;
    int copyModeSelection = -1;
    std::array<int, 7> columnWidths{};
    bool applyMarkersChecked = false;
    bool playChecked = false;
    bool pauseChecked = false;
    bool controlsEnabled = true;
    int slider = 0;
    int sliderSelStart = -1;
    int sliderSelEnd = -1;
    int volumeSlider = 90;
    bool timerRunning = false;

    // State.
    int busy = 0;
    int closingBlocked = 0;
    int currentTrack = 1;
    std::array<int32_t, 99> readStart{};
    std::array<int32_t, 99> readEnd{};
    float volume = 1.0f;
    long readPosition = 0;
    long lastReadPosition = -1;
    int boundTrack = 0;
    bool previewRunning = false;
    bool previewPaused = false;

private:
    friend struct CdPreviewAccess;
    void FillRow(TrackRow& row);
    int ShownTrackCount() const { return static_cast<int>(rows.size()); }
    bool StartPreviewPlayback();
    void FillSpeeds();
    void FillCopyModes();
    void StoreRecord();
    void MoveToTrack(const TTrackList& track);
    void JumpToTrack(int target);

    TDriveInfo* record_;
    CMapDrive* map_;
    std::unique_ptr<CSCSICD> cd_;
    ITrackListView* view_ = nullptr;
    ITrackListView nullView_;
    bool refreshing_ = false;
    bool refilling_ = false;
    bool errorShown_ = false;
    std::vector<uint8_t> ring_;
    size_t filled_ = 0;
    long lastFilledTrackEnd_ = 0;
    ITrackListView& View() { return view_ != nullptr ? *view_ : nullView_; }
};

// The dialog whose preview runs (null when none); set and cleared under the
// playback lock, which the preview's buffer fill holds while it runs.
TrackListDlg* GetCdPreviewOwner();
