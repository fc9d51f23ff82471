/*
 * Builds the scan settings dialog in memory, fills its controls from the members and, on OK, reads
 * them back. DoModal lays out the template and runs it, OnInitDialog puts the constructor's values
 * into the controls, and OnOK checks what was typed. The members change only in OnOK, after the
 * last check that can keep the dialog open, so after Cancel the getters still answer what the
 * constructor was given.
 */
#include "engine/video/import/scan_settings_dialog.h"

#include <cstring>

#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/import/scan_pictures.h"
#include "platform/afx/common_dialogs/template_writer.h"
#include "platform/desktop/controls.h"
#include "platform/fs/file_info.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr long kStringOverwriteQuestion = 1642;

}  // namespace

CTwainSettingsDlg::CTwainSettingsDlg(CWnd* parent, std::string folder, std::string name, int format, bool autoName,
                                     int quality)
    : folder_(std::move(folder)), name_(std::move(name)), format_(format), autoName_(autoName), quality_(quality) {
    m_pParentWnd = parent;
}

std::function<void(CTwainSettingsDlg&)>& CTwainSettingsDlg::OnShown() {
    // Allocated once and never deleted, so the hook stays usable while other static objects are
    // being destroyed at program end.
    static std::function<void(CTwainSettingsDlg&)>* shown = new std::function<void(CTwainSettingsDlg&)>;
    return *shown;
}

INT_PTR CTwainSettingsDlg::DoModal() {
    using afx_dialogs::kButtonClass;
    using afx_dialogs::kEditClass;
    using afx_dialogs::kStaticClass;
    afx_dialogs::TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 230, 132, "Scan settings");
    t.Item(kStaticClass, 0, 8, 8, 60, 10, 0xFFFF, "File name:");
    t.Item(kEditClass, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 70, 6, 150, 12, kScanNameEditId, "");
    t.Item(kButtonClass, WS_TABSTOP | BS_AUTOCHECKBOX, 8, 24, 212, 10, kScanAutoNameCheckId,
           "Give next pictures automatically a filename");
    t.Item(kStaticClass, 0, 8, 42, 60, 10, 0xFFFF, "Folder:");
    t.Item(kEditClass, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 70, 40, 150, 12, kScanFolderEditId, "");
    // WS_GROUP opens the radio group; the JPEG button follows without it, so the two automatic
    // radio buttons clear each other.
    t.Item(kButtonClass, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 8, 60, 100, 10, kScanBmpRadioId, "*.bmp (normal)");
    t.Item(kButtonClass, BS_AUTORADIOBUTTON, 120, 60, 100, 10, kScanJpegRadioId, "*.jpg (compressed)");
    t.Item(kStaticClass, 0, 8, 80, 60, 10, 0xFFFF, "JPEG quality:");
    t.Item(kEditClass, WS_TABSTOP | WS_BORDER, 70, 78, 30, 12, kScanQualityEditId, "");
    t.Item(kButtonClass, WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 108, 50, 14, IDOK, "OK");
    t.Item(kButtonClass, WS_TABSTOP, 120, 108, 50, 14, IDCANCEL, "Cancel");
    // The template is built in the local writer, which stays alive until the modal loop below has
    // ended.
    const DLGTEMPLATE* made = t.Get();
    InitModalIndirect(made, m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CTwainSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kScanNameEditId, name_.c_str());
    SetDlgItemText(kScanFolderEditId, folder_.c_str());
    SetDlgItemText(kScanQualityEditId, std::to_string(quality_).c_str());
    ::SendMessage(::GetDlgItem(m_hWnd, kScanAutoNameCheckId), BM_SETCHECK, autoName_ ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessage(::GetDlgItem(m_hWnd, format_ == kScanFormatJpeg ? kScanJpegRadioId : kScanBmpRadioId), BM_SETCHECK,
                  BST_CHECKED, 0);
    // Runs last, so the hook finds every control already filled.
    if (OnShown()) OnShown()(*this);
    return TRUE;
}

std::string CTwainSettingsDlg::Text(int id) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    const int length = item != nullptr ? ::GetWindowTextLength(item) : 0;
    // One character more than the text, because GetWindowText counts the terminator in its limit:
    // five letters need six. The resize then cuts the string at the terminator. A missing control
    // gives an empty string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    if (length > 0) ::GetWindowText(item, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool CTwainSettingsDlg::Checked(int id) const {
    return ::SendMessage(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CTwainSettingsDlg::OnOK() {
    const std::string name = Text(kScanNameEditId);
    const std::string folder = Text(kScanFolderEditId);
    const bool autoName = Checked(kScanAutoNameCheckId);
    const int format = Checked(kScanJpegRadioId) ? kScanFormatJpeg : kScanFormatBmp;
    // Starts from the last accepted quality, which is what a bad entry falls back to: with 80
    // stored, typing "5" brings back "80" and 80 is kept.
    ScanSettingsState state(format, autoName, quality_);
    const std::string shown = state.OnQualityEdited(Text(kScanQualityEditId));
    // Comes before the name check, so the corrected number is visible even when the dialog stays
    // open.
    SetDlgItemText(kScanQualityEditId, shown.c_str());
    if (name.empty()) return;  // no name: the dialog stays
    // Only a fixed name can meet an existing file, since automatic names skip those that are
    // taken. An empty path, as with no folder, raises no question.
    if (!autoName) {
        const std::string path = MakeScanPicturePath(folder, name, format, false);
        if (!path.empty() && plat::PathExists(path)) {
            const std::string question = FormatRuntimeArgs(LoadMessageText(kStringOverwriteQuestion).c_str(), path);
            // Any answer but Yes leaves before a member is written; the dialog stays open with
            // what was typed.
            if (ShowMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION, 0) != IDYES) return;
        }
    }
    name_ = name;
    folder_ = folder;
    format_ = format;
    autoName_ = autoName;
    quality_ = state.Quality();
    IAppServices& settings = AppServices();
    // Only the format and the name go to the settings here; the folder and the automatic switch
    // reach the caller through the getters.
    settings.WriteIniInt("Twain Settings", "FileFormat", format_, nullptr);
    settings.WriteIniText("Twain Settings", "FileName", name_, nullptr);
    vidcraft::video::SetScannerJpegQuality(quality_);
    CDialog::OnOK();
}
