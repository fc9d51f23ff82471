#include "app/dialogs/movie/movie_sync_page.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <tuple>

#include "app/dialogs/movie/mmc_setup.h"
#include "app_dialogs_resource_ids.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/records/project_services.h"
#include "model/timecode/position_text.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/midi/alsa_seq.h"

namespace ids = app_dialogs_ids;

namespace {

struct FrameRateRow {
    const char* text;
    int code;
};
constexpr FrameRateRow kFrameRates[] = {{"24 Frames/s", 5},
                                        {"25 Frames/s", 4},
                                        {"29,97 Frames/s non drop", 3},
                                        {"29,97 Frames/s drop", 6},
                                        {"30 Frames/s", 2}};
constexpr int kFrameRateRows = static_cast<int>(std::size(kFrameRates));

constexpr int kInputControls[] = {ids::IDC_SYNC_IN_DEVICE,         ids::IDC_SYNC_FRAME_RATE,
                                  ids::IDC_SYNC_PREROLL,           ids::IDC_SYNC_IN_DEVICE_LABEL,
                                  ids::IDC_SYNC_FRAME_RATE_LABEL,  ids::IDC_SYNC_PREROLL_LABEL,
                                  ids::IDC_SYNC_FRAMES_LABEL};
constexpr int kOutputControls[] = {ids::IDC_SYNC_OUT_DEVICE,        ids::IDC_SYNC_START_OFFSET,
                                   ids::IDC_SYNC_CORRECTION,        ids::IDC_SYNC_CORRECTION_UP,
                                   ids::IDC_SYNC_CORRECTION_DOWN,   ids::IDC_SYNC_SMPTE_OFFSET,
                                   ids::IDC_SYNC_FACTOR,            ids::IDC_SYNC_OUT_DEVICE_LABEL,
                                   ids::IDC_SYNC_START_OFFSET_LABEL, ids::IDC_SYNC_CORRECTION_PLUS,
                                   ids::IDC_SYNC_SMPTE_LABEL,       ids::IDC_SYNC_FACTOR_LABEL,
                                   ids::IDC_SYNC_CORRECTION_LABEL,  ids::IDC_SYNC_MS_LABEL};

// The texts the page reads are at most this long.
constexpr int kMaxReadChars = 20;

constexpr uint32_t kTimecodeFlags = 1;
constexpr int kProjectTimeFormat = 0;

// The current project when it is a loaded virtual project, else null.
ProjektInfo* CurrentVirtualProject() {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    return pi != nullptr && IsVirtualProjekt(pi) ? pi : nullptr;
}

std::string MsText(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

}  // namespace

int SyncFrameRateCode(int row) { return row >= 0 && row < kFrameRateRows ? kFrameRates[row].code : 0; }

int SyncFrameRateRow(int code) {
    for (int row = 0; row < kFrameRateRows; ++row)
        if (kFrameRates[row].code == code) return row;
    return 0;
}

long ParseSyncMilliseconds(std::string_view text) {
    const std::string copy(text);
    errno = 0;
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    // Out of range counts as no number, like any other text strtol refuses.
    return errno == ERANGE ? 0 : value;
}

long StepSyncCorrection(long correction, int step) {
    const long clamped = std::clamp(correction, -kMaxSyncCorrection - 1, kMaxSyncCorrection + 1);
    return std::clamp(clamped + step, -kMaxSyncCorrection, kMaxSyncCorrection);
}

BEGIN_MESSAGE_MAP(CArrangementSyncProperties, CQZTuvo_BeautyDialog)
ON_BN_CLICKED(ids::IDC_SYNC_IN_ACTIVE, OnInputClicked)
ON_BN_CLICKED(ids::IDC_SYNC_OUT_ACTIVE, OnOutputClicked)
ON_CONTROL(EN_KILLFOCUS, ids::IDC_SYNC_START_OFFSET, OnStartOffsetFocusLost)
ON_CONTROL(EN_KILLFOCUS, ids::IDC_SYNC_SMPTE_OFFSET, OnSmpteFocusLost)
ON_BN_CLICKED(ids::IDC_SYNC_CORRECTION_UP, OnCorrectionUp)
ON_BN_CLICKED(ids::IDC_SYNC_CORRECTION_DOWN, OnCorrectionDown)
ON_BN_CLICKED(ids::IDC_SYNC_MMC, OnMmcSettings)
END_MESSAGE_MAP()

CArrangementSyncProperties::CArrangementSyncProperties(CWnd* parent, UINT templateId)
    : CQZTuvo_BeautyDialog(templateId, parent, 0) {}

BOOL CArrangementSyncProperties::OnInitDialog() {
    if (HWND rates = ::GetDlgItem(m_hWnd, ids::IDC_SYNC_FRAME_RATE)) {
        ::SendMessage(rates, CB_RESETCONTENT, 0, 0);
        for (const FrameRateRow& r : kFrameRates) ::SendMessage(rates, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.text));
    }
    // The names of the layout's sections.
    RegisterControlName("IDC_SYNC_IN_ACTIVE", ids::IDC_SYNC_IN_ACTIVE, &m_inputBox, nullptr);
    RegisterControlName("IDC_SYNC_OUT_ACTIVE", ids::IDC_SYNC_OUT_ACTIVE, &m_outputBox, nullptr);
    const struct {
        const char* name;
        int id;
    } names[] = {{"IDC_SYNC_PREROLL", ids::IDC_SYNC_PREROLL},
                 {"IDC_SYNC_START_OFFSET", ids::IDC_SYNC_START_OFFSET},
                 {"IDC_SYNC_CORRECTION", ids::IDC_SYNC_CORRECTION},
                 {"IDC_SYNC_CORRECTION_DOWN", ids::IDC_SYNC_CORRECTION_DOWN},
                 {"IDC_SYNC_CORRECTION_UP", ids::IDC_SYNC_CORRECTION_UP},
                 {"IDC_SYNC_SMPTE_OFFSET", ids::IDC_SYNC_SMPTE_OFFSET},
                 {"IDC_SYNC_FACTOR", ids::IDC_SYNC_FACTOR},
                 {"IDC_SYNC_MMC", ids::IDC_SYNC_MMC}};
    for (const auto& n : names) RegisterControlName(n.name, n.id, nullptr, nullptr);
    // Only a page in its layout shows its members.
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the page is ending
    return CQZTuvo_BeautyDialog::OnInitDialog();
}

std::string CArrangementSyncProperties::ControlText(int id) const {
    char text[kMaxReadChars + 1] = {};
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::GetWindowText(control, text, sizeof text);
    return text;
}

void CArrangementSyncProperties::FillDevices(int comboId, bool inputs, int row) {
    HWND combo = ::GetDlgItem(m_hWnd, comboId);
    if (combo == nullptr) return;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const plat::midi::SeqPort& port : inputs ? plat::midi::SequencerInputs() : plat::midi::SequencerOutputs())
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(port.name.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void CArrangementSyncProperties::DoDataExchange(CDataExchange* dx) {
    CQZTuvo_BeautyDialog::DoDataExchange(dx);
    const bool saving = dx->m_bSaveAndValidate;
    DDX_Check(dx, ids::IDC_SYNC_IN_ACTIVE, m_inputActive);
    DDX_Check(dx, ids::IDC_SYNC_OUT_ACTIVE, m_outputActive);
    if (!saving) FillDevices(ids::IDC_SYNC_IN_DEVICE, true, m_inputDevice);
    DDX_CBIndex(dx, ids::IDC_SYNC_IN_DEVICE, m_inputDevice);
    int rateRow = SyncFrameRateRow(m_frameRateCode);
    DDX_CBIndex(dx, ids::IDC_SYNC_FRAME_RATE, rateRow);
    if (saving) m_frameRateCode = SyncFrameRateCode(rateRow);
    DDX_Text(dx, ids::IDC_SYNC_PREROLL, m_preroll);
    if (!saving) FillDevices(ids::IDC_SYNC_OUT_DEVICE, false, m_outputDevice);
    DDX_CBIndex(dx, ids::IDC_SYNC_OUT_DEVICE, m_outputDevice);
    if (saving) {
        m_startOffset = ParseSyncMilliseconds(ControlText(ids::IDC_SYNC_START_OFFSET));
        m_correction = ParseSyncMilliseconds(ControlText(ids::IDC_SYNC_CORRECTION));
        m_correctionFactor = std::strtod(ControlText(ids::IDC_SYNC_FACTOR).c_str(), nullptr);
    } else {
        SetDlgItemText(ids::IDC_SYNC_START_OFFSET, MsText(m_startOffset).c_str());
        SetDlgItemText(ids::IDC_SYNC_CORRECTION, MsText(m_correction).c_str());
        ShowSmpteOffset();
        char factor[64];
        std::snprintf(factor, sizeof factor, "%f", m_correctionFactor);
        SetDlgItemText(ids::IDC_SYNC_FACTOR, factor);
    }
    SetEnabledStates();
}

void CArrangementSyncProperties::ShowSmpteOffset() {
    ProjektInfo* pi = CurrentVirtualProject();
    if (pi == nullptr) return;
    const double position = static_cast<double>(pi->pi_Periods) * static_cast<double>(m_startOffset) * 0.001;
    SetDlgItemText(ids::IDC_SYNC_SMPTE_OFFSET,
                   FormatTimecodeEx(pi, position, kTimecodeFlags, kProjectTimeFormat).c_str());
}

void CArrangementSyncProperties::SetEnabledStates() {
    for (auto [box, id, on] : {std::tuple{&m_inputBox, ids::IDC_SYNC_IN_ACTIVE, m_inputActive},
                               std::tuple{&m_outputBox, ids::IDC_SYNC_OUT_ACTIVE, m_outputActive}}) {
        if (box->GetSafeHwnd() != nullptr) box->SetCheck(on ? BST_CHECKED : BST_UNCHECKED, true);
        else if (HWND plain = ::GetDlgItem(m_hWnd, id)) ::SendMessage(plain, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    for (int id : kInputControls)
        if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, m_inputActive ? TRUE : FALSE);
    for (int id : kOutputControls)
        if (HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, m_outputActive ? TRUE : FALSE);
}

void CArrangementSyncProperties::OnInputClicked() {
    m_inputActive = ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_SYNC_IN_ACTIVE), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    m_outputActive = 0;
    SetEnabledStates();
}

void CArrangementSyncProperties::OnOutputClicked() {
    m_outputActive = ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_SYNC_OUT_ACTIVE), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    m_inputActive = 0;
    SetEnabledStates();
}

void CArrangementSyncProperties::OnStartOffsetFocusLost() {
    m_startOffset = ParseSyncMilliseconds(ControlText(ids::IDC_SYNC_START_OFFSET));
    ShowSmpteOffset();
}

void CArrangementSyncProperties::OnSmpteFocusLost() {
    ProjektInfo* pi = CurrentVirtualProject();
    if (pi == nullptr || pi->pi_Periods <= 0) return;
    const int64_t samples =
        ParseTimecodeSamples(pi, ControlText(ids::IDC_SYNC_SMPTE_OFFSET), kTimecodeFlags, kProjectTimeFormat);
    m_startOffset = RoundToInt(static_cast<double>(samples) * 1000.0 / pi->pi_Periods, kRoundNearest);
    SetDlgItemText(ids::IDC_SYNC_START_OFFSET, MsText(m_startOffset).c_str());
}

void CArrangementSyncProperties::StepCorrection(int step) {
    m_correction = StepSyncCorrection(ParseSyncMilliseconds(ControlText(ids::IDC_SYNC_CORRECTION)), step);
    SetDlgItemText(ids::IDC_SYNC_CORRECTION, MsText(m_correction).c_str());
}

void CArrangementSyncProperties::OnCorrectionUp() { StepCorrection(1); }
void CArrangementSyncProperties::OnCorrectionDown() { StepCorrection(-1); }

void CArrangementSyncProperties::OnMmcSettings() {
    CMMCSetup setup(this);
    setup.SetProject(ProjectServices().GetCurrentPI());
    if (setup.DoModal() < 0) AfxMessageBox("MIDI machine control settings are not available.");
}
