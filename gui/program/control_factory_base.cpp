#include "gui/program/control_factory_base.h"

#include "core/config/ini_file_reader.h"
#include "gui/controls/base/dib_list.h"
#include "gui/controls/gui_library_object.h"
#include "core/messages/message_box.h"

namespace {

constexpr const char* kStateKeys[CQZ_CreateCtrlBase::kStateCount] = {
    "bitmap_default",        "bitmap_pressed",        "bitmap_disabled",        "bitmap_highlighted",
    "bitmap_dialog_default", "bitmap_dialog_pressed", "bitmap_dialog_disabled", "bitmap_dialog_highlighted"};

std::string Cut(const char* text, size_t size) {
    std::string out(size, '\0');
    CopyTextCut(out.data(), size, text != nullptr ? text : "");
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQZ_CreateCtrlBase, CObject)

CQZ_CreateCtrlBase::~CQZ_CreateCtrlBase() {
    ReleaseBitmaps();
    SetIniReader(nullptr);
}

int CQZ_CreateCtrlBase::FillDialogParams(int, QZDialogDesignRecord*) { return 0; }
int CQZ_CreateCtrlBase::FillFrameParams(int, QZColorFrameDesign*) { return 0; }
int CQZ_CreateCtrlBase::FillStaticParams(int, QZStaticDesign*) { return 0; }
int CQZ_CreateCtrlBase::FillButtonParams(int, QZUniButtonDesign*) { return 0; }
int CQZ_CreateCtrlBase::FillFaderParams(int, QZFaderDesign*) { return 0; }
int CQZ_CreateCtrlBase::FillEditParams(int, QZEditDesign*) { return 0; }
int CQZ_CreateCtrlBase::FillComboParams(int, QZComboBoxDesign*) { return 0; }
int CQZ_CreateCtrlBase::FillPeakMeterParams(int, QZPeakMeterDesign*) { return 0; }
int CQZ_CreateCtrlBase::FillSpinParams(int, QZSpinButtonDesign*) { return 0; }

std::string CQZ_CreateCtrlBase::FormatSectionName(const char* name) const { return Cut(name, kSectionSize); }

std::string CQZ_CreateCtrlBase::JoinPath(const char* first, const char* second) const {
    return std::string(first != nullptr ? first : "") + (second != nullptr ? second : "");
}

void CQZ_CreateCtrlBase::ReleaseBitmaps() {
    CQZ_DIBList* list = GetDIBList();
    for (CQZ_DIB*& loaded : loaded_) {
        if (loaded == nullptr) continue;
        if (list == nullptr || !list->ReleaseImage(&loaded)) loaded = nullptr;
    }
}

void CQZ_CreateCtrlBase::ReportMissingBitmap(const char* a, const char* b, const char* c, const char* d) {
    if ((options_ & kCreateCtrlReportMissing) == 0) return;
    const std::string text = JoinPath(JoinPath(a, b).c_str(), JoinPath(c, d).c_str());
    ShowPlainMessageBox(text.c_str(), "", MB_OK);
}

int CQZ_CreateCtrlBase::InitStyle(const char* section, CWnd* window, uint32_t options, const char* fallbackSection,
                                  const char* styleFile, const char* bitmapFolder,
                                  const std::array<const char*, kStateCount>& names) {
    if (window == nullptr) return 0;
    window_ = window;
    options_ = options;
    const char* folder = bitmapFolder != nullptr ? bitmapFolder : "";
    const char* fallback = fallbackSection != nullptr ? fallbackSection : "";
    const std::string stylePath =
        styleFile != nullptr && *styleFile != '\0' ? JoinPath(folder, styleFile) : std::string();
    const std::string useSection = FormatSectionName(section);
    SetIniLocation(stylePath.c_str(), useSection.c_str());
    if ((options & kCreateCtrlProfileReads) == 0 && !stylePath.empty()) {
        SetIniReader(nullptr);
        reader_ = std::make_shared<CQZIniFileReader>();
        // A style file that cannot be read leaves the profile functions on the same path.
        if (reader_->Load(stylePath.c_str())) SetIniReader(reader_);
    }
    section_ = Cut(section, kSectionSize);
    folder_ = Cut(folder, kFolderSize);
    ReleaseBitmaps();

    CQZ_DIBList* list = GetDIBList();
    for (int state = 0; state < kStateCount; ++state) {
        const char* given = names[state] != nullptr ? names[state] : "";
        // The dialog states have no program-wide default.
        const char* stateFallback = state < kDialogStandard ? fallback : "";
        char name[kLegacyTextSize] = {};
        ReadString(name, "", given, kStateKeys[state], useSection.c_str(), "", stateFallback);
        const std::string path = JoinPath(folder_.c_str(), name);
        loaded_[state] = list != nullptr ? list->AcquireImage(path, (options & kCreateCtrlKeepBitmaps) != 0) : nullptr;
        if (*given != '\0' && loaded_[state] == nullptr) {
            ReportMissingBitmap("Dialog bitmap missing: ", folder_.c_str(), given, "!");
            return 0;
        }
    }
    for (int state = 0; state < kStateCount; ++state) {
        const CQZ_DIB* loaded = loaded_[state];
        if (loaded != nullptr) images_[state].CopyFromBitmapInfo(loaded->GetHeader(), loaded->GetBits());
    }
    return 1;
}
