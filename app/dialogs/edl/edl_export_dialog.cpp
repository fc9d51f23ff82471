/*
 * Puts a window around the EDL export options, copying state between the controls and options_,
 * which makes the decisions. Each button handler reads all controls into the options first and
 * shows them all again last, so typed text outlives the refresh. OK also reads the controls, but
 * the window closes only if the options accept. RunEdlExportDialog keeps the dialog on its stack
 * for one modal run, so the options end with that call.
 */
#include "app/dialogs/edl/edl_export_dialog.h"

#include <string>

#include "app_dialogs_resource_ids.h"

namespace ids = app_dialogs_ids;

namespace {

bool Checked(CWnd* dialog, int id) {
    return ::SendMessage(::GetDlgItem(dialog->m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void SetChecked(CWnd* dialog, int id, bool checked) {
    ::SendMessage(::GetDlgItem(dialog->m_hWnd, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
void EnableItem(CWnd* dialog, int id, bool enabled) {
    ::EnableWindow(::GetDlgItem(dialog->m_hWnd, id), enabled ? TRUE : FALSE);
}
std::string ItemText(CWnd* dialog, int id) {
    // Text beyond 1023 characters is cut to leave room for the terminator; the zeroed buffer gives
    // an empty string when nothing is copied.
    char text[1024] = {};
    ::GetWindowText(::GetDlgItem(dialog->m_hWnd, id), text, sizeof text);
    return text;
}

}  // namespace

// The radios and the hand-over box have no entry: their state is picked up at the next
// ReadControls.
BEGIN_MESSAGE_MAP(CVipToEdlWindow, CQZTuvo_BeautyDialog)
    ON_BN_CLICKED(ids::IDC_EDL_EXPORT_VIDEO, OnExportVideo)
    ON_BN_CLICKED(ids::IDC_EDL_EXPORT_AUDIO, OnExportAudio)
    ON_BN_CLICKED(ids::IDC_EDL_CHOOSE_FILE, OnChooseEdlFile)
    ON_BN_CLICKED(ids::IDC_EDL_CHOOSE_EDITOR, OnChooseEditorProgram)
END_MESSAGE_MAP()

CVipToEdlWindow::CVipToEdlWindow(ProjektInfo* project, CWnd* parent)
    : CQZTuvo_BeautyDialog(kTemplate, parent, 0), options_(project) {}

BOOL CVipToEdlWindow::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    // Leaving here also skips the options' own OnInitDialog and the first ShowOptions.
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    // The path edit holds what a path of the EDL may hold.
    ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_EDL_FILE), EM_LIMITTEXT, 256, 0);
    options_.OnInitDialog();
    ShowOptions();
    return TRUE;
}

void CVipToEdlWindow::ShowOptions() {
    SetChecked(this, ids::IDC_EDL_EXPORT_VIDEO, options_.exportVideo);
    // 0 checks the first button of the pair and any other value the second, so exactly one is set.
    SetChecked(this, ids::IDC_EDL_RENDER_VIDEO, options_.videoRadio == 0);
    SetChecked(this, ids::IDC_EDL_KEEP_VIDEO, options_.videoRadio != 0);
    SetChecked(this, ids::IDC_EDL_EXPORT_AUDIO, options_.exportAudio);
    SetChecked(this, ids::IDC_EDL_MIX_AUDIO, options_.audioRadio == 0);
    SetChecked(this, ids::IDC_EDL_KEEP_AUDIO, options_.audioRadio != 0);
    SetChecked(this, ids::IDC_EDL_HAND_OVER, options_.handOver);
    SetDlgItemText(ids::IDC_EDL_FILE, options_.edlPath.c_str());
    SetDlgItemText(ids::IDC_EDL_EDITOR, options_.editorPath.c_str());
    for (int id : {ids::IDC_EDL_RENDER_VIDEO, ids::IDC_EDL_KEEP_VIDEO}) EnableItem(this, id, options_.VideoRadiosEnabled());
    for (int id : {ids::IDC_EDL_MIX_AUDIO, ids::IDC_EDL_KEEP_AUDIO}) EnableItem(this, id, options_.AudioRadiosEnabled());
}

void CVipToEdlWindow::ReadControls() {
    options_.OnExportVideo(Checked(this, ids::IDC_EDL_EXPORT_VIDEO));
    options_.OnExportAudio(Checked(this, ids::IDC_EDL_EXPORT_AUDIO));
    // Only the first button is asked, so a pair with neither checked reads as 1.
    options_.videoRadio = Checked(this, ids::IDC_EDL_RENDER_VIDEO) ? 0 : 1;
    options_.audioRadio = Checked(this, ids::IDC_EDL_MIX_AUDIO) ? 0 : 1;
    options_.handOver = Checked(this, ids::IDC_EDL_HAND_OVER);
    options_.edlPath = ItemText(this, ids::IDC_EDL_FILE);
    options_.editorPath = ItemText(this, ids::IDC_EDL_EDITOR);
}

void CVipToEdlWindow::OnExportVideo() {
    ReadControls();
    ShowOptions();
}

void CVipToEdlWindow::OnExportAudio() {
    ReadControls();
    ShowOptions();
}

void CVipToEdlWindow::OnChooseEdlFile() {
    ReadControls();
    options_.OnChooseEdlFile();
    ShowOptions();
}

void CVipToEdlWindow::OnChooseEditorProgram() {
    ReadControls();
    options_.OnChooseEditorProgram();
    ShowOptions();
}

void CVipToEdlWindow::OnOK() {
    ReadControls();
    // EndDialog is reached only after acceptance; after a refusal options_ already holds what the
    // controls showed.
    if (!options_.OnOK()) return;  // said why; the user may correct the path
    EndDialog(IDOK);
}

INT_PTR RunEdlExportDialog(ProjektInfo* project, CWnd* parent) {
    // 0 differs from IDOK (1) and IDCANCEL (2), the results of a dialog the user closed.
    if (project == nullptr) return 0;
    CVipToEdlWindow dialog(project, parent);
    return dialog.DoModal();
}
