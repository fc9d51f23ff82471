#include "gui/program/tuvo_beauty_dialog.h"

#include <cstring>

#include "core/config/ini_file_reader.h"
#include "core/config/program_folders.h"
#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "gui/library/skin_values.h"
#include "gui/program/control_names.h"
#include "gui/program/gui_app_services.h"
#include "gui/program/modal_parent.h"
#include "gui/templates/control_templates.h"

namespace {

constexpr long kStringLayoutLoadError = 5082;
constexpr size_t kFolderMax = 259;  // the 260-byte folder buffers

// The program folder followed by the relative folder; false (nothing cut)
// when either does not fit.
bool ProgramFolder(const char* relative, std::string* folder) {
    folder->clear();
    if (relative == nullptr || std::strlen(relative) > kFolderMax) return false;
    char buffer[kFolderMax + 1];
    const DWORD copied = GetProgramFilePath(buffer, relative, sizeof buffer);
    if (copied == 0 || copied > kFolderMax + 1 || std::strlen(buffer) > kFolderMax) return false;
    *folder = buffer;
    for (char& c : *folder) {
        if (c == '\\') c = '/';
    }
    return true;
}

}  // namespace

CQZTuvo_BeautyDialog::CQZTuvo_BeautyDialog() : CQZTuvo_BeautyDialog(0, nullptr, 0) {}

CQZTuvo_BeautyDialog::CQZTuvo_BeautyDialog(UINT templateId, CWnd* parent, DWORD initOptions)
    : CQZ_BeautyDialog(templateId, parent, initOptions) {
    SetDefaults();
    CQZ_BeautyDialogDesigner::AddListener(static_cast<CQZ_BeautyDialogDesignerListener*>(this));
}

CQZTuvo_BeautyDialog::~CQZTuvo_BeautyDialog() {
    CQZ_BeautyDialogDesigner::RemoveListener(static_cast<CQZ_BeautyDialogDesignerListener*>(this));
}

void CQZTuvo_BeautyDialog::SetDefaults() {
    diagramFontColor_ = RGB(0, 0, 0);
    diagramGridBackgroundColor_ = RGB(21, 29, 50);
    diagramGridColor_ = RGB(51, 96, 155);
    diagramWaveColor_ = RGB(250, 19, 9);
    captionFontColor_ = RGB(95, 104, 117);
    captionFontInactive_ = RGB(187, 187, 187);
    captionFontHeight_ = 17;
}

INT_PTR CQZTuvo_BeautyDialog::DoModal() {
    ReparentModalDialog(*this, "QZTuvo_BeautyDialog", __LINE__);
    return CQZ_BeautyDialog::DoModal();
}

bool CQZTuvo_BeautyDialog::LoadDialogLayout(const char* fileName, bool endDialogOnFailure, const char* folder,
                                            bool quiet) {
    std::string layoutFolder;
    const bool folderFits = ProgramFolder(folder, &layoutFolder);
    layoutFolder_ = layoutFolder;
    const bool loaded = folderFits && fileName != nullptr && LoadLayout(layoutFolder.c_str(), fileName, this);
    if (OnLayoutLoaded(loaded, endDialogOnFailure ? QZBDLG_LAYOUT_FAIL_END : 0, "", "")) return true;
    if (!quiet) ShowLayoutLoadError(layoutFolder.c_str(), fileName);
    return false;
}

void CQZTuvo_BeautyDialog::OnDesignerLayoutFolder(CQZ_Sender* sender, QZDialogLayoutInfo* record,
                                                  CQZIniFileReader* reader) {
    CQZ_BeautyDialog::OnDesignerLayoutFolder(sender, record, reader);
    if (record == nullptr) return;
    for (std::string* name : {&record->controlTemplateFile, &record->dialogControlTemplateFile}) {
        if (name->empty()) continue;
        char path[260] = {};
        if (!MakePath(path, sizeof path, layoutFolder_.c_str(), name->c_str())) continue;  // too long: as read
        const std::string selected = GuiAppServices().SelectSkinFile(path);
        if (selected == path) continue;
        *name = GetFolderOfPath(name->c_str()) + GetFileNameOfPath(selected.c_str());
    }
}

bool CQZTuvo_BeautyDialog::LoadCaptionBitmapFont(const char* controlName, const char* fontName,
                                                 bool endDialogOnFailure, bool useDialogTitle) {
    const int id = GetControlId(controlName);
    if (id == -1) return true;
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (control == nullptr || !::IsWindowEnabled(control)) return true;
    std::string fontsFolder;
    const bool folderFits = ProgramFolder("Bitmaps\\qzgui.4.0\\fonts\\", &fontsFolder);
    const std::string fontPath = fontsFolder + (fontName != nullptr ? fontName : "");
    bool applied = false;
    if (folderFits && fontPath.size() < sizeof(QZCaptionFontRequest::fontPath)) {
        QZCaptionFontRequest request;
        request.mode = QZBDLG_CFM_ERASECTRLBKGND | (useDialogTitle ? QZBDLG_CFM_USEDIALOGTEXT : QZBDLG_CFM_USECONTROLTEXT);
        std::memcpy(request.fontPath, fontPath.c_str(), fontPath.size() + 1);
        request.fontPathOverride = request.fontPath;
        request.activeColor = captionFontColor_;
        request.inactiveColor = captionFontInactive_;
        request.backgroundColor = GetBackgroundColor();
        request.captionId = id;
        request.textHeight = captionFontHeight_;
        applied = ApplyCaptionBitmapFont(&request);
    }
    if (OnLayoutLoaded(applied, endDialogOnFailure ? QZBDLG_LAYOUT_FAIL_END : 0, "", "")) return true;
    ShowLayoutLoadError(fontsFolder.c_str(), "");
    return false;
}

void CQZTuvo_BeautyDialog::ShowLayoutLoadError(const char* folder, const char* fileName) {
    const std::string format = LoadStringTempOr(kStringLayoutLoadError, "Could not load dialog from template %s%s.\n");
    std::string text;
    const std::string f = folder != nullptr ? folder : "";
    const std::string n = fileName != nullptr ? fileName : "";
    // The catalogue's text has two "%s": the folder, then the file name.
    size_t at = 0;
    int argument = 0;
    while (at < format.size()) {
        if (format.compare(at, 2, "%s") == 0 && argument < 2) {
            text += argument++ == 0 ? f : n;
            at += 2;
        } else {
            text += format[at++];
        }
    }
    ShowPlainMessageBox(text.c_str(), "", MB_OK);
}

int CQZTuvo_BeautyDialog::GetControlId(const char* name) {
    const int registered = CQZ_BeautyDialog::GetControlId(name);
    if (registered != -1) return registered;
    const int builtIn = LookupControlIdByName(name);
    if (builtIn == -1 || m_hWnd == nullptr || ::GetDlgItem(m_hWnd, builtIn) == nullptr) return -1;
    return builtIn;
}

void CQZTuvo_BeautyDialog::qzbddTemplateFilesLoaded(CQZ_Sender*, void*, void* controlTemplateFile, void*) {
    auto* file = static_cast<CQZControlTemplateCacheEntry*>(controlTemplateFile);
    CQZIniFileReader* reader = file != nullptr ? file->Reader() : nullptr;
    if (reader == nullptr) return;
    for (auto [key, field] : {std::pair{"captionFontColor", &captionFontColor_},
                              std::pair{"captionFontInactive", &captionFontInactive_},
                              std::pair{"diagramFontColor", &diagramFontColor_},
                              std::pair{"diagramGridColor", &diagramGridColor_},
                              std::pair{"diagramGridBackGroundColor", &diagramGridBackgroundColor_},
                              std::pair{"diagramWaveColor", &diagramWaveColor_}}) {
        char value[256] = {};
        reader->GetString("initialization", key, "", value, sizeof value);
        if (value[0] != '\0') ParseColorText(value, field);
    }
    captionFontHeight_ = reader->GetInt("initialization", "captionFontHeight", captionFontHeight_);
}
