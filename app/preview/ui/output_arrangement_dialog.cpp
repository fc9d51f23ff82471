/*
 * Runs the arrangement dialog and applies its result. OnInitDialog picks a starting arrangement
 * and greys the radios that cannot be chosen, OnChoice follows the clicks, and OnOK reads the
 * radios once more before it lets the dialog close. RunOutputArrangementDialog then applies the
 * number left in choice_. A radio's index in kRadios is the arrangement number passed to the
 * display arrangement functions, so the table's order must match theirs.
 */
#include "app/preview/ui/output_arrangement_dialog.h"

#include <string>

#include "app/preview/display_arrangements.h"
#include "app_preview_ui_resource_ids.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"

namespace ids = app_preview_ui_ids;

namespace {

// The radios in arrangement order.
constexpr int kRadios[kDisplayArrangementCount] = {
    ids::IDC_ARRANGEMENT_DEFAULT, ids::IDC_ARRANGEMENT_TV_OUT, ids::IDC_ARRANGEMENT_SPAN_WITH_VIDEO,
    ids::IDC_ARRANGEMENT_VIDEO_ON_SECOND, ids::IDC_ARRANGEMENT_SPAN_WITHOUT_VIDEO};

// Turns a control id back into its index in kRadios, or -1 for an id that is not in the table.
int ArrangementOfRadio(UINT id) {
    for (int i = 0; i < kDisplayArrangementCount; ++i)
        if (static_cast<UINT>(kRadios[i]) == id) return i;
    return -1;
}

}  // namespace

// The range takes in each id between the two ends, radio or not; OnChoice drops those that kRadios
// does not list.
BEGIN_MESSAGE_MAP(COutputArrangementDlg, CDialog)
ON_COMMAND_RANGE(ids::IDC_ARRANGEMENT_DEFAULT, ids::IDC_ARRANGEMENT_SPAN_WITHOUT_VIDEO, OnChoice)
END_MESSAGE_MAP()

COutputArrangementDlg::COutputArrangementDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL COutputArrangementDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The last choice, else what the windows show now, else the default;
    // never one that cannot be chosen here.
    int start = RememberedDisplayArrangement();
    if (start < 0) start = DetectDisplayArrangement();
    if (start < 0 || !CanChooseDisplayArrangement(start, nullptr)) start = 0;
    choice_ = start;
    for (int i = 0; i < kDisplayArrangementCount; ++i) {
        HWND radio = ::GetDlgItem(m_hWnd, kRadios[i]);
        ::EnableWindow(radio, CanChooseDisplayArrangement(i, nullptr) ? TRUE : FALSE);
        ::SendMessage(radio, BM_SETCHECK, i == choice_ ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ShowReason();
    return TRUE;
}

void COutputArrangementDlg::OnChoice(UINT id) {
    const int number = ArrangementOfRadio(id);
    // A refused id leaves the earlier choice_ standing.
    if (number < 0 || !CanChooseDisplayArrangement(number, nullptr)) return;
    choice_ = number;
}

// Why the greyed arrangements cannot be chosen (each reason once).
void COutputArrangementDlg::ShowReason() {
    std::string text;
    for (int i = 0; i < kDisplayArrangementCount; ++i) {
        std::string why;
        // `why` is searched for as a substring, so a reason contained in an earlier one is
        // skipped, and so is an empty one.
        if (CanChooseDisplayArrangement(i, &why) || text.find(why) != std::string::npos) continue;
        text += (text.empty() ? "" : "\n") + why;
    }
    ::SetWindowText(::GetDlgItem(m_hWnd, ids::IDC_ARRANGEMENT_NOTE), text.c_str());
}

void COutputArrangementDlg::OnOK() {
    // The radios' own state overrides choice_; with none checked, choice_ keeps its value.
    for (int i = 0; i < kDisplayArrangementCount; ++i)
        if (::SendMessage(::GetDlgItem(m_hWnd, kRadios[i]), BM_GETCHECK, 0, 0) == BST_CHECKED) choice_ = i;
    if (choice_ < 0 || !CanChooseDisplayArrangement(choice_, nullptr)) return;  // stays open
    CDialog::OnOK();
}

INT_PTR RunOutputArrangementDialog(CWnd* parent) {
    COutputArrangementDlg dialog(parent);
    if (dialog.DoModal() != IDOK) return IDCANCEL;
    // Applied once the dialog has gone, so that the layout moves the windows
    // the user sees.
    const HRESULT result = ChooseDisplayArrangement(dialog.Choice());
    // Only S_OK itself counts as applied: another success code such as S_FALSE also ends in the
    // message and IDCANCEL.
    if (result == S_OK) return IDOK;
    TraceLevel(1, "Output arrangement %d could not be applied (0x%08X)", dialog.Choice(),
               static_cast<unsigned>(result));
    ShowMessageText("The output arrangement could not be applied: the program's window layouts for it are missing.",
                    0);
    return IDCANCEL;
}
