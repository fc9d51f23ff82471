/*
 * Translates between the rows of the dialog and the codes kept by the project and the program: two
 * tables give the code of a row by index, and the reverse functions search them. Settings go from
 * the project and the SMPTE rate code into the dialog's members, through DoDataExchange to the
 * controls and back, and are stored only after OK. The members must therefore be filled before
 * DoModal and read after it.
 */
#include "app/dialogs/movie/grid_settings_dialog.h"

#include <iterator>

#include "app_dialogs_resource_ids.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"
#include "model/timecode/time_units.h"

namespace ids = app_dialogs_ids;

namespace {

constexpr int kDropFrameChoice = 3;
constexpr int kRateCodes[] = {5, 4, 6, 0, 2};             // by frame rate row; 0: none
constexpr int kFormats[] = {1, 2, 3, 9, 6, 7, 10, 11};    // by units row
constexpr int kBeatsChoice = 4;

}  // namespace

CGridSettings::CGridSettings(CWnd* parent) : CQZTuvo_BeautyDialog(kTemplate, parent, 0) {}

BOOL CGridSettings::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    // The names of the layout's sections; the caption's and OK's and
    // Cancel's come from the program's table.
    RegisterControlName("IDC_GRID_SHOW", ids::IDC_GRID_SHOW, nullptr, nullptr);
    RegisterControlName("IDC_GRID_HELP", ids::IDC_GRID_HELP, nullptr, nullptr);
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_STATIC_TITLE_CAPTION")) return TRUE;
    if (HWND drop = ::GetDlgItem(m_hWnd, ids::IDC_GRID_RATE_2997_DROP)) ::EnableWindow(drop, FALSE);
    return TRUE;
}

void CGridSettings::DoDataExchange(CDataExchange* dx) {
    CQZTuvo_BeautyDialog::DoDataExchange(dx);
    DDX_Check(dx, ids::IDC_GRID_SHOW, m_showGrid);
    // A radio group is exchanged as a zero-based row counted from its first button; -1 stands for
    // no button checked, so the row functions have to accept it.
    DDX_Radio(dx, ids::IDC_GRID_RATE_24, m_frameRateChoice);
    DDX_Radio(dx, ids::IDC_GRID_SAMPLES, m_unitsChoice);
}

int GridFrameRateChoice(int rateCode) {
    // The drop row is skipped by index, since its table entry 0 is no real code: rate code 0 gives
    // -1, while code 2 gives row 4.
    for (int i = 0; i < static_cast<int>(std::size(kRateCodes)); ++i)
        if (i != kDropFrameChoice && kRateCodes[i] == rateCode) return i;
    return -1;
}

int GridRateCode(int choice, int current) {
    if (choice < 0 || choice >= static_cast<int>(std::size(kRateCodes)) || choice == kDropFrameChoice) return current;
    return kRateCodes[choice];
}

int GridUnitsChoice(int format) {
    // The mapping is not one-to-one: format 14 gives row 2, and row 2 gives back 3. A format found
    // nowhere, such as 4, is shown as beats.
    if (format >= 12 && format <= 16) return 2;  // the SMPTE variants
    for (int i = 0; i < static_cast<int>(std::size(kFormats)); ++i)
        if (kFormats[i] == format) return i;
    return kBeatsChoice;
}

int GridTimeDisplayFormat(int choice) {
    return choice >= 0 && choice < static_cast<int>(std::size(kFormats)) ? kFormats[choice] : kFormats[kBeatsChoice];
}

void LoadGridSettings(CGridSettings& dialog, const ProjektInfo* pi) {
    if (pi == nullptr) {
        dialog.m_showGrid = 1;
        dialog.m_frameRateChoice = 1;
        dialog.m_unitsChoice = kBeatsChoice;
        return;
    }
    dialog.m_showGrid = pi->pi_RasterOn != 0 ? 1 : 0;
    dialog.m_frameRateChoice = GridFrameRateChoice(SmpteRateCode());
    dialog.m_unitsChoice = GridUnitsChoice(pi->pi_TimeDisplayFormat);
}

void ApplyGridSettings(const CGridSettings& dialog, ProjektInfo* pi) {
    if (pi == nullptr) return;
    const int32_t oldGrid = pi->pi_RasterOn;
    const int32_t oldFormat = pi->pi_TimeDisplayFormat;
    pi->pi_RasterOn = dialog.m_showGrid != 0 ? 1 : 0;
    // Without a selected row the current code is simply stored again. The rate belongs to the
    // program, so it does not count as a project change below.
    SetSmpteRateCode(GridRateCode(dialog.m_frameRateChoice, SmpteRateCode()));
    if (dialog.m_unitsChoice >= 0) SelectTimeDisplayFormat(pi, GridTimeDisplayFormat(dialog.m_unitsChoice));
    if (pi->pi_RasterOn != oldGrid || pi->pi_TimeDisplayFormat != oldFormat) MarkProjektChanged(pi);
    ProjectServices().RedrawArrangement(pi, 0);
}

INT_PTR RunGridProperties(CWnd* parent, ProjektInfo* pi) {
    CGridSettings dialog(parent);
    LoadGridSettings(dialog, pi);
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) ApplyGridSettings(dialog, pi);
    return result;
}
