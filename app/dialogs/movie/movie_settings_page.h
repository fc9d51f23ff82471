#pragma once
// The "Movie settings" page: name, folder, track count, audio sample rate and
// video format of the current movie. The owning project settings dialog
// fills the members, creates the page as a child of its tab area and, on OK,
// runs the page's data exchange in save mode and reads the members. Only the
// sample rate is written to the project by the page itself; without a
// current project the page shows 44100 Hz and writes nothing back.
//
// The sample rate edit is clamped to 6000..48000 when it loses the focus and
// an out-of-range rate is refused on saving with the framework's range
// message. The rate bar beside it runs from 48000 Hz at the top to 6000 Hz
// at the bottom in steps of 2 Hz. Run modally from the video format template, the dialog shows only
// the format list and the four video texts, which the caller reads after OK;
// it writes nothing to the project. The format list offers the named rows of
// the presets table; choosing a row fills the four video texts.

#include "gui/controls/scrollbar/scroll_bar.h"
#include "platform/afx/dialog.h"

struct ProjektInfo;
struct VideoFormatPreset;

inline constexpr int kMinMovieSampleRate = 6000;
inline constexpr int kMaxMovieSampleRate = 48000;
inline constexpr int kNoProjectSampleRate = 44100;

class CArrangementProperties : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kPageTemplate = 1094;
    // The modal "Movie settings" of the size and position effect: the format
    // list and the four video texts, with OK and Cancel.
    static constexpr UINT kVideoFormatTemplate = 3953;

    // The project is the current one at construction (may be none).
    CArrangementProperties(CWnd* parent, const char* name, const char* folder, UINT templateId = kPageTemplate);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The preset of the selected format row; null when none is selected.
    const VideoFormatPreset* SelectedFormat() const;

    int m_trackChoice = -1;  // 0..7 for 4, 8, 16, 32, 48, 64, 96, 99 tracks
    CString m_name;
    CString m_folder;
    CString m_frameRateText;
    CString m_heightText;
    CString m_widthText;
    CString m_aspectText;
    ProjektInfo* m_project = nullptr;
    CQZ_ScrollBar m_rateBar;  // control 2341; absent from the video format template

private:
    void FillFormatList();
    void SelectInitialFormat();
    void SelectFormatRow(const VideoFormatPreset* preset);
    void OnFormatChosen();
    void OnRateFocusLost();
    void OnRateChanged();
    void OnRateButton(UINT id);
    LRESULT OnRateScroll(WPARAM wParam, LPARAM lParam);
    // Command 890 (a layout may offer it): the grid properties of the page's project.
    void OnGridProperties();
};
