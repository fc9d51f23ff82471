#pragma once
// "Ad recognition": the modal dialog in which the user searches the movie
// for advertisements, removes ad markers, starts the black value pick and on
// OK keeps the markers, cuts at them or cuts the blocks out. While it is
// open the commercial markers of every video file of the track are backed
// up, so that Cancel puts them back exactly.
//
// During a search the dialog pumps the queue itself: paint, timers and sent
// messages go on, input is dropped except the click on the Stop button (and
// ESC while the program is active), so nothing can change the model under
// the running search.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/dialogs/commercials/commercial_search_settings.h"
#include "app/dialogs/commercials/cut_commercial.h"
#include "gui/controls/uni_button.h"
#include "gui/program/tuvo_beauty_dialog.h"

struct ProjektInfo;
struct SampleInfo;

class CCutCommercialDlg : public CQZTuvo_BeautyDialog, public ICommercialRunOwner {
public:
    static constexpr UINT kTemplate = 1074;
    static constexpr const char* kLayoutFile = "CCutCommercial.ini";

    explicit CCutCommercialDlg(ProjektInfo* project);
    ~CCutCommercialDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnCancel() override;
    bool PollStop() override;

    void OnPerform();
    void OnRemoveMarkers();
    void OnGetBlackValue();
    void OnBlackValueChanged();

    SampleInfo* Track() const { return track_; }
    const CommercialSearchSettings& Values() const { return values_; }
    // The result of the last search (-1 stopped), or -2 before the first.
    int LastRunResult() const { return lastRun_; }
    // The tool tip of a control: the three actions on OK have one, the string
    // of their id; empty for every other control.
    static std::string ToolTipText(int controlId);
    // The "Perform ad recognition" button of the skin layout (no window when
    // the layout has none).
    CQZ_UniButton& PerformButton() { return perform_; }

private:
    void ReadControls();
    void ShowValues();
    void SetRunning(bool enabled);
    void SaveSettings();
    void HandleMarkerBackups(int mode);
    // Every open effect page of the program on or off.
    void SetEffectPagesActive(bool on);

    CQZ_UniButton perform_;
    ProjektInfo* project_;
    SampleInfo* track_ = nullptr;
    CCutCommercial detector_;
    CommercialSearchSettings values_;
    bool recognitionDone_ = false;
    bool running_ = false;
    bool updatingValue_ = false;
    int lastRun_ = -2;
    std::map<ProjektInfo*, std::unique_ptr<SpanEntryList>> backups_;
};

// Called at the end of every dialog's start-up (scripted input in tests); null: none.
void SetAdRecognitionShownHook(std::function<void(CCutCommercialDlg&)> hook);

// The command "Find and remove ads...": nothing without a project; without a
// selected video object the message that none is selected, and no dialog.
// The dialog's result otherwise (IDOK or IDCANCEL).
int ShowCutCommercialDialog(ProjektInfo* project);
