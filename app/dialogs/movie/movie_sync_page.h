#pragma once
// The "Synchronization" page of the project settings dialog: MIDI time code
// in (the program follows) or out (the program sends), never both, with the
// devices, frame rate, preroll, start offset (milliseconds and SMPTE time),
// a fine correction and a correction factor. The owner sets the members,
// creates the page as a child of its tab area and, on OK, runs the page's
// data exchange in save mode and reads the members.
//
// The device lists hold the ALSA sequencer's ports in their order; without a
// sequencer they are empty and an unselected list stores -1. Millisecond
// texts that are no number count as 0. The SMPTE field follows the start
// offset only while the current project is a loaded virtual project.
//
// The page is a program dialog in its skin layout
// "CArrangementSyncProperties.ini": the two switches are skinned check
// boxes, the texts skinned edits and the buttons skinned buttons. Without
// the layout the page ends with the program's load message and shows
// nothing of its members.

#include <string>
#include <string_view>

#include "gui/controls/uni_button.h"
#include "gui/program/tuvo_beauty_dialog.h"

struct ProjektInfo;

// The frame rate code stored for each row of the frame rate list, and the
// row that shows a code (row 0 for a code not in the list).
int SyncFrameRateCode(int row);
int SyncFrameRateRow(int code);
// A millisecond text as its leading decimal integer; 0 for no number.
long ParseSyncMilliseconds(std::string_view text);
// The correction after one press of "+" (+1) or "-" (-1), kept to -999..999.
long StepSyncCorrection(long correction, int step);

inline constexpr long kMaxSyncCorrection = 999;

class CArrangementSyncProperties : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kPageTemplate = 8844;
    static constexpr const char* kLayoutFile = "CArrangementSyncProperties.ini";

    explicit CArrangementSyncProperties(CWnd* parent, UINT templateId = kPageTemplate);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_inputActive = 0;
    int m_outputActive = 0;
    int m_inputDevice = -1;
    int m_outputDevice = -1;
    int m_frameRateCode = 0;
    int m_preroll = 0;
    long m_startOffset = 0;  // milliseconds
    long m_correction = 0;   // milliseconds, -999..999
    double m_correctionFactor = 1.0;
    CQZ_UniButton m_inputBox;   // check box 8823
    CQZ_UniButton m_outputBox;  // check box 8827

private:
    void FillDevices(int comboId, bool inputs, int row);
    void SetEnabledStates();
    void ShowSmpteOffset();
    std::string ControlText(int id) const;
    void OnInputClicked();
    void OnOutputClicked();
    void OnStartOffsetFocusLost();
    void OnSmpteFocusLost();
    void OnCorrectionUp();
    void OnCorrectionDown();
    void StepCorrection(int step);
    void OnMmcSettings();
};
