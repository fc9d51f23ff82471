#pragma once
// The "Movie settings" page: name, folder, autosave, loop play, track count,
// audio sample rate and video format of the current movie. The owning
// project settings dialog fills the members, creates the page as a child of
// its tab area and, on OK, runs the page's data exchange in save mode and
// reads the members. Only the sample rate and the loop play switch are
// written to the project by the page itself; without a current project the
// page shows 44100 Hz and writes nothing back.
//
// The page is a program dialog: it opens in its skin layout
// "CArrangementProperties.ini" (the video format dialog in
// "SizePosFilmRes.ini"), which places its skinned edits, check boxes,
// format list and rate bar; without the layout it ends with the program's
// load message.
//
// The sample rate edit is clamped to 6000..48000 when it loses the focus and
// an out-of-range rate is refused on saving with the framework's range
// message. The rate bar beside it runs from 48000 Hz at the top to 6000 Hz
// at the bottom in steps of 2 Hz. The rate buttons and the bar follow the
// edit at the page's control update: a 100 ms timer runs it whenever the
// modal loop has been idle since the last one (an owner that embeds the page
// asks for it with RequestControlUpdate). Run modally from the video format
// template, the dialog shows only the format list and the four video texts,
// which the caller reads after OK; it writes nothing to the project. The
// format list offers the named rows of the presets table; choosing a row
// fills the four video texts.
//
// When the page is resized its children keep their place in its middle.
// The program settings commands a layout may add answer "not available"
// until the program settings dialog lands (movie_settings_services.h).

#include "gui/controls/combobox/combo_box.h"
#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/program/tuvo_beauty_dialog.h"

struct ProjektInfo;
struct VideoFormatPreset;

inline constexpr int kMinMovieSampleRate = 6000;
inline constexpr int kMaxMovieSampleRate = 48000;
inline constexpr int kNoProjectSampleRate = 44100;

class CArrangementProperties : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kPageTemplate = 1094;
    // The modal "Movie settings" of the size and position effect: the format
    // list and the four video texts, with OK and Cancel.
    static constexpr UINT kVideoFormatTemplate = 3953;
    static constexpr const char* kPageLayoutFile = "CArrangementProperties.ini";
    static constexpr const char* kVideoFormatLayoutFile = "SizePosFilmRes.ini";
    static constexpr UINT kUpdateTimer = 1;
    static constexpr UINT kUpdateInterval = 100;  // ms

    // The project is the current one at construction (may be none).
    CArrangementProperties(CWnd* parent, const char* name, const char* folder, UINT templateId = kPageTemplate);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The preset of the selected format row; null when none is selected.
    const VideoFormatPreset* SelectedFormat() const;
    // The page's control update runs at its next timer tick.
    void RequestControlUpdate() { updatePending_ = true; }
    bool UpdatePending() const { return updatePending_; }
    // The update step of the timer: with an update pending, every child's
    // update handler runs and the request is cleared.
    void RunControlUpdate();

    int m_trackChoice = -1;   // 0..7 for 4, 8, 16, 32, 48, 64, 96, 99 tracks
    int m_secondChoice = -1;  // no template has this group
    CString m_name;
    CString m_folder;
    int m_presetsForNewMovies = 0;
    int m_autosave = 0;
    CString m_frameRateText;
    CString m_heightText;
    CString m_widthText;
    CString m_aspectText;
    ProjektInfo* m_project = nullptr;
    int m_adjustNewImages = 0;
    CQZ_ComboBox m_formatCombo;  // control 2205
    CQZ_ScrollBar m_rateBar;     // control 2341; absent from the video format template

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RegisterLayoutNames();
    void EnableProjectCommands();
    void FillFormatList();
    void SelectInitialFormat();
    void SelectFormatRow(const VideoFormatPreset* preset);
    void OnFormatChosen();
    void OnRateFocusLost();
    void OnRateButton(UINT id);
    LRESULT OnRateScroll(WPARAM wParam, LPARAM lParam);
    void OnUpdateRateButton(CCmdUI* cmdUI);
    void OnUpdateRateBar(CCmdUI* cmdUI);
    void OnLargeTrackCount(UINT id);
    void ShiftChildren(int width, int height);
    void OnBrowseFolder();
    // Command 890 (a layout may offer it): the grid properties of the page's project.
    void OnGridProperties();
    void OnProgramSettings();
    void OnDisplaySettings();
    void OnFrameCommand();
    void OnAudioCdImport();
    void OnSettingsPage();

    int lastWidth_ = 0;
    int lastHeight_ = 0;
    UINT_PTR timer_ = 0;
    bool updatePending_ = false;
};

