/*
 * Runs the modal curve generator and its options dialog and hands the confirmed choices to the
 * caller as plain numbers. Settings travel from the remembered copy into the generator's members,
 * through the data exchange into the controls and back on OK, and from there into the caller's
 * struct. The options dialog works on copies of five of those members, which return only after its
 * own OK. One file-wide record carries the last confirmed set to the next generator dialog. The
 * audio scan itself happens elsewhere; here its outcome is only turned into a message and a yes or
 * no.
 */
#include "app/dialogs/curves/rubber_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "app_dialogs_resource_ids.h"
#include "platform/afx/app.h"
#include "platform/desktop/common_controls/common_controls.h"

namespace ids = app_dialogs_ids;

namespace {

// The settings confirmed last with OK in this program run.
struct RememberedRubberSettings {
    // False until a first OK; while false the other fields mean nothing and the constructor
    // ignores them.
    bool valid = false;
    int mode = 0, normalizeFirst = 0, form = 0, cycle = 0;
    int minimum = 0, maximum = 0, delayAtMinimum = 0, delayAtMaximum = 0, shift = 0;
};
RememberedRubberSettings g_remembered;

// The controls of the beat-based shapes.
constexpr int kBeatControls[] = {ids::IDC_RUBBER_EIGHTH,   ids::IDC_RUBBER_QUARTER,  ids::IDC_RUBBER_HALF,
                                 ids::IDC_RUBBER_WHOLE,    ids::IDC_RUBBER_SAW_DOWN, ids::IDC_RUBBER_SAW_UP,
                                 ids::IDC_RUBBER_RECTANGLE, ids::IDC_RUBBER_TRIANGLE, ids::IDC_RUBBER_OPTIONS};

// Asks the control itself, because the dialog members change only when data is exchanged.
bool IsChecked(HWND dialog, int id) { return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Empty or non-numeric text counts as 0, so a half-typed edit can still be evaluated.
int NumberIn(HWND dialog, int id) {
    char text[32] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return std::atoi(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCreateRubberDialog, CDialog)
ON_BN_CLICKED(ids::IDC_RUBBER_BEAT_BASED, OnBeatBased)
ON_BN_CLICKED(ids::IDC_RUBBER_SCAN, OnScanEnvelope)
ON_BN_CLICKED(ids::IDC_RUBBER_OPTIONS, OnOptions)
END_MESSAGE_MAP()

CCreateRubberDialog::CCreateRubberDialog(CWnd* parent, bool scanAllowed)
    : CDialog(kTemplate, parent), m_scanAllowed(scanAllowed ? 1 : 0) {
    // With nothing remembered the member defaults from the class stay in force.
    if (!g_remembered.valid) return;
    m_mode = g_remembered.mode;
    m_normalizeFirst = g_remembered.normalizeFirst;
    m_form = g_remembered.form;
    m_cycle = g_remembered.cycle;
    m_minimum = g_remembered.minimum;
    m_maximum = g_remembered.maximum;
    m_delayAtMinimum = g_remembered.delayAtMinimum;
    m_delayAtMaximum = g_remembered.delayAtMaximum;
    m_shift = g_remembered.shift;
}

// Clears the valid flag as well, so the next dialog starts from the class defaults; one already
// constructed keeps its values.
void CCreateRubberDialog::ForgetRememberedSettings() { g_remembered = RememberedRubberSettings{}; }

INT_PTR CCreateRubberDialog::DoModal() {
    const INT_PTR result = CDialog::DoModal();
    // The values are matched by position with the fields of the struct. Nearly all are int, so a
    // swapped pair would compile unnoticed: keep both orders the same when adding a setting.
    if (result == IDOK)
        g_remembered = RememberedRubberSettings{true,      m_mode,           m_normalizeFirst, m_form,
                                                m_cycle,   m_minimum,        m_maximum,        m_delayAtMinimum,
                                                m_delayAtMaximum, m_shift};
    return result;
}

BOOL CCreateRubberDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Each id serves twice: as the bitmap resource and as the static control that shows it.
    const int pictureIds[] = {ids::IDB_RUBBER_SAW_DOWN, ids::IDB_RUBBER_SAW_UP, ids::IDB_RUBBER_RECTANGLE,
                              ids::IDB_RUBBER_TRIANGLE};
    for (int i = 0; i < 4; ++i) {
        // A picture that fails to load leaves its control as it is and the dialog still opens. The
        // bitmaps are members because the controls use the handles without keeping a copy.
        if (!pictures_[i].LoadBitmap(static_cast<UINT>(pictureIds[i]))) continue;
        ::SendMessage(::GetDlgItem(m_hWnd, pictureIds[i]), STM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(pictures_[i].GetSafeHandle()));
    }
    if (m_scanAllowed == 0) ::EnableWindow(::GetDlgItem(m_hWnd, ids::IDC_RUBBER_SCAN), FALSE);
    // Has to follow the base call, whose data exchange checks the radio button read here.
    ApplyModeEnabling(IsChecked(m_hWnd, ids::IDC_RUBBER_BEAT_BASED));
    return TRUE;
}

void CCreateRubberDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // A radio exchange names the first button of a group and stores the zero-based index of the
    // checked one: with "half" checked, m_cycle becomes 2. The button order in the template
    // therefore has to match the enums.
    DDX_Radio(dx, ids::IDC_RUBBER_BEAT_BASED, m_mode);
    DDX_Check(dx, ids::IDC_RUBBER_NORMALIZE, m_normalizeFirst);
    DDX_Radio(dx, ids::IDC_RUBBER_SAW_DOWN, m_form);
    DDX_Radio(dx, ids::IDC_RUBBER_EIGHTH, m_cycle);
}

void CCreateRubberDialog::ApplyModeEnabling(bool beatBased) {
    ::EnableWindow(::GetDlgItem(m_hWnd, ids::IDC_RUBBER_NORMALIZE), beatBased ? FALSE : TRUE);
    for (int id : kBeatControls) ::EnableWindow(::GetDlgItem(m_hWnd, id), beatBased ? TRUE : FALSE);
}

void CCreateRubberDialog::OnBeatBased() {
    if (IsChecked(m_hWnd, ids::IDC_RUBBER_BEAT_BASED)) ApplyModeEnabling(true);
}

void CCreateRubberDialog::OnScanEnvelope() {
    if (IsChecked(m_hWnd, ids::IDC_RUBBER_SCAN)) ApplyModeEnabling(false);
}

// Cancel returns before anything is copied back. Confirmed options live only in this dialog until
// it ends with OK too; cancelling the generator drops them.
void CCreateRubberDialog::OnOptions() {
    CRubberOptionsDialog options(this);
    options.m_minimum = m_minimum;
    options.m_maximum = m_maximum;
    options.m_delayAtMinimum = m_delayAtMinimum;
    options.m_delayAtMaximum = m_delayAtMaximum;
    options.m_shift = m_shift;
    if (options.DoModal() != IDOK) return;
    m_minimum = options.m_minimum;
    m_maximum = options.m_maximum;
    m_delayAtMinimum = options.m_delayAtMinimum;
    m_delayAtMaximum = options.m_delayAtMaximum;
    m_shift = options.m_shift;
}

BEGIN_MESSAGE_MAP(CRubberOptionsDialog, CDialog)
ON_EN_CHANGE(ids::IDC_RUBBER_AT_MAXIMUM, OnAtMaximumChanged)
ON_EN_CHANGE(ids::IDC_RUBBER_AT_MINIMUM, OnAtMinimumChanged)
END_MESSAGE_MAP()

CRubberOptionsDialog::CRubberOptionsDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL CRubberOptionsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_RUBBER_SPIN_AT_MINIMUM), UDM_SETRANGE32, 0, 100);
    ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_RUBBER_SPIN_AT_MAXIMUM), UDM_SETRANGE32, 0, 100);
    ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_RUBBER_SPIN_SHIFT), UDM_SETRANGE32, static_cast<WPARAM>(-50), 50);
    return TRUE;
}

void CRubberOptionsDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, ids::IDC_RUBBER_AT_MAXIMUM, m_delayAtMaximum);
    // Each range check directly follows the exchange of its own edit, since a failed check returns
    // the focus to the control exchanged last.
    DDV_MinMaxInt(dx, m_delayAtMaximum, 0, 100);
    DDX_Text(dx, ids::IDC_RUBBER_AT_MINIMUM, m_delayAtMinimum);
    DDV_MinMaxInt(dx, m_delayAtMinimum, 0, 100);
    DDX_Text(dx, ids::IDC_RUBBER_MAXIMUM, m_maximum);
    DDV_MinMaxInt(dx, m_maximum, 0, 100);
    DDX_Text(dx, ids::IDC_RUBBER_MINIMUM, m_minimum);
    DDV_MinMaxInt(dx, m_minimum, 0, 100);
    DDX_Text(dx, ids::IDC_RUBBER_SHIFT, m_shift);
    DDV_MinMaxInt(dx, m_shift, -50, 50);
}

// The edit just changed wins and the other is cut to the remainder: 70 typed beside 50 makes 120,
// so the other becomes 30. A sum of exactly 100 is left alone. If that write raises a change
// notification of its own, the nested call finds 70 + 30 and stops there.
void CRubberOptionsDialog::KeepDelaysWithin100(int changedId, int otherId) {
    const int changed = NumberIn(m_hWnd, changedId);
    if (changed + NumberIn(m_hWnd, otherId) <= 100) return;
    char text[16];
    // A delay typed above 100 leaves 0 for the other (the check at OK refuses it).
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(changed > 100 ? 0 : 100 - changed));
    ::SetWindowText(::GetDlgItem(m_hWnd, otherId), text);
}

void CRubberOptionsDialog::OnAtMaximumChanged() {
    KeepDelaysWithin100(ids::IDC_RUBBER_AT_MAXIMUM, ids::IDC_RUBBER_AT_MINIMUM);
}

void CRubberOptionsDialog::OnAtMinimumChanged() {
    KeepDelaysWithin100(ids::IDC_RUBBER_AT_MINIMUM, ids::IDC_RUBBER_AT_MAXIMUM);
}

// A null `settings` answers false without showing the dialog. The radio indices pass on unchanged,
// so the generator has to number sources, shapes and note values as the dialog does.
bool RunEnvelopeGeneratorDialog(CWnd* parent, bool scanAllowed, EnvelopeGeneratorSettings* settings) {
    if (settings == nullptr) return false;
    CCreateRubberDialog generator(parent, scanAllowed);
    if (generator.DoModal() != IDOK) return false;
    settings->source = generator.m_mode;
    settings->normalise = generator.m_normalizeFirst != 0;
    settings->shape = generator.m_form;
    settings->noteValue = generator.m_cycle;
    settings->minimum = generator.m_minimum;
    settings->maximum = generator.m_maximum;
    settings->atMinimum = generator.m_delayAtMinimum;
    settings->atMaximum = generator.m_delayAtMaximum;
    settings->shift = generator.m_shift;
    return true;
}

// Only the two outcomes without usable audio show a message; anything else except kDone gives
// false silently.
bool TellEnvelopeScanOutcome(EnvelopeScan scan) {
    if (scan == EnvelopeScan::kNothingToScan || scan == EnvelopeScan::kUnreadable)
        AfxMessageBox("The track holds no audio that could be read.", MB_OK | MB_ICONEXCLAMATION);
    return scan == EnvelopeScan::kDone;
}
