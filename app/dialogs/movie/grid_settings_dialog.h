#pragma once
// "Grid properties": whether the project shows its grid, the time units of
// its display and the program-wide SMPTE frame rate. A program dialog in
// its skin layout "CGridSettings.ini" (skinned buttons and grid check box);
// without the layout it ends with the program's load message and changes
// nothing. "29.97 frames/s drop" has no SMPTE rate code: the row is shown
// disabled, never as the current choice, and choosing it changes nothing.

#include "gui/program/tuvo_beauty_dialog.h"

struct ProjektInfo;

class CGridSettings : public CQZTuvo_BeautyDialog {
public:
    static constexpr UINT kTemplate = 867;
    static constexpr const char* kLayoutFile = "CGridSettings.ini";
    explicit CGridSettings(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_showGrid = 0;
    int m_frameRateChoice = -1;  // 24, 25, 29.97, 29.97 drop, 30 frames/s
    int m_unitsChoice = -1;      // samples, ms, SMPTE, SMPTE/ms, beats, CD MSF, 16mm, 35mm
};

// The frame rate row of an SMPTE rate code (-1 for a code without a row) and
// the code of a row (the drop row and rows outside keep `current`).
int GridFrameRateChoice(int rateCode);
int GridRateCode(int choice, int current);
// The units row of a time display format and the format of a row.
int GridUnitsChoice(int format);
int GridTimeDisplayFormat(int choice);

// The dialog's members from the project (without one: grid shown, 25
// frames/s, tempo and beats).
void LoadGridSettings(CGridSettings& dialog, const ProjektInfo* pi);
// Stores the confirmed settings: the grid flag, the rate code and the time
// display format; marks the project changed when its flag or format changed.
void ApplyGridSettings(const CGridSettings& dialog, ProjektInfo* pi);
// Loads, runs modally and, on OK with a project, applies; the dialog's result.
INT_PTR RunGridProperties(CWnd* parent, ProjektInfo* pi);
