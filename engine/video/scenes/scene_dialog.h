#pragma once
// The scene recognition dialog as state logic: the search range, the
// sensitivity slider and its value, the scene list, the action on OK, and
// the command that runs the dialog and restores the markers exactly on
// Cancel. The drawing (skin, monitors, list control) comes with the GUI
// subsystems; the logic talks to its controls through ISceneDialogUi.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/scenes/scene_markers.h"
#include "engine/video/scenes/scene_recognition.h"

struct PlayListEntry;
struct ProjektInfo;

// Control ids of the dialog.
inline constexpr int kSceneDlgStart = 197;
inline constexpr int kSceneDlgRange = 1001;
inline constexpr int kSceneDlgDV = 8197;
inline constexpr int kSceneDlgCount = 984;
inline constexpr int kSceneDlgSensitivityText = 978;
inline constexpr int kSceneDlgCutSelected = 1002;
inline constexpr int kSceneDlgCutAll = 1003;
inline constexpr int kSceneDlgTakes = 1004;

// String ids the dialog shows.
inline constexpr int kSceneStrNoVideoObject = 1971;
inline constexpr int kSceneStrRangeSelected = 2766;   // "Search in selected range"
inline constexpr int kSceneStrRangeToEnd = 1973;      // "Search to the end of the range"
inline constexpr int kSceneStrRangeFromStart = 2767;  // "Search from beginning of range"

class ISceneDialogUi {
public:
    virtual ~ISceneDialogUi() = default;
    virtual void SetControlText(int /*id*/, const std::string& /*text*/) {}
    virtual void SetControlStringId(int /*id*/, int /*stringId*/) {}
    virtual void EnableControl(int /*id*/, bool /*on*/) {}
    virtual void CheckControl(int /*id*/, bool /*on*/) {}
    virtual void SetSliderPosition(int32_t /*position*/) {}
    virtual void ShowMessage(int /*stringId*/) {}
    // Runs the dialog modally; true for OK. The default shows nothing and
    // answers Cancel: without a user interface nothing is changed.
    virtual bool RunModal(class CSceneRecognitionDialog& /*dialog*/) { return false; }
};

struct SceneListRow {
    std::string name;      // "Scene n"
    std::string timeCode;  // hh:mm:ss:ff in the arrangement
    int32_t position;      // media position
};

class CSceneRecognitionDialog : public ISceneSensitivitySource, public ISceneScanObserver {
public:
    CSceneRecognitionDialog(PlayListEntry* ple, ProjektInfo* arrangement, ISceneDialogUi& ui);
    ~CSceneRecognitionDialog() override;

    // Set-up: range, sensitivity, action, list.
    void Initialize();
    void UpdateSearchRange();
    // The fader moved (code 5 thumb tracking; 2 and 3 page steps).
    void OnSlider(int32_t position, int code);
    void OnCheck(int id, bool on);
    void FillSceneList();
    // The histogram run over the search range.
    void StartSearch();
    void DeleteSelectedScene(size_t row);
    void DeleteAllScenes();
    // The action chosen on OK: 0 none, 1 cut at all, 2 cut at the selected
    // scene, 3 takes, 4 takes and cut at all, 5 takes and cut at the selected one.
    int32_t Action() const;
    void OnOk(size_t selectedRow);
    // Escape pressed while a scan runs: stops it and is swallowed.
    bool OnEscape();

    int32_t SliderPosition() override { return slider_; }
    void ScanStarted() override { scanning_ = true; }
    bool CancelRequested() override { return cancel_; }

    int32_t rangeStart = 0;  // media positions
    int32_t rangeEnd = 0;
    std::string sensitivityText;
    std::vector<SceneListRow> rows;
    CSceneRecognition recognition;

private:
    PlayListEntry* ple_;
    ProjektInfo* arrangement_;
    ISceneDialogUi& ui_;
    int32_t slider_ = 60;
    bool range_ = false, cutSelected_ = false, cutAll_ = true, takes_ = false;
    bool scanning_ = false, cancel_ = false;
};

// Every scene marker of a media project, kept so that Cancel can make them again exactly.
class SceneMarkerSnapshot {
public:
    explicit SceneMarkerSnapshot(ProjektInfo* media);
    void Restore();

private:
    ProjektInfo* media_;
    std::vector<MarkerListEntry> markers_;
};

// The scene recognition command: refuses (message 1971) what cannot be
// examined, runs the dialog, and on Cancel puts the markers back as they were.
void RunSceneRecognition(PlayListEntry* ple, ISceneDialogUi& ui);
