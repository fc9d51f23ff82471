/*
 * Runs a settings dialog as a transaction on an exporter. ShowForExporter attaches, keeps the
 * settings blob and a copy of the disc record, runs the window, rolls both back unless the result
 * is IDOK, and detaches. Each preset row of the combo carries its preset's index as item data, and
 * one extra row stands for settings without a selected preset. Selecting a preset row applies it
 * to the exporter at once, so the rollback has to cover presets too. Fader scrolls become posted
 * messages that reach the derived dialog's OnFaderMoved.
 */
#include "export/ui/quick_encoder_base.h"

#include <cstring>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "platform/afx/app.h"

namespace {

constexpr long kStringUserDefined = 3922;
// Item data of the extra row; preset indexes count from 0, so -1 cannot collide with one.
constexpr LPARAM kUserDefinedRow = -1;

// Nulling the pointer lets Detach run repeatedly, as it does when the destructor follows
// ShowForExporter.
template <typename T>
void ReleaseInto(T*& p) {
    if (p != nullptr) p->Release();
    p = nullptr;
}

// A prefix comparison needs both blobs to be long enough. With compareBytes 16, blobs of 20 and 24
// bytes match if their first 16 bytes agree; with 12 and 24 bytes the whole vectors are compared,
// and these differ by size.
bool SameSettings(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t compareBytes) {
    if (compareBytes == 0 || a.size() < compareBytes || b.size() < compareBytes) return a == b;
    return std::memcmp(a.data(), b.data(), compareBytes) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZazuBurnBase, CQZTuvo_BeautyDialog)
    AFX_WM(WM_HSCROLL, self->OnFaderScroll(reinterpret_cast<HWND>(lParam)); return false;)
    AFX_WM(quick_encoder::kFaderMovedMessage,
           self->OnFaderMoved(static_cast<UINT>(wParam), static_cast<long>(lParam)); return true;)
    ON_CONTROL(CBN_SELCHANGE, quick_encoder::kPresetCombo, OnPresetSelectionChange)
    ON_BN_CLICKED(quick_encoder::kPresetDelete, OnDeletePreset)
    ON_BN_CLICKED(quick_encoder::kPresetSave, OnSavePreset)
END_MESSAGE_MAP()

CZazuBurnBase::CZazuBurnBase(UINT templateId, CWnd* parent)
    : CQZTuvo_BeautyDialog(templateId, parent, 0), presets_(MakeExportPresets()) {}

CZazuBurnBase::~CZazuBurnBase() { Detach(); }

INT_PTR CZazuBurnBase::ShowForExporter(IQZVideoExport* exporter, int32_t discKind, QuickDiscContext* context,
                                       uint32_t modeWord) {
    // A null exporter does not stop the dialog: the interface pointers stay null and the controls
    // that depend on them are disabled.
    Attach(exporter);
    // Must precede SaveSettings, which passes ModeByte to the exporter.
    modeWord_ = modeWord;
    SaveSettings();
    context_ = context;
    discKind_ = discKind;
    // The disc maker's record goes back as well: "Reset" and the write-backs
    // before "Adapt bit rate" and "Advanced..." change it.
    const QuickDiscContext contextBefore = context != nullptr ? *context : QuickDiscContext{};
    const INT_PTR result = DoModal();
    // A DoModal failure counts as not OK as well. The rollback needs status_, so it has to come
    // before Detach.
    if (result != IDOK) {
        RestoreSettings();
        if (context != nullptr) *context = contextBefore;
    }
    Detach();
    context_ = nullptr;
    return result;
}

bool CZazuBurnBase::LoadSkin(const char* skinFile) {
    if (!LoadDialogLayout(skinFile, true)) return false;
    return LoadCaptionBitmapFont("IDC_TITLE_CAPTION", "qzgui4_0_caption", true);
}

bool CZazuBurnBase::InitZazuBurnDialog(const char* skinFile) {
    if (!LoadSkin(skinFile)) return false;
    // Centred on the owner, else on the main window.
    CWnd* around = GetParent() != nullptr ? GetParent() : AfxGetMainWnd();
    if (around != nullptr && around->m_hWnd != nullptr) {
        RECT outer{}, own{};
        around->GetWindowRect(&outer);
        // The size is read after the skin has loaded, so a layout that resizes the dialog is still
        // centred.
        GetWindowRect(&own);
        const int width = own.right - own.left, height = own.bottom - own.top;
        // An owner from 100 to 900 and a dialog 400 wide give 100 + (800 - 400) / 2 = 300. A
        // dialog wider than its owner sticks out equally on both sides.
        const int x = outer.left + (outer.right - outer.left - width) / 2;
        const int y = outer.top + (outer.bottom - outer.top - height) / 2;
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

CWnd* CZazuBurnBase::GetDlgControl(int id) {
    if (m_hWnd == nullptr || ::GetDlgItem(m_hWnd, id) == nullptr) return nullptr;
    return GetDlgItem(id);
}

HRESULT CZazuBurnBase::Attach(IQZVideoExport* exporter) {
    Detach();
    if (exporter == nullptr) return E_POINTER;
    exporter_ = exporter;
    exporter_->AddRef();
    // These interfaces are optional. A failed QueryInterface leaves its pointer null, and the code
    // using it tests for that.
    exporter_->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter_));
    exporter_->QueryInterface(IID_IQZBitrateInfoAndControl, reinterpret_cast<void**>(&bitrate_));
    exporter_->QueryInterface(IID_IQZExportSettings, reinterpret_cast<void**>(&exportSettings_));
    exporter_->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status_));
    format_ = MakeFormatRequest(kFormatGroupCode);
    // A failed query must not leave the half-filled request behind; the preset list is then loaded
    // with format code 0.
    if (FAILED(exporter_->GetExportInfo(&format_, nullptr))) std::memset(&format_, 0, sizeof format_);
    return S_OK;
}

// Drops the references but not the kept blob, which stays until the next SaveSettings clears it or
// RestoreSettings fails.
void CZazuBurnBase::Detach() {
    ReleaseInto(parameter_);
    ReleaseInto(bitrate_);
    ReleaseInto(exportSettings_);
    ReleaseInto(status_);
    ReleaseInto(exporter_);
    std::memset(&format_, 0, sizeof format_);
}

// Asks twice: a null buffer yields the size, the second call fills a buffer of that size. The old
// state is cleared first, so a failure on the way leaves hasSaved_ false and nothing to restore.
HRESULT CZazuBurnBase::SaveSettings() {
    saved_.clear();
    hasSaved_ = false;
    reserved_ = 0;
    if (status_ == nullptr) return E_NOINTERFACE;
    int64_t asked = 0;
    HRESULT hr = status_->GetStatus(nullptr, &asked, ModeByte());
    if (FAILED(hr)) return hr;
    // The size travels as {size, reserved}: the low and the high word.
    const uint64_t word = static_cast<uint64_t>(asked);
    // A word of 0x0000000000000400 means 1024 bytes with reserved 0. A negative answer has its top
    // bits set, so it shows up as a non-zero reserved word and is refused below.
    const uint64_t size = word & 0xFFFFFFFFu;
    reserved_ = static_cast<uint32_t>(word >> 32);
    if (size > static_cast<uint64_t>(quick_encoder::kMaxSavedSettings) || reserved_ != 0) {
        TraceLine("Quick encoder settings: the exporter's settings (%llu bytes, reserved %u) are not kept\n",
                  static_cast<unsigned long long>(size), reserved_);
        reserved_ = 0;
        return E_FAIL;
    }
    std::vector<uint8_t> blob(static_cast<size_t>(size));
    int64_t filled = static_cast<int64_t>(size);
    hr = status_->GetStatus(blob.empty() ? nullptr : blob.data(), &filled, ModeByte());
    // A size that changed between the two calls makes the blob unreliable, so it is not kept.
    if (FAILED(hr) || static_cast<uint64_t>(filled) != size) return FAILED(hr) ? hr : E_FAIL;
    saved_ = std::move(blob);
    // An empty blob can be a valid answer, which is why a flag and not saved_.empty() tells
    // whether settings are kept.
    hasSaved_ = true;
    return S_OK;
}

// After a success the blob stays kept, so it could be given back again; a refusal drops it.
HRESULT CZazuBurnBase::RestoreSettings() {
    if (!hasSaved_ || status_ == nullptr) {
        saved_.clear();
        hasSaved_ = false;
        return E_FAIL;
    }
    // Packs the word the way SaveSettings took it apart, size low and reserved high.
    const int64_t size = static_cast<int64_t>(uint64_t{reserved_} << 32 | saved_.size());
    const HRESULT hr = status_->SetStatus(saved_.empty() ? nullptr : saved_.data(), size, ModeByte());
    if (FAILED(hr)) {
        TraceLine("Quick encoder settings: the exporter refused its earlier settings (0x%08X)\n",
                  static_cast<unsigned>(hr));
        saved_.clear();
        hasSaved_ = false;
    }
    return hr;
}

// Works like SaveSettings but leaves the kept blob alone, so it can run at any time while the
// dialog is open. On failure the caller's vector is left empty.
bool CZazuBurnBase::ReadExporterSettings(std::vector<uint8_t>* blob) const {
    blob->clear();
    if (status_ == nullptr) return false;
    int64_t size = 0;
    if (FAILED(status_->GetStatus(nullptr, &size, ModeByte()))) return false;
    // Tested as one signed number, this also refuses a non-zero high word: a reserved value of 1
    // alone makes 4294967296, far above the limit.
    if (size < 0 || size > quick_encoder::kMaxSavedSettings) return false;
    blob->resize(static_cast<size_t>(size));
    int64_t filled = size;
    if (FAILED(status_->GetStatus(blob->empty() ? nullptr : blob->data(), &filled, ModeByte())) || filled != size) {
        blob->clear();
        return false;
    }
    return true;
}

void CZazuBurnBase::EnableControl(int id, bool on) {
    // A missing child is skipped, so a dialog need not have every control named here.
    if (HWND child = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(child, on ? TRUE : FALSE);
}

void CZazuBurnBase::ShowControl(int id, bool on) {
    if (HWND child = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(child, on ? SW_SHOW : SW_HIDE);
}

void CZazuBurnBase::RemoveUserDefinedRow() {
    const HWND combo = ::GetDlgItem(m_hWnd, quick_encoder::kPresetCombo);
    // Counts downwards because deleting a row moves the later ones up; those have already been
    // checked.
    for (int i = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i)
        if (::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == kUserDefinedRow)
            ::SendMessage(combo, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

// Returns the preset's index, not the row number; -1 covers both an empty selection and the extra
// row.
int CZazuBurnBase::SelectedPreset() const {
    const HWND combo = ::GetDlgItem(m_hWnd, quick_encoder::kPresetCombo);
    const LRESULT at = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return -1;
    const LRESULT data = ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    return data == kUserDefinedRow ? -1 : static_cast<int>(data);
}

// Removes the extra row first and adds it again only when no preset was applied, so there is never
// more than one. Passing -1 skips the presets and leaves the exporter unchanged.
bool CZazuBurnBase::SelectPreset(int comboIndex) {
    const HWND combo = ::GetDlgItem(m_hWnd, quick_encoder::kPresetCombo);
    RemoveUserDefinedRow();
    bool applied = false;
    if (comboIndex >= 0 && comboIndex < static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0))) {
        const int preset = static_cast<int>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(comboIndex), 0));
        uint32_t flags = 0;
        std::string description;
        if (SUCCEEDED(presets_->Information(preset, &flags, &description)) &&
            SUCCEEDED(presets_->Apply(preset, exporter_))) {
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(comboIndex), 0);
            // Deleting is offered only if both low flag bits are clear: flags 4 allows it, flags
            // 1, 2 or 3 do not.
            EnableControl(quick_encoder::kPresetDelete, (flags & 3) == 0);
            applied = true;
        }
    }
    if (!applied) {
        // A list without an edit shows a text only as a row of its own.
        const std::string text = LoadStringLogged(kStringUserDefined);
        const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), kUserDefinedRow);
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        EnableControl(quick_encoder::kPresetDelete, false);
    }
    return applied;
}

void CZazuBurnBase::LoadAndMatchPresets(bool reload, size_t compareBytes, int maxCompared) {
    const HWND combo = ::GetDlgItem(m_hWnd, quick_encoder::kPresetCombo);
    if (reload) {
        ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
        if (SUCCEEDED(presets_->Load(format_.formatCode, ModeByte()))) {
            for (int i = 0; i < presets_->Count(); ++i) {
                const std::string name = presets_->Name(i);
                // Nameless presets get no row, so rows and presets can differ in number: if preset
                // 0 has no name, preset 1 may stand in row 0. The item data keeps the link.
                if (name.empty()) continue;
                const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
                ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
            }
        }
    }
    RemoveUserDefinedRow();
    // Counted after the extra row is gone, so only presets are compared, and a combo without
    // presets is disabled even though it will show the extra row.
    const int entries = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    EnableControl(quick_encoder::kPresetCombo, entries > 0);
    EnableControl(quick_encoder::kPresetSave, exporter_ != nullptr && status_ != nullptr);
    std::vector<uint8_t> current;
    int match = -1;
    if (ReadExporterSettings(&current)) {
        // Presets beyond the limit are not looked at: with maxCompared 20 and 30 rows, settings
        // equal only to row 25 count as matching none.
        for (int i = 0; i < entries && i < maxCompared; ++i) {
            const int preset = static_cast<int>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            std::vector<uint8_t> blob;
            if (FAILED(presets_->ReadBlob(preset, &blob))) break;  // an unreadable preset ends the search
            if (SameSettings(current, blob, compareBytes)) {
                match = i;
                break;
            }
        }
    }
    // A match is applied as well as selected. When only a prefix was compared, the preset may
    // differ in later bytes, so this call can change the exporter.
    SelectPreset(match);
}

void CZazuBurnBase::OnDeletePreset() {
    const int preset = SelectedPreset();
    if (preset < 0) return;
    const HWND combo = ::GetDlgItem(m_hWnd, quick_encoder::kPresetCombo);
    if (SUCCEEDED(presets_->Delete(preset))) {
        ::SendMessage(combo, CB_DELETESTRING, ::SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
        ClearPresetSelection();
    } else {
        // Loads the list again after a refused deletion, so that it shows what the preset store
        // now holds.
        LoadAndMatchPresets(true, PresetCompareBytes(), PresetsCompared());
    }
}

void CZazuBurnBase::OnSavePreset() {
    std::string description;
    // The selected preset's description is handed to Save as a starting value; without a selection
    // it stays empty.
    if (const int preset = SelectedPreset(); preset >= 0) {
        uint32_t flags = 0;
        presets_->Information(preset, &flags, &description);
    }
    const HRESULT hr = presets_->Save(description, exporter_);
    if (hr == E_NOTIMPL) ShowMessageText("Saving presets is not available in this build.", MB_OK);
    else if (FAILED(hr)) TraceLine("Quick encoder settings: the settings could not be saved as a preset\n");
    // Reloading after a save lets the new preset appear and be matched against the exporter's
    // settings.
    LoadAndMatchPresets(true, PresetCompareBytes(), PresetsCompared());
}

void CZazuBurnBase::OnPresetSelectionChange() {
    const HWND combo = ::GetDlgItem(m_hWnd, quick_encoder::kPresetCombo);
    const int at = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    // The extra row has no preset behind it, so choosing it changes nothing.
    if (at < 0 || ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) == kUserDefinedRow) return;
    OnPresetChosen(at);
}

std::string CZazuBurnBase::ControlText(int id) const {
    // Holds 63 characters and the terminator; longer text is cut, and a missing control gives an
    // empty string.
    char text[64] = {};
    ::GetWindowText(::GetDlgItem(m_hWnd, id), text, sizeof text);
    return text;
}

bool CZazuBurnBase::CreateFaderAt(CQZ_Fader& fader, int x, int y, int cx, int cy, int id, const char* layoutName) {
    // The rectangle is in dialog units and needs right and bottom edges, not a size. With base
    // units of 8 by 16 pixels, 80, 52, 140, 14 becomes a fader at 160, 104 that is 280 wide and 28
    // high.
    RECT r{x, y, x + cx, y + cy};
    ::MapDialogRect(m_hWnd, &r);
    if (!fader.CreateFader(this, r, static_cast<UINT>(id))) return false;
    Designer().RegisterControlName(layoutName, id, &fader, nullptr);
    // Only the address is kept, so the fader must live as long as the dialog can receive scroll
    // messages.
    faders_.push_back(&fader);
    return true;
}

void CZazuBurnBase::OnFaderScroll(HWND from) {
    // updating_ has to be tested here: by the time the posted message arrives, the flag is already
    // cleared. Posting also lets the fader finish its own message before OnFaderMoved sets it
    // again.
    if (from == nullptr || updating_) return;
    for (CQZ_Fader* fader : faders_)
        if (from == fader->m_hWnd)
            PostMessage(quick_encoder::kFaderMovedMessage, static_cast<WPARAM>(fader->GetDlgCtrlID()),
                        static_cast<LPARAM>(fader->GetScaledPos()));
}
